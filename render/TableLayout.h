#pragma once
// Table rows laid out by hand: every cell's text is a small document of its own, laid out at the
// width of the cell's span; the row's height comes from its cells (and \trrh), and the row goes
// into the flow as one inline object of that height. Pages then break between rows, or inside a
// row at its cells' line boundaries (see TableBreaking).
#include <QColor>
#include <QTextDocument>
#include <QTextFormat>

#include <memory>
#include <optional>
#include <vector>

#include "render/TableGrid.h"
#include "render/Units.h"
#include "rtf/Document.h"

namespace vellumor::render {

inline constexpr int kTableRowObjectType = QTextFormat::UserObject + 2;
// On the row's object character and its block: the index of the piece in TableRowStore.
inline constexpr int kTableRowPieceProperty = QTextFormat::UserProperty + 20;

struct BuildContext;

// What a cell's text is built from: enough to build its document again alike.
struct CellSource {
    const rtf::TableCell* cell = nullptr;
    std::vector<const rtf::TableCell*> absorbed;  // merged into it, their text after its own
    int widthTwips = 0;                           // of the text, inside the padding
    int depth = 0;                                // tables deep
    std::shared_ptr<const std::optional<rtf::CharFormat>> lastFormat;  // shared by the table
};

// One cell's text, laid out to be measured. A document costs Qt some 15 KB, so in long tables a
// cell whose building leaves nothing behind (no notes, pictures, drawings or nested tables)
// drops it once measured and is built again when its row is painted; the others keep theirs.
struct CellText {
    std::unique_ptr<QTextDocument> document;     // null when dropped
    std::optional<CellSource> source;            // set when dropped
    std::vector<std::pair<qreal, qreal>> lines;  // top and bottom of each line, in order
    qreal height = 0;                            // of the whole document, spacing included
    qreal lead = 0;  // space before the first paragraph, which Qt leaves out at the top
};

// A cell as one row piece draws it: its box, and the window of its text shown in the piece.
struct CellPiece {
    std::shared_ptr<CellText> text;
    qreal left = 0, width = 0;  // from the flow's left edge, device pixels
    qreal paddingLeft = 0, paddingTop = 0, paddingBottom = 0;
    rtf::Borders borders;  // the cell's own, or the row's where it gives none
    bool drawTop = true, drawBottom = true;
    std::optional<QColor> shading;
    qreal boxTop = 0, boxBottom = 0;  // cell spacing between the piece's edges and the cell's box
    qreal from = 0, to = 0;  // lines whose top lies in [from, to) of the text are drawn here
    qreal offset = 0;        // where the text's `from` lands, from the piece's top
};

// A table row, or part of one when the row is split over pages.
struct RowPiece {
    std::vector<CellPiece> cells;
    qreal height = 0, width = 0;
    bool clipped = false;  // exact row height (\trrh negative): what does not fit is cut
    bool keepTogether = false, keepWithNext = false;
    int table = 0;        // which table of the flow it belongs to
    bool header = false;  // repeated at the top of each page the table continues on
};

// Every row piece of a flow and its nested cells, which the flow's inline objects point into.
struct TableRowStore {
    std::vector<std::shared_ptr<RowPiece>> pieces;
    std::vector<std::vector<int>> headersOfTable;  // per table: its header pieces, in order
    int addTable() {
        headersOfTable.emplace_back();
        return static_cast<int>(headersOfTable.size()) - 1;
    }
};

// Lays the rows of a table out from its grid and the cells' texts (one per grid cell, in the
// grid's order). Returns one piece per row.
std::vector<RowPiece> layOutRows(const rtf::Table& table, const TableGrid& grid,
                                 const std::vector<std::shared_ptr<CellText>>& texts,
                                 const Units& units);

// The cell's padding in twips: its own, else the row's, else half the gap between cells.
struct CellPadding {
    int left = 0, top = 0, right = 0, bottom = 0;
};
CellPadding paddingOf(const rtf::CellFormat& cell, const rtf::TableRow& row);

// Cuts the piece so that its first part is at most `room` tall, each cell at its own line
// boundary. Returns the rest, or nothing when no line of any cell fits in the room.
std::optional<RowPiece> splitPiece(RowPiece& piece, qreal room);

// Builds a cell's document in the flow (a table cell's flow for nested tables) it belongs to.
std::unique_ptr<QTextDocument> buildCellDocument(const CellSource& source,
                                                 const QTextDocument& flow, BuildContext& context);

// Reads a laid-out cell document's lines and height into text.
void measureCellText(CellText& text, const Units& units);

}  // namespace vellumor::render
