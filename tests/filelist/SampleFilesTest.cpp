// "Load Sample/Example Files": what is added from the Samples folder, the question after every
// press, and what Yes and No do.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "filelist/SampleFiles.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeMessageBoxes;
using testing::FakeShellServices;
using testing::TempFolder;

struct Samples {
    TempFolder program;
    PosixFileSystem disk;
    FakeMessageBoxes boxes;
    FakeShellServices shell;
    FileList list;

    Samples() { shell.programFolderPath = program.path(); }
    void press(MessageAnswer answer) {
        boxes.answers.push_back(answer);
        PushButton6_Click(list, disk, boxes, shell);
    }
};

const char* const kQuestion =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

TEST(SampleFiles, AddsEveryFileOfTheFolderTwiceOnTwoPressesAndAsksEachTime) {
    Samples s;
    s.program.file("Samples/Letter.rtf");
    s.program.file("Samples/~draft.rtf");
    s.program.file("Samples/notes.txt");
    s.program.file("Samples/nested/skipped.rtf");
    s.press(MessageAnswer::No);
    s.press(MessageAnswer::No);

    const std::string prefix = s.program.path() + "/Samples/";
    const std::vector<std::string> once{prefix + "Letter.rtf", prefix + "notes.txt",
                                        prefix + "~draft.rtf"};
    ASSERT_EQ(s.list.Count(), 6);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(s.list.Text(static_cast<std::int64_t>(i) + 1), once[i % 3]);
    ASSERT_EQ(s.boxes.shown.size(), 2u);
    EXPECT_EQ(s.boxes.shown[0].text, kQuestion);
    EXPECT_EQ(s.boxes.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(s.boxes.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(s.boxes.shown[0].caption, "Vellumor");
    EXPECT_TRUE(s.shell.openedDocuments.empty());
}

TEST(SampleFiles, YesOpensTheFolderWithoutQuotes) {
    Samples s;
    s.program.file("Samples/a.rtf");
    s.press(MessageAnswer::Yes);
    EXPECT_EQ(s.shell.openedDocuments, std::vector<std::string>{s.program.path() + "/Samples/"});
}

TEST(SampleFiles, WithoutASamplesFolderNothingIsAddedAndTheQuestionIsStillAsked) {
    Samples s;
    s.press(MessageAnswer::Yes);
    EXPECT_EQ(s.list.Count(), 0);
    EXPECT_EQ(s.boxes.shown.size(), 1u);
    EXPECT_EQ(s.shell.openedDocuments.size(), 1u);
}

}  // namespace
}  // namespace vellumor
