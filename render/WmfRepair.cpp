#include "render/WmfRepair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "render/MetafileClips.h"
#include "render/PictureMetafiles.h"

namespace vellumor::render::detail {
namespace {

// Record functions (the low byte names the call, the high byte its parameter size).
enum : std::uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kRestoreDc = 0x0127,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kSetTextAlign = 0x012E,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kIntersectClipRect = 0x0416,
    kExcludeClipRect = 0x0415,
    kSelectClipRegion = 0x012C,
    kOffsetClipRgn = 0x0220,
    kCreateRegion = 0x06FF,
    kSetViewportExt = 0x020E,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kCreateFont = 0x02FB,
    kTextOut = 0x0521,
    kExtTextOut = 0x0A32,
    kStretchDib = 0x0F43,
    kDibStretchBlt = 0x0B41,
    kDibBitBlt = 0x0940,
};

constexpr std::size_t kMaxBlits = 4096, kMaxTexts = 65536;

bool createsObject(std::uint16_t function) {
    switch (function) {
        case 0x02FA:  // pen
        case 0x02FC:  // brush
        case kCreateFont:
        case 0x00F7:  // palette
        case 0x01F9:  // pattern brush
        case 0x0142:  // DIB pattern brush
        case kCreateRegion: return true;
        default: return false;
    }
}

std::int16_t s16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::int16_t(readU16(d, at));
}

// Text alignment: the vertical part is top (0), bottom (8) or baseline (24).
constexpr std::uint16_t kAlignVertical = 24, kAlignBottom = 8, kAlignBaseline = 24;
constexpr std::uint16_t kAlignUpdateCp = 1;
// A face's ascent and descent in ems, near those of the Windows core fonts; and a cell height
// (a positive font height) in ems.
constexpr double kAscentEm = 0.9, kDescentEm = 0.21, kCellEm = 1.12;

struct Font {
    double em = 0;  // logical units
    double escapementDegrees = 0;
    std::string face;
};

// What SaveDC must carry over, and which font is selected.
struct DcState {
    std::uint16_t textAlign = 0;
    std::optional<std::uint32_t> textColor;
    std::optional<std::uint16_t> polyFillMode, rop2;
    int font = -1;
};

class WmfRewriter {
  public:
    WmfRewriter(const std::vector<std::uint8_t>& data, std::size_t base, int ySign,
                bool dropMapMode, PreparedWmf& prepared)
        : data_(data),
          blits_(prepared.blits),
          texts_(prepared.texts),
          objectLimit_(std::max<int>(readU16(data, base + 10), 1)),
          ySign_(ySign),
          dropMapMode_(dropMapMode) {}

    // Appends the record at `pos` of `words` 16-bit words, rewritten, to `out`.
    void rewrite(std::size_t pos, std::size_t words, std::vector<std::uint8_t>& out) {
        if (replaceBlit(pos, words, out)) return;
        const std::size_t at = out.size();
        out.insert(out.end(), data_.begin() + std::ptrdiff_t(pos),
                   data_.begin() + std::ptrdiff_t(pos + words * 2));
        const std::uint16_t function = readU16(out, at + 4);
        const std::size_t params = at + 6, end = out.size();
        if (createsObject(function)) {
            const int slot = addObject(function == kCreateFont ? fontOf(out, params, end)
                                                               : std::optional<Font>());
            if (function == kCreateRegion && slot >= 0) regions_[slot] = regionOf(out, params, end);
        }
        if (followClip(function, out, params, end)) {
            // The library clips nothing it draws but keeps the region at a cost that grows with
            // every change: the record becomes one that changes nothing, as for SetMapMode below.
            putU16(out, at + 4, kSetBkMode);
            putU16(out, params, 2);
        }
        switch (function) {
            case kSaveDc:
                saved_.push_back(state_);
                appendState(out);
                break;
            case kRestoreDc: restore(s16(out, params)); break;
            case kSetTextAlign:
                state_.textAlign = readU16(out, params);
                putU16(out, params, (state_.textAlign & ~kAlignVertical) | kAlignBaseline);
                break;
            case kSetTextColor: state_.textColor = readU32(out, params); break;
            case kSetPolyFillMode: state_.polyFillMode = readU16(out, params); break;
            case kSetRop2: state_.rop2 = readU16(out, params); break;
            case kSetBkMode: putU16(out, params, 2); break;  // see the header
            case kSetMapMode:
                // Played as set up by the placeable header instead (a record of the same size
                // that changes nothing).
                if (dropMapMode_ && (readU16(out, params) == 7 || readU16(out, params) == 8)) {
                    putU16(out, at + 4, kSetBkMode);
                    putU16(out, params, 2);
                }
                break;
            case kSelectObject:
                if (fonts_.count(readU16(out, params)) != 0) state_.font = readU16(out, params);
                break;
            case kDeleteObject: removeObject(readU16(out, params)); break;
            case kTextOut:
                if (params + 2 <= end) {
                    const std::size_t length = readU16(out, params);
                    const std::size_t y = params + 2 + (length + 1) / 2 * 2;
                    keepText(out, params + 2, length, end);
                    moveToBaseline(out, y, y + 2, end);
                }
                break;
            case kExtTextOut:
                if (params + 8 <= end)
                    keepText(out, params + 8 + ((readU16(out, params + 6) & 6) != 0 ? 8 : 0),
                             readU16(out, params + 4), end);
                moveToBaseline(out, params, params + 2, end);
                break;
            default: break;
        }
    }

