#pragma once
// Lengths for a QTextDocument laid out on the PDF writer. Qt takes some format properties in
// device pixels (horizontal block margins, text indent) and others in 1/96 inch units that it
// multiplies by the device resolution itself (vertical block margins, line heights, tab
// positions, tables, images). The document model measures in twips.
#include <QPaintDevice>

namespace vellumor::render {

// The PDF writer's resolution. Fine enough for glyph positions, coarse enough that a long
// document stays inside the layout's fixed-point range (about 4000 Letter pages in one flow).
inline constexpr int kPdfResolution = 720;

class Units {
  public:
    // logicalDpi: the paint device's; screenDpi: what Qt treats as one unit of "scaled" lengths.
    Units(int logicalDpi, int screenDpi)
        : pixelsPerTwip_(logicalDpi / 1440.0), scaledPerTwip_(screenDpi / 1440.0) {}
    static Units forDevice(const QPaintDevice& device);

    // Device pixels: page geometry, painting, horizontal block margins and text indent.
    qreal px(double twips) const { return twips * pixelsPerTwip_; }
    // Lengths Qt scales to the device itself.
    qreal scaled(double twips) const { return twips * scaledPerTwip_; }
    double twipsFromPx(qreal pixels) const { return pixels / pixelsPerTwip_; }
    qreal scaledFromPx(qreal pixels) const { return pixels * scaledPerTwip_ / pixelsPerTwip_; }
    // Device pixels for a length given in scaled units.
    qreal pxFromScaled(qreal value) const { return value * pixelsPerTwip_ / scaledPerTwip_; }

  private:
    qreal pixelsPerTwip_;
    qreal scaledPerTwip_;
};

}  // namespace vellumor::render
