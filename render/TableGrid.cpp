#include "render/TableGrid.h"

#include <algorithm>
#include <map>

namespace vellumor::render {

namespace {

// Boundaries closer than this are one column edge: writers round differently row by row.
constexpr int kSnapTwips = 30;
constexpr int kMinimumCellTwips = 240;

struct RowCell {
    const rtf::TableCell* cell = nullptr;
    int left = 0, right = 0;
    std::vector<const rtf::TableCell*> absorbed;
};

// A cell without a usable boundary (more \cell than \cellx, or boundaries out of order): its
// preferred width, else the width of the cell before it while the row stays inside the table,
// else a share of what is left; with nothing left, it shares the cell before it. `edge` may move
// left when the cell before it gives up room. remaining: this cell and the ones after it.
int boundaryOfUnboundedCell(const rtf::TableCell& cell, std::vector<RowCell>& placed, int& edge,
                            int remaining, int limit) {
    if (cell.format.preferredWidthTwips > 0) return edge + cell.format.preferredWidthTwips;
    const int lastWidth = placed.empty() ? 0 : placed.back().right - placed.back().left;
    if (lastWidth > 0 && edge + static_cast<long long>(remaining) * lastWidth <= limit)
        return edge + lastWidth;
    if (static_cast<long long>(limit) - edge >=
        static_cast<long long>(remaining) * kMinimumCellTwips)
        return edge + (limit - edge) / remaining;
    if (lastWidth >= (remaining + 1) * kMinimumCellTwips) {
        const int share = lastWidth / (remaining + 1);
        placed.back().right = placed.back().left + share;
        edge = placed.back().right;
        return edge + share;
    }
    return edge + kMinimumCellTwips;
}

// The row's cells with their edges in twips from the flow's left edge, horizontal merges
// joined, missing or backward boundaries repaired, the row's alignment applied.
std::vector<RowCell> placeRow(const rtf::TableRow& row, int flowWidth) {
    std::vector<RowCell> placed;
    int edge = row.leftTwips;
    int limit = flowWidth;
    for (const rtf::TableCell& cell : row.cells)
        limit = std::max(limit, cell.format.rightBoundaryTwips);
    const int count = static_cast<int>(row.cells.size());
    for (int i = 0; i < count; ++i) {
        const rtf::TableCell& cell = row.cells[static_cast<std::size_t>(i)];
        int right = cell.format.rightBoundaryTwips;
        if (right <= edge) right = boundaryOfUnboundedCell(cell, placed, edge, count - i, limit);
        if (cell.format.mergeContinue && !placed.empty()) {
            placed.back().right = right;
            placed.back().absorbed.push_back(&cell);
        } else {
            placed.push_back(RowCell{&cell, edge, right, {}});
        }
        edge = right;
    }
    if (placed.empty()) return placed;
    const int rowLeft = placed.front().left, rowWidth = placed.back().right - rowLeft;
    int shift = 0;
    if (row.alignment == rtf::Alignment::Center)
        shift = (flowWidth - rowWidth) / 2 - rowLeft;
    else if (row.alignment == rtf::Alignment::Right)
        shift = flowWidth - rowWidth - rowLeft;
    for (RowCell& cell : placed) {
        cell.left += shift;
        cell.right += shift;
    }
    // A right-to-left row (\rtlrow) mirrors: its first cell, its indent and its alignment are
    // on the right.
    if (row.rightToLeft) {
        for (RowCell& cell : placed)
            cell = RowCell{cell.cell, flowWidth - cell.right, flowWidth - cell.left,
                           std::move(cell.absorbed)};
        std::reverse(placed.begin(), placed.end());
    }
    return placed;
}

// Word processors allow 63 columns; a damaged table with more would make the layout crawl.
constexpr std::size_t kMostColumns = 63;

std::vector<int> snappedEdges(const std::vector<std::vector<RowCell>>& rows) {
    std::vector<int> all;
    for (const auto& row : rows)
        for (const RowCell& cell : row) {
            all.push_back(cell.left);
            all.push_back(cell.right);
        }
    std::sort(all.begin(), all.end());
    std::vector<int> edges;
    for (long long snap = kSnapTwips;; snap *= 2) {
        edges.clear();
        for (int x : all)
            if (edges.empty() || x - static_cast<long long>(edges.back()) >= snap)
                edges.push_back(x);
        if (edges.size() <= kMostColumns + 1) return edges;
    }
}

int nearestEdge(const std::vector<int>& edges, int x) {
    const auto after = std::lower_bound(edges.begin(), edges.end(), x);
    if (after == edges.begin()) return 0;
    if (after == edges.end()) return static_cast<int>(edges.size()) - 1;
    const auto before = after - 1;
    return static_cast<int>((x - *before <= *after - x ? before : after) - edges.begin());
}

}  // namespace

TableGrid buildTableGrid(const rtf::Table& table, int flowWidthTwips) {
    std::vector<std::vector<RowCell>> rows;
    for (const rtf::TableRow& row : table.rows) rows.push_back(placeRow(row, flowWidthTwips));
    TableGrid grid;
    grid.rowCount = static_cast<int>(rows.size());
    grid.edgesTwips = snappedEdges(rows);
    if (grid.edgesTwips.size() < 2) {
        grid.edgesTwips = {0, std::max(flowWidthTwips, kMinimumCellTwips)};
    }
    std::map<int, std::size_t> openMerges;  // first column -> index of the merge's first cell
    for (int r = 0; r < grid.rowCount; ++r) {
        std::map<int, std::size_t> stillOpen;
        int nextFree = 0;
        for (const RowCell& placed : rows[static_cast<std::size_t>(r)]) {
            int first = std::max(nearestEdge(grid.edgesTwips, placed.left), nextFree);
            int last = std::max(nearestEdge(grid.edgesTwips, placed.right), first + 1);
            while (last >= static_cast<int>(grid.edgesTwips.size()))
                grid.edgesTwips.push_back(grid.edgesTwips.back() + kMinimumCellTwips);
            nextFree = last;
            const rtf::CellFormat& format = placed.cell->format;
            const auto open = openMerges.find(first);
            if (format.verticalMergeContinue && open != openMerges.end() &&
                grid.cells[open->second].columnSpan == last - first) {
                GridCell& anchor = grid.cells[open->second];
                anchor.rowSpan = r - anchor.row + 1;
                anchor.absorbed.push_back(placed.cell);
                stillOpen[first] = open->second;
                continue;
            }
            GridCell cell;
            cell.cell = placed.cell;
            cell.row = r;
            cell.column = first;
            cell.columnSpan = last - first;
            cell.widthTwips = grid.edgesTwips[static_cast<std::size_t>(last)] -
                              grid.edgesTwips[static_cast<std::size_t>(first)];
            cell.absorbed = placed.absorbed;
            if (format.verticalMergeFirst) stillOpen[first] = grid.cells.size();
            grid.cells.push_back(std::move(cell));
        }
        openMerges = std::move(stillOpen);
    }
    return grid;
}

}  // namespace vellumor::render
