// ListView1: removal by double-click and Delete, and the drag hooks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "platform/PlatformError.h"
#include "platform/qt/QtDragData.h"
#include "ui/FileListView.h"
#include "ui/Form1.h"

namespace vellumor::ui {
namespace {

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* path : {"/d/a.rtf", "/d/b.rtf", "/d/c.rtf"}) window.fileList().Add(path);
        window.show();
        QApplication::setActiveWindow(&window);
        list()->setFocus();
    }
    FileListView* list() { return window.listView(); }
    void selectRow(int row) {
        const QRect cell = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(list()->selectedPosition(), row + 1);
    }
    QPoint emptyPart() { return QPoint(20, list()->viewport()->height() - 5); }
    std::vector<std::string> entries() {
        std::vector<std::string> texts;
        for (std::int64_t i = 1; i <= window.fileList().Count(); ++i)
            texts.push_back(window.fileList().Text(i));
        return texts;
    }

    Form1 window;
};

TEST_F(ListViewTest, ModelFollowsTheList) {
    EXPECT_EQ(list()->model()->rowCount(), 3);
    EXPECT_EQ(list()->model()->index(1, 0).data().toString(), "/d/b.rtf");
    window.fileList().Remove(1);
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), "/d/b.rtf");
    window.fileList().Clear();
    EXPECT_EQ(list()->model()->rowCount(), 0);
}

TEST_F(ListViewTest, DoubleClickOnTheEmptyPartRemovesTheSelectedEntry) {
    selectRow(1);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, emptyPart());
    EXPECT_EQ(entries(), (std::vector<std::string>{"/d/a.rtf", "/d/c.rtf"}));
}

TEST_F(ListViewTest, DoubleClickOnAnEntryRemovesIt) {
    const QRect cell = list()->visualRect(list()->model()->index(0, 0));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(entries(), (std::vector<std::string>{"/d/b.rtf", "/d/c.rtf"}));
}

TEST_F(ListViewTest, DeleteRemovesTheSelectedEntryWithAnyModifier) {
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
        selectRow(0);
        QTest::keyClick(list(), Qt::Key_Delete, modifiers);
    }
    EXPECT_EQ(window.fileList().Count(), 0);
}

TEST_F(ListViewTest, WithoutASelectionDoubleClickAndDeleteDoNothing) {
    list()->clearSelection();
    QTest::keyClick(list(), Qt::Key_Delete);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, emptyPart());
    EXPECT_EQ(window.fileList().Count(), 3);
    selectRow(2);
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_EQ(window.fileList().Count(), 3);
}

QMimeData* fileDrag(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Sends a drag enter and reports whether the list accepted it.
bool enterAccepted(QWidget* viewport, const QMimeData* data) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    return enter.isAccepted();
}

TEST(DragHooks, WithoutHooksEveryDropIsRefused) {
    Form1 window;
    std::unique_ptr<QMimeData> files(fileDrag({"/d/a.rtf"}));
    EXPECT_FALSE(enterAccepted(window.listView()->viewport(), files.get()));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.listView()->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(window.fileList().Count(), 0);
}

TEST(DragHooks, HooksSeeTheFilesAndDecideTheEffect) {
    Form1 window;
    std::vector<int> offered;
    std::vector<std::string> dropped;
    window.setDragHandlers(
        [&](DragData& data, int& effect) {
            offered.push_back(effect);
            if (!data.GetFormat(kFileListFormat)) effect = 0;
        },
        [&](DragData& data) {
            for (std::int64_t i = 1; i <= data.FileCount(); ++i) dropped.push_back(data.File(i));
        });
    QWidget* viewport = window.listView()->viewport();
    std::unique_ptr<QMimeData> files(fileDrag({"/d/a.rtf", "/d/folder"}));
    EXPECT_TRUE(enterAccepted(viewport, files.get()));
    EXPECT_EQ(offered, std::vector<int>{3});  // copy and move, as the source offered
    QMimeData text;
    text.setText("just words");
    EXPECT_FALSE(enterAccepted(viewport, &text));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(dropped, (std::vector<std::string>{"/d/a.rtf", "/d/folder"}));
}

TEST(DragHooks, AFailingDragHandlerIsFatal) {
    Form1 window;
    int fatal = 0;
    window.setFatalErrorHandler([&](std::exception_ptr) { ++fatal; });
    window.setDragHandlers([](DragData&, int&) { throw PlatformError::fileNotFound(); },
                           [](DragData&) {});
    std::unique_ptr<QMimeData> files(fileDrag({"/d/a.rtf"}));
    enterAccepted(window.listView()->viewport(), files.get());
    EXPECT_EQ(fatal, 1);
}

TEST(QtDragData, LocalFilesOnlyInTheSourcesOrder) {
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile("/d/b.rtf"), QUrl("https://example.com/x.rtf"),
                   QUrl::fromLocalFile("/d/100% a.rtf")});
    QtDragData data(&mixed);
    EXPECT_TRUE(data.GetFormat(kFileListFormat));
    EXPECT_FALSE(data.GetFormat(1));
    ASSERT_EQ(data.FileCount(), 2);
    EXPECT_EQ(data.File(1), "/d/b.rtf");
    EXPECT_EQ(data.File(2), "/d/100% a.rtf");
    EXPECT_THROW(data.File(0), PlatformError);
    EXPECT_THROW(data.File(3), PlatformError);

    QMimeData remoteOnly;
    remoteOnly.setUrls({QUrl("https://example.com/x.rtf")});
    EXPECT_FALSE(QtDragData(&remoteOnly).GetFormat(kFileListFormat));
    EXPECT_EQ(QtDragData(nullptr).FileCount(), 0);
}

}  // namespace
}  // namespace vellumor::ui
