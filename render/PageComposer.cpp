#include "render/PageComposer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "render/Decorations.h"
#include "render/FlowBuilder.h"
#include "render/FootnotePlacement.h"
#include "render/PageBorders.h"
#include "render/PageBreaking.h"
#include "render/PageGeometry.h"
#include "render/Shapes.h"
#include "render/TableBreaking.h"

extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace vellumor::render {

namespace {

// Space above a page's footnotes, with the short rule that separates them from the text.
constexpr int kNoteSeparatorTwips = 240;
// Characters beyond which a paragraph likely spans pages.
constexpr int kLongParagraph = 2000;

// A laid-out flow: the document with what must be painted over it.
struct Flow {
    std::unique_ptr<QTextDocument> document;
    std::unique_ptr<BuildContext> context;
    qreal height() const { return document->documentLayout()->documentSize().height(); }
};

struct SectionStart {
    std::size_t index = 0;
    qreal y = 0;  // where the section's text starts in the run's flow
};

// Sections printed on shared pages: one flow cut into pages of the first section's geometry.
struct PageRun {
    PageGeometry geometry;
    std::vector<SectionStart> sections;
    Flow body;
    int layoutPages = 1;  // pages of the flow; a page of paper holds `columns` of them
    int paperPages = 1;
    int firstNumber = 1;                  // the page number printed on its first page
    bool blankBefore = false;             // an odd- or even-page break needed an empty page first
    std::vector<Flow> footnotes;          // each laid out at the column's width
    std::vector<FootnoteArea> noteAreas;  // per page of the flow
    std::vector<qreal> pageShifts;        // per page of the flow: \vertalc and \vertalb
};

qreal pageShift(const PageRun& run, int layoutPage) {
    const auto page = static_cast<std::size_t>(layoutPage);
    return page < run.pageShifts.size() ? run.pageShifts[page] : 0;
}

bool containsPageField(const std::vector<rtf::Block>& blocks) {
    for (const rtf::Block& block : blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block.content)) {
            for (const rtf::Inline& item : paragraph->content)
                if (std::holds_alternative<rtf::PageField>(item)) return true;
        } else {
            for (const rtf::TableRow& row : std::get<rtf::Table>(block.content).rows)
                for (const rtf::TableCell& cell : row.cells)
                    if (containsPageField(cell.blocks)) return true;
        }
    }
    return false;
}

class Composer {
  public:
    Composer(const rtf::Document& document, QPdfWriter& writer, std::vector<std::string>& warnings)
        : document_(document),
          writer_(writer),
          units_(writer.logicalDpiY(), qt_defaultDpiY()),
          warnings_(warnings),
          chrome_(chromeOfSections(document)) {}

    int print();

  private:
    std::vector<std::vector<std::size_t>> groupSections() const;
    Flow newFlow(qreal widthPx, qreal pageHeightPx);
    Flow buildChrome(const std::vector<rtf::Block>& blocks, int widthTwips,
                     std::optional<FieldValues> fields);
    int chromeHeight(const std::vector<rtf::Block>* const (&variants)[4], int widthTwips);
    PageRun buildRun(const std::vector<std::size_t>& sectionIndexes, bool last);
    void layOut(PageRun& run, const std::vector<CollectedNote>& footnotes);
    void drawFootnotes(QPainter& painter, const PageRun& run, int layoutPage, QPointF columnTop);
    void drawFlow(QPainter& painter, const Flow& flow, QPointF at, qreal clipLeft, qreal clipWidth);
    void numberPages();
    void alignVertically(PageRun& run);
    void printRun(QPainter& painter, const PageRun& run, bool& firstPage);
    void drawBody(QPainter& painter, const PageRun& run, int paperPage);
    void drawChrome(QPainter& painter, const PageRun& run, int paperPage, int number);
    Flow& cachedChrome(const std::vector<rtf::Block>& blocks, int widthTwips, int number);
    bool startPage(QPainter& painter, const PageGeometry& geometry, bool& firstPage);
    void drawTextBox(QPainter& painter, const std::vector<rtf::Block>& blocks, const QRectF& box);
    void drawBodyShapes(QPainter& painter, const PageRun& run, int paperPage, bool behind);
    void drawShapes(QPainter& painter,
                    std::vector<std::pair<const rtf::Shape*, PlacementFrame>> list, bool behind);

