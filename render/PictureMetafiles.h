#pragma once
// The metafile side of picture decoding: WMF and EMF data checked, repaired where they were cut
// short, and converted to SVG by the metafile libraries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vellumor::render::detail {

// Little-endian reads that give 0 past the end of the data.
inline std::uint32_t readU32(const std::vector<std::uint8_t>& d, std::size_t at) {
    if (at + 4 > d.size() || at + 4 < at) return 0;
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}

inline std::uint16_t readU16(const std::vector<std::uint8_t>& d, std::size_t at) {
    if (at + 2 > d.size() || at + 2 < at) return 0;
    return std::uint16_t(d[at] | d[at + 1] << 8);
}

// Little-endian writes; nothing is written past the end of the data.
inline void putU16(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    if (at + 2 > d.size() || at + 2 < at) return;
    d[at] = std::uint8_t(v);
    d[at + 1] = std::uint8_t(v >> 8);
}

inline void putU32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    putU16(d, at, v & 0xFFFF);
    putU16(d, at + 2, v >> 16);
}

// The drawing as an SVG document of width x height pixels; "" with `problem` set when the data
// cannot be played.
std::string wmfToSvg(const std::vector<std::uint8_t>& data, int width, int height,
                     std::string& problem);
std::string emfToSvg(const std::vector<std::uint8_t>& data, int width, int height,
                     std::string& problem);

}  // namespace vellumor::render::detail
