#pragma once
// The page composer's parts, shared by its source files: a run of sections laid out as one
// flow, and the composer that builds runs and paints them sheet by sheet.
#include <QPdfWriter>
#include <QTextDocument>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/ColumnBalance.h"
#include "render/FlowBuilder.h"
#include "render/FootnotePlacement.h"
#include "render/PageGeometry.h"
#include "render/Shapes.h"
#include "rtf/Document.h"

namespace vellumor::render::compose {

// Space above a page's footnotes, with the short rule that separates them from the text.
inline constexpr int kNoteSeparatorTwips = 240;
// Characters beyond which a paragraph likely spans pages.
inline constexpr int kLongParagraph = 2000;
// The room (twips) a run must find under the text before it to start on the same sheet.
inline constexpr int kSharedSheetMinimum = 720;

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
    // A continuous section break that changes the columns starts a run on the sheet where the
    // one before ends: its first sheet's columns start `startY` (pixels) below the text's top.
    bool continuesSheet = false;
    qreal startY = 0;
    // The columns of the last sheet, balanced because a run follows on the same sheet; empty:
    // each column is a page of the flow.
    std::vector<std::vector<ColumnPiece>> balanced;
    qreal endY = 0;  // where the text on the last sheet ends, below the text's top
    // The footnotes' room at the foot of that last sheet (with those of earlier runs when it is
    // also the first).
    qreal notesAtFoot = 0;
    qreal notesBelowStart = 0;  // the room earlier runs' notes take on the first sheet
    // Notes stack in the order of their text: the room later runs' notes take under this run's
    // on its last sheet.
    qreal notesUnder = 0;

    // \vertalc / \vertalb of a sheet shared with other runs: how far all its text moves down.
    qreal firstSheetShift = 0, lastSheetShift = 0;

    qreal sheetShift(int paperPage) const {
        if (paperPage == 0 && continuesSheet) return firstSheetShift;
        return paperPage + 1 == paperPages ? lastSheetShift : 0;
    }
    qreal sheetTop(int paperPage) const {
        return (paperPage == 0 ? startY : 0) + sheetShift(paperPage);
    }
};

// A section group: the sections of one run, and whether it starts on the sheet before's.
struct SectionGroup {
    std::vector<std::size_t> sections;
    bool continuesSheet = false;
};

// Where a point of the run's flow is printed: the column and the height below the text's top.
struct SheetPlace {
    int paperPage = 0, column = 0;
    qreal y = 0;
};
SheetPlace placeOnSheet(const PageRun& run, qreal flowY);
// The section whose text is under way at the top of a run's sheet.
const SectionStart& sectionAtSheetTop(const PageRun& run, int paperPage);

qreal pageShift(const PageRun& run, int layoutPage);
bool containsPageField(const std::vector<rtf::Block>& blocks);

// A column's place on the sheet (x, pixels) and how far its text may reach left and right.
struct ColumnEdges {
    qreal x = 0, left = 0, right = 0;
};

class Composer {
  public:
    Composer(const rtf::Document& document, QPdfWriter& writer, std::vector<std::string>& warnings);

    int print();

  private:
    std::vector<SectionGroup> groupSections() const;
    Flow newFlow(qreal widthPx, qreal pageHeightPx);
    Flow buildChrome(const std::vector<rtf::Block>& blocks, int widthTwips,
                     std::optional<FieldValues> fields);
    int chromeHeight(const std::vector<rtf::Block>* const (&variants)[4], int widthTwips);
    PageRun buildRun(const SectionGroup& group, const PageRun* before, bool balance, bool last);
    void shareSheet(PageRun& run);
    void snapBordersToPageBorder(PageRun& run, const rtf::PageSetup& page) const;
    // Unequal columns: how much wider than the flow's narrowest each column is (pixels).
    std::vector<qreal> extraWidths(const PageGeometry& geometry) const;
    void breakColumnsBeforeSections(QTextDocument& doc, const SectionGroup& group,
                                    const std::vector<int>& startPositions) const;
    void layOut(PageRun& run, std::vector<CollectedNote> footnotes);
    void startNoteNumbering(BuildContext& context, const rtf::Section& section);
    Flow buildFootnote(const CollectedNote& note, int widthTwips);
    void drawFootnotes(QPainter& painter, const PageRun& run, int layoutPage, QPointF columnTop);
    void drawFlow(QPainter& painter, const Flow& flow, QPointF at, qreal clipLeft, qreal clipWidth);
    void stackSharedNotes();
    void numberPages();
    void alignVertically(PageRun& run, bool followed);
    void alignSharedSheets();
    void printRun(QPainter& painter, const PageRun& run, bool& firstPage);
    void drawBody(QPainter& painter, const PageRun& run, int paperPage);
    void drawSlice(QPainter& painter, const PageRun& run, const ColumnEdges& edges,
                   const ColumnPiece& piece, qreal sheetY);
    void drawChrome(QPainter& painter, const PageRun& run, int paperPage, int number);
    Flow& cachedChrome(const std::vector<rtf::Block>& blocks, int widthTwips, int number);
    bool startPage(QPainter& painter, const PageGeometry& geometry, bool& firstPage);
    void drawTextBox(QPainter& painter, const std::vector<rtf::Block>& blocks, const QRectF& box,
                     const PlacementFrame& around);
    void drawBodyShapes(QPainter& painter, const PageRun& run, int paperPage, bool behind);
    PlacementFrame sheetFrame(const PageRun& run, int paperPage, int column) const;
    FlowPage flowPage(const PageRun& run, int layoutPage) const;
    // Whether "inside" is the right (and bottom) on the page numbered `pageNumber`.
    bool insideReversed(const PageGeometry& geometry, int pageNumber) const;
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
    // Text boxes in text boxes: past this depth their own drawings are left out.
    static constexpr int kMaxTextBoxDepth = 4;
    int textBoxDepth_ = 0;
};

}  // namespace vellumor::render::compose
