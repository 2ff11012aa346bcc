// rtf-print: the word processor's stand-in.
//   rtf-print --output-dir <folder> [--jobs N] <document>...   many documents, N at a time
//   rtf-print --output <file.pdf> <document>       writes the document's PDF directly
//   rtf-print /p "<document>"                      prints it on the default printer
//   rtf-print /pt "<document>" "<printer>"         prints it on the named printer
// Printing lays the document out into a PDF spool file and runs the printer's driver (its
// command in the printer table, the spool file's path appended) and waits for it.
// Exit status 0 only on success; otherwise one line on stderr naming the document and the cause.
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformError.h"
#include "platform/posix/CommandLine.h"
#include "platform/posix/PosixHandshakeLock.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/RemoveOnSignal.h"
#include "render/DocumentPrinter.h"
#include "tools/rtf-print/BatchConvert.h"

namespace {

// Longest wait for the printer's driver to finish a job, and for another job to make way.
constexpr double kDriverTimeoutSeconds = 120;
constexpr double kHandshakeWaitSeconds = 600;

// Qt's own chatter (such as a missing runtime folder) would bury the one-line failure report
// that the caller shows; only serious messages get through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "rtf-print: %s\n", qPrintable(message));
}

void fail(const std::string& message) {
    std::fprintf(stderr, "rtf-print: %s\n", message.c_str());
}

constexpr const char* kUsage =
    "usage: rtf-print --output-dir DIR [--jobs N] DOC...\n"
    "       rtf-print --output FILE.pdf DOC\n"
    "       rtf-print /p \"DOC\"\n"
    "       rtf-print /pt \"DOC\" \"PRINTER\"\n"
    "  --output-dir DIR  write each document's PDF into the folder DIR, named after the\n"
    "                    document (\" (2)\" and so on when two would share a name)\n"
    "  --jobs N          lay out N documents at a time (default: one per processor)\n"
    "  --output FILE.pdf write one document's PDF to FILE.pdf\n"
    "  /p, /pt           print on the default or the named printer\n"
    "One line per document: \"ok DOC -> PDF\" or \"failed DOC: reason\"; status 0 when\n"
    "every document was converted, 1 otherwise, 2 for wrong options.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The batch mode: its start-up (Qt, the font database) is paid once here, before the workers
// are forked from this process.
int convertBatch(int argc, char** argv, const std::vector<std::string>& args) {
    const vellumor::batch::ParsedArguments parsed = vellumor::batch::parseBatchArguments(args);
    if (!parsed.error.empty()) {
        fail(parsed.error + " (rtf-print --help shows the usage)");
        return 2;
    }
    // Forking is sound only while this process has one thread: the offscreen platform starts
    // none, a display's platform (xcb) starts an event reader.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QFontDatabase::families();
    return vellumor::batch::runBatch(parsed.request);
}

// The PDF is written whole or not at all: a failure keeps the file that stood there.
int writePdf(const std::string& document, const std::string& target) {
    const vellumor::render::RenderOutcome outcome =
        vellumor::render::renderDocumentToPdf(document, target);
    for (const std::string& warning : outcome.warnings)
        std::fprintf(stderr, "rtf-print: %s: warning: %s\n", document.c_str(), warning.c_str());
    if (outcome.ok) return 0;
    fail(outcome.error.empty() ? document + ": the document could not be laid out" : outcome.error);
    return 1;
}

std::string lastLine(const std::string& text) {
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

// A private folder for the spool file, removed with it whatever happens (a stopping signal
// included).
class SpoolFolder {
  public:
    SpoolFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rtf-print-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        folderTicket_ = vellumor::removeOnSignal(path_);
        spoolTicket_ = vellumor::removeOnSignal(spool());
    }
    ~SpoolFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
        vellumor::forgetOnSignal(spoolTicket_);
        vellumor::forgetOnSignal(folderTicket_);
    }
    std::string spool() const { return path_ + "/job.pdf"; }
    SpoolFolder(const SpoolFolder&) = delete;
    SpoolFolder& operator=(const SpoolFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int folderTicket_ = -1, spoolTicket_ = -1;
};

