#pragma once
// Fills a QTextDocument from the blocks of the document model: paragraphs with their formats,
// list labels, pictures, note marks and tables.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/CharFormats.h"
#include "render/PictureDecoder.h"
#include "render/TabOverhang.h"
#include "render/Units.h"
#include "rtf/Document.h"

namespace vellumor::render {

struct TableRowStore;
struct TableGrid;
struct GridCell;
struct CellText;

// A footnote or endnote met in the text, printed later under its mark.
struct CollectedNote {
    QString mark;
    bool endnote = false;
    const rtf::NoteReference* note = nullptr;
    int position = 0;                               // of the mark in the flow it was met in
    const rtf::NoteNumbering* numbering = nullptr;  // of an automatic number; none: the writer's
    // The text that holds the mark and where: the flow's own, or a table cell's (whose row then
    // gives `position`).
    QTextDocument* markDocument = nullptr;
    int markPosition = 0;
};

// What the page fields of a flow show; a flow without values prints the writer's results.
struct FieldValues {
    int page = 1, pages = 1, sectionPages = 1;
};

// What Qt cannot draw itself, painted over the laid-out page: leader characters before tab
// stops and paragraph borders. Blocks refer to an entry through kDecorationProperty.
struct BlockDecoration {
    // The paragraph's stops, in twips from the flow's left edge; in a right-to-left paragraph
    // from startEdgeTwips, the text's right edge, leftwards.
    std::vector<rtf::TabStop> tabs;
    bool rightToLeft = false;
    int startEdgeTwips = 0;
    rtf::Borders borders;
    int leftIndentTwips = 0, rightIndentTwips = 0;
};
inline constexpr int kDecorationProperty = QTextFormat::UserProperty + 1;

// A block with something to paint over it (a decoration or a tab) and where it lies once laid
// out; paintDecorations finds a document's all as it first paints it, so that each page then
// visits only its own.
struct DecoratedBlock {
    qreal top = 0, bottom = 0;
    int position = 0;
};
struct DecoratedBlocks {
    int revision = -1;                   // of the document when they were found
    std::vector<DecoratedBlock> blocks;  // by top
    qreal tallest = 0;
};
// Paragraph properties the page breaking honours after Qt's layout.
inline constexpr int kKeepWithNextProperty = QTextFormat::UserProperty + 2;
inline constexpr int kKeepTogetherProperty = QTextFormat::UserProperty + 3;
// A column break before the paragraph: balanced columns start a column there too.
inline constexpr int kColumnBreakProperty = QTextFormat::UserProperty + 4;

// A drawing anchored in a paragraph of the flow, painted over (or under) the laid-out page.
// pushesText: the text after its top must go below it; ownShiftPx: how far that moved the
// anchoring paragraph's own text down (device pixels). wrapsAfterLayout: the text makes room
// for it once laid out (a drawing placed on the page, or below its paragraph's top), and
// layoutPage is then the page of the flow it was placed on. A drawing in a table cell has its
// row's block, and cellWidth > 0: its paragraph starts `inCell` from the row's top and the
// flow's left edge, in a cell whose text is that wide (device pixels).
struct ShapeAnchor {
    const rtf::Shape* shape = nullptr;
    int blockPosition = 0;
    bool pushesText = false;
    qreal ownShiftPx = 0;
    bool wrapsAfterLayout = false;
    int layoutPage = -1;
    QPointF inCell;
    qreal cellWidth = 0;
};

struct BuildContext {
    BuildContext(Units u, FontResolver& f, std::vector<std::string>& w)
        : units(u), fonts(f), warnings(w) {}
    Units units;
    FontResolver& fonts;
    std::vector<std::string>& warnings;
    std::vector<BlockDecoration> decorations;
    // Per document painted: the flow's own, and each table cell's text.
    mutable std::unordered_map<const QTextDocument*, DecoratedBlocks> decoratedBlocks;
    std::vector<CollectedNote>* notes = nullptr;  // null: marks only (headers and footers)
    int* footnoteCounter = nullptr;               // notes numbered so far
    int* endnoteCounter = nullptr;
    const rtf::NoteNumbering* footnoteNumbering = nullptr;  // the section's; none: 1, 2, 3 ...
    const rtf::NoteNumbering* endnoteNumbering = nullptr;   // none: i, ii, iii ...
    std::optional<FieldValues> fields;
    int maxPictureHeightTwips = 0;  // the page's text height; 0 = no limit
    int defaultTabTwips = 720;
    std::vector<std::shared_ptr<DecodedPicture>> pictures;  // drawn by the flow's inline objects
    std::vector<ShapeAnchor> shapes;
    std::deque<rtf::Shape> sizedFrames;  // frames with their box complete, as shapes point at
    bool shapesPushText = false;         // the body: text keeps clear of drawings that wrap
    int pageLeftTwips = 0, pageWidthTwips = 0;  // the paper, from the flow's left edge
    std::shared_ptr<TableRowStore> tableRows;   // table rows, drawn by the flow's inline objects
    // \pgbrdrsnap: a side of a paragraph's border at most `reach` from the page border's side
    // (flow pixels) is drawn on it, in `flow` only (not in table cells).
    struct BorderSnap {
        const QTextDocument* flow = nullptr;
        std::optional<qreal> left, right;
        qreal reach = 0;
    };
    std::optional<BorderSnap> borderSnap;
    int plainCellDocuments = 0;  // cells whose building left nothing behind (see CellText)
};

// Sets up a document that holds part of a flow (a table cell, a frame being measured) to lay
// out as the flow does: the same device, default face and text options, no margin or undo.
// Give it its width or page size afterwards: that lays it out for the device.
void setUpLikeFlow(QTextDocument& document, const QTextDocument& flow);

class FlowBuilder {
  public:
    FlowBuilder(QTextDocument& document, BuildContext& context);

