#pragma once
// Starting programs without a shell and without waiting.
#include <memory>
#include <optional>
#include <string>

namespace vellumor {

inline constexpr int kShowMinimized = 2;  // SW_SHOWMINIMIZED
inline constexpr int kShowMinimizedNoActive = 7;

// A started program; lets the caller ask whether it still runs and how it ended.
class StartedProcess {
  public:
    virtual ~StartedProcess() = default;
    virtual bool isRunning() = 0;
    // The exit status once it ended: 0 success; nullopt while running. A program killed by a
    // signal reports a non-zero status.
    virtual std::optional<int> exitStatus() = 0;
    // The last lines the program wrote to standard error, for a failure report.
    virtual std::string errorOutput() = 0;
};

class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Parses the command line by the Windows rules (a quoted or unquoted program path, then
    // arguments with quotes), starts the program without a shell and returns at once. Throws
    // PlatformError 53 "File not found" when the program does not exist or cannot be started.
    virtual std::unique_ptr<StartedProcess> start(const std::string& commandLine,
                                                  int showState) = 0;
};

}  // namespace vellumor
