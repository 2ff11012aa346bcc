#pragma once
// The two fixed message formats and the fatal report.
#include <exception>
#include <string>

#include "platform/MessageBoxes.h"

namespace vellumor {

// A failure as the user sees it: a number and a description.
struct Failure {
    int number = 0;
    std::string description;
};

// Turns whatever was thrown into a Failure (PlatformError keeps its number and text; anything
// else reads as an invalid procedure call with its own text).
Failure describeFailure(std::exception_ptr thrown);

// The "Application Error" box text of a trapped handler.
std::string handlerErrorText(const std::string& handlerName, const std::string& description,
                             int stepNumber);
void ReportHandlerError(MessageBoxes& boxes, const std::string& handlerName,
                        const std::string& description, int stepNumber);

// The default-printer lookup's own box text.
std::string printerLookupErrorText(const Failure& failure);
void ReportPrinterLookupError(MessageBoxes& boxes, const Failure& failure);

// The run-time's standard report for an untrapped failure; the caller then ends the program.
std::string fatalErrorText(const Failure& failure);
void ReportFatalError(MessageBoxes& boxes, const Failure& failure);

}  // namespace vellumor
