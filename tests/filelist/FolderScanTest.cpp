// "Add All RTF Files In Folder" from the button press to the list: the two questions, the
// stored extension, what is added and in which order, the chosen root, failures and the pointer.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "filelist/AddFolderFakeTree.h"
#include "filelist/FolderScan.h"
#include "platform/PathStyle.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeMachine;
using testing::FakeTree;
using testing::TempFolder;

struct Scan {
    FakeMachine machine;
    testing::FakeMainWindow window;
    FileList list;

    // Presses the button with the given answers; an empty folder answer cancels the choice.
    void press(const std::string& extension, const std::string& folder) {
        machine.boxes.inputAnswers.push_back(extension);
        machine.dialogs.browseAnswers.push_back(folder);
        Services services = machine.services();
        PushButton4_Click(list, window, services);
    }
    void pressOn(FileSystem& fileSystem, const std::string& extension, const std::string& folder) {
        machine.boxes.inputAnswers.push_back(extension);
        machine.dialogs.browseAnswers.push_back(folder);
        auto& m = machine;
        Services services{m.clock,    m.events,    m.screen,       m.boxes,    m.dialogs,
                          fileSystem, m.shell,     m.profile,      m.registry, m.printers,
                          m.printers, m.processes, m.handshakeLock};
        PushButton4_Click(list, window, services);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> texts;
        for (std::int64_t i = 1; i <= list.Count(); ++i) texts.push_back(list.Text(i));
        return texts;
    }
    std::string extensionSetting() {
        return machine.profile.values["Brindlecove/Vellumor/Extension"];
    }
};

TEST(FolderScan, AsksForTheExtensionThenTheFolderAndAddsInBreadthFirstOrder) {
    TempFolder temp;
    temp.file("A/a1.rtf");
    temp.file("A/B/b1.rtf");
    temp.file("A/B/D/d1.rtf");
    temp.file("A/C/c1.rtf");
    temp.file("A/C/notes.txt");
    const std::string a = temp.path() + "/A";
    Scan scan;
    scan.press("rtf", a);

    ASSERT_EQ(scan.machine.boxes.inputCalls.size(), 1u);
    const auto& input = scan.machine.boxes.inputCalls[0];
    EXPECT_EQ(input.prompt,
              "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for "
              "all doc files, etc.)");
    EXPECT_EQ(input.caption, "Vellumor");
    EXPECT_EQ(input.defaultAnswer, "rtf");
    EXPECT_EQ(scan.machine.dialogs.browsePrompts,
              std::vector<std::string>{"Please select folder:"});
    EXPECT_EQ(scan.entries(), (std::vector<std::string>{a + "/a1.rtf", a + "/B/b1.rtf",
                                                        a + "/C/c1.rtf", a + "/B/D/d1.rtf"}));
    EXPECT_EQ(scan.window.pointerHistory, (std::vector<int>{11, 0}));
    EXPECT_EQ(scan.extensionSetting(), "rtf");
    EXPECT_TRUE(scan.machine.boxes.shown.empty());
}

TEST(FolderScan, StarAddsEveryFileAndAnExtensionOnlyItsOwn) {
    TempFolder temp;
    temp.file("f/a.rtf");
    temp.file("f/README");
    temp.file("f/sub/b.TXT");
    temp.file("f/sub/c.txt.bak");
    const std::string f = temp.path() + "/f";
    Scan scan;
    scan.press("*", f);
    EXPECT_EQ(scan.entries(), (std::vector<std::string>{f + "/a.rtf", f + "/README",
                                                        f + "/sub/b.TXT", f + "/sub/c.txt.bak"}));
    scan.list.Clear();
    scan.press("txt", f);
    EXPECT_EQ(scan.entries(), std::vector<std::string>{f + "/sub/b.TXT"});
    EXPECT_EQ(scan.extensionSetting(), "txt");
}

TEST(FolderScan, SkipsTildeFilesEntersTildeFoldersAndTakesHiddenFilesNotHiddenFolders) {
    TempFolder temp;
    temp.file("f/~$report.rtf");
    temp.file("f/report.rtf");
    temp.file("f/.draft.rtf");
    temp.file("f/~old/kept.rtf");
    temp.file("f/.cache/unseen.rtf");
    const std::string f = temp.path() + "/f";
    Scan scan;
    scan.press("rtf", f);
    EXPECT_EQ(scan.entries(), (std::vector<std::string>{f + "/.draft.rtf", f + "/report.rtf",
                                                        f + "/~old/kept.rtf"}));
}

