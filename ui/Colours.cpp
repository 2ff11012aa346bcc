#include "ui/Colours.h"

namespace vellumor::ui {

QColor colourFromWord(std::uint32_t word, const QPalette& palette) {
    if ((word & 0x80000000u) == 0)
        return QColor(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                      static_cast<int>((word >> 16) & 0xFF));
    switch (word & 0xFF) {
        case 5: return palette.color(QPalette::Active, QPalette::Base);
        case 8: return palette.color(QPalette::Active, QPalette::Text);
        case 15: return palette.color(QPalette::Active, QPalette::Button);
        case 18: return palette.color(QPalette::Active, QPalette::ButtonText);
        default: return palette.color(QPalette::Active, QPalette::Window);
    }
}

}  // namespace vellumor::ui
