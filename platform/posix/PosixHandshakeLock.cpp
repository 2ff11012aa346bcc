#include "platform/posix/PosixHandshakeLock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/PlatformRoot.h"

namespace vellumor {
namespace {

constexpr int kAncestorsLookedAt = 32;

pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 4 > text.size()) return 0;
    return static_cast<pid_t>(std::atol(text.c_str() + close + 4));
}

bool isAncestor(pid_t holder) {
    if (holder <= 1) return false;
    pid_t pid = ::getppid();
    for (int depth = 0; depth < kAncestorsLookedAt && pid > 1; ++depth, pid = parentOf(pid))
        if (pid == holder) return true;
    return false;
}

pid_t recordedHolder(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    return got > 0 ? static_cast<pid_t>(std::atol(text)) : 0;
}

// A descriptor this process inherited for the same file: when it carries the holder's lock,
// taking the lock through it succeeds at once.
bool holdsInheritedLock(const struct stat& lockFile) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat info {};
        if (fd <= STDERR_FILENO || ::fstat(fd, &info) != 0) continue;
        if (info.st_dev != lockFile.st_dev || info.st_ino != lockFile.st_ino) continue;
        if (::fcntl(fd, F_GETFD) & FD_CLOEXEC) continue;  // one of our own, not inherited
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    }
    return false;
}

}  // namespace

PosixHandshakeLock::PosixHandshakeLock(std::string root)
    : root_(root.empty() ? platformRoot() : std::move(root)) {}

PosixHandshakeLock::~PosixHandshakeLock() {
    release();
    if (fd_ >= 0) ::close(fd_);
}

std::string PosixHandshakeLock::lockFile() const {
    return root_ + "/handshake.lock";
}

bool PosixHandshakeLock::tryAcquire() {
    if (held_) return true;
    if (fd_ < 0) {
        std::error_code ignored;
        std::filesystem::create_directories(root_, ignored);
        fd_ = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return false;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
            // The id only lets our own print program through; without it that one waits.
        }
        held_ = ownLock_ = true;
        return true;
    }
    struct stat info {};
    if (isAncestor(recordedHolder(fd_)) || (::fstat(fd_, &info) == 0 && holdsInheritedLock(info))) {
        held_ = true;
        ownLock_ = false;
        return true;
    }
    return false;
}

void PosixHandshakeLock::release() {
    if (!held_) return;
    held_ = false;
    if (!ownLock_) return;
    ownLock_ = false;
    if (::ftruncate(fd_, 0) != 0) {
        // A stale id names a process that no longer holds the lock; it lets nobody through.
    }
    ::flock(fd_, LOCK_UN);
}

bool PosixHandshakeLock::acquireWithin(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!tryAcquire()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace vellumor
