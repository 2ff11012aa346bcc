// The built window against its layout table: places, texts, fonts, colours, tab order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ui/FileListView.h"
#include "ui/Form1.h"
#include "ui/Form1Layout.h"
#include "ui/TextProgressBar.h"

namespace vellumor::ui {
namespace {

QString textOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* bar = qobject_cast<TextProgressBar*>(widget)) return bar->caption();
    return {};
}

TEST(Form1Layout, WindowIsAFixedSizeWithMinimiseAndCloseButNoMaximise) {
    Form1 window;
    EXPECT_EQ(window.objectName(), "Form1");
    EXPECT_EQ(window.size(), QSize(536, 319));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(Form1Layout, EveryVisibleControlStandsWhereTheTableSays) {
    Form1 window;
    int checked = 0;
    for (const ControlLayout& layout : form1Controls()) {
        auto* widget = window.findChild<QWidget*>(layout.name);
        if (layout.kind == ControlKind::CommonDialog || layout.kind == ControlKind::SkinFramework) {
            EXPECT_EQ(widget, nullptr) << layout.name;
            continue;
        }
        ASSERT_NE(widget, nullptr) << layout.name;
        ++checked;
        const QRect expected(twipsToPixels(layout.left), twipsToPixels(layout.top),
                             twipsToPixels(layout.width), twipsToPixels(layout.height));
        EXPECT_EQ(widget->geometry(), expected) << layout.name;
        const QString container = layout.container ? layout.container : "Form1";
        EXPECT_EQ(widget->parentWidget()->objectName(), container) << layout.name;
        EXPECT_EQ(textOf(widget), QString::fromUtf8(layout.text)) << layout.name;
        EXPECT_EQ(widget->font().family(), "Arial") << layout.name;
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), layout.font.pointSize) << layout.name;
        EXPECT_TRUE(widget->font().bold()) << layout.name;
        EXPECT_EQ(widget->toolTip(), layout.toolTip ? QString::fromUtf8(layout.toolTip) : QString())
            << layout.name;
    }
    EXPECT_EQ(checked, 10);
}

TEST(Form1Layout, ArialIsDrawnInAMetricCompatibleFace) {
    Form1 window;
    const QFontInfo info(window.findChild<QPushButton*>("PushButton1")->font());
    EXPECT_TRUE(info.family() == "Arial" || info.family() == "Liberation Sans")
        << info.family().toStdString();
    EXPECT_TRUE(info.bold());
}

TEST(Form1Layout, ButtonsAreWhiteWithoutDefaultOrAccelerator) {
    Form1 window;
    ASSERT_EQ(window.buttons().size(), 6u);
    for (QPushButton* button : window.buttons()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->text().contains('&'));
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white));
        EXPECT_EQ(window.button(button->objectName().toStdString()), button);
    }
    EXPECT_EQ(window.frame()->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(Form1Layout, ListShowsOneFixedColumnThatCutsLongPathsOff) {
    Form1 window;
    FileListView* list = window.listView();
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->model()->columnCount(), 1);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "RTF Files");
    EXPECT_EQ(list->header()->sectionSize(0), 467);
    EXPECT_FALSE(list->header()->stretchLastSection());
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    EXPECT_EQ(list->header()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST(Form1Layout, WidenedColumnScrollsSideways) {
    Form1 window;
    window.fileList().Add("/" + std::string(300, 'x') + ".rtf");
    window.show();
    FileListView* list = window.listView();
    list->header()->resizeSection(0, 2000);
    QApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
}

TEST(Form1Layout, TabGoesFromAddAllToStartBeforeClearList) {
    Form1 window;
    window.show();
    QApplication::setActiveWindow(&window);
    window.listView()->setFocus();
    std::vector<QString> order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName());
    }
    const std::vector<QString> expected{"ListView1",   "Text1",       "PushButton7",
                                        "PushButton1", "PushButton4", "PushButton2",
                                        "PushButton5", "PushButton6", "ListView1"};
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace vellumor::ui
