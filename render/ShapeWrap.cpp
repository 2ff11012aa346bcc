#include "render/ShapeWrap.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

#include "render/Shapes.h"

namespace vellumor::render {

namespace {

constexpr double kTwipsPerEmu = 1.0 / 635;

double wrapDistance(const rtf::Shape& shape, const char* name, long long fallbackEmu) {
    return std::max<long long>(0, shapeProperty(shape, name, fallbackEmu)) * kTwipsPerEmu;
}

// The box's left and right edges in twips from the column's left edge: its \shpleft.. from
// what it names, or its posh alignment.
std::pair<double, double> boxAcross(const rtf::Shape& shape, int columnWidthTwips,
                                    int pageLeftTwips, int pageWidthTwips) {
    const double width = shape.rightTwips - shape.leftTwips;
    const bool fromPage = shape.horizontalFrom == rtf::Shape::From::Page;
    double left = (fromPage ? pageLeftTwips : 0) + shape.leftTwips;
    const long long posh = shapeProperty(shape, "posh", 0);
    if (posh >= 1 && posh <= 3) {
        const bool inPage = shapeProperty(shape, "posrelh", 2) == 1;
        const double areaLeft = inPage ? pageLeftTwips : 0;
        const double areaWidth = inPage ? pageWidthTwips : columnWidthTwips;
        left = posh == 1   ? areaLeft
               : posh == 2 ? areaLeft + (areaWidth - width) / 2
                           : areaLeft + areaWidth - width;
    }
    return {left, left + width};
}

// Each move lays the rest of the flow out again; past this many drawings the text may overlap.
constexpr int kMaximumPushingDrawings = 200;

qreal firstLineTop(const QTextDocument& document, const QTextBlock& block) {
    const QRectF rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    return rect.top() + (lines && lines->lineCount() > 0 ? lines->lineAt(0).y() : 0);
}

qreal firstLineHeight(const QTextBlock& block) {
    const QTextLayout* lines = block.layout();
    return lines && lines->lineCount() > 0 ? lines->lineAt(0).height() : 0;
}

void widenSpaceBefore(const QTextBlock& block, qreal scaled) {
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(format.topMargin() + scaled);
    QTextCursor(block).setBlockFormat(format);
}

bool inBodyFlow(const QTextDocument& document, const QTextBlock& block) {
    return QTextCursor(block).currentFrame() == document.rootFrame();
}

// Moves the first paragraph whose first line starts inside [top, bottom) to below it.
void pushBelow(QTextDocument& document, ShapeAnchor& anchor, qreal top, qreal bottom,
               const Units& units) {
    for (QTextBlock block = document.findBlock(anchor.blockPosition); block.isValid();
         block = block.next()) {
        if (!inBodyFlow(document, block)) continue;  // table cells keep their rows
        const qreal lineTop = firstLineTop(document, block);
        if (lineTop >= bottom) return;
        if (lineTop + firstLineHeight(block) <= top) continue;
        const qreal delta = bottom - lineTop;
        widenSpaceBefore(block, units.scaledFromPx(delta));
        if (block.position() == anchor.blockPosition) anchor.ownShiftPx += delta;
        return;
    }
}

}  // namespace

// Text wraps on the side \shpwrk names, or the larger one (Qt's floats leave text one side
// only). A side narrower than a third of the column is not worth flowing into: the text goes
// below the drawing instead.
WrapRoom planWrap(const rtf::Shape& shape, int columnWidthTwips, int pageLeftTwips,
                  int pageWidthTwips) {
    WrapRoom room;
    if (shape.wrap == 1) room.text = TextAround::Below;
    if (shape.wrap != 2 && shape.wrap != 4 && shape.wrap != 5) return room;
    if (pageWidthTwips <= 0) pageWidthTwips = columnWidthTwips;
    const auto [left, right] = boxAcross(shape, columnWidthTwips, pageLeftTwips, pageWidthTwips);
    const double roomLeft = left - wrapDistance(shape, "dxWrapDistLeft", 114300);
    const double roomRight =
        columnWidthTwips - right - wrapDistance(shape, "dxWrapDistRight", 114300);
    const bool onLeft = shape.wrapSides == 1 || (shape.wrapSides != 2 && roomLeft > roomRight);
    const double beside = onLeft ? roomLeft : roomRight;
    if (beside < columnWidthTwips / 3.0) {
        room.text = TextAround::Below;
        return room;
    }
    room.text = onLeft ? TextAround::Left : TextAround::Right;
    room.floatWidthTwips = columnWidthTwips - beside;
    room.floatHeightTwips =
        std::max(0.0, shape.bottomTwips + wrapDistance(shape, "dyWrapDistBottom", 0));
    return room;
}

void insertWrapFloat(QTextCursor& cursor, const WrapRoom& room, const Units& units) {
    QAbstractTextDocumentLayout& layout = *cursor.document()->documentLayout();
    // Only these floats are image objects in a flow (pictures are objects of their own kind).
    if (!dynamic_cast<WrapFloatObject*>(layout.handlerForObject(QTextFormat::ImageObject)))
        layout.registerHandler(QTextFormat::ImageObject, new WrapFloatObject(cursor.document()));
    QTextImageFormat format;
    format.setWidth(units.px(room.floatWidthTwips));
    format.setHeight(units.px(room.floatHeightTwips));
    cursor.insertImage(format, room.text == TextAround::Left ? QTextFrameFormat::FloatRight
                                                             : QTextFrameFormat::FloatLeft);
}

QSizeF WrapFloatObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const QTextImageFormat image = format.toImageFormat();
    return QSizeF(image.width(), image.height());
}

qreal anchorOrigin(const QTextDocument& document, const ShapeAnchor& anchor) {
    return firstLineTop(document, document.findBlock(anchor.blockPosition)) - anchor.ownShiftPx;
}

void keepTextClearOfShapes(QTextDocument& document, std::vector<ShapeAnchor>& anchors,
                           const Units& units, qreal pageHeight) {
    if (pageHeight <= 0) return;
    int handled = 0;
    for (ShapeAnchor& anchor : anchors) {
        if (!anchor.pushesText || ++handled > kMaximumPushingDrawings) continue;
        const rtf::Shape& shape = *anchor.shape;
        const QTextBlock block = document.findBlock(anchor.blockPosition);
        if (!inBodyFlow(document, block)) continue;
        qreal origin = anchorOrigin(document, anchor);
        const qreal height = units.px(shape.bottomTwips - std::max(0, shape.topTwips));
        const qreal pageEnd = (std::floor(origin / pageHeight + 1e-6) + 1) * pageHeight;
        // A drawing that fits a page but not the rest of this one starts the next.
        if (origin + units.px(shape.bottomTwips) > pageEnd && height < pageHeight * 0.9 &&
            std::fmod(origin, pageHeight) > 1 && anchor.ownShiftPx == 0) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            origin = anchorOrigin(document, anchor);
        }
        pushBelow(document, anchor, origin + units.px(shape.topTwips),
                  origin + units.px(shape.bottomTwips), units);
    }
}

}  // namespace vellumor::render
