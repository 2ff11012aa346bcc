// Wildcards as the Windows directory search reads them, and the order of its listings.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Wildcard.h"

namespace vellumor {
namespace {

TEST(Wildcard, ExtensionPatternsMatchWithoutRegardToCase) {
    EXPECT_TRUE(matchesWildcard("Report.RTF", "*.rtf"));
    EXPECT_TRUE(matchesWildcard("a.b.rtf", "*.rtf"));
    EXPECT_TRUE(matchesWildcard(".rtf", "*.rtf"));
    EXPECT_FALSE(matchesWildcard("report.rtf.bak", "*.rtf"));
    EXPECT_FALSE(matchesWildcard("report.rtfx", "*.rtf"));
    EXPECT_FALSE(matchesWildcard("rtf", "*.rtf"));
    EXPECT_TRUE(matchesWildcard("x.tar.gz", "*.tar.gz"));
    EXPECT_FALSE(matchesWildcard("x.txt", "*.t"));
}

TEST(Wildcard, StarDotStarMatchesEveryNameDottedOrNot) {
    for (const char* name : {"README", "a.b", ".hidden", "trailing.", "~$x.rtf"})
        EXPECT_TRUE(matchesWildcard(name, "*.*")) << name;
    EXPECT_TRUE(matchesWildcard("README", "*"));
}

TEST(Wildcard, QuestionMarksShrinkAtADotOrTheEnd) {
    EXPECT_TRUE(matchesWildcard("a.rtf", "*.r??"));
    EXPECT_TRUE(matchesWildcard("a.r", "*.r??"));
    EXPECT_FALSE(matchesWildcard("a.rtfx", "*.r??"));
    EXPECT_TRUE(matchesWildcard("ab.rtf", "a?.rtf"));
    EXPECT_TRUE(matchesWildcard("a.rtf", "a?.rtf"));
    EXPECT_FALSE(matchesWildcard("abc.rtf", "a?.rtf"));
    EXPECT_FALSE(matchesWildcard("a.c", "a?c"));
}

TEST(Wildcard, ADotBeforeAWildcardMayMatchTheEndOfTheName) {
    EXPECT_TRUE(matchesWildcard("notes", "notes.*"));
    EXPECT_TRUE(matchesWildcard("notes.txt", "notes.*"));
    EXPECT_TRUE(matchesWildcard("README", "*.?"));
    EXPECT_FALSE(matchesWildcard("notesx", "notes.*"));
}

TEST(Wildcard, LongNamesAndManyStarsStayFast) {
    const std::string name(100000, 'a');
    EXPECT_FALSE(matchesWildcard(name, "*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(matchesWildcard(name + ".rtf", "*a*a*.RTF"));
    const WildcardPattern pattern("*.rtf");
    EXPECT_TRUE(pattern.matches("x.rtf"));
    EXPECT_FALSE(pattern.matches("x.txt"));
}

TEST(Wildcard, ListingOrderIsByUpperCasedNamesWithTiesByBytes) {
    std::vector<std::string> names{"b", "_x", "A", "a", "Ab", "~old", "a1", "Z"};
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return lessByNameIgnoringCase(x, y);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "a1", "Ab", "b", "Z", "_x", "~old"}));
}

}  // namespace
}  // namespace vellumor
