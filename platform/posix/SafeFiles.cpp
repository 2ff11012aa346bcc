#include "platform/posix/SafeFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/RemoveOnSignal.h"

namespace vellumor {
namespace {

// Room for ".", the name, "." and six random letters within the usual 255-byte name limit.
constexpr std::size_t kLongestTemporaryStem = 200;

std::string errnoText(int number) {
    return std::error_code(number, std::generic_category()).message();
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's umask without changing it (umask() would, for every thread at once).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot; the rename itself has happened either way
    ::close(fd);
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string target, const std::string& sourcePath)
    : target_(std::move(target)) {
    if (refuseTarget(sourcePath)) open();
}

AtomicOutputFile::~AtomicOutputFile() {
    discard();
}

bool AtomicOutputFile::failWith(const std::string& text) {
    if (!failed_) problem_ = text;
    failed_ = true;
    return false;
}

// True when the target may be written.
bool AtomicOutputFile::refuseTarget(const std::string& sourcePath) {
    if (target_.empty() || target_.back() == '/')
        return failWith("cannot write " + target_ + ": it names a folder, not a file");
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) != 0) {
        if (errno == ENOENT) return true;
        return failWith("cannot write " + target_ + ": " + errnoText(errno));
    }
    if (S_ISDIR(existing.st_mode))
        return failWith("cannot write " + target_ + ": it is a folder, not a file");
    if (!S_ISREG(existing.st_mode))
        return failWith("cannot write " + target_ +
                        ": it is not a regular file but a device, pipe or socket; choose another "
                        "name");
    struct stat source {};
    if (!sourcePath.empty() && ::stat(sourcePath.c_str(), &source) == 0 &&
        source.st_dev == existing.st_dev && source.st_ino == existing.st_ino)
        return failWith("cannot write " + target_ +
                        ": it is the document being converted; choose another name for the PDF");
    return true;
}

bool AtomicOutputFile::open() {
    const std::string folder = folderOf(target_);
    std::string name = nameOf(target_);
    if (name.size() > kLongestTemporaryStem) name.resize(kLongestTemporaryStem);
    temporary_ = (folder == "/" ? "/" : folder + "/") + "." + name + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return failWith("cannot write in " + folder + ": " + errnoText(errno));
    }
    ticket_ = removeOnSignal(temporary_);
    // A finished file carries the usual permissions, not the private ones of a temporary file.
    ::fchmod(fd_, 0666 & ~currentUmask());
    return true;
}

bool AtomicOutputFile::write(const char* bytes, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd_, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            fail(errnoText(wrote < 0 ? errno : ENOSPC));
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void AtomicOutputFile::fail(const std::string& cause) {
    failWith("cannot write " + target_ + ": " + cause);
}

bool AtomicOutputFile::commit() {
    if (fd_ < 0) return false;
    if (!failed_ && ::fsync(fd_) != 0) fail(errnoText(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!failed_ && closed != 0) fail(errnoText(errno));
    // The target may have changed kind while we wrote (a device node made meanwhile).
    if (!failed_ && refuseTarget({}) && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(errnoText(errno));
    if (failed_) {
        discard();
        return false;
    }
    forgetOnSignal(ticket_);
    ticket_ = -1;
    temporary_.clear();
    syncFolder(folderOf(target_));
    return true;
}

void AtomicOutputFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    forgetOnSignal(ticket_);
    ticket_ = -1;
    temporary_.clear();
}

int openRegularFile(const std::string& path, std::uint64_t maximumBytes, std::string& problem) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = "cannot be read (" + errnoText(errno) + ")";
        return -1;
    }
    if (S_ISDIR(info.st_mode)) {
        problem = "is a folder, not a document";
        return -1;
    }
    // Non-blocking: should the path have become a pipe since, opening it does not hang.
    const int fd = S_ISREG(info.st_mode)
                       ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                       : -1;
    if (fd < 0 && S_ISREG(info.st_mode)) {
        problem = "cannot be read (" + errnoText(errno) + ")";
        return -1;
    }
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        problem = "is not a regular file but a device, pipe or socket, not a document";
        return -1;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maximumBytes) {
        ::close(fd);
        problem = tooLargeText(maximumBytes);
        return -1;
    }
    return fd;
}

std::string tooLargeText(std::uint64_t maximumBytes) {
    return "is larger than " + std::to_string(maximumBytes / (1024 * 1024)) +
           " MB, more than a document can be; split it into smaller ones";
}

bool readRegularFile(const std::string& path, std::size_t maximumBytes, std::string& bytes,
                     std::string& problem) {
    const int fd = openRegularFile(path, maximumBytes, problem);
    if (fd < 0) return false;
    struct stat info {};
    ::fstat(fd, &info);
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    bool whole = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = "cannot be read (" + errnoText(errno) + ")";
            whole = false;
            break;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(got) > maximumBytes) {
            problem = tooLargeText(maximumBytes);
            whole = false;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!whole) bytes = std::string();
    return whole;
}

}  // namespace vellumor
