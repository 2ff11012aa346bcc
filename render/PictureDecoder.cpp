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
#include <limits>
#include <string>
#include <vector>

#include "render/FontMapping.h"
#include "render/MetafileBitmaps.h"
#include "render/PictureMetafiles.h"
#include "render/SvgClip.h"

namespace vellumor::render {
namespace {

using detail::decodeDib;
using detail::emfToSvg;
using detail::imageFromData;
using detail::readU16;
using detail::readU32;
using detail::wmfToSvg;

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPixel = 15.0;  // 96 dpi screen pixels
constexpr double kTwipsPerHundredthMm = 1440.0 / 2540.0;
constexpr double kMaxTwips = 31680.0;  // 22 inches: nothing on a page is larger
constexpr double kMetafileDpi = 150.0;
constexpr double kMaxMetafilePixels = 4.0e6;
constexpr std::size_t kMaxBitmapPixels = 64u * 1024u * 1024u;

bool isMetafile(rtf::Picture::Format format) {
    return format == rtf::Picture::Format::Wmf || format == rtf::Picture::Format::Emf;
}

double clampTwips(double v) {
    return std::clamp(v, 0.0, kMaxTwips);
}

// The picture's own size before scaling: the goal size when written, else \picw/\pich, else the
// decoded image's pixels.
QSizeF naturalSizeTwips(const rtf::Picture& p, const QImage& image) {
    // \picw/\pich are 0.01 mm for metafiles and pixels for bitmaps, except that Word writes
    // 0.01 mm for PNG and JPEG too: sizes that are not the image's pixels are taken as those.
    bool hundredthsMm = isMetafile(p.format);
    if (!hundredthsMm && !image.isNull() && p.widthUnits > 0 && p.heightUnits > 0)
        hundredthsMm = std::abs(p.widthUnits - image.width()) > 1 ||
                       std::abs(p.heightUnits - image.height()) > 1;
    const double unit = hundredthsMm ? kTwipsPerHundredthMm : kTwipsPerPixel;
    double w = p.goalWidthTwips > 0 ? p.goalWidthTwips : p.widthUnits * unit;
    double h = p.goalHeightTwips > 0 ? p.goalHeightTwips : p.heightUnits * unit;
    if ((w <= 0 || h <= 0) && !image.isNull()) {
        // Keep whichever side is known and derive the other from the image's aspect.
        const double iw = image.width(), ih = image.height();
        if (w <= 0 && h > 0)
            w = h * iw / ih;
        else if (h <= 0 && w > 0)
            h = w * ih / iw;
        else
            w = iw * kTwipsPerPixel, h = ih * kTwipsPerPixel;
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
                default:
                    out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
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

// Parses the drawing; the bytes that parsed are kept in `bytes`.
bool loadSvg(QSvgRenderer& renderer, QByteArray& bytes) {
    if (renderer.load(bytes)) return true;
    // Older metafile writers leave text in the Windows code page; read it as Latin-1.
    bytes = QString::fromLatin1(bytes).toUtf8();
    return renderer.load(bytes);
}

QImage rasterizeSvg(const QByteArray& svg, QSize pixels, std::string& problem) {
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
    renderClippedSvg(painter, QRectF(0, 0, pixels.width(), pixels.height()), svg);
    painter.end();
    return image;
}

// The part of the drawing the crops leave, in the drawing's own units.
QRectF croppedViewBox(const rtf::Picture& p, QRectF box, QSizeF natural) {
    if (natural.width() <= 0 || natural.height() <= 0) return box;
    const double fx = box.width() / natural.width(), fy = box.height() / natural.height();
    QRectF cropped = box.adjusted(p.cropLeftTwips * fx, p.cropTopTwips * fy, -p.cropRightTwips * fx,
                                  -p.cropBottomTwips * fy);
    return cropped.width() > 0 && cropped.height() > 0 ? cropped : box;
}

// Word wraps bitmaps in a WMF that does nothing but set up its window and blit one DIB. Those
// are decoded as the bitmap itself: sharper than a redrawing, and the metafile library places
// such bitmaps wrongly.
QImage wrappedBitmap(const std::vector<std::uint8_t>& data) {
    if (readU32(data, 0) == 0x9AC6CDD7 || readU16(data, 2) != 9) return {};
    int orgX = 0, orgY = 0, extX = 0, extY = 0, blits = 0;
    QRect dest, source;
    std::vector<std::uint8_t> dib;
    std::size_t pos = 18;
    while (pos + 6 <= data.size()) {
        const std::uint32_t words = readU32(data, pos);
        const std::uint16_t function = readU16(data, pos + 4);
        if (words < 3 || words > (data.size() - pos) / 2) return {};
        const std::size_t end = pos + std::size_t(words) * 2;
        const auto param = [&](int i) {
            return int(std::int16_t(readU16(data, pos + 6 + 2 * std::size_t(i))));
        };
        std::size_t dibAt = 0;
        switch (function) {
            case 0x0000: pos = data.size(); continue;  // end of file
            case 0x020B: orgY = param(0), orgX = param(1); break;
            case 0x020C: extY = param(0), extX = param(1); break;
            case 0x0103:
            case 0x001E:
            case 0x0107:
            case 0x0127:
            case 0x0102:
            case 0x0201:
            case 0x0104:
            case 0x020D:
            case 0x020E: break;  // modes, save and restore
            case 0x0B41:         // DIBSTRETCHBLT
                source = QRect(param(5), param(4), param(3), param(2));
                dest = QRect(param(9), param(8), param(7), param(6));
                dibAt = pos + 6 + 20;
                break;
            case 0x0F43:  // STRETCHDIB
                source = QRect(param(6), param(5), param(4), param(3));
                dest = QRect(param(10), param(9), param(8), param(7));
                dibAt = pos + 6 + 22;
                break;
            default: return {};  // real drawing: leave it to the metafile library
        }
        if (dibAt != 0) {
            if (++blits > 1 || dibAt >= end || readU32(data, dibAt) != 40) return {};
            dib.assign(data.begin() + std::ptrdiff_t(dibAt), data.begin() + std::ptrdiff_t(end));
        }
        pos = end;
    }
    std::string ignored;
    if (blits != 1 || extX == 0 || extY == 0 || dest.width() == 0 || dest.height() == 0) return {};
    QImage image = decodeDib(dib, ignored);
    if (image.isNull()) return image;
    // The source rectangle counts rows from the bottom of the DIB.
    const QRect wanted(source.x(), image.height() - source.y() - source.height(), source.width(),
                       source.height());
    if (wanted.isValid() && wanted != image.rect() && image.rect().contains(wanted))
        image = image.copy(wanted);
    const QRectF window(orgX, orgY, extX, extY);
    const QRectF box = QRectF(dest).normalized();
    if (std::abs(box.left() - window.left()) <= 1 && std::abs(box.top() - window.top()) <= 1 &&
        std::abs(box.width() - std::abs(window.width())) <= 1 &&
        std::abs(box.height() - std::abs(window.height())) <= 1)
        return image;
    // A bitmap that fills only part of the window: place it in a transparent canvas.
    const double fx = image.width() / box.width(), fy = image.height() / box.height();
    const QSize canvasSize(int(std::lround(std::abs(extX) * fx)),
                           int(std::lround(std::abs(extY) * fy)));
    if (canvasSize.isEmpty() ||
        double(canvasSize.width()) * canvasSize.height() > kMaxMetafilePixels)
        return {};
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(QRectF((box.left() - orgX) * fx, (box.top() - orgY) * fy, box.width() * fx,
                             box.height() * fy),
                      image);
    painter.end();
    return canvas;
}

void decodeMetafile(const rtf::Picture& p, QSizeF naturalTwips, bool rasterize,
                    DecodedPicture& out) {
    if (p.format == rtf::Picture::Format::Wmf) {
        QImage bitmap = wrappedBitmap(p.data);
        if (!bitmap.isNull()) {
            out.image = applyCrops(p, bitmap, naturalTwips);
            return;
        }
    }
    // Draw the uncropped picture at the natural box's proportions; crops are cut afterwards.
    const QSizeF display = out.displaySizeTwips;
    const double sx = p.scaleXPercent > 0 ? p.scaleXPercent / 100.0 : 1.0;
    const double sy = p.scaleYPercent > 0 ? p.scaleYPercent / 100.0 : 1.0;
    const QSizeF full(clampTwips(naturalTwips.width() * sx),
                      clampTwips(naturalTwips.height() * sy));
    const QSize pixels = metafilePixels(full.isEmpty() ? display : full);
    const std::string svg = p.format == rtf::Picture::Format::Wmf
                                ? wmfToSvg(p.data, pixels.width(), pixels.height(), out.problem)
                                : emfToSvg(p.data, pixels.width(), pixels.height(), out.problem);
    if (svg.empty()) return;
    installFontSubstitutions();  // the drawing names Windows and PostScript faces
    QByteArray bytes(svg.data(), qsizetype(svg.size()));
    QSvgRenderer renderer;
    if (!loadSvg(renderer, bytes)) {
        out.problem = "the metafile's drawing could not be read back";
        return;
    }
    if (rasterize) {
        out.image = applyCrops(p, rasterizeSvg(bytes, pixels, out.problem), naturalTwips);
        if (out.image.isNull()) return;
    }
    out.svg = bytes;
    out.svgViewBox = croppedViewBox(p, renderer.viewBoxF(), naturalTwips);
}

DecodedPicture decode(const rtf::Picture& p, const DecodeOptions& options) {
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
            decodeMetafile(p, natural, options.rasterizeMetafiles, out);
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

void drawPicture(QPainter& painter, const QRectF& target, const DecodedPicture& picture) {
    // Nothing a metafile draws lands outside the picture's box: what lies beyond its frame, and
    // what crops cut off, is not shown.
    if (!picture.svg.isEmpty() &&
        renderClippedSvg(painter, target, picture.svg, picture.svgViewBox))
        return;
    if (!picture.image.isNull()) painter.drawImage(target, picture.image);
}

DecodedPicture decodePicture(const rtf::Picture& picture, const DecodeOptions& options) {
    try {
        return decode(picture, options);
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
