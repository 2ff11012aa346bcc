// The list keeps entries in order, duplicates included, and tells its observer every change.
#include <gtest/gtest.h>

#include "filelist/FileList.h"
#include "platform/PlatformError.h"

namespace vellumor {
namespace {

TEST(FileList, KeepsOrderAndDuplicatesAndClosesGapsOnRemoval) {
    FileList list;
    list.Add("/d/a.rtf");
    list.Add("/d/b.rtf");
    list.Add("/d/a.rtf");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Text(1), list.Text(3));
    list.Remove(2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Text(2), "/d/a.rtf");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(FileList, PositionsOutsideTheListFailWithSubscriptOutOfRange) {
    FileList list;
    list.Add("x");
    for (const std::int64_t position : {0, 2, -1}) {
        try {
            list.Remove(position);
            FAIL() << position;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), 9);
        }
        EXPECT_THROW((void)list.Text(position), PlatformError);
    }
    EXPECT_EQ(list.Count(), 1);
}

TEST(FileList, ObserverHearsEveryChange) {
    FileList list;
    std::vector<std::string> heard;
    FileList::Observer observer;
    observer.added = [&](std::int64_t p) { heard.push_back("add " + std::to_string(p)); };
    observer.removed = [&](std::int64_t p) { heard.push_back("remove " + std::to_string(p)); };
    observer.cleared = [&] { heard.push_back("clear"); };
    list.setObserver(observer);
    list.Add("a");
    list.Add("b");
    list.Remove(1);
    list.Clear();
    EXPECT_EQ(heard, (std::vector<std::string>{"add 1", "add 2", "remove 1", "clear"}));
}

}  // namespace
}  // namespace vellumor
