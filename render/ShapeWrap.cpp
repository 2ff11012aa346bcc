#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

#include "render/Shapes.h"

namespace vellumor::render {

namespace {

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
