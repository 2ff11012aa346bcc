#pragma once
// Windows metafiles and enhanced metafiles written record by record, and the bitmaps they hold,
// for tests that check where a metafile's drawing lands.
#include <QRect>
#include <QSize>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vellumor::testing {

// A Windows metafile written record by record, as RTF stores it (no placeable header).
class WmfWriter {
  public:
    WmfWriter& record(std::uint16_t function, std::vector<std::int16_t> params) {
        put32(std::uint32_t(3 + params.size()));
        put16(function);
        for (std::int16_t v : params) put16(std::uint16_t(v));
        return *this;
    }
    WmfWriter& textOut(int x, int y, const std::string& text) {
        std::vector<std::int16_t> params{std::int16_t(text.size())};
        pack(params, {text.begin(), text.end()});
        params.push_back(std::int16_t(y));
        params.push_back(std::int16_t(x));
        return record(0x0521, params);
    }
    // StretchDIBits of a whole DIB of width x height pixels to (x, y, w, h).
    WmfWriter& stretchDib(std::uint32_t rop, QRect dest, QSize source,
                          const std::vector<std::uint8_t>& dib) {
        std::vector<std::int16_t> params{std::int16_t(rop & 0xFFFF),
                                         std::int16_t(rop >> 16),
                                         0,
                                         std::int16_t(source.height()),
                                         std::int16_t(source.width()),
                                         0,
                                         0,
                                         std::int16_t(dest.height()),
                                         std::int16_t(dest.width()),
                                         std::int16_t(dest.y()),
                                         std::int16_t(dest.x())};
        pack(params, dib);
        return record(0x0F43, params);
    }
    WmfWriter& font(int height) {  // CreateFontIndirect "Arial", then SelectObject
        return record(0x02FB, {std::int16_t(height), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8,
                               'i' | 'a' << 8, 'l'})
            .record(0x012D, {0});
    }
    std::vector<std::uint8_t> bytes() {
        record(0, {});
        std::vector<std::uint8_t> out{1, 0, 9, 0, 0, 3};
        const std::uint32_t words = std::uint32_t(9 + body_.size() / 2);
        for (std::uint32_t v : {words & 0xFFFF, words >> 16, 8u, 0u, 0u, 0u})  // size, objects
            out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }

  private:
    static void pack(std::vector<std::int16_t>& words, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            words.push_back(
                std::int16_t(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8));
    }
    void put16(std::uint16_t v) {
        body_.insert(body_.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    }
    void put32(std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); }
    std::vector<std::uint8_t> body_;
};

// A bottom-up DIB: info header, palette (0xRRGGBB) and rows as given.
inline std::vector<std::uint8_t> dib(int width, int height, int bits,
                                     std::vector<std::uint32_t> palette,
                                     std::vector<std::uint8_t> rows) {
    std::vector<std::uint8_t> out;
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    put32(40), put32(std::uint32_t(width)), put32(std::uint32_t(height));
    put32(1u | std::uint32_t(bits) << 16), put32(0), put32(std::uint32_t(rows.size()));
    put32(0), put32(0), put32(std::uint32_t(palette.size())), put32(0);
    for (std::uint32_t c : palette) put32(c);  // B, G, R, 0 in memory
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// An enhanced metafile of 200 x 100 device pixels (100 a inch: a frame of 2 x 1 inch), record by
// record.
class EmfWriter {
  public:
    EmfWriter() {
        // The header; its size is set at the end.
        put({1, 108, 0, 0, 199, 99, 0, 0, 5080, 2540, 0x464D4520, 0x10000, 0, 0, 1, 0, 0, 0});
        put({1000, 1000, 254, 254, 0, 0, 0, 254000, 254000});  // device: pixels and millimetres
    }
    EmfWriter& record(std::uint32_t type, std::initializer_list<std::int32_t> params) {
        put({type, std::uint32_t(8 + 4 * params.size())});
        for (std::int32_t v : params) put({std::uint32_t(v)});
        return *this;
    }
    // StretchDIBits of a whole DIB (`source` pixels) to `dest` with raster operation `rop`.
    EmfWriter& stretchDib(QRect dest, std::uint32_t rop, QSize source,
                          const std::vector<std::uint8_t>& bitmap) {
        const std::uint32_t bmiSize = 40 + 4 * bitmap[32];  // the header and its palette
        put({81,
             std::uint32_t(80 + bitmap.size()),
             0,
             0,
             0,
             0,
             std::uint32_t(dest.x()),
             std::uint32_t(dest.y()),
             0,
             0,
             std::uint32_t(source.width()),
             std::uint32_t(source.height()),
             80,
             bmiSize,
             80 + bmiSize,
             std::uint32_t(bitmap.size()) - bmiSize,
             0,
             rop,
             std::uint32_t(dest.width()),
             std::uint32_t(dest.height())});
        out_.insert(out_.end(), bitmap.begin(), bitmap.end());
        return *this;
    }
    std::vector<std::uint8_t> bytes() {
        put({14, 20, 0, 16, 20});
        for (int i = 0; i < 4; ++i)
            out_[48 + std::size_t(i)] = std::uint8_t(out_.size() >> (8 * i));
        return out_;
    }

  private:
    void put(std::initializer_list<std::uint32_t> values) {
        for (std::uint32_t v : values)
            for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    std::vector<std::uint8_t> out_;
};

// Data as RTF writes a picture's bytes: two hex digits each.
inline std::string hexOf(const std::vector<std::uint8_t>& data) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : data) hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

}  // namespace vellumor::testing
