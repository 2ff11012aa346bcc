// The whole start-up as the program runs it, on fakes and the shipped files beside a temporary
// program folder: splash, skin, hand pointer, caption, icon, column and output folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "app/StartArguments.h"
#include "fakes/Fakes.h"
#include "shell/Settings.h"
#include "support/TempFolder.h"
#include "ui/FileListView.h"

namespace vellumor {
namespace {

using namespace vellumor::testing;

class StartedApplication : public ::testing::Test {
  protected:
    StartedApplication() {
        namespace fs = std::filesystem;
        const fs::path assets = fs::path(std::getenv("VELLUMOR_SOURCE_DIR")) / "assets";
        for (const char* part : {"HAND-M.CUR", "Splash", "x", "icons"})
            fs::copy(assets / part, fs::path(program.path()) / part, fs::copy_options::recursive);
        machine.shell.programFolderPath = program.path();
        application.setFatalErrorHandler([this](std::exception_ptr) { ++fatalErrors; });
        machine.events.onEvents = [this] { splashSeen = splashSeen || splashVisible(); };
    }
    bool splashVisible() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Splash" && top->isVisible()) return true;
        return false;
    }

    TempFolder program;
    FakeMachine machine;
    Services services = machine.services();
    Application application{services};
    ui::Form1& window = application.window();
    int fatalErrors = 0;
    bool splashSeen = false;
};

TEST_F(StartedApplication, AFirstStartDressesTheWindowAndRemembersTheDesktopFolder) {
    application.startUp();
    EXPECT_EQ(fatalErrors, 0);
    EXPECT_TRUE(machine.boxes.shown.empty());
    EXPECT_TRUE(splashSeen);
    EXPECT_FALSE(splashVisible());
    EXPECT_EQ(window.windowTitle(), "Vellumor");
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    for (const int size : {32, 48, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    EXPECT_EQ(window.listView()->header()->sectionSize(0), 467);
    EXPECT_EQ(window.outputFolderText(), "/home/u1/Desktop/");
    EXPECT_EQ(ReadSetting(machine.profile, setting_key::kLocation, "?"), "/home/u1/Desktop/");

    const QColor buttonFace = QApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(window.palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(window.frame()->palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(window.button("PushButton1")->palette().color(QPalette::Button), QColor(Qt::white));

    window.setMousePointer(99);
    EXPECT_EQ(window.button("PushButton2")->cursor().hotSpot(), QPoint(5, 0));
}

TEST_F(StartedApplication, UnloadableHandAndSplashPictureAreSkippedAndTheStartGoesOn) {
    std::filesystem::remove_all(std::filesystem::path(program.path()) / "Splash");
    program.file("Splash/a.png", "not a picture");
    program.file("HAND-M.CUR", "not a cursor");
    application.startUp();
    EXPECT_EQ(fatalErrors, 0);
    EXPECT_FALSE(splashSeen);
    EXPECT_EQ(window.windowTitle(), "Vellumor");
    EXPECT_EQ(window.outputFolderText(), "/home/u1/Desktop/");
    window.setMousePointer(99);
    EXPECT_EQ(window.button("PushButton2")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(StartedApplication, AnUnreadableSettingsStoreIsFatal) {
    machine.profile.failReads = true;
    application.startUp();
    EXPECT_EQ(fatalErrors, 1);
    EXPECT_FALSE(splashSeen);
}

TEST_F(StartedApplication, TheHoverRuleFindsTheWindowsOwnControls) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(window.button("PushButton6"), QPoint(20, 10));
    EXPECT_EQ(window.mousePointer(), 99);
    QTest::mouseMove(window.outputFolderBox(), QPoint(20, 10));
    EXPECT_EQ(window.mousePointer(), 99);  // Text1 keeps the hand
    QTest::mouseMove(window.listView()->viewport(), QPoint(30, 30));
    EXPECT_EQ(window.mousePointer(), 0);
    window.setMousePointer(11);
    QTest::mouseMove(window.button("PushButton2"), QPoint(20, 10));
    EXPECT_EQ(window.mousePointer(), 11);
    window.setMousePointer(0);
    window.hide();
}

// `vellumor FILE...`, what a file manager's "Open with" runs.
TEST_F(StartedApplication, FilesOnTheCommandLineAreListedInOrderAsIfPicked) {
    using Action = StartArguments::Action;
    const StartArguments given =
        readStartArguments({"b.rtf", "/docs/a.rtf", "--", "-notes.txt", "./sub/c.RTF"}, "/home/u1");
    ASSERT_EQ(given.action, Action::OpenWindow);
    application.startUp();
    application.addFiles(given.files);
    ASSERT_EQ(window.fileList().Count(), 4);
    EXPECT_EQ(window.fileList().Text(1), "/home/u1/b.rtf");
    EXPECT_EQ(window.fileList().Text(2), "/docs/a.rtf");
    EXPECT_EQ(window.fileList().Text(3), "/home/u1/-notes.txt");  // any type, as when dragged
    EXPECT_EQ(window.fileList().Text(4), "/home/u1/sub/c.RTF");
    EXPECT_TRUE(machine.boxes.shown.empty());

    EXPECT_EQ(readStartArguments({"a.rtf", "--help"}, "/").action, Action::PrintHelp);
    EXPECT_EQ(readStartArguments({"-h"}, "/").action, Action::PrintHelp);
    EXPECT_EQ(readStartArguments({"--version"}, "/").action, Action::PrintVersion);
    const StartArguments wrong = readStartArguments({"--jobs", "2"}, "/");
    EXPECT_EQ(wrong.action, Action::Refuse);
    EXPECT_NE(wrong.error.find("--jobs"), std::string::npos);
}

}  // namespace
}  // namespace vellumor
