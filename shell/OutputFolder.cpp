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

namespace {

// "~" alone or before a separator is the home folder; "~name" is left as typed.
std::string withHomeFolder(const std::string& text, const ShellServices& shell) {
    const char separator = pathSeparator();
    if (text.empty() || text[0] != '~' || (text.size() > 1 && text[1] != separator)) return text;
    std::string home = shell.specialFolderPath(special_folder::kProfile);
    if (home.empty()) return text;
    if (home.size() > 1 && home.back() == separator) home.pop_back();
    return home + text.substr(1);
}

constexpr const char* kChooseAnother =
    "\r\n\r\nChoose another folder under \"Save PDF Files To This Folder\" and start again.";

void tellFolderRefused(MessageBoxes& boxes, const std::string& text) {
    boxes.show(text + kChooseAnother, MessageButtons::Ok, MessageIcon::Exclamation,
               product::kTitle);
}

}  // namespace

std::string OutputPrefix(const std::string& boxText, FileSystem& fileSystem,
                         const ShellServices& shell) {
    std::string prefix = withHomeFolder(boxText, shell);
    if (prefix.empty() || prefix.back() == pathSeparator()) return prefix;
    const auto attributes = fileSystem.attributes(prefix);
    if (attributes && (*attributes & file_attribute::kDirectory) != 0) prefix += pathSeparator();
    return prefix;
}

std::string FolderOfPrefix(const std::string& prefix) {
    const std::string::size_type last = prefix.rfind(pathSeparator());
    if (last == std::string::npos) return {};
    // The root keeps its separator: "/" and "D:\".
    if (last == 0 || prefix[last - 1] == ':') return prefix.substr(0, last + 1);
    return prefix.substr(0, last);
}

bool PrepareOutputFolder(const std::string& folder, FileSystem& fileSystem, MessageBoxes& boxes) {
    if (folder.empty()) return true;
    if (!fileSystem.attributes(folder)) {
        const MessageAnswer answer =
            boxes.show("The folder " + folder + " does not exist. Create it?",
                       MessageButtons::YesNo, MessageIcon::Question, product::kTitle);
        if (answer != MessageAnswer::Yes) return false;
        try {
            fileSystem.createFolders(folder);
        } catch (...) {
            tellFolderRefused(boxes, "The folder " + folder + " could not be created: " +
                                         describeFailure(std::current_exception()).description +
                                         ".");
            return false;
        }
    }
    if (const auto problem = fileSystem.writeProblem(folder)) {
        tellFolderRefused(
            boxes, "PDF files cannot be written to the folder " + folder + ": " + *problem + ".");
        return false;
    }
    return true;
}

}  // namespace vellumor
