#include "shell/Splash.h"

#include <cctype>
#include <charconv>

#include "platform/PathStyle.h"
#include "shell/Paths.h"
#include "shell/Product.h"
#include "shell/Settings.h"
#include "shell/WindowUtilities.h"

namespace vellumor {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::optional<double> parseNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    // Digits only: "inf" and "nan" are not numbers to the user.
    const char* digits = (first != last && *first == '-') ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

}  // namespace

double ShowAgainValue(const std::string& text) {
    std::string::size_type begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    std::string number = text.substr(begin, end - begin);
    if (auto value = parseNumber(number)) return *value;
    // A decimal comma, as a locale that writes one would.
    const auto comma = number.find(',');
    if (comma != std::string::npos && number.find(',', comma + 1) == std::string::npos) {
        number[comma] = '.';
        if (auto value = parseNumber(number)) return *value;
    }
    return 0;
}

std::optional<std::string> SplashPicturePath(FileSystem& fileSystem, const ShellServices& shell) {
    const std::string folder = joinPath(shell.programFolder(), "Splash");
    const std::vector<std::string> names = fileSystem.findNormalFiles(folder, "*.*");
    if (names.empty() || names.front().empty()) return std::nullopt;
    return joinPath(folder, names.front());
}

void SplashWait(const Clock& clock, EventPump& events, double seconds) {
    WaitSeconds(clock, events, seconds);
}

void SplashShow(Services& services, SplashView& view) {
    const std::string stored = ReadSetting(services.profile, setting_key::kShowAgain, "0");
    if (ShowAgainValue(stored) != 0) return;

    const std::optional<std::string> picture =
        SplashPicturePath(services.fileSystem, services.shell);
    if (!picture || !FileExists(services.fileSystem, *picture)) return;

    view.setCaption(product::kTitle);
    if (!view.showPicture(*picture)) return;  // not a picture: start without the splash
    view.showModeless();
    CenterOnScreen(services.screen, view);
    SplashWait(services.clock, services.events,
               IsDevelopmentRun(services.shell) ? kDevelopmentSplashSeconds : kSplashSeconds);
    view.hideWindow();
}

void Check1_Click(ProfileStore& profile, bool ticked) {
    WriteSetting(profile, setting_key::kShowAgain, ticked ? "1" : "0");
}

}  // namespace vellumor
