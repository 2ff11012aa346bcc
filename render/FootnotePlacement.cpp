#include "render/FootnotePlacement.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "render/PageBreaking.h"

namespace vellumor::render {

namespace {

constexpr qint64 kTimeBudgetMs = 2000;
constexpr int kAttemptsPerPage = 4;
// Notes never take more than this share of a page: long notes run into the margin instead of
// pushing all text off the page.
constexpr qreal kLargestShare = 0.6;

class Placer {
  public:
    Placer(QTextDocument& document, std::vector<int>& marks, const std::vector<qreal>& heights,
           qreal separator)
        : document_(document),
          layout_(document.documentLayout()),
          pageHeight_(document.pageSize().height()),
          marks_(marks),
          heights_(heights),
          separator_(separator) {}

    std::vector<FootnoteArea> run();

  private:
    int pageOf(qreal y) const { return static_cast<int>(std::floor((y + 0.5) / pageHeight_)); }
    int pageOfMark(std::size_t note) const;
    FootnoteArea areaOf(int page) const;
    std::vector<FootnoteArea> finalAreas() const;
    QTextBlock firstBlockReaching(qreal y);
    bool makeRoom(int page, qreal limit);
    bool breakBefore(const QTextBlock& block);
    void split(const QTextBlock& block, int line);

    QTextDocument& document_;
    QAbstractTextDocumentLayout* layout_;
    qreal pageHeight_;
    std::vector<int>& marks_;
    const std::vector<qreal>& heights_;
    qreal separator_;
    int resumePosition_ = 0;  // a body block at or above the page being made room on
};

int Placer::pageOfMark(std::size_t note) const {
    const int position = marks_[note];
    const QTextBlock block = document_.findBlock(position);
    if (!block.isValid()) return -1;
    const QRectF rect = layout_->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    return pageOf(rect.top() + (line.isValid() ? lineRoom(block, line).top : 0));
}

// Marks follow the text, so their pages rise with them: the page's notes are found by halving,
// not by looking at every mark for every page.
FootnoteArea Placer::areaOf(int page) const {
    FootnoteArea area;
    std::size_t i = 0;
    for (std::size_t count = marks_.size(); count > 0;) {
        const std::size_t half = count / 2;
        if (pageOfMark(i + half) < page) {
            i += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (; i < marks_.size() && pageOfMark(i) == page; ++i) {
        area.notes.push_back(i);
        area.height += heights_[i];
    }
    if (!area.notes.empty())
        area.height = std::min(area.height + separator_, pageHeight_ * kLargestShare);
    return area;
}

bool Placer::breakBefore(const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return false;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
    return true;
}

// The lines from `line` on become a paragraph of their own that starts the next page.
void Placer::split(const QTextBlock& block, int line) {
    const int at = moveLinesToNextPage(document_, block, line);
    for (int& mark : marks_)
        if (mark >= at) ++mark;
}

// Every note on the page of its mark, in one pass: what the pages finally show.
std::vector<FootnoteArea> Placer::finalAreas() const {
    std::vector<FootnoteArea> areas(static_cast<std::size_t>(std::max(1, document_.pageCount())));
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const int page = pageOfMark(i);
        if (page < 0 || page >= static_cast<int>(areas.size())) continue;
        FootnoteArea& area = areas[static_cast<std::size_t>(page)];
        area.notes.push_back(i);
        area.height += heights_[i];
    }
    for (FootnoteArea& area : areas)
        if (!area.notes.empty())
            area.height = std::min(area.height + separator_, pageHeight_ * kLargestShare);
    return areas;
}

// The first body block (tables aside) whose bottom reaches y, searched from where the previous
// page's search ended: pages are made room on in order, and text above them no longer moves.
QTextBlock Placer::firstBlockReaching(qreal y) {
    for (QTextBlock block = document_.findBlock(resumePosition_); block.isValid();
         block = block.next()) {
        if (document_.frameAt(block.position()) != document_.rootFrame()) continue;
        if (layout_->blockBoundingRect(block).bottom() < y) continue;
        resumePosition_ = block.position();
        return block;
    }
    return {};
}

// Moves whatever of the page reaches below `limit` to the next page; false when nothing can
// move (the page starts with it). Tables keep their rows; notes may overlap them.
bool Placer::makeRoom(int page, qreal limit) {
    const qreal pageTop = page * pageHeight_;
    for (QTextBlock block = firstBlockReaching(pageTop); block.isValid(); block = block.next()) {
        if (document_.frameAt(block.position()) != document_.rootFrame()) continue;
        const QRectF rect = layout_->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const LineRoom room = lineRoom(block, lines->lineAt(i));
            const qreal top = rect.top() + room.top;
            if (pageOf(top) != page) {
                if (top > pageTop) return false;
                continue;
            }
            if (top + room.height <= limit) continue;
            if (top <= pageTop + 1) return false;
            if (i == 0) return breakBefore(block);
            split(block, i);
            return true;
        }
    }
    return false;
}

std::vector<FootnoteArea> Placer::run() {
    QElapsedTimer timer;
    timer.start();
    for (int page = 0; page <= pageOfMark(marks_.size() - 1) + 1 && timer.elapsed() < kTimeBudgetMs;
         ++page) {
        for (int attempt = 0; attempt < kAttemptsPerPage; ++attempt) {
            const FootnoteArea area = areaOf(page);
            if (area.notes.empty()) break;
            if (!makeRoom(page, (page + 1) * pageHeight_ - area.height)) break;
        }
    }
    return finalAreas();
}

}  // namespace

std::vector<FootnoteArea> placeFootnotes(QTextDocument& document, std::vector<int>& markPositions,
                                         const std::vector<qreal>& noteHeights, qreal separator) {
    if (markPositions.empty() || document.pageSize().height() <= 0) {
        return std::vector<FootnoteArea>(
            static_cast<std::size_t>(std::max(1, document.pageCount())));
    }
    return Placer(document, markPositions, noteHeights, separator).run();
}

}  // namespace vellumor::render
