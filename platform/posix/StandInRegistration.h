#pragma once
// Registers an installation's print program (rtf-print) and virtual PDF printer with the stand-in
// machine state: `vellumor-platform install` does it on request, the program on its first start.
#include <string>
#include <vector>

namespace vellumor {

inline constexpr const char* kPrintProgramServerKey =
    "Wordpad.Document.1\\Protocol\\StdFileEditing\\Server";

enum class ExistingRegistration {
    Replace,            // point everything at this installation (an explicit install)
    KeepWhileItExists,  // keep a registration whose program is still there (a program start)
};

// Registers <programFolder>/rtf-print as the print program and the virtual printer `printerName`
// with <programFolder>/brindlecove-pdf-writer as its driver, and makes that printer the default
// when no default is set (an existing default stays). Returns one line per change made, for the
// user. Throws PlatformError when a program is missing from the folder or the state cannot be
// written. root empty: platformRoot().
std::vector<std::string> registerStandIns(const std::string& programFolder,
                                          const std::string& printerName,
                                          ExistingRegistration existing,
                                          const std::string& root = {});

// Program paths are stored as such registry values usually are: in double quotes when they hold
// a blank.
std::string storedProgramPath(const std::string& path);

}  // namespace vellumor
