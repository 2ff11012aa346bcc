// The hover rule over the main window's controls: the hand over buttons, the arrow over the
// background, Frame2 and the list, nothing over Text1 and the progress bar, and the busy
// pointer never replaced.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <string>

#include "SkinStandInWindow.h"
#include "fakes/Fakes.h"
#include "ui/PointerFeedback.h"

namespace vellumor::ui {
namespace {

using namespace vellumor::testing;

TEST(HoverPointerState, FollowsTheRuleTable) {
    EXPECT_EQ(hoverPointerState(0, HoverTarget::Button), 99);
    EXPECT_EQ(hoverPointerState(99, HoverTarget::Button), 99);
    EXPECT_EQ(hoverPointerState(99, HoverTarget::Background), 0);
    EXPECT_EQ(hoverPointerState(0, HoverTarget::Background), 0);
    EXPECT_EQ(hoverPointerState(11, HoverTarget::Button), 11);
    EXPECT_EQ(hoverPointerState(11, HoverTarget::Background), 11);
    EXPECT_EQ(hoverPointerState(99, HoverTarget::Other), 99);
    EXPECT_EQ(hoverPointerState(0, HoverTarget::Other), 0);
}

class PointerFeedbackTest : public ::testing::Test {
  protected:
    PointerFeedbackTest() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Moves the real pointer over a point of the named control (its centre by default).
    int moveOver(const char* name, int startState, QPoint at = {-1, -1}) {
        QWidget* target = name ? window.findChild<QWidget*>(name) : &window;
        if (at == QPoint(-1, -1)) at = target->rect().center();
        state.pointerState = startState;
        QTest::mouseMove(target, at);
        QApplication::processEvents();
        return state.pointerState;
    }

    SkinStandInWindow window;
    FakeMainWindow state;
    PointerFeedback feedback{&window, state};
};

TEST_F(PointerFeedbackTest, ButtonsShowTheHandAndTheRestOfTheWindowTheArrow) {
    for (const char* button : {"PushButton1", "PushButton2", "PushButton4", "PushButton5",
                               "PushButton6", "PushButton7"}) {
        EXPECT_EQ(moveOver(button, 0, {5, 5}), 99) << button;
        EXPECT_EQ(moveOver(button, 0), 99) << button;
    }
    EXPECT_EQ(moveOver(nullptr, 99, {530, 300}), 0);   // window background
    EXPECT_EQ(moveOver("Frame2", 99, {510, 50}), 0);   // the frame, beside its controls
    EXPECT_EQ(moveOver("Frame2", 99, {100, 5}), 0);    // its caption
    EXPECT_EQ(moveOver("ListView1", 99), 0);           // the list's rows
    EXPECT_EQ(moveOver("ListView1", 99, {20, 8}), 0);  // its column header
}

TEST_F(PointerFeedbackTest, TheBusyPointerStaysWhereverThePointerMoves) {
    for (const char* name :
         {"PushButton1", "PushButton7", "Frame2", "ListView1", "Text1", "ProgressBar1"}) {
        EXPECT_EQ(moveOver(name, 11), 11) << name;
    }
    EXPECT_EQ(moveOver(nullptr, 11, {530, 300}), 11);
    // Once the long operation has set 0, the next move over a button shows the hand again.
    EXPECT_EQ(moveOver("PushButton2", 0), 99);
}

TEST_F(PointerFeedbackTest, Text1AndTheProgressBarKeepWhateverWasShownLast) {
    EXPECT_EQ(moveOver("Text1", 99), 99);
    EXPECT_EQ(moveOver("ProgressBar1", 99), 99);
    EXPECT_EQ(moveOver("Text1", 0), 0);
    EXPECT_EQ(moveOver("ProgressBar1", 0), 0);
}

}  // namespace
}  // namespace vellumor::ui