TEST(FolderScan, ScanningTwiceAddsEveryMatchTwice) {
    TempFolder temp;
    temp.file("f/a.rtf");
    temp.file("f/s/b.rtf");
    Scan scan;
    scan.press("rtf", temp.path() + "/f");
    scan.press("rtf", temp.path() + "/f");
    ASSERT_EQ(scan.list.Count(), 4);
    EXPECT_EQ(scan.list.Text(1), scan.list.Text(3));
    EXPECT_EQ(scan.list.Text(2), scan.list.Text(4));
}

TEST(FolderScan, CancellingTheFolderChoiceStillStoresTheExtension) {
    Scan scan;
    scan.press("doc", "");
    EXPECT_EQ(scan.extensionSetting(), "doc");
    EXPECT_EQ(scan.list.Count(), 0);
    EXPECT_TRUE(scan.window.pointerHistory.empty());
}

TEST(FolderScan, CancellingTheExtensionStopsBeforeAnythingElse) {
    Scan scan;
    scan.press("", "/tmp");
    EXPECT_TRUE(scan.machine.profile.writes.empty());
    EXPECT_TRUE(scan.machine.dialogs.browsePrompts.empty());
    EXPECT_TRUE(scan.window.pointerHistory.empty());
}

TEST(FolderScan, TheChosenRootGivesPathsWithOneLeadingSeparator) {
    FakeTree tree;
    tree.file("/a.rtf");
    tree.file("/Sub/b.rtf");
    Scan scan;
    scan.pressOn(tree, "rtf", "/");
    EXPECT_EQ(scan.entries(), (std::vector<std::string>{"/a.rtf", "/Sub/b.rtf"}));
}

TEST(FolderScan, WindowsStylePathsRepairTheDriveRootAndKeepANetworkPath) {
    ScopedPathSeparator windows('\\');
    FakeTree tree;
    tree.file("C:\\a.rtf");
    tree.file("C:\\Sub\\b.rtf");
    tree.file("\\\\server\\share\\c.rtf");
    Scan scan;
    scan.pressOn(tree, "rtf", "C:\\");
    EXPECT_EQ(scan.entries(), (std::vector<std::string>{"C:\\a.rtf", "C:\\Sub\\b.rtf"}));
    scan.list.Clear();
    scan.pressOn(tree, "rtf", "\\\\server\\share");
    EXPECT_EQ(scan.entries(), std::vector<std::string>{"\\\\server\\share\\c.rtf"});
}

TEST(FolderScan, AFailedWalkIsReportedAndOnlyTheChosenFoldersFilesAreAdded) {
    FakeTree tree;
    tree.file("/t/top.rtf");
    tree.file("/t/a/b/deep.rtf");
    tree.failListing.insert("/t/a/b");
    Scan scan;
    scan.pressOn(tree, "rtf", "/t");
    ASSERT_EQ(scan.machine.boxes.shown.size(), 1u);
    EXPECT_NE(scan.machine.boxes.shown[0].text.find("PushButton4_Click at line 114"),
              std::string::npos);
    EXPECT_EQ(scan.entries(), std::vector<std::string>{"/t/top.rtf"});
    EXPECT_EQ(scan.window.pointerHistory, (std::vector<int>{11, 0}));
}

TEST(FolderScan, AFailingAddIsReportedAndTheNextNameIsTried) {
    TempFolder temp;
    temp.file("f/a.rtf");
    temp.file("f/b.rtf");
    Scan scan;
    bool failed = false;
    scan.list.setObserver({[&](std::int64_t) {
                               if (!failed) {
                                   failed = true;
                                   throw std::runtime_error("list refused");
                               }
                           },
                           {},
                           {}});
    scan.press("rtf", temp.path() + "/f");
    ASSERT_EQ(scan.machine.boxes.shown.size(), 1u);
    EXPECT_NE(scan.machine.boxes.shown[0].text.find("at line 128"), std::string::npos);
    EXPECT_EQ(scan.list.Count(), 2);  // the observer failed after the first entry went in
}

TEST(FolderScan, TheListMayChangeDuringTheWalkAndTheScanAppendsAfterIt) {
    TempFolder temp;
    temp.file("f/a.rtf");
    temp.file("f/s/b.rtf");
    Scan scan;
    scan.list.Add("/earlier.rtf");
    scan.machine.events.onEvents = [&] {
        if (scan.list.Count() == 1 && scan.list.Text(1) == "/earlier.rtf") {
            scan.list.Clear();
            scan.list.Add("/dropped.rtf");
        }
    };
    scan.press("rtf", temp.path() + "/f");
    EXPECT_EQ(scan.entries(), (std::vector<std::string>{"/dropped.rtf", temp.path() + "/f/a.rtf",
                                                        temp.path() + "/f/s/b.rtf"}));
}

}  // namespace
}  // namespace vellumor