  private:
    // The clip the record leaves, and stand-ins for it after the record (see MetafileClips.h).
    // True for a record that changes the clip.
    bool followClip(std::uint16_t function, std::vector<std::uint8_t>& out, std::size_t params,
                    std::size_t end) {
        const auto param = [&](int i) { return int(s16(out, params + 2 * std::size_t(i))); };
        const auto has = [&](int count) { return params + 2 * std::size_t(count) <= end; };
        switch (function) {
            case kSetWindowOrg:
            case kSetWindowExt:
                if (has(2))
                    (function == kSetWindowOrg ? windowOrg_ : windowExt_) = {param(1), param(0)};
                clip_.setWhole({windowOrg_.first, windowOrg_.second,
                                windowOrg_.first + windowExt_.first,
                                windowOrg_.second + windowExt_.second});
                break;
            case kIntersectClipRect:
            case kExcludeClipRect:
                if (!has(4)) break;
                if (function == kIntersectClipRect)
                    clip_.intersect({param(3), param(2), param(1), param(0)});
                else
                    clip_.exclude({param(3), param(2), param(1), param(0)});
                break;
            case kSelectClipRegion: {
                const auto region = regions_.find(has(1) ? param(0) : -1);
                if (region == regions_.end())
                    clip_.reset();  // no region: the clip is taken away
                else
                    clip_.select(region->second);
                break;
            }
            case kOffsetClipRgn:
                if (has(2)) clip_.offset(param(1), param(0));
                break;
            case kSaveDc: clip_.save(); break;
            case kRestoreDc:
                if (has(1)) clip_.restore(param(0));
                break;
            default: return false;
        }
        for (const ClipMarker& marker : clip_.takeMarkers())
            appendStandIn(out, marker.rect, marker.colour);
        return function != kSaveDc && function != kRestoreDc && function != kSetWindowOrg &&
               function != kSetWindowExt;
    }

    // A region object's rectangles: its scans, each a band of left-right pairs.
    static std::vector<ClipRect> regionOf(const std::vector<std::uint8_t>& out, std::size_t params,
                                          std::size_t end) {
        std::vector<ClipRect> rects;
        const std::size_t scans = readU16(out, params + 10);
        std::size_t at = params + 22;
        for (std::size_t i = 0; i < scans && at + 6 <= end; ++i) {
            const std::size_t count = readU16(out, at);
            const int top = s16(out, at + 2), bottom = s16(out, at + 4);
            for (std::size_t k = 0; k + 1 < count && at + 6 + 2 * k + 4 <= end; k += 2)
                rects.push_back({s16(out, at + 6 + 2 * k), top, s16(out, at + 8 + 2 * k), bottom});
            at += 8 + 2 * count;
        }
        return rects;
    }

    // A DIBSTRETCHBLT of a one-pixel bitmap of colour `colour` to `dest`.
    static void appendStandIn(std::vector<std::uint8_t>& out, ClipRect dest, std::uint32_t colour) {
        const auto clamped = [](int v) { return std::uint16_t(std::clamp(v, -32768, 32767)); };
        appendRecord(out, kDibStretchBlt,
                     {0x0020, 0x00CC, 1, 1, 0, 0, clamped(dest.bottom - dest.top),
                      clamped(dest.right - dest.left), clamped(dest.top), clamped(dest.left),
                      // BITMAPINFOHEADER: 40 bytes, 1 x 1 pixel, 1 plane, 24 bits, 4 bytes of data
                      40, 0, 1, 0, 1, 0, 1, 24, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      std::uint16_t(colour & 0xFFFF), std::uint16_t(colour >> 16)});
    }

