// The RTF reader: tokens in, document model out. One loop over the tokenizer's output, a stack
// of group states copied on "{", a skip guard for destinations nobody prints, and "stories"
// (body, note, header/footer, text box) that collect paragraphs and tables. The reader's
// parts live in the other Reader*.cpp files, by what they read.
#include "rtf/Reader.h"

#include "rtf/ReaderImpl.h"

namespace vellumor::rtf::reader {

void Reader::warn(std::size_t offset, std::string message) {
    if (doc_.warnings.size() >= kMaxWarnings) {
        ++suppressedWarnings_;
        return;
    }
    doc_.warnings.push_back({offset, std::move(message)});
}

// ------------------------------------------------------------------- main loop
// True when the skip guard swallows the token. Only braces matter (the tokenizer already steps
// over \bin data).
bool Reader::skipped(const Token& token) {
    if (!skip_.active()) return false;
    if (token.kind == Token::Kind::GroupStart) {
        skip_.groupStart();
        return true;
    }
    if (token.kind == Token::Kind::GroupEnd) {
        if (!skip_.groupEnd()) return true;
        // The skipped group itself closes: read its "}" to pop its state.
    } else if (token.kind == Token::Kind::End) {
        skip_.reset();
    } else {
        return true;
    }
    return false;
}

// The "}" that closes the document's group: true when reading stops there.
bool Reader::documentGroupEnd(std::size_t offset) {
    // The document's group closes. If more RTF follows (a control word or a
    // group, and another "}" later), this "}" was a surplus one: ignore it, so
    // the text behind it is not lost. Anything else after it is garbage: stop.
    std::size_t rest = tokenizer_.position();
    while (rest < input_.size() &&
           (input_[rest] == '\r' || input_[rest] == '\n' || input_[rest] == ' ' ||
            input_[rest] == '\t' || input_[rest] == '\0'))
        ++rest;
    const bool moreRtf = rest < input_.size() &&
                         (input_[rest] == '\\' || input_[rest] == '{' || input_[rest] == '}') &&
                         lastBrace_ != std::string_view::npos && offset < lastBrace_;
    if (moreRtf) {
        warn(offset, "surplus \"}\" closes the document early; ignored");
        return false;
    }
    groupEnd(offset);
    if (rest < input_.size()) warn(rest, "bytes after the document's last \"}\" ignored");
    return true;
}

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
        if (skipped(token)) continue;
        if (token.kind != Token::Kind::Text && token.kind != Token::Kind::HexByte) flushBytes();
        const bool star = starPending_;
        starPending_ = false;
        switch (token.kind) {
            case Token::Kind::End: done = true; break;
            case Token::Kind::GroupStart:
                sawRoot = true;
                groupStart(token.offset);
                break;
            case Token::Kind::GroupEnd:
                if (stack_.size() == 2 && overflow_ == 0 && sawRoot) {
                    done = documentGroupEnd(token.offset);
                    break;
                }
                groupEnd(token.offset);
                break;
            case Token::Kind::ControlWord:
            case Token::Kind::ControlSymbol:
                if (star && token.kind == Token::Kind::ControlWord &&
                    findControlWord(token.name) == nullptr) {
                    startSkip(token.offset);  // {\*\unknown ...}: an ignorable destination
                    break;
                }
                controlWord(token);
                break;
            case Token::Kind::HexByte: hexByte(token.byte, token.offset); break;
            case Token::Kind::Binary: binary(token.data, token.offset); break;
            case Token::Kind::Text: text(token.data, token.offset); break;
            case Token::Kind::Error: warn(token.offset, std::string(token.data)); break;
        }
    }
    finishDocument();
    return std::move(doc_);
}

