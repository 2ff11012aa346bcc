// The RTF reader: stories (body, notes, headers and footers, text boxes) and their paragraphs.
#include "rtf/ReaderImpl.h"

#include <string>
#include <utility>

namespace vellumor::rtf::reader {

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
                run != nullptr && (run->format.position == VerticalPosition::Superscript ||
                                   run->format.baselineShiftHalfPoints > 0)) {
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
    if (!story.para.content.empty() || !story.para.shapes.empty()) {
        Paragraph rest = std::move(story.para);
        story.levels[0].blocks.push_back(Block{std::move(rest)});
    }
    finishStoryTables(story, offset);
    flushFrames(story);
    std::vector<Block> blocks = std::move(story.levels[0].blocks);
    if (st().story >= static_cast<int>(stories_.size()))
        st().story = static_cast<int>(stories_.size() - 1);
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
            if (!shapes_.empty()) {
                shapes_.back().text = std::move(blocks);
                break;
            }
            // The text box's paragraphs go before the paragraph that anchors it.
            auto& level = parent.levels.back().blocks;
            for (Block& b : blocks) level.push_back(std::move(b));
            break;
        }
        case Story::Kind::Body: break;
    }
}

void Reader::finishParagraph(bool force, std::size_t offset) {
    Story& story = this->story();
    if (!force && story.para.content.empty() && story.para.shapes.empty()) return;
    Paragraph paragraph = std::move(story.para);
    story.para = Paragraph{};
    const bool openAtEnd = documentEnded_ && &story == &stories_[0] && lastTextFormat_;
    paragraph.format = openAtEnd ? *lastTextFormat_ : resolvedParagraphFormat();
    if (&story == &stories_[0]) lastTextFormat_.reset();
    paragraph.marker = markerFor(paragraph);
    const int level = paragraphLevel();
    if (level == 0) closeLevelsAbove(story, 0, offset);  // a floating table waits for it too
    if (collectFrameParagraph(story, paragraph, level)) {
        afterShpPict_ = false;
        return;
    }
    if (story.pageBreakPending) {
        paragraph.format.pageBreakBefore = true;
        story.pageBreakPending = false;
    }
    paragraph.format.columnBreakBefore = story.columnBreakPending;
    story.columnBreakPending = false;
    if (level > 0) {
        ensureLevel(story, level);
    }
    closeLevelsAbove(story, level, offset);
    story.levels[static_cast<std::size_t>(level)].blocks.push_back(Block{std::move(paragraph)});
    afterShpPict_ = false;
}

// Symbols and breaks: paragraph, page, section, cell and row ends, note marks. False when the word
// is not one of these.
bool Reader::applyBreakWord(const ControlWordInfo& info, bool /*on*/, int /*p*/,
                            std::size_t offset) {
    State& s = st();
    switch (info.op) {
        case Op::Text: emitText(info.text); return true;
        case Op::Tab: emitText("\t"); return true;
        case Op::Par:
            if (s.dest == Dest::Body)
                finishParagraph(true, offset);
            else if (s.dest == Dest::ListText) {
            }
            return true;
        case Op::Line: emitText("\n"); return true;
        case Op::Column:
            if (s.dest != Dest::Body) return true;
            if (!story().para.content.empty()) finishParagraph(true, offset);
            flushFramesBeforeBreak(offset);
            story().columnBreakPending = true;
            return true;
        case Op::Page:
            if (s.dest != Dest::Body) return true;
            if (!story().para.content.empty()) finishParagraph(true, offset);
            flushFramesBeforeBreak(offset);
            story().pageBreakPending = true;
            return true;
        case Op::Sect:
            if (s.dest != Dest::Body) return true;
            if (story().kind != Story::Kind::Body) {
                finishParagraph(true,
                                offset);  // a section break in a note or header: a paragraph end
                return true;
            }
            finishParagraph(false, offset);
            endSection(offset);
            return true;
        case Op::Cell:
        case Op::NestCell:
            if (s.dest != Dest::Body) return true;
            endCell(info.op == Op::NestCell ? std::max(paragraphLevel(), 2)
                                            : std::max(paragraphLevel(), 1),
                    offset);
            return true;
        case Op::Row:
        case Op::NestRow:
            if (s.dest != Dest::Body) return true;
            endRow(info.op == Op::NestRow ? std::max(paragraphLevel(), 2)
                                          : std::max(paragraphLevel(), 1),
                   offset);
            return true;
        case Op::Chftn:
            if (Story& current = story(); current.kind == Story::Kind::Note) {
                // The number at the foot, as the note's text formats it.
                if (!current.note.numberFormat) current.note.numberFormat = s.chr;
                return true;
            }
            chftnSeen_ = true;
            chftnFormat_ = s.chr;
            return true;  // the automatic note mark: the renderer numbers notes
        case Op::Chpgn: {
            // The current page number symbol, as in headers written "Page \chpgn".
            if (s.dest != Dest::Body || s.chr.hidden) return true;
            if (FieldCtx* field = resultField();
                field != nullptr && field->kind == FieldCtx::Kind::Page)
                return true;
            PageField page;
            page.format = s.chr;
            addInline(std::move(page));
            return true;
        }
        case Op::FtnAlt:
            if (story().kind == Story::Kind::Note) story().note.endnote = true;
            return true;
        default: return false;
    }
}

}  // namespace vellumor::rtf::reader
