#include "platform/Wildcard.h"

#include <algorithm>
#include <vector>

namespace vellumor {
namespace {

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// NTFS keeps a folder's names in the order of their upper-cased forms, so "_" sorts after the
// letters.
unsigned char upper(char c) {
    return static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

// The directory search rewrites a pattern before matching into literals, plain stars and three
// "DOS" wildcards; these are their codes in WildcardPattern::kinds_.
constexpr char kLiteral = 'L';
constexpr char kStar = '*';     // any run of characters
constexpr char kDosStar = '<';  // any run that does not take the name's last dot
constexpr char kDosQm = '>';    // one character other than a dot, or nothing at a dot or the end
constexpr char kDosDot = '"';   // a dot, or nothing at the end of the name

bool isEverything(std::string_view pattern) {
    return pattern == "*.*" || pattern == "*";
}

// Adds the pattern positions reachable without taking a character at name position `at`.
void closeOver(const std::string& kinds, std::vector<char>& states, std::string_view name,
               std::size_t at) {
    const bool atEnd = at == name.size();
    const bool atDot = !atEnd && name[at] == '.';
    for (std::size_t p = 0; p < kinds.size(); ++p) {
        if (!states[p]) continue;
        const char kind = kinds[p];
        if (kind == kStar || kind == kDosStar || (kind == kDosQm && (atEnd || atDot)) ||
            (kind == kDosDot && atEnd))
            states[p + 1] = 1;
    }
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern) : everything_(isEverything(pattern)) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        char kind = kLiteral;
        if (c == '*') {
            kind = next == '.' ? kDosStar : kStar;
        } else if (c == '?') {
            kind = kDosQm;
        } else if (c == '.' && (next == '?' || next == '*')) {
            kind = kDosDot;
        }
        kinds_.push_back(kind);
        folded_.push_back(fold(c));
    }
}

bool WildcardPattern::matches(std::string_view name) const {
    if (everything_) return true;
    // A set of pattern positions advanced one name character at a time: linear in the name,
    // never recursive, whatever the pattern.
    const std::size_t lastDot = name.rfind('.');
    std::vector<char> states(kinds_.size() + 1, 0), next(kinds_.size() + 1, 0);
    states[0] = 1;
    for (std::size_t at = 0; at < name.size(); ++at) {
        closeOver(kinds_, states, name, at);
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        const char c = name[at];
        for (std::size_t p = 0; p < kinds_.size(); ++p) {
            if (!states[p]) continue;
            bool stay = false, advance = false;
            switch (kinds_[p]) {
                case kStar: stay = true; break;
                case kDosStar: stay = at != lastDot; break;
                case kDosQm: advance = c != '.'; break;
                case kDosDot: advance = c == '.'; break;
                default: advance = folded_[p] == fold(c); break;
            }
            if (stay) next[p] = 1;
            if (advance) next[p + 1] = 1;
            any = any || stay || advance;
        }
        if (!any) return false;
        states.swap(next);
    }
    closeOver(kinds_, states, name, name.size());
    return states.back() != 0;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    return WildcardPattern(pattern).matches(name);
}

bool lessByNameIgnoringCase(std::string_view a, std::string_view b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return upper(x) == upper(y); });
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
    return upper(*mismatch.first) < upper(*mismatch.second);
}

}  // namespace vellumor
