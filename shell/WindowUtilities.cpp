#include "shell/WindowUtilities.h"

#include "platform/PathStyle.h"

namespace vellumor {

void CenterOnScreen(const Screen& screen, PlacedWindow& window) {
    window.setLeftTwips((screen.widthTwips() - window.outerWidthTwips()) / 2);
    window.setTopTwips((screen.heightTwips() - window.outerHeightTwips()) / 2);
}

void WaitSeconds(const Clock& clock, EventPump& events, double seconds) {
    if (!(seconds > 0)) return;
    const double deadline = clock.monotonicSeconds() + seconds;
    while (clock.monotonicSeconds() < deadline) events.processEventsUntil(deadline);
}

bool FileExists(FileSystem& fileSystem, const std::string& path) {
    try {
        return fileSystem.hasModificationTime(path);
    } catch (...) {
        return false;
    }
}

std::string GetSpecialFolderPath(const ShellServices& shell, int folderId) {
    return shell.specialFolderPath(folderId);
}

std::string GetDesktopFolder(const ShellServices& shell) {
    std::string folder = GetSpecialFolderPath(shell, special_folder::kDesktop);
    if (folder.empty()) folder = GetSpecialFolderPath(shell, special_folder::kProfile);
    // The root already ends in its separator; every other folder gets exactly one.
    if (folder.empty() || folder.back() != pathSeparator()) folder += pathSeparator();
    return folder;
}

bool IsDevelopmentRun(const ShellServices& shell) {
#ifndef NDEBUG
    (void)shell;
    return true;
#else
    try {
        return shell.environmentVariable("VELLUMOR_DEVELOPMENT") == "1";
    } catch (...) {
        return true;
    }
#endif
}

}  // namespace vellumor
