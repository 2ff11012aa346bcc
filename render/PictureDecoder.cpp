#include "render/PictureDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace vellumor::render {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPixel = 15.0;           // 96 dpi screen pixels
constexpr double kTwipsPerHundredthMm = 1440.0 / 2540.0;
constexpr double kMaxTwips = 31680.0;             // 22 inches: nothing on a page is larger
constexpr double kMetafileDpi = 192.0;
constexpr double kMaxMetafilePixels = 4.0e6;
constexpr std::size_t kMaxBitmapPixels = 64u * 1024u * 1024u;

bool isMetafile(rtf::Picture::Format format) {
    return format == rtf::Picture::Format::Wmf || format == rtf::Picture::Format::Emf;
}

std::uint32_t readU32(const std::vector<std::uint8_t>& d, std::size_t at) {
    if (at + 4 > d.size()) return 0;
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}

std::uint16_t readU16(const std::vector<std::uint8_t>& d, std::size_t at) {
    if (at + 2 > d.size()) return 0;
    return std::uint16_t(d[at] | d[at + 1] << 8);
}

double clampTwips(double v) { return std::clamp(v, 0.0, kMaxTwips); }

// The picture's own size before scaling: the goal size when written, else \picw/\pich, else the
// decoded image's pixels.
QSizeF naturalSizeTwips(const rtf::Picture& p, const QImage& image) {
    const double unit = isMetafile(p.format) ? kTwipsPerHundredthMm : kTwipsPerPixel;
    double w = p.goalWidthTwips > 0 ? p.goalWidthTwips : p.widthUnits * unit;
    double h = p.goalHeightTwips > 0 ? p.goalHeightTwips : p.heightUnits * unit;
    if ((w <= 0 || h <= 0) && !image.isNull()) {
        // Keep whichever side is known and derive the other from the image's aspect.
        const double iw = image.width(), ih = image.height();
        if (w <= 0 && h > 0) w = h * iw / ih;
        else if (h <= 0 && w > 0) h = w * ih / iw;
        else w = iw * kTwipsPerPixel, h = ih * kTwipsPerPixel;
    }
    return {std::max(w, 0.0), std::max(h, 0.0)};
}

QSizeF displaySizeTwips(const rtf::Picture& p, const QImage& image) {
    const QSizeF natural = naturalSizeTwips(p, image);
    const double sx = (p.scaleXPercent > 0 ? p.scaleXPercent : 100) / 100.0;
    const double sy = (p.scaleYPercent > 0 ? p.scaleYPercent : 100) / 100.0;
    double w = natural.width() - p.cropLeftTwips - p.cropRightTwips;
    double h = natural.height() - p.cropTopTwips - p.cropBottomTwips;
    if (w <= 0) w = natural.width();  // crops that eat the whole picture are a writer's slip
    if (h <= 0) h = natural.height();
    return {clampTwips(w * sx), clampTwips(h * sy)};
}

// Cuts the cropped margins off (or, for negative crops, adds empty margins) in proportion to the
// natural size, so the image fills exactly the box the document gives it.
QImage applyCrops(const rtf::Picture& p, const QImage& image, QSizeF natural) {
    if (image.isNull() || natural.width() <= 0 || natural.height() <= 0) return image;
    if (p.cropLeftTwips == 0 && p.cropRightTwips == 0 && p.cropTopTwips == 0 &&
        p.cropBottomTwips == 0)
        return image;
    const double fx = image.width() / natural.width(), fy = image.height() / natural.height();
    const int left = int(std::lround(p.cropLeftTwips * fx));
    const int top = int(std::lround(p.cropTopTwips * fy));
    const int width = image.width() - left - int(std::lround(p.cropRightTwips * fx));
    const int height = image.height() - top - int(std::lround(p.cropBottomTwips * fy));
    if (width <= 0 || height <= 0 || double(width) * height > double(kMaxBitmapPixels))
        return image;
    // copy() fills what lies outside the source with zeros: transparent in this format.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .copy(left, top, width, height);
}

QImage imageFromData(const std::vector<std::uint8_t>& data, const char* format = nullptr) {
    QImage image;
    if (data.empty()) return image;
    image.loadFromData(reinterpret_cast<const uchar*>(data.data()), int(data.size()), format);
    return image;
}

