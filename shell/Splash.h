#pragma once
// The splash window's behaviour: whether it is due, which picture it shows, how long it stays
// up, and the "Hide this at next startup" box that remembers the choice.
#include <optional>
#include <string>

#include "platform/Screen.h"
#include "platform/Services.h"

namespace vellumor {

// The splash window as its behaviour sees it; the Qt window implements it, tests fake it.
class SplashView : public PlacedWindow {
  public:
    virtual void setCaption(const std::string& caption) = 0;
    // Loads the picture into Image1 at the top left and arranges the window around it (the
    // white strip, Check1, the four frame lines). False when the file is not a picture that
    // can be loaded; the window is then left as it was.
    virtual bool showPicture(const std::string& path) = 0;
    virtual void showModeless() = 0;
    virtual void hideWindow() = 0;
};

inline constexpr double kSplashSeconds = 4.0;
inline constexpr double kDevelopmentSplashSeconds = 0.4;

// The stored "ShowAgain" text as a number: surrounding blanks are allowed, and a text that is
// not a number reads as 0, so the splash shows rather than the start-up ending.
double ShowAgainValue(const std::string& text);

// The full path of the splash picture: the first normal file of the "Splash" folder beside the
// program; nullopt when the folder is missing or lists no file.
std::optional<std::string> SplashPicturePath(FileSystem& fileSystem, const ShellServices& shell);

// The splash window's own wait; behaves exactly like WaitSeconds.
void SplashWait(const Clock& clock, EventPump& events, double seconds);

// Shows the splash for its time and hides it again; returns at once when none is due. A
// picture that cannot be loaded is skipped. Failures of the settings store reach the caller.
void SplashShow(Services& services, SplashView& view);

// The box was ticked or unticked: remember it as "1" or "0" for the next start.
void Check1_Click(ProfileStore& profile, bool ticked);

}  // namespace vellumor
