// The resume rules of a trapped handler: each failing kind of step shows one box under its
// number and the handler goes on where the rule says.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "platform/PlatformError.h"
#include "shell/TrappedHandler.h"

namespace vellumor {
namespace {

using testing::FakeMessageBoxes;

[[noreturn]] void fail() {
    throw PlatformError::fileNotFound();
}

std::string secondLine(const std::string& text) {
    const auto start = text.find("\r\n") + 2;
    return text.substr(start, text.find('\r', start) - start);
}

TEST(TrappedHandler, FailingStatementIsReportedAndTheNextStatementRuns) {
    FakeMessageBoxes boxes;
    TrappedHandler handler("PushButton7_Click", boxes);
    std::vector<int> ran;
    EXPECT_FALSE(handler.step(100, [] { fail(); }));
    EXPECT_TRUE(handler.step(102, [&] { ran.push_back(102); }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(secondLine(boxes.shown[0].text),
              "in Quorvane11/7/2013.Form1.PushButton7_Click at line 100");
    EXPECT_EQ(ran, std::vector<int>{102});
    EXPECT_EQ(handler.currentStep(), 102);
}

TEST(TrappedHandler, FailingBranchConditionTakesTheFirstArm) {
    FakeMessageBoxes boxes;
    TrappedHandler handler("PushButton7_Click", boxes);
    std::vector<int> ran;
    if (handler.branchCondition(104, []() -> bool { fail(); })) {
        handler.step(106, [&] { ran.push_back(106); });
    } else {
        handler.step(108, [&] { ran.push_back(108); });
    }
    EXPECT_EQ(ran, std::vector<int>{106});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("at line 104"), std::string::npos);
}

TEST(TrappedHandler, OneLineConditionalSkipsItsActionAfterAFailure) {
    FakeMessageBoxes boxes;
    TrappedHandler handler("PushButton1_Click", boxes);
    bool actionRan = false;
    handler.oneLineIf(
        110, []() -> bool { fail(); }, [&] { actionRan = true; });
    EXPECT_FALSE(actionRan);
    handler.oneLineIf(
        112, [] { return true; }, [&] { actionRan = true; });
    EXPECT_TRUE(actionRan);
    // A failing action is reported under the conditional's number too.
    handler.oneLineIf(
        114, [] { return true; }, [] { fail(); });
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[1].text.find("at line 114"), std::string::npos);
}

TEST(TrappedHandler, FailingLoopHeadRunsTheBodyOnceAndEndsTheLoop) {
    FakeMessageBoxes boxes;
    TrappedHandler handler("PushButton2_Click", boxes);
    std::vector<std::int64_t> passes;
    handler.forLoop(
        110, 176, []() -> std::int64_t { fail(); },
        [&](std::int64_t pass) { passes.push_back(pass); });
    EXPECT_EQ(passes, std::vector<std::int64_t>{1});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("at line 110"), std::string::npos);
}

TEST(TrappedHandler, FailureInsideALoopBodyShowsOneBoxPerPassAndTheLoopGoesOn) {
    FakeMessageBoxes boxes;
    TrappedHandler handler("PushButton2_Click", boxes);
    std::vector<std::int64_t> reached;
    handler.forLoop(
        110, 176, [] { return std::int64_t{3}; },
        [&](std::int64_t pass) {
            handler.step(116, [&] {
                if (pass != 2) fail();
            });
            handler.step(118, [&] { reached.push_back(pass); });
        });
    EXPECT_EQ(reached, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(handler.currentStep(), 176);
}

TEST(TrappedHandler, ReportsTheDescriptionOfAnyFailure) {
    FakeMessageBoxes boxes;
    TrappedHandler handler("PushButton5_Click", boxes);
    handler.step(100, [] { throw std::runtime_error("The disk is full"); });
    handler.step(102, [] { throw 42; });
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text.rfind("The disk is full\r\n", 0), 0u);
    EXPECT_EQ(boxes.shown[1].text.rfind("Invalid procedure call or argument\r\n", 0), 0u);
}

}  // namespace
}  // namespace vellumor
