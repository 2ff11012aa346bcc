#include "platform/posix/PosixFileSystem.h"

#include "platform/PlatformError.h"
#include "platform/Wildcard.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace vellumor {
namespace {

bool isHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::string joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Reads every name of a folder (without "." and ".."), or throws when it cannot be opened.
std::vector<std::string> readNames(const std::string& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        if (errno == EACCES) throw PlatformError::permissionDenied();
        throw PlatformError::pathNotFound();
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

void sortLikeWindows(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lessByNameIgnoringCase(a, b);
    });
}

bool isPlainFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::vector<std::string> matchingFiles(const std::string& folder, const std::string& pattern,
                                       bool includeHidden) {
    std::vector<std::string> names;
    try {
        names = readNames(folder);
    } catch (const PlatformError&) {
        return {};
    }
    std::erase_if(names, [&](const std::string& name) {
        return (!includeHidden && isHiddenName(name)) || !matchesWildcard(name, pattern) ||
               !isPlainFile(joined(folder, name));
    });
    sortLikeWindows(names);
    return names;
}

}  // namespace

std::vector<std::string> PosixFileSystem::listVisibleEntries(const std::string& folder) {
    std::vector<std::string> names = readNames(folder);
    std::erase_if(names, isHiddenName);
    sortLikeWindows(names);
    return names;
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
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (isHiddenName(name)) word |= file_attribute::kHidden;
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

}  // namespace vellumor
