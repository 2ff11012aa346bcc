// The output folder: the browse button, the start-up fill and the setting "Location" that
// follows every change of the box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/Application.h"
#include "fakes/Fakes.h"
#include "platform/PathStyle.h"
#include "platform/PlatformError.h"
#include "shell/OutputFolder.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeFileDialogs;
using testing::FakeMainWindow;
using testing::FakeMessageBoxes;
using testing::FakeProfileStore;

const std::string kLocationKey = "Brindlecove/Vellumor/Location";

// The fake window with its change handler wired to the setting, as the program does.
struct Wired {
    FakeMainWindow window;
    FakeProfileStore profile;
    FakeMessageBoxes boxes;
    FakeFileDialogs dialogs;
    OutputFolderSetting setting{profile, boxes};
    Wired() {
        window.onFolderTextChanged = [this](const std::string& text) {
            setting.Text1_Change(text);
        };
    }
};

TEST(OutputFolder, BrowseCancelLeavesBoxAndSettingAlone) {
    Wired w;
    w.window.folderText = "/old/";
    PushButton7_Click(w.window, w.dialogs, w.boxes);
    EXPECT_EQ(w.dialogs.browsePrompts, std::vector<std::string>{"Please select folder:"});
    EXPECT_EQ(w.window.folderText, "/old/");
    EXPECT_TRUE(w.profile.writes.empty());
    EXPECT_TRUE(w.boxes.shown.empty());
}

TEST(OutputFolder, ChosenFolderGetsOneTrailingSeparatorAndIsRemembered) {
    Wired w;
    w.dialogs.browseAnswers = {"/home/u1/Out", "/", std::string("/srv\0junk", 9)};
    PushButton7_Click(w.window, w.dialogs, w.boxes);
    EXPECT_EQ(w.window.folderText, "/home/u1/Out/");
    PushButton7_Click(w.window, w.dialogs, w.boxes);
    EXPECT_EQ(w.window.folderText, "/");
    PushButton7_Click(w.window, w.dialogs, w.boxes);  // the path ends at its first NUL
    EXPECT_EQ(w.window.folderText, "/srv/");
    EXPECT_EQ(w.profile.writes,
              (std::vector<std::string>{"Location=/home/u1/Out/", "Location=/", "Location=/srv/"}));
}

TEST(OutputFolder, WindowsStyleFoldersAndDriveRoots) {
    ScopedPathSeparator windows('\\');
    Wired w;
    w.dialogs.browseAnswers = {"C:\\Out", "C:\\"};
    PushButton7_Click(w.window, w.dialogs, w.boxes);
    EXPECT_EQ(w.window.folderText, "C:\\Out\\");
    PushButton7_Click(w.window, w.dialogs, w.boxes);
    EXPECT_EQ(w.window.folderText, "C:\\");
    EXPECT_EQ(w.profile.values[kLocationKey], "C:\\");
}

class FailingChooser final : public FileDialogs {
  public:
    std::string showOpen(const OpenFileDialogSettings&) override { return {}; }
    std::string browseForFolder(const std::string&) override {
        throw PlatformError::invalidArgument();
    }
};

TEST(OutputFolder, AChooserThatFailsIsReportedAtStep100AndChangesNothing) {
    Wired w;
    FailingChooser chooser;
    w.window.folderText = "/old/";
    PushButton7_Click(w.window, chooser, w.boxes);
    ASSERT_EQ(w.boxes.shown.size(), 1u);
    EXPECT_NE(w.boxes.shown[0].text.find("Form1.PushButton7_Click at line 100"), std::string::npos);
    EXPECT_EQ(w.window.folderText, "/old/");
}

TEST(OutputFolder, FirstStartFillsTheDesktopAndWritesItBack) {
    Wired w;
    testing::FakeShellServices shell;
    FillOutputFolder(w.window, w.profile, shell);
    EXPECT_EQ(w.window.folderText, "/home/u1/Desktop/");
    EXPECT_EQ(w.profile.values[kLocationKey], "/home/u1/Desktop/");
}

TEST(OutputFolder, AStoredEmptyLocationStaysEmptyAndIsNotWrittenBack) {
    Wired w;
    testing::FakeShellServices shell;
    w.profile.values[kLocationKey] = "";
    FillOutputFolder(w.window, w.profile, shell);
    EXPECT_EQ(w.window.folderText, "");
    EXPECT_TRUE(w.profile.writes.empty());
    w.profile.values[kLocationKey] = "/stored/";
    FillOutputFolder(w.window, w.profile, shell);
    EXPECT_EQ(w.window.folderText, "/stored/");
}

