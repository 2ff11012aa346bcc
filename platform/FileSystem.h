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

// A folder entry with what the listing itself tells about it, so that a walk need not read
// every entry's attributes to find the folders among many files.
struct ListedEntry {
    enum class Kind { File, Folder, Unknown };  // Unknown: a link, or the listing does not say
    std::string name;
    Kind kind = Kind::Unknown;
    friend bool operator==(const ListedEntry&, const ListedEntry&) = default;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // listVisibleEntries with each entry's kind as the listing gives it. This default says
    // Unknown for every entry; a caller then reads the attributes as usual.
    virtual std::vector<ListedEntry> listVisibleEntriesTyped(const std::string& folder) {
        std::vector<ListedEntry> entries;
        for (std::string& name : listVisibleEntries(folder))
            entries.push_back({std::move(name), ListedEntry::Kind::Unknown});
        return entries;
    }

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

    // Creates a folder with every missing folder above it. Throws PlatformError (70 when
    // refused, 76 otherwise) whose description is the reason ("Permission denied", "Not a
    // directory" ...).
    virtual void createFolders(const std::string& path) = 0;

    // Why a new file cannot be written into the folder ("Permission denied", "Read-only file
    // system", "Not a directory" ...), or nullopt when it can. Leaves nothing behind.
    virtual std::optional<std::string> writeProblem(const std::string& folder) = 0;
};

}  // namespace vellumor
