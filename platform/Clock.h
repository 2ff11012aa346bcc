#pragma once
// Time and the event pump: long handlers yield to the user through these, and tests swap in a
// fake clock so that a two-second pause takes no time.

namespace vellumor {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds on a monotonic clock: never jumps at midnight or when the wall clock is changed.
    virtual double monotonicSeconds() const = 0;
    // Seconds since midnight, local time (the random seed of the home-page draw uses it).
    virtual double secondsSinceMidnight() const = 0;
};

class EventPump {
  public:
    virtual ~EventPump() = default;
    // Handles the window events that are pending now, then returns (one "DoEvents").
    virtual void processPendingEvents() = 0;
    // Handles events as they come and sleeps in between; returns once at least one event was
    // handled or the monotonic deadline has passed. Never spins.
    virtual void processEventsUntil(double monotonicDeadline) = 0;
};

}  // namespace vellumor
