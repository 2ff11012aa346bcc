// The RTF reader: fields (hyperlinks, page numbers, others read as their result).
#include "rtf/ReaderImpl.h"

#include <cstdlib>
#include <string>

namespace vellumor::rtf::reader {

// ------------------------------------------------------------------- fields
FieldCtx* Reader::resultField() {
    // Walks from the innermost field outward and returns the first one whose result has begun. It
    // stops with nullptr at a field of another story, so a note inside a field result never sees
    // that field.
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (it->story != st().story) return nullptr;
        if (it->inResult) return &*it;
    }
    return nullptr;
}

// Works like resultField but looks only for hyperlinks. An inner field that is not a hyperlink, or
// has not reached its result, is passed over in favor of an outer hyperlink in the same story. The
// pointer refers into fields_, so it is valid only until fields_ changes.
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
            // This test is made before i moves on, and it matches only a literal lower-case \l.
            const bool isSwitchL = rest.compare(i, 2, "\\l") == 0;
            if (rest[i] == '\\') {
                // a switch, with an argument when it is \l, \o, \t, \m
                const char sw = i + 1 < rest.size() ? rest[i + 1] : ' ';
                i += 2;
                while (i < rest.size() && rest[i] == ' ') ++i;
                std::string arg;
                // A quoted argument is taken after any switch, while an unquoted word is taken
                // only after l, o or t. A missing closing quote takes everything that is left.
                if (i < rest.size() && rest[i] == '"') {
                    const std::size_t close = rest.find('"', i + 1);
                    arg = rest.substr(
                        i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                    i = close == std::string::npos ? rest.size() : close + 1;
                } else if (sw == 'l' || sw == 'o' || sw == 't') {
                    const std::size_t space = rest.find(' ', i);
                    arg =
                        rest.substr(i, space == std::string::npos ? std::string::npos : space - i);
                    i = space == std::string::npos ? rest.size() : space;
                }
                if (isSwitchL) anchor = arg;
                continue;
            }
            std::string arg;
            if (rest[i] == '"') {
                const std::size_t close = rest.find('"', i + 1);
                arg = rest.substr(i + 1,
                                  close == std::string::npos ? std::string::npos : close - i - 1);
                i = close == std::string::npos ? rest.size() : close + 1;
            } else {
                const std::size_t space = rest.find(' ', i);
                arg = rest.substr(i, space == std::string::npos ? std::string::npos : space - i);
                i = space == std::string::npos ? rest.size() : space;
            }
            // Only the first bare argument becomes the URL; later ones are ignored.
            if (url.empty()) url = arg;
        }
        field.link = url;
        // In the example above, link becomes "a.html#top". An anchor given alone yields "#top".
        if (!anchor.empty()) field.link += "#" + anchor;
        // A hyperlink with neither a URL nor an anchor is demoted to Other.
        if (field.link.empty()) field.kind = FieldCtx::Kind::Other;
    } else if (name == "SYMBOL") {
        readSymbolField(field, inst.substr(end));
    } else if (name == "PAGE" || name == "NUMPAGES" || name == "SECTIONPAGES") {
        field.kind = FieldCtx::Kind::Page;
        field.pageKind = name == "PAGE"       ? PageField::Kind::Page
                         : name == "NUMPAGES" ? PageField::Kind::NumPages
                                              : PageField::Kind::SectionPages;
        // The page field keeps the format taken from its text when there is one; otherwise it uses
        // the format at the \fldrslt.
        if (!field.formatFromText) field.format = st().chr;
    }
}

// SYMBOL n [\f "Font"] [\s points] [\u]: character n of the font (a Symbol or Wingdings code,
// mapped when drawn, as text in those fonts is), or Unicode character n with \u.
void Reader::readSymbolField(FieldCtx& field, const std::string& arguments) {
    std::size_t i = arguments.find_first_not_of(' ');
    if (i == std::string::npos) return;
    char* numberEnd = nullptr;
    // strtol with base 0 reads decimal, 0x-hex and 0-octal, so "0xB7" and "183" give the same
    // code. A value outside 1..0x10FFFF leaves the field untouched, with its kind unchanged.
    const long code = std::strtol(arguments.c_str() + i, &numberEnd, 0);
    if (code <= 0 || code > 0x10FFFF) return;
    CharFormat format = field.formatFromText ? field.format : st().chr;
    bool unicode = false;
    for (i = static_cast<std::size_t>(numberEnd - arguments.c_str()); i < arguments.size(); ++i) {
        if (arguments[i] != '\\' || i + 1 >= arguments.size()) continue;
        // OR-ing with 0x20 lowercases an ASCII letter, so \F and \f are treated alike.
        const char sw = static_cast<char>(arguments[i + 1] | 0x20);
        std::size_t at = arguments.find_first_not_of(' ', i + 2);
        std::string value;
        if (at != std::string::npos && arguments[at] == '"') {
            const std::size_t close = arguments.find('"', at + 1);
            value = arguments.substr(
                at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        } else if (at != std::string::npos) {
            // An unquoted value runs to the next space or backslash, or to the end of the string.
            value = arguments.substr(at, arguments.find_first_of(" \\", at) - at);
        }
        if (sw == 'u') unicode = true;
        if (sw == 'f' && !value.empty()) {
            format.fontFamily = value;
            format.symbolFont = upper(value) == "SYMBOL";
        }
        if (sw == 's' && !value.empty())
            format.fontSizeHalfPoints = clampInt(std::atoi(value.c_str()) * 2, 2, 3276);
    }
    field.symbol.clear();
    const std::string family = upper(format.fontFamily);
    const bool symbolSet =
        family == "SYMBOL" || family.rfind("WINGDINGS", 0) == 0 || family.rfind("WEBDINGS", 0) == 0;
    appendUtf8(field.symbol,
               static_cast<char32_t>(!unicode && symbolSet && code < 0x100 ? 0xF000 + code : code));
    field.kind = FieldCtx::Kind::Symbol;
    field.format = format;
}

void Reader::finishField(std::size_t offset) {
    (void)offset;
    if (fields_.empty()) return;
    // The field is popped before any further work, so resultField below sees the enclosing field
    // rather than this one.
    FieldCtx field = std::move(fields_.back());
    fields_.pop_back();
    // A field that never reached \fldrslt still goes through startFieldResult. That method works
    // on fields_.back(), so a copy is pushed for it and popped again. This lets {\field{\*\fldinst
    // PAGE}} with no result become a page field.
    if (!field.inResult && field.kind == FieldCtx::Kind::Other) {
        // No result: a page field still counts, decided from its instruction.
        FieldCtx probe = field;
        fields_.push_back(probe);
        startFieldResult();
        field = std::move(fields_.back());
        fields_.pop_back();
    }
    // Symbols and page fields are emitted only in the body and only when not hidden. Hyperlinks
    // and other fields add nothing here.
    if (field.kind == FieldCtx::Kind::Symbol && st().dest == Dest::Body && !field.format.hidden) {
        addInline(TextRun{field.symbol, field.format, {}});
        return;
    }
    if (field.kind == FieldCtx::Kind::Page && st().dest == Dest::Body && !field.format.hidden) {
        PageField page;
        page.kind = field.pageKind;
        page.format = field.format;
        page.storedResult = field.stored;
        // A page field nested inside another page field's result adds its stored text to the outer
        // field instead of becoming an inline of its own.
        if (FieldCtx* outer = resultField();
            outer != nullptr && outer->kind == FieldCtx::Kind::Page) {
            outer->stored += field.stored;
            return;
        }
        addInline(std::move(page));
    }
}

}  // namespace vellumor::rtf::reader
