// The RTF reader: character and paragraph formatting, fonts, colors and styles.
#include "rtf/ReaderImpl.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vellumor::rtf::reader {

// Maps s.border to the line that the following \brdr* words change. Paragraph, cell and row lines
// live in the group's state, while page borders live in section_. With no target the result is
// nullptr, and callers ignore the word.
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
        case BorderTarget::RowTop: return &s.row.props.borders.top;
        case BorderTarget::RowLeft: return &s.row.props.borders.left;
        case BorderTarget::RowBottom: return &s.row.props.borders.bottom;
        case BorderTarget::RowRight: return &s.row.props.borders.right;
        case BorderTarget::RowInsideH: return &s.row.props.borders.between;
        case BorderTarget::RowInsideV: return &s.row.props.insideVertical;
        case BorderTarget::PageTop: return &section_.page.pageBorders.top;
        case BorderTarget::PageLeft: return &section_.page.pageBorders.left;
        case BorderTarget::PageBottom: return &section_.page.pageBorders.bottom;
        case BorderTarget::PageRight: return &section_.page.pageBorders.right;
        default: return nullptr;
    }
}

void Reader::plain() {
    State& s = st();
    // \plain resets the run to defaults: size 24 half-points (12 pt), associated font and size
    // unset, and the document code page. It then reselects the default font when there is one,
    // which also calls applyRunFont.
    s.chr = CharFormat{};
    s.font = -1;
    s.fontSize = 24;
    s.assocFont = -1;
    s.assocFontSize = 0;
    s.bold = s.italic = false;
    s.assocBold = s.assocItalic = std::nullopt;
    s.codePage = docCodePage_;
    if (defaultFont_ >= 0) selectFont(defaultFont_);
}

// Character formatting words. False when the word is not one of these.
bool Reader::applyCharacterWord(const ControlWordInfo& info, bool on, int /*p*/,
                                std::size_t /*offset*/) {
    State& s = st();
    switch (info.op) {
        case Op::Plain: plain(); return true;
        // Bold and italic words break out of the switch to applyRunFont instead of returning. The
        // effective weight and slant depend on the run's direction and the associated values.
        case Op::Bold: s.bold = on; break;
        case Op::Italic: s.italic = on; break;
        case Op::AssocBold: s.assocBold = on; break;
        case Op::AssocItalic: s.assocItalic = on; break;
        case Op::Strike: s.chr.strike = on; return true;
        case Op::StrikeD: s.chr.doubleStrike = on; return true;
        case Op::Caps: s.chr.allCaps = on; return true;
        case Op::SCaps: s.chr.smallCaps = on; return true;
        case Op::Hidden: s.chr.hidden = on; return true;
        case Op::Outline: s.chr.outline = on; return true;
        case Op::Shadow: s.chr.shadow = on; return true;
        // Each underline word replaces any earlier underline style, and switching one off leaves
        // no underline at all.
        case Op::Ul: s.chr.underline = on ? Underline::Single : Underline::None; return true;
        case Op::UlD: s.chr.underline = on ? Underline::Dotted : Underline::None; return true;
        case Op::UlDb: s.chr.underline = on ? Underline::Double : Underline::None; return true;
        case Op::UlTh: s.chr.underline = on ? Underline::Thick : Underline::None; return true;
        case Op::UlW: s.chr.underline = on ? Underline::Word : Underline::None; return true;
        case Op::UlWave: s.chr.underline = on ? Underline::Wave : Underline::None; return true;
        case Op::UlDash: s.chr.underline = on ? Underline::Dash : Underline::None; return true;
        case Op::UlDashD: s.chr.underline = on ? Underline::DashDot : Underline::None; return true;
        case Op::UlDashDd:
            s.chr.underline = on ? Underline::DashDotDot : Underline::None;
            return true;
        case Op::UlNone: s.chr.underline = Underline::None; return true;
        default: return false;
    }
    applyRunFont();
    return true;
}

