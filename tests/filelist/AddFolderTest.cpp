// The folder walk and the one-folder file listing: breadth-first order, what is entered and
// what is not, links back up the tree, failures, depth, and when events run.
#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>

#include "fakes/Fakes.h"
#include "filelist/AddFolder.h"
#include "filelist/AddFolderFakeTree.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeClock;
using testing::FakeEventPump;
using testing::FakeTree;
using testing::TempFolder;
namespace fs = std::filesystem;

struct Walk {
    FakeClock clock;
    FakeEventPump events{clock};
    EventYield yield{events, clock, 0};

    std::vector<std::string> run(FileSystem& fileSystem, const std::string& root) {
        std::vector<std::string> folders{root + "/"};
        AddFolder::CollectSubfolders(folders, fileSystem, yield);
        return folders;
    }
};

// The tree of the order example: A holds a1.rtf, B and C; B holds b1.rtf and D (d1.rtf); C
// holds c1.rtf.
std::string orderExample(const TempFolder& temp) {
    temp.file("A/a1.rtf");
    temp.file("A/B/b1.rtf");
    temp.file("A/B/D/d1.rtf");
    temp.file("A/C/c1.rtf");
    return temp.path() + "/A";
}

TEST(AddFolder, WalksBreadthFirstInListingOrder) {
    TempFolder temp;
    const std::string a = orderExample(temp);
    temp.file("A/B/E/e1.rtf");
    temp.folder("A/C/F");
    PosixFileSystem disk;
    Walk walk;
    EXPECT_EQ(walk.run(disk, a), (std::vector<std::string>{a + "/", a + "/B/", a + "/C/",
                                                           a + "/B/D/", a + "/B/E/", a + "/C/F/"}));
}

TEST(AddFolder, EntersTildeFoldersButNotHiddenOnesOrNamesWithQuestionMarks) {
    TempFolder temp;
    temp.folder("root/~old/inner");
    temp.folder("root/.hidden/inner");
    temp.folder("root/what?");
    temp.file("root/plain.rtf");
    PosixFileSystem disk;
    Walk walk;
    const std::string root = temp.path() + "/root";
    EXPECT_EQ(walk.run(disk, root),
              (std::vector<std::string>{root + "/", root + "/~old/", root + "/~old/inner/"}));
}

TEST(AddFolder, EntersEachRealFolderOnceWhenLinksLeadBackUp) {
    TempFolder temp;
    const std::string a = orderExample(temp);
    fs::create_directory_symlink(a, a + "/B/D/up");       // back to the chosen folder
    fs::create_directory_symlink("..", a + "/C/parent");  // relative, to A
    temp.folder("elsewhere/x");
    fs::create_directory_symlink(temp.path() + "/elsewhere", a + "/B/away");
    fs::create_directory_symlink(temp.path() + "/elsewhere", a + "/C/again");
    PosixFileSystem disk;
    Walk walk;
    // The folder outside the tree is entered once, under the first link that reaches it.
    EXPECT_EQ(walk.run(disk, a),
              (std::vector<std::string>{a + "/", a + "/B/", a + "/C/", a + "/B/away/", a + "/B/D/",
                                        a + "/B/away/x/"}));
}

TEST(AddFolder, AnEntryWhoseAttributesCannotBeReadIsNoFolder) {
    TempFolder temp;
    temp.folder("root/real");
    fs::create_symlink(temp.path() + "/nowhere", temp.path() + "/root/dangling");
    PosixFileSystem disk;
    Walk walk;
    const std::string root = temp.path() + "/root";
    EXPECT_EQ(walk.run(disk, root), (std::vector<std::string>{root + "/", root + "/real/"}));

    FakeTree tree;
    tree.folder("/t/gone");
    tree.folder("/t/kept");
    tree.failAttributes.insert("/t/gone");
    EXPECT_EQ(walk.run(tree, "/t"), (std::vector<std::string>{"/t/", "/t/kept/"}));
    EXPECT_EQ(std::count(tree.listed.begin(), tree.listed.end(), "/t/gone/"), 0);
}

TEST(AddFolder, EntriesTheListingCallsFilesNeedNoAttributeRead) {
    FakeTree tree;
    for (const char* name : {"/t/a.rtf", "/t/b.rtf", "/t/S/c.rtf"}) tree.file(name);
    Walk walk;
    EXPECT_EQ(walk.run(tree, "/t"), (std::vector<std::string>{"/t/", "/t/S/"}));
    EXPECT_EQ(tree.attributeReads, 4);  // without kinds, every entry is read

    tree.typedListing = true;
    tree.attributeReads = 0;
    EXPECT_EQ(walk.run(tree, "/t"), (std::vector<std::string>{"/t/", "/t/S/"}));
    EXPECT_EQ(tree.attributeReads, 0);
}

