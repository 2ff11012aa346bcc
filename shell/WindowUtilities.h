#pragma once
// Small routines the whole program shares: centring, waiting with the window alive, testing a
// path, the desktop folder and telling a development run.
#include <string>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Screen.h"
#include "platform/ShellServices.h"

namespace vellumor {

// Places the window's outer frame in the middle of the primary display (exact halves).
void CenterOnScreen(const Screen& screen, PlacedWindow& window);

// Waits the given seconds on the monotonic clock while window events keep being handled;
// sleeps between events instead of spinning. Zero or less returns at once, dispatching nothing.
void WaitSeconds(const Clock& clock, EventPump& events, double seconds);

// True when the path names an existing file or folder; never fails.
bool FileExists(FileSystem& fileSystem, const std::string& path);

// The shell's path of a special folder, "" when it has none.
std::string GetSpecialFolderPath(const ShellServices& shell, int folderId);

// The user's desktop folder followed by the separator; the home folder when the shell names no
// desktop.
std::string GetDesktopFolder(const ShellServices& shell);

// True in a debug build or when VELLUMOR_DEVELOPMENT=1.
bool IsDevelopmentRun(const ShellServices& shell);

}  // namespace vellumor
