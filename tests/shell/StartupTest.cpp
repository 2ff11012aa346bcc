// The start-up order, the hand pointer step, the home-page draw, the first output folder, the
// fatal rule and the shutdown.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "shell/OutputFolder.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using namespace vellumor::testing;

using Log = std::vector<std::string>;

class RecordingSteps final : public StartupSteps {
  public:
    Log log;
    void applySkin() override { log.push_back("ApplySkin"); }
    void centerOnScreen() override { log.push_back("CenterOnScreen"); }
    void loadHandPointer() override { log.push_back("HandPointer"); }
    void homePageChance() override { log.push_back("HomePageChance"); }
    void splashShow() override { log.push_back("SplashShow"); }
    void setCaption(const std::string& caption) override { log.push_back("Caption " + caption); }
    void setApplicationIcon() override { log.push_back("Icon"); }
    void addListColumn(const std::string& title, double width) override {
        log.push_back("Column " + title + " " + std::to_string(static_cast<int>(width)));
    }
    void fillOutputFolder() override { log.push_back("Text1"); }
};

TEST(FormLoad, RunsTheStepsInTheirOrder) {
    RecordingSteps steps;
    Form_Load(steps);
    EXPECT_EQ(steps.log,
              (Log{"ApplySkin", "CenterOnScreen", "HandPointer", "HomePageChance", "SplashShow",
                   "Caption Vellumor", "Icon", "Column RTF Files 7000", "Text1"}));
}

class FakeStartupWindow final : public StartupWindow {
  public:
    explicit FakeStartupWindow(Log& log) : log_(log) {}
    bool pointerLoads = true;
    double outerWidthTwips() const override { return 8100; }
    double outerHeightTwips() const override { return 5300; }
    void setLeftTwips(double left) override { log_.push_back("left " + std::to_string(int(left))); }
    void setTopTwips(double top) override { log_.push_back("top " + std::to_string(int(top))); }
    void applySkin() override { log_.push_back("skin"); }
    bool loadCustomPointer(const std::string& path) override {
        log_.push_back("pointer " + path);
        return pointerLoads;
    }
    void setCaption(const std::string& caption) override { log_.push_back("caption " + caption); }
    void setApplicationIcon() override { log_.push_back("icon"); }
    void addListColumn(const std::string& title, double width) override {
        log_.push_back("column " + title + " " + std::to_string(int(width)));
    }

  private:
    Log& log_;
};

class FakeSplash final : public SplashView {
  public:
    explicit FakeSplash(Log& log) : log_(log) {}
    double outerWidthTwips() const override { return 7200; }
    double outerHeightTwips() const override { return 4800; }
    void setLeftTwips(double) override {}
    void setTopTwips(double) override {}
    void setCaption(const std::string&) override {}
    bool showPicture(const std::string&) override { return true; }
    void showModeless() override { log_.push_back("splash shown"); }
    void hideWindow() override { log_.push_back("splash hidden"); }

  private:
    Log& log_;
};

// Hands out scripted fractions and records the seeds it is given.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(Log* log = nullptr) : log_(log) {}
    std::deque<double> fractions;
    std::vector<double> seeds;
    void seed(double seed) override {
        seeds.push_back(seed);
        if (log_) log_->push_back("seed");
    }
    double nextFraction() override {
        const double next = fractions.empty() ? 0.5 : fractions.front();
        if (!fractions.empty()) fractions.pop_front();
        return next;
    }

  private:
    Log* log_;
};

class StandardStartupTest : public ::testing::Test {
  protected:
    StandardStartupTest() {
        machine.shell.programFolderPath = program.path();
        mainWindow.onFolderTextChanged = [this](const std::string& text) {
            log.push_back("Text1 " + text);
            folderSetting.Text1_Change(text);
        };
    }
    void load() {
        Services services = machine.services();
        StandardStartupSteps steps(services, window, mainWindow, splash, random);
        Form_Load(steps);
    }

    TempFolder program;
    FakeMachine machine;
    Log log;
    FakeStartupWindow window{log};
    FakeMainWindow mainWindow;
    FakeSplash splash{log};
    ScriptedRandom random{&log};
    OutputFolderSetting folderSetting{machine.profile, machine.boxes};
};

TEST_F(StandardStartupTest, AFirstStartRunsEveryStepInOrderAndStoresTheDesktopFolder) {
    program.file("HAND-M.CUR", "cursor");
    program.file("Splash/splash.png", "picture");
    load();
    EXPECT_EQ(log,
              (Log{"skin", "left 5550", "top 2750", "pointer " + program.path() + "/HAND-M.CUR",
                   "seed", "splash shown", "splash hidden", "caption Vellumor", "icon",
                   "column RTF Files 7000", "Text1 /home/u1/Desktop/"}));
    EXPECT_EQ(ReadSetting(machine.profile, setting_key::kLocation, "?"), "/home/u1/Desktop/");
    EXPECT_TRUE(machine.shell.openedAddresses.empty());
    EXPECT_TRUE(machine.boxes.shown.empty());
}

