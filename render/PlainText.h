#pragma once
// A plain-text file as a document: one paragraph per line in a monospaced face, tab stops every
// eight characters, a form feed starts a new page.
#include <string_view>

#include "rtf/Document.h"

namespace vellumor::render {

// Decodes UTF-8 and UTF-16 (with a byte order mark); anything else that is not valid UTF-8 is
// read as Windows-1252, the usual encoding of older text files.
rtf::Document plainTextDocument(std::string_view bytes);

}  // namespace vellumor::render
