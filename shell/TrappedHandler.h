#pragma once
// Runs the numbered steps of a button handler that traps its own failures. Each step records
// its number; a failing step shows the "Application Error" box under that number and the
// handler resumes where the resume rules say, so a handler reads like its step table:
//
//   TrappedHandler h("PushButton7_Click", boxes);
//   h.step(100, [&] { path = browse(); });
//   if (h.branchCondition(102, [&] { return path.empty(); })) return;
//   h.forLoop(110, 176, [&] { return count(); }, [&](std::int64_t pass) { ... });
#include <cstdint>
#include <functional>
#include <string>

#include "platform/MessageBoxes.h"

namespace vellumor {

class TrappedHandler {
  public:
    TrappedHandler(std::string handlerName, MessageBoxes& boxes);

    // An ordinary statement. After a failure: the statement that would have run next.
    // Returns whether the statement completed.
    bool step(int number, const std::function<void()>& statement);

    // The condition of a branch that spans several lines. After a failure: the first arm, so
    // the result is true.
    bool branchCondition(int number, const std::function<bool()>& condition);

    // A one-line conditional "If condition Then action". After a failure of the condition or
    // of the action: the next line (the action is skipped, or left where it failed).
    void oneLineIf(int number, const std::function<bool()>& condition,
                   const std::function<void()>& action);

    // A counted loop "For i = 1 To bound ... Next" with its head at headNumber and its closing
    // statement at nextNumber. After a failure of the head: the first statement of the body,
    // which then runs once with i = 1, and the loop ends at its closing statement.
    void forLoop(int headNumber, int nextNumber, const std::function<std::int64_t()>& bound,
                 const std::function<void(std::int64_t)>& body);

    // The number of the step being run, 0 before the first.
    int currentStep() const { return currentStep_; }
    const std::string& name() const { return name_; }

  private:
    void reportCurrentFailure();

    std::string name_;
    MessageBoxes& boxes_;
    int currentStep_ = 0;
};

}  // namespace vellumor
