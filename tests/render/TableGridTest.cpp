// The column grid of tables whose rows disagree about their cell boundaries.
#include <gtest/gtest.h>

#include "RenderSupport.h"
#include "render/TableGrid.h"

namespace vellumor::testing {
namespace {

TEST(TableGrid, RowsWithOwnBoundariesShareOneGridOfColumns) {
    rtf::Table t = table({{"a", "b"}, {"c", "d", "e"}}, 3000);
    t.rows[1].cells[0].format.rightBoundaryTwips = 1510;  // within snapping of nothing
    t.rows[1].cells[1].format.rightBoundaryTwips = 3010;  // 10 twips off row 0's edge: the same
    t.rows[1].cells[2].format.rightBoundaryTwips = 6000;
    const render::TableGrid grid = render::buildTableGrid(t, 9000);
    EXPECT_EQ(grid.edgesTwips, (std::vector<int>{0, 1510, 3000, 6000}));
    ASSERT_EQ(grid.cells.size(), 5u);
    EXPECT_EQ(grid.cells[0].columnSpan, 2);  // "a" over 0..3000
    EXPECT_EQ(grid.cells[4].column, 2);      // "e" from 3000
}

TEST(TableGrid, MissingBoundariesShareTheWidthAndCentredRowsMove) {
    rtf::Table t = table({{"a", "b", "c"}});
    for (auto& cell : t.rows[0].cells) cell.format.rightBoundaryTwips = 0;
    t.rows[0].alignment = rtf::Alignment::Center;
    const render::TableGrid grid = render::buildTableGrid(t, 9000);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.edgesTwips.front(), 0);
    EXPECT_EQ(grid.edgesTwips.back(), 9000);
}

TEST(TableGrid, RightToLeftRowsPutTheirFirstCellOnTheRight) {
    rtf::Table t = table({{"a", "b"}, {"c", "d"}});
    t.rows[0].rightToLeft = true;
    const render::TableGrid grid = render::buildTableGrid(t, 9000);
    EXPECT_EQ(grid.edgesTwips, (std::vector<int>{0, 2000, 4000, 5000, 7000, 9000}));
    ASSERT_EQ(grid.cells.size(), 4u);
    EXPECT_EQ(grid.cells[0].cell, &t.rows[0].cells[1]);  // "b" on the left
    EXPECT_EQ(grid.cells[0].column, 3);
    EXPECT_EQ(grid.cells[1].column, 4);  // "a" at the right edge
    EXPECT_EQ(grid.cells[2].column, 0);  // the next row is left to right
}

TEST(TableGrid, DamagedTablesGetAtMostSixtyThreeColumns) {
    rtf::Table t;
    for (int r = 0; r < 20; ++r) {
        rtf::TableRow row;
        for (int c = 1; c <= 30; ++c) {
            rtf::TableCell cell;
            cell.format.rightBoundaryTwips = c * 300 + r * 37;
            row.cells.push_back(cell);
        }
        t.rows.push_back(row);
    }
    const render::TableGrid grid = render::buildTableGrid(t, 9000);
    EXPECT_LE(grid.columnCount(), 63);
    EXPECT_EQ(grid.cells.size(), 600u);
}

}  // namespace
}  // namespace vellumor::testing
