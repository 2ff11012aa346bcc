#pragma once
// Directory listings and file attributes, as the Windows file system would answer them:
// listings sorted by name case-insensitively, "hidden" meaning a name that starts with ".",
// wildcards matched case-insensitively with "*.*" matching every name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellumor {

namespace file_attribute {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kSystem = 0x4;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kNormal = 0x80;
}  // namespace file_attribute

// The identity of a real folder on disk, so a walk can enter each folder once.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Names of a folder's entries, files and subfolders alike, hidden ones left out, sorted by
    // name case-insensitively. Throws PlatformError (76 "Path not found") when the folder
    // cannot be listed.
    virtual std::vector<std::string> listVisibleEntries(const std::string& folder) = 0;

    // Names of the plain files in one folder that match the wildcard pattern (hidden files
    // included, folders never), sorted case-insensitively. A missing folder gives no names.
    virtual std::vector<std::string> findFiles(const std::string& folder,
                                               const std::string& pattern) = 0;

    // Names of the plain files in one folder that match the pattern, hidden files left out.
    virtual std::vector<std::string> findNormalFiles(const std::string& folder,
                                                     const std::string& pattern) = 0;

    // Attribute word of a path (file_attribute flags); nullopt when the read fails.
    virtual std::optional<std::uint32_t> attributes(const std::string& path) = 0;

    // The real folder's identity (links followed); nullopt when it cannot be read.
    virtual std::optional<FileIdentity> identity(const std::string& path) = 0;

    // Whether the last-modification time of a file or folder can be read.
    virtual bool hasModificationTime(const std::string& path) = 0;
};

}  // namespace vellumor
