// The RTF reader: list tables, overrides, old-style paragraph numbers and list markers.
#include "rtf/ReaderImpl.h"

#include <algorithm>
#include <array>
#include <string>

#include "rtf/NumberFormats.h"

namespace vellumor::rtf::reader {

// Units after the first are bytes, level placeholders or Unicode characters. Runs of bytes are
// gathered and decoded together in the level font's code page, so a two-byte character split
// across units still decodes. Each placeholder prints the counter of the level it names.
std::string Reader::decodeLevelText(const ListLevelDef& level,
                                    const std::array<int, kMaxListLevel + 1>& counters,
                                    const ListDef& list, int ilvl) {
    std::string out;
    if (level.text.empty()) return out;
    // A raw first unit gives the length; otherwise every following unit counts. The length is then
    // clamped to the units present: four units with a first value of 10 give 3.
    std::size_t length =
        level.text[0].raw ? static_cast<std::size_t>(level.text[0].value) : level.text.size() - 1;
    length = std::min(length, level.text.size() - 1);
    int codePage = docCodePage_;
    bool wingdings = false;
    // A bullet written as a Symbol-font code (U+F0B7) in a font that is not a symbol font, or in
    // a font missing from the font table, still means the Symbol font's bullet: no text font
    // has a glyph there.
    bool symbolCodes = true;
    // Without the level's font in the table, the document code page applies and Symbol codes stay
    // on. A Wingdings font, or a name containing DINGS or DINGBATS, turns Symbol codes off.
    if (auto it = fonts_.find(level.font); level.font >= 0 && it != fonts_.end()) {
        codePage = it->second.codePage;
        wingdings = it->second.wingdings;
        const std::string named = upper(it->second.name);
        symbolCodes = !wingdings && named.find("DINGS") == std::string::npos &&
                      named.find("DINGBATS") == std::string::npos;
    }
    std::string bytes;
    // Wingdings bytes are mapped one by one. A byte the table does not know stays as it is below
    // 0x80 and otherwise goes to the private area: unmapped 0xA5 becomes U+F0A5.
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
        // A raw value of 0 to 8 is a placeholder when \levelnumbers lists its position, or at
        // every position when no numbers were given.
        const bool placeholder =
            unit.raw && unit.value <= kMaxListLevel &&
            (level.numbers.empty() || std::find(level.numbers.begin(), level.numbers.end(),
                                                static_cast<int>(i)) != level.numbers.end());
        if (placeholder) {
            flush();
            const int k = unit.value;
            // Only levels up to the paragraph's own level print. With legal numbering, the levels
            // above it print in decimal (format 0), and format 23 adds nothing.
            if (k <= ilvl) {
                const int nfc =
                    (level.legal && k < ilvl) ? 0 : list.levels[static_cast<std::size_t>(k)].nfc;
                if (nfc != 23) out += formatNumber(counters[static_cast<std::size_t>(k)], nfc);
            }
        } else if (unit.raw) {
            bytes.push_back(static_cast<char>(unit.value));
        } else {
            flush();
            char32_t cp = static_cast<char32_t>(unit.value);
            // Private-area codes U+F000 to U+F0FF go through the Wingdings table in a Wingdings
            // font, keeping the code when it has no entry. Otherwise they go through the Symbol
            // table in the symbol code page, or from U+F020 when Symbol codes are on: U+F0B7 in a
            // text font becomes Symbol's 0xB7.
            if (wingdings && cp >= 0xF000 && cp <= 0xF0FF) {
                const char32_t m = wingdingsToUnicode(static_cast<std::uint8_t>(cp - 0xF000));
                if (m) cp = m;
            } else if (cp <= 0xF0FF && ((codePage == kCodePageSymbol && cp >= 0xF000) ||
                                        (symbolCodes && cp >= 0xF020))) {
                cp = symbolToUnicode(static_cast<std::uint8_t>(cp - 0xF000));
            }
            appendUtf8(out, cp);
        }
    }
    flush();
    return out;
}

// The marker of a paragraph in a list of the list table (\ls, \ilvl): counts the paragraph.
std::optional<ListMarker> Reader::listMarker(const ListDef& list, const OverrideDef& ov,
                                             const CharFormat& firstFormat) {
    // Counters are kept per list id, so overrides of the same list share them.
    const State& s = stack_.back();
    const int ilvl = s.ilvl;
    const int key = list.id;
    auto& counters = listCounters_[key];
    auto& started = listStarted_[key];
    // An override's start for the level wins over the list level's own start.
    auto startOf = [&](int k) {
        const auto& o = ov.startAt[static_cast<std::size_t>(k)];
        return o ? *o : list.levels[static_cast<std::size_t>(k)].startAt;
    };
    // Levels above this one that have not started take their start value, so a first paragraph at
    // level 2 still shows numbers for levels 0 and 1.
    for (int k = 0; k < ilvl; ++k) {
        if (!started[static_cast<std::size_t>(k)]) {
            started[static_cast<std::size_t>(k)] = true;
            counters[static_cast<std::size_t>(k)] = startOf(k);
        }
    }
    // The paragraph's own level starts or counts on, capped at 1,000,000. Deeper levels are marked
    // unstarted: after 1, 1.1, 1.2, 2, the next level-1 paragraph restarts at its start.
    if (!started[static_cast<std::size_t>(ilvl)]) {
        started[static_cast<std::size_t>(ilvl)] = true;
        counters[static_cast<std::size_t>(ilvl)] = startOf(ilvl);
    } else if (counters[static_cast<std::size_t>(ilvl)] < 1'000'000) {
        ++counters[static_cast<std::size_t>(ilvl)];
    }
    for (int k = ilvl + 1; k <= kMaxListLevel; ++k) started[static_cast<std::size_t>(k)] = false;
    const ListLevelDef& level = list.levels[static_cast<std::size_t>(ilvl)];
    ListMarker marker;
    marker.text = decodeLevelText(level, counters, list, ilvl);
    marker.format = firstFormat;
    // The marker takes the first run's format, but never its hiding or underline.
    marker.format.hidden = false;
    marker.format.underline = Underline::None;
    if (auto it = fonts_.find(level.font); level.font >= 0 && it != fonts_.end()) {
        marker.format.fontFamily = it->second.name;
        marker.format.symbolFont = it->second.symbol;
    }
    if (level.fontSize > 0) marker.format.fontSizeHalfPoints = level.fontSize;
    if (level.bold) marker.format.bold = *level.bold;
    if (level.italic) marker.format.italic = *level.italic;
    // Follow 0 puts a tab after the marker, 1 a space, and any other value nothing.
    marker.followedByTab = level.follow == 0;
    if (level.justify == 1) marker.alignment = ListMarker::Alignment::Center;
    if (level.justify == 2) marker.alignment = ListMarker::Alignment::Right;
    if (level.follow == 1) marker.text += ' ';
    // Breaks the \pn numbering run, so the next \pn paragraph starts again.
    lastParagraphNumbered_ = false;
    // Format 255 with no text yields no marker at all.
    if (level.nfc == 255 && marker.text.empty()) return std::nullopt;
    return marker;
}

