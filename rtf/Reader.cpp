// The RTF reader: tokens in, document model out. One loop over the tokenizer's output, a stack
// of group states copied on "{", a skip guard for destinations nobody prints, and "stories"
// (body, note, header/footer, text box) that collect paragraphs and tables.
#include "rtf/Reader.h"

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
#include "rtf/Encoding.h"
#include "rtf/Tokenizer.h"

namespace vellumor::rtf {
namespace {

// ---------------------------------------------------------------- limits
constexpr std::size_t kMaxDepth = 1000;       // group states kept; deeper groups are flat
constexpr std::size_t kMaxWarnings = 200;     // then one summary warning
constexpr int kMaxTableLevel = 32;            // \itap clamp
constexpr std::size_t kMaxStories = 16;       // notes in notes in text boxes ...
constexpr std::size_t kMaxCellsPerRow = 512;
constexpr int kMaxTwips = 1'000'000;          // ~694 inches
constexpr int kMaxListLevel = 8;
constexpr std::size_t kMaxFields = 64;

int clampInt(int value, int low, int high) { return std::max(low, std::min(high, value)); }
int clampTwips(int value) { return clampInt(value, -kMaxTwips, kMaxTwips); }

enum class Dest : std::uint8_t {
    Body, FontTable, ColorTable, StyleSheet, StyleEntry, ListTable, List, ListLevel, LevelText,
    LevelNumbers, ListOverrideTable, ListOverride, Info, InfoField, FieldInst, Pict, ListText,
    PnTextBefore, PnTextAfter, Upr, UprChild, ShapeInst, ShapeProp, ShapeName, ShapeValue, Ignore,
};

// What closing a group has to finish (set on the state of the group that opened it).
enum Close : std::uint32_t {
    kCloseNone = 0, kCloseFontEntry = 1u << 0, kCloseFontTable = 1u << 1, kCloseStyle = 1u << 2,
    kCloseList = 1u << 3, kCloseListLevel = 1u << 4, kCloseOverride = 1u << 5,
    kCloseField = 1u << 6, kClosePict = 1u << 7, kCloseStory = 1u << 8, kCloseListText = 1u << 9,
    kClosePn = 1u << 10, kCloseShapeInst = 1u << 11, kCloseShpPict = 1u << 12,
    kCloseShapeName = 1u << 13, kClosePnText = 1u << 15,
};

enum class BorderTarget : std::uint8_t { None, ParaTop, ParaLeft, ParaBottom, ParaRight, ParaBetween,
                                         CellTop, CellLeft, CellBottom, CellRight, Discard };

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
};

struct State {
    Dest dest = Dest::Body;
    Dest uprParent = Dest::Body;
    std::uint32_t closes = kCloseNone;
    int story = 0;
    CharFormat chr;
    int font = -1;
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
};

struct StyleDef {
    std::vector<std::pair<const ControlWordInfo*, std::pair<bool, int>>> words;
    int basedOn = -1;
};

struct LevelUnit {
    int value = 0;
    bool raw = true;  // a byte (to decode, or a placeholder) rather than a Unicode character
};

struct ListLevelDef {
    int nfc = 0;
    int startAt = 1;
    int follow = 0;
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
};

struct Story {
    enum class Kind { Body, Note, HeaderFooter, TextBox };
    Kind kind = Kind::Body;
    Op headerOp = Op::None;
    std::vector<Level> levels = std::vector<Level>(1);
    Paragraph para;
    bool pageBreakPending = false;
    std::optional<ListMarker> listText;  // from \listtext / \pntext, for the next paragraph
    NoteReference note;
    std::size_t offset = 0;
};

struct FieldCtx {
    enum class Kind { Other, Hyperlink, Page };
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
};

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

std::string toRoman(int n, bool upperCase) {
    if (n <= 0 || n >= 4000) return std::to_string(n);
    static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                        {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                        {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                        {1, "i"}};
    std::string out;
    for (const auto& [value, text] : table) {
        while (n >= value) {
            out += text;
            n -= value;
        }
    }
    return upperCase ? upper(out) : out;
}

std::string toLetters(int n, bool upperCase) {
    if (n <= 0) return std::to_string(n);
    // Word's style: a..z, aa..zz, aaa..
    const int repeat = (n - 1) / 26 + 1;
    const char c = static_cast<char>((upperCase ? 'A' : 'a') + (n - 1) % 26);
    return std::string(static_cast<std::size_t>(std::min(repeat, 50)), c);
}

std::string formatNumber(int n, int nfc) {
    switch (nfc) {
        case 1: return toRoman(n, true);
        case 2: return toRoman(n, false);
        case 3: return toLetters(n, true);
        case 4: return toLetters(n, false);
        case 5: {
            const int mod100 = n % 100, mod10 = n % 10;
            const char* suffix = (mod100 >= 11 && mod100 <= 13) ? "th"
                                 : mod10 == 1                    ? "st"
                                 : mod10 == 2                    ? "nd"
                                 : mod10 == 3                    ? "rd"
                                                                 : "th";
            return std::to_string(n) + suffix;
        }
        case 22: return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
        case 23: return "\u2022";
        case 255: return "";
        default: return std::to_string(n);
    }
}

std::string trim(std::string_view s) {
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

    // --- tokens
    void controlWord(const Token& token);
    void apply(const ControlWordInfo& info, bool hasParam, int param, std::size_t offset);
    bool destination(const ControlWordInfo& info, std::size_t offset);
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
    void finishFontEntry();
    void resolveFont(FontDef& font) const;
    std::optional<Color> color(int index) const;
    void applyStyle(int index, bool character, int guard);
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
    BorderLine* borderTarget();

    // --- fields and pictures
    const std::string* currentLink() const;
    FieldCtx* resultField();
    void startFieldResult();
    void finishField(std::size_t offset);
    void finishPicture(std::size_t offset);
    std::string decodeLevelText(const ListLevelDef& level, const std::array<int, kMaxListLevel + 1>& counters,
                                const ListDef& list, int ilvl);

    std::string_view input_;
    Tokenizer tokenizer_;
    Document doc_;
    std::size_t suppressedWarnings_ = 0;
    std::vector<State> stack_;
    std::size_t overflow_ = 0;        // groups opened beyond kMaxDepth, read flat
    SkipGuard skip_;
    bool starPending_ = false;
    std::size_t skipChars_ = 0;       // \uc fallback still to skip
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
    FontDef fontEntry_;
    int fontEntryIndex_ = -1;
    std::string fontEntryBytes_;
    std::vector<std::optional<Color>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    std::unordered_map<int, StyleDef> paraStyles_, charStyles_;
    StyleDef styleEntry_;
    int styleEntryIndex_ = 0;
    bool styleEntryCharacter_ = false;
    bool replaying_ = false;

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

    std::vector<FieldCtx> fields_;
    Picture picture_;
    std::string pictHex_;
    bool pictOdd_ = false;
    int pictNibble_ = 0;
    bool inPict_ = false;
    std::string shapeName_;
    bool shapeProduced_ = false;
    bool afterShpPict_ = false;
    bool chftnSeen_ = false;  // \chftn since the last note: the next note's mark is automatic
    CharFormat chftnFormat_;   // the format of that \chftn, for the note's mark
};

void Reader::warn(std::size_t offset, std::string message) {
    if (doc_.warnings.size() >= kMaxWarnings) {
        ++suppressedWarnings_;
        return;
    }
    doc_.warnings.push_back({offset, std::move(message)});
}

// ------------------------------------------------------------------- main loop
Document Reader::read() {
    stack_.reserve(64);
    stack_.emplace_back();
    stories_.emplace_back();  // the body
    lastBrace_ = input_.rfind('}');
    bool sawRoot = false;
    bool done = false;
    while (!done) {
        const Token token = tokenizer_.next();
        tokenOffset_ = token.offset;
        if (skip_.active()) {
            // Only braces matter (the tokenizer already steps over \bin data).
            if (token.kind == Token::Kind::GroupStart) {
                skip_.groupStart();
                continue;
            }
            if (token.kind == Token::Kind::GroupEnd) {
                if (!skip_.groupEnd()) continue;
                // The skipped group itself closes: fall through to pop its state.
            } else if (token.kind == Token::Kind::End) {
                skip_.reset();
            } else {
                continue;
            }
        }
        if (token.kind != Token::Kind::Text && token.kind != Token::Kind::HexByte) flushBytes();
        const bool star = starPending_;
        starPending_ = false;
        switch (token.kind) {
            case Token::Kind::End:
                done = true;
                break;
            case Token::Kind::GroupStart:
                sawRoot = true;
                groupStart(token.offset);
                break;
            case Token::Kind::GroupEnd:
                if (stack_.size() == 2 && overflow_ == 0 && sawRoot) {
                    // The document's group closes. If more RTF follows (a control word or a
                    // group, and another "}" later), this "}" was a surplus one: ignore it, so
                    // the text behind it is not lost. Anything else after it is garbage: stop.
                    std::size_t rest = tokenizer_.position();
                    while (rest < input_.size() && (input_[rest] == '\r' || input_[rest] == '\n' ||
                                                    input_[rest] == ' ' || input_[rest] == '\t' || input_[rest] == '\0'))
                        ++rest;
                    const bool moreRtf = rest < input_.size() && (input_[rest] == '\\' || input_[rest] == '{' || input_[rest] == '}') &&
                                         lastBrace_ != std::string_view::npos && token.offset < lastBrace_;
                    if (moreRtf) {
                        warn(token.offset, "surplus \"}\" closes the document early; ignored");
                        break;
                    }
                    groupEnd(token.offset);
                    if (rest < input_.size()) warn(rest, "bytes after the document's last \"}\" ignored");
                    done = true;
                    break;
                }
                groupEnd(token.offset);
                break;
            case Token::Kind::ControlWord:
            case Token::Kind::ControlSymbol:
                if (star && token.kind == Token::Kind::ControlWord && findControlWord(token.name) == nullptr) {
                    startSkip(token.offset);  // {\*\unknown ...}: an ignorable destination
                    break;
                }
                controlWord(token);
                break;
            case Token::Kind::HexByte:
                hexByte(token.byte, token.offset);
                break;
            case Token::Kind::Binary:
                binary(token.data, token.offset);
                break;
            case Token::Kind::Text:
                text(token.data, token.offset);
                break;
            case Token::Kind::Error:
                warn(token.offset, std::string(token.data));
                break;
        }
    }
    flushBytes();
    if (stack_.size() > 1 || overflow_ > 0) {
        warn(input_.size(), std::to_string(stack_.size() - 1 + overflow_) + " group(s) still open at the end; closed");
        overflow_ = 0;
        while (stack_.size() > 1) groupEnd(input_.size());
    }
    // Close whatever story is still open (only the body should be), then the last section.
    while (stories_.size() > 1) closeStory(input_.size());
    if (highSurrogate_) {
        highSurrogate_.reset();
    }
    endSection(input_.size());
    if (doc_.sections.size() > 1 && doc_.sections.back().blocks.empty()) doc_.sections.pop_back();
    // Word writes \headerr / \footerr for the one header of a document without \facingp;
    // the model's header / footer (every page) takes it when the writer gave no other.
    for (Section& section : doc_.sections) {
        HeadersFooters& hf = section.headersFooters;
        if (hf.header.empty() && !hf.headerRight.empty()) hf.header = hf.headerRight;
        if (hf.footer.empty() && !hf.footerRight.empty()) hf.footer = hf.footerRight;
    }
    if (suppressedWarnings_ > 0)
        doc_.warnings.push_back({input_.size(), std::to_string(suppressedWarnings_) + " more warnings not listed"});
    return std::move(doc_);
}

void Reader::startSkip(std::size_t offset) {
    if (stack_.size() <= 2 && overflow_ == 0) {
        warn(offset, "destination to skip at the document's top level; ignored");
        return;
    }
    skip_.begin();
}

void Reader::groupStart(std::size_t offset) {
    skipChars_ = 0;
    if (stack_.size() > kMaxDepth) {
        if (overflow_ == 0) warn(offset, "groups nested deeper than " + std::to_string(kMaxDepth) + "; read flat");
        ++overflow_;
        return;
    }
    State copy = st();
    copy.closes = kCloseNone;
    switch (copy.dest) {
        case Dest::Upr: copy.dest = Dest::UprChild; break;
        case Dest::StyleSheet:
            copy.dest = Dest::StyleEntry;
            copy.closes = kCloseStyle;
            styleEntry_ = StyleDef{};
            styleEntryIndex_ = 0;
            styleEntryCharacter_ = false;
            break;
        case Dest::FontTable:
            if (st().closes & kCloseFontTable) {  // a font's own group (not one inside it)
                copy.closes = kCloseFontEntry;
                finishFontEntry();
            }
            break;
        default: break;
    }
    stack_.push_back(std::move(copy));
}

void Reader::groupEnd(std::size_t offset) {
    skipChars_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() <= 1) {
        warn(offset, "unbalanced \"}\" ignored");
        return;
    }
    if (stack_.back().closes & kCloseStory) finishParagraph(false, offset);  // with the story's own state
    State popped = std::move(stack_.back());
    stack_.pop_back();
    closeGroup(std::move(popped), offset);
}

void Reader::closeGroup(State popped, std::size_t offset) {
    const std::uint32_t c = popped.closes;
    if (c == kCloseNone) return;
    if (c & kCloseFontEntry) finishFontEntry();
    if (c & kCloseFontTable) {
        finishFontEntry();
        if (st().font < 0 && defaultFont_ >= 0) selectFont(defaultFont_);
        // Every state below inherits the default font now.
        for (State& s : stack_) {
            if (s.font < 0 && defaultFont_ >= 0 && fonts_.count(defaultFont_)) {
                s.font = defaultFont_;
                s.chr.fontFamily = fonts_[defaultFont_].name;
                s.codePage = fonts_[defaultFont_].codePage;
                s.chr.symbolFont = fonts_[defaultFont_].symbol;
            }
        }
    }
    if (c & kCloseStyle) {
        if (styleEntryCharacter_) charStyles_[styleEntryIndex_] = std::move(styleEntry_);
        else paraStyles_[styleEntryIndex_] = std::move(styleEntry_);
        styleEntry_ = StyleDef{};
    }
    if (c & kCloseListLevel) {
        if (levelEntryIndex_ <= kMaxListLevel) listEntry_.levels[static_cast<std::size_t>(levelEntryIndex_)] = levelEntry_;
        ++levelEntryIndex_;
    }
    if (c & kCloseList) {
        if (lists_.size() < 10000) lists_.push_back(listEntry_);
    }
    if (c & kCloseOverride) {
        if (overrideEntryLs_ != 0 || overrideEntry_.listId != 0) overrides_[overrideEntryLs_] = overrideEntry_;
    }
    if (c & kClosePict) finishPicture(offset);
    if (c & kCloseListText) {
        ListMarker marker;
        std::string textValue = listTextBuffer_;
        marker.followedByTab = false;
        while (!textValue.empty() && (textValue.back() == '\t' || textValue.back() == ' ')) {
            if (textValue.back() == '\t') marker.followedByTab = true;
            textValue.pop_back();
        }
        textValue.erase(0, std::min(textValue.size(), textValue.find_first_not_of(" \t")));
        marker.text = textValue;
        marker.format = popped.chr;  // the format the label's text had
        if (!marker.followedByTab && !textValue.empty() && listTextBuffer_.back() == ' ')
            marker.text += ' ';
        story().listText = std::move(marker);
    }
    if (c & kClosePnText) {
        st().pn.before = popped.pn.before;
        st().pn.after = popped.pn.after;
    }
    if (c & kClosePn) {
        st().pn = popped.pn;
        st().pn.present = true;
    }
    if (c & kCloseField) finishField(offset);
    if (c & kCloseStory) closeStory(offset);
    if (c & kCloseShpPict) afterShpPict_ = true;
    if (c & kCloseShapeName) shapeName_ = trim(shapeName_);
}

// ------------------------------------------------------------------- control words
void Reader::controlWord(const Token& token) {
    const ControlWordInfo* info = findControlWord(token.name);
    if (info == nullptr) {
        if (skipChars_ > 0) --skipChars_;
        return;  // unknown words are ignored
    }
    if (info->op == Op::Star) {
        starPending_ = true;
        return;
    }
    if (info->op == Op::U) {
        unicode(token.hasParameter ? token.parameter : 0, token.offset);
        return;
    }
    if (skipChars_ > 0) {
        --skipChars_;  // a control word or symbol in a \u fallback counts as one character
        return;
    }
    if (st().dest == Dest::UprChild) {
        if (info->op == Op::Ud) {
            st().dest = st().uprParent;
        } else {
            startSkip(token.offset);
        }
        return;
    }
    apply(*info, token.hasParameter, token.hasParameter ? token.parameter : info->defaultParameter, token.offset);
}

bool Reader::destination(const ControlWordInfo& info, std::size_t offset) {
    State& s = st();
    const Dest dest = s.dest;
    const bool bodyLike = dest == Dest::Body;
    if (overflow_ > 0 && info.op != Op::SkipDest) return true;  // flat groups take no destinations
    switch (info.op) {
        case Op::SkipDest: startSkip(offset); return true;
        case Op::FontTable: s.dest = Dest::FontTable; s.closes |= kCloseFontTable; fontEntryIndex_ = -1; return true;
        case Op::ColorTable:
            s.dest = Dest::ColorTable;
            colors_.clear();
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
            return true;
        case Op::StyleSheet: s.dest = Dest::StyleSheet; return true;
        case Op::ListTable: s.dest = Dest::ListTable; return true;
        case Op::List:
            if (dest != Dest::ListTable) break;
            s.dest = Dest::List;
            s.closes |= kCloseList;
            listEntry_ = ListDef{};
            levelEntryIndex_ = 0;
            return true;
        case Op::ListLevel:
            if (dest != Dest::List) break;
            s.dest = Dest::ListLevel;
            s.closes |= kCloseListLevel;
            levelEntry_ = ListLevelDef{};
            return true;
        case Op::LevelText:
            if (dest != Dest::ListLevel) break;
            s.dest = Dest::LevelText;
            levelEntry_.text.clear();
            return true;
        case Op::LevelNumbers:
            if (dest != Dest::ListLevel) break;
            s.dest = Dest::LevelNumbers;
            levelEntry_.numbers.clear();
            return true;
        case Op::ListOverrideTable: s.dest = Dest::ListOverrideTable; return true;
        case Op::ListOverride:
            if (dest != Dest::ListOverrideTable) break;
            s.dest = Dest::ListOverride;
            s.closes |= kCloseOverride;
            overrideEntry_ = OverrideDef{};
            overrideEntryLs_ = 0;
            overrideLevel_ = -1;
            return true;
        case Op::Info: s.dest = Dest::Info; return true;
        case Op::InfoTitle: case Op::InfoSubject: case Op::InfoAuthor: case Op::InfoCompany:
            if (dest != Dest::Info) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::InfoField;
            infoField_ = info.op == Op::InfoTitle     ? &doc_.info.title
                         : info.op == Op::InfoSubject ? &doc_.info.subject
                         : info.op == Op::InfoAuthor  ? &doc_.info.author
                                                      : &doc_.info.company;
            infoField_->clear();
            return true;
        case Op::Field:
            if (dest != Dest::Body && dest != Dest::FieldInst) break;
            if (s.closes & kCloseField) finishField(offset);  // a second \field in the same group
            if (fields_.size() >= kMaxFields) {
                warn(offset, "fields nested too deeply; read as plain text");
                return true;
            }
            fields_.emplace_back();
            fields_.back().story = s.story;
            fields_.back().format = s.chr;
            if (dest == Dest::FieldInst) fields_.back().kind = FieldCtx::Kind::Other;
            s.closes |= kCloseField;
            return true;
        case Op::FieldInst:
            if (dest == Dest::Body && !fields_.empty()) s.dest = Dest::FieldInst;
            else if (dest != Dest::FieldInst) startSkip(offset);
            return true;
        case Op::FieldResult:
            if (dest == Dest::FieldInst) return true;  // a nested field's result inside an instruction
            if (dest != Dest::Body) break;
            if (!fields_.empty() && !fields_.back().inResult) startFieldResult();
            return true;
        case Op::Pict:
            if (inPict_ || (dest != Dest::Body && dest != Dest::ShapeValue)) {
                startSkip(offset);
                return true;
            }
            if (dest == Dest::ShapeValue && shapeName_ != "pib") {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::Pict;
            s.closes |= kClosePict;
            inPict_ = true;
            picture_ = Picture{};
            picture_.sourceOffset = offset;
            pictHex_.clear();
            pictOdd_ = false;
            return true;
        case Op::Footnote:
            if (!bodyLike) break;
            if (stories_.size() >= kMaxStories || (s.closes & kCloseStory)) {
                startSkip(offset);
                return true;
            }
            openStory(Story::Kind::Note, Op::None, offset);
            return true;
        case Op::Header: case Op::HeaderLeft: case Op::HeaderRight: case Op::HeaderFirst:
        case Op::Footer: case Op::FooterLeft: case Op::FooterRight: case Op::FooterFirst:
            if (!bodyLike || stories_.size() >= kMaxStories || (s.closes & kCloseStory)) {
                startSkip(offset);
                return true;
            }
            openStory(Story::Kind::HeaderFooter, info.op, offset);
            return true;
        case Op::ListText: case Op::PnText:
            if (!bodyLike) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ListText;
            s.closes |= kCloseListText;
            listTextBuffer_.clear();
            return true;
        case Op::Pn:
            s.dest = Dest::Ignore;
            s.closes |= kClosePn;
            s.pn = PnInfo{};
            s.pn.present = true;
            return true;
        case Op::PnTextBefore:
            s.dest = Dest::PnTextBefore;
            s.closes |= kClosePnText;
            s.pn.before.clear();
            return true;
        case Op::PnTextAfter:
            s.dest = Dest::PnTextAfter;
            s.closes |= kClosePnText;
            s.pn.after.clear();
            return true;
        case Op::Upr: s.uprParent = dest; s.dest = Dest::Upr; return true;
        case Op::Ud: return true;
        case Op::Shape:
            if (!bodyLike) {
                startSkip(offset);
                return true;
            }
            shapeProduced_ = false;
            return true;
        case Op::ShapeInst:
            if (!bodyLike) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeInst;
            shapeProduced_ = false;
            return true;
        case Op::ShapeProp:
            if (dest != Dest::ShapeInst) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeProp;
            return true;
        case Op::ShapeName:
            if (dest != Dest::ShapeProp) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeName;
            s.closes |= kCloseShapeName;
            shapeName_.clear();
            return true;
        case Op::ShapeValue:
            if (dest != Dest::ShapeProp) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeValue;
            return true;
        case Op::ShapeText:
            if ((dest != Dest::ShapeInst && dest != Dest::Body) || stories_.size() >= kMaxStories || (s.closes & kCloseStory)) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::Body;
            openStory(Story::Kind::TextBox, Op::None, offset);
            return true;
        case Op::ShapeResult:
            if (shapeProduced_ || !bodyLike) startSkip(offset);
            return true;
        case Op::ShpPict:
            if (!bodyLike) {
                startSkip(offset);
                return true;
            }
            s.closes |= kCloseShpPict;
            return true;
        case Op::NonShpPict:  // the same picture again for readers without \shppict
            if (afterShpPict_ || !bodyLike) startSkip(offset);
            afterShpPict_ = false;
            return true;
        case Op::Transparent: return true;
        case Op::NestTableProps: return true;
        case Op::NoNestTables: startSkip(offset); return true;
        default: break;
    }
    // A destination where it makes no sense (e.g. \listlevel outside a \list): skip its group.
    warn(offset, "destination \\" + std::string(info.name) + " out of place; skipped");
    startSkip(offset);
    return true;
}

BorderLine* Reader::borderTarget() {
    State& s = st();
    switch (s.border) {
        case BorderTarget::ParaTop: return &s.para.borders.top;
        case BorderTarget::ParaLeft: return &s.para.borders.left;
        case BorderTarget::ParaBottom: return &s.para.borders.bottom;
        case BorderTarget::ParaRight: return &s.para.borders.right;
        case BorderTarget::ParaBetween: return &s.para.borders.between;
        case BorderTarget::CellTop: return &s.row.pending.borders.top;
        case BorderTarget::CellLeft: return &s.row.pending.borders.left;
        case BorderTarget::CellBottom: return &s.row.pending.borders.bottom;
        case BorderTarget::CellRight: return &s.row.pending.borders.right;
        default: return nullptr;
    }
}

void Reader::plain() {
    State& s = st();
    s.chr = CharFormat{};
    s.font = -1;
    s.codePage = docCodePage_;
    if (defaultFont_ >= 0) selectFont(defaultFont_);
}

void Reader::apply(const ControlWordInfo& info, bool hasParam, int p, std::size_t offset) {
    if (info.kind == WordKind::Destination) {
        destination(info, offset);
        return;
    }
    State& s = st();
    const bool on = info.kind == WordKind::Toggle ? (p != 0) : true;
    // Words in a style definition are recorded to replay when a paragraph or run names it.
    if (s.dest == Dest::StyleEntry && !replaying_) {
        switch (info.op) {
            case Op::ParaStyle: styleEntryIndex_ = p; styleEntryCharacter_ = false; return;
            case Op::CharStyle: case Op::CharStyleDef: styleEntryIndex_ = p; styleEntryCharacter_ = true; return;
            case Op::SBasedOn: styleEntry_.basedOn = p; return;
            default:
                if (info.kind != WordKind::Symbol && styleEntry_.words.size() < 512)
                    styleEntry_.words.push_back({&info, {hasParam, p}});
                return;
        }
    }
    // Inside a list level: the level's own words.
    if (s.dest == Dest::ListLevel) {
        switch (info.op) {
            case Op::LevelNfc: levelEntry_.nfc = p; return;
            case Op::LevelStartAt: levelEntry_.startAt = clampW(p, -100000, 100000); return;
            case Op::LevelFollow: levelEntry_.follow = p; return;
            case Op::LevelLegal: levelEntry_.legal = on; return;
            case Op::Font: levelEntry_.font = p; return;
            case Op::FontSize: levelEntry_.fontSize = clampW(p, 2, 3276); return;
            case Op::Bold: levelEntry_.bold = on; return;
            case Op::Italic: levelEntry_.italic = on; return;
            default: return;
        }
    }
    if (s.dest == Dest::List) {
        if (info.op == Op::ListId) listEntry_.id = p;
        return;
    }
    if (s.dest == Dest::ListOverride) {
        switch (info.op) {
            case Op::ListId: overrideEntry_.listId = p; return;
            case Op::Ls: overrideEntryLs_ = p; return;
            case Op::LfoLevel: ++overrideLevel_; return;
            case Op::LevelStartAt:
                // Inside {\lfolevel}: that level; directly in the override: the first level.
                if (overrideLevel_ <= kMaxListLevel)
                    overrideEntry_.startAt[static_cast<std::size_t>(std::max(overrideLevel_, 0))] = clampW(p, -100000, 100000);
                return;
            default: return;
        }
    }
    if (s.dest == Dest::ColorTable) {
        switch (info.op) {
            case Op::Red: red_ = clampW(p, 0, 255); colorSet_ = true; return;
            case Op::Green: green_ = clampW(p, 0, 255); colorSet_ = true; return;
            case Op::Blue: blue_ = clampW(p, 0, 255); colorSet_ = true; return;
            default: return;
        }
    }
    if (s.dest == Dest::FontTable) {
        switch (info.op) {
            case Op::Font:
                finishFontEntry();
                fontEntryIndex_ = p;
                fontEntry_ = FontDef{};
                return;
            case Op::FontCharset:
                fontEntry_.charset = p;
                resolveFont(fontEntry_);
                s.codePage = fontEntry_.codePage == kCodePageSymbol ? 1252 : fontEntry_.codePage;
                return;
            case Op::FontCpg:
                fontEntry_.cpg = p;
                resolveFont(fontEntry_);
                s.codePage = fontEntry_.codePage == kCodePageSymbol ? 1252 : fontEntry_.codePage;
                return;
            case Op::U: return;
            default: return;
        }
    }
    if (s.dest == Dest::Pict) {
        switch (info.op) {
            case Op::PngBlip: picture_.format = Picture::Format::Png; return;
            case Op::JpegBlip: picture_.format = Picture::Format::Jpeg; return;
            case Op::EmfBlip: picture_.format = Picture::Format::Emf; return;
            case Op::WMetafile: picture_.format = Picture::Format::Wmf; picture_.metafileMapMode = p; return;
            case Op::DiBitmap: picture_.format = Picture::Format::Dib; return;
            case Op::WBitmap: picture_.format = Picture::Format::Bitmap; return;
            case Op::MacPict: picture_.format = Picture::Format::MacPict; return;
            case Op::PicW: picture_.widthUnits = clampW(p, 0, kMaxTwips); return;
            case Op::PicH: picture_.heightUnits = clampW(p, 0, kMaxTwips); return;
            case Op::PicWGoal: picture_.goalWidthTwips = clampW(p, 0, kMaxTwips); return;
            case Op::PicHGoal: picture_.goalHeightTwips = clampW(p, 0, kMaxTwips); return;
            case Op::PicScaleX: picture_.scaleXPercent = clampW(p, 1, 10000); return;
            case Op::PicScaleY: picture_.scaleYPercent = clampW(p, 1, 10000); return;
            case Op::PicCropL: picture_.cropLeftTwips = clampTwipsW(p); return;
            case Op::PicCropR: picture_.cropRightTwips = clampTwipsW(p); return;
            case Op::PicCropT: picture_.cropTopTwips = clampTwipsW(p); return;
            case Op::PicCropB: picture_.cropBottomTwips = clampTwipsW(p); return;
            default: return;
        }
    }
    if (s.dest == Dest::Ignore && info.kind != WordKind::Symbol) {
        // \pn's own words
        switch (info.op) {
            case Op::PnLvlBody: s.pn.level = 0; s.pn.bullet = false; return;
            case Op::PnLvlBlt: s.pn.bullet = true; return;
            case Op::PnLvl: s.pn.level = clampW(p, 1, 9); return;
            case Op::PnLvlCont: s.pn.level = 10; return;
            case Op::PnDec: s.pn.nfc = 0; return;
            case Op::PnUcRm: s.pn.nfc = 1; return;
            case Op::PnLcRm: s.pn.nfc = 2; return;
            case Op::PnUcLtr: s.pn.nfc = 3; return;
            case Op::PnLcLtr: s.pn.nfc = 4; return;
            case Op::PnStart: s.pn.start = clampW(p, -100000, 100000); return;
            case Op::PnF: s.pn.font = p; return;
            default: return;
        }
    }

    switch (info.op) {
        // ----- symbols and breaks
        case Op::Text: emitText(info.text); return;
        case Op::Tab: emitText("\t"); return;
        case Op::Par:
            if (s.dest == Dest::Body) finishParagraph(true, offset);
            else if (s.dest == Dest::ListText) {}
            return;
        case Op::Line: emitText("\n"); return;
        case Op::Column:
            if (s.dest == Dest::Body) finishParagraph(true, offset);
            return;
        case Op::Page:
            if (s.dest != Dest::Body) return;
            if (!story().para.content.empty()) finishParagraph(true, offset);
            story().pageBreakPending = true;
            return;
        case Op::Sect:
            if (s.dest != Dest::Body) return;
            if (story().kind != Story::Kind::Body) {
                finishParagraph(true, offset);  // a section break in a note or header: a paragraph end
                return;
            }
            finishParagraph(false, offset);
            endSection(offset);
            return;
        case Op::Cell: case Op::NestCell:
            if (s.dest != Dest::Body) return;
            endCell(info.op == Op::NestCell ? std::max(paragraphLevel(), 2) : std::max(paragraphLevel(), 1), offset);
            return;
        case Op::Row: case Op::NestRow:
            if (s.dest != Dest::Body) return;
            endRow(info.op == Op::NestRow ? std::max(paragraphLevel(), 2) : std::max(paragraphLevel(), 1), offset);
            return;
        case Op::Chftn:
            chftnSeen_ = true;
            chftnFormat_ = s.chr;
            return;  // the automatic note mark: the renderer numbers notes
        case Op::Chpgn: {
            // The current page number symbol, as in headers written "Page \chpgn".
            if (s.dest != Dest::Body || s.chr.hidden) return;
            if (FieldCtx* field = resultField(); field != nullptr && field->kind == FieldCtx::Kind::Page) return;
            PageField page;
            page.format = s.chr;
            addInline(std::move(page));
            return;
        }
        case Op::FtnAlt:
            if (story().kind == Story::Kind::Note) story().note.endnote = true;
            return;
        // ----- document
        case Op::Rtf: return;
        case Op::Ansi: docCodePage_ = 1252; s.codePage = 1252; return;
        case Op::Mac: docCodePage_ = 10000; s.codePage = 10000; return;
        case Op::Pc: docCodePage_ = 437; s.codePage = 437; return;
        case Op::Pca: docCodePage_ = 850; s.codePage = 850; return;
        case Op::AnsiCpg:
            if (p <= 0 || p > 65535) {
                warn(offset, "\\ansicpg" + std::to_string(p) + " is no code page; using 1252");
                p = 1252;
            }
            docCodePage_ = p;
            s.codePage = p;
            return;
        case Op::Deff: defaultFont_ = p; return;
        case Op::DefTab: doc_.defaultTabTwips = clampW(p, 1, kMaxTwips); return;
        case Op::FacingP: doc_.facingPages = true; return;
        case Op::PaperW: docPage_.paperWidthTwips = section_.page.paperWidthTwips = clampW(p, 144, kMaxTwips); return;
        case Op::PaperH: docPage_.paperHeightTwips = section_.page.paperHeightTwips = clampW(p, 144, kMaxTwips); return;
        case Op::MargL: docPage_.marginLeftTwips = section_.page.marginLeftTwips = clampW(p, 0, kMaxTwips); return;
        case Op::MargR: docPage_.marginRightTwips = section_.page.marginRightTwips = clampW(p, 0, kMaxTwips); return;
        case Op::MargT: docPage_.marginTopTwips = section_.page.marginTopTwips = clampTwipsW(p); return;
        case Op::MargB: docPage_.marginBottomTwips = section_.page.marginBottomTwips = clampTwipsW(p); return;
        case Op::Gutter: docPage_.gutterTwips = section_.page.gutterTwips = clampW(p, 0, kMaxTwips); return;
        case Op::Landscape: docPage_.landscape = section_.page.landscape = true; return;
        case Op::Uc: s.uc = clampW(p, 0, 16); return;
        // ----- section
        case Op::Sectd: {
            const PageSetup keep = docPage_;
            section_.page = keep;
            section_.breakBefore = Section::Break::Page;
            section_.titlePage = false;
            section_.pageNumberStart = 1;
            section_.restartPageNumbers = false;
            return;
        }
        case Op::SbkNone: section_.breakBefore = Section::Break::Continuous; return;
        case Op::SbkCol: section_.breakBefore = Section::Break::Column; return;
        case Op::SbkPage: section_.breakBefore = Section::Break::Page; return;
        case Op::SbkEven: section_.breakBefore = Section::Break::EvenPage; return;
        case Op::SbkOdd: section_.breakBefore = Section::Break::OddPage; return;
        case Op::PgWsxn: section_.page.paperWidthTwips = clampW(p, 144, kMaxTwips); return;
        case Op::PgHsxn: section_.page.paperHeightTwips = clampW(p, 144, kMaxTwips); return;
        case Op::MargLsxn: section_.page.marginLeftTwips = clampW(p, 0, kMaxTwips); return;
        case Op::MargRsxn: section_.page.marginRightTwips = clampW(p, 0, kMaxTwips); return;
        case Op::MargTsxn: section_.page.marginTopTwips = clampTwipsW(p); return;
        case Op::MargBsxn: section_.page.marginBottomTwips = clampTwipsW(p); return;
        case Op::GutterSxn: section_.page.gutterTwips = clampW(p, 0, kMaxTwips); return;
        case Op::HeaderY: section_.page.headerDistanceTwips = clampW(p, 0, kMaxTwips); return;
        case Op::FooterY: section_.page.footerDistanceTwips = clampW(p, 0, kMaxTwips); return;
        case Op::LndscpSxn: section_.page.landscape = true; return;
        case Op::TitlePg: section_.titlePage = true; return;
        case Op::PgnStarts: section_.pageNumberStart = clampW(p, 0, 1000000); return;
        case Op::PgnRestart: section_.restartPageNumbers = true; return;
        case Op::PgnCont: section_.restartPageNumbers = false; return;
        case Op::Cols: section_.page.columns = clampW(p, 1, 64); return;
        case Op::ColsX: section_.page.columnSpacingTwips = clampW(p, 0, kMaxTwips); return;
        // ----- character
        case Op::Plain: plain(); return;
        case Op::Bold: s.chr.bold = on; return;
        case Op::Italic: s.chr.italic = on; return;
        case Op::Strike: s.chr.strike = on; return;
        case Op::StrikeD: s.chr.doubleStrike = on; return;
        case Op::Caps: s.chr.allCaps = on; return;
        case Op::SCaps: s.chr.smallCaps = on; return;
        case Op::Hidden: s.chr.hidden = on; return;
        case Op::Outline: s.chr.outline = on; return;
        case Op::Shadow: s.chr.shadow = on; return;
        case Op::Ul: s.chr.underline = on ? Underline::Single : Underline::None; return;
        case Op::UlD: s.chr.underline = on ? Underline::Dotted : Underline::None; return;
        case Op::UlDb: s.chr.underline = on ? Underline::Double : Underline::None; return;
        case Op::UlTh: s.chr.underline = on ? Underline::Thick : Underline::None; return;
        case Op::UlW: s.chr.underline = on ? Underline::Word : Underline::None; return;
        case Op::UlWave: s.chr.underline = on ? Underline::Wave : Underline::None; return;
        case Op::UlDash: s.chr.underline = on ? Underline::Dash : Underline::None; return;
        case Op::UlDashD: s.chr.underline = on ? Underline::DashDot : Underline::None; return;
        case Op::UlDashDd: s.chr.underline = on ? Underline::DashDotDot : Underline::None; return;
        case Op::UlNone: s.chr.underline = Underline::None; return;
        case Op::Font: selectFont(p); return;
        case Op::FontSize: s.chr.fontSizeHalfPoints = p <= 0 ? 24 : clampW(p, 2, 3276); return;
        case Op::ColorFg: s.chr.color = color(p); return;
        case Op::Highlight: s.chr.highlight = p == 0 ? std::nullopt : color(p); return;
        case Op::CharBg: s.chr.highlight = p == 0 ? std::nullopt : color(p); return;
        case Op::Super: s.chr.position = on ? VerticalPosition::Superscript : VerticalPosition::Baseline; return;
        case Op::Sub: s.chr.position = on ? VerticalPosition::Subscript : VerticalPosition::Baseline; return;
        case Op::NoSuperSub: s.chr.position = VerticalPosition::Baseline; return;
        case Op::Up: s.chr.baselineShiftHalfPoints = clampW(p, 0, 3276); return;
        case Op::Dn: s.chr.baselineShiftHalfPoints = -clampW(p, 0, 3276); return;
        case Op::ExpndTw: s.chr.spacingTwips = clampW(p, -31680, 31680); return;
        case Op::Expnd: s.chr.spacingTwips = clampW(p, -6336, 6336) * 5; return;
        case Op::CharScaleX: s.chr.scalePercent = clampW(p, 1, 600); return;
        case Op::CharStyle:
            if (!replaying_) applyStyle(p, true, 0);
            return;
        // ----- paragraph
        case Op::Pard: {
            const int keepStyle = 0;
            s.para = ParagraphFormat{};
            s.para.styleIndex = keepStyle;
            s.cbPat = s.cfPat = -1;
            s.shading = 0;
            s.pendingTab = TabStop{};
            s.inTable = false;
            s.itap = 0;
            s.ls = s.ilvl = 0;
            s.pn = PnInfo{};
            if (s.border >= BorderTarget::ParaTop && s.border <= BorderTarget::ParaBetween) s.border = BorderTarget::None;
            return;
        }
        case Op::Ql: s.para.alignment = Alignment::Left; return;
        case Op::Qc: s.para.alignment = Alignment::Center; return;
        case Op::Qr: s.para.alignment = Alignment::Right; return;
        case Op::Qj: s.para.alignment = Alignment::Justify; return;
        case Op::Li: s.para.leftIndentTwips = clampTwipsW(p); return;
        case Op::Ri: s.para.rightIndentTwips = clampTwipsW(p); return;
        case Op::Fi: s.para.firstLineIndentTwips = clampTwipsW(p); return;
        case Op::Sb: s.para.spaceBeforeTwips = clampW(p, 0, kMaxTwips); return;
        case Op::Sa: s.para.spaceAfterTwips = clampW(p, 0, kMaxTwips); return;
        case Op::Sl: s.para.lineSpacing = p == 1000 ? 0 : clampW(p, -kMaxTwips, kMaxTwips); return;
        case Op::SlMult: s.para.lineSpacingMultiple = p != 0; return;
        case Op::Tx: case Op::Tb: {
            TabStop tab = s.pendingTab;
            if (info.op == Op::Tb) tab.kind = TabStop::Kind::Bar;
            tab.positionTwips = clampW(p, 0, kMaxTwips);
            // A stop at a position already set (by the paragraph's style, say) replaces it.
            auto same = std::find_if(s.para.tabs.begin(), s.para.tabs.end(),
                                     [&](const TabStop& t) { return t.positionTwips == tab.positionTwips; });
            if (same != s.para.tabs.end()) *same = tab;
            else if (s.para.tabs.size() < 256) s.para.tabs.push_back(tab);
            s.pendingTab = TabStop{};
            return;
        }
        case Op::Tqr: s.pendingTab.kind = TabStop::Kind::Right; return;
        case Op::Tqc: s.pendingTab.kind = TabStop::Kind::Center; return;
        case Op::TqDec: s.pendingTab.kind = TabStop::Kind::Decimal; return;
        case Op::TlDot: s.pendingTab.leader = TabStop::Leader::Dots; return;
        case Op::TlHyph: s.pendingTab.leader = TabStop::Leader::Hyphens; return;
        case Op::TlUl: s.pendingTab.leader = TabStop::Leader::Underline; return;
        case Op::TlTh: s.pendingTab.leader = TabStop::Leader::ThickLine; return;
        case Op::TlEq: s.pendingTab.leader = TabStop::Leader::Equals; return;
        case Op::TlMDot: s.pendingTab.leader = TabStop::Leader::MiddleDots; return;
        case Op::Keep: s.para.keepTogether = on; return;
        case Op::KeepN: s.para.keepWithNext = on; return;
        case Op::PageBb: s.para.pageBreakBefore = on; return;
        case Op::RtlPar: s.para.rightToLeft = true; return;
        case Op::LtrPar: s.para.rightToLeft = false; return;
        case Op::BrdrT: s.border = BorderTarget::ParaTop; return;
        case Op::BrdrL: s.border = BorderTarget::ParaLeft; return;
        case Op::BrdrB: s.border = BorderTarget::ParaBottom; return;
        case Op::BrdrR: s.border = BorderTarget::ParaRight; return;
        case Op::BrdrBtw: s.border = BorderTarget::ParaBetween; return;
        case Op::Box: s.border = BorderTarget::ParaTop; return;  // styles follow; copied to all four below
        case Op::BrdrS: case Op::BrdrDb: case Op::BrdrTh: case Op::BrdrDot: case Op::BrdrDash:
        case Op::BrdrDashDot: case Op::BrdrTriple: case Op::BrdrWavy: case Op::BrdrInset:
        case Op::BrdrOutset: case Op::BrdrNone: {
            BorderLine* line = borderTarget();
            if (line == nullptr) return;
            using S = BorderLine::Style;
            line->style = info.op == Op::BrdrS       ? S::Single
                          : info.op == Op::BrdrDb    ? S::Double
                          : info.op == Op::BrdrTh    ? S::Thick
                          : info.op == Op::BrdrDot   ? S::Dotted
                          : info.op == Op::BrdrDash  ? S::Dashed
                          : info.op == Op::BrdrDashDot ? S::DotDash
                          : info.op == Op::BrdrTriple  ? S::Triple
                          : info.op == Op::BrdrWavy    ? S::Wavy
                          : info.op == Op::BrdrInset   ? S::Inset
                          : info.op == Op::BrdrOutset  ? S::Outset
                                                       : S::None;
            return;
        }
        case Op::BrdrW: if (BorderLine* line = borderTarget()) line->widthTwips = clampW(p, 0, 1440); return;
        case Op::BrSp: if (BorderLine* line = borderTarget()) line->spacingTwips = clampW(p, 0, 1440); return;
        case Op::BrdrCf: if (BorderLine* line = borderTarget()) line->color = color(p); return;
        case Op::CbPat: s.cbPat = p; return;
        case Op::CfPat: s.cfPat = p; return;
        case Op::Shading: s.shading = clampW(p, 0, 10000); return;
        case Op::ParaStyle:
            s.para.styleIndex = clampW(p, 0, 1000000);
            if (!replaying_) applyStyle(p, false, 0);
            return;
        case Op::OutlineLevel: s.para.outlineLevel = clampW(p, -1, 9); return;
        case Op::InTbl: s.inTable = true; return;
        case Op::Itap: s.itap = clampW(p, 0, kMaxTableLevel); return;
        case Op::Ls: s.ls = p; return;
        case Op::Ilvl: s.ilvl = clampW(p, 0, kMaxListLevel); return;
        case Op::ListOverrideStartAt: return;
        // ----- tables
        case Op::Trowd: s.row = RowDef{}; return;
        case Op::TrLeft: s.row.props.leftTwips = clampTwipsW(p); return;
        case Op::TrGaph: s.row.props.gapHalfTwips = clampW(p, 0, kMaxTwips); return;
        case Op::TrQl: s.row.props.alignment = Alignment::Left; return;
        case Op::TrQc: s.row.props.alignment = Alignment::Center; return;
        case Op::TrQr: s.row.props.alignment = Alignment::Right; return;
        case Op::TrRh: s.row.props.heightTwips = clampTwipsW(p); return;
        case Op::TrHdr: s.row.props.header = on; return;
        case Op::TrKeep: s.row.props.keepTogether = on; return;
        case Op::TrPaddL: s.row.props.paddingLeftTwips = clampW(p, 0, kMaxTwips); return;
        case Op::TrPaddR: s.row.props.paddingRightTwips = clampW(p, 0, kMaxTwips); return;
        case Op::TrPaddT: s.row.props.paddingTopTwips = clampW(p, 0, kMaxTwips); return;
        case Op::TrPaddB: s.row.props.paddingBottomTwips = clampW(p, 0, kMaxTwips); return;
        case Op::CellX: {
            RowDef& row = s.row;
            if (row.cells().size() >= kMaxCellsPerRow) {
                warn(offset, "too many \\cellx in one row; ignored");
                return;
            }
            CellFormat cell = row.pending;
            cell.rightBoundaryTwips = clampTwipsW(p);
            if (row.pendingCbPat >= 0 || row.pendingShading > 0) {
                std::optional<Color> back = row.pendingCbPat >= 0 ? color(row.pendingCbPat) : std::nullopt;
                if (row.pendingShading > 0) {
                    const Color fg = row.pendingCfPat >= 0 ? color(row.pendingCfPat).value_or(Color{}) : Color{};
                    const Color bg = back.value_or(Color{255, 255, 255});
                    auto mix = [&](int f, int b) {
                        return static_cast<std::uint8_t>((f * row.pendingShading + b * (10000 - row.pendingShading)) / 10000);
                    };
                    back = Color{mix(fg.red, bg.red), mix(fg.green, bg.green), mix(fg.blue, bg.blue)};
                }
                cell.shading = back;
            }
            row.addCell(cell);
            row.pending = CellFormat{};
            row.pendingCbPat = row.pendingCfPat = -1;
            row.pendingShading = 0;
            if (s.border >= BorderTarget::CellTop && s.border <= BorderTarget::CellRight) s.border = BorderTarget::None;
            return;
        }
        case Op::ClBrdrT: s.border = BorderTarget::CellTop; return;
        case Op::ClBrdrL: s.border = BorderTarget::CellLeft; return;
        case Op::ClBrdrB: s.border = BorderTarget::CellBottom; return;
        case Op::ClBrdrR: s.border = BorderTarget::CellRight; return;
        case Op::TrBrdr: s.border = BorderTarget::Discard; return;
        case Op::ClCbPat: s.row.pendingCbPat = p; return;
        case Op::ClCfPat: s.row.pendingCfPat = p; return;
        case Op::ClShdng: s.row.pendingShading = clampW(p, 0, 10000); return;
        case Op::ClVertAlT: s.row.pending.verticalAlign = CellFormat::VerticalAlign::Top; return;
        case Op::ClVertAlC: s.row.pending.verticalAlign = CellFormat::VerticalAlign::Center; return;
        case Op::ClVertAlB: s.row.pending.verticalAlign = CellFormat::VerticalAlign::Bottom; return;
        case Op::ClMgf: s.row.pending.mergeFirst = true; return;
        case Op::ClMrg: s.row.pending.mergeContinue = true; return;
        case Op::ClVmgf: s.row.pending.verticalMergeFirst = true; return;
        case Op::ClVmrg: s.row.pending.verticalMergeContinue = true; return;
        case Op::ClWWidth: s.row.pending.preferredWidthTwips = clampW(p, 0, kMaxTwips); return;
        case Op::ClFtsWidth:
            if (p != 3) s.row.pending.preferredWidthTwips = 0;
            return;
        default: return;
    }
}

// ------------------------------------------------------------------- styles
void Reader::applyStyle(int index, bool character, int guard) {
    auto& table = character ? charStyles_ : paraStyles_;
    auto it = table.find(index);
    if (it == table.end() || guard > 16) return;
    const StyleDef& style = it->second;
    if (style.basedOn >= 0 && style.basedOn != index && style.basedOn != 222) applyStyle(style.basedOn, character, guard + 1);
    const bool wasReplaying = replaying_;
    replaying_ = true;
    for (const auto& [word, param] : style.words) {
        if (word->op == Op::ParaStyle || word->op == Op::CharStyle || word->kind == WordKind::Destination) continue;
        apply(*word, param.first, param.first ? param.second : word->defaultParameter, 0);
    }
    replaying_ = wasReplaying;
}

// ------------------------------------------------------------------- fonts and colors
void Reader::resolveFont(FontDef& font) const {
    int cp = 0;
    if (font.cpg > 0 && font.cpg < 65536) cp = font.cpg;
    else if (font.charset >= 0) cp = codePageForCharset(font.charset);
    font.symbol = cp == kCodePageSymbol;
    font.codePage = cp == 0 ? docCodePage_ : cp;
}

void Reader::finishFontEntry() {
    if (fontEntryIndex_ < 0) return;
    std::string name = fontEntryBytes_;
    const auto semi = name.find(';');
    if (semi != std::string::npos) name.resize(semi);
    fontEntry_.name = trim(name);
    // "Symbol" and "Wingdings" use their own encoding even when the writer gave no \fcharset2.
    if (fontEntry_.charset < 0 && fontEntry_.cpg == 0) {
        const std::string named = upper(fontEntry_.name);
        if (named == "SYMBOL" || named.rfind("WINGDINGS", 0) == 0 || named == "WEBDINGS") fontEntry_.charset = 2;
    }
    resolveFont(fontEntry_);
    const std::string lower = upper(fontEntry_.name);
    fontEntry_.wingdings = fontEntry_.symbol && (lower.find("WINGDINGS") != std::string::npos ||
                                                 lower.find("WEBDINGS") != std::string::npos);
    if (fonts_.size() < 100000) fonts_[fontEntryIndex_] = fontEntry_;
    fontEntryIndex_ = -1;
    fontEntry_ = FontDef{};
    fontEntryBytes_.clear();
}

void Reader::selectFont(int index) {
    State& s = st();
    s.font = index;
    auto it = fonts_.find(index);
    if (it == fonts_.end()) {
        s.codePage = docCodePage_;
        s.chr.symbolFont = false;
        return;
    }
    s.chr.fontFamily = it->second.name;
    s.chr.symbolFont = it->second.symbol;
    s.codePage = it->second.wingdings ? -3 : it->second.codePage;
}

std::optional<Color> Reader::color(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
}

// ------------------------------------------------------------------- text
bool Reader::skipFallback(std::size_t count) {
    if (skipChars_ == 0) return false;
    skipChars_ -= std::min(skipChars_, count);
    return true;
}

void Reader::text(std::string_view bytes, std::size_t offset) {
    if (skipChars_ > 0) {
        const std::size_t n = std::min(skipChars_, bytes.size());
        skipChars_ -= n;
        bytes.remove_prefix(n);
        if (bytes.empty()) return;
    }
    const Dest dest = st().dest;
    if (dest == Dest::Pict) {
        static const auto hexTable = [] {
            std::array<std::int8_t, 256> t{};
            t.fill(-1);
            for (int i = 0; i < 10; ++i) t[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
            for (int i = 0; i < 6; ++i) {
                t[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
                t[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
            }
            return t;
        }();
        auto& data = picture_.data;
        for (unsigned char c : bytes) {
            const int v = hexTable[c];
            if (v < 0) continue;
            if (pictOdd_) {
                data.push_back(static_cast<std::uint8_t>(pictNibble_ * 16 + v));
                pictOdd_ = false;
            } else {
                pictNibble_ = v;
                pictOdd_ = true;
            }
        }
        return;
    }
    if (dest == Dest::LevelText || dest == Dest::LevelNumbers) {
        for (unsigned char c : bytes) hexByte(c, offset);
        return;
    }
    if (dest == Dest::Ignore || dest == Dest::ShapeInst || dest == Dest::ShapeProp || dest == Dest::ShapeValue ||
        dest == Dest::ListTable || dest == Dest::List || dest == Dest::ListLevel || dest == Dest::ListOverrideTable ||
        dest == Dest::ListOverride || dest == Dest::Info || dest == Dest::Upr || dest == Dest::UprChild ||
        dest == Dest::StyleSheet)
        return;
    // Control characters in text: tabs are tabs, the rest (NUL included) is dropped.
    bool clean = true;
    for (unsigned char c : bytes) {
        if (c < 0x20) {
            clean = false;
            break;
        }
    }
    if (clean) {
        addBytes(bytes);
        return;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20) continue;
        addBytes(bytes.substr(start, i - start));
        if (c == '\t') {
            flushBytes();
            emitText("\t");
        } else {
            warn(offset + i, "control character " + std::to_string(c) + " in text dropped");
        }
        start = i + 1;
    }
    addBytes(bytes.substr(start));
}

void Reader::hexByte(std::uint8_t byte, std::size_t offset) {
    (void)offset;
    if (skipFallback()) return;
    const Dest dest = st().dest;
    if (dest == Dest::LevelText) {
        if (levelEntry_.text.size() < 1024) levelEntry_.text.push_back({byte, true});
        return;
    }
    if (dest == Dest::LevelNumbers) {
        if (levelEntry_.numbers.size() < 64 && byte != ';') levelEntry_.numbers.push_back(byte);
        return;
    }
    if (dest == Dest::Pict) return;
    const char c = static_cast<char>(byte);
    addBytes(std::string_view(&c, 1));
}

void Reader::binary(std::string_view data, std::size_t offset) {
    (void)offset;
    if (skipFallback()) return;  // a whole \bin counts as one fallback character
    if (st().dest == Dest::Pict) {
        picture_.data.insert(picture_.data.end(), data.begin(), data.end());
    }
}

void Reader::unicode(int value, std::size_t offset) {
    skipChars_ = 0;
    if (value < 0) value += 65536;
    if (value < 0 || value > 0x10FFFF) {
        warn(offset, "\\u value out of range");
        value = 0xFFFD;
    }
    const char32_t cp = static_cast<char32_t>(value);
    if (st().dest == Dest::LevelText) {
        if (levelEntry_.text.size() < 1024) levelEntry_.text.push_back({static_cast<int>(cp), false});
    } else if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (highSurrogate_) {
            highSurrogate_.reset();
            warn(offset, "unpaired high surrogate");
            emitCodePoint(0xFFFD);
        }
        highSurrogate_ = static_cast<char16_t>(cp);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        if (highSurrogate_) {
            const char32_t full = 0x10000 + ((static_cast<char32_t>(*highSurrogate_) - 0xD800) << 10) + (cp - 0xDC00);
            highSurrogate_.reset();
            emitCodePoint(full);
        } else {
            warn(offset, "unpaired low surrogate");
            emitCodePoint(0xFFFD);
        }
    } else {
        emitCodePoint(cp);
    }
    skipChars_ = static_cast<std::size_t>(st().uc);
}

void Reader::emitCodePoint(char32_t cp) {
    if (cp < 0x20 && cp != '\t') return;
    scratch_.clear();
    appendUtf8(scratch_, cp);
    const std::string copy = scratch_;
    emitText(copy);
}

void Reader::addBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    const int cp = st().codePage;
    if (!pendingBytes_.empty() && cp != pendingCodePage_) flushBytes();
    pendingCodePage_ = cp;
    pendingBytes_.append(bytes);
}

void Reader::flushBytes() {
    if (pendingBytes_.empty()) return;
    std::string out;
    out.reserve(pendingBytes_.size());
    if (pendingCodePage_ == -3) {  // Wingdings and friends
        for (unsigned char b : pendingBytes_) {
            const char32_t mapped = wingdingsToUnicode(b);
            appendUtf8(out, mapped != 0 ? mapped : (b < 0x80 ? b : 0xF000 + b));
        }
    } else if (!decoder_.decode(pendingBytes_, pendingCodePage_, out)) {
        warn(tokenOffset_, "unknown code page " + std::to_string(pendingCodePage_) + "; read as 1252");
    }
    pendingBytes_.clear();
    emitText(out);
}

std::string* Reader::textSink() {
    switch (st().dest) {
        case Dest::InfoField: return infoField_;
        case Dest::ListText: return &listTextBuffer_;
        case Dest::PnTextBefore: return &st().pn.before;
        case Dest::PnTextAfter: return &st().pn.after;
        case Dest::FieldInst: return fields_.empty() ? nullptr : &fields_.back().instruction;
        case Dest::ShapeName: return &shapeName_;
        case Dest::FontTable: return &fontEntryBytes_;
        default: return nullptr;
    }
}

void Reader::emitText(std::string_view utf8) {
    if (utf8.empty()) return;
    if (highSurrogate_) {
        highSurrogate_.reset();
        warn(tokenOffset_, "unpaired high surrogate");
        emitText("\uFFFD");
    }
    const Dest dest = st().dest;
    if (dest == Dest::Body) {
        emitBodyText(utf8);
        return;
    }
    if (dest == Dest::ColorTable) {
        for (char c : utf8) {
            if (c != ';') continue;
            if (colors_.size() < 100000)
                colors_.push_back(colorSet_ ? std::optional<Color>(Color{static_cast<std::uint8_t>(red_), static_cast<std::uint8_t>(green_),
                                                                         static_cast<std::uint8_t>(blue_)})
                                            : std::nullopt);
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        }
        return;
    }
    if (dest == Dest::FieldInst && !fields_.empty() && trim(fields_.back().instruction).empty() &&
        !trim(utf8).empty()) {
        fields_.back().format = st().chr;  // a field without a result prints like its instruction
        fields_.back().formatFromText = true;
    }
    if (std::string* sink = textSink()) {
        if (sink->size() < 1'000'000) sink->append(utf8);
    }
}

void Reader::emitBodyText(std::string_view utf8) {
    State& s = st();
    if (s.chr.hidden) return;  // hidden text stays out of the model
    afterShpPict_ = false;
    if (FieldCtx* field = resultField(); field != nullptr && field->kind == FieldCtx::Kind::Page) {
        // The number prints in the format of the result the writer stored ("8" in 6 points),
        // not of the group around the field.
        if (field->stored.empty()) {
            field->format = s.chr;
            field->formatFromText = true;
        }
        if (field->stored.size() < 10000) field->stored.append(utf8);
        return;
    }
    Story& story = stories_[static_cast<std::size_t>(s.story)];
    auto& content = story.para.content;
    const std::string* link = currentLink();
    if (!content.empty()) {
        if (auto* run = std::get_if<TextRun>(&content.back())) {
            if (run->format == s.chr && (link ? run->link == *link : run->link.empty())) {
                run->text.append(utf8);
                return;
            }
        }
    }
    content.push_back(TextRun{std::string(utf8), s.chr, link ? *link : std::string()});
}

// ------------------------------------------------------------------- fields
FieldCtx* Reader::resultField() {
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (it->story != st().story) return nullptr;
        if (it->inResult) return &*it;
    }
    return nullptr;
}

const std::string* Reader::currentLink() const {
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (it->story != stack_.back().story) return nullptr;
        if (it->inResult && it->kind == FieldCtx::Kind::Hyperlink) return &it->link;
    }
    return nullptr;
}

