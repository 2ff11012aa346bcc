// The skin: present, the window and Frame2 take the button face and the style sheet draws the
// window; absent or not a normal file, nothing changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <cstdlib>
#include <string>

#include "SkinStandInWindow.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/TempFolder.h"
#include "ui/Skin.h"

namespace vellumor::ui {
namespace {

using namespace vellumor::testing;

QColor buttonFace() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QString shippedSkin() {
    QFile file(QString::fromUtf8(std::getenv("VELLUMOR_SOURCE_DIR")) + "/assets/x/o.cjs");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// Style sheet warnings ("Could not parse stylesheet") are collected instead of printed.
QStringList* warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (warnings && type != QtDebugMsg) warnings->append(message);
}

class SkinTest : public ::testing::Test {
  protected:
    void expectOwnColoursKept() {
        EXPECT_EQ(window.text->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(window.list->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(window.progress->palette().color(QPalette::Window), QColor(Qt::white));
        for (const char* name : {"PushButton1", "PushButton2", "PushButton4", "PushButton5",
                                 "PushButton6", "PushButton7"}) {
            auto* button = window.findChild<QPushButton*>(name);
            EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white)) << name;
        }
    }

    TempFolder program;
    PosixFileSystem fileSystem;
    SkinStandInWindow window;
};

TEST_F(SkinTest, PresentSkinGivesTheWindowAndFrame2TheButtonFaceAndDrawsTheWindow) {
    ASSERT_NE(buttonFace(), QColor(Qt::white));  // else the test could not tell
    program.file("x/o.cjs", shippedSkin().toStdString());
    QStringList seen;
    warnings = &seen;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    EXPECT_TRUE(ApplySkin(program.path(), fileSystem, &window));
    window.show();
    QApplication::processEvents();
    qInstallMessageHandler(previous);
    warnings = nullptr;
    EXPECT_TRUE(seen.isEmpty()) << seen.join('\n').toStdString();

    EXPECT_EQ(window.palette().color(QPalette::Window), buttonFace());
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_EQ(window.frame->palette().color(QPalette::Window), buttonFace());
    expectOwnColoursKept();
    EXPECT_TRUE(window.styleSheet().contains("QPushButton"));
}

TEST_F(SkinTest, TheSkinIsAddedAfterTheWindowsOwnStyleSheet) {
    window.setStyleSheet("#Text1 { font-weight: bold; }");
    program.file("x/o.cjs", "QPushButton { border: 1px solid red; }");
    EXPECT_TRUE(ApplySkin(program.path(), fileSystem, &window));
    EXPECT_EQ(window.styleSheet().toStdString(),
              "#Text1 { font-weight: bold; }\nQPushButton { border: 1px solid red; }");
}

TEST_F(SkinTest, WithoutANormalSkinFileNothingChanges) {
    const QColor before = window.palette().color(QPalette::Window);
    EXPECT_FALSE(ApplySkin(program.path(), fileSystem, &window));  // no folder x
    program.folder("x/o.cjs");                                     // a folder of that name
    program.file("x/.o.cjs", "QWidget { background: red; }");      // a hidden file
    program.file("o.cjs", "QWidget { background: red; }");         // in the wrong place
    EXPECT_FALSE(ApplySkin(program.path(), fileSystem, &window));
    EXPECT_EQ(window.palette().color(QPalette::Window), before);
    EXPECT_EQ(window.frame->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_FALSE(window.autoFillBackground());
    EXPECT_TRUE(window.styleSheet().isEmpty());
    expectOwnColoursKept();
}

}  // namespace
}  // namespace vellumor::ui
