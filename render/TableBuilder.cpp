// Tables of the document model in the flow: each cell's text laid out on its own at its span's
// width, each row one inline object of the row's height (see TableLayout and TableObject).
#include <QAbstractTextDocumentLayout>

#include <algorithm>

#include "render/FlowBuilder.h"
#include "render/Shapes.h"
#include "render/TableGrid.h"
#include "render/TableLayout.h"
#include "render/TableObject.h"

namespace vellumor::render {

namespace {

constexpr int kDeepestTable = 12;
// Cells of a flow that keep their document however they were built: painting a cell built
// again costs its layout twice, which only long tables need to pay (some 3 MB of documents).
constexpr int kKeptCellDocuments = 200;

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

// Some writers measure a nested table's boundaries from the page margin rather than from its
// cell: a table wider than its cell is scaled into it rather than run past the page edge.
void fitIntoCell(TableGrid& grid, int widthTwips) {
    const int left = std::min(0, grid.edgesTwips.front());
    const int right = grid.edgesTwips.back();
    if (widthTwips <= 0 || right <= widthTwips || right <= left) return;
    const double scale = static_cast<double>(widthTwips - left) / (right - left);
    for (int& edge : grid.edgesTwips) edge = left + static_cast<int>((edge - left) * scale);
    for (GridCell& cell : grid.cells)
        cell.widthTwips = grid.edgesTwips[static_cast<std::size_t>(cell.column + cell.columnSpan)] -
                          grid.edgesTwips[static_cast<std::size_t>(cell.column)];
}

// Header rows repeat on every page; a table that is all header repeats nothing. Cells merged
// down from a header row take the rows they cover into the header.
int headerRowCount(const rtf::Table& table, const TableGrid& grid) {
    int headers = 0;
    while (headers < static_cast<int>(table.rows.size()) &&
           table.rows[static_cast<std::size_t>(headers)].header)
        ++headers;
    for (const GridCell& cell : grid.cells)
        if (cell.row < headers) headers = std::max(headers, cell.row + cell.rowSpan);
    return headers < static_cast<int>(table.rows.size()) ? headers : 0;
}

// Drawings anchored in a row's cells are drawn from the row's place in the flow: each keeps
// where its paragraph starts from the row's top and the flow's left edge, and its cell's text
// width (the innermost cell's, for a table in a cell). cellOfShape: each drawing's cell text,
// null once placed.
void anchorInRow(std::vector<ShapeAnchor>& shapes, std::size_t first,
                 std::vector<const CellText*>& cellOfShape, const RowPiece& row, int rowPosition) {
    for (std::size_t n = 0; n < cellOfShape.size(); ++n) {
        for (const CellPiece& cell : row.cells) {
            if (!cellOfShape[n] || cell.text.get() != cellOfShape[n]) continue;
            ShapeAnchor& anchor = shapes[first + n];
            const QTextDocument& text = *cell.text->document;
            anchor.inCell += QPointF(cell.left + cell.paddingLeft,
                                     cell.offset + anchorOrigin(text, anchor) - cell.from);
            if (anchor.cellWidth <= 0) anchor.cellWidth = text.textWidth();
            anchor.blockPosition = rowPosition;
            anchor.ownShiftPx = 0;
            cellOfShape[n] = nullptr;
        }
    }
}

}  // namespace

namespace {

// What building a document can leave in its flow's context besides paragraph decorations.
struct LeftBehind {
    std::size_t pictures, shapes, frames, notes, pieces, warnings;
    int footnotes, endnotes;
    bool operator==(const LeftBehind&) const = default;
};

LeftBehind leftBehind(const BuildContext& context) {
    return {context.pictures.size(),
            context.shapes.size(),
            context.sizedFrames.size(),
            context.notes ? context.notes->size() : 0,
            context.tableRows ? context.tableRows->pieces.size() : 0,
            context.warnings.size(),
            context.footnoteCounter ? *context.footnoteCounter : 0,
            context.endnoteCounter ? *context.endnoteCounter : 0};
}

}  // namespace

std::unique_ptr<QTextDocument> buildCellDocument(const CellSource& source,
                                                 const QTextDocument& flow, BuildContext& context) {
    auto document = std::make_unique<QTextDocument>();
    setUpLikeFlow(*document, flow);
    document->setTextWidth(context.units.px(source.widthTwips));
    FlowBuilder builder(*document, context);
    builder.nestIn(source.depth, *source.lastFormat);
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    builder.appendBlocks(cursor, source.cell->blocks, source.widthTwips);
    // Merged cells usually hold one empty paragraph; only text adds to the merged cell.
    for (const rtf::TableCell* absorbed : source.absorbed)
        if (!isBlank(absorbed->blocks))
            builder.appendBlocks(cursor, absorbed->blocks, source.widthTwips);
    builder.finish();
    cursor.endEditBlock();
    return document;
}

std::shared_ptr<CellText> FlowBuilder::layOutCell(
    const GridCell& cell, const rtf::TableRow& row, const FlowState& state,
    const std::shared_ptr<const std::optional<rtf::CharFormat>>& lastFormat) {
    const CellPadding padding = paddingOf(cell.cell->format, row);
    CellSource source{cell.cell, cell.absorbed,
                      std::max(0, cell.widthTwips - padding.left - padding.right), state.depth + 1,
                      lastFormat};
    auto text = std::make_shared<CellText>();
    const LeftBehind before = leftBehind(context_);
    const std::size_t decorations = context_.decorations.size();
    text->document = buildCellDocument(source, document_, context_);
    measureCellText(*text, context_.units);
    if (leftBehind(context_) == before && ++context_.plainCellDocuments > kKeptCellDocuments) {
        context_.decorations.resize(decorations);
        text->document.reset();
        text->source = std::move(source);
    }
    return text;
}

void FlowBuilder::appendRowObject(QTextCursor& cursor, int pieceIndex, bool keepWithNext,
                                  FlowState& state) {
    QTextBlockFormat block;
    block.setProperty(kTableRowPieceProperty, pieceIndex);
    if (keepWithNext) block.setProperty(kKeepWithNextProperty, true);
    // The row's line is as tall as the row: the character around it adds no height of its own.
    QTextCharFormat around;
    QFont tiny = document_.defaultFont();
    tiny.setPixelSize(1);
    // Only what differs from the flow's face: the object's format is one per row, and each
    // property written costs it memory (a 1 KB format a row in long tables otherwise).
    around.setFont(tiny, QTextCharFormat::FontPropertiesSpecifiedOnly);
    startBlock(cursor, state, block, around);
    QTextCharFormat object = around;
    object.setObjectType(kTableRowObjectType);
    object.setProperty(kTableRowPieceProperty, pieceIndex);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
}

void FlowBuilder::appendTable(QTextCursor& cursor, const rtf::Table& table, FlowState& state) {
    if (table.rows.empty()) return;
    if (state.depth >= kDeepestTable) {
        // Tables nested deeper than any writer makes print their cells' text one after another.
        for (const rtf::TableRow& row : table.rows)
            for (const rtf::TableCell& cell : row.cells) appendBlocksTo(cursor, cell.blocks, state);
        return;
    }
    finishFlow(state);
    TableGrid grid = buildTableGrid(table, state.widthTwips);
    if (grid.columnCount() == 0 || grid.rowCount == 0) return;
    if (state.depth > 0) fitIntoCell(grid, state.widthTwips);
    if (!context_.tableRows) context_.tableRows = std::make_shared<TableRowStore>();
    if (!tablesRegistered_) {
        document_.documentLayout()->registerHandler(kTableRowObjectType,
                                                    new TableObject(context_, &document_));
        tablesRegistered_ = true;
    }
    // Notes met in a cell are on the page of the cell's row.
    const std::size_t firstNote = context_.notes ? context_.notes->size() : 0;
    std::vector<int> rowOfNote;
    const std::size_t firstShape = context_.shapes.size();
    std::vector<const CellText*> cellOfShape;
    std::vector<std::shared_ptr<CellText>> texts;
    const auto lastFormat =
        std::make_shared<const std::optional<rtf::CharFormat>>(state.lastFormat);
    for (const GridCell& cell : grid.cells) {
        texts.push_back(
            layOutCell(cell, table.rows[static_cast<std::size_t>(cell.row)], state, lastFormat));
        if (context_.notes) rowOfNote.resize(context_.notes->size() - firstNote, cell.row);
        cellOfShape.resize(context_.shapes.size() - firstShape, texts.back().get());
    }
    std::vector<RowPiece> rows = layOutRows(table, grid, texts, context_.units);
    TableRowStore& store = *context_.tableRows;
    const int id = store.addTable();
    const int headers = headerRowCount(table, grid);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        RowPiece& row = rows[r];
        row.table = id;
        row.header = static_cast<int>(r) < headers;
        const int index = static_cast<int>(store.pieces.size());
        if (row.header) store.headersOfTable[static_cast<std::size_t>(id)].push_back(index);
        const bool keepWithNext = row.keepWithNext || (row.header && r + 1 < rows.size());
        store.pieces.push_back(std::make_shared<RowPiece>(std::move(row)));
        appendRowObject(cursor, index, keepWithNext, state);
        anchorInRow(context_.shapes, firstShape, cellOfShape, *store.pieces.back(),
                    cursor.position() - 1);
        for (std::size_t n = 0; n < rowOfNote.size(); ++n)
            if (rowOfNote[n] == static_cast<int>(r))
                (*context_.notes)[firstNote + n].position = cursor.position() - 1;
    }
    state.previous = QTextBlock();
    state.pendingSpaceAfter = 0;
}

}  // namespace vellumor::render
