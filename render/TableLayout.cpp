#include "render/TableLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace vellumor::render {

namespace {

// A row without any text still shows: about one line of a small font.
constexpr int kEmptyRowTwips = 240;

// The cell's own borders; where it gives none, the row's: outer edges from \trbrdrt/l/b/r,
// inner ones from \trbrdrh/v. In a right-to-left row the cell's and the row's left and right
// are their leading and trailing edges (as Word keeps them), so they print on the right and the
// left.
rtf::Borders bordersOf(const GridCell& cell, const rtf::TableRow& row, int rowCount,
                       int columnCount) {
    rtf::Borders borders = cell.cell->format.borders;
    rtf::Borders rowBorders = row.borders;
    if (row.rightToLeft) {
        std::swap(borders.left, borders.right);
        std::swap(rowBorders.left, rowBorders.right);
    }
    const bool firstRow = cell.row == 0, lastRow = cell.row + cell.rowSpan >= rowCount;
    const bool firstColumn = cell.column == 0;
    const bool lastColumn = cell.column + cell.columnSpan >= columnCount;
    if (!borders.top.present()) borders.top = firstRow ? rowBorders.top : rowBorders.between;
    if (!borders.bottom.present())
        borders.bottom = lastRow ? rowBorders.bottom : rowBorders.between;
    if (!borders.left.present()) borders.left = firstColumn ? rowBorders.left : row.insideVertical;
    if (!borders.right.present())
        borders.right = lastColumn ? rowBorders.right : row.insideVertical;
    return borders;
}

int lineTwips(const rtf::BorderLine& line) {
    if (!line.present()) return 0;
    const int width = std::max(line.widthTwips, 10);
    return line.style == rtf::BorderLine::Style::Double ? 3 * width : width;
}

// Padding with the cell's top and bottom borders, which take room in the row as they do in
// word processors.
CellPadding insetsOf(const GridCell& cell, const rtf::TableRow& row, int rowCount,
                     int columnCount) {
    CellPadding insets = paddingOf(cell.cell->format, row);
    const rtf::Borders borders = bordersOf(cell, row, rowCount, columnCount);
    insets.top += lineTwips(borders.top) + row.spacingTopTwips;
    insets.bottom += lineTwips(borders.bottom) + row.spacingBottomTwips;
    return insets;
}

qreal contentHeight(const CellText& text, const CellPadding& padding, const Units& units) {
    return units.px(padding.top + padding.bottom) + text.height;
}

// Row heights: the tallest cell of each row, at least \trrh (or exactly -\trrh); a cell merged
// over rows makes the last of them taller when its text needs more than they give.
std::vector<qreal> rowHeights(const rtf::Table& table, const TableGrid& grid,
                              const std::vector<std::shared_ptr<CellText>>& texts,
                              const Units& units) {
    std::vector<qreal> heights(static_cast<std::size_t>(grid.rowCount), 0);
    auto rowAt = [&](int r) -> const rtf::TableRow& {
        return table.rows[static_cast<std::size_t>(r)];
    };
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const GridCell& cell = grid.cells[i];
        if (cell.rowSpan != 1) continue;
        const CellPadding padding =
            insetsOf(cell, rowAt(cell.row), grid.rowCount, grid.columnCount());
        qreal& height = heights[static_cast<std::size_t>(cell.row)];
        height = std::max(height, contentHeight(*texts[i], padding, units));
    }
    for (int r = 0; r < grid.rowCount; ++r) {
        const int set = rowAt(r).heightTwips;
        qreal& height = heights[static_cast<std::size_t>(r)];
        if (height <= 0) height = units.px(kEmptyRowTwips);
        if (set > 0) height = std::max(height, units.px(set));
        if (set < 0) height = units.px(-static_cast<double>(set));
    }
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const GridCell& cell = grid.cells[i];
        if (cell.rowSpan == 1) continue;
        const CellPadding padding =
            insetsOf(cell, rowAt(cell.row), grid.rowCount, grid.columnCount());
        qreal have = 0;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            have += heights[static_cast<std::size_t>(r)];
        const int last = cell.row + cell.rowSpan - 1;
        const qreal need = contentHeight(*texts[i], padding, units);
        if (need > have && rowAt(last).heightTwips >= 0)
            heights[static_cast<std::size_t>(last)] += need - have;
    }
    return heights;
}

