#pragma once
// A document's turn at the machine's print handshake: waits until no other export run or print
// job holds the handshake lock, handling the window's events meanwhile so it stays responsive,
// and holds the lock until the turn ends (the values written, the print program ended).
#include <functional>

#include "platform/Clock.h"
#include "platform/HandshakeLock.h"

namespace vellumor {

class HandshakeTurn {
  public:
    // Waits at most timeoutSeconds, trying every pollSeconds; gives up early when giveUp() says
    // so (the window is closing).
    HandshakeTurn(HandshakeLock& lock, const Clock& clock, EventPump& events, double timeoutSeconds,
                  double pollSeconds, const std::function<bool()>& giveUp);
    ~HandshakeTurn();
    HandshakeTurn(const HandshakeTurn&) = delete;
    HandshakeTurn& operator=(const HandshakeTurn&) = delete;

    bool held() const { return held_; }

  private:
    HandshakeLock& lock_;
    bool held_ = false;
};

}  // namespace vellumor
