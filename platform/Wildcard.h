#pragma once
// Wildcard matching as the Windows directory search does it: "*" any run, "?" one character,
// letters compared without regard to case, and "*.*" matching every name, dotted or not. The
// search's own rewrites apply too: "*" before a "." stops at the name's last dot, "?" may match
// nothing at a dot or at the end ("*.r??" matches "a.r"), and a "." before "?" or "*" may match
// the end of the name ("a.*" matches "a").
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumor {

bool matchesWildcard(std::string_view name, std::string_view pattern);

// A pattern read once and matched against many names.
class WildcardPattern {
  public:
    explicit WildcardPattern(std::string_view pattern);
    bool matches(std::string_view name) const;

  private:
    bool everything_;
    std::string kinds_;   // one kind code per pattern character
    std::string folded_;  // the pattern's characters, letters folded to lower case
};

// Orders names as the Windows file system lists them: by their upper-cased forms (so "_" comes
// after the letters), ties by bytes.
bool lessByNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vellumor