// The marker of an old-style numbered or bulleted paragraph (\pn).
ListMarker Reader::pnMarker(const CharFormat& firstFormat) {
    // A bullet has no number and breaks the run. A numbered paragraph counts on only when the one
    // before it was numbered: with start 1, three in a row give 1, 2, 3, and a bullet between them
    // makes the next one 1 again.
    const State& s = stack_.back();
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
            // \pntxtb was decoded as text; re-map a Symbol bullet byte if it came through as
            // Latin-1
            before = s.pn.before == "\u00B7" ? "\u2022" : s.pn.before;
        }
    }
    // A middle dot (U+00B7) in the text before is shown as a bullet (U+2022).
    if (before.empty()) before = s.pn.before == "\u00B7" ? "\u2022" : s.pn.before;
    marker.text = before + number + s.pn.after;
    // A marker left with no text at all falls back to a bullet.
    if (marker.text.empty()) marker.text = "\u2022";
    return marker;
}

// The format of the first text run, or the current character format when the paragraph has no run.
std::optional<ListMarker> Reader::markerFor(const Paragraph& paragraph) {
    CharFormat first = st().chr;
    for (const Inline& item : paragraph.content) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            first = run->format;
            break;
        }
    }
    return computeMarker(first);
}

// \ls wins when its override names a list in the table. Next comes \listtext or \pntext text, then
// \pn unless its level is 10 (cont). The story's list text is taken on every call, so it serves
// only the next paragraph.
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
        if (list != nullptr) return listMarker(*list, ov->second, firstFormat);
    }
    if (fallback) {
        // Written marker text for a \pn paragraph still advances the count, so a following \pn
        // paragraph goes on from it.
        lastParagraphNumbered_ = s.pn.present;
        if (s.pn.present) pnCounter_ += 1;
        return fallback;
    }
    if (s.pn.present && s.pn.level != 10) return pnMarker(firstFormat);
    lastParagraphNumbered_ = false;
    return std::nullopt;
}

// Inside a list level: the level's own words.
void Reader::applyListLevelWord(const ControlWordInfo& info, bool on, int p) {
    switch (info.op) {
        case Op::LevelNfc: levelEntry_.nfc = p; return;
        // Start values are clamped to ±100,000, and font sizes to 2–3276 half points.
        case Op::LevelStartAt: levelEntry_.startAt = clampW(p, -100000, 100000); return;
        case Op::LevelFollow: levelEntry_.follow = p; return;
        case Op::LevelJc: levelEntry_.justify = p; return;
        case Op::LevelLegal: levelEntry_.legal = on; return;
        case Op::Font: levelEntry_.font = p; return;
        case Op::FontSize: levelEntry_.fontSize = clampW(p, 2, 3276); return;
        case Op::Bold: levelEntry_.bold = on; return;
        case Op::Italic: levelEntry_.italic = on; return;
        default: return;
    }
}

// Inside a list override: its list, number and start values.
void Reader::applyListOverrideWord(const ControlWordInfo& info, int p) {
    switch (info.op) {
        case Op::ListId: overrideEntry_.listId = p; return;
        case Op::Ls: overrideEntryLs_ = p; return;
        // Each \lfolevel moves to the next level. A \levelstartat before any \lfolevel (index -1)
        // sets level 0, and those past level 8 are dropped: after two \lfolevel words it sets
        // level 1.
        case Op::LfoLevel: ++overrideLevel_; return;
        case Op::LevelStartAt:
            // Inside {\lfolevel}: that level; directly in the override: the first level.
            if (overrideLevel_ <= kMaxListLevel)
                overrideEntry_.startAt[static_cast<std::size_t>(std::max(overrideLevel_, 0))] =
                    clampW(p, -100000, 100000);
            return;
        default: return;
    }
}

// \pn's own words (an old-style paragraph number).
void Reader::applyPnWord(const ControlWordInfo& info, int p) {
    State& s = st();
    switch (info.op) {
        // Body level clears the bullet, and the number formats follow PnInfo's nfc codes.
        case Op::PnLvlBody:
            s.pn.level = 0;
            s.pn.bullet = false;
            return;
        case Op::PnLvlBlt: s.pn.bullet = true; return;
        case Op::PnLvl: s.pn.level = clampW(p, 1, 9); return;
        // Level 10 makes computeMarker give the paragraph no \pn marker.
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

}  // namespace vellumor::rtf::reader