void Reader::startFieldResult() {
    FieldCtx& field = fields_.back();
    field.inResult = true;
    const std::string inst = trim(field.instruction);
    std::size_t pos = 0;
    while (pos < inst.size() && (inst[pos] == ' ' || inst[pos] == '\\')) ++pos;
    std::size_t end = pos;
    while (end < inst.size() && inst[end] != ' ' && inst[end] != '\\' && inst[end] != '"') ++end;
    const std::string name = upper(inst.substr(pos, end - pos));
    if (name == "HYPERLINK") {
        field.kind = FieldCtx::Kind::Hyperlink;
        std::string rest = inst.substr(end);
        std::string url, anchor;
        for (std::size_t i = 0; i < rest.size();) {
            if (rest[i] == ' ') {
                ++i;
                continue;
            }
            const bool isSwitchL = rest.compare(i, 2, "\\l") == 0;
            if (rest[i] == '\\') {
                // a switch, with an argument when it is \l, \o, \t, \m
                const char sw = i + 1 < rest.size() ? rest[i + 1] : ' ';
                i += 2;
                while (i < rest.size() && rest[i] == ' ') ++i;
                std::string arg;
                if (i < rest.size() && rest[i] == '"') {
                    const std::size_t close = rest.find('"', i + 1);
                    arg = rest.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                    i = close == std::string::npos ? rest.size() : close + 1;
                } else if (sw == 'l' || sw == 'o' || sw == 't') {
                    const std::size_t space = rest.find(' ', i);
                    arg = rest.substr(i, space == std::string::npos ? std::string::npos : space - i);
                    i = space == std::string::npos ? rest.size() : space;
                }
                if (isSwitchL) anchor = arg;
                continue;
            }
            std::string arg;
            if (rest[i] == '"') {
                const std::size_t close = rest.find('"', i + 1);
                arg = rest.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                i = close == std::string::npos ? rest.size() : close + 1;
            } else {
                const std::size_t space = rest.find(' ', i);
                arg = rest.substr(i, space == std::string::npos ? std::string::npos : space - i);
                i = space == std::string::npos ? rest.size() : space;
            }
            if (url.empty()) url = arg;
        }
        field.link = url;
        if (!anchor.empty()) field.link += "#" + anchor;
        if (field.link.empty()) field.kind = FieldCtx::Kind::Other;
    } else if (name == "PAGE" || name == "NUMPAGES" || name == "SECTIONPAGES") {
        field.kind = FieldCtx::Kind::Page;
        field.pageKind = name == "PAGE" ? PageField::Kind::Page
                         : name == "NUMPAGES" ? PageField::Kind::NumPages
                                              : PageField::Kind::SectionPages;
        if (!field.formatFromText) field.format = st().chr;
    }
}

