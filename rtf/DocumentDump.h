#pragma once
// A stable, readable text form of the document model, for the reader's expected-output tests
// (tests/rtf/cases/*.dump), and the model's plain text, for word-recall checks.
#include <string>

#include "rtf/Document.h"

namespace vellumor::rtf {

// One line per element, indented by nesting; only attributes that differ from their defaults.
std::string dumpDocument(const Document& document);

// The text of the document: headers, body, notes, list markers and table cells, paragraphs
// separated by newlines.
std::string plainText(const Document& document);

}  // namespace vellumor::rtf
