#pragma once
// The optional skin of the main window: when "x/o.cjs" lies beside the program as a normal
// file, the window and Frame2 take the button-face colour and the window is drawn in the
// skin's look (the file holds a Qt style sheet). Without the file nothing changes.
#include <string>

#include "platform/FileSystem.h"

class QWidget;

namespace vellumor::ui {

inline constexpr const char* kSkinFolder = "x";
inline constexpr const char* kSkinFile = "o.cjs";

// True when the skin was found and applied. A skin file that cannot be read still gives the
// colour changes; only its look is missing then.
bool ApplySkin(const std::string& programFolder, FileSystem& fileSystem, QWidget* window);

}  // namespace vellumor::ui
