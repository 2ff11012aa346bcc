#pragma once
// Tells what kind of document a file holds from its first bytes, so that a file we cannot print
// fails with a message naming its type instead of printing as garbage.
#include <string>
#include <string_view>

namespace vellumor::render {

struct FileKind {
    enum class Kind { Rtf, PlainText, Unsupported };
    Kind kind = Kind::Unsupported;
    std::string description;  // for Unsupported: "a Word (.docx) document", "a PNG image", ...
};

// fileName only refines the description (".doc" versus ".xls" share one container format).
FileKind classifyDocument(std::string_view bytes, std::string_view fileName);

// A byte order mark says how the text is encoded: UTF-16 (either byte order) is decoded to UTF-8,
// and the mark itself, UTF-8's too, is dropped, so it never prints as text.
void decodeByteOrderMark(std::string& bytes);

// True when the bytes, after an optional byte order mark and white space, open an RTF group.
bool looksLikeRtf(std::string_view bytes);

}  // namespace vellumor::render
