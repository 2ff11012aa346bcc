#include "render/PictureMetafiles.h"

// Qt before the metafile library, whose headers define U16 and the like as macros.
#include "render/MetafileBitmaps.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/MetafileClips.h"
#include "render/WmfRepair.h"

// libemf2svg shuts fontconfig down (FcFini) after it looks a font up for glyph-index text,
// while Qt still holds fontconfig's caches; fontconfig then aborts the whole process. Here
// fontconfig lives as long as the process, so shutting it down is a no-op for every caller.
extern "C" void FcFini(void) {}

namespace vellumor::render::detail {
namespace {

// The library's SVG writer gives each bitmap both its box (x, y, width, height) and a matrix that
// scales and moves it again; the box alone is the right placement.
void dropDoubledImageTransforms(std::string& svg) {
    static const std::string kMatrix = "\ttransform=\"matrix(";
    std::size_t at = 0;
    while ((at = svg.find("<image ", at)) != std::string::npos) {
        const std::size_t href = svg.find("xlink:href", at);
        const std::size_t matrix = svg.find(kMatrix, at);
        if (matrix != std::string::npos && matrix < href) {
            const std::size_t end = svg.find('"', matrix + kMatrix.size());
            if (end == std::string::npos) break;
            svg.erase(matrix, end + 1 - matrix);
        }
        at += 7;
    }
}

// A metafile's polyline is a line and never filled, but SVG fills a polyline black unless told
// otherwise, and the library's SVG writer does not say: a chart's frame became a black box.
void unfillPolylines(std::string& svg) {
    static const std::string kStyle = "style=\"";
    std::size_t at = 0;
    while ((at = svg.find("<polyline", at)) != std::string::npos) {
        const std::size_t end = svg.find("/>", at);
        if (end == std::string::npos) break;
        const std::size_t style = svg.find(kStyle, at);
        const std::size_t close =
            style < end ? svg.find('"', style + kStyle.size()) : std::string::npos;
        if (close == std::string::npos || close > end)
            svg.insert(at + 9, " style=\"fill:none\"");
        else if (svg.substr(style, close - style).find("fill:") == std::string::npos)
            svg.insert(style + kStyle.size(), "fill:none; ");
        at += 9;
    }
}

// Text content made fit for XML: the library's SVG writer copies a metafile's text as it is, and
// an "&" or "<" in a chart's legend made the whole drawing unreadable.
std::string escapedText(const std::string& raw) {
    std::string text;
    for (const char c : raw) {
        if (c == '&')
            text += "&amp;";
        else if (c == '<')
            text += "&lt;";
        else if (c == '>')
            text += "&gt;";
        else
            text += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? ' ' : c;
    }
    return text;
}

// Finds the face of each <text> the library wrote: its records' texts come in order, each
// whole or (with character spacing) one character at a time.
class TextFaces {
  public:
    explicit TextFaces(const std::vector<MetafileText>& texts) : texts_(texts) {}

    std::string faceOf(const std::string& written) {
        for (std::size_t j = next_; j < std::min(texts_.size(), next_ + 64); ++j) {
            const std::size_t from = j == next_ ? offset_ : 0;
            if (texts_[j].text.compare(from, written.size(), written) != 0) continue;
            next_ = j, offset_ = from + written.size();
            const std::string face = texts_[j].face;
            if (offset_ >= texts_[j].text.size()) ++next_, offset_ = 0;
            return face;
        }
        return {};
    }

