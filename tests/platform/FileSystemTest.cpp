// The Linux file system answering as the Windows one would: sorted listings, hidden names, files
// told from folders through links, attributes and identities.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PlatformError.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

TEST(FileSystem, ListsVisibleEntriesSortedWithoutRegardToCase) {
    TempFolder temp;
    for (const char* name : {"b.rtf", "C", "a.RTF", ".hidden", "_under", "~tilde"})
        temp.file(std::string("f/") + name);
    temp.folder("f/B-folder");
    PosixFileSystem disk;
    EXPECT_EQ(disk.listVisibleEntries(temp.path() + "/f"),
              (std::vector<std::string>{"a.RTF", "B-folder", "b.rtf", "C", "_under", "~tilde"}));
    EXPECT_EQ(disk.listVisibleEntries(temp.path() + "/f/"),
              disk.listVisibleEntries(temp.path() + "/f"));
}

TEST(FileSystem, AFolderThatCannotBeListedThrowsPathNotFound) {
    TempFolder temp;
    PosixFileSystem disk;
    try {
        disk.listVisibleEntries(temp.path() + "/missing");
        FAIL() << "no failure";
    } catch (const PlatformError& failure) {
        EXPECT_EQ(failure.number(), 76);
    }
}

TEST(FileSystem, FindsMatchingFilesThroughLinksButNeverFolders) {
    TempFolder temp;
    temp.file("f/real.rtf");
    temp.file("f/.hidden.rtf");
    temp.folder("f/folder.rtf");
    temp.file("target.rtf");
    fs::create_symlink(temp.path() + "/target.rtf", temp.path() + "/f/link.rtf");
    fs::create_directory_symlink(temp.path() + "/f/folder.rtf", temp.path() + "/f/dirlink.rtf");
    fs::create_symlink(temp.path() + "/nowhere", temp.path() + "/f/dangling.rtf");
    PosixFileSystem disk;
    // A link to a folder is a folder; a dangling link leads to nothing that could be read.
    EXPECT_EQ(disk.findFiles(temp.path() + "/f", "*.RTF"),
              (std::vector<std::string>{".hidden.rtf", "link.rtf", "real.rtf"}));
    EXPECT_EQ(disk.findNormalFiles(temp.path() + "/f/", "*.rtf"),
              (std::vector<std::string>{"link.rtf", "real.rtf"}));
    EXPECT_TRUE(disk.findFiles(temp.path() + "/missing", "*.*").empty());
}

TEST(FileSystem, AttributesTellFoldersAndHiddenNamesAndFailForMissingPaths) {
    TempFolder temp;
    temp.file("plain.txt");
    temp.folder(".secret");
    PosixFileSystem disk;
    EXPECT_EQ(disk.attributes(temp.path() + "/plain.txt"), file_attribute::kNormal);
    EXPECT_EQ(disk.attributes(temp.path() + "/.secret/"),
              file_attribute::kDirectory | file_attribute::kHidden);
    EXPECT_EQ(disk.attributes(temp.path() + "/gone"), std::nullopt);
    EXPECT_EQ(disk.attributes(""), std::nullopt);
}

TEST(FileSystem, ALinkedFolderHasTheIdentityOfItsTarget) {
    TempFolder temp;
    temp.folder("a/b");
    fs::create_directory_symlink(temp.path() + "/a", temp.path() + "/a/b/up");
    PosixFileSystem disk;
    EXPECT_EQ(disk.identity(temp.path() + "/a/b/up/"), disk.identity(temp.path() + "/a"));
    EXPECT_NE(disk.identity(temp.path() + "/a/b"), disk.identity(temp.path() + "/a"));
    EXPECT_EQ(disk.identity(temp.path() + "/none"), std::nullopt);
}

TEST(FileSystem, TheTypedListingSaysWhatItKnowsAndLeavesLinksOpen) {
    TempFolder temp;
    temp.file("f/b.txt");
    temp.folder("f/A");
    temp.file("f/.hidden");
    fs::create_directory_symlink(temp.path() + "/f/A", temp.path() + "/f/c-link");
    PosixFileSystem disk;
    using Kind = ListedEntry::Kind;
    EXPECT_EQ(disk.listVisibleEntriesTyped(temp.path() + "/f"),
              (std::vector<ListedEntry>{
                  {"A", Kind::Folder}, {"b.txt", Kind::File}, {"c-link", Kind::Unknown}}));
    EXPECT_THROW(disk.listVisibleEntriesTyped(temp.path() + "/missing"), PlatformError);
}

TEST(FileSystem, CreatesFoldersWithParentsAndTellsWhyAFolderTakesNoFiles) {
    TempFolder temp;
    PosixFileSystem disk;
    const std::string deep = temp.path() + "/a/b/c";
    disk.createFolders(deep);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(disk.writeProblem(deep), std::nullopt);
    EXPECT_TRUE(fs::is_empty(deep));  // the test write leaves nothing behind
    const std::string file = temp.file("plain.txt", "x");
    try {
        disk.createFolders(file + "/sub");
        ADD_FAILURE() << "made a folder under a file";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), error_number::kPathNotFound);
        EXPECT_EQ(error.description(), "Not a directory");
    }
    EXPECT_EQ(disk.writeProblem(file), "Not a directory");
    EXPECT_EQ(disk.writeProblem(temp.path() + "/missing"), "No such file or directory");
}

}  // namespace
}  // namespace vellumor
