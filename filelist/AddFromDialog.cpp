#include "filelist/AddFromDialog.h"

#include <string>
#include <vector>

#include "platform/PathStyle.h"
#include "shell/Paths.h"
#include "shell/TrappedHandler.h"

namespace vellumor {

void PushButton1_Click(FileList& list, FileDialogs& dialogs, MessageBoxes& boxes) {
    TrappedHandler h("PushButton1_Click", boxes);
    OpenFileDialogSettings settings;
    std::string selection;
    std::vector<std::string> parts;
    std::string path;
    std::int64_t firstName = 0, lastName = -1;
    bool done = false;

    h.step(100, [&] { settings.fileName.clear(); });
    h.step(102, [&] { settings.flags = kAddFilesDialogFlags; });
    h.step(104, [&] { settings.dialogTitle = kAddFilesDialogTitle; });
    h.step(106, [&] { settings.filter = kAddFilesDialogFilter; });
    h.step(108, [&] { selection = dialogs.showOpen(settings); });
    h.oneLineIf(
        110, [&] { return selection.empty(); }, [&] { done = true; });
    if (done) return;
    h.step(112, [&] { parts = splitText(selection, '\0'); });
    // One file: its full path, added as it came.
    if (h.branchCondition(114, [&] { return parts.size() == 1; })) {
        h.step(116, [&] { path = parts.at(0); });
        h.step(118, [&] { list.Add(path); });
        return;
    }
    // Several files: the folder, then each name.
    if (h.branchCondition(120, [&] { return parts.size() > 1; })) {
        h.step(122, [&] { firstName = 1; });
        h.step(124, [&] { lastName = static_cast<std::int64_t>(parts.size()) - 1; });
        h.forLoop(
            126, 134, [&] { return lastName - firstName + 1; },
            [&](std::int64_t pass) {
                const auto index = static_cast<std::size_t>(firstName + pass - 1);
                h.step(128, [&] { path = joinPath(parts.at(0), parts.at(index)); });
                h.step(130, [&] { path = RepairRootSeparator(path); });
                h.step(132, [&] { list.Add(path); });
            });
    }
}

}  // namespace vellumor
