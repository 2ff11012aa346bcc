#include "platform/posix/PosixProcessStarter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PlatformError.h"
#include "platform/posix/CommandLine.h"

extern char** environ;

namespace vellumor {
namespace {

constexpr off_t kErrorTailBytes = 4096;

// Children whose handle went away while they still ran; reaped at the next start so that no
// finished program lingers as a zombie, without ever waiting for one.
std::mutex orphansMutex;
std::vector<pid_t> orphans;

void reapOrphans() {
    std::lock_guard lock(orphansMutex);
    std::erase_if(orphans, [](pid_t pid) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        return result == pid || (result < 0 && errno == ECHILD);
    });
}

// An unlinked temporary file: the child never blocks on a full pipe, however much it writes.
int openErrorFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellumor-stderr-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    ::unlink(pattern.c_str());
    return fd;
}

}  // namespace

PosixStartedProcess::PosixStartedProcess(pid_t pid, int errorFile)
    : pid_(pid), errorFile_(errorFile) {}

PosixStartedProcess::~PosixStartedProcess() {
    reap(WNOHANG);
    if (!status_) {
        std::lock_guard lock(orphansMutex);
        orphans.push_back(pid_);
    }
    if (errorFile_ >= 0) ::close(errorFile_);
}

void PosixStartedProcess::reap(int options) {
    if (status_) return;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, options);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return;  // still running
    if (result < 0) {
        status_ = -1;  // already reaped elsewhere (SIGCHLD ignored): the outcome is unknown
    } else if (WIFEXITED(status)) {
        status_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        status_ = 128 + WTERMSIG(status);
    }
}

bool PosixStartedProcess::isRunning() {
    reap(WNOHANG);
    return !status_.has_value();
}

std::optional<int> PosixStartedProcess::exitStatus() {
    reap(WNOHANG);
    return status_;
}

int PosixStartedProcess::waitForExit() {
    while (!status_) reap(0);
    return *status_;
}

std::optional<int> PosixStartedProcess::waitForExit(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (isRunning()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            reap(0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

std::string PosixStartedProcess::errorOutput() {
    if (errorFile_ < 0) return {};
    const off_t size = ::lseek(errorFile_, 0, SEEK_END);
    if (size <= 0) return {};
    const off_t from = std::max<off_t>(0, size - kErrorTailBytes);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = ::pread(errorFile_, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (from > 0) {  // start at a whole line
        const std::size_t newline = text.find('\n');
        if (newline != std::string::npos) text.erase(0, newline + 1);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::unique_ptr<StartedProcess> PosixProcessStarter::start(const std::string& commandLine,
                                                           int /*showState*/) {
    if (commandLine.find_first_not_of(" \t") == std::string::npos)
        throw PlatformError::invalidArgument();
    const CommandLine parsed = parseCommandLine(
        commandLine, [](const std::string& name) { return resolveProgram(name).has_value(); });
    std::vector<std::string> argv{parsed.program};
    argv.insert(argv.end(), parsed.arguments.begin(), parsed.arguments.end());
    return startProgram(argv);
}

std::unique_ptr<PosixStartedProcess> PosixProcessStarter::startProgram(
    const std::vector<std::string>& argv) {
    reapOrphans();
    if (argv.empty()) throw PlatformError::fileNotFound();
    const std::optional<std::string> program = resolveProgram(argv.front());
    if (!program) throw PlatformError::fileNotFound();

    std::vector<char*> args;
    for (const std::string& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);

    const int errorFile = openErrorFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (errorFile >= 0) posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
    // The program starts with default signal handling and nothing blocked, whatever this
    // process ignores or blocks (a window toolkit often ignores SIGPIPE).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, program->c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        if (errorFile >= 0) ::close(errorFile);
        throw PlatformError::fileNotFound();
    }
    return std::make_unique<PosixStartedProcess>(pid, errorFile);
}

}  // namespace vellumor
