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

qreal pageShift(const PageRun& run, int layoutPage);
bool containsPageField(const std::vector<rtf::Block>& blocks);

class Composer {
  public:
    Composer(const rtf::Document& document, QPdfWriter& writer, std::vector<std::string>& warnings);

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

}  // namespace vellumor::render::compose
