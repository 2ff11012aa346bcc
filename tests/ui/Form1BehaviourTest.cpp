// The window as the program wires it: buttons, progress bar, pointer and placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/Application.h"
#include "fakes/Fakes.h"
#include "shell/WindowUtilities.h"
#include "ui/FileListView.h"
#include "ui/TextProgressBar.h"

namespace vellumor::ui {
namespace {

class WiredWindow : public ::testing::Test {
  protected:
    testing::FakeMachine machine;
    Services services = machine.services();
    Application application{services};
    Form1& window = application.window();

    void click(const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
    }
};

TEST_F(WiredWindow, ClearListOnAnEmptyListShowsNothing) {
    click("PushButton5");
    EXPECT_EQ(window.fileList().Count(), 0);
    EXPECT_TRUE(machine.boxes.shown.empty());
    window.fileList().Add("/a.rtf");
    click("PushButton5");
    EXPECT_EQ(window.listView()->model()->rowCount(), 0);
}

TEST_F(WiredWindow, AddRtfFilesShowsThePickedFilesInTheList) {
    machine.dialogs.openAnswers.push_back(std::string("/\0a.rtf\0b.rtf", 13));
    click("PushButton1");
    ASSERT_EQ(window.listView()->model()->rowCount(), 2);
    EXPECT_EQ(window.listView()->model()->index(0, 0).data().toString(), "/a.rtf");
}

TEST_F(WiredWindow, BrowseButtonPutsTheFolderIntoTheBox) {
    machine.dialogs.browseAnswers.push_back("/srv/pdf");
    click("PushButton7");
    EXPECT_EQ(window.outputFolderText(), "/srv/pdf/");
    EXPECT_EQ(machine.profile.writes.back(), "Location=/srv/pdf/");
}

TEST_F(WiredWindow, OtherEngineersHandlersRunFromTheirButtons) {
    std::vector<std::string> ran;
    for (const char* name : {"PushButton2", "PushButton4", "PushButton6"})
        window.setClickHandler(name, [&ran, name] { ran.push_back(name); });
    click("PushButton4");
    click("PushButton2");
    click("PushButton6");
    EXPECT_EQ(ran, (std::vector<std::string>{"PushButton4", "PushButton2", "PushButton6"}));
}

TEST_F(WiredWindow, StartButtonRunsTheExport) {
    click("PushButton2");  // an empty list: nothing to export
    ASSERT_FALSE(machine.boxes.shown.empty());
    EXPECT_EQ(machine.boxes.shown.back().text, "No files added.");
    EXPECT_EQ(window.mousePointer(), 0);
}

TEST_F(WiredWindow, DroppedFilesAreAppendedAndPlainTextIsRefused) {
    window.fileList().Add("/first.rtf");
    QWidget* viewport = window.listView()->viewport();
    QMimeData text;
    text.setText("words");
    QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enterText);
    EXPECT_FALSE(enterText.isAccepted());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/d/picture.png"), QUrl::fromLocalFile("/d/folder")});
    QDragEnterEvent enterFiles(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enterFiles);
    EXPECT_TRUE(enterFiles.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    ASSERT_EQ(window.fileList().Count(), 3);
    EXPECT_EQ(window.fileList().Text(3), "/d/folder");
}

TEST_F(WiredWindow, ColumnAndCloseHooksForTheStartUp) {
    window.addListColumn("RTF Files", 9000);
    EXPECT_EQ(window.listView()->header()->sectionSize(0), 600);
    window.listView()->model()->setHeaderData(0, Qt::Horizontal, "Documents");
    EXPECT_EQ(window.listView()->model()->headerData(0, Qt::Horizontal).toString(), "Documents");
    int closed = 0;
    window.setCloseHandler([&] { ++closed; });
    window.show();
    window.close();
    EXPECT_EQ(closed, 1);
}

TEST(ProgressBar, ShowsPathsLiterallyAndKeepsFractions) {
    Form1 window;
    TextProgressBar* bar = window.progressBar();
    EXPECT_EQ(bar->caption(), "Progress Bar");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    window.setProgressText("Processing: /d/100%p %v %m done.rtf");
    EXPECT_EQ(bar->caption(), "Processing: /d/100%p %v %m done.rtf");
    EXPECT_EQ(bar->text(), "Processing: /d/100%p %v %m done.rtf");
    window.setProgressValue(100.0 / 3.0);
    EXPECT_DOUBLE_EQ(bar->percent(), 100.0 / 3.0);
    EXPECT_EQ(bar->value(), 33);
    window.setProgressValue(250);
    EXPECT_EQ(bar->value(), 100);
}

TEST(Pointer, BusyAndCustomStatesCoverEveryControlAndGoBack) {
    Form1 window;
    QWidget* text1 = window.outputFolderBox();
    const Qt::CursorShape ownShape = text1->cursor().shape();  // the text box's I-beam
    window.setMousePointer(11);
    EXPECT_EQ(window.mousePointer(), 11);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(text1->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window.listView()->viewport()->cursor().shape(), Qt::WaitCursor);
    window.setMousePointer(99);
    EXPECT_EQ(window.button("PushButton2")->cursor().shape(), Qt::PointingHandCursor);
    window.setCustomPointer(QCursor(Qt::CrossCursor));
    EXPECT_EQ(window.button("PushButton2")->cursor().shape(), Qt::CrossCursor);
    window.setMousePointer(0);
    EXPECT_EQ(text1->cursor().shape(), ownShape);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST(Placement, CenterOnScreenPlacesTheOuterFrame) {
    Form1 window;
    testing::FakeScreen screen;  // 1280 x 720 pixels
    CenterOnScreen(screen, window);
    EXPECT_EQ(window.outerWidthTwips(), window.frameGeometry().width() * 15.0);
    EXPECT_EQ(window.pos(), QPoint(qRound((1280 - window.frameGeometry().width()) / 2.0),
                                   qRound((720 - window.frameGeometry().height()) / 2.0)));
}

}  // namespace
}  // namespace vellumor::ui
