#pragma once
// Turns a picture stored in a document into something the renderer can draw, at the size the
// document asks for.
#include <QImage>
#include <QSizeF>

#include <string>

#include "rtf/Document.h"

namespace vellumor::render {

struct DecodedPicture {
    QImage image;            // null when the picture cannot be drawn
    QSizeF displaySizeTwips;  // the box the document gives it (goal size, scale, crops applied)
    std::string problem;     // why it could not be drawn, for a warning on standard error
};

// PNG, JPEG, DIB and bitmaps through Qt's image readers; WMF and EMF through the metafile
// libraries. Never throws; a picture it cannot read keeps its box and names the problem.
DecodedPicture decodePicture(const rtf::Picture& picture);

}  // namespace vellumor::render
