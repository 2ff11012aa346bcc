// The RTF reader's private parts, shared by its source files: the group state, the tables read
// from the document header, the stories, and the Reader class itself (see Reader.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rtf/ControlWords.h"
#include "rtf/Document.h"
#include "rtf/Encoding.h"
#include "rtf/Tokenizer.h"

namespace vellumor::rtf::reader {

// ---------------------------------------------------------------- limits
constexpr std::size_t kMaxDepth = 1000;    // group states kept; deeper groups are flat
constexpr std::size_t kMaxWarnings = 200;  // then one summary warning
constexpr int kMaxTableLevel = 32;         // \itap clamp
constexpr std::size_t kMaxStories = 16;    // notes in notes in text boxes ...
constexpr std::size_t kMaxCellsPerRow = 512;
constexpr int kMaxTwips = 1'000'000;  // ~694 inches
constexpr int kMaxListLevel = 8;
constexpr std::size_t kMaxFields = 64;
constexpr std::size_t kMaxShapeNesting = 16;  // groups in groups
constexpr std::size_t kMaxShapeProperties = 400;

inline int clampInt(int value, int low, int high) {
    return std::max(low, std::min(high, value));
}
inline int clampTwips(int value) {
    return clampInt(value, -kMaxTwips, kMaxTwips);
}

enum class Dest : std::uint8_t {
    Body,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleEntry,
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelNumbers,
    ListOverrideTable,
    ListOverride,
    Info,
    InfoField,
    FieldInst,
    FontAlt,
    Panose,
    Pict,
    ListText,
    PnTextBefore,
    PnTextAfter,
    Upr,
    UprChild,
    ShapeInst,
    ShapeProp,
    ShapeName,
    ShapeValue,
    Ignore,
};

// What closing a group has to finish (set on the state of the group that opened it).
enum Close : std::uint32_t {
    kCloseNone = 0,
    kCloseFontEntry = 1u << 0,
    kCloseFontTable = 1u << 1,
    kCloseList = 1u << 3,
    kCloseListLevel = 1u << 4,
    kCloseOverride = 1u << 5,
    kCloseField = 1u << 6,
    kClosePict = 1u << 7,
    kCloseStory = 1u << 8,
    kCloseListText = 1u << 9,
    kClosePn = 1u << 10,
    kCloseShapeInst = 1u << 11,
    kCloseShpPict = 1u << 12,
    kCloseShapeName = 1u << 13,
    kCloseShape = 1u << 14,
    kClosePnText = 1u << 15,
    kCloseShapeProp = 1u << 16,
};

enum class BorderTarget : std::uint8_t {
    None,
    ParaTop,
    ParaLeft,
    ParaBottom,
    ParaRight,
    ParaBetween,
    CellTop,
    CellLeft,
    CellBottom,
    CellRight,
    RowTop,
    RowLeft,
    RowBottom,
    RowRight,
    RowInsideH,
    RowInsideV,
    PageTop,
    PageLeft,
    PageBottom,
    PageRight,
    Discard
};

struct PnInfo {
    bool present = false;
    bool bullet = false;
    int level = 0;  // 0 body, 1..9 \pnlvlN, 10 cont
    int nfc = 0;    // 0 decimal 1 ucrm 2 lcrm 3 ucltr 4 lcltr
    int start = 1;
    int font = -1;
    std::string before, after;
};

// The cell definitions are shared between the copies of the group state (copy on write), so
// "{" stays cheap in a row with hundreds of \cellx.
struct RowDef {
    TableRow props;  // cells empty
    std::shared_ptr<const std::vector<CellFormat>> cellsShared;
    const std::vector<CellFormat>& cells() const {
        static const std::vector<CellFormat> none;
        return cellsShared ? *cellsShared : none;
    }
    void addCell(const CellFormat& cell) {
        auto copy = cellsShared ? std::make_shared<std::vector<CellFormat>>(*cellsShared)
                                : std::make_shared<std::vector<CellFormat>>();
        copy->push_back(cell);
        cellsShared = std::move(copy);
    }
    CellFormat pending;
    int pendingCbPat = -1, pendingCfPat = -1, pendingShading = 0;
    // \clpad* values and their units (\clpadf*: 3 = twips, anything else = not given), by the
    // word's name; resolved into pending's paddings at \cellx.
    int padValue[4] = {0, 0, 0, 0}, padUnit[4] = {0, 0, 0, 0};  // l t r b
    int spacingUnit[4] = {0, 0, 0, 0};  // \trspdf*: l t r b; only 3 (twips) counts
};

struct State {
    Dest dest = Dest::Body;
    Dest uprParent = Dest::Body;
    std::uint32_t closes = kCloseNone;
    int story = 0;
    CharFormat chr;
    int font = -1;
    int fontSize = 24;                      // \fs: what left-to-right runs print at
    int assocFont = -1, assocFontSize = 0;  // \af \afs: right-to-left runs' (none given: -1, 0)
    bool bold = false, italic = false;      // \b \i: what left-to-right runs print in
    std::optional<bool> assocBold, assocItalic;  // \ab \ai: right-to-left runs' (if given)
    int codePage = 1252;
    int uc = 1;
    ParagraphFormat para;
    int cbPat = -1, cfPat = -1, shading = 0;  // paragraph shading, resolved when emitted
    TabStop pendingTab;
    bool inTable = false;
    int itap = 0;
    int ls = 0, ilvl = 0;
    PnInfo pn;
    RowDef row;
    BorderTarget border = BorderTarget::None;
};

struct FontDef {
    std::string name;
    int charset = -1;
    int cpg = 0;
    int codePage = 0;  // resolved
    bool symbol = false;
    bool wingdings = false;
    std::string alternative, panose;  // \falt, \panose (hex digits)
    int family = 0;                   // \fnil 0, \froman 1, \fswiss 2, \fmodern 3
    int pitch = 0;                    // \fprq: 1 fixed, 2 variable
};

struct LevelUnit {
    int value = 0;
    bool raw = true;  // a byte (to decode, or a placeholder) rather than a Unicode character
};

struct ListLevelDef {
    int nfc = 0;
    int startAt = 1;
    int follow = 0;
    int justify = 0;  // \leveljc: 0 left, 1 centred, 2 right
    bool legal = false;
    std::vector<LevelUnit> text;
    std::vector<int> numbers;
    int font = -1;
    int fontSize = 0;
    std::optional<bool> bold, italic;
};

struct ListDef {
    int id = 0;
    std::array<ListLevelDef, kMaxListLevel + 1> levels;
};

struct OverrideDef {
    int listId = 0;
    std::array<std::optional<int>, kMaxListLevel + 1> startAt;
};

struct Level {
    Table table;
    std::vector<TableCell> rowCells;
    std::vector<Block> blocks;  // level 0: the story's blocks; others: the open cell's blocks
    ParagraphFrame cellFrame;   // the first frame met in the table's cell paragraphs
};

struct Story {
    enum class Kind { Body, Note, HeaderFooter, TextBox };
    Kind kind = Kind::Body;
    Op headerOp = Op::None;
    std::vector<Level> levels = std::vector<Level>(1);
    Paragraph para;
    bool pageBreakPending = false, columnBreakPending = false;
    std::optional<ListMarker> listText;  // from \listtext / \pntext, for the next paragraph
    NoteReference note;
    std::size_t offset = 0;
    std::vector<Shape> pendingFrames;  // frames waiting for the paragraph that anchors them
};

struct FieldCtx {
    enum class Kind { Other, Hyperlink, Page, Symbol };
    Kind kind = Kind::Other;
    PageField::Kind pageKind = PageField::Kind::Page;
    std::string instruction;
    std::string link;
    bool inResult = false;
    bool emitted = false;
    std::string stored;
    CharFormat format;
    bool formatFromText = false;  // format is the one of the instruction's or result's own text
    int story = 0;
    std::string symbol;  // SYMBOL: the character it prints (in `format`), instead of its result
};

inline std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

inline std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// Skips a destination nobody prints ({\*\unknown ...}, \themedata, \nonshppict ...): begun
// inside the group, it swallows every token up to that group's "}" and keeps no state for the
// groups inside (so a skipped destination nested 100,000 deep costs nothing but a counter).
class SkipGuard {
  public:
    void begin() { nesting_ = 1; }
    bool active() const { return nesting_ > 0; }
    void groupStart() { ++nesting_; }
    // True when the skipped group itself closes: its "}" is then read as usual.
    bool groupEnd() { return --nesting_ == 0; }
    void reset() { nesting_ = 0; }

