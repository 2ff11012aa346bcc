#pragma once
// Temporary files and folders a program must not leave behind when it is stopped (SIGINT,
// SIGHUP, SIGTERM) or crashes: a signal handler removes every registered path, then lets the
// signal end the process as it would have. SIGKILL cannot be caught; nothing helps there.
#include <string>

namespace vellumor {

// Registers path for removal on a stopping or crashing signal and installs the handlers once.
// Returns a ticket for forget(); -1 when every slot is taken (the path is then not watched).
// Safe to call from several threads. A folder goes after the files; it must be empty by then.
int removeOnSignal(const std::string& path);

// The path stands under its final name now, or was removed by its owner: leave it alone.
void forgetOnSignal(int ticket);

}  // namespace vellumor