void Reader::finishField(std::size_t offset) {
    (void)offset;
    if (fields_.empty()) return;
    FieldCtx field = std::move(fields_.back());
    fields_.pop_back();
    if (!field.inResult && field.kind == FieldCtx::Kind::Other) {
        // No result: a page field still counts, decided from its instruction.
        FieldCtx probe = field;
        fields_.push_back(probe);
        startFieldResult();
        field.kind = fields_.back().kind;
        field.pageKind = fields_.back().pageKind;
        fields_.pop_back();
    }
    if (field.kind == FieldCtx::Kind::Page && st().dest == Dest::Body && !field.format.hidden) {
        PageField page;
        page.kind = field.pageKind;
        page.format = field.format;
        page.storedResult = field.stored;
        if (FieldCtx* outer = resultField(); outer != nullptr && outer->kind == FieldCtx::Kind::Page) {
            outer->stored += field.stored;
            return;
        }
        addInline(std::move(page));
    }
}

// ------------------------------------------------------------------- pictures
void Reader::finishPicture(std::size_t offset) {
    inPict_ = false;
    if (pictOdd_) warn(offset, "picture hex data has an odd number of digits");
    pictOdd_ = false;
    if (st().dest != Dest::Body && st().dest != Dest::ShapeValue) return;
    if (st().dest == Dest::ShapeValue) shapeProduced_ = true;
    InlinePicture inlinePicture{std::move(picture_), st().chr};
    picture_ = Picture{};
    if (inlinePicture.picture.data.empty()) {
        warn(offset, "picture without data dropped");
        return;
    }
    // A shape's picture lands in the story of the group around the shape.
    addInline(std::move(inlinePicture));
}

