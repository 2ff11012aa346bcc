#pragma once
// Columns that share a sheet with other text. A run of sections laid out in columns is one flow
// cut into pages one column high; when a continuous section break puts two runs on one sheet,
// the later run's columns start below the earlier run's text, and the earlier run's columns on
// that sheet are balanced: its text divided so that they end at about the same height.
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <vector>

namespace vellumor::render {

// Part of a flow shown in a column: flow lines from flowTop to flowBottom, painted with flowTop
// at sheetY (device pixels; sheetY from the top of the text area). A line's box can reach into
// the next line's, and Qt draws every line whose box meets the clip: only lines that meet
// clipTop..clipBottom belong to the piece.
struct ColumnPiece {
    qreal flowTop = 0, flowBottom = 0, sheetY = 0;
    qreal clipTop = 0, clipBottom = 0;
};

// The paragraph the flow is in at `y` (a binary search: paragraphs lie in order down the flow).
QTextBlock blockAtHeight(const QTextDocument& document, qreal y);

// Unequal columns: the flow is laid out at the narrowest column's width. The function returned
// gives the paragraphs on a page of the flow extraWidths[page % columns] (device pixels) more,
// a paragraph running on from the page before starting over at the page's width, and returns
// where it split that paragraph (or -1). Called for each page in order. After a time budget it
// stops: the rest keeps the narrowest width.
std::function<int(int page)> unequalColumnWidening(QTextDocument& document,
                                                   std::vector<qreal> extraWidths);

// Shortens each of the flow's first `pages` pages by `room` at their foot, moving the lines that
// stood there to the next page: those pages are printed below `room` of other text.
void reserveRoomAtTop(QTextDocument& document, int pages, qreal room);

// Unequal columns on a run's last sheet, the flow's pages from firstPage on (one a column, each
// widened by extraWidths[column]): every column but the last ends at about the height at which
// the text, spread over the columns' widths, would cover as much; what stood below moves on to
// the next column and takes its width. False (nothing changed) when the text nearly fills the
// `available` height or runs past the sheet.
bool balanceUnequalColumns(QTextDocument& document, int firstPage,
                           const std::vector<qreal>& extraWidths, qreal available);

// The lines from the flow's page `firstPage` on divided into `columns` columns of equal height
// (at most `available`), starting `top` below the text area's top. Empty when the lines do not
// fit.
std::vector<std::vector<ColumnPiece>> balanceColumns(const QTextDocument& document, int firstPage,
                                                     int columns, qreal top, qreal available);

}  // namespace vellumor::render
