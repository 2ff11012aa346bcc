#pragma once
// A Windows metafile rewritten for the metafile library, which plays some records unlike
// Windows: it forgets the text alignment and colour at every SaveDC, places text aligned to its
// top a whole font height low and text aligned to its bottom on the baseline, maps an
// anisotropic window onto a fixed 1024-unit viewport instead of the picture's frame, and fills
// shapes half transparent when the background mode is transparent.
#include <cstdint>
#include <string>
#include <vector>

namespace vellumor::render::detail {

// A record that draws a device-independent bitmap. The library reads monochrome bitmaps with
// their colours swapped and ignores raster operations, so it is given a one-pixel stand-in
// whose colour numbers the blit, and the bitmap is put in its place in the SVG afterwards.
struct MetafileBlit {
    std::vector<std::uint8_t> dib;
    std::uint32_t rasterOperation = 0;
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;  // rows from the bottom
};

// What a text record writes, in the face its font names (the library names only the few
// PostScript families it knows, Times for any other).
struct MetafileText {
    std::string text;
    std::string face;
};

struct PreparedWmf {
    std::vector<std::uint8_t> bytes;
    double frameWidth = 0, frameHeight = 0;  // in the library's units, points
    std::vector<MetafileBlit> blits;         // the n-th stand-in's colour is n + 1
    std::vector<MetafileText> texts;         // in the order of the records
};

// The metafile with an Aldus placeable header giving its frame (RTF stores the bare metafile
// and leaves the frame to SetWindowExt), its whole records rewritten as above, and an end
// record even when the data was cut short. False with `problem` set when nothing is playable.
bool prepareWmf(const std::vector<std::uint8_t>& data, PreparedWmf& out, std::string& problem);

}  // namespace vellumor::render::detail