// Hands the spool file to the printer's driver and waits for the job to end.
int runDriver(const std::string& document, const vellumor::PrinterEntry& printer,
              const std::string& spool) {
    const vellumor::CommandLine driver = vellumor::parseCommandLine(
        printer.driverCommand,
        [](const std::string& name) { return vellumor::resolveProgram(name).has_value(); });
    std::vector<std::string> argv{driver.program};
    argv.insert(argv.end(), driver.arguments.begin(), driver.arguments.end());
    argv.push_back(spool);
    ::setenv(vellumor::kPrintJobDocumentVariable, document.c_str(), 1);
    std::unique_ptr<vellumor::PosixStartedProcess> job;
    try {
        job = vellumor::PosixProcessStarter::startProgram(argv);
    } catch (const vellumor::PlatformError& error) {
        fail(document + ": the driver of the printer \"" + printer.name + "\" (" + driver.program +
             ") cannot be started: " + error.description());
        return 1;
    }
    const std::optional<int> ended = job->waitForExit(kDriverTimeoutSeconds);
    if (!ended) {
        fail(document + ": the printer \"" + printer.name + "\" did not complete the job within " +
             std::to_string(static_cast<int>(kDriverTimeoutSeconds)) +
             " seconds; its driver was stopped");
        return 1;
    }
    const int status = *ended;
    if (status == 0) return 0;
    const std::string cause = lastLine(job->errorOutput());
    fail(document + ": the printer \"" + printer.name + "\" did not complete the job" +
         (cause.empty() ? " (status " + std::to_string(status) + ")" : ": " + cause));
    return 1;
}

// The printer a job goes to (printerName nullopt: the default printer); nullopt, with the
// reason reported, when there is none.
std::optional<vellumor::PrinterEntry> choosePrinter(const std::string& document,
                                                    const std::optional<std::string>& printerName) {
    vellumor::PosixPrinters table;
    try {
        std::string name = printerName.value_or("");
        if (!printerName) {
            const std::optional<std::string> defaultName = table.defaultPrinter();
            if (!defaultName) {
                fail(document +
                     ": no default printer is set; choose one with "
                     "\"vellumor-platform printers default <name>\"");
                return std::nullopt;
            }
            name = *defaultName;
        }
        std::optional<vellumor::PrinterEntry> printer = table.find(name);
        if (printer && !printer->driverCommand.empty()) return printer;
        fail(document + ": the printer \"" + name + "\" is not installed");
    } catch (const vellumor::PlatformError& failure) {  // a corrupt printer table
        fail(document + ": " + failure.description());
    }
    return std::nullopt;
}

int printDocument(const std::string& document, const std::optional<std::string>& printerName) {
    const std::optional<vellumor::PrinterEntry> printer = choosePrinter(document, printerName);
    if (!printer) return 1;
    const SpoolFolder spoolFolder;
    if (spoolFolder.path().empty()) {
        fail(document + ": no temporary folder for the print job: " +
             std::error_code(errno, std::generic_category()).message());
        return 1;
    }
    if (writePdf(document, spoolFolder.spool()) != 0) return 1;
    // The driver reads the printer's values as the job arrives: no other job may change them
    // meanwhile. A program that started us for this job holds the lock for us already.
    vellumor::PosixHandshakeLock handshake;
    if (!handshake.acquireWithin(kHandshakeWaitSeconds)) {
        fail(document + ": the printer \"" + printer->name + "\" stayed busy with other jobs for " +
             std::to_string(static_cast<int>(kHandshakeWaitSeconds)) + " seconds; print again");
        return 1;
    }
    return runDriver(document, *printer, spoolFolder.spool());
}

bool isSwitch(const std::string& arg, const char* name) {
    return arg.size() == std::char_traits<char>::length(name) &&
           std::equal(arg.begin(), arg.end(), name, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

int main(int argc, char** argv) {
    // Printing needs no display; choose the offscreen platform unless the caller chose one.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    // Past a file size limit a write fails and is reported, instead of the signal killing us
    // with the temporary file in place.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (vellumor::batch::isBatchCall(args)) return convertBatch(argc, argv, args);
    if (args.size() == 3 && args[0] == "--output") {
        QGuiApplication app(argc, argv);
        return writePdf(args[2], args[1]);
    }
    if (args.size() == 2 && isSwitch(args[0], "/p")) {
        QGuiApplication app(argc, argv);
        return printDocument(args[1], std::nullopt);
    }
    if (args.size() == 3 && isSwitch(args[0], "/pt")) {
        QGuiApplication app(argc, argv);
        return printDocument(args[1], args[2]);
    }
    return usage();
}
