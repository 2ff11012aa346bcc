#include "app/Application.h"

#include <cstdlib>
#include <utility>

#include "filelist/AddFromDialog.h"
#include "filelist/DragDrop.h"
#include "filelist/FolderScan.h"
#include "filelist/ListRemoval.h"
#include "filelist/SampleFiles.h"
#include "platform/qt/QtFileDialogs.h"
#include "shell/ErrorReporting.h"
#include "shell/Product.h"
#include "shell/Startup.h"
#include "shell/WindowUtilities.h"
#include "ui/PointerFeedback.h"
#include "ui/StartupWindow.h"

namespace vellumor {
namespace {

// The open dialog's stand-in for files named outside the window: it answers once, with the
// selection text the dialog would give for those files.
class GivenSelection final : public FileDialogs {
  public:
    explicit GivenSelection(std::string selection) : selection_(std::move(selection)) {}
    std::string showOpen(const OpenFileDialogSettings&) override {
        return std::exchange(selection_, {});
    }
    std::string browseForFolder(const std::string&) override { return {}; }

  private:
    std::string selection_;
};

}  // namespace

Application::Application(Services& services)
    : services_(services),
      outputFolder_(services.profile, services.messageBoxes),
      exportRun_(services, window_.fileList(), window_) {
    setFatalErrorHandler(nullptr);
    wireHandlers();
    // The hover rule: the hand over the buttons, the arrow elsewhere; owned by the window.
    new ui::PointerFeedback(&window_, window_);
}

void Application::endProgram(std::exception_ptr thrown, MessageBoxes& boxes) {
    ReportFatalError(boxes, describeFailure(thrown));
    std::_Exit(EXIT_FAILURE);
}

void Application::setFatalErrorHandler(std::function<void(std::exception_ptr)> handler) {
    if (!handler) {
        MessageBoxes& boxes = services_.messageBoxes;
        handler = [&boxes](std::exception_ptr thrown) { endProgram(thrown, boxes); };
    }
    window_.setFatalErrorHandler(std::move(handler));
}

// Which handler each control of the window runs.
void Application::wireHandlers() {
    Services& s = services_;
    ui::Form1& w = window_;
    FileList& list = w.fileList();

    // "Add RTF Files"
    w.setClickHandler("PushButton1",
                      [&s, &list] { PushButton1_Click(list, s.fileDialogs, s.messageBoxes); });
    // "Add All RTF Files In Folder"
    w.setClickHandler("PushButton4", [&s, &w, &list] { PushButton4_Click(list, w, s); });
    // "Start Exporting To PDF"
    w.setClickHandler("PushButton2", [this] { exportRun_.PushButton2_Click(); });
    // "Clear List"
    w.setClickHandler("PushButton5", [&s, &list] { PushButton5_Click(list, s.messageBoxes); });
    // "Load Sample/Example Files"
    w.setClickHandler("PushButton6", [&s, &list] {
        PushButton6_Click(list, s.fileSystem, s.messageBoxes, s.shell);
    });
    // "..." beside the output folder box
    w.setClickHandler("PushButton7",
                      [&s, &w] { PushButton7_Click(w, s.fileDialogs, s.messageBoxes); });
    // Every change of the output folder box is remembered at once.
    w.setOutputFolderChangeHandler(
        [this](const std::string& text) { outputFolder_.Text1_Change(text); });
    // Files dragged onto the list. Its double-click and Delete key are the window's own.
    w.setDragHandlers([](DragData& data, int& effect) { OLEDragOver(data, effect); },
                      [&list](DragData& data) { OLEDragDrop(data, list); });
}

void Application::startUp() {
    ui::QtStartupWindow dressing(
        &window_, window_, services_.fileSystem, services_.shell,
        {[this](const QCursor& hand) { window_.setCustomPointer(hand); },
         [this](const std::string& title, double width) { window_.addListColumn(title, width); }});
    StandardStartupSteps steps(services_, dressing, window_, splash_, random_);
    window_.runUntrapped([&steps] { Form_Load(steps); });
}

void Application::addFiles(const std::vector<std::string>& paths) {
    // One at a time: files from several folders do not fit one dialog selection, and a single
    // file is listed exactly as given.
    for (const std::string& path : paths) {
        GivenSelection selection(openSelectionText({path}));
        PushButton1_Click(window_.fileList(), selection, services_.messageBoxes);
    }
}

void Application::start(const std::vector<std::string>& files) {
    // Closing the running program ends the process at once (after putting the default printer
    // back); wired here, not at construction, so a window that never started closes quietly.
    window_.setCloseHandler(
        [this] { Form_Unload([this] { exportRun_.restoreDefaultPrinterIfRunning(); }); });
    startUp();
    addFiles(files);
    window_.show();
}

}  // namespace vellumor
