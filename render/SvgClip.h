#pragma once
// A metafile's clip regions, drawn. The metafile libraries write a clip as SVG's clip-path, which
// Qt's SVG renderer ignores: a chart's lines ran past its plot area and bitmaps past the region
// they were cut to. The drawing is therefore drawn a layer at a time, each run of elements that
// share a clip as an SVG of its own under the painter's clip.
#include <QByteArray>
#include <QPainterPath>
#include <QRectF>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace vellumor::render {

struct SvgClipLayer {
    QByteArray svg;  // the whole document with only this layer's drawing elements
    bool clipped = false;
    QPainterPath clip;  // in the document's user space; empty and clipped: nothing shows
};

// The layers in drawing order; one unclipped layer holding `svg` as it is when nothing in it is
// clipped (or it is not readable, or clipped in too many pieces to draw apart).
std::vector<SvgClipLayer> svgClipLayers(const QByteArray& svg);

// The clip of each <text> element in document order (none where it is not clipped), for text
// drawn apart from the drawing; empty when nothing is clipped.
std::vector<std::optional<QPainterPath>> svgTextClips(const QByteArray& svg);

// Half the widest line an SVG draws (at most a fortieth of `drawingWidth`). Windows draws the
// right and bottom edges of a rectangle a pixel inside the coordinates it is given, so a frame
// drawn along the right or bottom edge of a clip (or of the picture) shows whole; here lines are
// centred on their coordinates, so clips give them half a line more on those two sides.
double halfWidestLine(const std::string& svg, double drawingWidth);

// Draws `svg` into `target` showing `viewBox` of it (its own view box when invalid), cut to
// `target` and to each element's clip. False when there was nothing readable to draw.
bool renderClippedSvg(QPainter& painter, const QRectF& target, const QByteArray& svg,
                      const QRectF& viewBox = {});

}  // namespace vellumor::render
