#include "PdfWriterJob.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool writeAll(int fd, const std::vector<char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The spooled bytes through a hidden temporary file beside the target, flushed to disk and
// renamed over the final name: no half-written PDF ever stands under it.
JobOutcome publish(const std::vector<char>& bytes, const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return refuse("the folder " + folder + " of OutputFile " + target +
                      " does not exist; create it or choose another output folder");
    if (name.empty()) return refuse("OutputFile " + target + " names a folder, not a file");
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return refuse("cannot write " + target + ": " + errnoText(errno) +
                      "; choose a folder you may write to");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return refuse("cannot write " + target + ": " + errnoText(written ? errno : writeError));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return refuse("cannot write " + target + ": " + errnoText(renameError));
    }
    return {};
}

}  // namespace

JobOutcome writeJob(Registry& registry, const std::string& spoolPath, bool hasDisplay) {
    RegistryKey key = 0;
    if (registry.RegOpenKeyA(RegistryHive::CurrentUser, kKeyPath, key) != registry_status::kSuccess)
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

    std::ifstream spool(spoolPath, std::ios::binary);
    if (!spool) return refuse("the print job " + spoolPath + " cannot be read");
    const std::vector<char> bytes((std::istreambuf_iterator<char>(spool)),
                                  std::istreambuf_iterator<char>());
    if (bytes.size() < 5 || std::string(bytes.data(), 5) != "%PDF-")
        return refuse("the print job " + spoolPath + " is not a PDF");
    return publish(bytes, *outputFile);
}

}  // namespace vellumor::pdfwriter
