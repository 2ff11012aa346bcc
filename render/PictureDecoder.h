#pragma once
// Turns a picture stored in a document into something the renderer can draw, at the size the
// document asks for.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <string>

#include "rtf/Document.h"

class QPainter;

namespace vellumor::render {

struct DecodedPicture {
    QImage image;  // null when the picture cannot be drawn, and for metafiles kept only as SVG
    QSizeF displaySizeTwips;  // the box the document gives it (goal size, scale, crops applied)
    std::string problem;      // why it could not be drawn, for a warning on standard error
    // Metafiles only: the same drawing as SVG, and the part of it the crops leave, so that it
    // can be drawn as vectors (its text stays text in a PDF). Empty for bitmaps.
    QByteArray svg;
    QRectF svgViewBox;
};

struct DecodeOptions {
    // Also draw metafiles into `image` (at 150 dpi of their box, at most 4 megapixels), for
    // callers that cannot draw SVG. Off: drawPicture() draws them from their vectors.
    bool rasterizeMetafiles = false;
};

// PNG, JPEG, DIB and bitmaps through Qt's image readers; WMF and EMF through the metafile
// libraries. Never throws; a picture it cannot read keeps its box and names the problem.
DecodedPicture decodePicture(const rtf::Picture& picture, const DecodeOptions& options = {});

// Draws a decoded picture into `target` (a metafile cut to it and to its own clips): a metafile
// as vectors when its SVG is there, anything else as its image; nothing when there is neither.
void drawPicture(QPainter& painter, const QRectF& target, const DecodedPicture& picture);

}  // namespace vellumor::render