  private:
    const std::vector<MetafileText>& texts_;
    std::size_t next_ = 0, offset_ = 0;
};

// The face as a CSS family name: printable ASCII without quotes or separators.
std::string cssFamily(const std::string& face) {
    std::string family;
    for (const char c : face)
        if (c >= ' ' && c < 127 && std::string("\"'&<>;:\\").find(c) == std::string::npos)
            family += c;
    return family;
}

// Escapes each text and names the face its font asked for.
void fixTexts(std::string& svg, const std::vector<MetafileText>& texts) {
    static const std::string kOpen = "<text ", kClose = "</text>", kFamily = "font-family:";
    TextFaces faces(texts);
    std::size_t at = 0;
    while ((at = svg.find(kOpen, at)) != std::string::npos) {
        const std::size_t start = svg.find("\n\t>", at), end = svg.find(kClose, at);
        if (start == std::string::npos || end == std::string::npos || start > end) break;
        const std::string raw = svg.substr(start + 3, end - start - 3);
        const std::string text = escapedText(raw);
        svg.replace(start + 3, raw.size(), text);
        const std::string family = cssFamily(faces.faceOf(raw));
        const std::size_t name = svg.find(kFamily, at);
        const std::size_t nameEnd = name < start ? svg.find(';', name) : std::string::npos;
        std::size_t shift = 0;
        if (!family.empty() && nameEnd < start) {
            const std::size_t from = name + kFamily.size();
            svg.replace(from, nameEnd - from, family);
            shift = family.size() - (nameEnd - from);
        }
        at = start + shift + 3 + text.size() + kClose.size();
    }
}

}  // namespace

std::string wmfToSvg(const std::vector<std::uint8_t>& data, int width, int height,
                     std::string& problem) {
    PreparedWmf wmf;
    if (!prepareWmf(data, wmf, problem)) return {};
    static char liberation[] = "/usr/share/fonts/truetype/liberation";
    static char liberation2[] = "/usr/share/fonts/truetype/liberation2";
    static char dejavu[] = "/usr/share/fonts/truetype/dejavu";
    char* fontDirs[] = {liberation, liberation2, dejavu, nullptr};
    wmfAPI_Options options{};
    options.fontdirs = fontDirs;
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS | WMF_OPT_IGNORE_NONFATAL |
                                WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    std::string svg;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api != nullptr) wmf_api_destroy(api);
        problem = "the metafile library could not start";
        return svg;
    }
    wmfD_Rect bbox{};
    bool ok = wmf_mem_open(api, wmf.bytes.data(), long(wmf.bytes.size())) == wmf_E_None &&
              wmf_scan(api, 0, &bbox) == wmf_E_None;
    if (ok && wmf.frameWidth > 0) {
        bbox.TL = {0, 0};
        bbox.BR = {float(wmf.frameWidth), float(wmf.frameHeight)};
    }
    if (ok && bbox.BR.x > bbox.TL.x && bbox.BR.y > bbox.TL.y) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        device->bbox = bbox;
        device->width = unsigned(width);
        device->height = unsigned(height);
        device->flags |= WMF_SVG_INLINE_IMAGES;
        ok = device->out != nullptr && wmf_play(api, 0, &bbox) == wmf_E_None;
        char* text = nullptr;
        unsigned long length = 0;
        if (device->out != nullptr) wmf_stream_destroy(api, device->out, &text, &length);
        if (ok && text != nullptr) svg.assign(text, length);
    }
    dropDoubledImageTransforms(svg);
    unfillPolylines(svg);
    fixTexts(svg, wmf.texts);
    placeBlits(svg, wmf.blits, true);
    groupClippedElements(svg);
    wmf_api_destroy(api);  // frees the stream's buffer with everything else it allocated
    if (svg.empty()) problem = "the Windows metafile could not be played";
    return svg;
}

