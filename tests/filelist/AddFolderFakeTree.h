#pragma once
// An in-memory folder tree behind the FileSystem interface, for walks that a real disk cannot
// give: the file-system root, Windows-style paths, listings that fail, attribute reads that
// fail. Paths are compared with doubled and trailing separators ignored.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathStyle.h"
#include "platform/PlatformError.h"
#include "platform/Wildcard.h"

namespace vellumor::testing {

class FakeTree final : public FileSystem {
  public:
    // Adds a folder and its parents; "/" or "C:" is the root.
    void folder(const std::string& path) {
        const std::string key = normalized(path);
        if (folders_.count(key)) return;
        folders_[key];
        const auto cut = key.find_last_of(pathSeparator());
        if (cut != std::string::npos && cut + 1 < key.size()) {
            const std::string parent = cut == 0 ? key.substr(0, 1) : key.substr(0, cut);
            folder(parent);
            folders_[normalized(parent)].insert(key.substr(cut + 1));
        }
    }
    void file(const std::string& path) {
        const std::string key = normalized(path);
        const auto cut = key.find_last_of(pathSeparator());
        folder(cut == 0 ? key.substr(0, 1) : key.substr(0, cut));
        files_.insert(key);
        folders_[normalized(cut == 0 ? key.substr(0, 1) : key.substr(0, cut))].insert(
            key.substr(cut + 1));
    }

    std::set<std::string> failListing;     // folders whose listing throws
    std::set<std::string> failAttributes;  // paths whose attribute read fails
    std::vector<std::string> listed;       // folders listed, as asked
    bool typedListing = false;             // the listing tells files from folders
    int attributeReads = 0;

    std::vector<std::string> listVisibleEntries(const std::string& path) override {
        listed.push_back(path);
        const std::string key = normalized(path);
        if (failListing.count(key) || !folders_.count(key)) throw PlatformError::pathNotFound();
        std::vector<std::string> names;
        for (const std::string& name : folders_.at(key))
            if (name.front() != '.') names.push_back(name);
        return names;
    }
    std::vector<ListedEntry> listVisibleEntriesTyped(const std::string& path) override {
        std::vector<ListedEntry> entries = FileSystem::listVisibleEntriesTyped(path);
        if (typedListing) {
            const std::string key = normalized(path);
            for (ListedEntry& entry : entries)
                entry.kind = folders_.count(normalized(key + pathSeparator() + entry.name))
                                 ? ListedEntry::Kind::Folder
                                 : ListedEntry::Kind::File;
        }
        return entries;
    }
    std::vector<std::string> findFiles(const std::string& path,
                                       const std::string& pattern) override {
        const std::string key = normalized(path);
        std::vector<std::string> names;
        if (!folders_.count(key)) return names;
        for (const std::string& name : folders_.at(key))
            if (files_.count(normalized(key + pathSeparator() + name)) &&
                matchesWildcard(name, pattern))
                names.push_back(name);
        return names;
    }
    std::vector<std::string> findNormalFiles(const std::string& path,
                                             const std::string& pattern) override {
        return findFiles(path, pattern);
    }
    std::optional<std::uint32_t> attributes(const std::string& path) override {
        ++attributeReads;
        const std::string key = normalized(path);
        if (failAttributes.count(key)) return std::nullopt;
        if (folders_.count(key)) return file_attribute::kDirectory;
        if (files_.count(key)) return file_attribute::kNormal;
        return std::nullopt;
    }
    std::optional<FileIdentity> identity(const std::string& path) override {
        const std::string key = normalized(path);
        if (!folders_.count(key) && !files_.count(key)) return std::nullopt;
        return FileIdentity{1, std::hash<std::string>()(key)};
    }
    void createFolders(const std::string&) override {}
    std::optional<std::string> writeProblem(const std::string&) override { return {}; }
    bool hasModificationTime(const std::string& path) override {
        return attributes(path).has_value();
    }

    // Doubled separators collapsed and a trailing one dropped, except the root's own.
    static std::string normalized(const std::string& path) {
        const char separator = pathSeparator();
        std::string out;
        for (char c : path)
            if (c != separator || out.empty() || out.back() != separator) out.push_back(c);
        if (out.size() > 1 && out.back() == separator) out.pop_back();
        return out;
    }

  private:
    std::map<std::string, std::set<std::string>> folders_;  // folder -> entry names
    std::set<std::string> files_;
};

}  // namespace vellumor::testing
