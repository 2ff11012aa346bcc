#include "filelist/DragDrop.h"

#include <string>
#include <vector>

namespace vellumor {

void OLEDragOver(const DragData& data, int& effect) {
    bool carriesFiles = false;
    try {
        carriesFiles = data.GetFormat(kFileListFormat);
    } catch (...) {
        carriesFiles = false;
    }
    if (!carriesFiles) effect = 0;
}

void OLEDragDrop(const DragData& data, FileList& list) {
    std::vector<std::string> paths;
    try {
        const std::int64_t count = data.FileCount();
        for (std::int64_t position = 1; position <= count; ++position)
            paths.push_back(data.File(position));
    } catch (...) {
        return;
    }
    try {
        for (const std::string& path : paths) list.Add(path);
    } catch (...) {
        // The entries added before the failure stay; the rest of the drop is dropped.
    }
}

}  // namespace vellumor