qreal alignmentShare(rtf::CellFormat::VerticalAlign align) {
    switch (align) {
        case rtf::CellFormat::VerticalAlign::Center: return 0.5;
        case rtf::CellFormat::VerticalAlign::Bottom: return 1.0;
        default: return 0.0;
    }
}

// The first line of the text whose top is at or below y (the text's height when none is).
qreal firstLineFrom(const CellText& text, qreal y) {
    for (const auto& [top, bottom] : text.lines)
        if (top >= y - 0.01) return top;
    return text.height;
}

struct SpanPlace {
    qreal top = 0, height = 0;  // of this row within the cell's rows, and of all of them
};

// The cell as row `r` draws it. A cell merged over rows shows in each row the lines whose top
// falls in that row.
CellPiece pieceOf(const GridCell& cell, const std::shared_ptr<CellText>& text,
                  const rtf::TableRow& row, int r, SpanPlace span, const TableGrid& grid,
                  const Units& units) {
    const CellPadding padding = insetsOf(cell, row, grid.rowCount, grid.columnCount());
    CellPiece piece;
    piece.text = text;
    const auto edge = [&](int column) {
        return units.px(grid.edgesTwips[static_cast<std::size_t>(column)]);
    };
    piece.left = edge(cell.column) + units.px(row.spacingLeftTwips);
    piece.width =
        edge(cell.column + cell.columnSpan) - units.px(row.spacingRightTwips) - piece.left;
    piece.paddingLeft = units.px(padding.left);
    piece.paddingTop = units.px(padding.top);
    piece.paddingBottom = units.px(padding.bottom);
    piece.borders = bordersOf(cell, row, grid.rowCount, grid.columnCount());
    piece.drawTop = r == cell.row;
    piece.drawBottom = r == cell.row + cell.rowSpan - 1;
    if (piece.drawTop) piece.boxTop = units.px(row.spacingTopTwips);
    if (piece.drawBottom) piece.boxBottom = units.px(row.spacingBottomTwips);
    if (const auto& shading = cell.cell->format.shading)
        piece.shading = QColor(shading->red, shading->green, shading->blue);
    const qreal spare = std::max<qreal>(0, span.height - contentHeight(*text, padding, units));
    const qreal textTop =
        piece.paddingTop + text->lead + spare * alignmentShare(cell.cell->format.verticalAlign);
    piece.from = piece.drawTop ? 0 : firstLineFrom(*text, span.top - textTop);
    piece.to = text->height + 1;  // past every line
    piece.offset = textTop + piece.from - span.top;
    return piece;
}

}  // namespace

CellPadding paddingOf(const rtf::CellFormat& cell, const rtf::TableRow& row) {
    const int gap = std::max(0, row.gapHalfTwips);
    const auto pick = [](int own, int rowDefault, int fallback) {
        return own >= 0 ? own : rowDefault >= 0 ? rowDefault : fallback;
    };
    CellPadding padding{pick(cell.paddingLeftTwips, row.paddingLeftTwips, gap),
                        pick(cell.paddingTopTwips, row.paddingTopTwips, 0),
                        pick(cell.paddingRightTwips, row.paddingRightTwips, gap),
                        pick(cell.paddingBottomTwips, row.paddingBottomTwips, 0)};
    // Leading and trailing, like the borders: in a right-to-left row the left one is on the right.
    if (row.rightToLeft) std::swap(padding.left, padding.right);
    return padding;
}

