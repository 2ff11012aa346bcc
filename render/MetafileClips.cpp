#include "render/MetafileClips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "render/MetafileBitmaps.h"
#include "render/PictureMetafiles.h"
#include "render/SvgClip.h"

namespace vellumor::render::detail {
namespace {

// A stand-in's colour: the marker bit, what it does, and the clip's number.
constexpr std::uint32_t kMarker = 0x800000, kSwitch = 0x400000, kEmpty = 0x200000,
                        kIdMask = 0x0FFFFF;
constexpr std::size_t kMaxRects = 64;  // a region cut into more pieces is left unclipped
// Past this many stand-ins (or saved states) the rest of the drawing is left unclipped, so that
// a metafile of nothing but clip records cannot make the drawing grow without bound.
constexpr std::size_t kMaxMarkers = 512, kMaxSaved = 4096;

ClipRect normalized(ClipRect r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

ClipRect intersection(ClipRect a, ClipRect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// What is left of `a` once `cut` is taken away: up to four rectangles.
void subtract(ClipRect a, ClipRect cut, std::vector<ClipRect>& out) {
    const ClipRect overlap = intersection(a, cut);
    if (overlap.empty()) {
        out.push_back(a);
        return;
    }
    const ClipRect pieces[] = {{a.left, a.top, a.right, overlap.top},
                               {a.left, overlap.bottom, a.right, a.bottom},
                               {a.left, overlap.top, overlap.left, overlap.bottom},
                               {overlap.right, overlap.top, a.right, overlap.bottom}};
    for (const ClipRect& piece : pieces)
        if (!piece.empty()) out.push_back(piece);
}

}  // namespace

void ClipTracker::setWhole(ClipRect whole) {
    whole = normalized(whole);
    if (!whole.empty()) whole_ = whole;
}

void ClipTracker::intersect(ClipRect rect) {
    rect = normalized(rect);
    State next{true, {}, 0};
    if (!state_.clipped) {
        if (!rect.empty()) next.rects.push_back(rect);
    } else {
        for (const ClipRect& r : state_.rects)
            if (const ClipRect cut = intersection(r, rect); !cut.empty()) next.rects.push_back(cut);
    }
    changed(std::move(next));
}

void ClipTracker::exclude(ClipRect rect) {
    rect = normalized(rect);
    State next{true, {}, 0};
    for (const ClipRect& r : state_.clipped ? state_.rects : std::vector<ClipRect>{whole_})
        subtract(r, rect, next.rects);
    changed(std::move(next));
}

void ClipTracker::select(std::vector<ClipRect> rects) {
    State next{true, {}, 0};
    for (ClipRect& r : rects)
        if (!normalized(r).empty()) next.rects.push_back(normalized(r));
    changed(std::move(next));
}

void ClipTracker::reset() {
    changed(State{});
}

void ClipTracker::offset(int dx, int dy) {
    if (!state_.clipped || (dx == 0 && dy == 0)) return;
    State next{true, state_.rects, 0};
    const auto moved = [](int v, int by) {
        return clampedCoordinate(static_cast<long long>(v) + by);
    };
    for (ClipRect& r : next.rects)
        r = {moved(r.left, dx), moved(r.top, dy), moved(r.right, dx), moved(r.bottom, dy)};
    changed(std::move(next));
}

void ClipTracker::save() {
    if (saved_.size() < kMaxSaved) saved_.push_back(state_);
}

void ClipTracker::restore(int which) {
    std::size_t keep = 0;  // how many saved states remain after the restore
    if (which < 0 && !saved_.empty())
        keep = saved_.size() - std::min<std::size_t>(saved_.size(), std::size_t(-which));
    else if (which > 0 && std::size_t(which) <= saved_.size())
        keep = std::size_t(which) - 1;
    else
        return;
    const std::uint32_t before = state_.id;
    state_ = saved_[keep];
    saved_.resize(keep);
    if (state_.id != before && !gaveUp_) mark({0, 0, 1, 1}, kMarker | kSwitch | state_.id);
}

void ClipTracker::mark(ClipRect rect, std::uint32_t colour) {
    markers_.push_back({rect, colour});
    ++marked_;
}

void ClipTracker::changed(State next) {
    if (gaveUp_) return;
    gaveUp_ = marked_ + next.rects.size() + 1 > kMaxMarkers || nextId_ > kIdMask;
    if (gaveUp_ || next.rects.size() > kMaxRects) next = State{};
    if (!next.clipped) {
        if (state_.id != 0) mark({0, 0, 1, 1}, kMarker | kSwitch);
        state_ = std::move(next);
        return;
    }
    next.id = nextId_++;
    if (next.rects.empty()) mark({0, 0, 1, 1}, kMarker | kEmpty | next.id);
    for (const ClipRect& r : next.rects) mark(r, kMarker | next.id);
    state_ = std::move(next);
}

std::vector<ClipMarker> ClipTracker::takeMarkers() {
    return std::exchange(markers_, {});
}

void EmfClipFollower::follow(const std::vector<std::uint8_t>& data, std::size_t pos,
                             std::size_t size) {
    enum : std::uint32_t {
        kSetWindowExt = 9,
        kSetWindowOrg = 10,
        kSetViewportExt = 11,
        kSetViewportOrg = 12,
        kSetMapMode = 17,
        kOffsetClip = 26,
        kExcludeClip = 29,
        kIntersectClip = 30,
        kSaveDc = 33,
        kRestoreDc = 34,
        kSetWorldTransform = 35,
        kModifyWorldTransform = 36,
        kSelectClipPath = 67,
        kExtSelectClipRgn = 75
    };
    const auto field = [&](std::size_t at) {
        return at + 4 <= size ? clampedCoordinate(std::int32_t(readU32(data, pos + at))) : 0;
    };
    const auto pair = [&](int(&into)[2]) { into[0] = field(8), into[1] = field(12); };
    const ClipRect rect{field(8), field(12), field(16), field(20)};
    switch (readU32(data, pos)) {
        case kSetWindowExt: pair(mapping_.windowExt); break;
        case kSetWindowOrg: pair(mapping_.windowOrg); break;
        case kSetViewportExt: pair(mapping_.viewportExt); break;
        case kSetViewportOrg: pair(mapping_.viewportOrg); break;
        case kSetMapMode: mapping_.mapMode = field(8); break;
        case kSetWorldTransform: mapping_.worldTransform = true; break;
        case kModifyWorldTransform: mapping_.worldTransform = field(32) != 1; break;
        case kOffsetClip: clip_.offset(field(8), field(12)); break;
        case kExcludeClip: clip_.exclude(rect); break;
        case kIntersectClip: clip_.intersect(rect); break;
        case kSelectClipPath: clip_.reset(); break;  // a path's outline is not followed
        case kExtSelectClipRgn: selectRegion(data, pos, size); break;
        case kSaveDc:
            clip_.save();
            saved_.push_back(mapping_);
            break;
        case kRestoreDc: {
            const int which = field(8);
            clip_.restore(which);
            if (which < 0 && std::size_t(-which) <= saved_.size()) {
                mapping_ = saved_[saved_.size() - std::size_t(-which)];
                saved_.resize(saved_.size() - std::size_t(-which));
            }
            break;
        }
        default: break;
    }
}

bool EmfClipFollower::toLogical(ClipRect& rect) const {
    const Mapping& m = mapping_;
    if (m.worldTransform || (m.mapMode >= 2 && m.mapMode <= 6)) return false;
    const bool scaled = m.mapMode == 7 || m.mapMode == 8;  // isotropic, anisotropic
    if (scaled && (m.viewportExt[0] == 0 || m.viewportExt[1] == 0)) return false;
    const auto map = [&](int v, int axis) {
        const double scale = scaled ? double(m.windowExt[axis]) / m.viewportExt[axis] : 1.0;
        const double logical = (double(v) - m.viewportOrg[axis]) * scale + m.windowOrg[axis];
        return clampedCoordinate(std::llround(std::clamp(logical, -1e9, 1e9)));
    };
    rect = {map(rect.left, 0), map(rect.top, 1), map(rect.right, 0), map(rect.bottom, 1)};
    return true;
}

// EMR_EXTSELECTCLIPRGN: a region (a header, then rectangles) combined with the clip by a mode.
void EmfClipFollower::selectRegion(const std::vector<std::uint8_t>& data, std::size_t pos,
                                   std::size_t size) {
    constexpr std::uint32_t kAnd = 1, kDiff = 4, kCopy = 5;
    const std::uint32_t dataSize = readU32(data, pos + 8), mode = readU32(data, pos + 12);
    if (dataSize == 0 || size < 48) {
        if (mode == kCopy) clip_.reset();
        return;
    }
    const std::size_t count = readU32(data, pos + 24);
    std::vector<ClipRect> rects;
    for (std::size_t i = 0; i < count && 48 + 16 * (i + 1) <= size && rects.size() <= 64; ++i) {
        const std::size_t at = pos + 48 + 16 * i;
        const auto corner = [&](std::size_t offset) {
            return clampedCoordinate(std::int32_t(readU32(data, at + offset)));
        };
        ClipRect r{corner(0), corner(4), corner(8), corner(12)};
        if (!toLogical(r)) {
            clip_.reset();
            return;
        }
        rects.push_back(r);
    }
    if (mode == kCopy)
        clip_.select(std::move(rects));
    else if (mode == kAnd && rects.size() == 1)
        clip_.intersect(rects.front());
    else if (mode == kDiff)
        for (const ClipRect& r : rects) clip_.exclude(r);
    else
        clip_.reset();
}

bool isClipMarker(std::uint32_t colour) {
    return (colour & kMarker) != 0;
}

namespace {

struct Marker {
    std::size_t start = 0, end = 0;
    std::uint32_t colour = 0;
    std::string rect;  // the <rect> it adds to its clip
};

std::vector<Marker> findMarkers(const std::string& svg, double pad) {
    std::vector<Marker> markers;
    std::size_t at = 0;
    while ((at = svg.find("<image ", at)) != std::string::npos) {
        const std::size_t end = svg.find("/>", at);
        if (end == std::string::npos) break;
        const std::string element = svg.substr(at, end + 2 - at);
        const std::uint32_t colour = standInColour(element);
        if (isClipMarker(colour)) {
            double x = svgAttribute(element, "x"), y = svgAttribute(element, "y");
            double w = svgAttribute(element, "width"), h = svgAttribute(element, "height");
            if (w < 0) x += w, w = -w;
            if (h < 0) y += h, h = -h;
            w += pad, h += pad;  // see halfWidestLine
            char rect[160];
            std::snprintf(rect, sizeof rect, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/>",
                          x, y, w, h);
            markers.push_back({at, end + 2, colour, rect});
        }
        at = end;
    }
    return markers;
}

int groupDepthChange(const std::string& svg, std::size_t from, std::size_t to) {
    int depth = 0;
    for (std::size_t at = svg.find("<", from); at < to; at = svg.find("<", at + 1)) {
        if (svg.compare(at, 4, "</g>") == 0)
            --depth;
        else if (svg.compare(at, 3, "<g ") == 0 || svg.compare(at, 3, "<g>") == 0)
            ++depth;
    }
    return depth;
}

void dropLibraryClips(std::string& svg) {
    static const std::string kClip = " clip-path=\"url(#clip-";
    std::size_t at = 0;
    while ((at = svg.find(kClip, at)) != std::string::npos) {
        const std::size_t end = svg.find('"', at + kClip.size());
        if (end == std::string::npos) break;
        svg.erase(at, end + 1 - at);
    }
}

}  // namespace

void groupClippedElements(std::string& svg) {
    dropLibraryClips(svg);
    if (svg.find("<image ") == std::string::npos) return;
    const std::size_t svgAt = svg.find("<svg ");
    const double width =
        svgAt == std::string::npos
            ? 0
            : svgAttribute(svg.substr(svgAt, svg.find('>', svgAt) - svgAt), "width");
    const std::vector<Marker> markers = findMarkers(svg, halfWidestLine(svg, width));
    if (markers.empty()) return;
    std::map<std::uint32_t, std::string> regions;  // a clip's number to its rectangles
    for (const Marker& m : markers)
        if ((m.colour & kSwitch) == 0 && (m.colour & kEmpty) == 0)
            regions[m.colour & kIdMask] += m.rect;
    std::string grouped, bare;  // with the groups; with the stand-ins merely removed
    std::uint32_t current = 0;
    std::set<std::uint32_t> defined;
    std::size_t copied = 0;
    int depth = 0, groupDepth = 0;
    bool nests = true;
    for (const Marker& m : markers) {
        grouped.append(svg, copied, m.start - copied);
        bare.append(svg, copied, m.start - copied);
        depth += groupDepthChange(svg, copied, m.start);
        copied = m.end;
        const std::uint32_t next = m.colour & kIdMask;
        if (next == current) continue;
        if (current != 0) {
            nests = nests && depth == groupDepth;
            grouped += "</g>";
        }
        if (next != 0) {
            const std::string id = "vellumor-clip-" + std::to_string(next);
            if (defined.insert(next).second)
                grouped +=
                    "<defs><clipPath id=\"" + id + "\">" + regions[next] + "</clipPath></defs>";
            grouped += "<g clip-path=\"url(#" + id + ")\">";
            groupDepth = depth;
        }
        current = next;
    }
    std::size_t close = svg.size();
    if (current != 0) {  // the group ends where the element holding it does
        int level = 0;
        for (std::size_t at = svg.find('<', copied); at != std::string::npos;
             at = svg.find('<', at + 1)) {
            if (svg.compare(at, 6, "</svg>") == 0 ||
                (svg.compare(at, 4, "</g>") == 0 && level-- == 0)) {
                close = at;
                break;
            }
            if (svg.compare(at, 3, "<g ") == 0 || svg.compare(at, 3, "<g>") == 0) ++level;
        }
        nests = nests && close < svg.size();
    }
    bare.append(svg, copied);
    if (!nests) {
        svg = std::move(bare);
        return;
    }
    grouped.append(svg, copied, close - copied);
    if (current != 0) grouped += "</g>";
    grouped.append(svg, close);
    svg = std::move(grouped);
}

}  // namespace vellumor::render::detail