// A DIB is a BMP file without its 14-byte file header; the header's only real content is where
// the pixels start, after the info header, the colour masks and the palette.
QImage decodeDib(const std::vector<std::uint8_t>& dib, std::string& problem) {
    const std::uint32_t headerSize = readU32(dib, 0);
    if (dib.size() < 16 || (headerSize != 12 && (headerSize < 40 || headerSize > 124)) ||
        headerSize > dib.size()) {
        problem = "the device-independent bitmap has no valid header";
        return {};
    }
    std::uint32_t bitCount = 0, compression = 0, colorsUsed = 0, paletteEntry = 4;
    if (headerSize == 12) {
        bitCount = readU16(dib, 10);
        paletteEntry = 3;
    } else {
        bitCount = readU16(dib, 14);
        compression = readU32(dib, 16);
        colorsUsed = readU32(dib, 32);
    }
    std::uint64_t paletteColors = colorsUsed;
    if (paletteColors == 0 && bitCount <= 8) paletteColors = 1u << bitCount;
    if (paletteColors > 256 && bitCount <= 8) paletteColors = 256;
    if (bitCount > 8 && colorsUsed > 0) paletteColors = std::min<std::uint64_t>(colorsUsed, 256);
    std::uint64_t offset = 14 + std::uint64_t(headerSize) + paletteColors * paletteEntry;
    if (headerSize == 40 && (compression == 3 || compression == 6))  // BI_BITFIELDS masks
        offset += compression == 3 ? 12 : 16;
    const std::uint64_t fileSize = 14 + dib.size();
    if (offset > fileSize) {
        problem = "the device-independent bitmap is truncated";
        return {};
    }
    std::vector<std::uint8_t> bmp(14);
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        bmp[2 + i] = std::uint8_t(fileSize >> (8 * i));
        bmp[10 + i] = std::uint8_t(offset >> (8 * i));
    }
    bmp.insert(bmp.end(), dib.begin(), dib.end());
    QImage image = imageFromData(bmp, "BMP");
    if (image.isNull()) problem = "the device-independent bitmap could not be read";
    return image;
}

// \wbitmap holds the raw rows of a Windows device-dependent bitmap; the model keeps only the
// width and height in pixels, so the depth is inferred from the amount of data.
QImage decodeDeviceBitmap(const rtf::Picture& p, std::string& problem) {
    if (readU16(p.data, 0) == 0x4D42) return imageFromData(p.data);  // a whole BMP file
    if (readU32(p.data, 0) == 40) {
        std::string ignored;
        QImage dib = decodeDib(p.data, ignored);
        if (!dib.isNull()) return dib;
    }
    const int w = p.widthUnits, h = p.heightUnits;
    if (w <= 0 || h <= 0 || std::size_t(w) * std::size_t(h) > kMaxBitmapPixels ||
        p.data.size() < std::size_t(h)) {
        problem = "the device-dependent bitmap has no usable size";
        return {};
    }
    const std::size_t stride = p.data.size() / std::size_t(h);
    int bits = 0;
    for (int candidate : {32, 24, 8, 4, 1}) {
        const std::size_t rowBytes = (std::size_t(w) * std::size_t(candidate) + 15) / 16 * 2;
        if (rowBytes <= stride && stride - rowBytes < 4) {
            bits = candidate;
            break;
        }
    }
    if (bits == 0) {
        problem = "the device-dependent bitmap's depth is not recognised";
        return {};
    }
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = p.data.data() + std::size_t(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (bits) {
                case 32:
                case 24: {
                    const std::uint8_t* px = row + std::size_t(x) * std::size_t(bits / 8);
                    out[x] = qRgb(px[2], px[1], px[0]);
                    break;
                }
                case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
                case 4: {
                    const int v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
                    out[x] = qRgb(v * 17, v * 17, v * 17);
                    break;
                }
                default: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            }
        }
    }
    return image;
}

QSize metafilePixels(QSizeF displayTwips) {
    double w = displayTwips.width() / kTwipsPerInch * kMetafileDpi;
    double h = displayTwips.height() / kTwipsPerInch * kMetafileDpi;
    if (w * h > kMaxMetafilePixels) {
        const double shrink = std::sqrt(kMaxMetafilePixels / (w * h));
        w *= shrink;
        h *= shrink;
    }
    return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

QImage renderSvg(const std::string& svg, QSize pixels, std::string& problem) {
    QByteArray bytes(svg.data(), qsizetype(svg.size()));
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) {
        // Older metafile writers leave text in the Windows code page; read it as Latin-1.
        bytes = QString::fromLatin1(bytes).toUtf8();
        renderer.load(bytes);
    }
    if (!renderer.isValid()) {
        problem = "the metafile's drawing could not be read back";
        return {};
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        problem = "no memory for the metafile's drawing";
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, pixels.width(), pixels.height()));
    painter.end();
    return image;
}

