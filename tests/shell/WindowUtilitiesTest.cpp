// Centring, waiting without spinning, path tests and the desktop folder.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include <QTimer>

#include "fakes/Fakes.h"
#include "platform/PathStyle.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/SystemClock.h"
#include "shell/WindowUtilities.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using namespace vellumor::testing;

class FakeWindow final : public PlacedWindow {
  public:
    double width = 6000, height = 4000, left = -1, top = -1;
    double outerWidthTwips() const override { return width; }
    double outerHeightTwips() const override { return height; }
    void setLeftTwips(double value) override { left = value; }
    void setTopTwips(double value) override { top = value; }
};

TEST(CenterOnScreen, UsesExactHalvesAndAllowsNegativePositions) {
    FakeScreen screen;
    FakeWindow window;
    CenterOnScreen(screen, window);
    EXPECT_DOUBLE_EQ(window.left, 6600);
    EXPECT_DOUBLE_EQ(window.top, 3400);
    window.width = 20001;
    CenterOnScreen(screen, window);
    EXPECT_DOUBLE_EQ(window.left, -400.5);
}

TEST(WaitSeconds, ZeroOrNegativeReturnsWithoutDispatching) {
    FakeClock clock;
    FakeEventPump events(clock);
    WaitSeconds(clock, events, 0);
    WaitSeconds(clock, events, -3);
    EXPECT_EQ(events.waitCalls + events.pendingCalls, 0);
}

TEST(WaitSeconds, KeepsDispatchingUntilTheTimeHasPassed) {
    FakeClock clock;
    FakeEventPump events(clock);
    events.step = 0.25;
    int handled = 0;
    events.onEvents = [&] { ++handled; };
    const double start = clock.now;
    WaitSeconds(clock, events, 2);
    EXPECT_DOUBLE_EQ(clock.now - start, 2.0);
    EXPECT_EQ(handled, 8);
}

TEST(WaitSeconds, RealWaitEndsOnTimeHandlesEventsAndBarelyUsesTheProcessor) {
    SystemClock clock;
    QtEventPump events(clock);
    int timerTicks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerTicks; });
    timer.start(50);
    const std::clock_t cpuStart = std::clock();
    const double start = clock.monotonicSeconds();
    WaitSeconds(clock, events, 0.5);
    const double wall = clock.monotonicSeconds() - start;
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_GE(wall, 0.5);
    EXPECT_LT(wall, 1.5);
    EXPECT_GE(timerTicks, 5);
    EXPECT_LT(cpu, 0.25 * wall);  // a spinning wait would use the whole wall time
}

TEST(FileExists, FoldersCountEmptyAndMissingPathsDoNot) {
    TempFolder temp;
    PosixFileSystem fileSystem;
    EXPECT_TRUE(FileExists(fileSystem, temp.path()));
    EXPECT_TRUE(FileExists(fileSystem, temp.file("a.txt", "x")));
    EXPECT_FALSE(FileExists(fileSystem, ""));
    EXPECT_FALSE(FileExists(fileSystem, temp.path() + "/missing"));
}

TEST(GetDesktopFolder, EndsInExactlyOneSeparator) {
    FakeShellServices shell;
    EXPECT_EQ(GetDesktopFolder(shell), "/home/u1/Desktop/");
    shell.specialFolders[0] = "/";
    EXPECT_EQ(GetDesktopFolder(shell), "/");
    ScopedPathSeparator windows('\\');
    shell.specialFolders[0] = "C:\\Users\\u1\\Desktop";
    EXPECT_EQ(GetDesktopFolder(shell), "C:\\Users\\u1\\Desktop\\");
}

TEST(GetDesktopFolder, FallsBackToTheHomeFolderWhenTheShellNamesNoDesktop) {
    FakeShellServices shell;
    shell.specialFolders.erase(0);
    EXPECT_EQ(GetDesktopFolder(shell), "/home/u1/");
}

TEST(IsDevelopmentRun, FollowsTheEnvironmentInReleaseBuilds) {
    FakeShellServices shell;
#ifdef NDEBUG
    EXPECT_FALSE(IsDevelopmentRun(shell));
    shell.environment["VELLUMOR_DEVELOPMENT"] = "1";
#endif
    EXPECT_TRUE(IsDevelopmentRun(shell));
}

}  // namespace
}  // namespace vellumor
