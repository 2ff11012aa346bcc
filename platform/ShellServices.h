#pragma once
// The desktop shell: the program folder, special folders, and opening documents and addresses.
#include <string>

namespace vellumor {

namespace special_folder {
inline constexpr int kDesktop = 0;
inline constexpr int kProfile = 40;  // the user's home folder
}  // namespace special_folder

class ShellServices {
  public:
    virtual ~ShellServices() = default;
    // The folder of the running executable, without a trailing separator.
    virtual std::string programFolder() const = 0;
    // The file-system path of a special folder, or "" when the shell gives none.
    virtual std::string specialFolderPath(int folderId) const = 0;
    // The value of an environment variable, "" when unset.
    virtual std::string environmentVariable(const std::string& name) const = 0;
    // Opens a document or folder with the desktop's default action; the result is not examined.
    virtual void openDocument(const std::string& path) = 0;
    // Opens an address in the user's web browser; the result is not examined.
    virtual void openInBrowser(const std::string& address) = 0;
};

}  // namespace vellumor