    const rtf::Document& document_;
    QPdfWriter& writer_;
    Units units_;
    FontResolver fonts_;
    std::vector<std::string>& warnings_;
    std::vector<SectionChrome> chrome_;
    std::vector<PageRun> runs_;
    std::vector<CollectedNote> endnotes_;
    int footnotes_ = 0, endnoteCount_ = 0;
    int totalPages_ = 0;
    std::map<std::pair<const void*, int>, Flow> chromeCache_;
};

std::vector<std::vector<std::size_t>> Composer::groupSections() const {
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < document_.sections.size(); ++i) {
        const rtf::Section& section = document_.sections[i];
        const bool continues =
            !groups.empty() && section.breakBefore == rtf::Section::Break::Continuous &&
            geometryOf(section.page)
                .samePaper(geometryOf(document_.sections[groups.back().front()].page));
        if (continues)
            groups.back().push_back(i);
        else
            groups.push_back({i});
    }
    return groups;
}

Flow Composer::newFlow(qreal widthPx, qreal pageHeightPx) {
    Flow flow;
    flow.document = std::make_unique<QTextDocument>();
    flow.context = std::make_unique<BuildContext>(units_, fonts_, warnings_);
    flow.context->defaultTabTwips = document_.defaultTabTwips;
    QTextDocument& doc = *flow.document;
    doc.documentLayout()->setPaintDevice(&writer_);
    doc.setDocumentMargin(0);
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(toQtFormat(rtf::CharFormat{}, fonts_, units_).font());
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(units_.scaled(std::max(document_.defaultTabTwips, 72)));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setPageSize(QSizeF(widthPx, pageHeightPx));
    return flow;
}

Flow Composer::buildChrome(const std::vector<rtf::Block>& blocks, int widthTwips,
                           std::optional<FieldValues> fields) {
    // Unpaginated: a header taller than the page is cut by the page, not spread over pages.
    Flow flow = newFlow(units_.px(widthTwips), -1);
    flow.context->fields = fields;
    FlowBuilder builder(*flow.document, *flow.context);
    QTextCursor cursor(flow.document.get());
    // One edit: Qt lays the document out once at its end, not after every insertion.
    cursor.beginEditBlock();
    builder.appendBlocks(cursor, blocks, widthTwips);
    builder.finish();
    cursor.endEditBlock();
    return flow;
}

int Composer::chromeHeight(const std::vector<rtf::Block>* const (&variants)[4], int widthTwips) {
    qreal tallest = 0;
    for (const std::vector<rtf::Block>* blocks : variants)
        if (blocks && !blocks->empty())
            tallest = std::max(tallest, buildChrome(*blocks, widthTwips, FieldValues{}).height());
    return static_cast<int>(units_.twipsFromPx(tallest));
}

