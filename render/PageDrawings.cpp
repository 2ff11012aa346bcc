// Drawings painted at their absolute place, under or over the text, in z-order; text boxes
// laid out inside their box.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

#include "render/ComposerParts.h"

namespace vellumor::render::compose {

bool Composer::insideReversed(const PageGeometry& geometry, int pageNumber) const {
    return (geometry.mirrorMargins || document_.facingPages) && pageNumber % 2 == 0;
}

// Frames and drawings written in the box stand in it: the box is their margin and column.
void Composer::drawTextBox(QPainter& painter, const std::vector<rtf::Block>& blocks,
                           const QRectF& box, const PlacementFrame& around) {
    const int widthTwips = static_cast<int>(units_.twipsFromPx(box.width()));
    Flow flow = buildChrome(blocks, widthTwips, std::nullopt);
    std::vector<std::pair<const rtf::Shape*, PlacementFrame>> shapes;
    if (textBoxDepth_ < kMaxTextBoxDepth) {
        for (const ShapeAnchor& anchor : flow.context->shapes) {
            const QTextBlock block = flow.document->findBlock(anchor.blockPosition);
            PlacementFrame frame = around;
            frame.margin = frame.column = box;
            frame.paragraphTop =
                box.top() + flow.document->documentLayout()->blockBoundingRect(block).top();
            shapes.push_back({anchor.shape, frame});
        }
    }
    ++textBoxDepth_;
    drawShapes(painter, shapes, true);
    drawFlow(painter, flow, box.topLeft(), 0, box.width());
    drawShapes(painter, shapes, false);
    --textBoxDepth_;
}

void Composer::drawShapes(QPainter& painter,
                          std::vector<std::pair<const rtf::Shape*, PlacementFrame>> list,
                          bool behind) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.first->zOrder < b.first->zOrder;
    });
    for (const auto& [shape, frame] : list) {
        if (shape->behindText != behind) continue;
        const TextBoxPainter text = [&, around = frame](const std::vector<rtf::Block>& blocks,
                                                        const QRectF& box) {
            drawTextBox(painter, blocks, box, around);
        };
        paintShape(painter, *shape, placeShape(*shape, frame, units_), units_, text);
    }
}

// The page, margin and column a body drawing is placed in on a sheet (device pixels).
PlacementFrame Composer::sheetFrame(const PageRun& run, int paperPage, int column) const {
    const PageGeometry g = run.geometry.onSheet(run.firstNumber + paperPage);
    PlacementFrame frame;
    frame.page = QRectF(0, 0, units_.px(g.paperWidth), units_.px(g.paperHeight));
    frame.margin = QRectF(units_.px(g.marginLeft), units_.px(g.marginTop), units_.px(g.textWidth()),
                          units_.px(g.textHeight()));
    frame.column = QRectF(units_.px(g.marginLeft + g.columnLeft(column)), units_.px(g.marginTop),
                          units_.px(g.columnWidth()), units_.px(g.textHeight()));
    frame.insideReversed = insideReversed(run.geometry, run.firstNumber + paperPage);
    return frame;
}

FlowPage Composer::flowPage(const PageRun& run, int layoutPage) const {
    const int sheet = layoutPage / run.geometry.columns;
    FlowPage page;
    page.frame = sheetFrame(run, sheet, layoutPage % run.geometry.columns);
    page.textTop = page.frame.margin.top() + run.sheetTop(sheet);
    return page;
}

// The body's drawings on one sheet: each on the page (and column) where its paragraph starts,
// measured before the paragraph's own text moved below a drawing; one placed on the page
// where the text was wrapped around it.
void Composer::drawBodyShapes(QPainter& painter, const PageRun& run, int paperPage, bool behind) {
    QTextDocument& doc = *run.body.document;
    std::vector<std::pair<const rtf::Shape*, PlacementFrame>> shapes;
    for (const ShapeAnchor& anchor : run.body.context->shapes) {
        SheetPlace place = placeOnSheet(run, anchorOrigin(doc, anchor));
        if (anchor.layoutPage >= 0) {
            place.paperPage = anchor.layoutPage / run.geometry.columns;
            place.column = anchor.layoutPage % run.geometry.columns;
        }
        if (place.paperPage != paperPage) continue;
        PlacementFrame frame = sheetFrame(run, paperPage, place.column);
        frame.paragraphTop = frame.margin.top() + place.y;
        shapes.push_back({anchor.shape, inAnchorsCell(frame, anchor)});
    }
    drawShapes(painter, shapes, behind);
}

}  // namespace vellumor::render::compose
