#pragma once
// The printer table: which printers exist, which is the user's default, and the scripting
// object that switches the default.
#include <memory>
#include <string>
#include <vector>

namespace vellumor {

class Printers {
  public:
    virtual ~Printers() = default;
    // The default printer's device name. Throws PlatformError when there is no printer
    // information (no default set).
    virtual std::string defaultPrinterName() = 0;
};

// The "WScript.Network" automation object: created per call, released when the caller is done.
class NetworkObject {
  public:
    virtual ~NetworkObject() = default;
    // Makes the named printer the user's default; throws PlatformError when no printer of that
    // name is installed. The empty name leaves no default set.
    virtual void SetDefaultPrinter(const std::string& printerName) = 0;
};

class NetworkObjectFactory {
  public:
    virtual ~NetworkObjectFactory() = default;
    // Creates a new object; throws PlatformError when it cannot be created.
    virtual std::unique_ptr<NetworkObject> create(const std::string& programId) = 0;
};

}  // namespace vellumor