// ------------------------------------------------------------------- stories
void Reader::openStory(Story::Kind kind, Op headerOp, std::size_t offset) {
    State& s = st();
    Story story;
    story.kind = kind;
    story.headerOp = headerOp;
    story.offset = offset;
    if (kind == Story::Kind::Note) {
        story.note.format = chftnSeen_ ? chftnFormat_ : s.chr;
        // Without \chftn before it, a note's mark is the writer's own: the superscript text
        // just before the note (e.g. {\super *}{\footnote ...}).
        Paragraph& para = stories_[static_cast<std::size_t>(s.story)].para;
        if (!chftnSeen_ && !para.content.empty()) {
            if (auto* run = std::get_if<TextRun>(&para.content.back());
                run != nullptr && (run->format.position == VerticalPosition::Superscript || run->format.baselineShiftHalfPoints > 0)) {
                const std::string mark = trim(run->text);
                if (!mark.empty() && mark.size() <= 16) {
                    story.note.customMark = mark;
                    story.note.format = run->format;
                    para.content.pop_back();
                }
            }
        }
        chftnSeen_ = false;
    }
    stories_.push_back(std::move(story));
    s.story = static_cast<int>(stories_.size() - 1);
    s.dest = Dest::Body;
    s.closes |= kCloseStory;
    // A story starts with fresh paragraph and table state.
    s.inTable = false;
    s.itap = 0;
}

