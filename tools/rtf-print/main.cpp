// rtf-print: the word processor's stand-in.
//   rtf-print --output <file.pdf> <document>   writes the document's PDF directly
// Exit status 0 only on success; otherwise one line on stderr naming the document and the cause.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "render/DocumentPrinter.h"

namespace {

// Qt's own chatter (such as a missing runtime folder) would bury the one-line failure report
// that the caller shows; only serious messages get through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "rtf-print: %s\n", qPrintable(message));
}

void fail(const std::string& message) { std::fprintf(stderr, "rtf-print: %s\n", message.c_str()); }

int usage() {
    std::fputs(
        "usage: rtf-print --output <file.pdf> <document>\n"
        "       rtf-print /p \"<document>\"\n"
        "       rtf-print /pt \"<document>\" \"<printer>\"\n",
        stderr);
    return 2;
}

// Renders through a temporary file beside the target and renames it, so the final name never
// holds a half-written PDF.
int writePdf(const std::string& document, const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path targetPath(target);
    fs::path folder = targetPath.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        fail(document + ": cannot write in " + folder.string() + ": " +
             std::error_code(errno, std::generic_category()).message());
        return 1;
    }
    // A finished PDF carries the usual permissions, not the private ones of a temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    const vellumor::render::RenderOutcome outcome =
        vellumor::render::renderDocumentToPdf(document, pattern);
    for (const std::string& warning : outcome.warnings)
        std::fprintf(stderr, "rtf-print: %s: warning: %s\n", document.c_str(), warning.c_str());
    if (!outcome.ok) {
        ::unlink(pattern.c_str());
        fail(outcome.error.empty() ? document + ": the document could not be laid out"
                                   : outcome.error);
        return 1;
    }
    if (std::rename(pattern.c_str(), target.c_str()) != 0) {
        const std::string cause = std::error_code(errno, std::generic_category()).message();
        ::unlink(pattern.c_str());
        fail(document + ": cannot write " + target + ": " + cause);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Printing needs no display; choose the offscreen platform unless the caller chose one.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--output") {
        QGuiApplication app(argc, argv);
        return writePdf(args[2], args[1]);
    }
    return usage();
}
