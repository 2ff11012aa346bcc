#pragma once
// The output folder: the box Text1 that names where PDF files go, its browse button, and the
// setting "Location" that remembers it.
#include <string>

#include "platform/FileDialogs.h"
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

}  // namespace vellumor
