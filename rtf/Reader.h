#pragma once
// Reads RTF bytes into the document model. Never throws on bad input and never recurses on
// the input's nesting: whatever it had to work around is listed in Document::warnings.
#include <string_view>

#include "rtf/Document.h"

namespace vellumor::rtf {

Document readRtf(std::string_view bytes);

}  // namespace vellumor::rtf