PageRun Composer::buildRun(const std::vector<std::size_t>& sectionIndexes, bool last) {
    PageRun run;
    const rtf::Section& first = document_.sections[sectionIndexes.front()];
    run.geometry = geometryOf(first.page);
    const SectionChrome& chrome = chrome_[sectionIndexes.front()];
    const int width = run.geometry.textWidth();
    makeRoomForHeaderAndFooter(run.geometry, chromeHeight(chrome.header, width),
                               chromeHeight(chrome.footer, width));
    for (std::size_t index : sectionIndexes)
        if (geometryOf(document_.sections[index].page).columns != run.geometry.columns)
            run.geometry.columns = 1;  // mixed columns on shared pages: one column throughout
    const PageGeometry& g = run.geometry;
    run.body = newFlow(units_.px(g.columnWidth()), units_.px(g.textHeight()));
    BuildContext& context = *run.body.context;
    std::vector<CollectedNote> notes;
    context.notes = &notes;
    context.footnoteCounter = &footnotes_;
    context.endnoteCounter = &endnoteCount_;
    // A picture as tall as the page still leaves room for its line's descent.
    context.maxPictureHeightTwips = g.textHeight() * 95 / 100;
    context.shapesPushText = true;
    FlowBuilder builder(*run.body.document, context);
    QTextCursor cursor(run.body.document.get());
    QTextCursor edit(run.body.document.get());
    edit.beginEditBlock();
    std::vector<int> startPositions;
    for (std::size_t index : sectionIndexes) {
        const PageGeometry own = geometryOf(document_.sections[index].page);
        // A continuous section with other margins keeps its own text edges on shared pages.
        builder.setExtraIndent(own.marginLeft - g.marginLeft, own.marginRight - g.marginRight);
        startPositions.push_back(cursor.position());
        builder.appendBlocks(cursor, document_.sections[index].blocks, g.columnWidth());
    }
    builder.setExtraIndent(0, 0);
    std::vector<CollectedNote> footnotes;
    for (const CollectedNote& note : notes) (note.endnote ? endnotes_ : footnotes).push_back(note);
    if (last && !endnotes_.empty()) builder.appendNotes(cursor, endnotes_, g.columnWidth());
    builder.finish();
    edit.endEditBlock();
    layOut(run, footnotes);
    QTextDocument& doc = *run.body.document;
    for (std::size_t i = 0; i < sectionIndexes.size(); ++i) {
        const QTextBlock block = doc.findBlock(startPositions[i]);
        const qreal y = i == 0 ? 0 : doc.documentLayout()->blockBoundingRect(block).top();
        run.sections.push_back(SectionStart{sectionIndexes[i], y});
    }
    alignVertically(run);
    return run;
}

