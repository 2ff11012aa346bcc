#pragma once
// Device-independent bitmaps: decoded on their own and inside Windows metafiles, where they are
// put into the metafile's SVG in place of the stand-ins the metafile library drew.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "render/WmfRepair.h"

namespace vellumor::render::detail {

QImage imageFromData(const std::vector<std::uint8_t>& data, const char* format = nullptr);

// A DIB (a BMP file without its file header); a null image with `problem` set when unreadable.
QImage decodeDib(const std::vector<std::uint8_t>& dib, std::string& problem);

// Replaces each stand-in <image> of `svg` by its blit's bitmap: the source rectangle cut out, the
// raster operation turned into transparency (SRCAND: white shows what is under it; SRCPAINT and
// SRCINVERT: black does, so that a mask followed by its image draws the image's shape), and
// (with `clipToFrame`) only the part inside the drawing's frame. A stand-in whose bitmap cannot
// be read is removed.
// The number attribute `name` of an SVG element's text (0 when it has none).
double svgAttribute(const std::string& element, const std::string& name);

// The colour of a one-pixel stand-in <image> (0 for any other image).
std::uint32_t standInColour(const std::string& element);

void placeBlits(std::string& svg, const std::vector<MetafileBlit>& blits, bool clipToFrame);

}  // namespace vellumor::render::detail