void Reader::addInline(Inline item) {
    State& s = st();
    if (s.dest != Dest::Body && s.dest != Dest::ShapeValue) return;
    afterShpPict_ = false;
    stories_[static_cast<std::size_t>(s.story)].para.content.push_back(std::move(item));
}

void Reader::closeStory(std::size_t offset) {
    if (stories_.size() <= 1) return;
    Story story = std::move(stories_.back());
    stories_.pop_back();
    // Its last paragraph was finished before its group's state was popped.
    if (!story.para.content.empty()) {
        Paragraph rest = std::move(story.para);
        story.levels[0].blocks.push_back(Block{std::move(rest)});
    }
    finishStoryTables(story, offset);
    std::vector<Block> blocks = std::move(story.levels[0].blocks);
    if (st().story >= static_cast<int>(stories_.size())) st().story = static_cast<int>(stories_.size() - 1);
    Story& parent = stories_.back();
    switch (story.kind) {
        case Story::Kind::Note: {
            chftnSeen_ = false;
            NoteReference note = std::move(story.note);
            note.content = std::move(blocks);
            parent.para.content.push_back(std::move(note));
            break;
        }
        case Story::Kind::HeaderFooter: {
            HeadersFooters& hf = section_.headersFooters;
            std::vector<Block>* target = nullptr;
            switch (story.headerOp) {
                case Op::Header: target = &hf.header; break;
                case Op::HeaderLeft: target = &hf.headerLeft; break;
                case Op::HeaderRight: target = &hf.headerRight; break;
                case Op::HeaderFirst: target = &hf.headerFirst; break;
                case Op::Footer: target = &hf.footer; break;
                case Op::FooterLeft: target = &hf.footerLeft; break;
                case Op::FooterRight: target = &hf.footerRight; break;
                default: target = &hf.footerFirst; break;
            }
            *target = std::move(blocks);
            break;
        }
        case Story::Kind::TextBox: {
            shapeProduced_ = true;
            // The text box's paragraphs go before the paragraph that anchors it.
            auto& level = parent.levels.back().blocks;
            for (Block& b : blocks) level.push_back(std::move(b));
            break;
        }
        case Story::Kind::Body: break;
    }
}

