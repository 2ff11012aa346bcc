#pragma once
// The output folder: the box Text1 that names where PDF files go, its browse button, and the
// setting "Location" that remembers it.
#include <string>

#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ProfileStore.h"
#include "platform/ShellServices.h"
#include "shell/MainWindow.h"

namespace vellumor {

inline constexpr const char* kBrowsePrompt = "Please select folder:";

// The folder chooser: the chosen folder's path (no trailing separator except a root), "" on
// cancel. Failures reach the caller.
std::string BrowseForFolder(FileDialogs& dialogs, const std::string& prompt);

// The browse button: the chosen folder goes into the box ending in one separator.
void PushButton7_Click(MainWindow& window, FileDialogs& dialogs, MessageBoxes& boxes);

// The text the box starts with: the stored "Location", or the desktop folder when it was never
// stored (an empty stored text stays empty).
std::string InitialOutputFolder(ProfileStore& profile, const ShellServices& shell);

// Fills the box at start-up; the box's change handler then writes the text back.
void FillOutputFolder(MainWindow& window, ProfileStore& profile, const ShellServices& shell);

// Text1_Change: every change of the box is written to "Location" at once. When the write
// fails the user is told once, the text stays in the box and the program runs on; the next
// failure after a successful write is told again.
class OutputFolderSetting {
  public:
    OutputFolderSetting(ProfileStore& profile, MessageBoxes& boxes)
        : profile_(profile), boxes_(boxes) {}
    void Text1_Change(const std::string& text);

  private:
    ProfileStore& profile_;
    MessageBoxes& boxes_;
    bool failureShown_ = false;
};

std::string locationWriteFailureText(const std::string& description);

// What the export run puts before each PDF's file name, for the text in the box. The text is
// a prefix, with two readings every user expects: a leading "~" is the home folder, and text
// that names an existing folder without its trailing separator means inside that folder. Any
// other text stays a prefix: ".../pdf/converted_" gives ".../pdf/converted_letter.pdf".
std::string OutputPrefix(const std::string& boxText, FileSystem& fileSystem,
                         const ShellServices& shell);

// The folder a prefix writes into, without a trailing separator except at a root; "" when the
// prefix holds no separator (bare file names).
std::string FolderOfPrefix(const std::string& prefix);

// Before the first document of a run: a missing folder is offered for creation (with its
// parents); a folder that cannot be made or written is told in one box naming it and the
// reason. Returns whether the run may start. An empty folder is not checked.
bool PrepareOutputFolder(const std::string& folder, FileSystem& fileSystem, MessageBoxes& boxes);

}  // namespace vellumor