TEST_F(StandardStartupTest, WithoutAHandFileThePointerStepIsSkippedSilently) {
    load();
    for (const std::string& entry : log) EXPECT_NE(entry.rfind("pointer", 0), 0u) << entry;
    EXPECT_EQ(log.back(), "Text1 /home/u1/Desktop/");
}

TEST_F(StandardStartupTest, AHandFileThatIsNoCursorIsSkippedAndTheStartGoesOn) {
    program.file("HAND-M.CUR", "not a cursor");
    window.pointerLoads = false;
    load();
    EXPECT_EQ(log.back(), "Text1 /home/u1/Desktop/");
    EXPECT_TRUE(machine.boxes.shown.empty());
}

TEST_F(StandardStartupTest, AnEmptyStoredLocationStaysEmptyAndAStoredOneIsShown) {
    WriteSetting(machine.profile, setting_key::kLocation, "");
    load();
    EXPECT_EQ(mainWindow.folderText, "");
    EXPECT_EQ(ReadSetting(machine.profile, setting_key::kLocation, "?"), "");

    WriteSetting(machine.profile, setting_key::kLocation, "/srv/pdf/");
    log.clear();
    load();
    EXPECT_EQ(mainWindow.folderText, "/srv/pdf/");
}

TEST(HomePageChance, OpensTheHomePageOnExactlyOneOfAHundredDrawsSeededByTheTimeOfDay) {
    FakeClock clock;
    clock.midnightOffset = 36000.5 - clock.now;
    FakeShellServices shell;
    ScriptedRandom random;
    std::vector<int> draws;
    for (int i = 0; i < 100; ++i) {
        random.fractions.push_back(i / 100.0 + 0.005);
        const std::size_t opened = shell.openedAddresses.size();
        draws.push_back(HomePageDraw(random, clock));
        random.fractions.push_back(i / 100.0 + 0.005);
        HomePageChance(random, clock, shell);
        if (shell.openedAddresses.size() > opened) {
            EXPECT_EQ(draws.back(), 7);
        }
    }
    EXPECT_EQ(shell.openedAddresses, std::vector<std::string>{"https://www.example.com/vellumor"});
    EXPECT_EQ(draws.front(), 1);
    EXPECT_EQ(draws.back(), 100);
    EXPECT_DOUBLE_EQ(random.seeds.front(), 36000.5);
}

TEST(HomePageChance, TheStandardSourceRepeatsForASeedAndHitsSevenAboutOnceInAHundred) {
    StandardRandomSource random;
    FakeClock clock;
    int sevens = 0;
    for (int second = 0; second < 20000; ++second) {
        clock.now = second + 0.25;
        const int draw = HomePageDraw(random, clock);
        ASSERT_GE(draw, 1);
        ASSERT_LE(draw, 100);
        if (draw == kHomePageNumber) ++sevens;
    }
    EXPECT_GT(sevens, 120);
    EXPECT_LT(sevens, 280);
    random.seed(123.5);
    const double first = random.nextFraction();
    random.seed(123.5);
    EXPECT_DOUBLE_EQ(random.nextFraction(), first);
}

TEST(RunFormLoad, AFailingStepShowsTheRunTimeReportAndEndsTheProgram) {
    TempFolder program;
    program.file("Splash/splash.png", "picture");
    FakeMachine machine;
    machine.shell.programFolderPath = program.path();
    machine.profile.failReads = true;
    Log log;
    FakeStartupWindow window(log);
    FakeMainWindow mainWindow;
    FakeSplash splash(log);
    ScriptedRandom random(&log);
    Services services = machine.services();
    StandardStartupSteps steps(services, window, mainWindow, splash, random);
    std::vector<int> exits;
    EXPECT_FALSE(RunFormLoad(steps, machine.boxes, [&](int status) { exits.push_back(status); }));
    EXPECT_EQ(exits, std::vector<int>{1});
    ASSERT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_EQ(machine.boxes.shown[0].text, "Run-time error '70':\r\n\r\nPermission denied");
    EXPECT_EQ(log.back(), "seed");  // stopped at the splash, before the caption
}

TEST(FormUnload, RunsTheCleanUpFirstThenEndsEvenWhenTheCleanUpFails) {
    Log log;
    Form_Unload([&] { log.push_back("restore printer"); },
                [&](int status) { log.push_back("exit " + std::to_string(status)); });
    Form_Unload([&]() { throw std::runtime_error("no printer"); },
                [&](int status) { log.push_back("exit " + std::to_string(status)); });
    Form_Unload(nullptr, [&](int status) { log.push_back("exit " + std::to_string(status)); });
    EXPECT_EQ(log, (Log{"restore printer", "exit 0", "exit 0", "exit 0"}));
}

TEST(FormUnloadDeathTest, TheStandardEndLeavesAtOnceWithStatusZero) {
    EXPECT_EXIT(Form_Unload(nullptr), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vellumor
