#include "render/ColumnBalance.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "render/FlowBuilder.h"
#include "render/PageBreaking.h"

namespace vellumor::render {

namespace {

// One line of the flow: its box, and where the line before it on the same page ended (the
// paragraph spacing between them goes with this line unless it starts a column).
struct FlowLine {
    qreal gapTop = 0, top = 0, bottom = 0;
    int page = 0;
    bool mayStartColumn = true;  // no keep rule holds it to the line before
    bool startsColumn = false;   // a column break (\column) comes before it
};

int pageOf(qreal y, qreal pageHeight) {
    return static_cast<int>(std::floor((y + 0.5) / pageHeight));
}

// A paragraph of the flow itself, not one inside a drawing's float.
bool inFlow(const QTextDocument& document, const QTextBlock& block) {
    return document.frameAt(block.position()) == document.rootFrame();
}

// Whether a column may start at a paragraph's line `line` of `count`: not between a paragraph
// kept with the next and that next one, not inside one kept together, and no first or last
// line alone.
bool mayStartAt(const QTextBlockFormat& format, int line, int count, bool keptWithBefore) {
    if (line == 0) return !keptWithBefore;
    return !format.boolProperty(kKeepTogetherProperty) && line >= 2 && line <= count - 2;
}

std::vector<FlowLine> linesFrom(const QTextDocument& document, int firstPage) {
    const qreal pageHeight = document.pageSize().height();
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Walk back to the first paragraph that reaches the page: the cost is the page's, not the
    // flow's.
    QTextBlock block = document.lastBlock();
    while (block.previous().isValid() &&
           layout->blockBoundingRect(block.previous()).bottom() > firstPage * pageHeight)
        block = block.previous();
    std::vector<FlowLine> lines;
    bool keptWithBefore = false;
    for (; block.isValid(); block = block.next()) {
        if (!inFlow(document, block)) continue;
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* text = block.layout();
        const QTextBlockFormat format = block.blockFormat();
        const int count = text ? text->lineCount() : 0;
        for (int i = 0; i < count; ++i) {
            const QTextLine line = text->lineAt(i);
            FlowLine item;
            item.top = rect.top() + line.y();
            item.bottom = item.top + line.height();
            item.page = pageOf(item.top, pageHeight);
            if (item.page < firstPage) continue;
            const bool follows = !lines.empty() && lines.back().page == item.page;
            item.gapTop = follows ? std::min(lines.back().bottom, item.top) : item.top;
            item.mayStartColumn = mayStartAt(format, i, count, keptWithBefore);
            item.startsColumn = i == 0 && format.boolProperty(kColumnBreakProperty);
            lines.push_back(item);
        }
        if (count > 0) keptWithBefore = format.boolProperty(kKeepWithNextProperty);
    }
    return lines;
}

// The first line of each column when `lines` fill columns of `height`: a column starts at a
// column break, or where a line does not fit, moved up to the last line where a column may
// start (where none may, at the line that does not fit). Empty when more columns are needed.
std::vector<std::size_t> columnStarts(const std::vector<FlowLine>& lines, int columns,
                                      qreal height) {
    std::vector<std::size_t> starts{0};
    qreal used = 0;
    std::size_t lastStart = 0;  // the last line of this column where another may start
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FlowLine& line = lines[i];
        const bool first = i == starts.back();
        if (!first && (line.mayStartColumn || line.startsColumn)) lastStart = i;
        const qreal take = first ? line.bottom - line.top : line.bottom - line.gapTop;
        if (!first && (line.startsColumn || used + take > height + 0.01)) {
            if (static_cast<int>(starts.size()) >= columns) return {};
            const std::size_t at = line.startsColumn || lastStart <= starts.back() ? i : lastStart;
            starts.push_back(at);
            i = at;
            used = lines[at].bottom - lines[at].top;
            continue;
        }
        used += take;
    }
    return starts;
}

constexpr qint64 kWideningBudgetMs = 1000;
constexpr int kWidthProperty = QTextFormat::UserProperty + 0x5c01;  // the widening applied

// Gives a paragraph `extra` pixels more width than the flow's, undoing what it had before.
bool setExtraWidth(const QTextBlock& block, qreal extra) {
    QTextBlockFormat format = block.blockFormat();
    const qreal applied = format.doubleProperty(kWidthProperty);
    if (std::abs(applied - extra) < 0.01) return false;
    format.setRightMargin(format.rightMargin() + applied - extra);
    format.setProperty(kWidthProperty, extra);
    QTextCursor(block).setBlockFormat(format);
    return true;
}

// The paragraph that runs from the page before onto `page` is split where the page starts;
// returns where the new paragraph starts, or -1.
int splitAtPageStart(QTextDocument& document, int page) {
    const qreal pageHeight = document.pageSize().height();
    const QTextBlock block = blockAtHeight(document, page * pageHeight);
    const QRectF rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* text = block.layout();
    if (!block.isValid() || !inFlow(document, block) || !text ||
        pageOf(rect.top(), pageHeight) >= page)
        return -1;
    for (int line = 1; line < text->lineCount(); ++line)
        if (pageOf(rect.top() + text->lineAt(line).y(), pageHeight) >= page)
            return moveLinesToNextPage(document, block, line);
    return -1;
}

// Widens the paragraphs that start on `page`; more may come up from the next page as they
// take fewer lines, so again until none is left.
void widenPage(QTextDocument& document, int page, qreal extra) {
    const qreal pageHeight = document.pageSize().height();
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (int round = 0; round < 16; ++round) {
        bool changed = false;
        for (QTextBlock block = blockAtHeight(document, page * pageHeight); block.isValid();
             block = block.next()) {
            const int top = pageOf(layout->blockBoundingRect(block).top(), pageHeight);
            if (top > page) break;
            if (top == page && inFlow(document, block)) changed |= setExtraWidth(block, extra);
        }
        if (!changed) return;
    }
}

// Moves the lines of `page` from the first (but the page's first) that does not stay to the
// next page.
template <typename Stays>
void moveTailToNextPage(QTextDocument& document, int page, Stays stays) {
    const qreal pageHeight = document.pageSize().height();
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    bool firstOnPage = true;
    for (QTextBlock block = blockAtHeight(document, page * pageHeight); block.isValid();
         block = block.next()) {
        if (!inFlow(document, block)) continue;
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.bottom() <= page * pageHeight + 0.5) continue;
        if (rect.top() >= (page + 1) * pageHeight - 0.5) return;
        const QTextLayout* text = block.layout();
        int line = 0;
        for (; text && line < text->lineCount(); ++line) {
            const QTextLine row = text->lineAt(line);
            const qreal top = rect.top() + row.y();
            if (pageOf(top, pageHeight) != page) continue;
            if (!firstOnPage && !stays(top, top + row.height())) break;
            firstOnPage = false;
        }
        if (!text || line >= text->lineCount()) continue;
        if (line > 0) {
            moveLinesToNextPage(document, block, line);
        } else {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        return;
    }
}

}  // namespace

