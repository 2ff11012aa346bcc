#include "render/MetafileBitmaps.h"

#include <QBuffer>
#include <QByteArray>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "render/PictureMetafiles.h"

namespace vellumor::render::detail {

QImage imageFromData(const std::vector<std::uint8_t>& data, const char* format) {
    QImage image;
    if (data.empty() || data.size() > std::size_t(std::numeric_limits<int>::max())) return image;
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

namespace {

constexpr std::uint32_t kSrcAnd = 0x8800C6, kSrcPaint = 0xEE0086, kSrcInvert = 0x660046,
                        kNotSrcCopy = 0x330008;
constexpr double kMaxBlitPixels = 32.0 * 1024 * 1024;  // all of a metafile's bitmaps together

// The blit's bitmap as it lands: cut to its source rectangle, its raster operation as alpha.
QImage blitImage(const MetafileBlit& blit, double& pixelBudget) {
    std::string ignored;
    QImage image = decodeDib(blit.dib, ignored);
    if (image.isNull() || double(image.width()) * image.height() > pixelBudget) return {};
    pixelBudget -= double(image.width()) * image.height();
    const QRect source(blit.sourceX, image.height() - blit.sourceY - blit.sourceHeight,
                       blit.sourceWidth, blit.sourceHeight);
    if (source.isValid() && image.rect().contains(source) && source != image.rect())
        image = image.copy(source);
    image = image.convertToFormat(QImage::Format_ARGB32);
    const std::uint32_t rop = blit.rasterOperation;
    if (rop == kNotSrcCopy) image.invertPixels();
    const std::optional<QRgb> clear = rop == kSrcAnd ? qRgb(255, 255, 255)
                                      : rop == kSrcPaint || rop == kSrcInvert
                                          ? qRgb(0, 0, 0)
                                          : std::optional<QRgb>();
    if (clear) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == (*clear & 0xFFFFFF)) row[x] = 0;
        }
    }
    return image;
}

}  // namespace

double svgAttribute(const std::string& element, const std::string& name) {
    const std::size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? 0 : std::atof(element.c_str() + at + name.size() + 3);
}

std::uint32_t standInColour(const std::string& element) {
    static const std::string kHref = "xlink:href=\"data:image/png;base64,";
    const std::size_t data = element.find(kHref);
    if (data == std::string::npos) return 0;
    const std::size_t from = data + kHref.size();
    if (element.size() - from > 512) return 0;  // far more than one pixel's PNG
    const QImage image = QImage::fromData(QByteArray::fromBase64(
        QByteArray::fromStdString(element.substr(from, element.find('"', from) - from))));
    if (image.width() != 1 || image.height() != 1) return 0;
    return image.pixel(0, 0) & 0xFFFFFF;
}

namespace {

// The <image> element showing `image` at `box`, cut to `frame`; "" when nothing is left.
std::string imageElement(QImage image, QRectF box, const QRectF& frame) {
    const QRectF shown = box.normalized() & frame;
    if (image.isNull() || shown.isEmpty() || box.width() == 0 || box.height() == 0) return {};
    if (shown != box.normalized()) {
        const QRectF b = box.normalized();
        const double fx = image.width() / b.width(), fy = image.height() / b.height();
        const QRect cut = QRectF((shown.x() - b.x()) * fx, (shown.y() - b.y()) * fy,
                                 shown.width() * fx, shown.height() * fy)
                              .toAlignedRect() &
                          image.rect();
        if (cut.isEmpty()) return {};
        image = image.copy(cut);
        box = shown;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "<image x=\"" + std::to_string(box.x()) + "\" y=\"" + std::to_string(box.y()) +
           "\" width=\"" + std::to_string(box.width()) + "\" height=\"" +
           std::to_string(box.height()) +
           "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," +
           png.toBase64().toStdString() + "\"/>";
}

}  // namespace

void placeBlits(std::string& svg, const std::vector<MetafileBlit>& blits, bool clipToFrame) {
    if (blits.empty()) return;
    const std::size_t svgAt = svg.find("<svg ");
    if (svgAt == std::string::npos) return;
    const std::string svgElement = svg.substr(svgAt, svg.find('>', svgAt) - svgAt);
    const double unbounded = std::numeric_limits<float>::max();
    const QRectF frame = clipToFrame ? QRectF(0, 0, svgAttribute(svgElement, "width"),
                                              svgAttribute(svgElement, "height"))
                                     : QRectF(-unbounded / 2, -unbounded / 2, unbounded, unbounded);
    double pixelBudget = kMaxBlitPixels;
    std::size_t at = 0;
    while ((at = svg.find("<image ", at)) != std::string::npos) {
        const std::size_t end = svg.find("/>", at);
        if (end == std::string::npos) break;
        const std::string element = svg.substr(at, end + 2 - at);
        const std::size_t number = standInColour(element);
        if (number == 0 || number > blits.size()) {  // a bitmap the library drew itself
            at = end;
            continue;
        }
        const QRectF box(svgAttribute(element, "x"), svgAttribute(element, "y"),
                         svgAttribute(element, "width"), svgAttribute(element, "height"));
        const std::string replacement =
            imageElement(blitImage(blits[number - 1], pixelBudget), box, frame);
        svg.replace(at, element.size(), replacement);
        at += replacement.size();
    }
}

}  // namespace vellumor::render::detail
