// Runs of sections that share a sheet (a continuous break that changes the columns): the
// earlier run's last sheet balanced, the notes of both stacked at the sheet's foot, and the
// vertical alignment of pages' text, of a shared sheet as a whole.
#include <QAbstractTextDocumentLayout>

#include <algorithm>

#include "render/ComposerParts.h"
#include "render/PageBreaking.h"

namespace vellumor::render::compose {

namespace {

// The room the footnotes of one of a run's sheets take at its foot (the tallest column's).
qreal sheetNotes(const PageRun& run, int paperPage) {
    qreal tallest = 0;
    const auto first = static_cast<std::size_t>(paperPage * run.geometry.columns);
    for (std::size_t page = first;
         page < run.noteAreas.size() && page < first + run.geometry.columns; ++page)
        tallest = std::max(tallest, run.noteAreas[page].height);
    return tallest;
}

// Where the text of a run's first sheet ends, below the text's top.
qreal firstSheetBottom(const PageRun& run) {
    if (run.paperPages == 1 && run.endY > 0) return run.endY;  // balanced, or followed
    const QTextDocument& doc = *run.body.document;
    const std::vector<qreal> bottoms = contentBottoms(
        doc, doc.pageSize().height(), std::min(run.layoutPages, run.geometry.columns));
    const qreal tallest = bottoms.empty() ? 0 : *std::max_element(bottoms.begin(), bottoms.end());
    return run.sheetTop(0) + tallest;
}

}  // namespace

const SectionStart& sectionAtSheetTop(const PageRun& run, int paperPage) {
    // The section in effect is the one whose text is under way at the top of the sheet.
    const qreal pageTop = paperPage * run.geometry.columns * run.body.document->pageSize().height();
    const SectionStart* current = &run.sections.front();
    for (const SectionStart& start : run.sections)
        if (start.y <= pageTop + 1) current = &start;
    return *current;
}

// A run followed by another on its last sheet: that sheet's columns are balanced, and the next
// run starts where they end.
void Composer::shareSheet(PageRun& run) {
    QTextDocument& doc = *run.body.document;
    const qreal pageHeight = doc.pageSize().height();
    const int lastSheet = run.paperPages - 1;
    const int firstPage = lastSheet * run.geometry.columns;
    const qreal top = run.sheetTop(lastSheet);
    run.notesAtFoot = sheetNotes(run, lastSheet);
    if (run.continuesSheet && lastSheet == 0) run.notesAtFoot += run.notesBelowStart;
    if (run.geometry.columns > 1 && run.geometry.unequalColumns.empty())
        run.balanced = balanceColumns(doc, firstPage, run.geometry.columns, top,
                                      pageHeight - top - run.notesAtFoot);
    run.endY = pageHeight;
    // Unequal columns are balanced in the flow itself, each column staying a page of it (notes
    // at their feet would lose their marks' pages: such a sheet stays as it is).
    const bool unequal = run.geometry.columns > 1 && !run.geometry.unequalColumns.empty();
    if (unequal && sheetNotes(run, lastSheet) <= 0 &&
        balanceUnequalColumns(doc, firstPage, extraWidths(run.geometry),
                              pageHeight - top - run.notesAtFoot)) {
        // Text that ran over the sheet after all starts another.
        run.layoutPages = std::max(1, doc.pageCount());
        run.paperPages = (run.layoutPages + run.geometry.columns - 1) / run.geometry.columns;
        const int endSheet = run.paperPages - 1;
        const std::vector<qreal> bottoms = contentBottoms(doc, pageHeight, run.layoutPages);
        run.endY =
            run.sheetTop(endSheet) +
            *std::max_element(bottoms.begin() + endSheet * run.geometry.columns, bottoms.end());
    } else if (!run.balanced.empty()) {
        run.endY = top;
        for (const std::vector<ColumnPiece>& column : run.balanced)
            if (!column.empty())
                run.endY = std::max(run.endY, column.back().sheetY + column.back().flowBottom -
                                                  column.back().flowTop);
    } else if (run.geometry.columns == 1) {
        const std::vector<qreal> bottoms = contentBottoms(doc, pageHeight, run.layoutPages);
        run.endY = top + (bottoms.empty() ? 0 : bottoms.back());
    }
}

// A run's notes on its last sheet go above those of the runs that follow on that sheet.
void Composer::stackSharedNotes() {
    for (std::size_t r = runs_.size(); r-- > 1;) {
        const PageRun& later = runs_[r];
        if (!later.continuesSheet) continue;
        runs_[r - 1].notesUnder =
            sheetNotes(later, 0) + (later.paperPages == 1 ? later.notesUnder : 0);
    }
}

// A section aligned to the centre or the foot of the page moves each page's text down by all
// or half of the room left under it; a justified one shares that room between its paragraphs.
// Sheets shared with other runs are left to alignSharedSheets.
void Composer::alignVertically(PageRun& run, bool followed) {
    using V = rtf::PageSetup::VerticalAlignment;
    const V alignment = document_.sections[run.sections.empty() ? 0 : run.sections.front().index]
                            .page.verticalAlignment;
    if (alignment == V::Top) return;
    const qreal pageHeight = run.body.document->pageSize().height();
    const std::vector<qreal> bottoms =
        contentBottoms(*run.body.document, pageHeight, run.layoutPages);
    const auto columns = static_cast<std::size_t>(run.geometry.columns);
    std::vector<qreal> rooms;
    for (std::size_t page = 0; page < bottoms.size(); ++page) {
        const qreal notes = page < run.noteAreas.size() ? run.noteAreas[page].height : qreal(0);
        const bool shared = (run.continuesSheet && page < columns) ||
                            (followed && page / columns + 1 == std::size_t(run.paperPages));
        rooms.push_back(shared ? 0 : std::max<qreal>(0, pageHeight - notes - bottoms[page]));
    }
    if (alignment == V::Justify) {
        justifyVertically(*run.body.document, pageHeight, rooms, units_);
        return;
    }
    for (qreal room : rooms) run.pageShifts.push_back(alignment == V::Center ? room / 2 : room);
}

// A sheet that runs share is aligned as a whole, by the section whose text starts the sheet
// (the one whose header it prints): all its text moves down by all or half of the room under
// the last run's text and above the notes. Justified alignment leaves such a sheet as it is.
void Composer::alignSharedSheets() {
    using V = rtf::PageSetup::VerticalAlignment;
    for (std::size_t first = 0; first + 1 < runs_.size();) {
        std::size_t last = first;
        while (last + 1 < runs_.size() && runs_[last + 1].continuesSheet &&
               (last == first || runs_[last].paperPages == 1))
            ++last;
        if (last == first) {
            ++first;
            continue;
        }
        PageRun& top = runs_[first];
        const int sheet = top.paperPages - 1;
        const V alignment =
            document_.sections[sectionAtSheetTop(top, sheet).index].page.verticalAlignment;
        if (alignment == V::Center || alignment == V::Bottom) {
            const qreal room = top.body.document->pageSize().height() -
                               firstSheetBottom(runs_[last]) - sheetNotes(top, sheet) -
                               top.notesUnder;
            const qreal shift = std::max<qreal>(0, alignment == V::Center ? room / 2 : room);
            top.lastSheetShift = shift;
            for (std::size_t r = first + 1; r <= last; ++r) runs_[r].firstSheetShift = shift;
        }
        first = last;
    }
}

}  // namespace vellumor::render::compose