  private:
    std::size_t nesting_ = 0;
};

// ------------------------------------------------------------------- the reader
class Reader {
  public:
    explicit Reader(std::string_view input) : input_(input), tokenizer_(input) {}
    Document read();

  private:
    // --- warnings
    void warn(std::size_t offset, std::string message);
    // Clamps a control word's parameter to what the model can hold, with a warning.
    int clampW(int value, int low, int high) {
        if (value >= low && value <= high) return value;
        warn(tokenOffset_, "parameter " + std::to_string(value) + " out of range; clamped");
        return clampInt(value, low, high);
    }
    int clampTwipsW(int value) { return clampW(value, -kMaxTwips, kMaxTwips); }

    // --- state and groups
    State& st() { return stack_.back(); }
    std::size_t depth() const { return stack_.size() - 1 + overflow_; }
    void groupStart(std::size_t offset);
    void groupEnd(std::size_t offset);
    void closeGroup(State popped, std::size_t offset);
    void startSkip(std::size_t offset);
    bool skipped(const Token& token);
    bool documentGroupEnd(std::size_t offset);
    void finishDocument();

    // --- tokens
    void controlWord(const Token& token);
    void apply(const ControlWordInfo& info, int param, std::size_t offset);
    bool destination(const ControlWordInfo& info, std::size_t offset);
    // apply() and destination() in parts: by destination, and by what a word sets.
    void applyListLevelWord(const ControlWordInfo& info, bool on, int p);
    void applyListOverrideWord(const ControlWordInfo& info, int p);
    void applyColorTableWord(const ControlWordInfo& info, int p);
    void applyFontTableWord(const ControlWordInfo& info, int p);
    void applyPictWord(const ControlWordInfo& info, int p);
    void applyPnWord(const ControlWordInfo& info, int p);
    bool applyBreakWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyDocumentWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applySectionWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyNoteNumberingWord(const ControlWordInfo& info, int p);
    void readSymbolField(FieldCtx& field, const std::string& arguments);
    bool applyCharacterWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyFontColorWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyParagraphWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyBorderWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyFrameWord(const ControlWordInfo& info, int p);
    bool setFramePlace(ParagraphFrame& frame, Op op, int p);
    bool applyRowPositionWord(const ControlWordInfo& info, int p);
    bool floatTable(Story& story, Table& table, const ParagraphFrame& cellFrame);
    bool collectFrameParagraph(Story& story, Paragraph& paragraph, int level);
    void flushFrames(Story& story);
    void flushFramesBeforeBreak(std::size_t offset);
    bool applyTabWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyTableWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool applyCellWord(const ControlWordInfo& info, bool on, int p, std::size_t offset);
    bool destinationTables(const ControlWordInfo& info, std::size_t offset);
    bool destinationFieldsAndStories(const ControlWordInfo& info, std::size_t offset);
    bool destinationListText(const ControlWordInfo& info, std::size_t offset);
    bool destinationShapes(const ControlWordInfo& info, std::size_t offset);
    bool applyShapeWord(const ControlWordInfo& info, int p);
    void openShape(bool group);
    void closeShape();
    void finishShapeProperty();
    bool shapeUnderstood(const Shape& shape) const;
    void text(std::string_view bytes, std::size_t offset);
    void hexByte(std::uint8_t byte, std::size_t offset);
    void binary(std::string_view data, std::size_t offset);
    void unicode(int value, std::size_t offset);
    bool skipFallback(std::size_t count = 1);

