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
    return wordpadPath + " /p " + QuoteArgument(documentPath);
}

std::string QuoteArgument(const std::string& argument) {
    // The print program splits its command line by the CommandLineToArgvW rules: backslashes
    // are literal except before a double quote, where 2n+1 of them give n and a literal quote.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(2 * backslashes + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        quoted += c;
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so it still closes.
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

std::unique_ptr<StartedProcess> StartPrint(ProcessStarter& processes, const std::string& command) {
    return processes.start(command, kShowMinimized);
}

}  // namespace vellumor