// After the last token: close what is still open and list the warnings left out.
void Reader::finishDocument() {
    flushBytes();
    if (stack_.size() > 1 || overflow_ > 0) {
        warn(input_.size(), std::to_string(stack_.size() - 1 + overflow_) +
                                " group(s) still open at the end; closed");
        overflow_ = 0;
        while (stack_.size() > 1) groupEnd(input_.size());
    }
    // Close whatever story is still open (only the body should be), then the last section.
    while (stories_.size() > 1) closeStory(input_.size());
    if (highSurrogate_) {
        highSurrogate_.reset();
    }
    documentEnded_ = true;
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
        doc_.warnings.push_back(
            {input_.size(), std::to_string(suppressedWarnings_) + " more warnings not listed"});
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
        if (overflow_ == 0)
            warn(offset, "groups nested deeper than " + std::to_string(kMaxDepth) + "; read flat");
        ++overflow_;
        return;
    }
    State copy = st();
    copy.closes = kCloseNone;
    switch (copy.dest) {
        case Dest::Upr: copy.dest = Dest::UprChild; break;
        case Dest::StyleSheet: copy.dest = Dest::StyleEntry; break;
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
    if (stack_.back().closes & kCloseStory)
        finishParagraph(false, offset);  // with the story's own state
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
    if (c & kCloseListLevel) {
        if (levelEntryIndex_ <= kMaxListLevel)
            listEntry_.levels[static_cast<std::size_t>(levelEntryIndex_)] = levelEntry_;
        ++levelEntryIndex_;
    }
    if (c & kCloseList) {
        if (lists_.size() < 10000) lists_.push_back(listEntry_);
    }
    if (c & kCloseOverride) {
        if (overrideEntryLs_ != 0 || overrideEntry_.listId != 0)
            overrides_[overrideEntryLs_] = overrideEntry_;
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
    if (c & kCloseShapeProp) finishShapeProperty();
    if (c & kCloseShape) closeShape();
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
    apply(*info, token.hasParameter ? token.parameter : info->defaultParameter, token.offset);
}

void Reader::apply(const ControlWordInfo& info, int p, std::size_t offset) {
    if (info.kind == WordKind::Destination) {
        destination(info, offset);
        return;
    }
    State& s = st();
    const bool on = info.kind == WordKind::Toggle ? (p != 0) : true;
    // Inside a font or color table, a style, a list, a picture or \pn: that destination's words.
    // A style's own formatting is never applied: writers repeat it on every paragraph and run
    // that names the style, and a paragraph's formatting is what it writes itself.
    if (s.dest == Dest::StyleEntry) return;
    if (s.dest == Dest::ListLevel) {
        applyListLevelWord(info, on, p);
        return;
    }
    if (s.dest == Dest::List) {
        if (info.op == Op::ListId) listEntry_.id = p;
        return;
    }
    if (s.dest == Dest::ListOverride) {
        applyListOverrideWord(info, p);
        return;
    }
    if (s.dest == Dest::ColorTable) {
        applyColorTableWord(info, p);
        return;
    }
    if (s.dest == Dest::FontTable) {
        applyFontTableWord(info, p);
        return;
    }
    if (s.dest == Dest::Pict) {
        applyPictWord(info, p);
        return;
    }
    if (s.dest == Dest::Ignore && info.kind != WordKind::Symbol) {
        applyPnWord(info, p);
        return;
    }

    // Anywhere else: by what the word sets; a word none of them knows is ignored.
    if (applyShapeWord(info, p)) return;
    if (applyBreakWord(info, on, p, offset)) return;
    if (applyDocumentWord(info, on, p, offset)) return;
    if (applySectionWord(info, on, p, offset)) return;
    if (applyNoteNumberingWord(info, p)) return;
    if (applyCharacterWord(info, on, p, offset)) return;
    if (applyFontColorWord(info, on, p, offset)) return;
    if (applyParagraphWord(info, on, p, offset)) return;
    if (applyFrameWord(info, p)) return;
    if (applyTabWord(info, on, p, offset)) return;
    if (applyBorderWord(info, on, p, offset)) return;
    if (applyTableWord(info, on, p, offset)) return;
    applyCellWord(info, on, p, offset);
}

}  // namespace vellumor::rtf::reader

namespace vellumor::rtf {

Document readRtf(std::string_view bytes) {
    reader::Reader reader(bytes);
    return reader.read();
}

}  // namespace vellumor::rtf
