#include "platform/posix/StandInRegistration.h"

#include <unistd.h>

#include <optional>

#include "platform/PlatformError.h"
#include "platform/posix/CommandLine.h"
#include "platform/posix/PlatformRoot.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixRegistry.h"

namespace vellumor {
namespace {

namespace status = registry_status;

std::optional<std::string> defaultValue(PosixRegistry& registry, const std::string& key) {
    RegistryKey handle = 0;
    if (registry.RegOpenKeyA(RegistryHive::ClassesRoot, key, handle) != status::kSuccess)
        return std::nullopt;
    std::string text;
    const long result = registry.RegQueryValueExA(handle, "", text);
    registry.RegCloseKey(handle);
    if (result != status::kSuccess) return std::nullopt;
    return text;
}

void setDefaultValue(PosixRegistry& registry, const std::string& key, const std::string& text,
                     const std::string& root) {
    RegistryKey handle = 0;
    long result =
        registry.RegCreateKeyExA(RegistryHive::ClassesRoot, key, kKeyAllAccessNoRead, handle);
    if (result == status::kSuccess) {
        result = registry.RegSetValueExA(handle, "", text);
        registry.RegCloseKey(handle);
    }
    if (result != status::kSuccess)
        throw PlatformError(error_number::kPermissionDenied,
                            "cannot write the registry under " +
                                (root.empty() ? platformRoot() : root) + " (status " +
                                std::to_string(result) + ")");
}

// Whether a stored command line still names a program that can run: one that an uninstalled
// build left behind does not.
bool commandStillRuns(const std::optional<std::string>& command) {
    if (!command || command->empty()) return false;
    const CommandLine line = parseCommandLine(
        *command, [](const std::string& name) { return resolveProgram(name).has_value(); });
    return resolveProgram(line.program).has_value();
}

}  // namespace

std::string storedProgramPath(const std::string& path) {
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

std::vector<std::string> registerStandIns(const std::string& programFolder,
                                          const std::string& printer, ExistingRegistration existing,
                                          const std::string& root) {
    const std::string printProgram = programFolder + "/rtf-print";
    const std::string driver = programFolder + "/brindlecove-pdf-writer";
    for (const std::string& program : {printProgram, driver})
        if (::access(program.c_str(), X_OK) != 0)
            throw PlatformError(error_number::kFileNotFound,
                                program + " is missing; build or install it beside the program");

    const bool replace = existing == ExistingRegistration::Replace;
    std::vector<std::string> changes;
    PosixRegistry registry(root);
    const std::string server = storedProgramPath(printProgram);
    const std::optional<std::string> registered = defaultValue(registry, kPrintProgramServerKey);
    if (registered != server && (replace || !commandStillRuns(registered))) {
        setDefaultValue(registry, kPrintProgramServerKey, server, root);
        changes.push_back("registered " + server + " as HKEY_CLASSES_ROOT\\" +
                          kPrintProgramServerKey);
    }

    PosixPrinters printers(root);
    const std::optional<PrinterEntry> installed = printers.find(printer);
    if ((replace || !installed || !commandStillRuns(installed->driverCommand)) &&
        printers.addPrinter(printer, storedProgramPath(driver)))
        changes.push_back("added the printer \"" + printer + "\"");
    if (!printers.defaultPrinter()) {
        printers.setDefaultPrinter(printer);
        changes.push_back("made \"" + printer + "\" the default printer");
    }
    return changes;
}

}  // namespace vellumor
