// The RTF reader: document and section words, page setup, and section ends.
#include "rtf/ReaderImpl.h"

#include <string>

namespace vellumor::rtf::reader {

void Reader::endSection(std::size_t offset) {
    Story& body = stories_[0];
    if (!body.para.content.empty() || !body.para.shapes.empty()) {
        const int saved = st().story;
        st().story = 0;
        finishParagraph(false, offset);
        st().story = saved;
    }
    finishStoryTables(body, offset);
    flushFrames(body);
    Section done = section_;
    done.blocks = std::move(body.levels[0].blocks);
    body.levels[0].blocks.clear();
    doc_.sections.push_back(std::move(done));
    section_.blocks.clear();
}

// Document-wide words: character set, default font and tab, page setup. False when the word is not
// one of these.
bool Reader::applyDocumentWord(const ControlWordInfo& info, bool /*on*/, int p,
                               std::size_t offset) {
    State& s = st();
    switch (info.op) {
        case Op::Rtf: return true;
        case Op::Ansi:
            docCodePage_ = 1252;
            s.codePage = 1252;
            return true;
        case Op::Mac:
            docCodePage_ = 10000;
            s.codePage = 10000;
            return true;
        case Op::Pc:
            docCodePage_ = 437;
            s.codePage = 437;
            return true;
        case Op::Pca:
            docCodePage_ = 850;
            s.codePage = 850;
            return true;
        case Op::AnsiCpg:
            if (p <= 0 || p > 65535) {
                warn(offset, "\\ansicpg" + std::to_string(p) + " is no code page; using 1252");
                p = 1252;
            }
            docCodePage_ = p;
            s.codePage = p;
            return true;
        case Op::Deff: defaultFont_ = p; return true;
        case Op::DefTab: doc_.defaultTabTwips = clampW(p, 1, kMaxTwips); return true;
        case Op::FacingP: doc_.facingPages = true; return true;
        case Op::PaperW:
            docPage_.paperWidthTwips = section_.page.paperWidthTwips = clampW(p, 144, kMaxTwips);
            return true;
        case Op::PaperH:
            docPage_.paperHeightTwips = section_.page.paperHeightTwips = clampW(p, 144, kMaxTwips);
            return true;
        case Op::MargL:
            docPage_.marginLeftTwips = section_.page.marginLeftTwips = clampW(p, 0, kMaxTwips);
            return true;
        case Op::MargR:
            docPage_.marginRightTwips = section_.page.marginRightTwips = clampW(p, 0, kMaxTwips);
            return true;
        case Op::MargT:
            docPage_.marginTopTwips = section_.page.marginTopTwips = clampTwipsW(p);
            return true;
        case Op::MargB:
            docPage_.marginBottomTwips = section_.page.marginBottomTwips = clampTwipsW(p);
            return true;
        case Op::Gutter:
            docPage_.gutterTwips = section_.page.gutterTwips = clampW(p, 0, kMaxTwips);
            return true;
        case Op::Landscape: docPage_.landscape = section_.page.landscape = true; return true;
        case Op::MargMirror:
            docPage_.mirrorMargins = section_.page.mirrorMargins = true;
            return true;
        case Op::GutterPrl: docPage_.gutterAtTop = section_.page.gutterAtTop = true; return true;
        case Op::RtlDoc:
        case Op::LtrDoc:
            documentRightToLeft_ = info.op == Op::RtlDoc;
            s.para.rightToLeft = defaultRightToLeft();
            return true;
        case Op::RtlGutter: docPage_.gutterRight = section_.page.gutterRight = true; return true;
        case Op::Uc: s.uc = clampW(p, 0, 16); return true;
        default: return false;
    }
}

// Section words: break kind, page setup, page numbers, columns. False when the word is not one of
// these.
bool Reader::applySectionWord(const ControlWordInfo& info, bool /*on*/, int p,
                              std::size_t /*offset*/) {
    // Word writes \sectd (and more) inside header field results: only the body's own words
    // describe the section; the others, applied to a scratch copy, would drop its title page,
    // columns and header distance.
    Section scratch;
    const bool nested = st().story != 0 || st().dest != Dest::Body;
    Section& section = nested ? scratch : section_;
    switch (info.op) {
        case Op::Sectd: {
            const PageSetup keep = docPage_;
            section.page = keep;
            section.breakBefore = Section::Break::Page;
            section.titlePage = false;
            section.pageNumberStart = 1;
            section.restartPageNumbers = false;
            section.footnotes = docFootnotes_;
            section.endnotes = docEndnotes_;
            if (!nested) sectionRightToLeft_.reset();
            return true;
        }
        case Op::RtlSect:
        case Op::LtrSect:
            if (nested) return true;
            sectionRightToLeft_ = info.op == Op::RtlSect;
            st().para.rightToLeft = *sectionRightToLeft_;
            return true;
        case Op::SbkNone: section.breakBefore = Section::Break::Continuous; return true;
        case Op::SbkCol: section.breakBefore = Section::Break::Column; return true;
        case Op::SbkPage: section.breakBefore = Section::Break::Page; return true;
        case Op::SbkEven: section.breakBefore = Section::Break::EvenPage; return true;
        case Op::SbkOdd: section.breakBefore = Section::Break::OddPage; return true;
        case Op::PgWsxn: section.page.paperWidthTwips = clampW(p, 144, kMaxTwips); return true;
        case Op::PgHsxn: section.page.paperHeightTwips = clampW(p, 144, kMaxTwips); return true;
        case Op::MargLsxn: section.page.marginLeftTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::MargRsxn: section.page.marginRightTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::MargTsxn: section.page.marginTopTwips = clampTwipsW(p); return true;
        case Op::MargBsxn: section.page.marginBottomTwips = clampTwipsW(p); return true;
        case Op::GutterSxn: section.page.gutterTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::HeaderY: section.page.headerDistanceTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::FooterY: section.page.footerDistanceTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::LndscpSxn: section.page.landscape = true; return true;
        case Op::TitlePg: section.titlePage = true; return true;
        case Op::PgnStarts: section.pageNumberStart = clampW(p, 0, 1000000); return true;
        case Op::PgnRestart: section.restartPageNumbers = true; return true;
        case Op::PgnCont: section.restartPageNumbers = false; return true;
        case Op::Cols: section.page.columns = clampW(p, 1, 64); return true;
        case Op::ColsX: section.page.columnSpacingTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::LineBetCol: section.page.lineBetweenColumns = true; return true;
        case Op::VertAlT:
        case Op::VertAlC:
        case Op::VertAlJ:
        case Op::VertAlB: {
            using V = PageSetup::VerticalAlignment;
            section.page.verticalAlignment = info.op == Op::VertAlC   ? V::Center
                                             : info.op == Op::VertAlJ ? V::Justify
                                             : info.op == Op::VertAlB ? V::Bottom
                                                                      : V::Top;
            return true;
        }
        case Op::PgBrdrOpt: section.page.pageBorderOptions = clampInt(p, 0, 0xffff); return true;
        case Op::PgBrdrHead: section.page.pageBorderAroundHeader = true; return true;
        case Op::PgBrdrFoot: section.page.pageBorderAroundFooter = true; return true;
        case Op::PgBrdrSnap: section.page.pageBorderSnap = true; return true;
        case Op::ColNo: columnNumber_ = clampW(p, 1, 64) - 1; return true;  // for \colw \colsr
        case Op::ColW:
        case Op::ColSr: {
            std::vector<PageSetup::Column>& columns = section.page.columnWidths;
            if (columns.size() <= static_cast<std::size_t>(columnNumber_))
                columns.resize(static_cast<std::size_t>(columnNumber_) + 1);
            PageSetup::Column& column = columns[static_cast<std::size_t>(columnNumber_)];
            (info.op == Op::ColW ? column.widthTwips : column.spaceAfterTwips) =
                clampW(p, 0, kMaxTwips);
            return true;
        }
        // The border words that follow (\brdrs, \brdrw ...) describe this side.
        case Op::PgBrdrT:
            st().border = nested ? BorderTarget::Discard : BorderTarget::PageTop;
            return true;
        case Op::PgBrdrL:
            st().border = nested ? BorderTarget::Discard : BorderTarget::PageLeft;
            return true;
        case Op::PgBrdrB:
            st().border = nested ? BorderTarget::Discard : BorderTarget::PageBottom;
            return true;
        case Op::PgBrdrR:
            st().border = nested ? BorderTarget::Discard : BorderTarget::PageRight;
            return true;
        default: return false;
    }
}

namespace {

void setNumbering(NoteNumbering& numbering, Op op, int p) {
    switch (op) {
        case Op::FtnFormat:
        case Op::AftnFormat:
        case Op::SFtnFormat:
        case Op::SAftnFormat:
            numbering.format = static_cast<NoteNumbering::Format>(p);  // a code from the table
            return;
        case Op::FtnRestart:
        case Op::AftnRestart:
        case Op::SFtnRestart:
        case Op::SAftnRestart:
            numbering.restart = static_cast<NoteNumbering::Restart>(
                clampInt(p, 0, static_cast<int>(NoteNumbering::Restart::EachPage)));
            return;
        default: numbering.start = clampInt(p, 0, 1000000); return;
    }
}

}  // namespace

// Note numbering: the document's words set every section's (from \sectd on), a section's own
// only its. False when the word is not one of these.
bool Reader::applyNoteNumberingWord(const ControlWordInfo& info, int p) {
    const bool nested = st().story != 0 || st().dest != Dest::Body;
    switch (info.op) {
        case Op::FtnFormat:
        case Op::FtnRestart:
        case Op::FtnStart:
            setNumbering(docFootnotes_, info.op, p);
            if (!nested) setNumbering(section_.footnotes, info.op, p);
            return true;
        case Op::AftnFormat:
        case Op::AftnRestart:
        case Op::AftnStart:
            setNumbering(docEndnotes_, info.op, p);
            if (!nested) setNumbering(section_.endnotes, info.op, p);
            return true;
        case Op::SFtnFormat:
        case Op::SFtnRestart:
        case Op::SFtnStart:
            if (!nested) setNumbering(section_.footnotes, info.op, p);
            return true;
        case Op::SAftnFormat:
        case Op::SAftnRestart:
        case Op::SAftnStart:
            if (!nested) setNumbering(section_.endnotes, info.op, p);
            return true;
        default: return false;
    }
}

}  // namespace vellumor::rtf::reader
