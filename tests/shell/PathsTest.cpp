#include <gtest/gtest.h>

#include "platform/PathStyle.h"
#include "shell/Paths.h"

namespace vellumor {
namespace {

TEST(Paths, RootRepairOnWindowsPathsTouchesOnlyColonAndTwoSeparators) {
    ScopedPathSeparator windows('\\');
    EXPECT_EQ(RepairRootSeparator(joinPath("C:\\", "a.rtf")), "C:\\a.rtf");
    EXPECT_EQ(RepairRootSeparator("C:\\\\Sub\\\\x.rtf"), "C:\\Sub\\\\x.rtf");
    EXPECT_EQ(RepairRootSeparator("\\\\server\\share\\a.rtf"), "\\\\server\\share\\a.rtf");
}

TEST(Paths, RootRepairOnLinuxUndoesTheDoubledLeadingSeparator) {
    EXPECT_EQ(RepairRootSeparator(joinPath("/", "a.rtf")), "/a.rtf");
    EXPECT_EQ(RepairRootSeparator("/home/u/a.rtf"), "/home/u/a.rtf");
}

TEST(Paths, SplitKeepsEmptyPieces) {
    EXPECT_EQ(splitText("a..rtf", '.'), (std::vector<std::string>{"a", "", "rtf"}));
    EXPECT_EQ(splitText("", '.'), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace vellumor
