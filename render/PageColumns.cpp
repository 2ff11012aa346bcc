// A sheet's body painted column by column: each column is one page of the run's flow (or, on
// a balanced sheet, the pieces of it that balancing gave the column), with its footnotes at the
// foot and the rule between columns.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

#include "render/ComposerParts.h"
#include "render/Decorations.h"

namespace vellumor::render::compose {

namespace {

// Qt draws a paragraph's line just above the clip too: clipped away on paper, but its text
// stays in the PDF, so a paragraph running on from the column before would carry that column's
// last line twice. Such a paragraph's lines in the slice are drawn here one by one; returns
// where the rest of the flow starts.
qreal drawContinuedParagraph(QPainter& painter, const QTextDocument& doc, qreal clipTop,
                             qreal clipBottom) {
    const QTextBlock block = blockAtHeight(doc, clipTop);
    const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    // Only a paragraph of the flow itself (not one in a drawing's float) is drawn this way.
    if (!block.isValid() || doc.frameAt(block.position()) != doc.rootFrame() || !lines ||
        lines->lineCount() < 2 ||
        rect.top() + lines->lineAt(0).y() + lines->lineAt(0).height() > clipTop)
        return clipTop;
    const QBrush background = block.blockFormat().background();
    if (background.style() != Qt::NoBrush)
        painter.fillRect(QRectF(rect.left(), clipTop, rect.width(),
                                std::min(rect.bottom(), clipBottom) - clipTop),
                         background);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        const qreal top = rect.top() + line.y();
        if (top + line.height() > clipTop && top < clipBottom) line.draw(&painter, rect.topLeft());
    }
    return rect.bottom() + 0.25;
}

}  // namespace

void Composer::drawBody(QPainter& painter, const PageRun& run, int paperPage) {
    const PageGeometry g = run.geometry.onSheet(run.firstNumber + paperPage);
    const qreal pageHeight = run.body.document->pageSize().height();
    const bool balanced = !run.balanced.empty() && paperPage + 1 == run.paperPages;
    const qreal textTop = units_.px(g.marginTop);
    for (int column = 0; column < g.columns; ++column) {
        const int layoutPage = paperPage * g.columns + column;
        if (layoutPage >= run.layoutPages && !balanced) break;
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
        const ColumnEdges edges{x, left, right};
        if (balanced) {
            for (const ColumnPiece& piece : run.balanced[static_cast<std::size_t>(column)])
                drawSlice(painter, run, edges, piece,
                          textTop + run.sheetShift(paperPage) + piece.sheetY);
        } else {
            const qreal flowTop = layoutPage * pageHeight;
            // Lines sit exactly on page boundaries; a clip that touched the next page would
            // draw its first line here too (invisible, but still text in the PDF).
            const ColumnPiece page{flowTop, flowTop + pageHeight, 0, flowTop + 0.25,
                                   flowTop + pageHeight - 0.25};
            drawSlice(painter, run, edges, page,
                      textTop + run.sheetTop(paperPage) + pageShift(run, layoutPage));
        }
        drawFootnotes(painter, run, layoutPage, QPointF(x, textTop));
        if (g.lineBetweenColumns && column > 0) {
            // \linebetcol: a rule down the middle of the gap, as long as the columns.
            const qreal middle = x - units_.px(g.gapBefore(column)) / 2;
            const bool endsEarly = paperPage + 1 == run.paperPages && run.endY > 0;
            const qreal bottom = endsEarly ? textTop + run.sheetShift(paperPage) + run.endY
                                           : units_.px(g.marginTop + g.textHeight());
            painter.save();
            painter.setPen(QPen(Qt::black, units_.px(10)));
            painter.drawLine(QPointF(middle, textTop + run.sheetTop(paperPage)),
                             QPointF(middle, bottom));
            painter.restore();
        }
    }
}

// A piece of the run's flow, painted with its top at sheetY.
void Composer::drawSlice(QPainter& painter, const PageRun& run, const ColumnEdges& edges,
                         const ColumnPiece& piece, qreal sheetY) {
    QTextDocument& doc = *run.body.document;
    const qreal width = doc.pageSize().width() + edges.left + edges.right;
    const QRectF clip(-edges.left, piece.clipTop, width, piece.clipBottom - piece.clipTop);
    painter.save();
    painter.translate(edges.x, sheetY - piece.flowTop);
    // The piece's first line may start above clipTop: what shows runs from its top.
    painter.setClipRect(QRectF(-edges.left, std::min(piece.flowTop, piece.clipTop), width,
                               piece.clipBottom - std::min(piece.flowTop, piece.clipTop)));
    const qreal restTop = drawContinuedParagraph(painter, doc, piece.clipTop, piece.clipBottom);
    if (restTop < piece.clipBottom) {
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(-edges.left, restTop, width, piece.clipBottom - restTop);
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
    }
    paintDecorations(painter, doc, *run.body.context, clip, units_);
    painter.restore();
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
    const bool lastSheet = layoutPage / run.geometry.columns + 1 == run.paperPages;
    qreal y = columnTop.y() + pageHeight - area.height - (lastSheet ? run.notesUnder : 0);
    if (area.separator > 0) {
        painter.save();
        painter.setPen(QPen(Qt::black, units_.px(10)));
        painter.drawLine(QPointF(columnTop.x(), y + area.separator / 2),
                         QPointF(columnTop.x() + units_.px(2880), y + area.separator / 2));
        painter.restore();
    }
    y += area.separator;
    const qreal width = units_.px(run.geometry.columnWidth());
    for (std::size_t note : area.notes) {
        const Flow& flow = run.footnotes[note];
        drawFlow(painter, flow, QPointF(columnTop.x(), y), -width, 3 * width);
        y += flow.height();
    }
}

}  // namespace vellumor::render::compose
