// A sheet's body painted column by column: each column is one page of the run's flow, with
// its footnotes at the foot and the rule between columns.
#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include "render/ComposerParts.h"
#include "render/Decorations.h"

namespace vellumor::render::compose {

void Composer::drawBody(QPainter& painter, const PageRun& run, int paperPage) {
    const PageGeometry g = run.geometry.onSheet(run.firstNumber + paperPage);
    QTextDocument& doc = *run.body.document;
    const qreal pageHeight = doc.pageSize().height();
    for (int column = 0; column < g.columns; ++column) {
        const int layoutPage = paperPage * g.columns + column;
        if (layoutPage >= run.layoutPages) break;
        const qreal x = units_.px(g.marginLeft + g.columnLeft(column));
        // Text may reach into the margins (negative indents, wide tables) but not into the
        // next column.
        const qreal left =
            column == 0 ? units_.px(g.marginLeft) : units_.px(g.gapBefore(column)) / 2;
        const int nextLeft = column + 1 == g.columns ? 0 : g.columnLeft(column + 1);
        const qreal right = column + 1 == g.columns
                                ? units_.px(g.marginRight)
                                : units_.px(nextLeft - g.columnLeft(column) - g.columnWidth()) -
                                      units_.px(g.gapBefore(column + 1)) / 2;
        // Lines sit exactly on page boundaries; a clip that touched the next page would draw
        // its first line here too (invisible, but still text in the PDF).
        const QRectF clip(-left, layoutPage * pageHeight + 0.25,
                          doc.pageSize().width() + left + right, pageHeight - 0.5);
        painter.save();
        painter.translate(
            x, units_.px(g.marginTop) + pageShift(run, layoutPage) - layoutPage * pageHeight);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        paintDecorations(painter, doc, *run.body.context, clip, units_);
        painter.restore();
        drawFootnotes(painter, run, layoutPage, QPointF(x, units_.px(g.marginTop)));
        if (g.lineBetweenColumns && column > 0) {
            // \linebetcol: a rule down the middle of the gap, as long as the text area.
            const qreal middle = x - units_.px(g.gapBefore(column)) / 2;
            painter.save();
            painter.setPen(QPen(Qt::black, units_.px(10)));
            painter.drawLine(QPointF(middle, units_.px(g.marginTop)),
                             QPointF(middle, units_.px(g.marginTop + g.textHeight())));
            painter.restore();
        }
    }
}

void Composer::drawFlow(QPainter& painter, const Flow& flow, QPointF at, qreal clipLeft,
                        qreal clipWidth) {
    const qreal height = flow.height();
    painter.save();
    painter.translate(at);
    const QRectF clip(clipLeft, 0, clipWidth, height);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = clip;
    flow.document->documentLayout()->draw(&painter, context);
    paintDecorations(painter, *flow.document, *flow.context, clip, units_);
    painter.restore();
}

void Composer::drawFootnotes(QPainter& painter, const PageRun& run, int layoutPage,
                             QPointF columnTop) {
    if (layoutPage >= static_cast<int>(run.noteAreas.size())) return;
    const FootnoteArea& area = run.noteAreas[static_cast<std::size_t>(layoutPage)];
    if (area.notes.empty()) return;
    const qreal pageHeight = run.body.document->pageSize().height();
    qreal y = columnTop.y() + pageHeight - area.height;
    const qreal separator = units_.px(kNoteSeparatorTwips);
    painter.save();
    painter.setPen(QPen(Qt::black, units_.px(10)));
    painter.drawLine(QPointF(columnTop.x(), y + separator / 2),
                     QPointF(columnTop.x() + units_.px(2880), y + separator / 2));
    painter.restore();
    y += separator;
    const qreal width = units_.px(run.geometry.columnWidth());
    for (std::size_t note : area.notes) {
        const Flow& flow = run.footnotes[note];
        drawFlow(painter, flow, QPointF(columnTop.x(), y), -width, 3 * width);
        y += flow.height();
    }
}

}  // namespace vellumor::render::compose
