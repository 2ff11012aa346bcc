#pragma once
// The column grid of a table: word processors give every row its own cell boundaries, a Qt
// table has one set of columns. The grid takes every boundary of every row as a column edge, so
// a cell spans the columns between its edges; merged cells become spans too.
#include <vector>

#include "rtf/Document.h"

namespace vellumor::render {

struct GridCell {
    const rtf::TableCell* cell = nullptr;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    int widthTwips = 0;  // from its left to its right edge
    // Cells merged into this one (their text is kept, after this cell's).
    std::vector<const rtf::TableCell*> absorbed;
};

struct TableGrid {
    std::vector<int> edgesTwips;  // column edges from the flow's left edge, ascending
    std::vector<GridCell> cells;  // in row order, then column order
    int rowCount = 0;
    int columnCount() const { return edgesTwips.empty() ? 0 : int(edgesTwips.size()) - 1; }
};

// flowWidthTwips: the width the table sits in (for centred and right-aligned rows, and for
// cells whose boundaries are missing or out of order).
TableGrid buildTableGrid(const rtf::Table& table, int flowWidthTwips);

}  // namespace vellumor::render
