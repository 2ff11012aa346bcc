#pragma once
// The main window Form1 as data: every control's kind, name, text, place in twips, font,
// colours, tooltip and tab index. The window is built from this table and tests check it.
#include <cstdint>
#include <span>

namespace vellumor::ui {

enum class ControlKind {
    Frame,    // titled group box
    TextBox,  // single-line text box
    PushButton,
    ListView,       // report view with one column
    ProgressBar,    // bar with its text shown over it
    CommonDialog,   // not visible: the open-file dialog
    SkinFramework,  // not visible: the window-skinning component
};

struct FontLayout {
    const char* face;
    double pointSize;
    bool bold;
};

// Colour words: 0x00BBGGRR, or a system colour with the high bit set and its index below.
namespace colour {
inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kWindowBackground = 0x80000005;
inline constexpr std::uint32_t kWindowText = 0x80000008;
inline constexpr std::uint32_t kButtonFace = 0x8000000F;
inline constexpr std::uint32_t kButtonText = 0x80000012;
}  // namespace colour

inline constexpr int kNoTabIndex = -1;

struct ControlLayout {
    const char* name;
    ControlKind kind;
    const char* container;  // nullptr: the window itself
    const char* text;
    int left, top, width, height;  // twips, relative to the container's client area
    FontLayout font;
    std::uint32_t foreColour, backColour;
    const char* toolTip;  // nullptr: none
    int tabIndex;         // kNoTabIndex for the invisible components
};

struct FormLayout {
    const char* name;
    int clientWidth, clientHeight;  // twips
    std::uint32_t backColour;
    FontLayout font;
};

inline constexpr FontLayout kWindowFont{"Arial", 9.0, true};
inline constexpr FontLayout kButtonFont{"Arial", 11.25, true};

inline constexpr int kListColumnWidth = 7000;  // twips; narrower than the list on purpose
inline constexpr const char* kListColumnTitle = "RTF Files";
inline constexpr const char* kProgressRestText = "Progress Bar";

const FormLayout& form1();
// In the order in which the window creates them.
std::span<const ControlLayout> form1Controls();
// nullptr when no control has that name.
const ControlLayout* findControl(const char* name);

// Twips to pixels (15 to a pixel), rounded as the toolkit places fractional positions.
int twipsToPixels(double twips);

}  // namespace vellumor::ui
