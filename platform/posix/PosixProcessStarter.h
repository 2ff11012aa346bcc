#pragma once
// Starts programs with posix_spawn, never through a shell and never waiting for them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/ProcessStart.h"

namespace vellumor {

class PosixStartedProcess final : public StartedProcess {
  public:
    // Takes over the child and the file that receives its standard error.
    PosixStartedProcess(pid_t pid, int errorFile);
    ~PosixStartedProcess() override;
    PosixStartedProcess(const PosixStartedProcess&) = delete;
    PosixStartedProcess& operator=(const PosixStartedProcess&) = delete;

    bool isRunning() override;
    // The exit code, or 128 + the signal number for a program killed by a signal.
    std::optional<int> exitStatus() override;
    // The last lines of standard error (up to 4 KiB), without the final line break.
    std::string errorOutput() override;
    // Blocks until the program ends (for a caller whose own job is to wait, such as a print
    // program waiting for the printer's driver) and returns its status.
    int waitForExit();
    // The same for at most timeoutSeconds; nullopt, with the program ended by force, when it
    // was still running then.
    std::optional<int> waitForExit(double timeoutSeconds);

  private:
    void reap(int options);
    pid_t pid_;
    int errorFile_;
    std::optional<int> status_;
};

class PosixProcessStarter final : public ProcessStarter {
  public:
    // The show state has no meaning without windows and is not used.
    std::unique_ptr<StartedProcess> start(const std::string& commandLine, int showState) override;

    // Starts argv[0] (a path, or a name looked up along PATH) with the arguments as given.
    // Throws PlatformError 53 when it cannot be started.
    static std::unique_ptr<PosixStartedProcess> startProgram(const std::vector<std::string>& argv);
};

}  // namespace vellumor