int Reader::paragraphLevel() const {
    const State& s = stack_.back();
    if (s.itap > 0) return s.itap;
    return s.inTable ? 1 : 0;
}

void Reader::ensureLevel(Story& s, int level) {
    while (static_cast<int>(s.levels.size()) <= level) s.levels.emplace_back();
}

void Reader::closeLevelsAbove(Story& s, int level, std::size_t offset) {
    while (static_cast<int>(s.levels.size()) > level + 1) {
        Level& top = s.levels.back();
        if (!top.blocks.empty()) {
            warn(offset, "table cell without \\cell at the end of a table; closed");
            TableCell cell;
            cell.blocks = std::move(top.blocks);
            top.rowCells.push_back(std::move(cell));
        }
        if (!top.rowCells.empty()) {
            warn(offset, "table row without \\row; closed");
            TableRow row = st().row.props;
            for (std::size_t i = 0; i < top.rowCells.size(); ++i) {
                if (i < st().row.cells().size()) top.rowCells[i].format = st().row.cells()[i];
                else top.rowCells[i].format.rightBoundaryTwips = static_cast<int>((i + 1) * 1440);
            }
            row.cells = std::move(top.rowCells);
            top.table.rows.push_back(std::move(row));
        }
        Table table = std::move(top.table);
        table.nestingLevel = static_cast<int>(s.levels.size()) - 1;
        s.levels.pop_back();
        if (!table.rows.empty()) s.levels.back().blocks.push_back(Block{std::move(table)});
    }
}