// Qt keeps text positions in 26.6 fixed point, so a flow taller than 2^25 pixels (about 5,000
// pages at the PDF's resolution) wraps around and would print as one blank page. Such a flow is
// refused with a reason instead; the caller reports it as the document's failure.
void refuseOverlongFlow(QTextDocument& doc) {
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

void Composer::layOut(PageRun& run, const std::vector<CollectedNote>& footnotes) {
    QTextDocument& doc = *run.body.document;
    dropLeadingPageBreak(doc);
    refuseOverlongFlow(doc);
    keepTextClearOfShapes(doc, run.body.context->shapes, units_, doc.pageSize().height());
    applyKeepRules(doc, doc.pageSize().height());
    if (run.body.context->tableRows)
        breakTableRows(doc, *run.body.context->tableRows, doc.pageSize().height());
    const int width = run.geometry.columnWidth();
    std::vector<int> marks;
    std::vector<qreal> heights;
    for (const CollectedNote& note : footnotes) {
        Flow flow = newFlow(units_.px(width), -1);
        FlowBuilder builder(*flow.document, *flow.context);
        QTextCursor cursor(flow.document.get());
        cursor.beginEditBlock();
        builder.appendNotes(cursor, {note}, width, false);
        cursor.endEditBlock();
        marks.push_back(note.position);
        heights.push_back(flow.height());
        run.footnotes.push_back(std::move(flow));
    }
    run.noteAreas = placeFootnotes(doc, marks, heights, units_.px(kNoteSeparatorTwips));
    // Qt drops a paragraph's shaped text after drawing each page of it and shapes the whole
    // paragraph again for the next page: long paragraphs keep theirs.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.length() > kLongParagraph) block.layout()->setCacheEnabled(true);
    run.layoutPages = std::max(1, doc.pageCount());
    run.paperPages = (run.layoutPages + run.geometry.columns - 1) / run.geometry.columns;
}

// A section aligned to the centre or the foot of the page moves each page's text down by all
// or half of the room left under it (a justified one stays at the top).
void Composer::alignVertically(PageRun& run) {
    using V = rtf::PageSetup::VerticalAlignment;
    const V alignment = document_.sections[run.sections.empty() ? 0 : run.sections.front().index]
                            .page.verticalAlignment;
    if (alignment != V::Center && alignment != V::Bottom) return;
    const qreal pageHeight = run.body.document->pageSize().height();
    const std::vector<qreal> bottoms =
        contentBottoms(*run.body.document, pageHeight, run.layoutPages);
    for (std::size_t page = 0; page < bottoms.size(); ++page) {
        const qreal notes = page < run.noteAreas.size() ? run.noteAreas[page].height : qreal(0);
        const qreal room = std::max<qreal>(0, pageHeight - notes - bottoms[page]);
        run.pageShifts.push_back(alignment == V::Center ? room / 2 : room);
    }
}

void Composer::numberPages() {
    int number = 1, paperCount = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        PageRun& run = runs_[r];
        const rtf::Section& section = document_.sections[run.sections.front().index];
        if (r == 0 || section.restartPageNumbers) number = std::max(0, section.pageNumberStart);
        const bool wantsOdd = section.breakBefore == rtf::Section::Break::OddPage;
        const bool wantsEven = section.breakBefore == rtf::Section::Break::EvenPage;
        if (r > 0 && ((wantsOdd && number % 2 == 0) || (wantsEven && number % 2 == 1))) {
            run.blankBefore = true;
            ++number;
            ++paperCount;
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

void Composer::drawBody(QPainter& painter, const PageRun& run, int paperPage) {
    const PageGeometry g = run.geometry.onSheet(run.firstNumber + paperPage);
    QTextDocument& doc = *run.body.document;
    const qreal pageHeight = doc.pageSize().height();
    for (int column = 0; column < g.columns; ++column) {
        const int layoutPage = paperPage * g.columns + column;
        if (layoutPage >= run.layoutPages) break;
        const qreal x = units_.px(g.marginLeft + column * (g.columnWidth() + g.columnSpacing));
        // Text may reach into the margins (negative indents, wide tables) but not into the
        // next column.
        const qreal left = column == 0 ? units_.px(g.marginLeft) : units_.px(g.columnSpacing) / 2;
        const qreal right =
            column + 1 == g.columns ? units_.px(g.marginRight) : units_.px(g.columnSpacing) / 2;
        // Lines sit exactly on page boundaries; a clip that touched the next page would draw
        // its first line here too (invisible, but still text in the PDF).
        const QRectF clip(-left, layoutPage * pageHeight + 0.25,
                          doc.pageSize().width() + left + right, pageHeight - 0.5);
        painter.save();
        painter.translate(
            x, units_.px(g.marginTop) + pageShift(run, layoutPage) - layoutPage * pageHeight);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        paintDecorations(painter, doc, *run.body.context, clip, units_);
        painter.restore();
        drawFootnotes(painter, run, layoutPage, QPointF(x, units_.px(g.marginTop)));
        if (g.lineBetweenColumns && column > 0) {
            // \linebetcol: a rule down the middle of the gap, as long as the text area.
            const qreal middle = x - units_.px(g.columnSpacing) / 2;
            painter.save();
            painter.setPen(QPen(Qt::black, units_.px(10)));
            painter.drawLine(QPointF(middle, units_.px(g.marginTop)),
                             QPointF(middle, units_.px(g.marginTop + g.textHeight())));
            painter.restore();
        }
    }
}

void Composer::drawFlow(QPainter& painter, const Flow& flow, QPointF at, qreal clipLeft,
                        qreal clipWidth) {
    const qreal height = flow.height();
    painter.save();
    painter.translate(at);
    const QRectF clip(clipLeft, 0, clipWidth, height);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = clip;
    flow.document->documentLayout()->draw(&painter, context);
    paintDecorations(painter, *flow.document, *flow.context, clip, units_);
    painter.restore();
}

void Composer::drawFootnotes(QPainter& painter, const PageRun& run, int layoutPage,
                             QPointF columnTop) {
    if (layoutPage >= static_cast<int>(run.noteAreas.size())) return;
    const FootnoteArea& area = run.noteAreas[static_cast<std::size_t>(layoutPage)];
    if (area.notes.empty()) return;
    const qreal pageHeight = run.body.document->pageSize().height();
    qreal y = columnTop.y() + pageHeight - area.height;
    const qreal separator = units_.px(kNoteSeparatorTwips);
    painter.save();
    painter.setPen(QPen(Qt::black, units_.px(10)));
    painter.drawLine(QPointF(columnTop.x(), y + separator / 2),
                     QPointF(columnTop.x() + units_.px(2880), y + separator / 2));
    painter.restore();
    y += separator;
    const qreal width = units_.px(run.geometry.columnWidth());
    for (std::size_t note : area.notes) {
        const Flow& flow = run.footnotes[note];
        drawFlow(painter, flow, QPointF(columnTop.x(), y), -width, 3 * width);
        y += flow.height();
    }
}

Flow& Composer::cachedChrome(const std::vector<rtf::Block>& blocks, int widthTwips, int number) {
    const bool numbered = containsPageField(blocks);
    const std::pair<const void*, int> key{&blocks, numbered ? number : 0};
    auto found = chromeCache_.find(key);
    if (found == chromeCache_.end()) {
        FieldValues values{number, totalPages_, 0};
        found = chromeCache_.emplace(key, buildChrome(blocks, widthTwips, values)).first;
    }
    return found->second;
}

void Composer::drawChrome(QPainter& painter, const PageRun& run, int paperPage, int number) {
    const PageGeometry& g = run.geometry;
    // The section in effect is the one whose text is under way at the top of the page.
    const qreal pageTop = paperPage * g.columns * run.body.document->pageSize().height();
    const SectionStart* current = &run.sections.front();
    for (const SectionStart& start : run.sections)
        if (start.y <= pageTop + 1) current = &start;
    const rtf::Section& section = document_.sections[current->index];
    const SectionChrome& chrome = chrome_[current->index];
    const bool first = paperPage == 0 && current == &run.sections.front();
    const PageGeometry own = geometryOf(section.page).onSheet(number);
    paintPageBorders(painter, section.page, g.onSheet(number), first, units_);
    const int width = own.textWidth();
    const auto* header =
        pickChrome(chrome.header, section.titlePage, first, document_.facingPages, number);
    const auto* footer =
        pickChrome(chrome.footer, section.titlePage, first, document_.facingPages, number);
    for (const auto* blocks : {header, footer}) {
        if (!blocks || blocks->empty()) continue;
        Flow& flow = cachedChrome(*blocks, width, number);
        const qreal height = flow.height();
        const qreal y = blocks == header ? units_.px(g.headerDistance)
                                         : units_.px(g.paperHeight - g.footerDistance) - height;
        const QPointF at(units_.px(own.marginLeft), y);
        std::vector<std::pair<const rtf::Shape*, PlacementFrame>> shapes;
        const QRectF margin(units_.px(own.marginLeft), units_.px(g.marginTop),
                            units_.px(own.textWidth()), units_.px(g.textHeight()));
        for (const ShapeAnchor& anchor : flow.context->shapes) {
            const QTextBlock block = flow.document->findBlock(anchor.blockPosition);
            const qreal blockTop = flow.document->documentLayout()->blockBoundingRect(block).top();
            shapes.push_back({anchor.shape, PlacementFrame{QRectF(0, 0, units_.px(g.paperWidth),
                                                                  units_.px(g.paperHeight)),
                                                           margin, margin, y + blockTop}});
        }
        drawShapes(painter, shapes, true);
        drawFlow(painter, flow, at, -units_.px(own.marginLeft), units_.px(g.paperWidth));
        drawShapes(painter, shapes, false);
    }
}

void Composer::drawTextBox(QPainter& painter, const std::vector<rtf::Block>& blocks,
                           const QRectF& box) {
    const int widthTwips = static_cast<int>(units_.twipsFromPx(box.width()));
    Flow flow = buildChrome(blocks, widthTwips, std::nullopt);
    drawFlow(painter, flow, box.topLeft(), 0, box.width());
}

void Composer::drawShapes(QPainter& painter,
                          std::vector<std::pair<const rtf::Shape*, PlacementFrame>> list,
                          bool behind) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.first->zOrder < b.first->zOrder;
    });
    const TextBoxPainter text = [&](const std::vector<rtf::Block>& blocks, const QRectF& box) {
        drawTextBox(painter, blocks, box);
    };
    for (const auto& [shape, frame] : list)
        if (shape->behindText == behind)
            paintShape(painter, *shape, placeShape(*shape, frame, units_), units_, text);
}

