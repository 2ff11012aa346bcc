#pragma once
// A metafile's clip region followed record by record, and put into its SVG as clipped groups.
// The metafile libraries clip nothing (WMF) or keep the clip past the RestoreDC that ends it
// (EMF: a table's borders vanished), so the clip is tracked here while the records are
// rewritten: each change becomes one-pixel stand-in bitmaps (as for the metafile's own bitmaps,
// see WmfRepair.h) drawn over the clip's rectangles, which the library maps into the SVG's
// space like any drawing; the SVG's elements between two changes then go into a group clipped
// to those rectangles.
#include <cstdint>
#include <string>
#include <vector>

namespace vellumor::render::detail {

// A coordinate kept within 2^28 of 0, so that sums and differences of a few stay an int.
inline int clampedCoordinate(long long v) {
    constexpr long long kLimit = 1LL << 28;
    return int(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

struct ClipRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // logical units, right and bottom outside
    bool empty() const { return right <= left || bottom <= top; }
};

// A stand-in to draw: its destination and the colour that tells what it stands for.
struct ClipMarker {
    ClipRect rect;
    std::uint32_t colour = 0;
};

class ClipTracker {
  public:
    // `whole` stands for "no clip" where a region must be cut from it (ExcludeClipRect).
    void setWhole(ClipRect whole);
    void intersect(ClipRect rect);
    void exclude(ClipRect rect);
    void select(std::vector<ClipRect> rects);  // the region's rectangles
    void reset();                              // no clip
    void offset(int dx, int dy);
    void save();
    void restore(int which);  // negative: that many states back; positive: that saved state

    // The stand-ins for the changes since the last call, in order.
    std::vector<ClipMarker> takeMarkers();

  private:
    struct State {
        bool clipped = false;
        std::vector<ClipRect> rects;
        std::uint32_t id = 0;  // 0: not clipped
    };
    void changed(State next);
    void mark(ClipRect rect, std::uint32_t colour);

    ClipRect whole_{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27};
    State state_;
    std::vector<State> saved_;
    std::vector<ClipMarker> markers_;
    std::uint32_t nextId_ = 1;
    std::size_t marked_ = 0;
    bool gaveUp_ = false;  // too many changes: no clip from here on
};

// An enhanced metafile's clip, followed record by record. Regions come in device units and are
// taken back to logical ones through the window and viewport; under a world transform or a
// metric mapping mode they are not followed (the drawing is left unclipped there).
class EmfClipFollower {
  public:
    void follow(const std::vector<std::uint8_t>& data, std::size_t pos, std::size_t size);
    std::vector<ClipMarker> takeMarkers() { return clip_.takeMarkers(); }

  private:
    struct Mapping {
        int mapMode = 1;
        bool worldTransform = false;
        int windowOrg[2] = {0, 0}, windowExt[2] = {1, 1}, viewportOrg[2] = {0, 0},
            viewportExt[2] = {1, 1};
    };
    bool toLogical(ClipRect& rect) const;
    void selectRegion(const std::vector<std::uint8_t>& data, std::size_t pos, std::size_t size);

    ClipTracker clip_;
    Mapping mapping_;
    std::vector<Mapping> saved_;
};

// True for the colour of a clip stand-in (the metafile's bitmaps are numbered from 1 up).
bool isClipMarker(std::uint32_t colour);

// Replaces the clip stand-ins in `svg` by groups clipped to their rectangles and drops the
// library's own clip-path attributes. Leaves `svg` without stand-ins and unclipped when the
// groups would not nest.
void groupClippedElements(std::string& svg);

}  // namespace vellumor::render::detail
