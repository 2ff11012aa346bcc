// Drawings painted at their absolute place, under or over the text, in z-order; text boxes
// laid out inside their box.
#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include <algorithm>

#include "render/ComposerParts.h"

namespace vellumor::render::compose {

void Composer::drawTextBox(QPainter& painter, const std::vector<rtf::Block>& blocks,
                           const QRectF& box) {
    const int widthTwips = static_cast<int>(units_.twipsFromPx(box.width()));
    Flow flow = buildChrome(blocks, widthTwips, std::nullopt);
    drawFlow(painter, flow, box.topLeft(), 0, box.width());
}

void Composer::drawShapes(QPainter& painter,
                          std::vector<std::pair<const rtf::Shape*, PlacementFrame>> list,
                          bool behind) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.first->zOrder < b.first->zOrder;
    });
    const TextBoxPainter text = [&](const std::vector<rtf::Block>& blocks, const QRectF& box) {
        drawTextBox(painter, blocks, box);
    };
    for (const auto& [shape, frame] : list)
        if (shape->behindText == behind)
            paintShape(painter, *shape, placeShape(*shape, frame, units_), units_, text);
}

// The body's drawings on one sheet: each on the page (and column) where its paragraph starts,
// measured before the paragraph's own text moved below a drawing.
void Composer::drawBodyShapes(QPainter& painter, const PageRun& run, int paperPage, bool behind) {
    const PageGeometry g = run.geometry.onSheet(run.firstNumber + paperPage);
    QTextDocument& doc = *run.body.document;
    std::vector<std::pair<const rtf::Shape*, PlacementFrame>> shapes;
    for (const ShapeAnchor& anchor : run.body.context->shapes) {
        const SheetPlace place = placeOnSheet(run, anchorOrigin(doc, anchor));
        if (place.paperPage != paperPage) continue;
        const QRectF margin(units_.px(g.marginLeft), units_.px(g.marginTop),
                            units_.px(g.textWidth()), units_.px(g.textHeight()));
        const QRectF columnArea(units_.px(g.marginLeft + g.columnLeft(place.column)),
                                units_.px(g.marginTop), units_.px(g.columnWidth()),
                                units_.px(g.textHeight()));
        shapes.push_back(
            {anchor.shape,
             PlacementFrame{QRectF(0, 0, units_.px(g.paperWidth), units_.px(g.paperHeight)), margin,
                            columnArea, units_.px(g.marginTop) + place.y}});
    }
    drawShapes(painter, shapes, behind);
}

}  // namespace vellumor::render::compose
