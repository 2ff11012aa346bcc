#pragma once
// A temporary folder that is removed with everything in it when the object goes.
#include <string>
#include <vector>

namespace vellumor::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path()/relative; creates the parent folders.
    std::string file(const std::string& relative, const std::string& contents = {}) const;
    std::string folder(const std::string& relative) const;

  private:
    std::string path_;
};

// The whole file as bytes ("" when it cannot be read).
std::string readWholeFile(const std::string& path);

// The names in a folder, hidden ones included, sorted byte-wise.
std::vector<std::string> entryNames(const std::string& folder);

}  // namespace vellumor::testing
