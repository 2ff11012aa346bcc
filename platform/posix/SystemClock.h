#pragma once
#include "platform/Clock.h"

namespace vellumor {

class SystemClock final : public Clock {
  public:
    double monotonicSeconds() const override;
    double secondsSinceMidnight() const override;
};

// Dispatches Qt events; without a Qt application it only sleeps until the deadline.
class QtEventPump final : public EventPump {
  public:
    explicit QtEventPump(const Clock& clock) : clock_(clock) {}
    void processPendingEvents() override;
    void processEventsUntil(double monotonicDeadline) override;

  private:
    const Clock& clock_;
};

}  // namespace vellumor
