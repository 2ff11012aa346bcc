#pragma once
// The print-to-PDF handshake: the output path and the no-dialog flag under the virtual printer's
// registry key, then the word processor's print command on the document.
#include <memory>
#include <string>

#include "platform/ProcessStart.h"
#include "platform/Registry.h"

namespace vellumor {

inline constexpr const char* kPrinterKeyPrefix = "Software\\";
inline constexpr const char* kOutputFileValue = "OutputFile";
inline constexpr const char* kBypassSaveAsValue = "BypassSaveAs";

// "Software\Brindlecove PDF Writer".
std::string printerKeyPath();

// Opens or creates the printer's key (access 0x3F). Throws PlatformError when the registry
// refuses, so a caller never prints with the previous document's values.
RegistryKey OpenPrinterKey(Registry& registry);
// Writes one REG_SZ value; throws PlatformError when the registry refuses.
void WritePrinterValue(Registry& registry, RegistryKey key, const std::string& valueName,
                       const std::string& text);
void ClosePrinterKey(Registry& registry, RegistryKey key);

// The print command: the program path as given, " /p ", the document path quoted.
std::string BuildPrintCommand(const std::string& wordpadPath, const std::string& documentPath);

// The argument in double quotes, escaped so that a command line read by the Windows rules
// gives it back whole, double quotes and backslashes included.
std::string QuoteArgument(const std::string& argument);

// Starts the command minimized and returns at once. Throws PlatformError 53 when the program
// cannot be started.
std::unique_ptr<StartedProcess> StartPrint(ProcessStarter& processes, const std::string& command);

}  // namespace vellumor