    // --- text
    void addBytes(std::string_view bytes);
    void flushBytes();
    void emitCodePoint(char32_t cp);
    void emitText(std::string_view utf8);
    void emitBodyText(std::string_view utf8);
    std::string* textSink();

    // --- fonts, colors, styles
    void selectFont(int index);
    void applyRunFont();
    void finishFontEntry();
    void resolveFont(FontDef& font) const;
    std::optional<Color> color(int index) const;
    void plain();

    // --- stories, paragraphs, tables
    Story& story() { return stories_[static_cast<std::size_t>(st().story)]; }
    void openStory(Story::Kind kind, Op headerOp, std::size_t offset);
    void closeStory(std::size_t offset);
    void finishParagraph(bool force, std::size_t offset);
    int paragraphLevel() const;
    void ensureLevel(Story& s, int level);
    void closeLevelsAbove(Story& s, int level, std::size_t offset);
    void endCell(int level, std::size_t offset);
    void endRow(int level, std::size_t offset);
    void finishStoryTables(Story& s, std::size_t offset);
    void addInline(Inline item);
    void endSection(std::size_t offset);
    ParagraphFormat resolvedParagraphFormat() const;
    std::optional<ListMarker> computeMarker(const CharFormat& firstFormat);
    // The list marker of a finished paragraph, formatted like its first run of text.
    std::optional<ListMarker> markerFor(const Paragraph& paragraph);
    std::optional<ListMarker> listMarker(const ListDef& list, const OverrideDef& ov,
                                         const CharFormat& firstFormat);
    ListMarker pnMarker(const CharFormat& firstFormat);
    BorderLine* borderTarget();

