#include "shell/ErrorReporting.h"

#include "platform/PlatformError.h"
#include "shell/Product.h"

namespace vellumor {

Failure describeFailure(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const PlatformError& error) {
        return {error.number(), error.description()};
    } catch (const std::bad_alloc&) {
        return {7, "Out of memory"};
    } catch (const std::out_of_range&) {
        return {error_number::kSubscriptOutOfRange, "Subscript out of range"};
    } catch (const std::exception& error) {
        return {error_number::kInvalidProcedureCall, error.what()};
    } catch (...) {
        return {error_number::kInvalidProcedureCall, "Invalid procedure call or argument"};
    }
}

std::string handlerErrorText(const std::string& handlerName, const std::string& description,
                             int stepNumber) {
    return description + "\r\n" + "in Quorvane11/7/2013.Form1." + handlerName + " " + "at line " +
           std::to_string(stepNumber) + "\r\r" + "Please email screenshot of this message to " +
           product::kSupportAddress;
}

void ReportHandlerError(MessageBoxes& boxes, const std::string& handlerName,
                        const std::string& description, int stepNumber) {
    boxes.show(handlerErrorText(handlerName, description, stepNumber), MessageButtons::Ok,
               MessageIcon::Exclamation, "Application Error");
}

std::string printerLookupErrorText(const Failure& failure) {
    return "Error No: " + std::to_string(failure.number) + "\r\n" + failure.description + "\r\n" +
           "Has occured in " + "modPrinters.GetDefaultPrinter" + "\r\n" +
           "Please contact Technical Support";
}

void ReportPrinterLookupError(MessageBoxes& boxes, const Failure& failure) {
    boxes.show(printerLookupErrorText(failure), MessageButtons::Ok, MessageIcon::Critical,
               product::kTitle);
}

std::string fatalErrorText(const Failure& failure) {
    return "Run-time error '" + std::to_string(failure.number) + "':\r\n\r\n" + failure.description;
}

void ReportFatalError(MessageBoxes& boxes, const Failure& failure) {
    boxes.show(fatalErrorText(failure), MessageButtons::Ok, MessageIcon::Critical, product::kTitle);
}

}  // namespace vellumor
