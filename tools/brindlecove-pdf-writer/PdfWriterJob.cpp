#include "PdfWriterJob.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/SafeFiles.h"
#include "platform/posix/SharedSettingsFile.h"
#include "shell/Product.h"

namespace vellumor::pdfwriter {
namespace {

// The driver keeps its settings under its own name; the program writes them there.
const std::string kKeyPath = std::string("Software\\") + product::kVirtualPrinterName;
const std::string kKeyText = "HKEY_CURRENT_USER\\" + kKeyPath;

JobOutcome refuse(std::string message) {
    return {1, std::move(message)};
}

std::string errnoText(int number) {
    return std::error_code(number, std::generic_category()).message();
}

std::optional<std::string> readValue(Registry& registry, RegistryKey key, const std::string& name) {
    std::string text;
    if (registry.RegQueryValueExA(key, name, text) != registry_status::kSuccess)
        return std::nullopt;
    return text;
}

bool readAt(int fd, off_t offset, std::size_t size, std::string& bytes) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// A whole PDF starts with its header and ends with the pointer to its cross-reference section
// and the end marker; a job cut short (a full disk, a stopped print program) lacks them.
// Empty when it is; otherwise how it falls short.
std::string wholePdfProblem(int fd, off_t size) {
    const std::string cut =
        "is not a whole PDF (its cross-reference or end marker is missing); print the document "
        "again";
    std::string head, tail;
    if (!readAt(fd, 0, std::min<off_t>(size, 5), head) || head != "%PDF-") return "is not a PDF";
    const off_t tailSize = std::min<off_t>(size, 1024);
    if (!readAt(fd, size - tailSize, static_cast<std::size_t>(tailSize), tail)) return cut;
    const std::size_t end = tail.rfind("%%EOF");
    const std::size_t startxref = tail.rfind("startxref", end);
    if (end == std::string::npos || startxref == std::string::npos ||
        tail.find_first_not_of("\r\n \t", end + 5) != std::string::npos)
        return cut;
    const long long offset = std::atoll(tail.c_str() + startxref + 9);
    std::string section;
    if (offset <= 0 || offset >= size - 5 || !readAt(fd, offset, 4, section)) return cut;
    // A classic table ("xref") or a cross-reference stream ("12 0 obj").
    if (section == "xref" || std::isdigit(static_cast<unsigned char>(section[0]))) return {};
    return cut;
}

// The spooled bytes through a hidden temporary file beside the target, flushed to disk and
// renamed over the final name: no half-written PDF ever stands under it.
JobOutcome publish(int spool, const std::string& target, const std::string& documentPath) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return refuse("the folder " + folder + " of OutputFile " + target +
                      " does not exist; create it or choose another output folder");
    AtomicOutputFile output(target, documentPath);
    if (!output.isOpen()) return refuse(output.problem() + "; choose a folder you may write to");
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(spool, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse("the print job cannot be read: " + errnoText(errno));
        if (got == 0) break;
        if (!output.write(chunk, static_cast<std::size_t>(got))) return refuse(output.problem());
        at += got;
    }
    if (!output.commit()) return refuse(output.problem());
    return {};
}

}  // namespace

JobOutcome writeJob(Registry& registry, const std::string& spoolPath, bool hasDisplay,
                    const std::string& documentPath) {
    RegistryKey key = 0;
    const long opened = registry.RegOpenKeyA(RegistryHive::CurrentUser, kKeyPath, key);
    if (opened == registry_status::kCorrupt)
        return refuse(
            corruptFileText("the registry file", registry.hiveLocation(RegistryHive::CurrentUser)));
    if (opened != registry_status::kSuccess)
        return refuse("no output file is set: the key " + kKeyText + " is missing");
    const std::optional<std::string> outputFile = readValue(registry, key, "OutputFile");
    const std::optional<std::string> bypass = readValue(registry, key, "BypassSaveAs");
    registry.RegCloseKey(key);

    if (!outputFile || outputFile->empty())
        return refuse("no output file is set: the value \"OutputFile\" under " + kKeyText +
                      " is missing or empty");
    if (bypass.value_or("") != "1")
        return refuse(std::string("\"BypassSaveAs\" under ") + kKeyText + " is not \"1\"" +
                      (hasDisplay ? ", and this printer offers no save dialog"
                                  : ", and there is no display to ask for a file name") +
                      "; set it to \"1\" to write " + *outputFile);
    if (outputFile->front() != '/')
        return refuse("OutputFile " + *outputFile + " is not a full path");

    std::string problem;
    const int spool = openRegularFile(spoolPath, kMaximumSpoolBytes, problem);
    if (spool < 0) return refuse("the print job " + spoolPath + " cannot be read: it " + problem);
    struct stat info {};
    const std::string shortfall =
        ::fstat(spool, &info) != 0 ? "cannot be read" : wholePdfProblem(spool, info.st_size);
    const JobOutcome outcome = shortfall.empty()
                                   ? publish(spool, *outputFile, documentPath)
                                   : refuse("the print job " + spoolPath + " " + shortfall);
    ::close(spool);
    return outcome;
}

}  // namespace vellumor::pdfwriter