// Character font, size, colors, position, spacing and style words. False when the word is not one
// of these.
bool Reader::applyFontColorWord(const ControlWordInfo& info, bool on, int p,
                                std::size_t /*offset*/) {
    State& s = st();
    switch (info.op) {
        case Op::Font: selectFont(p); return true;
        case Op::FontSize:
            // A size of 0 or less falls back to 24. Any other value is clamped to 2..3276; for
            // example, \fs20 stays 20 (10 pt).
            s.fontSize = p <= 0 ? 24 : clampW(p, 2, 3276);
            applyRunFont();
            return true;
        case Op::AssocFont:
            // The associated font index is not checked here. applyRunFont falls back to \f when
            // the index is not in fonts_.
            s.assocFont = p;
            applyRunFont();
            return true;
        case Op::AssocFontSize:
            s.assocFontSize = p <= 0 ? 24 : clampW(p, 2, 3276);
            applyRunFont();
            return true;
        case Op::RtlCh:
        case Op::LtrCh:
            // The direction decides whether applyRunFont picks the associated or the plain font
            // values, so it is recomputed here.
            s.chr.direction = info.op == Op::RtlCh ? CharFormat::Direction::RightToLeft
                                                   : CharFormat::Direction::LeftToRight;
            applyRunFont();
            return true;
        // An index outside the color table gives no color.
        case Op::ColorFg: s.chr.color = color(p); return true;
        // Index 0 means no highlight, both for \highlight and for \chcbpat.
        case Op::Highlight: s.chr.highlight = p == 0 ? std::nullopt : color(p); return true;
        case Op::CharBg: s.chr.highlight = p == 0 ? std::nullopt : color(p); return true;
        case Op::Super:
            s.chr.position = on ? VerticalPosition::Superscript : VerticalPosition::Baseline;
            return true;
        case Op::Sub:
            s.chr.position = on ? VerticalPosition::Subscript : VerticalPosition::Baseline;
            return true;
        case Op::NoSuperSub: s.chr.position = VerticalPosition::Baseline; return true;
        case Op::Up: s.chr.baselineShiftHalfPoints = clampW(p, 0, 3276); return true;
        // Lowering is stored as a negative shift; for example, \dn6 becomes -6.
        case Op::Dn: s.chr.baselineShiftHalfPoints = -clampW(p, 0, 3276); return true;
        case Op::ExpndTw: s.chr.spacingTwips = clampW(p, -31680, 31680); return true;
        // \expnd is in quarter points, so it is multiplied by 5 to get twips. Its clamp of 6336
        // gives the same ±31680 limit as \expndtw; for example, \expnd4 becomes 20 twips.
        case Op::Expnd: s.chr.spacingTwips = clampW(p, -6336, 6336) * 5; return true;
        case Op::CharScaleX: s.chr.scalePercent = clampW(p, 1, 600); return true;
        case Op::Kerning: s.chr.kerningHalfPoints = clampW(p, 0, 3276); return true;
        case Op::CharStyle: return true;  // names the run's style; its formatting is written out
        default: return false;
    }
}

