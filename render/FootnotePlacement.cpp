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
           const NotePages& pages)
        : document_(document),
          layout_(document.documentLayout()),
          pageHeight_(document.pageSize().height()),
          marks_(marks),
          heights_(heights),
          pages_(pages) {}

    std::vector<FootnoteArea> run();

  private:
    int pageOf(qreal y) const { return static_cast<int>(std::floor((y + 0.5) / pageHeight_)); }
    int pageOfMark(std::size_t note) const;
    FootnoteArea areaOf(int page) const;
    void finish(FootnoteArea& area, int page) const;
    qreal shortenedBy(int page) const;
    void shiftMarks(int insertedAt);
    std::vector<FootnoteArea> finalAreas() const;
    QTextBlock firstBlockReaching(qreal y);
    bool makeRoom(int page, qreal limit);
    void placeOn(int page);
    void evenSharedFeet();
    bool breakBefore(const QTextBlock& block);
    void split(const QTextBlock& block, int line);

    QTextDocument& document_;
    QAbstractTextDocumentLayout* layout_;
    qreal pageHeight_;
    std::vector<int>& marks_;
    const std::vector<qreal>& heights_;
    const NotePages& pages_;
    int resumePosition_ = 0;  // a body block at or above the page being made room on
    qreal sharedFloor_ = 0;   // the notes' room every column of a shared sheet leaves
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
    finish(area, page);
    return area;
}

qreal Placer::shortenedBy(int page) const {
    return page < pages_.sharedPages ? pages_.shortenedBy : 0;
}

// The rule and the room above a page's notes, unless they follow notes of earlier text.
void Placer::finish(FootnoteArea& area, int page) const {
    if (area.notes.empty()) return;
    area.separator = page < pages_.sharedPages && pages_.followsNotes ? 0 : pages_.separator;
    area.height = std::min(area.height + area.separator, pageHeight_ * kLargestShare);
}

void Placer::shiftMarks(int insertedAt) {
    for (int& mark : marks_)
        if (mark >= insertedAt) ++mark;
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
    shiftMarks(moveLinesToNextPage(document_, block, line));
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
    for (std::size_t page = 0; page < areas.size(); ++page)
        finish(areas[page], static_cast<int>(page));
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

void Placer::placeOn(int page) {
    const qreal floor = page < pages_.sharedPages ? sharedFloor_ : 0;
    for (int attempt = 0; attempt < kAttemptsPerPage && (!marks_.empty() || floor > 0); ++attempt) {
        const FootnoteArea area = areaOf(page);
        if (area.notes.empty() && floor <= 0) break;
        const qreal notes = std::max(area.height, floor);
        if (!makeRoom(page, (page + 1) * pageHeight_ - shortenedBy(page) - notes)) break;
    }
}

// On a sheet shared with earlier text the earlier notes lie above all of this text's notes:
// every column there ends above the tallest column's notes.
void Placer::evenSharedFeet() {
    for (int page = 0; page < pages_.sharedPages; ++page)
        sharedFloor_ = std::max(sharedFloor_, areaOf(page).height);
    if (sharedFloor_ <= 0 || !pages_.followsNotes) return;
    resumePosition_ = 0;
    for (int page = 0; page < pages_.sharedPages; ++page) placeOn(page);
}

std::vector<FootnoteArea> Placer::run() {
    QElapsedTimer timer;
    timer.start();
    const auto lastPage = [&] {
        int last = marks_.empty() ? -1 : pageOfMark(marks_.size() - 1) + 1;
        if (pages_.followsNotes) last = std::max(last, pages_.sharedPages - 1);
        return pages_.preparePage ? std::max(last, document_.pageCount() - 1) : last;
    };
    for (int page = 0; page <= lastPage() && timer.elapsed() < kTimeBudgetMs; ++page) {
        if (pages_.preparePage) {
            const int split = pages_.preparePage(page);
            if (split >= 0) shiftMarks(split);
        }
        placeOn(page);
        if (page + 1 == pages_.sharedPages && page > 0) evenSharedFeet();
    }
    return finalAreas();
}

}  // namespace

std::vector<FootnoteArea> placeFootnotes(QTextDocument& document, std::vector<int>& markPositions,
                                         const std::vector<qreal>& noteHeights,
                                         const NotePages& pages) {
    if ((markPositions.empty() && !pages.preparePage) || document.pageSize().height() <= 0) {
        return std::vector<FootnoteArea>(
            static_cast<std::size_t>(std::max(1, document.pageCount())));
    }
    return Placer(document, markPositions, noteHeights, pages).run();
}

}  // namespace vellumor::render
