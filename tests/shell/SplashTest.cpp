// The splash: when it is due, which picture, how long, and what its box remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "shell/Settings.h"
#include "shell/Splash.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using namespace vellumor::testing;

class FakeSplashView final : public SplashView {
  public:
    std::vector<std::string> calls;
    bool pictureLoads = true;
    double width = 4500, height = 3300, left = -1, top = -1;

    double outerWidthTwips() const override { return width; }
    double outerHeightTwips() const override { return height; }
    void setLeftTwips(double value) override { left = value; }
    void setTopTwips(double value) override { top = value; }
    void setCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
    bool showPicture(const std::string& path) override {
        calls.push_back("picture " + path);
        return pictureLoads;
    }
    void showModeless() override { calls.push_back("show"); }
    void hideWindow() override { calls.push_back("hide"); }
};

class SplashShowTest : public ::testing::Test {
  protected:
    SplashShowTest() { machine.shell.programFolderPath = program.path(); }

    void showAgain(const std::string& text) {
        WriteSetting(machine.profile, setting_key::kShowAgain, text);
        machine.profile.writes.clear();
    }
    bool shown() const {
        return std::find(view.calls.begin(), view.calls.end(), "show") != view.calls.end();
    }
    double run() {
        const double start = machine.clock.now;
        Services services = machine.services();
        SplashShow(services, view);
        return machine.clock.now - start;
    }

    TempFolder program;
    FakeMachine machine;
    FakeSplashView view;
};

TEST_F(SplashShowTest, ShowsTheFirstListedPictureCentredForItsTimeThenHides) {
    program.file("Splash/b-second.png", "x");
    program.file("Splash/A-first.png", "x");
    program.file("Splash/.hidden.png", "x");
    program.folder("Splash/0-subfolder");
    const double waited = run();
    const std::vector<std::string> expected{
        "caption Vellumor", "picture " + program.path() + "/Splash/A-first.png", "show", "hide"};
    EXPECT_EQ(view.calls, expected);
    EXPECT_DOUBLE_EQ(view.left, (19200 - 4500) / 2.0);
    EXPECT_DOUBLE_EQ(view.top, (10800 - 3300) / 2.0);
#ifdef NDEBUG
    EXPECT_NEAR(waited, 4.0, 1e-9);
    machine.shell.environment["VELLUMOR_DEVELOPMENT"] = "1";
    view.calls.clear();
    EXPECT_NEAR(run(), 0.4, 1e-9);
#else
    EXPECT_NEAR(waited, 0.4, 1e-9);
#endif
    EXPECT_TRUE(machine.profile.writes.empty());  // showing never writes a setting
}

TEST_F(SplashShowTest, ShowAgainDecidesAndTextsThatAreNoNumbersShowTheSplash) {
    program.file("Splash/splash.png", "x");
    struct Case {
        const char* stored;  // nullptr: never written
        bool shows;
    };
    const Case cases[] = {{nullptr, true}, {"0", true},    {"1", false},    {"abc", true},
                          {"", true},      {" 1 ", false}, {"\t0\t", true}, {"0.0", true},
                          {"-1", false},   {"1,5", false}, {"nan", true},   {"1abc", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        machine.profile.values.clear();
        if (c.stored) showAgain(c.stored);
        view.calls.clear();
        run();
        EXPECT_EQ(shown(), c.shows);
    }
}

TEST_F(SplashShowTest, NoFolderEmptyFolderOrOnlyHiddenFilesShowNothingAndDoNotWait) {
    EXPECT_DOUBLE_EQ(run(), 0);
    program.folder("Splash/sub");
    program.file("Splash/.hidden.png", "x");
    EXPECT_DOUBLE_EQ(run(), 0);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(machine.boxes.shown.empty());
}

TEST_F(SplashShowTest, APictureThatCannotBeLoadedIsSkippedWithoutWaiting) {
    program.file("Splash/broken.png", "not a picture");
    view.pictureLoads = false;
    EXPECT_DOUBLE_EQ(run(), 0);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(machine.boxes.shown.empty());
}

TEST_F(SplashShowTest, AnUnreadableSettingsStoreReachesTheCaller) {
    program.file("Splash/splash.png", "x");
    machine.profile.failReads = true;
    EXPECT_ANY_THROW(run());
    EXPECT_FALSE(shown());
}

TEST_F(SplashShowTest, TickingAndUntickingDuringTheWaitLeavesZeroAndTheSplashStaysUp) {
    program.file("Splash/splash.png", "x");
    machine.events.step = 1.0;
    int dispatches = 0;
    machine.events.onEvents = [&] {
        ++dispatches;
        if (dispatches == 1) Check1_Click(machine.profile, true);
        if (dispatches == 2) Check1_Click(machine.profile, false);
    };
    run();
    EXPECT_EQ(machine.profile.writes, (std::vector<std::string>{"ShowAgain=1", "ShowAgain=0"}));
    EXPECT_EQ(view.calls.back(), "hide");
    EXPECT_EQ(ReadSetting(machine.profile, setting_key::kShowAgain, "?"), "0");
}

TEST(Check1Click, ATickHidesTheSplashAtTheNextStart) {
    TempFolder program;
    program.file("Splash/splash.png", "x");
    FakeMachine machine;
    machine.shell.programFolderPath = program.path();
    Check1_Click(machine.profile, true);
    FakeSplashView view;
    Services services = machine.services();
    SplashShow(services, view);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace vellumor