    // A bitmap record becomes a DIBSTRETCHBLT of a one-pixel bitmap to the same place.
    bool replaceBlit(std::size_t pos, std::size_t words, std::vector<std::uint8_t>& out) {
        const std::uint16_t function = readU16(data_, pos + 4);
        if (function != kStretchDib && function != kDibStretchBlt && function != kDibBitBlt)
            return false;
        const std::size_t params = pos + 6, end = pos + words * 2;
        const auto param = [&](int i) { return int(s16(data_, params + 2 * std::size_t(i))); };
        MetafileBlit blit;
        blit.rasterOperation = readU32(data_, params);
        int dest[4] = {};  // y, x, height, width
        std::size_t dibAt = 0;
        if (function == kStretchDib) {
            blit.sourceHeight = param(3), blit.sourceWidth = param(4);
            blit.sourceY = param(5), blit.sourceX = param(6);
            dest[2] = param(7), dest[3] = param(8), dest[0] = param(9), dest[1] = param(10);
            dibAt = params + 22;
        } else if (function == kDibStretchBlt) {
            blit.sourceHeight = param(2), blit.sourceWidth = param(3);
            blit.sourceY = param(4), blit.sourceX = param(5);
            dest[2] = param(6), dest[3] = param(7), dest[0] = param(8), dest[1] = param(9);
            dibAt = params + 20;
        } else {
            blit.sourceY = param(2), blit.sourceX = param(3);
            dest[2] = blit.sourceHeight = param(4), dest[3] = blit.sourceWidth = param(5);
            dest[0] = param(6), dest[1] = param(7);
            dibAt = params + 16;
        }
        // Without a bitmap (a pattern or a fill), or past the count kept: left to the library.
        if (dibAt + 40 > end || readU32(data_, dibAt) < 12 || blits_.size() >= kMaxBlits)
            return false;
        blit.dib.assign(data_.begin() + std::ptrdiff_t(dibAt), data_.begin() + std::ptrdiff_t(end));
        blits_.push_back(std::move(blit));
        appendStandIn(out, {dest[1], dest[0], dest[1] + dest[3], dest[0] + dest[2]},
                      std::uint32_t(blits_.size()));
        return true;
    }

    // A positive height is the character cell; the library takes it for the em, so it is
    // rewritten as the em (negative) it stands for.
    static std::optional<Font> fontOf(std::vector<std::uint8_t>& out, std::size_t params,
                                      std::size_t end) {
        if (params + 6 > end) return Font{};
        Font font;
        const int height = s16(out, params);
        if (height > 0) {
            const int em = std::max(1, int(std::lround(height / kCellEm)));
            putU16(out, params, std::uint16_t(-em));
            font.em = em;
        } else {
            font.em = -double(height);
        }
        font.escapementDegrees = s16(out, params + 4) / 10.0;
        for (std::size_t i = params + 18; i < std::min(end, params + 50) && out[i] != 0; ++i)
            font.face += char(out[i]);
        return font;
    }

    int addObject(std::optional<Font> font) {
        int slot = -1;
        if (!freed_.empty() && *freed_.begin() < nextUnused_) {
            slot = *freed_.begin();
            freed_.erase(freed_.begin());
        } else if (nextUnused_ < objectLimit_) {
            slot = nextUnused_++;
        }
        if (slot >= 0 && font) fonts_[slot] = *font;
        return slot;
    }

    void removeObject(int slot) {
        if (slot >= nextUnused_ || freed_.count(slot) != 0) return;
        freed_.insert(slot);
        fonts_.erase(slot);
        regions_.erase(slot);
        if (state_.font == slot) state_.font = -1;
    }

    void restore(int which) {
        if (saved_.empty()) return;
        std::size_t keep = 0;  // how many saved states remain after the restore
        if (which < 0)         // the last -which states, or as many as there are
            keep = saved_.size() - std::min<std::size_t>(saved_.size(), std::size_t(-which));
        else if (which > 0 && std::size_t(which) <= saved_.size())
            keep = std::size_t(which) - 1;
        else
            return;
        state_ = saved_[keep];
        saved_.resize(keep);
    }

    static void appendRecord(std::vector<std::uint8_t>& out, std::uint16_t function,
                             std::initializer_list<std::uint16_t> params) {
        const std::size_t at = out.size();
        out.resize(at + 6 + params.size() * 2);
        putU32(out, at, std::uint32_t(3 + params.size()));
        putU16(out, at + 4, function);
        std::size_t p = at + 6;
        for (std::uint16_t v : params) putU16(out, std::exchange(p, p + 2), v);
    }

    // The library starts the state after SaveDC afresh; the state is set again.
    void appendState(std::vector<std::uint8_t>& out) const {
        appendRecord(out, kSetTextAlign,
                     {std::uint16_t((state_.textAlign & ~kAlignVertical) | kAlignBaseline)});
        if (state_.textColor)
            appendRecord(
                out, kSetTextColor,
                {std::uint16_t(*state_.textColor), std::uint16_t(*state_.textColor >> 16)});
        if (state_.polyFillMode) appendRecord(out, kSetPolyFillMode, {*state_.polyFillMode});
        if (state_.rop2) appendRecord(out, kSetRop2, {*state_.rop2});
    }

