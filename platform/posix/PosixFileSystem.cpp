#include "platform/posix/PosixFileSystem.h"

#include "platform/PlatformError.h"
#include "platform/Wildcard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vellumor {
namespace {

bool isHiddenName(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

std::string joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

struct Entry {
    std::string name;
    unsigned char type;  // DT_* as the listing reports it; DT_UNKNOWN when it does not
};

// Reads every entry of a folder (without "." and ".."), or throws when it cannot be opened.
std::vector<Entry> readEntries(const std::string& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        if (errno == EACCES) throw PlatformError::permissionDenied();
        throw PlatformError::pathNotFound();
    }
    std::vector<Entry> entries;
    while (const dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        entries.push_back({name, entry->d_type});
    }
    return entries;
}

std::vector<std::string> sortedNames(std::vector<Entry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (Entry& entry : entries) names.push_back(std::move(entry.name));
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lessByNameIgnoringCase(a, b);
    });
    return names;
}

// Anything but a folder counts as a file, a link by what it leads to. The listing's own type
// answers without a second look at the disk, except for links and when it does not know.
bool isPlainFile(const std::string& folder, const Entry& entry) {
    if (entry.type == DT_DIR) return false;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) return true;
    struct stat info {};
    return stat(joined(folder, entry.name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::vector<std::string> matchingFiles(const std::string& folder, const std::string& pattern,
                                       bool includeHidden) {
    std::vector<Entry> entries;
    try {
        entries = readEntries(folder);
    } catch (const PlatformError&) {
        return {};
    }
    const WildcardPattern wildcard(pattern);
    std::erase_if(entries, [&](const Entry& entry) {
        return (!includeHidden && isHiddenName(entry.name)) || !wildcard.matches(entry.name) ||
               !isPlainFile(folder, entry);
    });
    return sortedNames(entries);
}

}  // namespace

std::vector<std::string> PosixFileSystem::listVisibleEntries(const std::string& folder) {
    std::vector<Entry> entries = readEntries(folder);
    std::erase_if(entries, [](const Entry& entry) { return isHiddenName(entry.name); });
    return sortedNames(entries);
}

std::vector<ListedEntry> PosixFileSystem::listVisibleEntriesTyped(const std::string& folder) {
    std::vector<Entry> entries = readEntries(folder);
    std::erase_if(entries, [](const Entry& entry) { return isHiddenName(entry.name); });
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return lessByNameIgnoringCase(a.name, b.name);
    });
    std::vector<ListedEntry> listed;
    listed.reserve(entries.size());
    for (Entry& entry : entries) {
        ListedEntry::Kind kind = ListedEntry::Kind::File;
        if (entry.type == DT_DIR) kind = ListedEntry::Kind::Folder;
        if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) kind = ListedEntry::Kind::Unknown;
        listed.push_back({std::move(entry.name), kind});
    }
    return listed;
}

std::vector<std::string> PosixFileSystem::findFiles(const std::string& folder,
                                                    const std::string& pattern) {
    return matchingFiles(folder, pattern, true);
}

std::vector<std::string> PosixFileSystem::findNormalFiles(const std::string& folder,
                                                          const std::string& pattern) {
    return matchingFiles(folder, pattern, false);
}

std::optional<std::uint32_t> PosixFileSystem::attributes(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
    std::uint32_t word = 0;
    if (S_ISDIR(info.st_mode)) word |= file_attribute::kDirectory;
    std::string_view name = path;
    while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
    name = name.substr(name.find_last_of('/') + 1);
    if (!name.empty() && name.front() == '.') word |= file_attribute::kHidden;
    if (word == 0) word = file_attribute::kNormal;
    return word;
}

std::optional<FileIdentity> PosixFileSystem::identity(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

bool PosixFileSystem::hasModificationTime(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

void PosixFileSystem::createFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error) return;
    const bool refused = error == std::errc::permission_denied ||
                         error == std::errc::operation_not_permitted ||
                         error == std::errc::read_only_file_system;
    throw PlatformError(refused ? error_number::kPermissionDenied : error_number::kPathNotFound,
                        error.message());
}

std::optional<std::string> PosixFileSystem::writeProblem(const std::string& folder) {
    // A nameless file is made and dropped: the same test the PDF's own write would meet (the
    // folder's permissions, a read-only or full disk), with no trace in the user's folder.
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe >= 0) {
        ::close(probe);
        return std::nullopt;
    }
    const int reason = errno;
    // File systems without nameless files: a named one, removed at once.
    if (reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL) {
        std::string name = joined(folder, ".vellumor-write-test-XXXXXX");
        const int named = ::mkstemp(name.data());
        if (named < 0) return std::string(std::strerror(errno));
        ::close(named);
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return std::string(std::strerror(reason));
}

}  // namespace vellumor