QTextBlock blockAtHeight(const QTextDocument& document, qreal y) {
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    int low = 0, high = document.blockCount() - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (layout->blockBoundingRect(document.findBlockByNumber(middle)).top() <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return document.findBlockByNumber(low);
}

std::function<int(int page)> unequalColumnWidening(QTextDocument& document,
                                                   std::vector<qreal> extraWidths) {
    if (extraWidths.empty() || document.pageSize().height() <= 0) return {};
    auto timer = std::make_shared<QElapsedTimer>();
    auto stopped = std::make_shared<bool>(false);
    return [&document, extraWidths = std::move(extraWidths), timer, stopped](int page) {
        if (*stopped) return -1;
        if (!timer->isValid()) timer->start();
        const bool late = timer->elapsed() > kWideningBudgetMs;
        const int split = splitAtPageStart(document, page);
        // Late: this page and what follows keep the narrowest width.
        widenPage(document, page,
                  late ? 0 : extraWidths[static_cast<std::size_t>(page) % extraWidths.size()]);
        *stopped = late;
        return split;
    };
}

void reserveRoomAtTop(QTextDocument& document, int pages, qreal room) {
    const qreal pageHeight = document.pageSize().height();
    if (room <= 0 || pageHeight <= 0) return;
    for (int page = 0; page < pages; ++page) {
        const qreal limit = page * pageHeight + pageHeight - room;
        moveTailToNextPage(document, page,
                           [&](qreal, qreal bottom) { return bottom <= limit + 0.5; });
    }
}

bool balanceUnequalColumns(QTextDocument& document, int firstPage,
                           const std::vector<qreal>& extraWidths, qreal available) {
    const qreal pageHeight = document.pageSize().height();
    const auto columns = extraWidths.size();
    if (columns < 2 || pageHeight <= 0 || document.pageCount() > firstPage + int(columns))
        return false;
    const std::vector<qreal> bottoms =
        contentBottoms(document, pageHeight, firstPage + static_cast<int>(columns));
    // The height at which the text, spread over the columns' widths, covers as much.
    const qreal narrowest =
        document.pageSize().width() - *std::max_element(extraWidths.begin(), extraWidths.end());
    qreal area = 0, widths = 0;
    for (std::size_t column = 0; column < columns; ++column) {
        const qreal width = narrowest + extraWidths[column];
        area += width * bottoms[static_cast<std::size_t>(firstPage) + column];
        widths += width;
    }
    const qreal height = area / widths;
    // Text that nearly fills the sheet could run over it: it stays as it is.
    if (height <= 0 || height > available * 0.85) return false;
    for (std::size_t column = 0; column + 1 < columns; ++column) {
        const int page = firstPage + static_cast<int>(column);
        const qreal limit = page * pageHeight + height;
        moveTailToNextPage(document, page, [&](qreal top, qreal) { return top < limit; });
        splitAtPageStart(document, page + 1);
        widenPage(document, page + 1, extraWidths[column + 1]);
    }
    return true;
}

std::vector<std::vector<ColumnPiece>> balanceColumns(const QTextDocument& document, int firstPage,
                                                     int columns, qreal top, qreal available) {
    const std::vector<FlowLine> lines = linesFrom(document, firstPage);
    if (lines.empty() || columns < 1) return {};
    auto fits = [&](qreal height) { return !columnStarts(lines, columns, height).empty(); };
    if (!fits(available)) return {};
    qreal low = 0, high = available;
    for (const FlowLine& line : lines) low = std::max(low, line.bottom - line.top);
    // The shortest height that holds the lines, to a tenth of a pixel.
    while (high - low > 0.1) {
        const qreal middle = (low + high) / 2;
        (fits(middle) ? high : low) = middle;
    }
    const std::vector<std::size_t> starts = columnStarts(lines, columns, high);
    std::vector<std::vector<ColumnPiece>> result(static_cast<std::size_t>(columns));
    std::size_t column = 0;
    qreal used = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const FlowLine& line = lines[index];
        const bool startsColumn = column + 1 < starts.size() && index == starts[column + 1];
        if (startsColumn) {
            ++column;
            used = 0;
        }
        const qreal offset = used > 0 ? used + line.top - line.gapTop : 0;
        const FlowLine* previous = index > 0 ? &lines[index - 1] : nullptr;
        const FlowLine* next = index + 1 < lines.size() ? &lines[index + 1] : nullptr;
        std::vector<ColumnPiece>& pieces = result[column];
        if (!previous || startsColumn || line.page != previous->page) {
            const qreal clipTop = previous ? std::max(line.top, previous->bottom) : line.top;
            pieces.push_back(ColumnPiece{line.top, line.bottom, top + offset, clipTop + 0.25, 0});
        }
        pieces.back().flowBottom = line.bottom;
        pieces.back().clipBottom = (next ? std::min(line.bottom, next->top) : line.bottom) - 0.25;
        used = offset + line.bottom - line.top;
    }
    return result;
}

}  // namespace vellumor::render
