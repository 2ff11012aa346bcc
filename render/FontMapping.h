#pragma once
// Maps the font names documents ask for (mostly Windows faces) to faces installed here that
// take the same room on the line, so that a document keeps its line and page breaks.
#include <QString>

#include <string>

namespace vellumor::render {

// The installed family to draw a document font with: a metric-compatible face for the common
// Windows fonts, a face with the right glyphs for symbol and East Asian fonts, the name itself
// for anything else (the system's font matching then picks the nearest face), and the default
// serif face for an empty name.
QString mappedFontFamily(const std::string& rtfFontName);

// The face that draws Chinese and Japanese text (and its punctuation) when the document's
// face has no such glyphs; Korean text takes koreanFallbackFamily() before it.
QString eastAsianFallbackFamily();
QString koreanFallbackFamily();

// The face used when a document names no font at all.
QString defaultFontFamily();

// Registers the same table with Qt's font substitution, so that names reaching Qt some other
// way (pictures drawn from metafiles, for one) land on the same faces. Safe to call repeatedly;
// the work is done once.
void installFontSubstitutions();

}  // namespace vellumor::render
