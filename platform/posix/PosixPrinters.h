#pragma once
// The printer table <platform root>/printers.ini: each printer's name and the command line of
// its driver (the program that receives each print job, the spool file's path appended as its
// last argument), and the user's default printer. A Qt settings file, so the program, the
// print program and the installer can share it safely.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Printers.h"

namespace vellumor {

struct PrinterEntry {
    std::string name;
    std::string driverCommand;
};

// "Problem getting printer information from the system", as the run-time reports no printer.
inline constexpr int kNoDefaultPrinterError = 484;
inline constexpr int kInvalidPrinterNameError = -2147352567;  // what WScript.Network raises
inline constexpr int kCannotCreateObjectError = 429;

// The print program names the document of a job to the printer's driver in this environment
// variable (the job's name, as print systems carry one), so the driver can refuse to write the
// PDF over the document itself.
inline constexpr const char* kPrintJobDocumentVariable = "VELLUMOR_PRINT_JOB_DOCUMENT";

class PosixPrinters final : public Printers, public NetworkObjectFactory {
  public:
    // root empty: platformRoot().
    explicit PosixPrinters(std::string root = {});

    // Throws PlatformError 484 when no default printer is set.
    std::string defaultPrinterName() override;
    // "WScript.Network" (in any case) gives a new object per call; any other name fails with
    // 429 "ActiveX component can't create object".
    std::unique_ptr<NetworkObject> create(const std::string& programId) override;

    std::vector<PrinterEntry> printers() const;
    // The table's entry for a name compared case-insensitively, as printer names are.
    std::optional<PrinterEntry> find(const std::string& name) const;
    std::optional<std::string> defaultPrinter() const;
    // Adds the printer or replaces its driver command; returns whether the table changed.
    // Throws PlatformError 70 when the table cannot be written.
    bool addPrinter(const std::string& name, const std::string& driverCommand);
    // Makes the installed printer the default (its name as the table spells it); the empty name
    // leaves no default set. Throws PlatformError -2147352567 for a printer not in the table,
    // 70 when the table cannot be written.
    void setDefaultPrinter(const std::string& name);

    std::string tableFile() const;

  private:
    std::string root_;
};

}  // namespace vellumor
