/*
 * Enforces widow, orphan, keep-together and keep-with-next rules on a QTextDocument already laid
 * out as one tall column, cut into pages every pageHeight. KeepRules::run walks the root frame's
 * items in order, reading each item's pages from the layout's bounding rects. It acts either by
 * giving a paragraph a page break before it or by splitting a paragraph with moveLinesToNextPage.
 * The same page arithmetic serves the other helpers: lineRoom places lines of exact height,
 * contentBottoms and justifyVertically work on the text's vertical extent, and
 * dropLeadingPageBreak clears the flow's first forced break.
 */
#include "render/PageBreaking.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/FlowBuilder.h"

// Qt's default vertical DPI, against which lineRoom scales exact line heights to the paint device.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace vellumor::render {

namespace {

// run stops once more than 1500 ms have passed or more than 400 moves were made, keeping the moves
// done so far.
constexpr qint64 kTimeBudgetMs = 1500;
// A paragraph's lines moved on to the next page (see moveLinesToNextPage).
constexpr int kMovedRestProperty = QTextFormat::UserProperty + 0x5c02;
constexpr int kMaximumMoves = 400;

// Pages of an item's first and last line, plus line counts and height; frameSpan fills in the
// pages only.
struct Span {
    int firstPage = 0, lastPage = 0;
    int lineCount = 0, linesOnFirstPage = 0;
    qreal height = 0;
};

class KeepRules {
  public:
    KeepRules(QTextDocument& document, qreal pageHeight)
        : document_(document), layout_(document.documentLayout()), pageHeight_(pageHeight) {}

    void run();

  private:
    // Half a unit of slack rounds onto the next page: with pageHeight 1000, y 999.6 gives page 1.
    int pageOf(qreal y) const { return static_cast<int>(std::floor((y + 0.5) / pageHeight_)); }
    Span blockSpan(const QTextBlock& block) const;
    Span frameSpan(QTextFrame* frame) const;
    bool breakBefore(const QTextBlock& block);
    // Moves the chain of keep-with-next paragraphs (or, without one, the block) to a new page.
    bool moveToNextPage(const QTextBlock& block);

