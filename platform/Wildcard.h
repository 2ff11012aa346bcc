#pragma once
// Wildcard matching as the Windows directory search does it: "*" any run, "?" one character,
// letters compared without regard to case, and "*.*" matching every name, dotted or not.
#include <string_view>

namespace vellumor {

bool matchesWildcard(std::string_view name, std::string_view pattern);

// Orders names as the Windows file system lists them: case-insensitively, ties by bytes.
bool lessByNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vellumor