// Paragraph formatting words: alignment, indents, spacing, keeps, style, table and list. False when
// the word is not one of these.
bool Reader::applyParagraphWord(const ControlWordInfo& info, bool on, int p,
                                std::size_t /*offset*/) {
    State& s = st();
    switch (info.op) {
        case Op::Pard: {
            // \pard resets the paragraph to style 0 with the document's default direction. It also
            // clears shading, the pending tab, table membership, nesting level, list and
            // paragraph-number info.
            const int keepStyle = 0;
            s.para = ParagraphFormat{};
            s.para.styleIndex = keepStyle;
            s.para.rightToLeft = defaultRightToLeft();
            s.cbPat = s.cfPat = -1;
            s.shading = 0;
            s.pendingTab = TabStop{};
            s.inTable = false;
            s.itap = 0;
            s.ls = s.ilvl = 0;
            s.pn = PnInfo{};
            // Only a paragraph border target is cleared. A cell, row or page target survives
            // \pard.
            if (s.border >= BorderTarget::ParaTop && s.border <= BorderTarget::ParaBetween)
                s.border = BorderTarget::None;
            return true;
        }
        case Op::Ql: s.para.alignment = Alignment::Left; return true;
        case Op::Qc: s.para.alignment = Alignment::Center; return true;
        case Op::Qr: s.para.alignment = Alignment::Right; return true;
        case Op::Qj: s.para.alignment = Alignment::Justify; return true;
        case Op::Li: s.para.leftIndentTwips = clampTwipsW(p); return true;
        case Op::Ri: s.para.rightIndentTwips = clampTwipsW(p); return true;
        case Op::Fi: s.para.firstLineIndentTwips = clampTwipsW(p); return true;
        case Op::Sb: s.para.spaceBeforeTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::Sa: s.para.spaceAfterTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::SbAuto: s.para.spaceBeforeAuto = p != 0; return true;
        case Op::SaAuto: s.para.spaceAfterAuto = p != 0; return true;
        case Op::Sl:
            // A value of 1000 is stored as 0; other values keep their sign, clamped to ±kMaxTwips.
            s.para.lineSpacing = p == 1000 ? 0 : clampW(p, -kMaxTwips, kMaxTwips);
            return true;
        case Op::SlMult: s.para.lineSpacingMultiple = p != 0; return true;
        case Op::Keep: s.para.keepTogether = on; return true;
        case Op::KeepN: s.para.keepWithNext = on; return true;
        case Op::PageBb: s.para.pageBreakBefore = on; return true;
        case Op::RtlPar: s.para.rightToLeft = true; return true;
        case Op::LtrPar: s.para.rightToLeft = false; return true;
        case Op::ContextualSpace: s.para.contextualSpace = true; return true;
        case Op::ParaStyle: s.para.styleIndex = clampW(p, 0, 1000000); return true;
        case Op::OutlineLevel: s.para.outlineLevel = clampW(p, -1, 9); return true;
        case Op::InTbl: s.inTable = true; return true;
        case Op::Itap: s.itap = clampW(p, 0, kMaxTableLevel); return true;
        // The list override index is stored unclamped. Only the level is bounded, by
        // kMaxListLevel.
        case Op::Ls: s.ls = p; return true;
        case Op::Ilvl: s.ilvl = clampW(p, 0, kMaxListLevel); return true;
        case Op::ListOverrideStartAt: return true;
        default: return false;
    }
}

// Paragraph and cell border words, and paragraph shading. False when the word is not one of these.
bool Reader::applyBorderWord(const ControlWordInfo& info, bool /*on*/, int p,
                             std::size_t /*offset*/) {
    State& s = st();
    switch (info.op) {
        case Op::BrdrT: s.border = BorderTarget::ParaTop; return true;
        case Op::BrdrL: s.border = BorderTarget::ParaLeft; return true;
        case Op::BrdrB: s.border = BorderTarget::ParaBottom; return true;
        case Op::BrdrR: s.border = BorderTarget::ParaRight; return true;
        case Op::BrdrBtw: s.border = BorderTarget::ParaBetween; return true;
        case Op::Box:
            s.border = BorderTarget::ParaTop;
            return true;  // styles follow; copied to all four below
        case Op::BrdrS:
        case Op::BrdrDb:
        case Op::BrdrTh:
        case Op::BrdrDot:
        case Op::BrdrDash:
        case Op::BrdrDashDot:
        case Op::BrdrTriple:
        case Op::BrdrWavy:
        case Op::BrdrInset:
        case Op::BrdrOutset:
        case Op::BrdrNone: {
            BorderLine* line = borderTarget();
            // A border style word with no current target is ignored.
            if (line == nullptr) return true;
            using S = BorderLine::Style;
            line->style = info.op == Op::BrdrS         ? S::Single
                          : info.op == Op::BrdrDb      ? S::Double
                          : info.op == Op::BrdrTh      ? S::Thick
                          : info.op == Op::BrdrDot     ? S::Dotted
                          : info.op == Op::BrdrDash    ? S::Dashed
                          : info.op == Op::BrdrDashDot ? S::DotDash
                          : info.op == Op::BrdrTriple  ? S::Triple
                          : info.op == Op::BrdrWavy    ? S::Wavy
                          : info.op == Op::BrdrInset   ? S::Inset
                          : info.op == Op::BrdrOutset  ? S::Outset
                                                       : S::None;
            return true;
        }
        case Op::BrdrW:
            // Width and spacing are clamped to 0..1440 twips.
            if (BorderLine* line = borderTarget()) line->widthTwips = clampW(p, 0, 1440);
            return true;
        case Op::BrSp:
            if (BorderLine* line = borderTarget()) line->spacingTwips = clampW(p, 0, 1440);
            return true;
        case Op::BrdrCf:
            if (BorderLine* line = borderTarget()) line->color = color(p);
            return true;
        // The raw pattern color indexes and shading are kept as they are. resolvedParagraphFormat
        // combines them into a single color.
        case Op::CbPat: s.cbPat = p; return true;
        case Op::CfPat: s.cfPat = p; return true;
        // Shading is in hundredths of a percent, 0..10000.
        case Op::Shading: s.shading = clampW(p, 0, 10000); return true;
        default: return false;
    }
}

