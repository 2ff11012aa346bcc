// brindlecove-pdf-writer <spool.pdf>: the driver of the virtual printer "Brindlecove PDF
// Writer". The print program runs it once per job with the spooled PDF; it writes the PDF where
// the registry value "OutputFile" says. Exit status 0 when written; otherwise 1 and one line on
// standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PdfWriterJob.h"
#include "platform/posix/PosixHandshakeLock.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixRegistry.h"

namespace {

constexpr double kHandshakeWaitSeconds = 600;

bool hasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::string(platform).rfind("offscreen", 0) == 0) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: brindlecove-pdf-writer <spool.pdf>\n", stderr);
        return 2;
    }
    // The job's values stay as its print program wrote them while they are read (the program
    // that printed this job holds the lock for us; anyone else waits).
    vellumor::PosixHandshakeLock handshake;
    if (!handshake.acquireWithin(kHandshakeWaitSeconds)) {
        std::fputs("brindlecove-pdf-writer: the printer stayed busy with other jobs; print again\n",
                   stderr);
        return 1;
    }
    vellumor::PosixRegistry registry;
    const char* document = std::getenv(vellumor::kPrintJobDocumentVariable);
    const vellumor::pdfwriter::JobOutcome outcome = vellumor::pdfwriter::writeJob(
        registry, argv[1], hasDisplay(), document != nullptr ? document : "");
    if (outcome.status != 0)
        std::fprintf(stderr, "brindlecove-pdf-writer: %s\n", outcome.message.c_str());
    return outcome.status;
}
