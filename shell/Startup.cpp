#include "shell/Startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/ErrorReporting.h"
#include "shell/OutputFolder.h"
#include "shell/Paths.h"
#include "shell/Product.h"
#include "shell/WindowUtilities.h"

namespace vellumor {

void StandardRandomSource::seed(double seed) {
    // Every bit of the time of day counts, fractions of a second included.
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof seed);
    std::memcpy(&bits, &seed, sizeof bits);
    std::seed_seq sequence{static_cast<std::uint32_t>(bits),
                           static_cast<std::uint32_t>(bits >> 32)};
    engine_.seed(sequence);
}

double StandardRandomSource::nextFraction() {
    // Some libraries let generate_canonical reach 1; the draw must stay within 1 to 100.
    return std::min(std::generate_canonical<double, 32>(engine_), std::nextafter(1.0, 0.0));
}

int HomePageDraw(RandomSource& random, const Clock& clock) {
    random.seed(clock.secondsSinceMidnight());
    const double fraction = random.nextFraction();
    return static_cast<int>(std::floor(fraction * 100)) + 1;
}

void HomePageChance(RandomSource& random, const Clock& clock, ShellServices& shell) {
    if (HomePageDraw(random, clock) == kHomePageNumber) shell.openInBrowser(product::kHomePage);
}

void Form_Load(StartupSteps& steps) {
    steps.applySkin();
    steps.centerOnScreen();
    steps.loadHandPointer();
    steps.homePageChance();
    steps.splashShow();
    steps.setCaption(product::kTitle);
    steps.setApplicationIcon();
    steps.addListColumn("RTF Files", 7000);
    steps.fillOutputFolder();
}

void StandardStartupSteps::centerOnScreen() {
    CenterOnScreen(services_.screen, window_);
}

void StandardStartupSteps::loadHandPointer() {
    if (!FileExists(services_.fileSystem,
                    joinPath(services_.shell.programFolder(), kHandPointerFile)))
        return;
    // A file that is not a cursor leaves the window without the hand; the start-up goes on.
    window_.loadCustomPointer(joinPath(services_.shell.programFolder(), kHandPointerFile));
}

void StandardStartupSteps::homePageChance() {
    HomePageChance(random_, services_.clock, services_.shell);
}

void StandardStartupSteps::splashShow() {
    SplashShow(services_, splash_);
}

void StandardStartupSteps::fillOutputFolder() {
    FillOutputFolder(mainWindow_, services_.profile, services_.shell);
}

void EndProcessNow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);  // no window's own clean-up runs, as the close demands
}

void EndWithFatalError(MessageBoxes& boxes, std::exception_ptr thrown, const ProcessExit& exit) {
    ReportFatalError(boxes, describeFailure(thrown));
    exit(1);
}

bool RunFormLoad(StartupSteps& steps, MessageBoxes& boxes, const ProcessExit& exit) {
    try {
        Form_Load(steps);
        return true;
    } catch (...) {
        EndWithFatalError(boxes, std::current_exception(), exit);
        return false;
    }
}

void Form_Unload(const BeforeShutdown& beforeShutdown, const ProcessExit& exit) {
    if (beforeShutdown) {
        try {
            beforeShutdown();
        } catch (...) {
            // The user asked to close; ending matters more than the clean-up.
        }
    }
    exit(0);
}

}  // namespace vellumor