// Tab stop words: position, kind and leader. False when the word is not one of these.
bool Reader::applyTabWord(const ControlWordInfo& info, bool /*on*/, int p, std::size_t /*offset*/) {
    State& s = st();
    switch (info.op) {
        case Op::Tx:
        case Op::Tb: {
            // Kind and leader words collect in pendingTab before the position word. \tx or \tb
            // then commits the stop and starts a fresh pending one, and \tb forces the Bar kind.
            TabStop tab = s.pendingTab;
            if (info.op == Op::Tb) tab.kind = TabStop::Kind::Bar;
            tab.positionTwips = clampW(p, 0, kMaxTwips);
            // A stop at a position already set (by the paragraph's style, say) replaces it.
            auto same = std::find_if(s.para.tabs.begin(), s.para.tabs.end(), [&](const TabStop& t) {
                return t.positionTwips == tab.positionTwips;
            });
            // A new position is added only while fewer than 256 stops exist, and further ones are
            // dropped. Replacing an existing position is always allowed.
            if (same != s.para.tabs.end())
                *same = tab;
            else if (s.para.tabs.size() < 256)
                s.para.tabs.push_back(tab);
            s.pendingTab = TabStop{};
            return true;
        }
        case Op::Tqr: s.pendingTab.kind = TabStop::Kind::Right; return true;
        case Op::Tqc: s.pendingTab.kind = TabStop::Kind::Center; return true;
        case Op::TqDec: s.pendingTab.kind = TabStop::Kind::Decimal; return true;
        case Op::TlDot: s.pendingTab.leader = TabStop::Leader::Dots; return true;
        case Op::TlHyph: s.pendingTab.leader = TabStop::Leader::Hyphens; return true;
        case Op::TlUl: s.pendingTab.leader = TabStop::Leader::Underline; return true;
        case Op::TlTh: s.pendingTab.leader = TabStop::Leader::ThickLine; return true;
        case Op::TlEq: s.pendingTab.leader = TabStop::Leader::Equals; return true;
        case Op::TlMDot: s.pendingTab.leader = TabStop::Leader::MiddleDots; return true;
        default: return false;
    }
}

// ------------------------------------------------------------------- fonts and colors
void Reader::resolveFont(FontDef& font) const {
    // A \cpg in 1..65535 takes precedence over \fcharset. The symbol flag is decided before a code
    // page of 0 falls back to the document's.
    int cp = 0;
    if (font.cpg > 0 && font.cpg < 65536)
        cp = font.cpg;
    else if (font.charset >= 0)
        cp = codePageForCharset(font.charset);
    font.symbol = cp == kCodePageSymbol;
    font.codePage = cp == 0 ? docCodePage_ : cp;
}

