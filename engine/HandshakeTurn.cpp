#include "engine/HandshakeTurn.h"

#include <algorithm>

namespace vellumor {

HandshakeTurn::HandshakeTurn(HandshakeLock& lock, const Clock& clock, EventPump& events,
                             double timeoutSeconds, double pollSeconds,
                             const std::function<bool()>& giveUp)
    : lock_(lock) {
    const double deadline = clock.monotonicSeconds() + timeoutSeconds;
    while (!(held_ = lock_.tryAcquire())) {
        const double now = clock.monotonicSeconds();
        if (now >= deadline || giveUp()) return;
        events.processEventsUntil(std::min(deadline, now + pollSeconds));
    }
}

HandshakeTurn::~HandshakeTurn() {
    if (held_) lock_.release();
}

}  // namespace vellumor