void putU16(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    d[at] = std::uint8_t(v);
    d[at + 1] = std::uint8_t(v >> 8);
}

void putU32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    putU16(d, at, v & 0xFFFF);
    putU16(d, at + 2, v >> 16);
}

// A WMF as the metafile library wants it: an Aldus placeable header giving the picture's frame
// (RTF stores the bare metafile and leaves the frame to SetWindowExt), then only the records
// that are whole, ended by an end record even when the data was cut short.
struct PreparedWmf {
    std::vector<std::uint8_t> bytes;
    double frameWidth = 0, frameHeight = 0;  // in the library's units, points
};

bool prepareWmf(const std::vector<std::uint8_t>& data, PreparedWmf& out, std::string& problem) {
    constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
    std::size_t base = 0;
    int frameW = 0, frameH = 0, inch = 1440;
    if (readU32(data, 0) == kPlaceableKey) {
        base = 22;
        frameW = std::abs(std::int16_t(readU16(data, 10)) - std::int16_t(readU16(data, 6)));
        frameH = std::abs(std::int16_t(readU16(data, 12)) - std::int16_t(readU16(data, 8)));
        inch = readU16(data, 14) > 0 ? readU16(data, 14) : 1440;
    }
    const std::uint16_t fileType = readU16(data, base), headerWords = readU16(data, base + 2);
    if (data.size() < base + 18 || (fileType != 1 && fileType != 2) || headerWords != 9) {
        problem = "the Windows metafile has no valid header";
        return false;
    }
    std::size_t pos = base + 18, maxRecord = 3;
    bool ended = false;
    while (pos + 6 <= data.size()) {
        const std::uint32_t words = readU32(data, pos);
        const std::uint16_t function = readU16(data, pos + 4);
        if (words < 3 || words > (data.size() - pos) / 2) break;
        if (base == 0 && function == 0x020C && words >= 5 && frameW == 0) {  // SetWindowExt
            frameH = std::abs(std::int16_t(readU16(data, pos + 6)));
            frameW = std::abs(std::int16_t(readU16(data, pos + 8)));
        }
        maxRecord = std::max<std::size_t>(maxRecord, words);
        pos += std::size_t(words) * 2;
        if (function == 0) {
            ended = true;
            break;
        }
    }
    if (pos == base + 18) {
        problem = "the Windows metafile holds no drawing";
        return false;
    }
    std::vector<std::uint8_t>& b = out.bytes;
    if (frameW > 0 && frameH > 0) {
        b.assign(22, 0);
        putU32(b, 0, kPlaceableKey);
        putU16(b, 10, std::uint32_t(frameW));
        putU16(b, 12, std::uint32_t(frameH));
        putU16(b, 14, std::uint32_t(inch));
        std::uint16_t checksum = 0;
        for (int i = 0; i < 10; ++i) checksum ^= readU16(b, std::size_t(i) * 2);
        putU16(b, 20, checksum);
        out.frameWidth = frameW * 72.0 / inch;
        out.frameHeight = frameH * 72.0 / inch;
    }
    const std::size_t headerAt = b.size();
    b.insert(b.end(), data.begin() + std::ptrdiff_t(base), data.begin() + std::ptrdiff_t(pos));
    if (!ended) b.insert(b.end(), {3, 0, 0, 0, 0, 0});
    putU32(b, headerAt + 6, std::uint32_t((b.size() - headerAt) / 2));  // file size in words
    putU32(b, headerAt + 12, std::uint32_t(maxRecord));
    return true;
}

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
    wmf_api_destroy(api);  // frees the stream's buffer with everything else it allocated
    if (svg.empty()) problem = "the Windows metafile could not be played";
    return svg;
}