namespace {

// The look a font table entry gives, for a face that is not installed: fixed pitch first, then
// PANOSE's serif style (its second byte: 2-10 serifs, 11-15 sans serif, for Latin text faces),
// then the family word.
FontHints::Look lookOf(const FontDef& font) {
    using Look = FontHints::Look;
    // Pitch 1 or family 3 gives monospace before PANOSE is consulted. finishFontEntry cuts panose
    // at its first non-hex character before calling this, so both substrings are hex. For example,
    // "020B…" gives kind 2 and serif 11, which means Sans.
    if (font.pitch == 1 || font.family == 3) return Look::Monospace;
    if (font.panose.size() >= 4) {
        const int kind = std::stoi(font.panose.substr(0, 2), nullptr, 16);
        const int serif = std::stoi(font.panose.substr(2, 2), nullptr, 16);
        if (kind == 2 && serif >= 2 && serif <= 10) return Look::Serif;
        if (kind == 2 && serif >= 11 && serif <= 15) return Look::Sans;
    }
    // With no usable PANOSE, family 1 gives Serif and family 2 gives Sans.
    return font.family == 1 ? Look::Serif : font.family == 2 ? Look::Sans : Look::Unknown;
}

}  // namespace

void Reader::finishFontEntry() {
    // This is called at each new \f in the table. Before the first \f, and right after a call, the
    // index is -1 and nothing happens.
    if (fontEntryIndex_ < 0) return;
    std::string name = fontEntryBytes_;
    const auto semi = name.find(';');
    // The name is the text up to the first ';', so "Times New Roman;" becomes "Times New Roman".
    if (semi != std::string::npos) name.resize(semi);
    fontEntry_.name = trim(name);
    // "Symbol" and "Wingdings" use their own encoding even when the writer gave no \fcharset2.
    if (fontEntry_.charset < 0 && fontEntry_.cpg == 0) {
        const std::string named = upper(fontEntry_.name);
        if (named == "SYMBOL" || named.rfind("WINGDINGS", 0) == 0 || named == "WEBDINGS")
            fontEntry_.charset = 2;
    }
    resolveFont(fontEntry_);
    const std::string lower = upper(fontEntry_.name);
    // The wingdings flag needs both the symbol encoding and WINGDINGS or WEBDINGS anywhere in the
    // name.
    fontEntry_.wingdings = fontEntry_.symbol && (lower.find("WINGDINGS") != std::string::npos ||
                                                 lower.find("WEBDINGS") != std::string::npos);
    // A repeated index overwrites the earlier entry. Once fonts_ holds 100000 entries, nothing
    // more is stored, not even replacements.
    if (fonts_.size() < 100000) fonts_[fontEntryIndex_] = fontEntry_;
    // panose is trimmed here only for the hints below. The copy already stored in fonts_ keeps the
    // original string.
    const std::size_t hex = fontEntry_.panose.find_first_not_of("0123456789abcdefABCDEF");
    if (hex != std::string::npos) fontEntry_.panose.resize(hex);
    FontHints hints{trim(fontEntry_.alternative), lookOf(fontEntry_)};
    // Hints are recorded only for a named font that has something to hint. emplace keeps the first
    // hints seen for a name, up to 10000 names.
    if (!fontEntry_.name.empty() && hints != FontHints{} && doc_.fontHints.size() < 10000)
        doc_.fontHints.emplace(fontEntry_.name, std::move(hints));
    fontEntryIndex_ = -1;
    fontEntry_ = FontDef{};
    fontEntryBytes_.clear();
}

void Reader::selectFont(int index) {
    st().font = index;
    applyRunFont();
}