void Reader::finishStoryTables(Story& s, std::size_t offset) { closeLevelsAbove(s, 0, offset); }

ParagraphFormat Reader::resolvedParagraphFormat() const {
    const State& s = stack_.back();
    ParagraphFormat format = s.para;
    if (s.cbPat >= 0 || s.shading > 0) {
        std::optional<Color> back = s.cbPat >= 0 ? color(s.cbPat) : std::nullopt;
        if (s.shading > 0) {
            const Color fg = s.cfPat >= 0 ? color(s.cfPat).value_or(Color{}) : Color{};
            const Color bg = back.value_or(Color{255, 255, 255});
            auto mix = [&](int f, int b) { return static_cast<std::uint8_t>((f * s.shading + b * (10000 - s.shading)) / 10000); };
            back = Color{mix(fg.red, bg.red), mix(fg.green, bg.green), mix(fg.blue, bg.blue)};
        }
        format.shading = back;
    }
    return format;
}

std::string Reader::decodeLevelText(const ListLevelDef& level, const std::array<int, kMaxListLevel + 1>& counters,
                                    const ListDef& list, int ilvl) {
    std::string out;
    if (level.text.empty()) return out;
    std::size_t length = level.text[0].raw ? static_cast<std::size_t>(level.text[0].value) : level.text.size() - 1;
    length = std::min(length, level.text.size() - 1);
    int codePage = docCodePage_;
    bool wingdings = false;
    // A bullet written as a Symbol-font code (U+F0B7) in a font that is not a symbol font, or in
    // a font missing from the font table, still means the Symbol font's bullet: no text font
    // has a glyph there.
    bool symbolCodes = true;
    if (auto it = fonts_.find(level.font); level.font >= 0 && it != fonts_.end()) {
        codePage = it->second.codePage;
        wingdings = it->second.wingdings;
        const std::string named = upper(it->second.name);
        symbolCodes = !wingdings && named.find("DINGS") == std::string::npos && named.find("DINGBATS") == std::string::npos;
    }
    std::string bytes;
    auto flush = [&] {
        if (bytes.empty()) return;
        if (wingdings) {
            for (unsigned char b : bytes) {
                const char32_t m = wingdingsToUnicode(b);
                appendUtf8(out, m ? m : (b < 0x80 ? b : 0xF000 + b));
            }
        } else {
            decoder_.decode(bytes, codePage, out);
        }
        bytes.clear();
    };
    for (std::size_t i = 1; i <= length; ++i) {
        const LevelUnit& unit = level.text[i];
        const bool placeholder =
            unit.raw && unit.value <= kMaxListLevel &&
            (level.numbers.empty() || std::find(level.numbers.begin(), level.numbers.end(), static_cast<int>(i)) != level.numbers.end());
        if (placeholder) {
            flush();
            const int k = unit.value;
            if (k <= ilvl) {
                const int nfc = (level.legal && k < ilvl) ? 0 : list.levels[static_cast<std::size_t>(k)].nfc;
                if (nfc != 23) out += formatNumber(counters[static_cast<std::size_t>(k)], nfc);
            }
        } else if (unit.raw) {
            bytes.push_back(static_cast<char>(unit.value));
        } else {
            flush();
            char32_t cp = static_cast<char32_t>(unit.value);
            if (wingdings && cp >= 0xF000 && cp <= 0xF0FF) {
                const char32_t m = wingdingsToUnicode(static_cast<std::uint8_t>(cp - 0xF000));
                if (m) cp = m;
            } else if (cp <= 0xF0FF && ((codePage == kCodePageSymbol && cp >= 0xF000) || (symbolCodes && cp >= 0xF020))) {
                cp = symbolToUnicode(static_cast<std::uint8_t>(cp - 0xF000));
            }
            appendUtf8(out, cp);
        }
    }
    flush();
    return out;
}