TEST(AddFolder, AFailureDeepDownLeavesTheCollectionAsItWasAndReachesTheCaller) {
    FakeTree tree;
    tree.folder("/t/a/b/c");
    tree.failListing.insert("/t/a/b");
    Walk walk;
    std::vector<std::string> folders{"/t/"};
    EXPECT_THROW(AddFolder::CollectSubfolders(folders, tree, walk.yield), PlatformError);
    EXPECT_EQ(folders, std::vector<std::string>{"/t/"});
}

// A chain of folders far deeper than a disk allows, each "d" under the one before, walked on a
// thread with a small stack: the walk must not grow the stack with the depth.
class DeepChain final : public FileSystem {
  public:
    explicit DeepChain(std::size_t depth) : depth_(depth) {}
    std::vector<std::string> listVisibleEntries(const std::string& folder) override {
        return levelOf(folder) < depth_ ? std::vector<std::string>{"d"}
                                        : std::vector<std::string>{};
    }
    std::vector<std::string> findFiles(const std::string&, const std::string&) override {
        return {};
    }
    std::vector<std::string> findNormalFiles(const std::string&, const std::string&) override {
        return {};
    }
    std::optional<std::uint32_t> attributes(const std::string&) override {
        return file_attribute::kDirectory;
    }
    std::optional<FileIdentity> identity(const std::string& path) override {
        return FileIdentity{1, levelOf(path)};
    }
    void createFolders(const std::string&) override {}
    std::optional<std::string> writeProblem(const std::string&) override { return {}; }
    bool hasModificationTime(const std::string&) override { return true; }

  private:
    static std::size_t levelOf(const std::string& path) {
        return static_cast<std::size_t>(std::count(path.begin(), path.end(), 'd'));
    }
    std::size_t depth_;
};

struct DeepWalk {
    DeepChain chain{4000};
    Walk walk;
    std::vector<std::string> folders{"/"};
    bool finished = false;
};

void* walkDeep(void* argument) {
    auto* deep = static_cast<DeepWalk*>(argument);
    AddFolder::CollectSubfolders(deep->folders, deep->chain, deep->walk.yield);
    deep->finished = true;
    return nullptr;
}

TEST(AddFolder, AVeryDeepTreeNeedsNoDeepStack) {
    DeepWalk deep;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, walkDeep, &deep), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(deep.finished);
    ASSERT_EQ(deep.folders.size(), 4001u);
    EXPECT_EQ(deep.folders[3], "/d/d/d/");
}

TEST(AddFolder, EventsRunAfterEachListingPerEntryAndPerFolderAppended) {
    FakeTree tree;
    tree.file("/t/a.rtf");
    tree.folder("/t/B");
    tree.folder("/t/C");
    Walk walk;
    walk.run(tree, "/t");
    // Three listings, three entries, two folders appended.
    EXPECT_EQ(walk.events.pendingCalls, 3 + 3 + 2);
}

TEST(AddFolder, YieldsCloserThanTheIntervalAreSkipped) {
    FakeClock clock;
    FakeEventPump events(clock);
    EventYield yield(events, clock, 0.010);
    yield();
    yield();
    EXPECT_EQ(events.pendingCalls, 1);
    clock.now += 0.009;
    yield();
    EXPECT_EQ(events.pendingCalls, 1);
    clock.now += 0.002;
    yield();
    EXPECT_EQ(events.pendingCalls, 2);
}

TEST(AddFolder, GetFolderFilesListsMatchingFilesOfThatFolderOnly) {
    TempFolder temp;
    temp.file("f/b.RTF");
    temp.file("f/a.rtf");
    temp.file("f/.hidden.rtf");
    temp.file("f/~$lock.rtf");
    temp.file("f/notes.txt");
    temp.folder("f/folder.rtf");
    temp.file("f/sub/deeper.rtf");
    PosixFileSystem disk;
    const std::string f = temp.path() + "/f";
    const std::vector<std::string> expected{".hidden.rtf", "a.rtf", "b.RTF", "~$lock.rtf"};
    EXPECT_EQ(AddFolder::GetFolderFiles(disk, f, "*.rtf"), expected);
    EXPECT_EQ(AddFolder::GetFolderFiles(disk, f + "/", "*.rtf"), expected);
    EXPECT_EQ(AddFolder::GetFolderFiles(disk, f, "*.*").size(), 5u);
    EXPECT_TRUE(AddFolder::GetFolderFiles(disk, temp.path() + "/missing", "*.*").empty());
}

}  // namespace
}  // namespace vellumor