TEST(OutputFolder, AFailedWriteIsToldOnceAndTheProgramRunsOn) {
    Wired w;
    w.profile.failWrites = true;
    w.window.setOutputFolderText("/a");
    w.window.setOutputFolderText("/ab");
    ASSERT_EQ(w.boxes.shown.size(), 1u);
    EXPECT_EQ(w.boxes.shown[0].caption, "Vellumor");
    EXPECT_EQ(w.boxes.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_NE(w.boxes.shown[0].text.find("output folder could not be remembered"),
              std::string::npos);
    EXPECT_NE(w.boxes.shown[0].text.find("Permission denied"), std::string::npos);
    EXPECT_EQ(w.window.folderText, "/ab");
    // Once a write works again, a later failure is told again.
    w.profile.failWrites = false;
    w.window.setOutputFolderText("/abc");
    w.profile.failWrites = true;
    w.window.setOutputFolderText("/abcd");
    EXPECT_EQ(w.boxes.shown.size(), 2u);
}

// The real window and the program's wiring: each keystroke writes the setting once.
TEST(OutputFolderWindow, TypingTenCharactersWritesLocationTenTimes) {
    testing::FakeMachine machine;
    Services services = machine.services();
    Application application(services);
    QLineEdit* box = application.window().findChild<QLineEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "/tmp/out/x");
    EXPECT_EQ(box->text(), "/tmp/out/x");
    ASSERT_EQ(machine.profile.writes.size(), 10u);
    EXPECT_EQ(machine.profile.writes.front(), "Location=/");
    EXPECT_EQ(machine.profile.writes.back(), "Location=/tmp/out/x");
}

TEST(OutputFolderWindow, AFailedWriteWhileTypingShowsABoxAndKeepsTheText) {
    testing::FakeMachine machine;
    Services services = machine.services();
    Application application(services);
    bool ended = false;
    application.setFatalErrorHandler([&](std::exception_ptr) { ended = true; });
    machine.profile.failWrites = true;
    QLineEdit* box = application.window().findChild<QLineEdit*>("Text1");
    QTest::keyClicks(box, "/out");
    EXPECT_FALSE(ended);
    EXPECT_EQ(box->text(), "/out");
    EXPECT_EQ(machine.boxes.shown.size(), 1u);
}

TEST(OutputFolderWindow, StartUpFillsTheBoxFromTheSettings) {
    testing::FakeMachine machine;
    Services services = machine.services();
    Application application(services);
    application.startUp();
    EXPECT_EQ(application.window().outputFolderText(), "/home/u1/Desktop/");
    EXPECT_EQ(machine.profile.writes, std::vector<std::string>{"Location=/home/u1/Desktop/"});
}

TEST(OutputFolder, RunPrefixReadsHomeAndExistingFoldersAndKeepsOtherTextAsAPrefix) {
    testing::TempFolder temp;
    PosixFileSystem disk;
    testing::FakeShellServices shell;
    shell.specialFolders[special_folder::kProfile] = temp.path();
    const std::string out = temp.folder("out");
    EXPECT_EQ(OutputPrefix(out, disk, shell), out + "/");
    EXPECT_EQ(OutputPrefix(out + "/", disk, shell), out + "/");
    EXPECT_EQ(OutputPrefix(out + "/converted_", disk, shell), out + "/converted_");
    EXPECT_EQ(OutputPrefix("~/out", disk, shell), out + "/");
    EXPECT_EQ(OutputPrefix("~", disk, shell), temp.path() + "/");
    EXPECT_EQ(OutputPrefix("~/new/", disk, shell), temp.path() + "/new/");
    EXPECT_EQ(OutputPrefix("~other/", disk, shell), "~other/");
    EXPECT_EQ(OutputPrefix("", disk, shell), "");

    EXPECT_EQ(FolderOfPrefix(out + "/converted_"), out);
    EXPECT_EQ(FolderOfPrefix("/x"), "/");
    EXPECT_EQ(FolderOfPrefix("bare_"), "");
    ScopedPathSeparator windows('\\');
    EXPECT_EQ(FolderOfPrefix("D:\\pdf\\"), "D:\\pdf");
    EXPECT_EQ(FolderOfPrefix("D:\\"), "D:\\");
}

}  // namespace
}  // namespace vellumor