    QTextDocument& document_;
    QAbstractTextDocumentLayout* layout_;
    qreal pageHeight_;
    std::vector<QTextBlock> chain_;  // keep-with-next paragraphs just before the current item
    int pageBeforeChain_ = -1;       // last page of the item before the chain
    int moves_ = 0;
};

Span KeepRules::blockSpan(const QTextBlock& block) const {
    const QRectF rect = layout_->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    Span span;
    span.height = rect.height();
    span.lineCount = lines->lineCount();
    // A block with no lines takes the page of its top.
    if (span.lineCount == 0) {
        span.firstPage = span.lastPage = pageOf(rect.top());
        return span;
    }
    const auto pageOfLine = [&](int i) {
        return pageOf(rect.top() + lineRoom(block, lines->lineAt(i)).top);
    };
    span.firstPage = pageOfLine(0);
    span.lastPage = pageOfLine(span.lineCount - 1);
    for (int i = 0; i < span.lineCount; ++i)
        if (pageOfLine(i) == span.firstPage) ++span.linesOnFirstPage;
    return span;
}

Span KeepRules::frameSpan(QTextFrame* frame) const {
    Span span;
    span.firstPage = blockSpan(frame->firstCursorPosition().block()).firstPage;
    span.lastPage = blockSpan(frame->lastCursorPosition().block()).lastPage;
    return span;
}

bool KeepRules::breakBefore(const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    // Returns false when the block already breaks before, so callers see that nothing moved and no
    // move is counted.
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return false;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
    ++moves_;
    return true;
}

bool KeepRules::moveToNextPage(const QTextBlock& block) {
    if (!chain_.empty()) {
        const Span first = blockSpan(chain_.front());
        const Span last = blockSpan(chain_.back());
        // A chain that starts a page, or fills more than one, stays where it is.
        if (first.firstPage > pageBeforeChain_ || last.lastPage != first.firstPage) return false;
        // The break goes before the chain's first paragraph, so the whole chain moves with the
        // item that follows it.
        return breakBefore(chain_.front());
    }
    return breakBefore(block);
}

void KeepRules::run() {
    QElapsedTimer timer;
    timer.start();
    int previousLastPage = -1;
    for (auto it = document_.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (timer.elapsed() > kTimeBudgetMs || moves_ > kMaximumMoves) return;
        if (QTextFrame* frame = it.currentFrame()) {
            const Span span = frameSpan(frame);
            // A table or frame starting on a later page than the chain's last paragraph pulls the
            // chain after it.
            if (!chain_.empty() && span.firstPage > blockSpan(chain_.back()).lastPage)
                moveToNextPage(frame->firstCursorPosition().block());
            chain_.clear();
            // Measured again because moving the chain may have shifted the frame.
            previousLastPage = frameSpan(frame).lastPage;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        Span span = blockSpan(block);
        // A paragraph that already begins its page is not moved for widows, orphans or
        // keep-together, since a break would not bring it any higher.
        const bool atTop = span.firstPage > previousLastPage;
        const QTextBlockFormat format = block.blockFormat();
        // A paragraph that starts a page anyway does not pull the chain kept with it along.
        const bool startsPage = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        bool moved = false;
        if (!chain_.empty() && !startsPage && span.firstPage > blockSpan(chain_.back()).lastPage)
            moved = moveToNextPage(block);
        if (!moved && !atTop && span.firstPage != span.lastPage) {
            // A paragraph's first line alone at the foot of a page, or its last two lines
            // split so that one stands alone, moves (in part) to the next page.
            const bool orphan = span.linesOnFirstPage == 1 && span.lineCount > 1;
            const bool widowed =
                span.lastPage == span.firstPage + 1 && span.lineCount - span.linesOnFirstPage == 1;
            const bool together =
                format.property(kKeepTogetherProperty).toBool() && span.height <= pageHeight_;
            // With five lines, four on the first page and one on the next, the paragraph is
            // widowed with at least 3 on the first page, so only its last two lines move on. With
            // two lines on the first page and one on the next, the whole paragraph moves instead.
            if (orphan || together || (widowed && span.linesOnFirstPage < 3)) {
                moved = moveToNextPage(block);
            } else if (widowed) {
                moveLinesToNextPage(document_, block, span.linesOnFirstPage - 1);
                ++moves_;
                moved = true;
            }
        }
        // Read again so that previousLastPage follows the paragraph's new place.
        if (moved) span = blockSpan(block);
        if (format.property(kKeepWithNextProperty).toBool()) {
            // The page before the chain is noted only when the chain begins, for moveToNextPage's
            // test.
            if (chain_.empty()) pageBeforeChain_ = previousLastPage;
            chain_.push_back(block);
        } else {
            chain_.clear();
        }
        previousLastPage = span.lastPage;
    }
}

}  // namespace

LineRoom lineRoom(const QTextBlock& block, const QTextLine& line) {
    const QTextBlockFormat format = block.blockFormat();
    // Without an exact height, a line's room is simply its own geometry.
    if (format.lineHeightType() != QTextBlockFormat::FixedHeight) return {line.y(), line.height()};
    const QPaintDevice* device = block.document()->documentLayout()->paintDevice();
    // The exact height is scaled from Qt's default DPI to the paint device's DPI; with no device
    // it is used as it is.
    const qreal height =
        format.lineHeight() * (device ? qreal(device->logicalDpiY()) / qt_defaultDpiY() : 1.0);
    // Ascent 12, leading 0 and height 10 give 12 − 8 = 4, so the room starts 4 below line.y(); a
    // negative leading counts as 0.
    const qreal drawnAbove = line.ascent() + std::max<qreal>(line.leading(), 0) - height * 4 / 5;
    return {line.y() + drawnAbove, height};
}

void applyKeepRules(QTextDocument& document, qreal pageHeight) {
    // With no positive page height there are no pages to keep apart, and pageOf would divide by
    // it.
    if (pageHeight <= 0) return;
    KeepRules(document, pageHeight).run();
}

int moveLinesToNextPage(QTextDocument& document, const QTextBlock& block, int line) {
    // Lines moved on before start the page after the new rest: they now follow it there.
    const QTextBlock after = block.next();
    // The block just after may be the rest split off by an earlier move; its forced break is
    // cleared so it follows the new rest onto the next page.
    if (after.isValid() && after.blockFormat().boolProperty(kMovedRestProperty)) {
        QTextBlockFormat joined = after.blockFormat();
        joined.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        QTextCursor(after).setBlockFormat(joined);
    }
    QTextBlockFormat rest;
    rest.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    rest.setProperty(kMovedRestProperty, true);
    return splitBeforeLine(document, block, line, rest);
}

int splitBeforeLine(QTextDocument& document, const QTextBlock& block, int line,
                    const QTextBlockFormat& restChanges) {
    // Document position of the split line's first character; both halves start from the block's
    // own format.
    const int at = block.position() + block.layout()->lineAt(line).textStart();
    QTextBlockFormat head = block.blockFormat();
    QTextBlockFormat rest = head;
    // The head loses its space after, and the rest loses its space before and its first-line
    // indent, so the split paragraph still reads as one.
    head.setBottomMargin(0);
    rest.setTopMargin(0);
    rest.setTextIndent(0);
    rest.clearProperty(kColumnBreakProperty);  // the break stays before the paragraph's start
    rest.merge(restChanges);
    QTextCursor cursor(&document);
    cursor.setPosition(at);
    // The new block starts at `at` with the rest's format, and the character just before `at`
    // still lies in the original block, which then takes the head's format.
    cursor.insertBlock(rest);
    QTextCursor(document.findBlock(at - 1)).setBlockFormat(head);
    return at;
}

std::vector<qreal> contentBottoms(const QTextDocument& document, qreal pageHeight, int pages) {
    // A negative page count gives no pages; a page with no lines keeps 0.
    std::vector<qreal> bottoms(static_cast<std::size_t>(std::max(pages, 0)), 0);
    if (pageHeight <= 0) return bottoms;
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const LineRoom room = lineRoom(block, lines->lineAt(i));
            const qreal top = rect.top() + room.top;
            const auto page = static_cast<std::size_t>(std::floor((top + 0.5) / pageHeight));
            // Lines beyond the first `pages` pages are ignored. Bottoms are measured from the
            // page's top: pageHeight 1000, top 2300 and height 40 give page 2 with bottom 340.
            if (page < bottoms.size())
                bottoms[page] = std::max(bottoms[page], top + room.height - page * pageHeight);
        }
    }
    return bottoms;
}

