// Tables of the document model as Qt tables: the column grid, merged cells, borders, shading,
// padding and repeated header rows.
#include <QTextTable>

#include <algorithm>

#include "render/FlowBuilder.h"
#include "render/TableGrid.h"

namespace vellumor::render {

namespace {

constexpr int kDeepestTable = 12;

QTextFrameFormat::BorderStyle toQtStyle(rtf::BorderLine::Style style) {
    using Style = rtf::BorderLine::Style;
    switch (style) {
        case Style::Dotted: return QTextFrameFormat::BorderStyle_Dotted;
        case Style::Dashed: return QTextFrameFormat::BorderStyle_Dashed;
        case Style::DotDash: return QTextFrameFormat::BorderStyle_DotDash;
        case Style::Double:
        case Style::Triple: return QTextFrameFormat::BorderStyle_Double;
        case Style::Inset: return QTextFrameFormat::BorderStyle_Inset;
        case Style::Outset: return QTextFrameFormat::BorderStyle_Outset;
        default: return QTextFrameFormat::BorderStyle_Solid;
    }
}

struct Side {
    qreal width;
    QBrush brush;
    QTextFrameFormat::BorderStyle style;
};

Side toSide(const rtf::BorderLine& line, const Units& units) {
    if (!line.present()) return {0, QBrush(), QTextFrameFormat::BorderStyle_None};
    int width = std::max(line.widthTwips, 10);
    if (line.style == rtf::BorderLine::Style::Thick) width = std::max(width, 30);
    if (line.style == rtf::BorderLine::Style::Double) width = std::max(width * 3, 30);
    QColor color = Qt::black;
    if (line.color) color = QColor(line.color->red, line.color->green, line.color->blue);
    return {units.scaled(width), QBrush(color), toQtStyle(line.style)};
}

QTextTableCellFormat cellFormat(const GridCell& cell, const rtf::TableRow& row,
                                const Units& units) {
    const rtf::CellFormat& format = cell.cell->format;
    QTextTableCellFormat result;
    const int gap = std::max(0, row.gapHalfTwips);
    result.setLeftPadding(units.scaled(row.paddingLeftTwips >= 0 ? row.paddingLeftTwips : gap));
    result.setRightPadding(units.scaled(row.paddingRightTwips >= 0 ? row.paddingRightTwips : gap));
    result.setTopPadding(units.scaled(std::max(0, row.paddingTopTwips)));
    result.setBottomPadding(units.scaled(std::max(0, row.paddingBottomTwips)));
    const Side top = toSide(format.borders.top, units), left = toSide(format.borders.left, units);
    const Side bottom = toSide(format.borders.bottom, units);
    const Side right = toSide(format.borders.right, units);
    result.setTopBorder(top.width);
    result.setTopBorderBrush(top.brush);
    result.setTopBorderStyle(top.style);
    result.setLeftBorder(left.width);
    result.setLeftBorderBrush(left.brush);
    result.setLeftBorderStyle(left.style);
    result.setBottomBorder(bottom.width);
    result.setBottomBorderBrush(bottom.brush);
    result.setBottomBorderStyle(bottom.style);
    result.setRightBorder(right.width);
    result.setRightBorderBrush(right.brush);
    result.setRightBorderStyle(right.style);
    if (format.shading)
        result.setBackground(
            QColor(format.shading->red, format.shading->green, format.shading->blue));
    // Qt draws the text of a cell merged over several rows twice when it is not top-aligned
    // (once per row it offsets); such cells keep their text at the top.
    if (cell.rowSpan == 1 && format.verticalAlign == rtf::CellFormat::VerticalAlign::Center)
        result.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (cell.rowSpan == 1 && format.verticalAlign == rtf::CellFormat::VerticalAlign::Bottom)
        result.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return result;
}

QTextTableFormat tableFormat(const rtf::Table& table, const TableGrid& grid, const Units& units) {
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    format.setLeftMargin(units.scaled(grid.edgesTwips.front()));
    QList<QTextLength> widths;
    for (std::size_t i = 0; i + 1 < grid.edgesTwips.size(); ++i)
        widths.append(QTextLength(QTextLength::FixedLength,
                                  units.scaled(grid.edgesTwips[i + 1] - grid.edgesTwips[i])));
    format.setColumnWidthConstraints(widths);
    format.setWidth(QTextLength(QTextLength::FixedLength,
                                units.scaled(grid.edgesTwips.back() - grid.edgesTwips.front())));
    // Header rows repeat on every page; a table that is all header repeats nothing. Cells
    // merged down from a header row take the rows they cover into the header.
    int headers = 0;
    while (headers < static_cast<int>(table.rows.size()) &&
           table.rows[static_cast<std::size_t>(headers)].header)
        ++headers;
    for (const GridCell& cell : grid.cells)
        if (cell.row < headers) headers = std::max(headers, cell.row + cell.rowSpan);
    if (headers < static_cast<int>(table.rows.size())) format.setHeaderRowCount(headers);
    return format;
}

bool isBlank(const std::vector<rtf::Block>& blocks) {
    for (const rtf::Block& block : blocks) {
        const auto* paragraph = std::get_if<rtf::Paragraph>(&block.content);
        if (!paragraph) return false;
        for (const rtf::Inline& item : paragraph->content) {
            const auto* run = std::get_if<rtf::TextRun>(&item);
            if (!run || run->text.find_first_not_of(" \t") != std::string::npos) return false;
        }
    }
    return true;
}

int paddingTwips(int explicitPadding, int gap) {
    return explicitPadding >= 0 ? explicitPadding : std::max(0, gap);
}

}  // namespace

void FlowBuilder::appendTable(QTextCursor& cursor, const rtf::Table& table, FlowState& state) {
    if (table.rows.empty()) return;
    if (state.depth >= kDeepestTable) {
        // Tables nested deeper than any writer makes print their cells' text one after another.
        for (const rtf::TableRow& row : table.rows)
            for (const rtf::TableCell& cell : row.cells) appendBlocksTo(cursor, cell.blocks, state);
        return;
    }
    finishFlow(state);
    const TableGrid grid = buildTableGrid(table, state.widthTwips);
    if (grid.columnCount() == 0 || grid.rowCount == 0) return;
    const Units& units = context_.units;
    QTextTable* qtTable =
        cursor.insertTable(grid.rowCount, grid.columnCount(), tableFormat(table, grid, units));
    for (const GridCell& cell : grid.cells)
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            qtTable->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    for (const GridCell& cell : grid.cells) {
        const rtf::TableRow& row = table.rows[static_cast<std::size_t>(cell.row)];
        QTextTableCell qtCell = qtTable->cellAt(cell.row, cell.column);
        if (!qtCell.isValid()) continue;
        FlowState inner;
        inner.depth = state.depth + 1;
        inner.widthTwips =
            std::max(0, cell.widthTwips - paddingTwips(row.paddingLeftTwips, row.gapHalfTwips) -
                            paddingTwips(row.paddingRightTwips, row.gapHalfTwips));
        inner.lastFormat = state.lastFormat;
        QTextCursor cellCursor = qtCell.firstCursorPosition();
        appendBlocksTo(cellCursor, cell.cell->blocks, inner);
        // Merged cells usually hold one empty paragraph; only text adds to the merged cell.
        for (const rtf::TableCell* absorbed : cell.absorbed)
            if (!isBlank(absorbed->blocks)) appendBlocksTo(cellCursor, absorbed->blocks, inner);
        finishFlow(inner);
        // The cell's format lives in its first block's character format, which the paragraph
        // just set: the cell's own properties go on top of it. A character background there
        // (highlight carried into an empty paragraph) would be read as the cell's shading and
        // fill the whole cell; only the cell's own shading fills it.
        QTextCharFormat format = qtCell.format();
        format.clearBackground();
        format.merge(cellFormat(cell, row, units));
        qtCell.setFormat(format);
    }
    // Go on in the empty block Qt keeps after every table.
    cursor = qtTable->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    state.blockUnused = true;
    state.previous = QTextBlock();
    state.pendingSpaceAfter = 0;
}

}  // namespace vellumor::render
