#include "engine/ExportRun.h"

#include <algorithm>
#include <cctype>

#include "engine/GetSetPrinter.h"
#include "engine/Handshake.h"
#include "engine/HandshakeTurn.h"
#include "engine/PdfNaming.h"
#include "engine/Wordpad.h"
#include "platform/PathStyle.h"
#include "platform/PlatformError.h"
#include "shell/OutputFolder.h"
#include "shell/Paths.h"
#include "shell/Product.h"
#include "shell/WindowUtilities.h"

namespace vellumor {
namespace {

constexpr const char* kHandlerName = "PushButton2_Click";

// The bar takes 0 to 100; a list that shrank under the run gives a pass beyond the count.
double progressPercent(std::int64_t pass, std::int64_t count) {
    if (count == 0) throw PlatformError(11, "Division by zero");
    const double percent = static_cast<double>(pass) / static_cast<double>(count) * 100.0;
    if (percent < 0 || percent > 100) throw PlatformError(380, "Invalid property value");
    return percent;
}

// The last line a failed print program wrote on stderr: its own account of the cause.
std::string lastLine(const std::string& text) {
    std::string::size_type end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) return {};
    const std::string::size_type start = text.find_last_of("\r\n", end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

std::string secondsText(double seconds) {
    return std::to_string(static_cast<long long>(seconds + 0.5));
}

}  // namespace

ExportSummary exportSummary(std::int64_t documents, const std::vector<FailedDocument>& failed,
                            const std::string& outputFolder) {
    if (failed.empty()) return {kDoneMessage, {}};
    ExportSummary summary;
    summary.text = std::string(kDoneMessage) + "\r\n\r\n" + std::to_string(failed.size()) + " of " +
                   std::to_string(documents) + (documents == 1 ? " document" : " documents") +
                   " could not be converted; the PDFs are in " +
                   (outputFolder.empty() ? "the current folder" : outputFolder) + ".";
    for (const FailedDocument& document : failed) {
        if (!summary.details.empty()) summary.details += "\r\n";
        summary.details += document.documentPath + ": " + document.reason;
    }
    return summary;
}

ExportRun::ExportRun(const Services& services, FileList& fileList, MainWindow& window,
                     ExportTimings timings)
    : services_(services), fileList_(fileList), window_(window), timings_(timings) {}

void ExportRun::PushButton2_Click() {
    // A second press while the run yields would interleave two runs' printer values.
    if (running_) return;
    running_ = true;
    abandoned_ = false;
    window_.setExportRunning(true);
    // However the run ends, failures that escaped included, the window is usable again.
    struct EndOfRun {
        ExportRun& run;
        ~EndOfRun() {
            run.running_ = false;
            run.printerSwitched_ = false;
            run.window_.setExportRunning(false);
        }
    } endOfRun{*this};

    RunRecord run;
    TrappedHandler handler(kHandlerName, services_.messageBoxes);
    setBusyPointer(handler, 102);
    if (handler.branchCondition(104, [&] { return fileList_.Count() > 0; })) {
        // Once, before the printer is switched: a wrong folder would fail every document.
        const std::string folder = FolderOfPrefix(
            OutputPrefix(window_.outputFolderText(), services_.fileSystem, services_.shell));
        if (PrepareOutputFolder(folder, services_.fileSystem, services_.messageBoxes))
            runDocuments(handler, run);
    } else {
        handler.step(192, [&] { showEndBox({kNoFilesMessage, {}}); });
    }
    handler.step(194, [&] { window_.setMousePointer(pointer::kDefault); });
}

void ExportRun::runDocuments(TrappedHandler& handler, RunRecord& run) {
    handler.step(106, [&] {
        previousPrinter_ = GetDefaultPrinter(services_.printers, services_.messageBoxes);
    });
    printerSwitched_ = true;
    handler.step(
        108, [&] { SetDefaultPrinter(services_.networkObjects, product::kVirtualPrinterName); });
    handler.forLoop(
        110, 176, [&] { return fileList_.Count(); },
        [&](std::int64_t pass) { runPass(handler, run, pass); });
    // Closing the window has put the previous printer back already.
    if (!abandoned_) {
        handler.step(178, [&] { SetDefaultPrinter(services_.networkObjects, previousPrinter_); });
    }
    printerSwitched_ = false;
    handler.step(180, [&] { window_.setMousePointer(pointer::kDefault); });
    handler.step(182, [&] { window_.setProgressValue(0); });
    handler.step(184, [&] { window_.setProgressText(kProgressTextAtRest); });
    if (!abandoned_) {
        handler.step(
            190, [&] { showEndBox(exportSummary(run.documents, run.failed, run.outputFolder)); });
    }
}

void ExportRun::runPass(TrappedHandler& handler, RunRecord& run, std::int64_t pass) {
    if (abandoned_) return;
    handler.step(112, [&] { services_.events.processPendingEvents(); });
    handler.step(114, [&] { window_.setProgressValue(progressPercent(pass, fileList_.Count())); });
    handler.step(116, [&] { window_.setProgressText(kProcessingPrefix + fileList_.Text(pass)); });
    std::string documentPath;
    // An entry that went meanwhile leaves this pass without a document: printing the previous
    // pass's document again would only repeat it under a wrong name.
    if (!handler.step(118, [&] { documentPath = fileList_.Text(pass); })) return;
    handler.step(120, [&] { services_.events.processPendingEvents(); });
    if (abandoned_) return;
    setBusyPointer(handler, 122);
    ++run.documents;
    const std::optional<std::string> outputPath = buildOutputPath(handler, run, documentPath);
    if (!outputPath) {
        run.failed.push_back({documentPath, "", "its PDF name could not be made"});
        return;
    }
    // One handshake at a time on the machine: another run's values must not meet this job.
    const HandshakeTurn turn(services_.handshakeLock, services_.clock, services_.events,
                             timings_.handshakeWaitSeconds, timings_.pollSeconds,
                             [this] { return abandoned_; });
    if (!turn.held()) {
        if (!abandoned_) run.failed.push_back({documentPath, *outputPath, kHandshakeBusyReason});
        return;
    }
    // Printing with the previous document's values would write over that document's PDF.
    if (!writeHandshake(handler, *outputPath)) {
        run.failed.push_back(
            {documentPath, *outputPath, "the PDF printer's settings could not be written"});
        return;
    }
    setBusyPointer(handler, 156);
    printDocument(handler, run, documentPath, *outputPath);
}

std::optional<std::string> ExportRun::buildOutputPath(TrappedHandler& handler, RunRecord& run,
                                                      const std::string& documentPath) {
    std::vector<std::string> folders;
    std::vector<std::string> pieces;
    std::string fileName;
    std::string result;
    handler.step(124, [&] { folders = splitText(documentPath, pathSeparator()); });
    handler.step(126, [&] { fileName = folders.at(folders.size() - 1); });
    handler.step(128, [&] { pieces = splitText(fileName, '.'); });
    handler.step(130, [&] { result.clear(); });
    handler.forLoop(
        132, 136, [&] { return static_cast<std::int64_t>(pieces.size()) - 1; },
        [&](std::int64_t piece) {
            handler.step(134,
                         [&] { result += pieces.at(static_cast<std::size_t>(piece - 1)) + "."; });
        });
    // A name without "." keeps all of itself and gains the extension.
    handler.step(138, [&] {
        result = pieces.size() < 2 ? fileName + kPdfExtension
                                   : result.substr(0, result.size() - 1) + kPdfExtension;
    });
    std::optional<std::string> outputPath;
    handler.step(140, [&] {
        const std::string prefix =
            OutputPrefix(window_.outputFolderText(), services_.fileSystem, services_.shell);
        outputPath = run.outputPaths.claim(prefix + result, documentPath);
        run.outputFolder = FolderOfPrefix(prefix);
    });
    return outputPath;
}

bool ExportRun::writeHandshake(TrappedHandler& handler, const std::string& outputPath) {
    Registry& registry = services_.registry;
    RegistryKey key = 0;
    std::string valueText;
    const bool opened = handler.step(142, [&] { key = OpenPrinterKey(registry); });
    handler.step(144, [&] { valueText = outputPath; });
    setBusyPointer(handler, 146);
    bool outputWritten = false;
    bool flagWritten = false;
    if (opened) {
        outputWritten = handler.step(
            148, [&] { WritePrinterValue(registry, key, kOutputFileValue, valueText); });
    }
    handler.step(150, [&] { valueText = "1"; });
    if (opened) {
        flagWritten = handler.step(
            152, [&] { WritePrinterValue(registry, key, kBypassSaveAsValue, valueText); });
        handler.step(154, [&] { ClosePrinterKey(registry, key); });
    }
    return outputWritten && flagWritten;
}

void ExportRun::printDocument(TrappedHandler& handler, RunRecord& run,
                              const std::string& documentPath, const std::string& outputPath) {
    setBusyPointer(handler, 162);
    std::string wordpadPath;
    std::string command;
    const bool built = handler.step(164, [&] {
        wordpadPath = WordpadPath(services_.registry);
        command = BuildPrintCommand(wordpadPath, documentPath);
    });
    std::unique_ptr<StartedProcess> process;
    if (built) {
        handler.step(166, [&] {
            if (wordpadPath.empty()) throw PlatformError::fileNotFound();
            process = StartPrint(services_.processes, command);
        });
    }
    setBusyPointer(handler, 168);
    handler.step(174,
                 [&] { WaitSeconds(services_.clock, services_.events, timings_.pauseSeconds); });
    std::string problem =
        built ? "the print program could not be started" : "the print command could not be made";
    if (process) {
        // The next document's values must not reach the printer before this one is written.
        if (!handler.step(174, [&] { problem = awaitPrint(*process, outputPath); }))
            problem = "the end of the print program could not be seen";
    }
    if (!problem.empty()) run.failed.push_back({documentPath, outputPath, problem});
}

std::string ExportRun::awaitPrint(StartedProcess& process, const std::string& outputPath) {
    const Clock& clock = services_.clock;
    const double deadline = clock.monotonicSeconds() + timings_.finishTimeoutSeconds;
    while (process.isRunning() && !abandoned_) {
        const double now = clock.monotonicSeconds();
        if (now >= deadline) break;
        services_.events.processEventsUntil(std::min(deadline, now + timings_.pollSeconds));
    }
    if (process.isRunning()) {
        return "the print program did not finish within " +
               secondsText(timings_.pauseSeconds + timings_.finishTimeoutSeconds) + " seconds";
    }
    const int status = process.exitStatus().value_or(-1);
    if (status != 0) {
        const std::string cause = lastLine(process.errorOutput());
        return cause.empty()
                   ? "the print program failed (exit status " + std::to_string(status) + ")"
                   : "the print program failed: " + cause;
    }
    if (!FileExists(services_.fileSystem, outputPath)) return "no PDF was written to " + outputPath;
    return {};
}

void ExportRun::setBusyPointer(TrappedHandler& handler, int step) {
    handler.step(step, [&] { window_.setMousePointer(pointer::kBusy); });
}

void ExportRun::showEndBox(const ExportSummary& summary) {
    services_.messageBoxes.showWithDetails(summary.text, summary.details, MessageButtons::Ok,
                                           MessageIcon::None, product::kTitle);
}

void ExportRun::restoreDefaultPrinterIfRunning() {
    if (!running_) return;
    abandoned_ = true;
    if (!printerSwitched_) return;
    printerSwitched_ = false;
    try {
        SetDefaultPrinter(services_.networkObjects, previousPrinter_);
    } catch (...) {
        // Nothing more can be done for the user while the program ends.
    }
}

}  // namespace vellumor