// An EMF checked record by record; a truncated one is cut at its last whole record and closed.
bool prepareEmf(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out,
                std::string& problem) {
    constexpr std::uint32_t kHeader = 1, kEnd = 14, kSignature = 0x464D4520;  // " EMF"
    const std::uint32_t headerSize = readU32(data, 4);
    if (readU32(data, 0) != kHeader || readU32(data, 40) != kSignature || headerSize < 88 ||
        headerSize > data.size() || headerSize % 4 != 0) {
        problem = "the enhanced metafile has no valid header";
        return false;
    }
    std::size_t pos = 0;
    bool ended = false;
    while (pos + 8 <= data.size()) {
        const std::uint32_t type = readU32(data, pos), size = readU32(data, pos + 4);
        if (size < 8 || size % 4 != 0 || size > data.size() - pos) break;
        pos += size;
        if (type == kEnd) {
            ended = true;
            break;
        }
    }
    out.assign(data.begin(), data.begin() + std::ptrdiff_t(pos));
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

std::string emfToSvg(const std::vector<std::uint8_t>& data, int width, int height,
                     std::string& problem) {
    std::vector<std::uint8_t> emf;
    if (!prepareEmf(data, emf, problem)) return {};
    static char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = width;
    options.imgHeight = height;
    char* text = nullptr;
    std::size_t length = 0;
    const int ok = emf2svg(reinterpret_cast<char*>(emf.data()), emf.size(), &text, &length, &options);
    std::string svg;
    if (ok != 0 && text != nullptr) svg.assign(text, length);
    std::free(text);
    if (svg.empty()) problem = "the enhanced metafile could not be converted";
    return svg;
}

QImage decodeMetafile(const rtf::Picture& p, QSizeF displayTwips, QSizeF naturalTwips,
                      std::string& problem) {
    // Render the uncropped picture at the natural box's proportions; crops are cut afterwards.
    const double sx = naturalTwips.width() > 0 ? displayTwips.width() / naturalTwips.width() : 1;
    const double sy = naturalTwips.height() > 0 ? displayTwips.height() / naturalTwips.height() : 1;
    const QSizeF full(naturalTwips.width() * std::max(sx, 0.01),
                      naturalTwips.height() * std::max(sy, 0.01));
    const QSize pixels = metafilePixels(full.isEmpty() ? displayTwips : full);
    std::string svg = p.format == rtf::Picture::Format::Wmf
                          ? wmfToSvg(p.data, pixels.width(), pixels.height(), problem)
                          : emfToSvg(p.data, pixels.width(), pixels.height(), problem);
    if (svg.empty()) return {};
    return renderSvg(svg, pixels, problem);
}

DecodedPicture decode(const rtf::Picture& p) {
    DecodedPicture out;
    using F = rtf::Picture::Format;
    QImage image;
    std::string problem;
    switch (p.format) {
        case F::Png:
        case F::Jpeg:
        case F::Unknown:
            image = imageFromData(p.data);  // by content: writers mislabel PNG and JPEG
            if (image.isNull())
                problem = p.format == F::Unknown ? "the picture's format is not recognised"
                                                 : "the picture's data could not be read";
            break;
        case F::Dib: image = decodeDib(p.data, problem); break;
        case F::Bitmap: image = decodeDeviceBitmap(p, problem); break;
        case F::Wmf:
        case F::Emf: {
            const QSizeF natural = naturalSizeTwips(p, QImage());
            out.displaySizeTwips = displaySizeTwips(p, QImage());
            if (out.displaySizeTwips.isEmpty()) {
                out.problem = "the metafile has no size";
                return out;
            }
            image = decodeMetafile(p, out.displaySizeTwips, natural, problem);
            out.image = applyCrops(p, image, natural);
            out.problem = problem;
            return out;
        }
        case F::MacPict: problem = "Macintosh PICT pictures are not supported"; break;
    }
    out.displaySizeTwips = displaySizeTwips(p, image);
    out.image = applyCrops(p, image, naturalSizeTwips(p, image));
    out.problem = image.isNull() && problem.empty() ? "the picture could not be read" : problem;
    return out;
}

}  // namespace

DecodedPicture decodePicture(const rtf::Picture& picture) {
    try {
        return decode(picture);
    } catch (const std::exception& e) {
        DecodedPicture out;
        out.problem = std::string("the picture could not be decoded: ") + e.what();
        return out;
    } catch (...) {
        DecodedPicture out;
        out.problem = "the picture could not be decoded";
        return out;
    }
}

}  // namespace vellumor::render
