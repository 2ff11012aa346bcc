// Sections grouped into runs that share pages, each run's flow built, laid out and cut into
// pages, the pages numbered and printed sheet by sheet.
#include "render/PageComposer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/ComposerParts.h"
#include "render/NoteNumbers.h"
#include "render/PageBorders.h"
#include "render/PageBreaking.h"
#include "render/TableBreaking.h"

extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace vellumor::render {
namespace compose {

Composer::Composer(const rtf::Document& document, QPdfWriter& writer,
                   std::vector<std::string>& warnings)
    : document_(document),
      writer_(writer),
      units_(writer.logicalDpiY(), qt_defaultDpiY()),
      warnings_(warnings),
      chrome_(chromeOfSections(document)) {
    fonts_.setHints(&document.fontHints);
}

qreal pageShift(const PageRun& run, int layoutPage) {
    const auto page = static_cast<std::size_t>(layoutPage);
    return page < run.pageShifts.size() ? run.pageShifts[page] : 0;
}

SheetPlace placeOnSheet(const PageRun& run, qreal flowY) {
    const qreal pageHeight = run.body.document->pageSize().height();
    const int columns = run.geometry.columns;
    const int layoutPage = static_cast<int>(std::floor((flowY + 0.5) / pageHeight));
    SheetPlace place{layoutPage / columns, layoutPage % columns, 0};
    place.y = run.sheetTop(place.paperPage) + pageShift(run, layoutPage) + flowY -
              layoutPage * pageHeight;
    if (run.balanced.empty() || place.paperPage + 1 != run.paperPages) return place;
    for (std::size_t column = 0; column < run.balanced.size(); ++column)
        for (const ColumnPiece& piece : run.balanced[column])
            if (flowY >= piece.flowTop - 0.5 && flowY < piece.flowBottom + 0.5)
                return SheetPlace{
                    place.paperPage, static_cast<int>(column),
                    run.sheetShift(place.paperPage) + piece.sheetY + flowY - piece.flowTop};
    return place;
}

std::vector<qreal> Composer::extraWidths(const PageGeometry& geometry) const {
    std::vector<qreal> extra;
    for (int column = 0; column < geometry.columns; ++column)
        extra.push_back(units_.px(geometry.extraWidth(column)));
    return extra;
}

// Whether text laid out for one section's columns suits the other's.
static bool sameColumns(const PageGeometry& a, const PageGeometry& b) {
    return a.columns == b.columns && (a.columns == 1 || (a.columnSpacing == b.columnSpacing &&
                                                         a.unequalColumns == b.unequalColumns));
}

// Sections continuing on the same paper with the same columns share a run; a continuous (or
// column) break to other columns starts a run on the same sheet.
std::vector<SectionGroup> Composer::groupSections() const {
    std::vector<SectionGroup> groups;
    for (std::size_t i = 0; i < document_.sections.size(); ++i) {
        const rtf::Section& section = document_.sections[i];
        const PageGeometry own = geometryOf(section.page);
        using Break = rtf::Section::Break;
        const bool shares =
            !groups.empty() &&
            (section.breakBefore == Break::Continuous || section.breakBefore == Break::Column) &&
            own.samePaper(geometryOf(document_.sections[groups.back().sections.front()].page));
        if (shares &&
            sameColumns(own, geometryOf(document_.sections[groups.back().sections.front()].page)))
            groups.back().sections.push_back(i);
        else
            groups.push_back({{i}, shares});
    }
    return groups;
}

Flow Composer::newFlow(qreal widthPx, qreal pageHeightPx) {
    Flow flow;
    flow.document = std::make_unique<QTextDocument>();
    flow.context = std::make_unique<BuildContext>(units_, fonts_, warnings_);
    flow.context->defaultTabTwips = document_.defaultTabTwips;
    QTextDocument& doc = *flow.document;
    // The layout comes last (see setUpLikeFlow); setting the page size lays the flow out for
    // the writer.
    doc.setDocumentMargin(0);
    doc.setUndoRedoEnabled(false);
    // In pixels of the writer: the empty document's first layout, before it has the writer as
    // its device, then loads the face at the size the flow prints it.
    QFont font = toQtFormat(rtf::CharFormat{}, fonts_, units_).font();
    if (font.pointSizeF() > 0)
        font.setPixelSize(qRound(font.pointSizeF() * writer_.logicalDpiY() / 72.0));
    doc.setDefaultFont(font);
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(units_.scaled(std::max(document_.defaultTabTwips, 72)));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.documentLayout()->setPaintDevice(&writer_);
    doc.setPageSize(QSizeF(widthPx, pageHeightPx));
    return flow;
}

PageRun Composer::buildRun(const SectionGroup& group, const PageRun* before, bool balance,
                           bool last) {
    const std::vector<std::size_t>& sectionIndexes = group.sections;
    PageRun run;
    const rtf::Section& first = document_.sections[sectionIndexes.front()];
    run.geometry = geometryOf(first.page);
    const SectionChrome& chrome = chrome_[sectionIndexes.front()];
    const int width = run.geometry.textWidth();
    makeRoomForHeaderAndFooter(run.geometry, chromeHeight(chrome.header, width),
                               chromeHeight(chrome.footer, width));
    // On a shared sheet the text starts below the text before it, if a few lines still fit.
    if (group.continuesSheet && before &&
        units_.px(run.geometry.textHeight()) - before->endY > units_.px(kSharedSheetMinimum)) {
        run.continuesSheet = true;
        run.startY = before->endY;
        run.notesBelowStart = before->notesAtFoot;
        run.geometry.marginTop = before->geometry.marginTop;
        run.geometry.marginBottom = before->geometry.marginBottom;
    }
    const PageGeometry& g = run.geometry;
    run.body = newFlow(units_.px(g.flowWidth()), units_.px(g.textHeight()));
    const int narrowing = g.flowWidth() - g.columnWidth();  // unequal columns
    BuildContext& context = *run.body.context;
    std::vector<CollectedNote> notes;
    context.notes = &notes;
    context.footnoteCounter = &footnotes_;
    context.endnoteCounter = &endnoteCount_;
    // A picture as tall as the page still leaves room for its line's descent.
    context.maxPictureHeightTwips = g.textHeight();
    context.shapesPushText = true;
    context.pageLeftTwips = -g.marginLeft;
    context.pageWidthTwips = g.paperWidth;
    snapBordersToPageBorder(run, first.page);
    FlowBuilder builder(*run.body.document, context);
    QTextCursor cursor(run.body.document.get());
    QTextCursor edit(run.body.document.get());
    edit.beginEditBlock();
    std::vector<int> startPositions;
    for (std::size_t index : sectionIndexes) {
        const PageGeometry own = geometryOf(document_.sections[index].page);
        // A continuous section with other margins keeps its own text edges on shared pages.
        builder.setExtraIndent(own.marginLeft - g.marginLeft,
                               own.marginRight - g.marginRight + narrowing);
        startPositions.push_back(cursor.position());
        startNoteNumbering(context, document_.sections[index]);
        builder.appendBlocks(cursor, document_.sections[index].blocks, g.columnWidth());
    }
    breakColumnsBeforeSections(*run.body.document, group, startPositions);
    builder.setExtraIndent(0, narrowing);
    std::vector<CollectedNote> footnotes;
    for (const CollectedNote& note : notes) (note.endnote ? endnotes_ : footnotes).push_back(note);
    if (last && !endnotes_.empty()) builder.appendNotes(cursor, endnotes_, g.columnWidth());
    builder.finish();
    edit.endEditBlock();
    // Laying out may put characters into the flow (floats, split paragraphs): cursors follow.
    std::vector<QTextCursor> starts;
    for (int position : startPositions) {
        starts.emplace_back(run.body.document.get());
        starts.back().setPosition(position);
        starts.back().setKeepPositionOnInsert(true);
    }
    layOut(run, std::move(footnotes));
    QTextDocument& doc = *run.body.document;
    for (std::size_t i = 0; i < sectionIndexes.size(); ++i) {
        const QTextBlock block = doc.findBlock(starts[i].position());
        const qreal y = i == 0 ? 0 : doc.documentLayout()->blockBoundingRect(block).top();
        run.sections.push_back(SectionStart{sectionIndexes[i], y});
    }
    alignVertically(run, balance);
    if (balance) shareSheet(run);
    return run;
}

// \pgbrdrsnap with page borders measured from the text: paragraph borders within a
// character's width (10.5 points) of them align with them. One column only.
void Composer::snapBordersToPageBorder(PageRun& run, const rtf::PageSetup& page) const {
    constexpr int kFromText = 32, kReachTwips = 210;
    if (!page.pageBorderSnap || !(page.pageBorderOptions & kFromText) || run.geometry.columns > 1)
        return;
    const rtf::Borders& border = page.pageBorders;
    BuildContext::BorderSnap snap;
    snap.flow = run.body.document.get();
    snap.reach = units_.px(kReachTwips);
    if (border.left.present()) snap.left = -units_.px(pageBorderSpacingTwips(border.left));
    if (border.right.present())
        snap.right = units_.px(run.geometry.flowWidth() + pageBorderSpacingTwips(border.right));
    run.body.context->borderSnap = snap;
}

// A section after a column break (\sbkcol) in the same run starts the next column.
void Composer::breakColumnsBeforeSections(QTextDocument& doc, const SectionGroup& group,
                                          const std::vector<int>& startPositions) const {
    for (std::size_t i = 1; i < group.sections.size(); ++i) {
        if (document_.sections[group.sections[i]].breakBefore != rtf::Section::Break::Column)
            continue;
        QTextBlock block = doc.findBlock(startPositions[i]);
        if (startPositions[i] > block.position() && block.next().isValid()) block = block.next();
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        format.setProperty(kColumnBreakProperty, true);
        QTextCursor(block).setBlockFormat(format);
    }
}

// Qt keeps text positions in 26.6 fixed point, so a flow taller than 2^25 pixels (about 5,000
// pages at the PDF's resolution) wraps around and would print as one blank page. Such a flow is
// refused with a reason instead; the caller reports it as the document's failure.
static void refuseOverlongFlow(QTextDocument& doc) {
    constexpr qreal kTallestFlowPx = 33554431.0;
    QAbstractTextDocumentLayout& layout = *doc.documentLayout();
    qreal previousTop = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout.blockBoundingRect(block);
        if (box.top() < previousTop || box.bottom() >= kTallestFlowPx)
            throw std::length_error(
                "it is too long to lay out: one section runs past " +
                std::to_string(static_cast<int>(kTallestFlowPx / doc.pageSize().height())) +
                " pages; split it into smaller documents or sections");
        previousTop = box.top();
    }
}

// Notes take the numbering of the section they are in; \ftnrestart counts from its start.
void Composer::startNoteNumbering(BuildContext& context, const rtf::Section& section) {
    context.footnoteNumbering = &section.footnotes;
    context.endnoteNumbering = &section.endnotes;
    using Restart = rtf::NoteNumbering::Restart;
    if (section.footnotes.restart == Restart::EachSection) footnotes_ = 0;
    if (section.endnotes.restart == Restart::EachSection) endnoteCount_ = 0;
}

Flow Composer::buildFootnote(const CollectedNote& note, int widthTwips) {
    Flow flow = newFlow(units_.px(widthTwips), -1);
    FlowBuilder builder(*flow.document, *flow.context);
    QTextCursor cursor(flow.document.get());
    cursor.beginEditBlock();
    builder.appendNotes(cursor, {note}, widthTwips, false);
    cursor.endEditBlock();
    return flow;
}

void Composer::layOut(PageRun& run, std::vector<CollectedNote> footnotes) {
    QTextDocument& doc = *run.body.document;
    dropLeadingPageBreak(doc);
    refuseOverlongFlow(doc);
    // The sheet's top holds the text before, its foot that text's footnotes.
    NotePages pages;
    pages.separator = units_.px(kNoteSeparatorTwips);
    if (run.continuesSheet) {
        reserveRoomAtTop(doc, run.geometry.columns, run.startY + run.notesBelowStart);
        pages.sharedPages = run.geometry.columns;
        pages.shortenedBy = run.startY + run.notesBelowStart;
        pages.followsNotes = run.notesBelowStart > 0;
    }
    keepTextClearOfShapes(doc, run.body.context->shapes, units_, doc.pageSize().height());
    // The floats that make room for drawings are characters of the flow: marks after them move.
    wrapAroundPlacedShapes(
        doc, run.body.context->shapes, units_, run.geometry.columns,
        [&](int layoutPage) { return flowPage(run, layoutPage); },
        [&](int at) {
            for (CollectedNote& note : footnotes)
                if (note.position >= at) ++note.position;
        });
    applyKeepRules(doc, doc.pageSize().height());
    if (run.body.context->tableRows)
        breakTableRows(doc, *run.body.context->tableRows, doc.pageSize().height());
    // Unequal columns take their widths page by page as the notes are placed: a page's notes
    // are those whose marks stand on it at its column's width.
    if (!run.geometry.unequalColumns.empty())
        pages.preparePage = unequalColumnWidening(doc, extraWidths(run.geometry));
    const int width = run.geometry.columnWidth();
    std::vector<int> marks;
    std::vector<qreal> heights;
    for (const CollectedNote& note : footnotes) {
        Flow flow = buildFootnote(note, width);
        marks.push_back(note.position);
        heights.push_back(flow.height());
        run.footnotes.push_back(std::move(flow));
    }
    run.noteAreas = placeFootnotes(doc, marks, heights, pages);
    // Numbers that restart on each page are known once the notes have their pages (a number of
    // another width may move the rest of its line a little; the pages stay as placed).
    for (std::size_t index : numberNotesPerPage(doc, footnotes, marks, run.noteAreas))
        run.footnotes[index] = buildFootnote(footnotes[index], width);
    // Qt drops a paragraph's shaped text after drawing each page of it and shapes the whole
    // paragraph again for the next page: long paragraphs keep theirs.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.length() > kLongParagraph) block.layout()->setCacheEnabled(true);
    run.layoutPages = std::max(1, doc.pageCount());
    run.paperPages = (run.layoutPages + run.geometry.columns - 1) / run.geometry.columns;
}

void Composer::numberPages() {
    int number = 1, paperCount = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        PageRun& run = runs_[r];
        const rtf::Section& section = document_.sections[run.sections.front().index];
        if (r == 0 || section.restartPageNumbers) number = std::max(0, section.pageNumberStart);
        const bool wantsOdd = section.breakBefore == rtf::Section::Break::OddPage;
        const bool wantsEven = section.breakBefore == rtf::Section::Break::EvenPage;
        if (r > 0 && !run.continuesSheet &&
            ((wantsOdd && number % 2 == 0) || (wantsEven && number % 2 == 1))) {
            run.blankBefore = true;
            ++number;
            ++paperCount;
        }
        if (run.continuesSheet) {  // its first sheet is the last one's
            --number;
            --paperCount;
        }
        run.firstNumber = number;
        number += run.paperPages;
        paperCount += run.paperPages;
    }
    totalPages_ = paperCount;
}