namespace {

// An EMF checked record by record; a truncated one is cut at its last whole record and closed.
constexpr std::uint32_t kSrcAnd = 0x8800C6, kSrcPaint = 0xEE0086, kSrcInvert = 0x660046,
                        kNotSrcCopy = 0x330008;

// EMR_STRETCHDIBITS of a 1 x 1 24-bit DIB of colour `colour` to `dest`.
void appendEmfStandIn(std::vector<std::uint8_t>& out, ClipRect dest, std::uint32_t colour) {
    const std::uint32_t x = std::uint32_t(dest.left), y = std::uint32_t(dest.top);
    const std::uint32_t width = std::uint32_t(std::int64_t(dest.right) - dest.left),
                        height = std::uint32_t(std::int64_t(dest.bottom) - dest.top);
    const std::uint32_t words[] = {81,        124,        x,     y,
                                   x + width, y + height,  // type, size, bounds: the destination
                                   x,         y,          0,     0,
                                   1,         1,  // destination, source
                                   80,        40,         120,   4,
                                   0,         0x00CC0020,  // header and bits, usage, SRCCOPY
                                   width,     height,      //
                                   40,        1,          1,     1u | 24u << 16,
                                   0,         4,          0,     0,
                                   0,         0,          colour};
    const std::size_t at = out.size();
    out.resize(at + 124, 0);
    for (std::size_t i = 0; i < std::size(words); ++i) putU32(out, at + 4 * i, words[i]);
}

// The bitmap records whose raster operation makes parts of the bitmap show what lies under it,
// which the library ignores: their bitmaps become numbered one-pixel stand-ins (as in a WMF,
// see WmfRepair.h) drawn to the same place. Other records are copied as they are.
void appendEmfRecord(const std::vector<std::uint8_t>& data, std::size_t pos, std::size_t size,
                     std::vector<std::uint8_t>& out, std::vector<MetafileBlit>& blits) {
    constexpr std::uint32_t kBitBlt = 76, kStretchBlt = 77, kStretchDib = 81;
    const std::uint32_t type = readU32(data, pos);
    const auto field = [&](std::size_t at) {
        return clampedCoordinate(std::int32_t(readU32(data, pos + at)));
    };
    MetafileBlit blit;
    int dest[4] = {};  // x, y, width, height
    std::size_t bmi = 0, bmiSize = 0, bits = 0, bitsSize = 0;
    if (type == kStretchDib && size >= 80) {
        dest[0] = field(24), dest[1] = field(28), dest[2] = field(72), dest[3] = field(76);
        blit.sourceX = field(32), blit.sourceY = field(36);
        blit.sourceWidth = field(40), blit.sourceHeight = field(44);
        bmi = std::size_t(readU32(data, pos + 48)), bmiSize = readU32(data, pos + 52);
        bits = readU32(data, pos + 56), bitsSize = readU32(data, pos + 60);
        blit.rasterOperation = readU32(data, pos + 68);
    } else if ((type == kBitBlt && size >= 100) || (type == kStretchBlt && size >= 108)) {
        dest[0] = field(24), dest[1] = field(28), dest[2] = field(32), dest[3] = field(36);
        blit.rasterOperation = readU32(data, pos + 40);
        blit.sourceX = field(44), blit.sourceY = field(48);
        blit.sourceWidth = type == kStretchBlt ? field(100) : dest[2];
        blit.sourceHeight = type == kStretchBlt ? field(104) : dest[3];
        bmi = readU32(data, pos + 84), bmiSize = readU32(data, pos + 88);
        bits = readU32(data, pos + 92), bitsSize = readU32(data, pos + 96);
        // Here the source's rows count from the top.
        const int dibHeight =
            std::abs(clampedCoordinate(std::int32_t(readU32(data, pos + bmi + 8))));
        blit.sourceY = dibHeight - blit.sourceY - blit.sourceHeight;
    }
    const std::uint32_t rop = blit.rasterOperation;
    const bool masked =
        rop == kSrcAnd || rop == kSrcPaint || rop == kSrcInvert || rop == kNotSrcCopy;
    if (!masked || bmiSize < 40 || bmi > size || bmiSize > size - bmi || bits > size ||
        bitsSize > size - bits || blits.size() >= 4096) {
        out.insert(out.end(), data.begin() + std::ptrdiff_t(pos),
                   data.begin() + std::ptrdiff_t(pos + size));
        return;
    }
    const auto from = [&](std::size_t at, std::size_t n) {
        blit.dib.insert(blit.dib.end(), data.begin() + std::ptrdiff_t(pos + at),
                        data.begin() + std::ptrdiff_t(pos + at + n));
    };
    from(bmi, bmiSize);
    from(bits, bitsSize);
    blits.push_back(std::move(blit));
    appendEmfStandIn(out, {dest[0], dest[1], dest[0] + dest[2], dest[1] + dest[3]},
                     std::uint32_t(blits.size()));
}

// An EMF checked record by record; a truncated one is cut at its last whole record and closed.
bool prepareEmf(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out,
                std::vector<MetafileBlit>& blits, std::string& problem) {
    constexpr std::uint32_t kHeader = 1, kEnd = 14, kSignature = 0x464D4520;  // " EMF"
    const std::uint32_t headerSize = readU32(data, 4);
    if (readU32(data, 0) != kHeader || readU32(data, 40) != kSignature || headerSize < 88 ||
        headerSize > data.size() || headerSize % 4 != 0) {
        problem = "the enhanced metafile has no valid header";
        return false;
    }
    std::size_t pos = 0;
    bool ended = false;
    out.clear();
    EmfClipFollower clip;
    while (pos + 8 <= data.size()) {
        const std::uint32_t type = readU32(data, pos), size = readU32(data, pos + 4);
        if (size < 8 || size % 4 != 0 || size > data.size() - pos) break;
        appendEmfRecord(data, pos, size, out, blits);
        clip.follow(data, pos, size);
        for (const ClipMarker& marker : clip.takeMarkers())
            appendEmfStandIn(out, marker.rect, marker.colour);
        pos += size;
        if (type == kEnd) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        const std::size_t at = out.size();
        out.resize(at + 20, 0);
        putU32(out, at, kEnd);
        putU32(out, at + 4, 20);
        putU32(out, at + 12, 16);
        putU32(out, at + 16, 20);
    }
    putU32(out, 48, std::uint32_t(out.size()));  // nBytes
    return true;
}

// The library fits the header's bounds (the inked part, in device pixels) to the image, but the
// picture's box stands for the header's frame (in 0.01 mm), which is often larger: a table's
// picture came out stretched across the whole box. The SVG is given the frame as its view box.
void showFrame(std::string& svg, const std::vector<std::uint8_t>& header) {
    const std::size_t svgAt = svg.find("<svg ");
    const std::size_t close = svg.find('>', svgAt);
    if (svgAt == std::string::npos || close == std::string::npos) return;
    const std::string element = svg.substr(svgAt, close - svgAt);
    if (element.find(" viewBox=") != std::string::npos) return;
    const auto at = [&](std::size_t offset) {
        return double(std::int32_t(readU32(header, offset)));
    };
    const double boundsWidth = at(16) - at(8), boundsHeight = at(20) - at(12);
    const double frameWidth = at(32) - at(24), frameHeight = at(36) - at(28);
    const double pixelsX = at(72) / (at(80) * 100),
                 pixelsY = at(76) / (at(84) * 100);  // per 0.01 mm
    const double width = svgAttribute(element, "width"), height = svgAttribute(element, "height");
    if (boundsWidth <= 0 || boundsHeight <= 0 || frameWidth <= 0 || frameHeight <= 0 ||
        !(pixelsX > 0) || !(pixelsY > 0) || width <= 0 || height <= 0)
        return;
    const double scale = std::min(width / boundsWidth, height / boundsHeight);  // SVG units a pixel
    const double x = (at(24) * pixelsX - at(8)) * scale, y = (at(28) * pixelsY - at(12)) * scale;
    const double w = frameWidth * pixelsX * scale, h = frameHeight * pixelsY * scale;
    char viewBox[160];
    std::snprintf(viewBox, sizeof viewBox, " viewBox=\"%g %g %g %g\"", x, y, w, h);
    svg.insert(close, viewBox);
}

}  // namespace

std::string emfToSvg(const std::vector<std::uint8_t>& data, int width, int height,
                     std::string& problem) {
    std::vector<std::uint8_t> emf;
    std::vector<MetafileBlit> blits;
    if (!prepareEmf(data, emf, blits, problem)) return {};
    static char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    // The EMF+ records' reader trusts sizes inside them and reads past the data; every EMF+
    // file Word writes carries the plain EMF drawing too, which is what gets drawn.
    options.emfplus = false;
    options.imgWidth = width;
    options.imgHeight = height;
    char* text = nullptr;
    std::size_t length = 0;
    // Zeros after the end keep the library's small over-reads of damaged records harmless.
    const std::size_t size = emf.size();
    emf.resize(size + 4096, 0);
    const int ok = emf2svg(reinterpret_cast<char*>(emf.data()), size, &text, &length, &options);
    std::string svg;
    if (ok != 0 && text != nullptr) svg.assign(text, length);
    std::free(text);
    placeBlits(svg, blits, false);
    groupClippedElements(svg);
    showFrame(svg, data);
    if (svg.empty()) problem = "the enhanced metafile could not be converted";
    return svg;
}

}  // namespace vellumor::render::detail
