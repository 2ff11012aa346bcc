#pragma once
// What a drag over the file list carries, as the list's drag handlers see it.
#include <cstdint>
#include <string>

namespace vellumor {

inline constexpr int kFileListFormat = 15;  // a list of full paths of files or folders

class DragData {
  public:
    virtual ~DragData() = default;
    // Whether the data holds the given format (only the file-list format is ever asked for).
    virtual bool GetFormat(int format) const = 0;
    // The dropped paths, positions 1 to FileCount(), in the drag source's order.
    virtual std::int64_t FileCount() const = 0;
    virtual std::string File(std::int64_t position) const = 0;
};

}  // namespace vellumor