bool Composer::startPage(QPainter& painter, const PageGeometry& g, bool& firstPage) {
    const bool landscape = g.landscape();
    const QSizeF portraitPoints(std::min(g.paperWidth, g.paperHeight) / 20.0,
                                std::max(g.paperWidth, g.paperHeight) / 20.0);
    const QPageLayout layout(
        QPageSize(portraitPoints, QPageSize::Point, QString(), QPageSize::ExactMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    if (firstPage) {
        writer_.setPageLayout(layout);
        firstPage = false;
        return painter.begin(&writer_);
    }
    writer_.setPageLayout(layout);
    return writer_.newPage();
}

void Composer::printRun(QPainter& painter, const PageRun& run, bool& firstPage) {
    if (run.blankBefore && !startPage(painter, run.geometry, firstPage)) return;
    for (int page = 0; page < run.paperPages; ++page) {
        if (page > 0 || !run.continuesSheet) {
            if (!startPage(painter, run.geometry, firstPage)) return;
            // Drawings in headers lie under the body's text.
            drawChrome(painter, run, page, run.firstNumber + page);
        }
        drawBodyShapes(painter, run, page, true);
        drawBody(painter, run, page);
        drawBodyShapes(painter, run, page, false);
    }
}

int Composer::print() {
    const auto groups = groupSections();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const bool followed = i + 1 < groups.size() && groups[i + 1].continuesSheet;
        runs_.push_back(buildRun(groups[i], runs_.empty() ? nullptr : &runs_.back(), followed,
                                 i + 1 == groups.size()));
    }
    if (runs_.empty()) {
        // Nothing to print still makes one empty page, as a word processor would.
        PageRun empty;
        empty.body =
            newFlow(units_.px(empty.geometry.textWidth()), units_.px(empty.geometry.textHeight()));
        empty.sections.push_back({});
        runs_.push_back(std::move(empty));
    }
    stackSharedNotes();
    alignSharedSheets();
    numberPages();
    QPainter painter;
    bool firstPage = true;
    for (const PageRun& run : runs_) {
        if (document_.sections.empty()) {
            startPage(painter, run.geometry, firstPage);
            break;
        }
        printRun(painter, run, firstPage);
    }
    if (!painter.isActive()) return 0;
    painter.end();
    return totalPages_ > 0 ? totalPages_ : 1;
}

}  // namespace compose

int printDocument(const rtf::Document& document, QPdfWriter& writer,
                  std::vector<std::string>& warnings) {
    return compose::Composer(document, writer, warnings).print();
}

}  // namespace vellumor::render
