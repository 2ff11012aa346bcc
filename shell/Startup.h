#pragma once
// The start-up sequence of the main window, the one-in-a-hundred home-page visit, and the
// shutdown that ends the program when the main window closes.
#include <cstdint>
#include <exception>
#include <functional>
#include <random>
#include <string>

#include "platform/Screen.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/Splash.h"

namespace vellumor {

inline constexpr const char* kHandPointerFile = "HAND-M.CUR";
inline constexpr int kHomePageNumber = 7;

// The main window as the start-up dresses it; the Qt window implements it, tests record it.
class StartupWindow : public PlacedWindow {
  public:
    virtual void applySkin() = 0;
    // Loads a Windows cursor file as the window's custom pointer picture (shown in state 99).
    // False when the file cannot be read as a cursor; the window then keeps no hand.
    virtual bool loadCustomPointer(const std::string& path) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setApplicationIcon() = 0;
    virtual void addListColumn(const std::string& title, double widthTwips) = 0;
};

// Random fractions for the home-page draw; tests script them so no browser ever opens.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void seed(double seed) = 0;
    virtual double nextFraction() = 0;  // 0 <= fraction < 1
};

class StandardRandomSource final : public RandomSource {
  public:
    void seed(double seed) override;
    double nextFraction() override;

  private:
    std::mt19937 engine_;
};

// Seeds from the time of day and draws a whole number from 1 to 100.
int HomePageDraw(RandomSource& random, const Clock& clock);
// Opens the home page when the draw is 7: about one start in a hundred.
void HomePageChance(RandomSource& random, const Clock& clock, ShellServices& shell);

// The steps of the start-up, in the order Form_Load runs them.
class StartupSteps {
  public:
    virtual ~StartupSteps() = default;
    virtual void applySkin() = 0;
    virtual void centerOnScreen() = 0;
    virtual void loadHandPointer() = 0;
    virtual void homePageChance() = 0;
    virtual void splashShow() = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setApplicationIcon() = 0;
    virtual void addListColumn(const std::string& title, double widthTwips) = 0;
    virtual void fillOutputFolder() = 0;
};

// Runs the start-up steps while the main window is still hidden. Failures reach the caller.
void Form_Load(StartupSteps& steps);

// The steps as the program runs them, on the machine's services and the real windows.
class StandardStartupSteps final : public StartupSteps {
  public:
    StandardStartupSteps(Services& services, StartupWindow& window, MainWindow& mainWindow,
                         SplashView& splash, RandomSource& random)
        : services_(services),
          window_(window),
          mainWindow_(mainWindow),
          splash_(splash),
          random_(random) {}

    void applySkin() override { window_.applySkin(); }
    void centerOnScreen() override;
    void loadHandPointer() override;
    void homePageChance() override;
    void splashShow() override;
    void setCaption(const std::string& caption) override { window_.setCaption(caption); }
    void setApplicationIcon() override { window_.setApplicationIcon(); }
    void addListColumn(const std::string& title, double widthTwips) override {
        window_.addListColumn(title, widthTwips);
    }
    void fillOutputFolder() override;

  private:
    Services& services_;
    StartupWindow& window_;
    MainWindow& mainWindow_;
    SplashView& splash_;
    RandomSource& random_;
};

// How the program ends; the standard one leaves at once, tests record the call instead.
using ProcessExit = std::function<void(int status)>;
void EndProcessNow(int status);

// Shows the run-time's report of an untrapped failure, then ends the program with status 1.
void EndWithFatalError(MessageBoxes& boxes, std::exception_ptr thrown,
                       const ProcessExit& exit = EndProcessNow);

// Form_Load under the fatal rule: true when the start-up completed; otherwise the report was
// shown and the program ended.
bool RunFormLoad(StartupSteps& steps, MessageBoxes& boxes, const ProcessExit& exit = EndProcessNow);

// What runs before the program ends at the main window's close: the export run's clean-up
// (putting the user's default printer back when a run is under way). Empty: nothing.
using BeforeShutdown = std::function<void()>;

// Ends the program at once, wherever a handler stands; nothing is saved, since every setting
// was written when it changed. A failing clean-up does not stop the ending.
void Form_Unload(const BeforeShutdown& beforeShutdown, const ProcessExit& exit = EndProcessNow);

}  // namespace vellumor
