#include "render/ShapeWrap.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "render/PageBreaking.h"
#include "render/Shapes.h"
#include "render/TableLayout.h"

namespace vellumor::render {

namespace {

constexpr double kTwipsPerEmu = 1.0 / 635;

double wrapDistance(const rtf::Shape& shape, const char* name, long long fallbackEmu) {
    return std::max<long long>(0, shapeProperty(shape, name, fallbackEmu)) * kTwipsPerEmu;
}

// The box's left and right edges in twips from the column's left edge: its \shpleft.. from
// what it names, or its posh alignment (inside and outside as on an odd page: the page is not
// known while the flow is built).
std::pair<double, double> boxAcross(const rtf::Shape& shape, int columnWidthTwips,
                                    int pageLeftTwips, int pageWidthTwips) {
    const double width = shape.rightTwips - shape.leftTwips;
    const bool fromPage = shape.horizontalFrom == rtf::Shape::From::Page;
    double left = (fromPage ? pageLeftTwips : 0) + shape.leftTwips;
    long long posh = shapeProperty(shape, "posh", 0);
    if (posh == 4 || posh == 5) posh = posh == 4 ? 1 : 3;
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

// A line of the body's flow: its paragraph, its index there and its top (device pixels).
struct FlowLine {
    QTextBlock block;
    int index = -1;
    qreal top = 0, height = 0;
};

// An empty paragraph (often only there to anchor drawings) prints nothing beside a box: it stays
// where it is rather than be pushed on, perhaps to a page of its own.
bool isBlank(const QTextBlock& block) {
    const QString text = block.text();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The first line from `near` on whose room meets [top, bottom): the search starts at the last
// paragraph that begins above `top`. Table rows keep their width and empty paragraphs stay as
// they are: both are passed over.
FlowLine firstLineMeeting(const QTextDocument& document, QTextBlock near, qreal top, qreal bottom) {
    const QAbstractTextDocumentLayout& layout = *document.documentLayout();
    while (near.previous().isValid() && layout.blockBoundingRect(near).top() > top)
        near = near.previous();
    for (QTextBlock block = near; block.isValid(); block = block.next()) {
        const QRectF rect = layout.blockBoundingRect(block);
        if (rect.top() >= bottom) break;
        if (rect.bottom() <= top || !inBodyFlow(document, block) ||
            block.blockFormat().hasProperty(kTableRowPieceProperty) || isBlank(block))
            continue;
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal lineTop = rect.top() + line.y();
            if (lineTop >= bottom) return {};
            if (lineTop + line.height() > top) return {block, i, lineTop, line.height()};
        }
    }
    return {};
}

// Where a float goes to start at `line`: Qt places a float at the top of the line it is met in
// when it fits beside what that line holds so far, so after the line's first word.
int floatPosition(const FlowLine& line) {
    const QTextBlock& block = line.block;
    if (line.index == 0) return block.position();
    const QString text = block.text();
    const QTextLine row = block.layout()->lineAt(line.index);
    const int end = row.textStart() + row.textLength();
    int at = row.textStart();
    while (at < end && text.at(at).isSpace()) ++at;
    while (at < end && !text.at(at).isSpace()) ++at;
    return block.position() + at;
}

// Text below the box: the line moves down to `bottom` as space before its paragraph, or as
// space before the rest of it split off there. (A float as wide as the column would do it too,
// but Qt then breaks the line under it inside a word.) Returns where a character went in, or -1.
int moveBelow(QTextDocument& document, const FlowLine& line, qreal bottom, const Units& units) {
    const qreal shift = units.scaledFromPx(bottom - line.top);
    if (line.index == 0) {
        QTextBlockFormat format = line.block.blockFormat();
        // Qt takes the larger of this space and the one after the paragraph before.
        const QTextBlock previous = line.block.previous();
        const qreal above = previous.isValid() ? previous.blockFormat().bottomMargin() : 0;
        format.setTopMargin(std::max(format.topMargin(), above) + shift);
        QTextCursor(line.block).setBlockFormat(format);
        return -1;
    }
    QTextBlockFormat rest;
    rest.setTopMargin(shift);
    rest.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    return splitBeforeLine(document, line.block, line.index, rest);
}

// An empty float of that size (device pixels) at the cursor; text goes on the `text` side.
void insertFloat(QTextCursor& cursor, qreal width, qreal height, TextAround text) {
    QAbstractTextDocumentLayout& layout = *cursor.document()->documentLayout();
    // Only these floats are image objects in a flow (pictures are objects of their own kind).
    if (!dynamic_cast<WrapFloatObject*>(layout.handlerForObject(QTextFormat::ImageObject)))
        layout.registerHandler(QTextFormat::ImageObject, new WrapFloatObject(cursor.document()));
    QTextImageFormat format;
    format.setWidth(width);
    format.setHeight(height);
    cursor.insertImage(format, text == TextAround::Left ? QTextFrameFormat::FloatRight
                                                        : QTextFrameFormat::FloatLeft);
}

// Each float lays the rest of the flow out again; past this many the text may overlap.
constexpr int kMaximumPlacedWraps = 200;

// The lines of one page of the flow that meet the drawing make room for it: a float from the
// first of them to the box's foot (and its gap). Returns where the float went in, or -1.
int makeRoom(QTextDocument& document, const ShapeAnchor& anchor, qreal origin, int layoutPage,
             FlowPage page, const Units& units) {
    const rtf::Shape& shape = *anchor.shape;
    const qreal pageHeight = document.pageSize().height();
    const qreal pageTop = layoutPage * pageHeight;
    page.frame.paragraphTop = page.textTop + origin - pageTop;
    const QRectF box = placeShape(shape, page.frame, units);
    const QRectF& column = page.frame.column;
    const WrapRoom room = planWrapBeside(shape, units.twipsFromPx(box.left() - column.left()),
                                         units.twipsFromPx(box.right() - column.left()),
                                         static_cast<int>(units.twipsFromPx(column.width())));
    const bool below = room.text == TextAround::Below;
    if (room.text == TextAround::Over || (!below && room.floatWidthTwips <= 0)) return -1;
    if (below && (box.right() <= column.left() || box.left() >= column.right())) return -1;
    const qreal top = std::max(pageTop, pageTop + box.top() - page.textTop -
                                            units.px(wrapDistance(shape, "dyWrapDistTop", 0)));
    const qreal bottom =
        std::min(pageTop + pageHeight, pageTop + box.bottom() - page.textTop +
                                           units.px(wrapDistance(shape, "dyWrapDistBottom", 0)));
    if (bottom <= top) return -1;
    const FlowLine line =
        firstLineMeeting(document, document.findBlock(anchor.blockPosition), top, bottom);
    if (line.index < 0) return -1;
    if (below) return moveBelow(document, line, bottom, units);
    // Qt lays out again only the paragraphs a change touches (later ones just move down), so
    // those the float may narrow are marked changed too: text only moves down, so they are the
    // ones that start above the box's foot now.
    QTextBlock last = line.block;
    while (last.next().isValid() &&
           document.documentLayout()->blockBoundingRect(last.next()).top() < bottom)
        last = last.next();
    const int at = floatPosition(line);
    QTextCursor cursor(&document);
    cursor.setPosition(at);
    // At least the line's height: a float that fitted the foot of the page before would stay
    // there instead of going with its line to the next page.
    insertFloat(cursor, units.px(room.floatWidthTwips), std::max(bottom - line.top, line.height),
                room.text);
    document.markContentsDirty(at, last.position() + last.length() + 1 - at);
    return at;
}

}  // namespace

bool wrapsText(const rtf::Shape& shape) {
    return shape.wrap == 1 || shape.wrap == 2 || shape.wrap == 4 || shape.wrap == 5;
}

// Text wraps on the side \shpwrk names, or the larger one (Qt's floats leave text one side
// only). A side narrower than a third of the column is not worth flowing into: the text goes
// below the drawing instead.
WrapRoom planWrap(const rtf::Shape& shape, int columnWidthTwips, int pageLeftTwips,
                  int pageWidthTwips) {
    if (!wrapsText(shape)) return {};
    if (pageWidthTwips <= 0) pageWidthTwips = columnWidthTwips;
    const auto [left, right] = boxAcross(shape, columnWidthTwips, pageLeftTwips, pageWidthTwips);
    return planWrapBeside(shape, left, right, columnWidthTwips);
}

WrapRoom planWrapBeside(const rtf::Shape& shape, double leftTwips, double rightTwips,
                        int columnWidthTwips) {
    WrapRoom room;
    if (shape.wrap == 1) room.text = TextAround::Below;
    if (shape.wrap != 2 && shape.wrap != 4 && shape.wrap != 5) return room;
    const double roomLeft = leftTwips - wrapDistance(shape, "dxWrapDistLeft", 114300);
    const double roomRight =
        columnWidthTwips - rightTwips - wrapDistance(shape, "dxWrapDistRight", 114300);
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
    insertFloat(cursor, units.px(room.floatWidthTwips), units.px(room.floatHeightTwips), room.text);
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

void wrapAroundPlacedShapes(QTextDocument& document, std::vector<ShapeAnchor>& anchors,
                            const Units& units, int columns, const FlowPageOf& pageOf,
                            const std::function<void(int position)>& inserted) {
    const qreal pageHeight = document.pageSize().height();
    if (pageHeight <= 0 || columns < 1) return;
    const auto pageOfAnchor = [&](const ShapeAnchor& anchor) {
        return static_cast<int>(std::floor((anchorOrigin(document, anchor) + 0.5) / pageHeight));
    };
    // A drawing placed on the page keeps the page its paragraph starts on before any text
    // makes room (which may push that paragraph on), and is drawn there whatever moves later.
    for (ShapeAnchor& anchor : anchors)
        if (anchor.wrapsAfterLayout && anchor.shape->verticalFrom != rtf::Shape::From::Paragraph)
            anchor.layoutPage = pageOfAnchor(anchor);
    int handled = 0;
    for (ShapeAnchor& anchor : anchors) {
        if (!anchor.wrapsAfterLayout || ++handled > kMaximumPlacedWraps) continue;
        if (!inBodyFlow(document, document.findBlock(anchor.blockPosition))) continue;
        const qreal origin = anchorOrigin(document, anchor);
        const bool onPage = anchor.layoutPage >= 0;
        const int ownPage = onPage ? anchor.layoutPage : pageOfAnchor(anchor);
        const int sheet = ownPage / columns;
        for (int layoutPage = sheet * columns; layoutPage < (sheet + 1) * columns; ++layoutPage) {
            if (!onPage && layoutPage != ownPage) continue;
            const int at =
                makeRoom(document, anchor, origin, layoutPage, pageOf(layoutPage), units);
            if (at < 0) continue;
            for (ShapeAnchor& other : anchors)
                if (other.blockPosition > at) ++other.blockPosition;
            inserted(at);
        }
    }
}

}  // namespace vellumor::render