// The body's drawings on one sheet: each on the page (and column) where its paragraph starts,
// measured before the paragraph's own text moved below a drawing.
void Composer::drawBodyShapes(QPainter& painter, const PageRun& run, int paperPage, bool behind) {
    const PageGeometry g = run.geometry.onSheet(run.firstNumber + paperPage);
    QTextDocument& doc = *run.body.document;
    const qreal pageHeight = doc.pageSize().height();
    std::vector<std::pair<const rtf::Shape*, PlacementFrame>> shapes;
    for (const ShapeAnchor& anchor : run.body.context->shapes) {
        const qreal origin = anchorOrigin(doc, anchor);
        const int layoutPage = static_cast<int>(std::floor((origin + 0.5) / pageHeight));
        if (layoutPage / g.columns != paperPage) continue;
        const int column = layoutPage % g.columns;
        const qreal pageTop = layoutPage * pageHeight;
        const QRectF margin(units_.px(g.marginLeft), units_.px(g.marginTop),
                            units_.px(g.textWidth()), units_.px(g.textHeight()));
        const QRectF columnArea(
            units_.px(g.marginLeft + column * (g.columnWidth() + g.columnSpacing)),
            units_.px(g.marginTop), units_.px(g.columnWidth()), units_.px(g.textHeight()));
        shapes.push_back(
            {anchor.shape,
             PlacementFrame{
                 QRectF(0, 0, units_.px(g.paperWidth), units_.px(g.paperHeight)), margin,
                 columnArea,
                 units_.px(g.marginTop) + pageShift(run, layoutPage) + origin - pageTop}});
    }
    drawShapes(painter, shapes, behind);
}

