#pragma once
// The open-file dialog and the folder chooser.
#include <cstdint>
#include <string>

namespace vellumor {

struct OpenFileDialogSettings {
    std::string fileName;     // the selection text before the dialog opens
    std::uint32_t flags = 0;  // OFN_* flags as the open-file dialog takes them
    std::string dialogTitle;
    std::string filter;  // "Description|*.pattern" pairs separated by "|"
};

namespace ofn {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kAllowMultiSelect = 0x200;
inline constexpr std::uint32_t kExplorer = 0x80000;
inline constexpr std::uint32_t kLongNames = 0x200000;
}  // namespace ofn

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // Shows the open-file dialog modally and returns the selection text: "" on cancel, one full
    // path for one file, or the folder then each name, separated by NUL characters.
    virtual std::string showOpen(const OpenFileDialogSettings& settings) = 0;
    // Shows the folder chooser (the whole file system from its top, only real folders) with the
    // prompt; returns the chosen folder's path without a trailing separator (except the root),
    // or "" on cancel.
    virtual std::string browseForFolder(const std::string& prompt) = 0;
};

}  // namespace vellumor