// A right-to-left run prints in the associated font, size, bold and italic where the document
// gives them (its bytes decode in that font's code page); any other run in \f, \fs, \b, \i.
void Reader::applyRunFont() {
    State& s = st();
    const bool rightToLeft = s.chr.direction == CharFormat::Direction::RightToLeft;
    // For a right-to-left run, associated bold, italic and size replace the plain ones only when
    // they were given. An associated size of 0 counts as not given.
    s.chr.bold = rightToLeft && s.assocBold ? *s.assocBold : s.bold;
    s.chr.italic = rightToLeft && s.assocItalic ? *s.assocItalic : s.italic;
    s.chr.fontSizeHalfPoints = rightToLeft && s.assocFontSize > 0 ? s.assocFontSize : s.fontSize;
    const int index =
        rightToLeft && s.assocFont >= 0 && fonts_.count(s.assocFont) != 0 ? s.assocFont : s.font;
    // When no font has been chosen, bold, italic and size are still updated, but the family and
    // code page stay as they are.
    if (index < 0) return;  // no font chosen yet: the code page stays the group's
    auto it = fonts_.find(index);
    // An index with no table entry reverts to the document code page and drops the symbol flag,
    // but keeps the previous family name.
    if (it == fonts_.end()) {
        s.codePage = docCodePage_;
        s.chr.symbolFont = false;
        return;
    }
    s.chr.fontFamily = it->second.name;
    s.chr.symbolFont = it->second.symbol;
    // Wingdings-style fonts get code page -3 instead of their own code page.
    s.codePage = it->second.wingdings ? -3 : it->second.codePage;
}

std::optional<Color> Reader::color(int index) const {
    // Negative or out-of-range indexes give no color rather than a default one.
    if (index < 0 || static_cast<std::size_t>(index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
}

// Inside the font table: the entry being read and its code page.
void Reader::applyFontTableWord(const ControlWordInfo& info, int p) {
    State& s = st();
    switch (info.op) {
        case Op::Font:
            // A new \f closes the entry being read before starting the next one, so entries are
            // committed in order.
            finishFontEntry();
            fontEntryIndex_ = p;
            fontEntry_ = FontDef{};
            return;
        case Op::FontCharset:
            fontEntry_.charset = p;
            resolveFont(fontEntry_);
            // The group's code page follows the entry so that the font name decodes in it. A
            // symbol-encoded name is read as 1252 instead; for example, \fcharset2 makes the name
            // decode as 1252.
            s.codePage = fontEntry_.codePage == kCodePageSymbol ? 1252 : fontEntry_.codePage;
            return;
        case Op::FontCpg:
            fontEntry_.cpg = p;
            resolveFont(fontEntry_);
            s.codePage = fontEntry_.codePage == kCodePageSymbol ? 1252 : fontEntry_.codePage;
            return;
        case Op::FontKind: fontEntry_.family = p; return;
        case Op::FontPitch: fontEntry_.pitch = p; return;
        case Op::U: return;
        default: return;
    }
}

// Inside the color table: the components of the entry being read.
void Reader::applyColorTableWord(const ControlWordInfo& info, int p) {
    switch (info.op) {
        case Op::Red:
            // Components are clamped, so \red300 becomes 255. colorSet_ notes that at least one
            // component was given for this entry.
            red_ = clampW(p, 0, 255);
            colorSet_ = true;
            return;
        case Op::Green:
            green_ = clampW(p, 0, 255);
            colorSet_ = true;
            return;
        case Op::Blue:
            blue_ = clampW(p, 0, 255);
            colorSet_ = true;
            return;
        default: return;
    }
}

ParagraphFormat Reader::resolvedParagraphFormat() const {
    const State& s = stack_.back();
    ParagraphFormat format = s.para;
    // Paragraph shading is set only when a background pattern index or a shading amount was given.
    // With \cbpat alone, its color (or none, if the index is invalid) is used as it is.
    if (s.cbPat >= 0 || s.shading > 0) {
        std::optional<Color> back = s.cbPat >= 0 ? color(s.cbPat) : std::nullopt;
        if (s.shading > 0) {
            // A missing foreground counts as black and a missing background as white. With black
            // on white at 2500, each channel is (0×2500 + 255×7500) / 10000 = 191.
            const Color fg = s.cfPat >= 0 ? color(s.cfPat).value_or(Color{}) : Color{};
            const Color bg = back.value_or(Color{255, 255, 255});
            auto mix = [&](int f, int b) {
                return static_cast<std::uint8_t>((f * s.shading + b * (10000 - s.shading)) / 10000);
            };
            back = Color{mix(fg.red, bg.red), mix(fg.green, bg.green), mix(fg.blue, bg.blue)};
        }
        format.shading = back;
    }
    return format;
}

}  // namespace vellumor::rtf::reader
