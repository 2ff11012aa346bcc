#pragma once
// The export run behind "Start Exporting To PDF": one PDF per listed document through the
// virtual printer, with the virtual printer made the default printer for the run and the
// previous default put back afterwards.
//
// Wiring: the main window owns one ExportRun beside its FileList and calls
//   PushButton2_Click()                  from the button's click,
//   restoreDefaultPrinterIfRunning()     from its close handling, before the program ends.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/PdfNaming.h"
#include "filelist/FileList.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/TrappedHandler.h"

namespace vellumor {

inline constexpr const char* kProcessingPrefix = "Processing: ";
inline constexpr const char* kProgressTextAtRest = "Progress Bar";
inline constexpr const char* kDoneMessage = "Done.";
inline constexpr const char* kNoFilesMessage = "No files added.";
inline constexpr const char* kHandshakeBusyReason =
    "the PDF printer stayed busy with another export; try again when it has finished";

struct ExportTimings {
    double pauseSeconds = 2.0;            // after each print command
    double finishTimeoutSeconds = 60.0;   // longest wait for the print program after the pause
    double pollSeconds = 0.02;            // how often its end is checked while events run
    double handshakeWaitSeconds = 600.0;  // longest wait for another run's print job to end
};

// A document that did not become a PDF, and why, in words for the user.
struct FailedDocument {
    std::string documentPath;
    std::string outputPath;
    std::string reason;
};

// The end box: "Done." alone when every document became a PDF; otherwise "Done." and one line
// that counts the failures and names the folder, with every failure and its reason in the
// details, so the box fits the screen however many failed.
struct ExportSummary {
    std::string text;
    std::string details;
};
ExportSummary exportSummary(std::int64_t documents, const std::vector<FailedDocument>& failed,
                            const std::string& outputFolder);

class ExportRun {
  public:
    ExportRun(const Services& services, FileList& fileList, MainWindow& window,
              ExportTimings timings = {});
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Runs one export from start to end; a press while a run is yielding is ignored.
    void PushButton2_Click();

    bool isRunning() const { return running_; }

    // For the window's close handling: puts the previous default printer back when a run has
    // switched it, and ends that run at its next step without printing anything further.
    // Failures are swallowed; the program is ending.
    void restoreDefaultPrinterIfRunning();

  private:
    // What one run learns as it goes; dropped when the handler returns.
    struct RunRecord {
        std::int64_t documents = 0;
        std::vector<FailedDocument> failed;
        OutputPathClaims outputPaths;
        std::string outputFolder;  // where the last PDF went
    };

    void runDocuments(TrappedHandler& handler, RunRecord& run);
    void runPass(TrappedHandler& handler, RunRecord& run, std::int64_t pass);
    std::optional<std::string> buildOutputPath(TrappedHandler& handler, RunRecord& run,
                                               const std::string& documentPath);
    bool writeHandshake(TrappedHandler& handler, const std::string& outputPath);
    void printDocument(TrappedHandler& handler, RunRecord& run, const std::string& documentPath,
                       const std::string& outputPath);
    std::string awaitPrint(StartedProcess& process, const std::string& outputPath);
    void setBusyPointer(TrappedHandler& handler, int step);
    void showEndBox(const ExportSummary& summary);

    Services services_;
    FileList& fileList_;
    MainWindow& window_;
    ExportTimings timings_;

    bool running_ = false;
    bool abandoned_ = false;        // the window is closing: print nothing more
    bool printerSwitched_ = false;  // the previous default is ours to put back
    std::string previousPrinter_;
};

}  // namespace vellumor
