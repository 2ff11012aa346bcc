#pragma once
#include "platform/FileSystem.h"

namespace vellumor {

class PosixFileSystem final : public FileSystem {
  public:
    std::vector<std::string> listVisibleEntries(const std::string& folder) override;
    std::vector<ListedEntry> listVisibleEntriesTyped(const std::string& folder) override;
    std::vector<std::string> findFiles(const std::string& folder,
                                       const std::string& pattern) override;
    std::vector<std::string> findNormalFiles(const std::string& folder,
                                             const std::string& pattern) override;
    std::optional<std::uint32_t> attributes(const std::string& path) override;
    std::optional<FileIdentity> identity(const std::string& path) override;
    bool hasModificationTime(const std::string& path) override;
    void createFolders(const std::string& path) override;
    std::optional<std::string> writeProblem(const std::string& folder) override;
};

}  // namespace vellumor