void justifyVertically(QTextDocument& document, qreal pageHeight, const std::vector<qreal>& rooms,
                       const Units& units) {
    if (pageHeight <= 0) return;
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The paragraphs starting on each page, after its first: measured before any moves.
    std::vector<std::vector<QTextBlock>> starts(rooms.size());
    int previousPage = -1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int page = static_cast<int>(
            std::floor((layout->blockBoundingRect(block).top() + 0.5) / pageHeight));
        if (page < 0 || page >= static_cast<int>(rooms.size())) continue;
        // A block on the same page as the block before it is collected, so each page's first block
        // is skipped; blocks inside tables and frames never get extra space.
        if (page == previousPage && document.frameAt(block.position()) == document.rootFrame())
            starts[static_cast<std::size_t>(page)].push_back(block);
        previousPage = page;
    }
    QTextCursor edit(&document);
    // The margins are changed inside one edit block, and every page's list was gathered
    // beforehand, so the added space cannot change which page a block is counted on.
    edit.beginEditBlock();
    for (std::size_t page = 0; page < rooms.size(); ++page) {
        // A pixel short of the foot, so that no line tips over to the next page.
        const qreal room = rooms[page] - 1;
        if (starts[page].empty() || room <= 0) continue;
        // Each paragraph gets an equal share: a room of 90 px shared by 3 paragraphs adds 30 px
        // above each, converted back by units.scaledFromPx.
        const qreal share = units.scaledFromPx(room / static_cast<qreal>(starts[page].size()));
        for (const QTextBlock& block : starts[page]) {
            QTextBlockFormat format = block.blockFormat();
            format.setTopMargin(format.topMargin() + share);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    edit.endEditBlock();
}

void dropLeadingPageBreak(QTextDocument& document) {
    const QTextBlock first = document.begin();
    if (!first.isValid()) return;
    QTextBlockFormat format = first.blockFormat();
    // Only a first paragraph with a forced break is changed.
    if (!(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) return;
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    QTextCursor(first).setBlockFormat(format);
}

}  // namespace vellumor::render
