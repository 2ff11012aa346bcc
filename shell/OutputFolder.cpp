#include "shell/OutputFolder.h"

#include "platform/PathStyle.h"
#include "shell/ErrorReporting.h"
#include "shell/Product.h"
#include "shell/Settings.h"
#include "shell/TrappedHandler.h"
#include "shell/WindowUtilities.h"

namespace vellumor {

std::string BrowseForFolder(FileDialogs& dialogs, const std::string& prompt) {
    std::string path = dialogs.browseForFolder(prompt);
    // The platform hands the path over in a NUL-filled buffer; it ends at the first NUL.
    const auto end = path.find('\0');
    if (end != std::string::npos) path.erase(end);
    return path;
}

void PushButton7_Click(MainWindow& window, FileDialogs& dialogs, MessageBoxes& boxes) {
    TrappedHandler h("PushButton7_Click", boxes);
    std::string path;
    bool cancelled = false;
    h.step(100, [&] { path = BrowseForFolder(dialogs, kBrowsePrompt); });
    h.oneLineIf(
        102, [&] { return path.empty(); }, [&] { cancelled = true; });
    if (cancelled) return;
    if (h.branchCondition(104, [&] { return path.back() != pathSeparator(); })) {
        h.step(106, [&] { window.setOutputFolderText(path + pathSeparator()); });
    } else {
        h.step(108, [&] { window.setOutputFolderText(path); });
    }
}

std::string InitialOutputFolder(ProfileStore& profile, const ShellServices& shell) {
    return ReadSetting(profile, setting_key::kLocation, GetDesktopFolder(shell));
}

void FillOutputFolder(MainWindow& window, ProfileStore& profile, const ShellServices& shell) {
    const std::string text = InitialOutputFolder(profile, shell);
    // Putting the same text into the box is no change and runs no change handler.
    if (text != window.outputFolderText()) window.setOutputFolderText(text);
}

std::string locationWriteFailureText(const std::string& description) {
    return "The output folder could not be remembered for the next start, because the "
           "settings could not be written:\r\n" +
           description + "\r\n\r\nThe folder in the box is still used for this session.";
}

void OutputFolderSetting::Text1_Change(const std::string& text) {
    try {
        WriteSetting(profile_, setting_key::kLocation, text);
        failureShown_ = false;
    } catch (...) {
        // One box per run of failures: a box at every keystroke would make typing impossible.
        if (failureShown_) return;
        failureShown_ = true;
        const Failure failure = describeFailure(std::current_exception());
        boxes_.show(locationWriteFailureText(failure.description), MessageButtons::Ok,
                    MessageIcon::Exclamation, product::kTitle);
    }
}

}  // namespace vellumor
