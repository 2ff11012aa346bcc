#pragma once
// The primary display and window placement, in twips (15 twips to a pixel).

namespace vellumor {

inline constexpr double kTwipsPerPixel = 15.0;

class Screen {
  public:
    virtual ~Screen() = default;
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;
};

// A top-level window as the window utilities see it: outer size and position in twips.
class PlacedWindow {
  public:
    virtual ~PlacedWindow() = default;
    virtual double outerWidthTwips() const = 0;
    virtual double outerHeightTwips() const = 0;
    virtual void setLeftTwips(double left) = 0;
    virtual void setTopTwips(double top) = 0;
};

}  // namespace vellumor