std::vector<RowPiece> layOutRows(const rtf::Table& table, const TableGrid& grid,
                                 const std::vector<std::shared_ptr<CellText>>& texts,
                                 const Units& units) {
    const std::vector<qreal> heights = rowHeights(table, grid, texts, units);
    std::vector<RowPiece> rows(static_cast<std::size_t>(grid.rowCount));
    std::vector<qreal> tops(heights.size() + 1, 0);
    for (std::size_t r = 0; r < heights.size(); ++r) tops[r + 1] = tops[r] + heights[r];
    for (int r = 0; r < grid.rowCount; ++r) {
        const rtf::TableRow& row = table.rows[static_cast<std::size_t>(r)];
        RowPiece& piece = rows[static_cast<std::size_t>(r)];
        piece.height = heights[static_cast<std::size_t>(r)];
        piece.width = units.px(grid.edgesTwips.back());
        piece.clipped = row.heightTwips < 0;
        piece.keepTogether = row.keepTogether;
        piece.keepWithNext = row.keepWithNext;
    }
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const GridCell& cell = grid.cells[i];
        const rtf::TableRow& row = table.rows[static_cast<std::size_t>(cell.row)];
        const qreal spanTop = tops[static_cast<std::size_t>(cell.row)];
        const qreal spanHeight = tops[static_cast<std::size_t>(cell.row + cell.rowSpan)] - spanTop;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
            const SpanPlace place{tops[static_cast<std::size_t>(r)] - spanTop, spanHeight};
            rows[static_cast<std::size_t>(r)].cells.push_back(
                pieceOf(cell, texts[i], row, r, place, grid, units));
        }
    }
    // A merged cell's later rows show the lines from where the row before stopped.
    for (std::size_t r = 1; r < rows.size(); ++r)
        for (CellPiece& piece : rows[r].cells)
            for (CellPiece& above : rows[r - 1].cells)
                if (!piece.drawTop && above.text == piece.text) above.to = piece.from;
    for (RowPiece& row : rows)
        std::stable_sort(row.cells.begin(), row.cells.end(),
                         [](const CellPiece& a, const CellPiece& b) { return a.left < b.left; });
    return rows;
}

std::optional<RowPiece> splitPiece(RowPiece& piece, qreal room) {
    RowPiece rest = piece;
    bool anyFits = false, anyLeft = false;
    qreal used = 0, restHeight = 0;
    for (std::size_t i = 0; i < piece.cells.size(); ++i) {
        CellPiece& first = piece.cells[i];
        CellPiece& second = rest.cells[i];
        qreal cut = first.to, lastBottom = -1;
        for (const auto& [top, bottom] : first.text->lines) {
            if (top < first.from - 0.01 || top >= first.to) continue;
            if (cut == first.to && first.offset + bottom - first.from > room) cut = top;
            if (top < cut) {
                anyFits = true;
                used = std::max(used, first.offset + bottom - first.from + first.paddingBottom);
            } else {
                lastBottom = bottom;
            }
        }
        first.to = cut;
        first.drawBottom = true;
        second.from = cut;
        second.offset = second.paddingTop;
        second.drawTop = true;
        if (lastBottom >= 0) {
            anyLeft = true;
            restHeight =
                std::max(restHeight, second.paddingTop + lastBottom - cut + second.paddingBottom);
        }
    }
    if (!anyFits || !anyLeft) return std::nullopt;
    const qreal whole = piece.height;
    piece.height = std::min(room, used);
    rest.height = std::max(restHeight, whole - room);
    rest.header = false;
    return rest;
}

void measureCellText(CellText& text, const Units& units) {
    QTextDocument& document = *text.document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qreal bottom = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            text.lines.emplace_back(rect.top() + line.y(), rect.top() + line.y() + line.height());
            bottom = std::max(bottom, text.lines.back().second);
        }
    }
    // Space before the first paragraph and after the last belong to the cell: its row grows to
    // hold them. Qt drops them at the edges of a document.
    const qreal before = units.pxFromScaled(document.begin().blockFormat().topMargin());
    const qreal after = units.pxFromScaled(document.lastBlock().blockFormat().bottomMargin());
    const qreal firstTop = text.lines.empty() ? 0 : text.lines.front().first;
    text.lead = std::max<qreal>(0, before - firstTop);
    text.height =
        text.lead + std::max(layout->documentSize().height(), bottom + std::max<qreal>(0, after));
}

}  // namespace vellumor::render
