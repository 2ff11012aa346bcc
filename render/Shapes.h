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

// Records the paragraph's drawings in the flow's context; called at the paragraph's start. In
// the body (not in a table), text wraps beside a drawing anchored to the paragraph that leaves
// room beside it, and goes below one that wraps above and below or leaves no useful room; in a
// table cell it wraps beside one that leaves room, and runs over any other.
void anchorShapes(QTextCursor& cursor, const std::vector<rtf::Shape>& shapes, int columnWidthTwips,
                  bool inBody, BuildContext& context);

// After layout: the first line of each paragraph that would start inside such a drawing moves
// below it (by widening that paragraph's space before), and a drawing that would run off the
// foot of its page takes its paragraph to the next page. The drawing's place is the anchoring
// paragraph's text top as it was before any of that paragraph's own shift.
void keepTextClearOfShapes(QTextDocument& document, std::vector<ShapeAnchor>& anchors,
                           const Units& units, qreal pageHeight);

// Where an anchor's paragraph starts: its first line's top less its own shift (device pixels).
qreal anchorOrigin(const QTextDocument& document, const ShapeAnchor& anchor);

// The areas a drawing can be placed relative to, on the page being painted (device pixels).
struct PlacementFrame {
    QRectF page, margin, column;
    qreal paragraphTop = 0;
    // An even page of a document with mirror margins or facing pages: "inside" (the binding's
    // side) is the right and the bottom, "outside" the left and the top.
    bool insideReversed = false;
};

// The frame a drawing anchored in a table cell is placed in: its paragraph's top and the cell
// as its column. `frame` has the row's top as paragraphTop and the flow's column.
PlacementFrame inAnchorsCell(PlacementFrame frame, const ShapeAnchor& anchor);

// The drawing's box on the page: its \shpleft.. from what it names, or its posh/posv alignment
// (left, centre, right, inside, outside; top, centre, bottom, inside, outside).
QRectF placeShape(const rtf::Shape& shape, const PlacementFrame& frame, const Units& units);

// A page of the flow as the drawings on its sheet see it: the sheet's page, margin and the
// page's column (device pixels), and where the flow's page starts on the sheet.
struct FlowPage {
    PlacementFrame frame;
    qreal textTop = 0;
};
using FlowPageOf = std::function<FlowPage(int layoutPage)>;

// After layout: the lines that meet a drawing placed on the page or the margin (in any column
// of its sheet), or set below its paragraph's top, make room for it: those from the first line
// that meets the box to its foot run beside it, or go below it (\shpwr1, or too little room
// beside). A float goes in at that line, so that the lines above keep their width; each one
// lays the rest of the flow out again. `inserted` hears of each character put in the flow.
void wrapAroundPlacedShapes(QTextDocument& document, std::vector<ShapeAnchor>& anchors,
                            const Units& units, int columns, const FlowPageOf& pageOf,
                            const std::function<void(int position)>& inserted);

// Lays text-box content out in a box and draws it.
using TextBoxPainter = std::function<void(const std::vector<rtf::Block>&, const QRectF&)>;

// Paints a drawing (and a group's children) into its box.
void paintShape(QPainter& painter, const rtf::Shape& shape, const QRectF& box, const Units& units,
                const TextBoxPainter& drawText);

// A shape property as a number, or `fallback` when the shape does not give it.
long long shapeProperty(const rtf::Shape& shape, const char* name, long long fallback);

}  // namespace vellumor::render