    // --- fields and pictures
    const std::string* currentLink() const;
    FieldCtx* resultField();
    void startFieldResult();
    void finishField(std::size_t offset);
    void finishPicture(std::size_t offset);
    void pictureHex(std::string_view bytes);
    std::string decodeLevelText(const ListLevelDef& level,
                                const std::array<int, kMaxListLevel + 1>& counters,
                                const ListDef& list, int ilvl);

    std::string_view input_;
    Tokenizer tokenizer_;
    Document doc_;
    std::size_t suppressedWarnings_ = 0;
    std::vector<State> stack_;
    std::size_t overflow_ = 0;  // groups opened beyond kMaxDepth, read flat
    SkipGuard skip_;
    bool starPending_ = false;
    std::size_t skipChars_ = 0;  // \uc fallback still to skip
    std::optional<char16_t> highSurrogate_;
    std::size_t lastBrace_ = std::string_view::npos;
    std::size_t tokenOffset_ = 0;  // where the token being read starts, for warnings

    Decoder decoder_;
    std::string pendingBytes_;
    int pendingCodePage_ = 1252;
    std::string scratch_;

    int docCodePage_ = 1252;
    int defaultFont_ = -1;
    std::unordered_map<int, FontDef> fonts_;
    // The body paragraph's format where its text last came: a last paragraph without \par ends
    // after the groups that set its format have closed.
    std::optional<ParagraphFormat> lastTextFormat_;
    bool documentEnded_ = false;
    FontDef fontEntry_;
    int fontEntryIndex_ = -1;
    std::string fontEntryBytes_;
    std::vector<std::optional<Color>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;

    std::vector<ListDef> lists_;
    ListDef listEntry_;
    ListLevelDef levelEntry_;
    int levelEntryIndex_ = 0;
    std::unordered_map<int, OverrideDef> overrides_;
    OverrideDef overrideEntry_;
    int overrideEntryLs_ = 0;
    int overrideLevel_ = -1;
    std::unordered_map<int, std::array<int, kMaxListLevel + 1>> listCounters_;
    std::unordered_map<int, std::array<bool, kMaxListLevel + 1>> listStarted_;
    int pnCounter_ = 0;
    bool lastParagraphNumbered_ = false;

    std::string* infoField_ = nullptr;
    std::string listTextBuffer_;

    std::vector<Story> stories_;
    Section section_;
    PageSetup docPage_;
    int columnNumber_ = 0;  // the column \colw and \colsr describe (from \colno)
    NoteNumbering docFootnotes_, docEndnotes_{NoteNumbering::Format::LowerRoman};
    // The direction paragraphs take that write neither \rtlpar nor \ltrpar: the section's
    // (\rtlsect, \ltrsect) where it gives one, else the document's (\rtldoc).
    std::optional<bool> sectionRightToLeft_;
    bool documentRightToLeft_ = false;
    bool defaultRightToLeft() const { return sectionRightToLeft_.value_or(documentRightToLeft_); }

    std::vector<FieldCtx> fields_;
    Picture picture_;
    std::string pictHex_;
    bool pictOdd_ = false;
    int pictNibble_ = 0;
    bool inPict_ = false;
    std::string shapeName_;
    std::string shapeValue_;
    std::vector<Shape> shapes_;  // the shapes being read, innermost last
    bool shapeProduced_ = false;
    bool afterShpPict_ = false;
    bool chftnSeen_ = false;  // \chftn since the last note: the next note's mark is automatic
    CharFormat chftnFormat_;  // the format of that \chftn, for the note's mark
};

}  // namespace vellumor::rtf::reader
