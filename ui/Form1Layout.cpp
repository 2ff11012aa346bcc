#include "ui/Form1Layout.h"

#include <array>
#include <cmath>
#include <cstring>

namespace vellumor::ui {
namespace {

constexpr FormLayout kForm1{"Form1", 8040, 4785, colour::kWhite, kWindowFont};

constexpr const char* kListToolTip =
    "Drag and drop files here. Double-click item to remove it. Move bar to right and out of "
    "window to reveal full names.";

using K = ControlKind;
namespace c = colour;

// clang-format off
constexpr std::array<ControlLayout, 12> kControls{{
    // name            kind              container  text                            left  top   width height font         fore            back                  tooltip       tab
    {"Frame2",         K::Frame,         nullptr,   "Save PDF Files To This Folder", 120, 2790, 7800, 825,  kWindowFont, c::kButtonText, c::kWhite,            nullptr,      1},
    {"Text1",          K::TextBox,       "Frame2",  "",                              225, 300,  6780, 345,  kWindowFont, c::kWindowText, c::kWindowBackground, nullptr,      2},
    {"PushButton7",    K::PushButton,    "Frame2",  "...",                           7080, 300, 480,  345,  kButtonFont, c::kButtonText, c::kWhite,            nullptr,      3},
    {"ListView1",      K::ListView,      nullptr,   "",                              120, 120,  7800, 1575, kWindowFont, c::kWindowText, c::kWindowBackground, kListToolTip, 0},
    {"CommonDialog1",  K::CommonDialog,  nullptr,   "",                              0,   0,    0,    0,    kWindowFont, c::kButtonText, c::kWhite,            nullptr,      kNoTabIndex},
    {"ProgressBar1",   K::ProgressBar,   nullptr,   kProgressRestText,               120, 4275, 7800, 405,  kWindowFont, c::kButtonText, c::kWhite,            nullptr,      4},
    {"PushButton1",    K::PushButton,    nullptr,   "Add RTF Files",                 120, 1780, 3840, 405,  kButtonFont, c::kButtonText, c::kWhite,            nullptr,      5},
    {"PushButton4",    K::PushButton,    nullptr,   "Add All RTF Files In Folder",   4080, 1780, 3840, 405, kButtonFont, c::kButtonText, c::kWhite,            nullptr,      6},
    {"PushButton2",    K::PushButton,    nullptr,   "Start Exporting To PDF",        120, 3735, 7800, 405,  kButtonFont, c::kButtonText, c::kWhite,            nullptr,      7},
    {"PushButton5",    K::PushButton,    nullptr,   "Clear List",                    120, 2290, 3840, 405,  kButtonFont, c::kButtonText, c::kWhite,            nullptr,      8},
    {"PushButton6",    K::PushButton,    nullptr,   "Load Sample/Example Files",     4080, 2290, 3840, 405, kButtonFont, c::kButtonText, c::kWhite,            nullptr,      9},
    {"SkinFramework1", K::SkinFramework, nullptr,   "",                              0,   0,    0,    0,    kWindowFont, c::kButtonText, c::kWhite,            nullptr,      kNoTabIndex},
}};
// clang-format on

}  // namespace

const FormLayout& form1() {
    return kForm1;
}

std::span<const ControlLayout> form1Controls() {
    return kControls;
}

const ControlLayout* findControl(const char* name) {
    for (const ControlLayout& control : kControls) {
        if (std::strcmp(control.name, name) == 0) return &control;
    }
    return nullptr;
}

int twipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

}  // namespace vellumor::ui