void Composer::printRun(QPainter& painter, const PageRun& run, bool& firstPage) {
    if (run.blankBefore && !startPage(painter, run.geometry, firstPage)) return;
    for (int page = 0; page < run.paperPages; ++page) {
        if (!startPage(painter, run.geometry, firstPage)) return;
        // Drawings in headers lie under the body's text.
        drawChrome(painter, run, page, run.firstNumber + page);
        drawBodyShapes(painter, run, page, true);
        drawBody(painter, run, page);
        drawBodyShapes(painter, run, page, false);
    }
}

int Composer::print() {
    const auto groups = groupSections();
    for (std::size_t i = 0; i < groups.size(); ++i)
        runs_.push_back(buildRun(groups[i], i + 1 == groups.size()));
    if (runs_.empty()) {
        // Nothing to print still makes one empty page, as a word processor would.
        PageRun empty;
        empty.body =
            newFlow(units_.px(empty.geometry.textWidth()), units_.px(empty.geometry.textHeight()));
        empty.sections.push_back({});
        runs_.push_back(std::move(empty));
    }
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

}  // namespace

int printDocument(const rtf::Document& document, QPdfWriter& writer,
                  std::vector<std::string>& warnings) {
    return Composer(document, writer, warnings).print();
}

}  // namespace vellumor::render