std::optional<ListMarker> Reader::computeMarker(const CharFormat& firstFormat) {
    const State& s = stack_.back();
    Story& story = stories_[static_cast<std::size_t>(s.story)];
    std::optional<ListMarker> fallback = std::move(story.listText);
    story.listText.reset();
    if (s.ls > 0) {
        auto ov = overrides_.find(s.ls);
        const ListDef* list = nullptr;
        if (ov != overrides_.end()) {
            for (const ListDef& l : lists_) {
                if (l.id == ov->second.listId) {
                    list = &l;
                    break;
                }
            }
        }
        if (list != nullptr) {
            const int ilvl = s.ilvl;
            const int key = list->id;
            auto& counters = listCounters_[key];
            auto& started = listStarted_[key];
            auto startOf = [&](int k) {
                const auto& o = ov->second.startAt[static_cast<std::size_t>(k)];
                return o ? *o : list->levels[static_cast<std::size_t>(k)].startAt;
            };
            for (int k = 0; k < ilvl; ++k) {
                if (!started[static_cast<std::size_t>(k)]) {
                    started[static_cast<std::size_t>(k)] = true;
                    counters[static_cast<std::size_t>(k)] = startOf(k);
                }
            }
            if (!started[static_cast<std::size_t>(ilvl)]) {
                started[static_cast<std::size_t>(ilvl)] = true;
                counters[static_cast<std::size_t>(ilvl)] = startOf(ilvl);
            } else if (counters[static_cast<std::size_t>(ilvl)] < 1'000'000) {
                ++counters[static_cast<std::size_t>(ilvl)];
            }
            for (int k = ilvl + 1; k <= kMaxListLevel; ++k) started[static_cast<std::size_t>(k)] = false;
            const ListLevelDef& level = list->levels[static_cast<std::size_t>(ilvl)];
            ListMarker marker;
            marker.text = decodeLevelText(level, counters, *list, ilvl);
            marker.format = firstFormat;
            marker.format.hidden = false;
            marker.format.underline = Underline::None;
            if (auto it = fonts_.find(level.font); level.font >= 0 && it != fonts_.end()) {
                marker.format.fontFamily = it->second.name;
                marker.format.symbolFont = it->second.symbol;
            }
            if (level.fontSize > 0) marker.format.fontSizeHalfPoints = level.fontSize;
            if (level.bold) marker.format.bold = *level.bold;
            if (level.italic) marker.format.italic = *level.italic;
            marker.followedByTab = level.follow == 0;
            if (level.follow == 1) marker.text += ' ';
            lastParagraphNumbered_ = false;
            if (level.nfc == 255 && marker.text.empty()) return std::nullopt;
            return marker;
        }
    }
    if (fallback) {
        lastParagraphNumbered_ = s.pn.present;
        if (s.pn.present) pnCounter_ += 1;
        return fallback;
    }
    if (s.pn.present && s.pn.level != 10) {
        ListMarker marker;
        marker.format = firstFormat;
        std::string number;
        if (s.pn.bullet) {
            lastParagraphNumbered_ = false;
        } else {
            pnCounter_ = lastParagraphNumbered_ ? pnCounter_ + 1 : s.pn.start;
            lastParagraphNumbered_ = true;
            number = formatNumber(pnCounter_, s.pn.nfc);
        }
        std::string before;
        if (auto it = fonts_.find(s.pn.font); s.pn.font >= 0 && it != fonts_.end()) {
            marker.format.fontFamily = it->second.name;
            marker.format.symbolFont = it->second.symbol;
            if (it->second.symbol) {
                // \pntxtb was decoded as text; re-map a Symbol bullet byte if it came through as Latin-1
                before = s.pn.before == "\u00B7" ? "\u2022" : s.pn.before;
            }
        }
        if (before.empty()) before = s.pn.before == "\u00B7" ? "\u2022" : s.pn.before;
        marker.text = before + number + s.pn.after;
        if (marker.text.empty()) marker.text = "\u2022";
        return marker;
    }
    lastParagraphNumbered_ = false;
    return std::nullopt;
}

void Reader::finishParagraph(bool force, std::size_t offset) {
    Story& story = this->story();
    if (!force && story.para.content.empty()) return;
    Paragraph paragraph = std::move(story.para);
    story.para = Paragraph{};
    paragraph.format = resolvedParagraphFormat();
    if (story.pageBreakPending) {
        paragraph.format.pageBreakBefore = true;
        story.pageBreakPending = false;
    }
    CharFormat first = st().chr;
    for (const Inline& item : paragraph.content) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            first = run->format;
            break;
        }
    }
    paragraph.marker = computeMarker(first);
    const int level = paragraphLevel();
    if (level > 0) {
        ensureLevel(story, level);
    }
    closeLevelsAbove(story, level, offset);
    story.levels[static_cast<std::size_t>(level)].blocks.push_back(Block{std::move(paragraph)});
    afterShpPict_ = false;
}

void Reader::endCell(int level, std::size_t offset) {
    Story& story = this->story();
    if (paragraphLevel() == 0) warn(offset, "\\cell outside a table paragraph; read as a cell");
    ensureLevel(story, level);
    closeLevelsAbove(story, level, offset);
    Level& lv = story.levels[static_cast<std::size_t>(level)];
    if (!story.para.content.empty() || lv.blocks.empty()) {
        // The cell's last paragraph ends at \cell.
        Paragraph paragraph = std::move(story.para);
        story.para = Paragraph{};
        paragraph.format = resolvedParagraphFormat();
        CharFormat first = st().chr;
        for (const Inline& item : paragraph.content) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                first = run->format;
                break;
            }
        }
        paragraph.marker = computeMarker(first);
        lv.blocks.push_back(Block{std::move(paragraph)});
    }
    if (lv.rowCells.size() >= kMaxCellsPerRow) {
        warn(offset, "too many cells in one row; merged into the last");
        for (Block& b : lv.blocks) lv.rowCells.back().blocks.push_back(std::move(b));
        lv.blocks.clear();
        return;
    }
    TableCell cell;
    cell.blocks = std::move(lv.blocks);
    lv.blocks.clear();
    lv.rowCells.push_back(std::move(cell));
}

void Reader::endRow(int level, std::size_t offset) {
    Story& story = this->story();
    ensureLevel(story, level);
    closeLevelsAbove(story, level, offset);
    Level& lv = story.levels[static_cast<std::size_t>(level)];
    if (!story.para.content.empty() || !lv.blocks.empty()) {
        warn(offset, "text before \\row without \\cell; made a cell");
        endCell(level, offset);
    }
    if (lv.rowCells.empty()) {
        warn(offset, "\\row without cells ignored");
        return;
    }
    const RowDef& rowDef = st().row;
    const std::vector<CellFormat>& defCells = rowDef.cells();
    TableRow row = rowDef.props;
    int last = defCells.empty() ? rowDef.props.leftTwips : defCells.back().rightBoundaryTwips;
    const int step = defCells.size() >= 2
                         ? std::max(1, defCells.back().rightBoundaryTwips - defCells[defCells.size() - 2].rightBoundaryTwips)
                         : 1440;
    if (lv.rowCells.size() > defCells.size() && !defCells.empty())
        warn(offset, "row has more cells than \\cellx; widths made up");
    for (std::size_t i = 0; i < lv.rowCells.size(); ++i) {
        if (i < defCells.size()) {
            lv.rowCells[i].format = defCells[i];
        } else {
            last = clampTwips(last + step);
            lv.rowCells[i].format.rightBoundaryTwips = last;
        }
    }
    row.cells = std::move(lv.rowCells);
    lv.rowCells.clear();
    lv.table.rows.push_back(std::move(row));
}

void Reader::endSection(std::size_t offset) {
    Story& body = stories_[0];
    if (!body.para.content.empty()) {
        const int saved = st().story;
        st().story = 0;
        finishParagraph(false, offset);
        st().story = saved;
    }
    finishStoryTables(body, offset);
    Section done = section_;
    done.blocks = std::move(body.levels[0].blocks);
    body.levels[0].blocks.clear();
    doc_.sections.push_back(std::move(done));
    section_.blocks.clear();
}

}  // namespace

Document readRtf(std::string_view bytes) {
    Reader reader(bytes);
    return reader.read();
}

}  // namespace vellumor::rtf
