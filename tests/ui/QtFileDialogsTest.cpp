// The Qt dialogs themselves, answered by a simulated user as soon as they open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include <functional>

#include "platform/qt/QtFileDialogs.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

// Runs the answer on the dialog once it is shown modally.
void whenOpen(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(QtFileDialogs, FolderChooserStartsAtTheTopAndShowsThePrompt) {
    QtFileDialogs dialogs;
    QString title, start;
    QFileDialog::FileMode mode{};
    whenOpen([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        start = dialog.directory().absolutePath();
        mode = dialog.fileMode();
        dialog.reject();
    });
    EXPECT_EQ(dialogs.browseForFolder("Please select folder:"), "");
    EXPECT_EQ(title, "Please select folder:");
    EXPECT_EQ(start, "/");
    EXPECT_EQ(mode, QFileDialog::Directory);
}

TEST(QtFileDialogs, FolderChooserReturnsTheFolderWithoutSeparatorAndTheRootWithIt) {
    testing::TempFolder temp;
    const std::string chosen = temp.folder("Out Folder");
    QtFileDialogs dialogs;
    whenOpen([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(chosen));
        dialog.selectFile(QString::fromStdString(chosen));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.browseForFolder("Please select folder:"), chosen);
    whenOpen([](QFileDialog& dialog) {
        dialog.setDirectory("/");
        dialog.selectFile("/");
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.browseForFolder("Please select folder:"), "/");
}

TEST(QtFileDialogs, OpenDialogReturnsTheSelectionText) {
    testing::TempFolder temp;
    const std::string a = temp.file("docs/a.rtf", "{\\rtf1}");
    const std::string b = temp.file("docs/B.RTF", "{\\rtf1}");
    OpenFileDialogSettings settings{"", 0x280201, "Add File(s)", "RTF Files (*.rtf)|*.rtf"};
    QtFileDialogs dialogs;
    QString shownFilter;
    whenOpen([&](QFileDialog& dialog) {
        shownFilter = dialog.findChild<QComboBox*>("fileTypeCombo")->currentText();
        dialog.setDirectory(QString::fromStdString(temp.path() + "/docs"));
        dialog.selectFile("\"a.rtf\" \"B.RTF\"");
        static_cast<QDialog&>(dialog).accept();
    });
    const std::string text = dialogs.showOpen(settings);
    EXPECT_EQ(shownFilter, "RTF Files (*.rtf)");
    EXPECT_EQ(text, temp.path() + "/docs" + std::string(1, '\0') + "a.rtf" + std::string(1, '\0') +
                        "B.RTF");
    whenOpen([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(dialogs.showOpen(settings), "");
}

}  // namespace
}  // namespace vellumor
