// "Add RTF Files": the dialog's settings, and its selection text (as the Qt dialog adapter
// builds it) turned into list entries.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "filelist/AddFromDialog.h"
#include "platform/PathStyle.h"
#include "platform/PlatformError.h"
#include "platform/qt/QtFileDialogs.h"

namespace vellumor {
namespace {

using testing::FakeFileDialogs;
using testing::FakeMessageBoxes;

std::vector<std::string> entries(const FileList& list) {
    std::vector<std::string> texts;
    for (std::int64_t i = 1; i <= list.Count(); ++i) texts.push_back(list.Text(i));
    return texts;
}

// Picks the paths in a scripted dialog, as the Qt adapter would report them.
std::vector<std::string> pick(const std::vector<std::string>& paths, FileList& list,
                              FakeMessageBoxes& boxes) {
    FakeFileDialogs dialogs;
    dialogs.openAnswers.push_back(openSelectionText(paths));
    PushButton1_Click(list, dialogs, boxes);
    return entries(list);
}

TEST(AddFromDialog, OpensTheDialogWithItsTitleFilterAndFlags) {
    FakeFileDialogs dialogs;
    FakeMessageBoxes boxes;
    FileList list;
    PushButton1_Click(list, dialogs, boxes);  // cancelled
    ASSERT_EQ(dialogs.openCalls.size(), 1u);
    const OpenFileDialogSettings& s = dialogs.openCalls[0];
    EXPECT_EQ(s.fileName, "");
    EXPECT_EQ(s.flags, 0x280201u);
    EXPECT_EQ(s.dialogTitle, "Add File(s) - Use Ctrl & Shift to select multiple files");
    EXPECT_EQ(s.filter, "RTF Files (*.rtf)|*.rtf");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(AddFromDialog, SelectionTextForNoneOneAndSeveralFiles) {
    EXPECT_EQ(openSelectionText({}), "");
    EXPECT_EQ(openSelectionText({"/docs/a.rtf"}), "/docs/a.rtf");
    EXPECT_EQ(openSelectionText({"/docs/a.rtf", "/docs/b.rtf"}),
              std::string("/docs\0a.rtf\0b.rtf", 17));
    EXPECT_EQ(openSelectionText({"/a.rtf", "/b.rtf"}), std::string("/\0a.rtf\0b.rtf", 13));
    ScopedPathSeparator windows('\\');
    EXPECT_EQ(openSelectionText({"C:\\a.rtf", "C:\\b.rtf"}), std::string("C:\\\0a.rtf\0b.rtf", 15));
    EXPECT_EQ(openSelectionText({"C:\\Docs\\a.rtf", "C:\\Docs\\b.rtf"}),
              std::string("C:\\Docs\0a.rtf\0b.rtf", 19));
}

TEST(AddFromDialog, AddsEachPickedFileOnceInTheDialogsOrder) {
    FakeMessageBoxes boxes;
    FileList one;
    EXPECT_EQ(pick({"/docs/50% off.rtf"}, one, boxes),
              std::vector<std::string>{"/docs/50% off.rtf"});
    FileList several;
    several.Add("/docs/b.rtf");  // already listed: added again
    EXPECT_EQ(pick({"/docs/b.rtf", "/docs/a.rtf"}, several, boxes),
              (std::vector<std::string>{"/docs/b.rtf", "/docs/b.rtf", "/docs/a.rtf"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(AddFromDialog, FilesInTheRootGetOneSeparator) {
    FakeMessageBoxes boxes;
    FileList unix;
    EXPECT_EQ(pick({"/a.rtf", "/b.rtf"}, unix, boxes),
              (std::vector<std::string>{"/a.rtf", "/b.rtf"}));
    ScopedPathSeparator windows('\\');
    FileList drive;
    EXPECT_EQ(pick({"C:\\a.rtf", "C:\\b.rtf"}, drive, boxes),
              (std::vector<std::string>{"C:\\a.rtf", "C:\\b.rtf"}));
    FileList folder;
    EXPECT_EQ(pick({"C:\\Docs\\a.rtf", "C:\\Docs\\b.rtf"}, folder, boxes),
              (std::vector<std::string>{"C:\\Docs\\a.rtf", "C:\\Docs\\b.rtf"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(AddFromDialog, ADialogThatFailsIsReportedAtItsStepAndNothingIsAdded) {
    FakeFileDialogs dialogs;
    dialogs.failOpen = [] { throw PlatformError::pathNotFound(); };
    FakeMessageBoxes boxes;
    FileList list;
    PushButton1_Click(list, dialogs, boxes);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Application Error");
    EXPECT_NE(boxes.shown[0].text.find("Form1.PushButton1_Click at line 108"), std::string::npos);
    EXPECT_EQ(list.Count(), 0);
}

TEST(AddFromDialog, NameFiltersForTheQtDialog) {
    EXPECT_EQ(nameFilters("RTF Files (*.rtf)|*.rtf"),
              std::vector<std::string>{"RTF Files (*.rtf) (*.[rR][tT][fF])"});
    EXPECT_EQ(nameFilters("Documents|*.rtf;*.d?c|All|*.*"),
              (std::vector<std::string>{"Documents (*.[rR][tT][fF] *.[dD]?[cC])", "All (*.*)"}));
}

}  // namespace
}  // namespace vellumor
