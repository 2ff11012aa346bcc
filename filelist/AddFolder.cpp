#include "filelist/AddFolder.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "platform/PathStyle.h"

namespace vellumor {
namespace {

struct IdentityHash {
    std::size_t operator()(const FileIdentity& id) const noexcept {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

using Visited = std::unordered_set<FileIdentity, IdentityHash>;

// Whether the entry is a folder not seen before. An entry the listing already calls a plain
// file needs no attribute read; a path whose attributes or identity cannot be read counts as no
// folder (it vanished or cannot be entered).
bool isNewFolder(FileSystem& fileSystem, const std::string& path, ListedEntry::Kind kind,
                 Visited& visited) {
    if (kind == ListedEntry::Kind::File) return false;
    if (kind == ListedEntry::Kind::Unknown) {
        const auto attributes = fileSystem.attributes(path);
        if (!attributes || (*attributes & file_attribute::kDirectory) == 0) return false;
    }
    const auto identity = fileSystem.identity(path);
    return identity && visited.insert(*identity).second;
}

}  // namespace

void EventYield::operator()() {
    if (interval_ > 0) {
        const double now = clock_.monotonicSeconds();
        if (yielded_ && now - last_ < interval_) return;
        last_ = now;
        yielded_ = true;
    }
    events_.processPendingEvents();
}

namespace AddFolder {

void CollectSubfolders(std::vector<std::string>& folders, FileSystem& fileSystem,
                       EventYield& yield) {
    const char separator = pathSeparator();
    Visited visited;
    for (const std::string& folder : folders)
        if (const auto identity = fileSystem.identity(folder)) visited.insert(*identity);

    // Level by level with a queue instead of one call per level, so depth costs no stack; the
    // order is the same as descending one level at a time.
    std::vector<std::string> found;
    std::size_t levelStart = 0, levelEnd = 0;
    auto walkFolder = [&](const std::string& folder) {
        const std::vector<ListedEntry> entries = fileSystem.listVisibleEntriesTyped(folder);
        yield();
        for (const ListedEntry& entry : entries) {
            yield();
            const std::string& name = entry.name;
            if (name.find('?') != std::string::npos || name == "." || name == "..") continue;
            std::string path = folder + name;
            if (isNewFolder(fileSystem, path, entry.kind, visited)) {
                path.push_back(separator);
                found.push_back(std::move(path));
            }
        }
    };
    for (const std::string& folder : folders) walkFolder(folder);
    levelEnd = found.size();
    while (levelStart < levelEnd) {
        for (std::size_t i = levelStart; i < levelEnd; ++i) walkFolder(std::string(found[i]));
        levelStart = levelEnd;
        levelEnd = found.size();
    }

    folders.reserve(folders.size() + found.size());
    for (std::string& folder : found) {
        yield();
        folders.push_back(std::move(folder));
    }
}

std::vector<std::string> GetFolderFiles(FileSystem& fileSystem, const std::string& folder,
                                        const std::string& pattern) {
    std::string searched = folder;
    if (searched.empty() || searched.back() != pathSeparator()) searched.push_back(pathSeparator());
    return fileSystem.findFiles(searched, pattern);
}

}  // namespace AddFolder
}  // namespace vellumor
