#include "engine/GetSetPrinter.h"

#include <exception>

#include "shell/ErrorReporting.h"

namespace vellumor {

std::string GetDefaultPrinter(Printers& printers, MessageBoxes& boxes) {
    std::string name;
    try {
        name = printers.defaultPrinterName();
    } catch (...) {
        ReportPrinterLookupError(boxes, describeFailure(std::current_exception()));
    }
    return name;
}

void SetDefaultPrinter(NetworkObjectFactory& factory, const std::string& printerName) {
    const std::unique_ptr<NetworkObject> network = factory.create(kNetworkObjectProgramId);
    network->SetDefaultPrinter(printerName);
}

}  // namespace vellumor
