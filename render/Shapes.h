#pragma once
// Drawings anchored in paragraphs (shapes, picture frames, text boxes, groups): where they
// go on the page, the room the body's text leaves them, and how they are painted.
#include <QPainter>
#include <QRectF>
#include <QTextCursor>

#include <functional>
#include <string>
#include <vector>

#include "render/FlowBuilder.h"
#include "rtf/Document.h"

namespace vellumor::render {

// Records the paragraph's drawings in the flow's context. In the body, a drawing that text
// must not run through (wrap above and below, or around a box that leaves no useful room
// beside it) widens the paragraph's space before, so its text starts below the drawing.
void anchorShapes(QTextCursor& cursor, const std::vector<rtf::Shape>& shapes, int columnWidthTwips,
                  BuildContext& context);

// The areas a drawing can be placed relative to, on the page being painted (device pixels).
struct PlacementFrame {
    QRectF page, margin, column;
    qreal paragraphTop = 0;
};

// The drawing's box on the page: its \shpleft.. from what it names, or its posh/posv alignment.
QRectF placeShape(const rtf::Shape& shape, const PlacementFrame& frame, const Units& units);

// Lays text-box content out in a box and draws it.
using TextBoxPainter = std::function<void(const std::vector<rtf::Block>&, const QRectF&)>;

// Paints a drawing (and a group's children) into its box.
void paintShape(QPainter& painter, const rtf::Shape& shape, const QRectF& box, const Units& units,
                const TextBoxPainter& drawText);

// A shape property as a number, or `fallback` when the shape does not give it.
long long shapeProperty(const rtf::Shape& shape, const char* name, long long fallback);

}  // namespace vellumor::render
