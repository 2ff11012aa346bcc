#pragma once
#include <QColor>
#include <QPalette>

#include <cstdint>

namespace vellumor::ui {

// A colour word as a Qt colour: plain 0x00BBGGRR, or a system colour (high bit set) taken from
// the palette (window background, window text, button face, button text).
QColor colourFromWord(std::uint32_t word, const QPalette& palette);

}  // namespace vellumor::ui
