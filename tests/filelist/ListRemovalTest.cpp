// Removing the selected entry by double-click or Delete, and "Clear List".
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "filelist/ListRemoval.h"

namespace vellumor {
namespace {

FileList threeEntries() {
    FileList list;
    for (const char* path : {"/a.rtf", "/b.rtf", "/c.rtf"}) list.Add(path);
    return list;
}

TEST(ListRemoval, DoubleClickRemovesTheSelectedEntryOnly) {
    FileList list = threeEntries();
    ListView1_DblClick(list, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Text(2), "/c.rtf");
    ListView1_DblClick(list, std::nullopt);  // nothing selected
    ListView1_DblClick(list, 7);             // gone meanwhile: ignored
    EXPECT_EQ(list.Count(), 2);
}

TEST(ListRemoval, DeleteKeyRemovesWhateverModifiersComeWithIt) {
    FileList list = threeEntries();
    for (const int shift : {0, 1, 2, 4, 7}) {
        if (list.Count() == 0) break;
        ListView1_KeyDown(list, kDeleteKeyCode, shift, 1);
    }
    EXPECT_EQ(list.Count(), 0);
    FileList other = threeEntries();
    ListView1_KeyDown(other, 8, 0, 1);   // Backspace
    ListView1_KeyDown(other, 45, 0, 1);  // Insert
    ListView1_KeyDown(other, kDeleteKeyCode, 0, std::nullopt);
    EXPECT_EQ(other.Count(), 3);
}

TEST(ListRemoval, ClearListEmptiesTheListAndIsSilentWhenEmpty) {
    testing::FakeMessageBoxes boxes;
    FileList list = threeEntries();
    PushButton5_Click(list, boxes);
    EXPECT_EQ(list.Count(), 0);
    PushButton5_Click(list, boxes);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace vellumor
