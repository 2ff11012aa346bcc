#include "render/TableObject.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include <algorithm>

#include "render/Decorations.h"
#include "render/TableLayout.h"

namespace vellumor::render {

namespace {

const RowPiece* pieceOf(const BuildContext& context, const QTextFormat& format) {
    if (!context.tableRows) return nullptr;
    const int index = format.intProperty(kTableRowPieceProperty);
    const auto& pieces = context.tableRows->pieces;
    if (index < 0 || index >= static_cast<int>(pieces.size())) return nullptr;
    return pieces[static_cast<std::size_t>(index)].get();
}

void drawBorder(QPainter& painter, const rtf::BorderLine& line, QPointF from, QPointF to,
                const Units& units) {
    if (!line.present()) return;
    using Style = rtf::BorderLine::Style;
    QColor color = Qt::black;
    if (line.color) color = QColor(line.color->red, line.color->green, line.color->blue);
    qreal width = units.px(std::max(line.widthTwips, 10));
    if (line.style == Style::Thick) width = std::max(width, units.px(30));
    QPen pen(color, width);
    pen.setCapStyle(Qt::SquareCap);
    if (line.style == Style::Dotted) pen.setStyle(Qt::DotLine);
    if (line.style == Style::Dashed) pen.setStyle(Qt::DashLine);
    if (line.style == Style::DotDash) pen.setStyle(Qt::DashDotLine);
    painter.setPen(pen);
    if (line.style != Style::Double && line.style != Style::Triple) {
        painter.drawLine(from, to);
        return;
    }
    // Two thin lines, one line width apart on either side of the cell edge.
    const bool horizontal = from.y() == to.y();
    const QPointF shift = horizontal ? QPointF(0, width) : QPointF(width, 0);
    painter.drawLine(from - shift, to - shift);
    painter.drawLine(from + shift, to + shift);
}

void drawCellText(QPainter& painter, const CellPiece& cell, QPointF origin,
                  const QTextDocument& flow, BuildContext& context) {
    if (!cell.text || cell.to <= cell.from) return;
    painter.save();
    painter.translate(origin.x() + cell.left + cell.paddingLeft,
                      origin.y() + cell.offset - cell.from);
    QAbstractTextDocumentLayout::PaintContext paint;
    paint.palette.setColor(QPalette::Text, Qt::black);
    // Lines that start in [from, to) only: a line cut by a page is drawn once, after the cut.
    qreal top = cell.from + 0.05, bottom = cell.to - 0.05;
    // And only those on the page being painted: a piece can be taller than a page (a nested
    // row in a cell), and drawing all of it for every page it covers costs pages squared.
    if (painter.hasClipping()) {
        const QRectF visible = painter.clipBoundingRect();
        top = std::max(top, visible.top());
        bottom = std::min(bottom, visible.bottom());
    }
    if (bottom <= top) {
        painter.restore();
        return;
    }
    paint.clip = QRectF(-cell.left - cell.paddingLeft - 1e5, top, 2e5, bottom - top);
    // A dropped cell is built again for the painting only, and what it added goes with it.
    std::unique_ptr<QTextDocument> rebuilt;
    const std::size_t decorations = context.decorations.size();
    if (!cell.text->document && cell.text->source)
        rebuilt = buildCellDocument(*cell.text->source, flow, context);
    const QTextDocument* document = rebuilt ? rebuilt.get() : cell.text->document.get();
    if (document) {
        document->documentLayout()->draw(&painter, paint);
        paintDecorations(painter, *document, context, paint.clip, context.units);
    }
    if (rebuilt) {
        context.decoratedBlocks.erase(rebuilt.get());
        context.decorations.resize(decorations);
    }
    painter.restore();
}

}  // namespace

QSizeF TableObject::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const RowPiece* piece = pieceOf(context_, format);
    if (!piece) return QSizeF(0, 0);
    // The row may reach past the text's right edge; as a line it takes no more than the line.
    const qreal lineWidth = document->textWidth() > 0 ? document->textWidth() : piece->width;
    return QSizeF(std::clamp<qreal>(piece->width, 1, std::max<qreal>(1, lineWidth)), piece->height);
}

void TableObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                             const QTextFormat& format) {
    const RowPiece* piece = pieceOf(context_, format);
    if (!piece) return;
    const QPointF origin(0, rect.top());
    painter->save();
    const auto box = [&](const CellPiece& cell) {
        return QRectF(cell.left, origin.y() + cell.boxTop, cell.width,
                      piece->height - cell.boxTop - cell.boxBottom);
    };
    for (const CellPiece& cell : piece->cells)
        if (cell.shading) painter->fillRect(box(cell), *cell.shading);
    for (const CellPiece& cell : piece->cells) {
        painter->save();
        if (piece->clipped) painter->setClipRect(box(cell), Qt::IntersectClip);
        drawCellText(*painter, cell, origin, *document, context_);
        painter->restore();
    }
    const Units& units = context_.units;
    for (const CellPiece& cell : piece->cells) {
        const QRectF edges = box(cell);
        const qreal left = edges.left(), right = edges.right();
        const qreal top = edges.top(), bottom = edges.bottom();
        if (cell.drawTop) drawBorder(*painter, cell.borders.top, {left, top}, {right, top}, units);
        if (cell.drawBottom)
            drawBorder(*painter, cell.borders.bottom, {left, bottom}, {right, bottom}, units);
        drawBorder(*painter, cell.borders.left, {left, top}, {left, bottom}, units);
        drawBorder(*painter, cell.borders.right, {right, top}, {right, bottom}, units);
    }
    painter->restore();
}

}  // namespace vellumor::render
