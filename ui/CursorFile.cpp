#include "ui/CursorFile.h"

#include <QFile>
#include <QPixmap>

#include <cstdint>
#include <vector>

namespace vellumor::ui {
namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
constexpr std::size_t kInfoHeader = 40;
constexpr int kLargestSide = 256;

// Little-endian reads that never pass the end of the bytes.
class Bytes {
  public:
    explicit Bytes(const QByteArray& data) : data_(data) {}
    std::size_t size() const { return static_cast<std::size_t>(data_.size()); }
    bool has(std::size_t offset, std::size_t length) const {
        return offset <= size() && length <= size() - offset;
    }
    std::uint8_t u8(std::size_t at) const {
        return static_cast<std::uint8_t>(data_[qsizetype(at)]);
    }
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(u8(at) | (u8(at + 1) << 8)); }
    std::uint32_t u32(std::size_t at) const {
        return std::uint32_t(u16(at)) | (std::uint32_t(u16(at + 2)) << 16);
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    QByteArray slice(std::size_t at, std::size_t length) const {
        return data_.mid(qsizetype(at), qsizetype(length));
    }

  private:
    const QByteArray& data_;
};

struct Entry {
    int width, height;  // as the directory states them (0 means 256)
    int hotX, hotY;
    std::size_t size, offset;
};

std::optional<QImage> decodePng(const QByteArray& payload) {
    QImage image;
    if (!image.loadFromData(payload, "PNG") || image.isNull()) return std::nullopt;
    if (image.width() > kLargestSide || image.height() > kLargestSide) return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::size_t rowBytes(int width, int bitsPerPixel) {
    return ((static_cast<std::size_t>(width) * std::size_t(bitsPerPixel) + 31) / 32) * 4;
}

// A device-independent bitmap whose height counts the colour rows and the AND mask's rows.
std::optional<QImage> decodeBitmap(const QByteArray& payload) {
    const Bytes in(payload);
    if (!in.has(0, kInfoHeader)) return std::nullopt;
    const std::uint32_t headerSize = in.u32(0);
    const int width = in.i32(4);
    const int doubledHeight = in.i32(8);
    const int bits = in.u16(14);
    const std::uint32_t compression = in.u32(16);
    const std::uint32_t coloursUsed = in.u32(32);
    if (headerSize < kInfoHeader || compression != 0) return std::nullopt;
    const bool bottomUp = doubledHeight > 0;
    const std::int64_t allRows = bottomUp ? doubledHeight : -std::int64_t(doubledHeight);
    const int height = static_cast<int>(allRows / 2);
    if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;

    std::vector<QRgb> palette;
    std::size_t at = headerSize;
    if (bits <= 8) {
        const std::size_t count = coloursUsed != 0 ? coloursUsed : (std::size_t(1) << bits);
        if (count > 256 || !in.has(at, count * 4)) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i, at += 4)
            palette.push_back(qRgb(in.u8(at + 2), in.u8(at + 1), in.u8(at)));
    }
    const std::size_t colourStride = rowBytes(width, bits);
    const std::size_t maskStride = rowBytes(width, 1);
    const std::size_t colourStart = at;
    const std::size_t maskStart = colourStart + colourStride * std::size_t(height);
    if (!in.has(colourStart, colourStride * std::size_t(height))) return std::nullopt;
    // Some writers leave the mask out of 32-bit pictures, which carry their own alpha.
    const bool hasMask = in.has(maskStart, maskStride * std::size_t(height));
    if (!hasMask && bits != 32) return std::nullopt;

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const std::size_t fileRow = std::size_t(bottomUp ? height - 1 - y : y);
        const std::size_t row = colourStart + fileRow * colourStride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb pixel = 0;
            if (bits == 32) {
                const std::size_t p = row + std::size_t(x) * 4;
                pixel = qRgba(in.u8(p + 2), in.u8(p + 1), in.u8(p), in.u8(p + 3));
                anyAlpha = anyAlpha || in.u8(p + 3) != 0;
            } else if (bits == 24) {
                const std::size_t p = row + std::size_t(x) * 3;
                pixel = qRgb(in.u8(p + 2), in.u8(p + 1), in.u8(p));
            } else {
                const std::size_t bitOffset = std::size_t(x) * std::size_t(bits);
                const std::uint8_t byte = in.u8(row + bitOffset / 8);
                const int shift = 8 - bits - int(bitOffset % 8);
                const std::size_t index = (byte >> shift) & ((1u << bits) - 1);
                if (index >= palette.size()) return std::nullopt;
                pixel = palette[index];
            }
            line[x] = pixel;
        }
    }
    if (bits == 32 && anyAlpha) return image;  // the alpha channel decides alone
    if (!hasMask) return std::nullopt;
    for (int y = 0; y < height; ++y) {
        const std::size_t fileRow = std::size_t(bottomUp ? height - 1 - y : y);
        const std::size_t row = maskStart + fileRow * maskStride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool screenShows = (in.u8(row + std::size_t(x) / 8) >> (7 - x % 8)) & 1;
            // A set mask bit keeps the screen; the screen-inverting pixels show as clear too.
            line[x] = screenShows ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
        }
    }
    return image;
}

}  // namespace

std::optional<CursorPicture> readWindowsCursor(const QByteArray& bytes) {
    const Bytes in(bytes);
    if (!in.has(0, kDirectoryHeader) || in.u16(0) != 0 || in.u16(2) != 2) return std::nullopt;
    const std::size_t count = in.u16(4);
    if (count == 0 || !in.has(kDirectoryHeader, count * kDirectoryEntry)) return std::nullopt;

    std::optional<Entry> chosen;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirectoryHeader + i * kDirectoryEntry;
        const Entry entry{in.u8(at) == 0 ? 256 : in.u8(at),
                          in.u8(at + 1) == 0 ? 256 : in.u8(at + 1),
                          in.u16(at + 4),
                          in.u16(at + 6),
                          in.u32(at + 8),
                          in.u32(at + 12)};
        if (!chosen || (entry.width == 32 && entry.height == 32 &&
                        !(chosen->width == 32 && chosen->height == 32)))
            chosen = entry;
    }
    if (!in.has(chosen->offset, chosen->size) || chosen->size < 8) return std::nullopt;
    const QByteArray payload = in.slice(chosen->offset, chosen->size);
    const bool isPng = payload.startsWith("\x89PNG\r\n\x1a\n");
    std::optional<QImage> image = isPng ? decodePng(payload) : decodeBitmap(payload);
    if (!image) return std::nullopt;
    if (chosen->hotX >= image->width() || chosen->hotY >= image->height()) return std::nullopt;
    return CursorPicture{*image, chosen->hotX, chosen->hotY};
}

std::optional<QCursor> loadWindowsCursor(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A cursor is a few kilobytes; a huge file is no cursor.
    if (file.size() > 4 * 1024 * 1024) return std::nullopt;
    const std::optional<CursorPicture> picture = readWindowsCursor(file.readAll());
    if (!picture) return std::nullopt;
    return QCursor(QPixmap::fromImage(picture->image), picture->hotX, picture->hotY);
}

}  // namespace vellumor::ui
