#pragma once
// Reads the user's default printer and makes another printer the default.
#include <string>

#include "platform/MessageBoxes.h"
#include "platform/Printers.h"

namespace vellumor {

inline constexpr const char* kNetworkObjectProgramId = "WScript.Network";

// The default printer's device name; after a failure, the printer lookup's own box and "".
std::string GetDefaultPrinter(Printers& printers, MessageBoxes& boxes);

// Makes the named printer the default through a new "WScript.Network" object per call.
// Failures reach the caller. The empty name leaves no default printer set.
void SetDefaultPrinter(NetworkObjectFactory& factory, const std::string& printerName);

}  // namespace vellumor
