// Drags over the list and drops on it: only file lists may drop, dropped paths are appended as
// they come, and data that cannot be read never takes the window down.
#include <gtest/gtest.h>

#include <stdexcept>

#include "filelist/DragDrop.h"
#include "platform/PlatformError.h"

namespace vellumor {
namespace {

class ScriptedDrag final : public DragData {
  public:
    std::vector<std::string> files;
    bool hasFiles = true;
    bool failFormat = false;
    std::int64_t failAt = 0;  // the position whose reading throws, 0 for none

    bool GetFormat(int format) const override {
        if (failFormat) throw std::runtime_error("data gone");
        return hasFiles && format == kFileListFormat;
    }
    std::int64_t FileCount() const override { return static_cast<std::int64_t>(files.size()); }
    std::string File(std::int64_t position) const override {
        if (position == failAt) throw PlatformError::subscriptOutOfRange();
        return files.at(static_cast<std::size_t>(position - 1));
    }
};

TEST(DragDrop, AFileListKeepsTheOfferedEffectAndAnythingElseGetsNone) {
    ScriptedDrag drag;
    int effect = 7;
    OLEDragOver(drag, effect);
    EXPECT_EQ(effect, 7);

    drag.hasFiles = false;
    OLEDragOver(drag, effect);
    EXPECT_EQ(effect, 0);

    drag.failFormat = true;
    effect = 1;
    EXPECT_NO_THROW(OLEDragOver(drag, effect));
    EXPECT_EQ(effect, 0);
}

TEST(DragDrop, DroppedPathsAreAppendedInOrderUnchangedAndUnfiltered) {
    FileList list;
    list.Add("/docs/first.rtf");
    ScriptedDrag drag;
    drag.files = {"/docs/first.rtf", "/pictures/photo.png", "/docs/a folder", "//odd//path.rtf"};
    OLEDragDrop(drag, list);
    ASSERT_EQ(list.Count(), 5);
    for (std::int64_t i = 0; i < 4; ++i)
        EXPECT_EQ(list.Text(i + 2), drag.files[static_cast<std::size_t>(i)]);
}

TEST(DragDrop, ADropThatCannotBeReadIsIgnoredWhole) {
    FileList list;
    ScriptedDrag drag;
    drag.files = {"/a.rtf", "/b.rtf", "/c.rtf"};
    drag.failAt = 2;
    EXPECT_NO_THROW(OLEDragDrop(drag, list));
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace vellumor
