// The RTF reader: text, hex bytes, \u characters and binary data, decoded to UTF-8 by
// code page and sent to where the current destination collects it.
#include "rtf/ReaderImpl.h"

#include <string>

namespace vellumor::rtf::reader {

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
        pictureHex(bytes);
        return;
    }
    if (dest == Dest::LevelText || dest == Dest::LevelNumbers) {
        for (unsigned char c : bytes) hexByte(c, offset);
        return;
    }
    if (dest == Dest::ShapeValue) {
        if (shapeValue_.size() < 1'000'000) shapeValue_.append(bytes);
        return;
    }
    if (dest == Dest::Ignore || dest == Dest::ShapeInst || dest == Dest::ShapeProp ||
        dest == Dest::ListTable || dest == Dest::List || dest == Dest::ListLevel ||
        dest == Dest::ListOverrideTable || dest == Dest::ListOverride || dest == Dest::Info ||
        dest == Dest::Upr || dest == Dest::UprChild || dest == Dest::StyleSheet)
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
        if (levelEntry_.text.size() < 1024)
            levelEntry_.text.push_back({static_cast<int>(cp), false});
    } else if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (highSurrogate_) {
            highSurrogate_.reset();
            warn(offset, "unpaired high surrogate");
            emitCodePoint(0xFFFD);
        }
        highSurrogate_ = static_cast<char16_t>(cp);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        if (highSurrogate_) {
            const char32_t full =
                0x10000 + ((static_cast<char32_t>(*highSurrogate_) - 0xD800) << 10) + (cp - 0xDC00);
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
        warn(tokenOffset_,
             "unknown code page " + std::to_string(pendingCodePage_) + "; read as 1252");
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
        case Dest::FontAlt: return &fontEntry_.alternative;
        case Dest::Panose: return &fontEntry_.panose;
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
                colors_.push_back(
                    colorSet_ ? std::optional<Color>(Color{static_cast<std::uint8_t>(red_),
                                                           static_cast<std::uint8_t>(green_),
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
    if (FieldCtx* field = resultField(); field != nullptr && field->kind == FieldCtx::Kind::Symbol)
        return;  // the field's own character replaces the stored result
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
    if (s.story == 0) lastTextFormat_ = resolvedParagraphFormat();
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

}  // namespace vellumor::rtf::reader
