#pragma once
// Numbers as word processors print them in each numbering format, the formats named by Word's
// codes (the list levels' \levelnfc; NoteNumbering::Format uses the same codes).
#include <string>

namespace vellumor::rtf {

// The text of n in the format `code`, in UTF-8. A code not known here, and a number the format
// cannot write (0 or less, Roman past 3999, circled past 20 ...), print in Arabic digits; 255
// (no number) prints nothing.
std::string formatNumber(int n, int code);

}  // namespace vellumor::rtf
