#pragma once
// The print handshake is one per machine and user: the printer's values, the print program and
// the driver that reads them. This lock is held from the first value written until the print
// program has ended, so two export runs (two windows, or a window and a script) take turns and
// no job is delivered under another job's name.
namespace vellumor {

class HandshakeLock {
  public:
    virtual ~HandshakeLock() = default;
    // Takes the lock when it is free and returns whether this caller holds it now. Never waits:
    // a caller that must wait does so in its own way (the window keeps handling events).
    virtual bool tryAcquire() = 0;
    // Gives the lock up; nothing when it is not held.
    virtual void release() = 0;
};

}  // namespace vellumor
