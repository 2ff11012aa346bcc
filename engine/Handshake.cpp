#include "engine/Handshake.h"

#include "platform/PlatformError.h"
#include "shell/Product.h"

namespace vellumor {
namespace {

// The registry's refusal as the user reads it; "Permission denied" for an access refusal.
PlatformError registryRefused(long status, const std::string& what) {
    const int number = status == registry_status::kAccessDenied ? error_number::kPermissionDenied
                                                                : error_number::kDeviceIoError;
    const std::string kind =
        status == registry_status::kAccessDenied ? "Permission denied" : "Device I/O error";
    return PlatformError(number, kind + ": the registry refused " + what +
                                     " under HKEY_CURRENT_USER\\" + printerKeyPath() + " (status " +
                                     std::to_string(status) + "); the document is not printed");
}

}  // namespace

std::string printerKeyPath() {
    return std::string(kPrinterKeyPrefix) + product::kVirtualPrinterName;
}

RegistryKey OpenPrinterKey(Registry& registry) {
    RegistryKey key = 0;
    const long status = registry.RegCreateKeyExA(RegistryHive::CurrentUser, printerKeyPath(),
                                                 kKeyAllAccessNoRead, key);
    if (status != registry_status::kSuccess) throw registryRefused(status, "to open the key");
    return key;
}

void WritePrinterValue(Registry& registry, RegistryKey key, const std::string& valueName,
                       const std::string& text) {
    const long status = registry.RegSetValueExA(key, valueName, text);
    if (status != registry_status::kSuccess)
        throw registryRefused(status, "to write \"" + valueName + "\"");
}

void ClosePrinterKey(Registry& registry, RegistryKey key) {
    const long status = registry.RegCloseKey(key);
    if (status != registry_status::kSuccess) throw registryRefused(status, "to close the key");
}

std::string BuildPrintCommand(const std::string& wordpadPath, const std::string& documentPath) {
    // Inside the quotes a double quote would end the path early, and backslashes at its end
    // would escape the closing quote; neither can reach the print program whole.
    if (documentPath.find('"') != std::string::npos)
        throw PlatformError(error_number::kInvalidProcedureCall,
                            "Invalid procedure call or argument: the document path " +
                                documentPath +
                                " holds a double quote (\"), which cannot be passed to the "
                                "print program; rename the file without it");
    if (!documentPath.empty() && documentPath.back() == '\\')
        throw PlatformError(error_number::kInvalidProcedureCall,
                            "Invalid procedure call or argument: the document path " +
                                documentPath +
                                " ends in a backslash (\\), which cannot be passed to the print "
                                "program; rename the file without it");
    return wordpadPath + " /p \"" + documentPath + "\"";
}

std::unique_ptr<StartedProcess> StartPrint(ProcessStarter& processes, const std::string& command) {
    return processes.start(command, kShowMinimized);
}

}  // namespace vellumor
