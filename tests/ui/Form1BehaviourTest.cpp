// The window as the program wires it: buttons, progress bar, pointer and placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/Application.h"
#include "engine/Wordpad.h"
#include "fakes/Fakes.h"
#include "platform/PlatformError.h"
#include "platform/qt/QtMessageBoxes.h"
#include "shell/WindowUtilities.h"
#include "support/TempFolder.h"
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

// The run reads the list afresh on every pass: while it runs entries may come, never go.
TEST_F(WiredWindow, DuringARunEntriesCanBeAddedButNotRemovedAndStartIsDisabled) {
    machine.registry.setValue(RegistryHive::ClassesRoot, kWordpadServerKey, "", "/usr/bin/wp");
    window.fileList().Add("/d/a.rtf");
    window.fileList().Add("/d/b.rtf");
    window.show();
    FileListView* list = window.listView();
    QPushButton* start = window.button("PushButton2");
    QPushButton* clear = window.button("PushButton5");
    machine.dialogs.openAnswers.push_back(std::string("/d\0c.rtf", 8));
    bool looked = false;
    machine.events.onEvents = [&] {
        if (looked) return;
        looked = true;
        EXPECT_FALSE(start->isEnabled());
        EXPECT_FALSE(clear->isEnabled());
        for (const char* name : {"PushButton1", "PushButton4", "PushButton6", "PushButton7"})
            EXPECT_TRUE(window.button(name)->isEnabled()) << name;
        click("PushButton5");
        const QRect cell = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(window.fileList().Count(), 2);
        click("PushButton1");
        EXPECT_EQ(window.fileList().Count(), 3);
    };
    click("PushButton2");
    EXPECT_TRUE(looked);
    EXPECT_EQ(machine.processes.started.size(), 2u);  // the bound is fixed when the loop starts
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(window.fileList().Count(), 2);

    // A run that ends through a failure no step traps gives the controls back too.
    machine.events.onEvents = nullptr;
    machine.boxes.onShow = [](const testing::ShownBox&) {
        throw PlatformError::permissionDenied();
    };
    bool fatal = false;
    application.setFatalErrorHandler([&](std::exception_ptr) { fatal = true; });
    click("PushButton2");
    EXPECT_TRUE(fatal);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
}

// Every failure is listed, yet the box stays within the screen with its OK button.
TEST(EndBox, FiveHundredFailuresFitTheScreen) {
    testing::FakeMachine machine;
    machine.registry.setValue(RegistryHive::ClassesRoot, kWordpadServerKey, "", "/usr/bin/wp");
    QtMessageBoxes boxes;
    Services services{machine.clock,        machine.events,     machine.screen,   boxes,
                      machine.dialogs,      machine.fileSystem, machine.shell,    machine.profile,
                      machine.registry,     machine.printers,   machine.printers, machine.processes,
                      machine.handshakeLock};
    Application application{services};
    Form1& window = application.window();
    testing::TempFolder temp;
    window.setOutputFolderText(temp.folder("out") + "/");
    for (int i = 1; i <= 500; ++i)
        window.fileList().Add("/d/document " + std::to_string(i) + ".rtf");

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString text, details;
    std::vector<QRect> okPlaces;  // folded, then unfolded
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        text = box->text();
        details = box->detailedText();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        okPlaces.push_back(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole && okPlaces.size() == 1) {
                button->click();  // "Show Details..."
                return;
            }
        }
        ok->click();
    });
    watcher.start(50);
    QTest::mouseClick(window.button("PushButton2"), Qt::LeftButton);

    EXPECT_EQ(text, "Done.\n\n500 of 500 documents could not be converted; the PDFs are in " +
                        QString::fromStdString(temp.path()) + "/out.");
    EXPECT_EQ(details.count('\n'), 499);
    EXPECT_TRUE(details.endsWith("/d/document 500.rtf: no PDF was written to " +
                                 QString::fromStdString(temp.path()) + "/out/document 500.pdf"));
    ASSERT_EQ(okPlaces.size(), 2u);
    for (const QRect& ok : okPlaces) EXPECT_TRUE(screen.contains(ok)) << ok.y();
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