    // Appends blocks to the document's main flow; the cursor starts in the document's empty
    // first block and stays at the flow's end between calls. widthTwips: the flow's width.
    void appendBlocks(QTextCursor& cursor, const std::vector<rtf::Block>& blocks, int widthTwips);
    // Ends the main flow: the last paragraph keeps its space after.
    void finish();
    // Appends the notes, each starting with its mark, at the flow's end; after a short rule
    // when they follow the text.
    void appendNotes(QTextCursor& cursor, const std::vector<CollectedNote>& notes, int widthTwips,
                     bool withRule = true);

    // Extra indent for every top-level block: a continuous section with other margins.
    void setExtraIndent(int leftTwips, int rightTwips);
    // Makes this a table cell's flow, `depth` tables deep; an empty paragraph without a format
    // of its own takes lastFormat.
    void nestIn(int depth, const std::optional<rtf::CharFormat>& lastFormat);

  private:
    struct FlowState {
        bool blockUnused = true;  // the cursor's block is still empty and unformatted
        QTextBlock previous;      // the last paragraph appended to this flow
        int pendingSpaceAfter = 0;
        // The last paragraph's style, -1 after anything else, and whether it keeps no space
        // next to paragraphs of that style (\contextualspace).
        int previousStyle = -1;
        bool previousContextualSpace = false;
        std::optional<rtf::CharFormat> lastFormat;
        int widthTwips = 0;
        int depth = 0;
    };

    void appendBlocksTo(QTextCursor& cursor, const std::vector<rtf::Block>& blocks,
                        FlowState& state);
    void appendParagraph(QTextCursor& cursor, const rtf::Paragraph& paragraph, FlowState& state,
                         const CollectedNote* noteMark);
    QTextCharFormat noteMarkFormat(const rtf::CharFormat& format, const QString& mark);
    void alignMarker(const rtf::ListMarker& marker, QTextBlockFormat& format) const;
    void insertSpacer(QTextCursor& cursor, QTextBlockFormat& paragraphFormat);
    void appendInline(QTextCursor& cursor, const rtf::Inline& item, int availableTwips,
                      bool rightToLeftParagraph);
    void appendPicture(QTextCursor& cursor, const rtf::InlinePicture& picture, int availableTwips);
    void registerPictures();
    void insertIndent(QTextCursor& cursor, int twips);
    void appendNoteMark(QTextCursor& cursor, const rtf::NoteReference& note);
    void finishFlow(FlowState& state);
    int limitSpacing(int twips) const;
    static int spaceAbove(const rtf::ParagraphFormat& format, const FlowState& state);
    void appendRule(QTextCursor& cursor, FlowState& state);
    void startBlock(QTextCursor& cursor, FlowState& state, const QTextBlockFormat& format,
                    const QTextCharFormat& charFormat);
    struct LineContent {
        QFont font;  // sets the height of single-spaced lines
        bool hasPicture = false;
        // The first line's indent is an empty object of its width at the paragraph's start, so
        // that every line starts at the left indent, where Qt measures tabs from.
        bool indentAsObject = false;
    };
    LineContent lineContent(const rtf::Paragraph& paragraph, const QFont& emptyLineFont) const;
    QTextBlockFormat blockFormat(const rtf::ParagraphFormat& format, FlowState& state,
                                 const LineContent& line);
    QList<QTextOption::Tab> qtTabs(const std::vector<rtf::TabStop>& tabs,
                                   const rtf::ParagraphFormat& format, int extraLeft,
                                   int widthTwips, bool pullIn) const;
    TabReach tabReach(const std::vector<rtf::TabStop>& tabs, const rtf::ParagraphFormat& format,
                      int extraLeft, int widthTwips) const;
    void finishTabs(const rtf::Paragraph& paragraph, const QTextBlock& block);
    void shiftNoteMarks(const std::vector<int>& insertedAt);
    void setLineSpacing(QTextBlockFormat& result, const rtf::ParagraphFormat& format,
                        const LineContent& line) const;
    void setMultipleSpacing(QTextBlockFormat& format, double multiple, const QFont& font) const;
    void setAtLeastSpacing(QTextBlockFormat& format, int twips, const QFont& font,
                           bool hasPicture) const;
    void appendTable(QTextCursor& cursor, const rtf::Table& table, FlowState& state);
    std::shared_ptr<CellText> layOutCell(
        const GridCell& cell, const rtf::TableRow& row, const FlowState& state,
        const std::shared_ptr<const std::optional<rtf::CharFormat>>& lastFormat);
    void appendRowObject(QTextCursor& cursor, int pieceIndex, bool keepWithNext, FlowState& state);

    QTextDocument& document_;
    BuildContext& context_;
    FlowState top_;
    int extraLeftTwips_ = 0, extraRightTwips_ = 0;
    TabReach tabReach_;  // the paragraph being appended's
    bool picturesRegistered_ = false;
    bool tablesRegistered_ = false;
};

}  // namespace vellumor::render
