#pragma once
// The document model the RTF reader fills and the renderer lays out. Plain data: measurements
// in twips (1/1440 inch) unless a name says otherwise, text in UTF-8.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vellumor::rtf {

struct Color {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class Underline { None, Single, Double, Thick, Dotted, Dash, DashDot, DashDotDot, Wave, Word };
enum class VerticalPosition { Baseline, Superscript, Subscript };

struct CharFormat {
    std::string fontFamily;       // the font table's name, e.g. "Times New Roman"
    int fontSizeHalfPoints = 24;  // \fs
    bool bold = false, italic = false, strike = false, doubleStrike = false;
    bool allCaps = false, smallCaps = false, hidden = false, outline = false, shadow = false;
    Underline underline = Underline::None;
    std::optional<Color> color;      // \cf; nullopt = automatic (black)
    std::optional<Color> highlight;  // \highlight or \chcbpat
    VerticalPosition position = VerticalPosition::Baseline;
    int baselineShiftHalfPoints = 0;  // \up (positive) / \dn (negative)
    int spacingTwips = 0;             // \expndtw
    int scalePercent = 100;           // \charscalex
    int kerningHalfPoints = 0;        // \kerning: pairs kerned from this size up (drawn always)
    bool symbolFont = false;          // the font uses the symbol charset (\fcharset2)
    // \rtlch / \ltrch as written (Default: neither). A right-to-left run takes the associated
    // font and size (\af, \afs) where the document gives them.
    enum class Direction { Default, LeftToRight, RightToLeft } direction = Direction::Default;
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

enum class Alignment { Left, Center, Right, Justify };

struct TabStop {
    enum class Kind { Left, Center, Right, Decimal, Bar };
    enum class Leader { None, Dots, Hyphens, Underline, ThickLine, Equals, MiddleDots };
    int positionTwips = 0;
    Kind kind = Kind::Left;
    Leader leader = Leader::None;
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

struct BorderLine {
    enum class Style {
        None,
        Single,
        Double,
        Thick,
        Dotted,
        Dashed,
        DotDash,
        Triple,
        Wavy,
        Inset,
        Outset
    };
    Style style = Style::None;
    int widthTwips = 0;    // \brdrw
    int spacingTwips = 0;  // \brsp
    std::optional<Color> color;
    bool present() const { return style != Style::None; }
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

struct Borders {
    BorderLine top, left, bottom, right, between;
    friend bool operator==(const Borders&, const Borders&) = default;
};

// Paragraph positioning (\absw, \posx, \phpg ...). Consecutive paragraphs with the same frame
// form one box; the reader turns it into a Shape (a text box without line or fill) anchored in
// the next paragraph of the flow. Frames inside tables, notes and text boxes are not honoured:
// those paragraphs stay in their text.
struct ParagraphFrame {
    enum class From { Margin, Page, Column, Paragraph };
    bool positioned = false;     // a size, position or reference was given: this is a frame
    int widthTwips = 0;          // \absw: 0 = as wide as its text
    int heightTwips = 0;         // \absh: >0 at least, <0 exactly, 0 as tall as its text
    int xTwips = 0, yTwips = 0;  // \posx \posy (\posnegx \posnegy)
    // \posxl \posxc \posxr \posxi \posxo: 1 left, 2 centred, 3 right, 4 inside, 5 outside;
    // \posyt \posyc \posyb \posyin \posyout likewise, 6 in line (\posyil); 0 at x / y.
    int alignX = 0, alignY = 0;
    From horizontalFrom = From::Column;  // \phmrg \phpg \phcol
    From verticalFrom = From::Margin;    // \pvmrg \pvpg \pvpara
    int wrap = 2;  // as Shape::wrap: \nowrap 1 (above and below), around 2, \overlay 3 ...
    int distanceXTwips = 0, distanceYTwips = 0;  // \dxfrtext, \dfrmtxtx, \dfrmtxty
    int dropCapLines = 0;                        // \dropcapli
    int dropCapType = 0;  // \dropcapt: 1 in the text, 2 in the margin (left of the text)
    bool dropCap() const { return dropCapLines > 0 || dropCapType > 0; }
    friend bool operator==(const ParagraphFrame&, const ParagraphFrame&) = default;
};

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int leftIndentTwips = 0, rightIndentTwips = 0, firstLineIndentTwips = 0;  // \li \ri \fi
    int spaceBeforeTwips = 0, spaceAfterTwips = 0;                            // \sb \sa
    bool spaceBeforeAuto = false,
         spaceAfterAuto = false;       // \sbauto1 \saauto1: Word's own, not \sb \sa
    int lineSpacing = 0;               // \sl: 0 auto; >0 at least; <0 exactly (twips)
    bool lineSpacingMultiple = false;  // \slmult1: \sl is in 240ths of a line
    std::vector<TabStop> tabs;
    bool keepTogether = false, keepWithNext = false, pageBreakBefore = false;
    bool columnBreakBefore = false;  // \column before the paragraph
    bool rightToLeft = false;        // \rtlpar: alignment and indents mirror
    bool contextualSpace = false;    // \contextualspace: no space next to a paragraph of its style
    Borders borders;
    std::optional<Color> shading;  // \cbpat (with \shading percentage applied)
    int styleIndex = 0;            // \s
    int outlineLevel = -1;         // \outlinelevel, -1 = body text
    ParagraphFrame frame;
    friend bool operator==(const ParagraphFormat&, const ParagraphFormat&) = default;
};

struct Block;

// A picture as stored in the document, not yet decoded.
struct Picture {
    enum class Format { Png, Jpeg, Emf, Wmf, Dib, Bitmap, MacPict, Unknown };
    Format format = Format::Unknown;
    std::vector<std::uint8_t> data;
    int widthUnits = 0, heightUnits = 0;           // \picw \pich: pixels, or 0.01 mm for metafiles
    int goalWidthTwips = 0, goalHeightTwips = 0;   // \picwgoal \pichgoal (0 = not given)
    int scaleXPercent = 100, scaleYPercent = 100;  // \picscalex \picscaley
    int cropLeftTwips = 0, cropTopTwips = 0, cropRightTwips = 0, cropBottomTwips = 0;
    int metafileMapMode = 0;       // the N of \wmetafileN
    std::size_t sourceOffset = 0;  // byte position in the RTF, for messages
};

// A run of text in one format. Tabs are "\t", manual line breaks (\line) are "\n".
struct TextRun {
    std::string text;
    CharFormat format;
    std::string link;  // the target of the HYPERLINK field the run stands in, "" if none
};

// A field whose result depends on the layout: the page number or the number of pages.
struct PageField {
    enum class Kind { Page, NumPages, SectionPages };
    Kind kind = Kind::Page;
    CharFormat format;
    std::string storedResult;  // what the writer put in \fldrslt
};

struct InlinePicture {
    Picture picture;
    CharFormat format;
};

// A footnote or endnote mark in the text, with the note's own content. The reader drops the
// automatic mark (\chftn) both in the text and at the start of the note's content: the renderer
// numbers notes in order and prints the number in both places. A note written without \chftn
// after superscript text ({\super *}{\footnote ...}) gets that text as customMark (the run is
// taken out of the paragraph); format is the mark's format (the \chftn's, superscript).
struct NoteReference {
    bool endnote = false;
    std::string customMark;  // the writer's mark when it is not automatic numbering
    CharFormat format;       // of the mark in the text
    // Of the number at the foot: the \chftn in the note's own text; none when it has none.
    std::optional<CharFormat> numberFormat;
    std::vector<Block> content;
};

using Inline = std::variant<TextRun, PageField, InlinePicture, NoteReference>;

// A list label, already numbered by the reader ("1.", "a)", "•" ...), with its own format.
// \levelfollow1 (a space after the label) comes as followedByTab = false and a text ending in
// " "; \levelfollow2 (nothing) as followedByTab = false. Symbol-font bullets are mapped to
// Unicode (U+2022 ...) with format.symbolFont set.
struct ListMarker {
    std::string text;
    CharFormat format;
    bool followedByTab = true;  // \levelfollow 0
    // \leveljc: where the label sits against the first line's indent (right: it ends there).
    enum class Alignment { Left, Center, Right } alignment = Alignment::Left;
};

// A drawing anchored in a paragraph (\shp, or \shpgrp with children): a shape, a picture frame
// (picture set) or a text box (text not empty), printed at its own place, not in the line.
// The box is \shpleft..\shpbottom from what horizontalFrom / verticalFrom name; a group's
// children are in the group's own coordinates (the groupLeft.. properties). properties holds
// every \sp as written (shapeType, fillColor, pVerticies ...), for the renderer to read.
struct Shape {
    enum class From { Page, Margin, Column, Paragraph };
    int leftTwips = 0, topTwips = 0, rightTwips = 0, bottomTwips = 0;
    From horizontalFrom = From::Column, verticalFrom = From::Paragraph;
    int wrap = 3;       // \shpwr: 1 above and below, 2 around, 3 none, 4 tight, 5 through
    int wrapSides = 0;  // \shpwrk: text on 0 both sides, 1 the left, 2 the right, 3 the larger
    bool behindText = false;  // \shpfblwtxt1
    int zOrder = 0;           // \shpz
    bool group = false;
    std::map<std::string, std::string> properties;
    std::vector<Block> text;         // \shptxt
    std::optional<Picture> picture;  // pib
    std::vector<Shape> children;
    // A positioned paragraph's box: its width or height may be its text's (see ParagraphFrame).
    std::optional<ParagraphFrame> frame;
};

// \page becomes format.pageBreakBefore on the next paragraph (the text before it ends its
// paragraph there). Hidden text (\v) is not in the model at all.
struct Paragraph {
    ParagraphFormat format;
    std::optional<ListMarker> marker;
    std::vector<Inline> content;
    std::vector<Shape> shapes;  // drawings anchored here
};

struct CellFormat {
    int rightBoundaryTwips = 0;  // \cellx, relative to the row's origin as written
    Borders borders;
    std::optional<Color> shading;
    enum class VerticalAlign { Top, Center, Bottom };
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool mergeFirst = false, mergeContinue = false;                  // \clmgf \clmrg
    bool verticalMergeFirst = false, verticalMergeContinue = false;  // \clvmgf \clvmrg
    int preferredWidthTwips = 0;                                     // \clwWidth with \clftsWidth3
    // \clpad* in twips, -1 = the row's default. Word writes the left padding as \clpadt and the
    // top padding as \clpadl; the reader stores them by the side Word means.
    int paddingLeftTwips = -1, paddingTopTwips = -1, paddingRightTwips = -1,
        paddingBottomTwips = -1;
};

struct TableCell {
    CellFormat format;
    std::vector<Block> blocks;
};

struct TableRow {
    std::vector<TableCell> cells;
    int leftTwips = 0;                      // \trleft
    int gapHalfTwips = 0;                   // \trgaph (half the space between cells)
    Alignment alignment = Alignment::Left;  // \trql \trqc \trqr
    int heightTwips = 0;                    // \trrh: >0 at least, <0 exactly
    bool header = false;                    // \trhdr: repeated on each page
    bool keepTogether = false;              // \trkeep: not split across pages
    bool keepWithNext = false;              // \trkeepfollow
    bool rightToLeft = false;               // \rtlrow: the first cell on the right
    int paddingLeftTwips = -1, paddingRightTwips = -1, paddingTopTwips = 0, paddingBottomTwips = 0;
    // \trbrdr*: the borders of cells that give none of their own; `between` is the inside
    // horizontal border (\trbrdrh), insideVertical \trbrdrv.
    Borders borders;
    BorderLine insideVertical;
    // \trspd* (with \trspdf*3): room around every cell of the row, inside the cell's boundaries.
    int spacingLeftTwips = 0, spacingTopTwips = 0, spacingRightTwips = 0, spacingBottomTwips = 0;
    // \tposx, \tphpg, \tpvpara ...: the table floats at a place as a frame does (`positioned`);
    // \tdfrmtxtLeft, Top, Right, Bottom are its gaps to the text around it.
    ParagraphFrame position;
    int fromTextTwips[4] = {0, 0, 0, 0};
};

// A row has the cells the writer closed with \cell; their formats come from the row's \cellx
// definitions in order (cells beyond the definitions get made-up boundaries, with a warning).
struct Table {
    std::vector<TableRow> rows;
    int nestingLevel = 1;  // \itap of its rows
};

struct Block {
    std::variant<Paragraph, Table> content;
};

struct PageSetup {
    int paperWidthTwips = 12240, paperHeightTwips = 15840;  // US Letter, the RTF default
    int marginLeftTwips = 1800, marginRightTwips = 1800;
    int marginTopTwips = 1440, marginBottomTwips = 1440;
    int headerDistanceTwips = 720, footerDistanceTwips = 720;
    int gutterTwips = 0;
    bool landscape = false;
    int columns = 1;
    int columnSpacingTwips = 720;
    bool lineBetweenColumns = false;  // \linebetcol
    bool mirrorMargins = false;       // \margmirror: left and right swap on even pages
    bool gutterAtTop = false;         // \gutterprl
    bool gutterRight = false;         // \rtlgutter: the gutter widens the right margin
    // \colno \colw \colsr: each column's own width and the gap after it (empty: equal columns).
    struct Column {
        int widthTwips = 0, spaceAfterTwips = 0;
        friend bool operator==(const Column&, const Column&) = default;
    };
    std::vector<Column> columnWidths;
    // \pgbrdrt ...: spacingTwips as written (Word writes points there). pageBorderOptions is
    // \pgbrdropt: bit 5 measures from the text instead of the page's edge, bits 0-2 name the
    // pages (1 only the section's first, 2 all but the first).
    Borders pageBorders;
    int pageBorderOptions = 0;
    bool pageBorderAroundHeader = false, pageBorderAroundFooter = false;  // \pgbrdrhead \pgbrdrfoot
    bool pageBorderSnap = false;  // \pgbrdrsnap: paragraph borders and tables align with it
    enum class VerticalAlignment { Top, Center, Justify, Bottom };  // \vertalt \vertalc ...
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
};

// header / footer are for every page (and the fallback for the others); when a writer gave only
// \headerr / \footerr (Word does so without \facingp) the reader copies it to header / footer.
// A section without its own headers keeps the previous section's.
struct HeadersFooters {
    std::vector<Block> header, headerFirst, headerLeft, headerRight;
    std::vector<Block> footer, footerFirst, footerLeft, footerRight;
};

// How automatic note numbers are made (\ftnn*, \ftnrst*, \ftnstart and the endnotes' \aftn*).
// A format's value is its number code (rtf/NumberFormats.h): Chicago is *, dagger, double dagger,
// section sign, then the same doubled ...; the East Asian ones are circled digits, ideographic
// digits or counting (一〇 / 十), Japanese legal (壱拾), full-width digits, Korean ganada and
// chosung, enclosed digits, the heavenly stems, earthly branches and their sixty-year cycle.
struct NoteNumbering {
    // clang-format off
    enum class Format {
        Arabic = 0, UpperRoman = 1, LowerRoman = 2, UpperLetter = 3, LowerLetter = 4, Chicago = 9,
        IdeographDigital = 10, IdeographCounting = 11, FullWidthArabic = 14, JapaneseLegal = 16,
        IdeographDigitalTenThousand = 17, Circled = 18, Ganada = 24, Chosung = 25,
        EnclosedFullStop = 26, EnclosedParenthesis = 27, CircledChinese = 28,
        IdeographCircled = 29, HeavenlyStems = 30, EarthlyBranches = 31, SexagenaryCycle = 32,
    };
    // clang-format on
    enum class Restart { Continuous, EachSection, EachPage };
    Format format = Format::Arabic;
    Restart restart = Restart::Continuous;
    int start = 1;
    friend bool operator==(const NoteNumbering&, const NoteNumbering&) = default;
};

struct Section {
    enum class Break { Page, Continuous, Column, EvenPage, OddPage };
    Break breakBefore = Break::Page;
    PageSetup page;
    bool titlePage = false;           // \titlepg: first-page header and footer
    int pageNumberStart = 1;          // \pgnstarts
    bool restartPageNumbers = false;  // \pgnrestart
    HeadersFooters headersFooters;
    NoteNumbering footnotes;  // the document's, unless the section gives its own (\sftn*)
    NoteNumbering endnotes{NoteNumbering::Format::LowerRoman};
    std::vector<Block> blocks;
};

// Something the reader noticed and worked around, with the byte position where it happened.
struct ReadWarning {
    std::size_t offset = 0;
    std::string message;
};

struct DocumentInfo {
    std::string title, subject, author, company;
};

// What the font table says of a face beside its name, for when that face is not installed:
// \falt, and the look from \panose (its serif style), \froman / \fswiss / \fmodern and
// \fprq1 (fixed pitch).
struct FontHints {
    enum class Look { Unknown, Serif, Sans, Monospace };
    std::string alternative;
    Look look = Look::Unknown;
    friend bool operator==(const FontHints&, const FontHints&) = default;
};

struct Document {
    std::vector<Section> sections;  // at least one once read
    bool facingPages = false;       // \facingp: left and right headers differ
    int defaultTabTwips = 720;      // \deftab
    DocumentInfo info;
    std::map<std::string, FontHints> fontHints;  // by font name, for fonts that give any
    std::vector<ReadWarning> warnings;
};

}  // namespace vellumor::rtf
