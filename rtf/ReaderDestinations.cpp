// The RTF reader: destinations, the groups a control word like \fonttbl or \field opens.
#include "rtf/ReaderImpl.h"

#include <string>

namespace vellumor::rtf::reader {

// Hands a destination word to the group handlers in turn; the first one that returns true has
// dealt with it. A word that no handler accepts gets a warning and its group is skipped. Every
// path here returns true, so the caller never gets the word back.
bool Reader::destination(const ControlWordInfo& info, std::size_t offset) {
    // While overflow_ is above zero, every word except Op::SkipDest is consumed with no effect.
    // Op::SkipDest still goes on to destinationTables, which starts a skip.
    if (overflow_ > 0 && info.op != Op::SkipDest) return true;  // flat groups take no destinations
    // Each handler returns false for words it does not know. Some also return false for words they
    // know but find out of place (such as \list outside \listtable), and that leads to the warning
    // below.
    if (destinationTables(info, offset) || destinationFieldsAndStories(info, offset) ||
        destinationListText(info, offset) || destinationShapes(info, offset)) {
        return true;
    }
    // A destination where it makes no sense (e.g. \listlevel outside a \list): skip its group.
    warn(offset, "destination \\" + std::string(info.name) + " out of place; skipped");
    // Skipping the group keeps the rest of the document readable instead of failing on one
    // misplaced destination.
    startSkip(offset);
    return true;
}

// Destinations of the document header: font, color, style and list tables, info. False when the
// word is not one of these or is out of place.
bool Reader::destinationTables(const ControlWordInfo& info, std::size_t offset) {
    State& s = st();
    // This is the destination in effect when the word arrived. The nesting checks below compare
    // against it, because several cases overwrite s.dest.
    const Dest dest = s.dest;
    switch (info.op) {
        case Op::SkipDest: startSkip(offset); return true;
        case Op::FontAlt:
        case Op::Panose:
            // Alternative names and PANOSE only count inside the font table. Elsewhere their group
            // is skipped silently, with no warning, because this returns true.
            if (s.dest != Dest::FontTable) {
                startSkip(offset);
                return true;
            }
            s.dest = info.op == Op::FontAlt ? Dest::FontAlt : Dest::Panose;
            return true;
        case Op::FontTable:
            s.dest = Dest::FontTable;
            s.closes |= kCloseFontTable;
            // With the index at -1, finishFontEntry does nothing until the first \f word in the
            // table sets a real index.
            fontEntryIndex_ = -1;
            return true;
        case Op::ColorTable:
            s.dest = Dest::ColorTable;
            // The color table is rebuilt from empty. The components and colorSet_ are reset so the
            // first entry does not inherit values from an earlier table.
            colors_.clear();
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
            return true;
        case Op::StyleSheet: s.dest = Dest::StyleSheet; return true;
        case Op::ListTable: s.dest = Dest::ListTable; return true;
        case Op::List:
            // A \list counts only directly inside \listtable, and a \listlevel only inside a
            // \list. Out of place, the break makes this return false, so destination() warns and
            // skips the group.
            if (dest != Dest::ListTable) break;
            s.dest = Dest::List;
            s.closes |= kCloseList;
            listEntry_ = ListDef{};
            // levelEntryIndex_ restarts at 0 for each list, so level numbering does not carry over
            // from the previous list.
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
            // The level text and level numbers are cleared when their group opens, so the group's
            // content starts from empty.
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
            // overrideLevel_ starts at -1 for each new override entry.
            overrideLevel_ = -1;
            return true;
        case Op::Info: s.dest = Dest::Info; return true;
        case Op::InfoTitle:
        case Op::InfoSubject:
        case Op::InfoAuthor:
        case Op::InfoCompany:
            // Title, subject, author and company outside an \info group are skipped without a
            // warning.
            if (dest != Dest::Info) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::InfoField;
            // infoField_ is aimed at the doc_.info string that this field fills. That string is
            // cleared before the group's text is read.
            infoField_ = info.op == Op::InfoTitle     ? &doc_.info.title
                         : info.op == Op::InfoSubject ? &doc_.info.subject
                         : info.op == Op::InfoAuthor  ? &doc_.info.author
                                                      : &doc_.info.company;
            infoField_->clear();
            return true;
        default: break;
    }
    return false;
}

// Fields, pictures, notes, headers and footers. False when the word is not one of these or is out
// of place.
bool Reader::destinationFieldsAndStories(const ControlWordInfo& info, std::size_t offset) {
    State& s = st();
    const Dest dest = s.dest;
    // Only the plain body counts as body-like here. Notes and headers therefore cannot open inside
    // a field instruction, a table of the header or any other destination.
    const bool bodyLike = dest == Dest::Body;
    switch (info.op) {
        case Op::Field:
            // A field may open in the body or inside another field's instruction (a nested field).
            // Anywhere else the break leads to the out-of-place warning.
            if (dest != Dest::Body && dest != Dest::FieldInst) break;
            // A group holds at most one open field, marked by kCloseField. A second \field in the
            // same group first finishes the earlier one.
            if (s.closes & kCloseField) finishField(offset);  // a second \field in the same group
            // Past kMaxFields the \field word is dropped and kCloseField is not set. Closing the
            // group then pops nothing, and the field's text is read as plain text.
            if (fields_.size() >= kMaxFields) {
                warn(offset, "fields nested too deeply; read as plain text");
                return true;
            }
            fields_.emplace_back();
            // Each field records its story. resultField and currentLink stop at the first field
            // that belongs to another story.
            fields_.back().story = s.story;
            // The field starts out with the character format in effect at the \field word.
            fields_.back().format = s.chr;
            if (dest == Dest::FieldInst) fields_.back().kind = FieldCtx::Kind::Other;
            s.closes |= kCloseField;
            return true;
        case Op::FieldInst:
            // An instruction needs an open field and a body destination. A \fldinst already inside
            // an instruction keeps the current destination. Anywhere else the group is skipped.
            if (dest == Dest::Body && !fields_.empty())
                s.dest = Dest::FieldInst;
            else if (dest != Dest::FieldInst)
                startSkip(offset);
            return true;
        case Op::FieldResult:
            if (dest == Dest::FieldInst)
                return true;  // a nested field's result inside an instruction
            if (dest != Dest::Body) break;
            // Only the first \fldrslt of the innermost field starts its result. startFieldResult
            // parses the instruction collected up to this point.
            if (!fields_.empty() && !fields_.back().inResult) startFieldResult();
            return true;
        case Op::Pict:
            // A picture inside a picture, or outside the body or a shape value, is skipped. Inside
            // a shape value, only the "pib" property may hold one.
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
            // The picture records the byte offset of its \pict word. The hex buffer and pictOdd_
            // restart for each picture.
            picture_.sourceOffset = offset;
            pictHex_.clear();
            pictOdd_ = false;
            return true;
        case Op::Footnote:
            if (!bodyLike) break;
            // A note is skipped when the story limit is reached or when this group already opened
            // a story.
            if (stories_.size() >= kMaxStories || (s.closes & kCloseStory)) {
                startSkip(offset);
                return true;
            }
            openStory(Story::Kind::Note, Op::None, offset);
            return true;
        case Op::Header:
        case Op::HeaderLeft:
        case Op::HeaderRight:
        case Op::HeaderFirst:
        case Op::Footer:
        case Op::FooterLeft:
        case Op::FooterRight:
        case Op::FooterFirst:
            if (!bodyLike || stories_.size() >= kMaxStories || (s.closes & kCloseStory)) {
                startSkip(offset);
                return true;
            }
            // The header or footer op is passed on so openStory knows which variant is being
            // opened.
            openStory(Story::Kind::HeaderFooter, info.op, offset);
            return true;
        default: break;
    }
    return false;
}

// List text and old-style paragraph numbers; \upr. False when the word is not one of these or is
// out of place.
bool Reader::destinationListText(const ControlWordInfo& info, std::size_t offset) {
    State& s = st();
    const Dest dest = s.dest;
    const bool bodyLike = dest == Dest::Body;
    switch (info.op) {
        case Op::ListText:
        case Op::PnText:
            // List text and \pntext are read only in the body; anywhere else their group is
            // skipped.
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
            // \pn replaces the group's paragraph-number info with a fresh record marked present.
            // Its own group takes the Ignore destination.
            s.pn = PnInfo{};
            s.pn.present = true;
            return true;
        case Op::PnTextBefore:
            s.dest = Dest::PnTextBefore;
            s.closes |= kClosePnText;
            // \pntxtb and \pntxta each clear only their own string in s.pn. They are accepted in
            // any destination.
            s.pn.before.clear();
            return true;
        case Op::PnTextAfter:
            s.dest = Dest::PnTextAfter;
            s.closes |= kClosePnText;
            s.pn.after.clear();
            return true;
        case Op::Upr:
            s.uprParent = dest;
            s.dest = Dest::Upr;
            return true;
        // Op::Ud is accepted and leaves the destination unchanged.
        case Op::Ud: return true;
        default: break;
    }
    return false;
}

}  // namespace vellumor::rtf::reader