    void keepText(const std::vector<std::uint8_t>& out, std::size_t at, std::size_t length,
                  std::size_t end) {
        if (length == 0 || at + length > end || texts_.size() >= kMaxTexts) return;
        const auto font = fonts_.find(state_.font);
        texts_.push_back({std::string(out.begin() + std::ptrdiff_t(at),
                                      out.begin() + std::ptrdiff_t(at + length)),
                          font == fonts_.end() ? std::string() : font->second.face});
    }

    // Text aligned to its top or bottom is moved so that it is aligned to its baseline, which
    // the library places exactly.
    void moveToBaseline(std::vector<std::uint8_t>& out, std::size_t yAt, std::size_t xAt,
                        std::size_t end) const {
        const auto font = fonts_.find(state_.font);
        if (xAt + 2 > end || font == fonts_.end() || (state_.textAlign & kAlignUpdateCp) != 0)
            return;
        const std::uint16_t vertical = state_.textAlign & kAlignVertical;
        double down = 0;  // from the reference point to the baseline, along the glyphs' down
        if (vertical == 0) down = font->second.em * kAscentEm;
        if (vertical == kAlignBottom) down = -font->second.em * kDescentEm;
        if (down == 0) return;
        const double angle = font->second.escapementDegrees * M_PI / 180.0;
        const long x = std::lround(s16(out, xAt) + down * std::sin(angle));
        const long y = std::lround(s16(out, yAt) + down * std::cos(angle) * ySign_);
        putU16(out, xAt, std::uint16_t(std::clamp<long>(x, -32768, 32767)));
        putU16(out, yAt, std::uint16_t(std::clamp<long>(y, -32768, 32767)));
    }

    const std::vector<std::uint8_t>& data_;
    std::vector<MetafileBlit>& blits_;
    std::vector<MetafileText>& texts_;
    const int objectLimit_;
    const int ySign_;
    const bool dropMapMode_;
    DcState state_;
    std::vector<DcState> saved_;
    int nextUnused_ = 0;
    std::set<int> freed_;
    std::map<int, Font> fonts_;
    std::map<int, std::vector<ClipRect>> regions_;
    ClipTracker clip_;
    std::pair<int, int> windowOrg_{0, 0}, windowExt_{0, 0};
};

}  // namespace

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
    // First pass: where the whole records end, the frame, and how y runs.
    std::size_t pos = base + 18, maxRecord = 3;
    bool ended = false, viewportExt = false;
    int ySign = 1, mapMode = 1;
    while (pos + 6 <= data.size()) {
        const std::uint32_t words = readU32(data, pos);
        const std::uint16_t function = readU16(data, pos + 4);
        if (words < 3 || words > (data.size() - pos) / 2) break;
        if (function == kSetWindowExt && words >= 5) {
            ySign = s16(data, pos + 6) < 0 ? -1 : 1;
            if (base == 0 && frameW == 0) {
                frameH = std::abs(s16(data, pos + 6));
                frameW = std::abs(s16(data, pos + 8));
            }
        }
        if (function == kSetViewportExt) viewportExt = true;
        if (function == kSetMapMode && words >= 4) mapMode = readU16(data, pos + 6);
        maxRecord = std::max<std::size_t>(maxRecord, words);
        pos += std::size_t(words) * 2;
        if (function == kEof) {
            ended = true;
            break;
        }
    }
    if (pos == base + 18) {
        problem = "the Windows metafile holds no drawing";
        return false;
    }
    if (mapMode >= 2 && mapMode <= 6) ySign = -1;  // metric and English modes: y runs up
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
    b.insert(b.end(), data.begin() + std::ptrdiff_t(base),
             data.begin() + std::ptrdiff_t(base + 18));
    // A bare metafile in an anisotropic window without a viewport is drawn into the frame,
    // which is what the library does for the default mapping.
    WmfRewriter rewriter(data, base, ySign, base == 0 && !viewportExt, out);
    for (std::size_t at = base + 18; at < pos;) {
        const std::size_t words = readU32(data, at);
        rewriter.rewrite(at, words, b);
        at += words * 2;
    }
    if (!ended) b.insert(b.end(), {3, 0, 0, 0, 0, 0});
    putU32(b, headerAt + 6, std::uint32_t((b.size() - headerAt) / 2));  // file size in words
    putU32(b, headerAt + 12, std::uint32_t(std::max<std::size_t>(maxRecord, 35)));  // stand-ins: 35
    return true;
}

}  // namespace vellumor::render::detail
