#pragma once
// The handshake lock as the lock file <platform root>/handshake.lock, taken with flock(2): the
// kernel lets it go when its holder ends, however it ends. The programs a holder starts for its
// job (the print program, and the driver that one starts) see the lock as theirs and go ahead,
// while every other process waits:
//  - the holder writes its process id into the file, and a descendant of that process holds it;
//  - a process that inherited a descriptor of the locked file shares its lock, so a script can
//    hold it around its own job: flock "$VELLUMOR_PLATFORM_ROOT/handshake.lock" sh -c '...'.
#include <string>

#include "platform/HandshakeLock.h"

namespace vellumor {

class PosixHandshakeLock final : public HandshakeLock {
  public:
    // root empty: platformRoot().
    explicit PosixHandshakeLock(std::string root = {});
    ~PosixHandshakeLock() override;
    PosixHandshakeLock(const PosixHandshakeLock&) = delete;
    PosixHandshakeLock& operator=(const PosixHandshakeLock&) = delete;

    // Also true when a process this one descends from holds the lock (the job is ours).
    bool tryAcquire() override;
    void release() override;
    // For the command-line programs: tries until it holds the lock, sleeping between tries, for
    // at most timeoutSeconds.
    bool acquireWithin(double timeoutSeconds);

    std::string lockFile() const;

  private:
    std::string root_;
    int fd_ = -1;
    bool held_ = false;
    bool ownLock_ = false;  // false: an ancestor's lock, not ours to give up
};

}  // namespace vellumor
