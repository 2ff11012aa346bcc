#include "shell/TrappedHandler.h"

#include "shell/ErrorReporting.h"

namespace vellumor {

TrappedHandler::TrappedHandler(std::string handlerName, MessageBoxes& boxes)
    : name_(std::move(handlerName)), boxes_(boxes) {}

void TrappedHandler::reportCurrentFailure() {
    const Failure failure = describeFailure(std::current_exception());
    // A failure while the box itself is shown is not trapped again.
    ReportHandlerError(boxes_, name_, failure.description, currentStep_);
}

bool TrappedHandler::step(int number, const std::function<void()>& statement) {
    currentStep_ = number;
    try {
        statement();
        return true;
    } catch (...) {
        reportCurrentFailure();
        return false;
    }
}

bool TrappedHandler::branchCondition(int number, const std::function<bool()>& condition) {
    currentStep_ = number;
    try {
        return condition();
    } catch (...) {
        reportCurrentFailure();
        return true;
    }
}

void TrappedHandler::oneLineIf(int number, const std::function<bool()>& condition,
                               const std::function<void()>& action) {
    currentStep_ = number;
    try {
        if (condition()) action();
    } catch (...) {
        reportCurrentFailure();
    }
}

void TrappedHandler::forLoop(int headNumber, int nextNumber,
                             const std::function<std::int64_t()>& bound,
                             const std::function<void(std::int64_t)>& body) {
    currentStep_ = headNumber;
    std::int64_t last = 1;
    try {
        last = bound();
    } catch (...) {
        reportCurrentFailure();
    }
    for (std::int64_t i = 1; i <= last; ++i) {
        body(i);
        currentStep_ = nextNumber;
    }
}

}  // namespace vellumor
