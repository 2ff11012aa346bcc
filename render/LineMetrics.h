#pragma once
// The height of a single-spaced line as word processors measure it from a face's own tables.
#include <QFont>
#include <QPaintDevice>

namespace vellumor::render {

// How much taller Qt lays out a line of `font` than a word processor's single spacing, in the
// device's pixels (negative: shorter). Word processors take the font's ascent, descent and line
// gap from its "hhea" table (from the typographic metrics when the face asks for those); Qt's
// FreeType engine reads the Windows ascent and descent for some faces (Carlito, Calibri's
// stand-in) and adds the line gap on top, about a fifth of an em too much.
qreal lineHeightExcess(const QFont& font, const QPaintDevice* device);

}  // namespace vellumor::render
