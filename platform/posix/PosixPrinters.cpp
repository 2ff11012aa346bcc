#include "platform/posix/PosixPrinters.h"

#include <QSettings>

#include "platform/PlatformError.h"
#include "platform/posix/PlatformRoot.h"
#include "platform/posix/SharedSettingsFile.h"

namespace vellumor {
namespace {

const QString kPrintersArray = QStringLiteral("Printers");
const QString kNameEntry = QStringLiteral("Name");
const QString kDriverEntry = QStringLiteral("Driver");
const QString kDefaultEntry = QStringLiteral("User/DefaultPrinter");

std::vector<PrinterEntry> readTable(QSettings& settings) {
    std::vector<PrinterEntry> entries;
    const int count = settings.beginReadArray(kPrintersArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        PrinterEntry entry{settings.value(kNameEntry).toString().toStdString(),
                           settings.value(kDriverEntry).toString().toStdString()};
        if (!entry.name.empty()) entries.push_back(std::move(entry));
    }
    settings.endArray();
    return entries;
}

bool sameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// A table Qt cannot parse is named as corrupt rather than read as "no printers".
void refuseCorrupt(const QSettings& settings, const std::string& file) {
    if (settings.status() == QSettings::FormatError)
        throw PlatformError(error_number::kDeviceIoError,
                            "Device I/O error: " + corruptFileText("the printer table", file));
}

// For a change, under the table's write lock: a corrupt table is copied aside first, as the
// change rewrites it with what Qt could read.
void keepCopyIfCorrupt(const QSettings& settings, const std::string& file) {
    if (settings.status() == QSettings::FormatError) keepCorruptCopy(file);
}

PlatformError cannotWrite(const std::string& file) {
    return PlatformError(error_number::kPermissionDenied,
                         "Permission denied: the printer table " + file + " cannot be written");
}

class TableNetworkObject final : public NetworkObject {
  public:
    explicit TableNetworkObject(PosixPrinters& printers) : printers_(printers) {}
    void SetDefaultPrinter(const std::string& printerName) override {
        printers_.setDefaultPrinter(printerName);
    }

  private:
    PosixPrinters& printers_;
};

}  // namespace

PosixPrinters::PosixPrinters(std::string root)
    : root_(root.empty() ? platformRoot() : std::move(root)) {}

std::string PosixPrinters::tableFile() const {
    return root_ + "/printers.ini";
}

std::vector<PrinterEntry> PosixPrinters::printers() const {
    const auto table = openSettingsFile(tableFile());
    QSettings& settings = *table;
    refuseCorrupt(settings, tableFile());
    return readTable(settings);
}

std::optional<PrinterEntry> PosixPrinters::find(const std::string& name) const {
    for (PrinterEntry& entry : printers())
        if (sameName(entry.name, name)) return std::move(entry);
    return std::nullopt;
}

std::optional<std::string> PosixPrinters::defaultPrinter() const {
    const auto table = openSettingsFile(tableFile());
    QSettings& settings = *table;
    refuseCorrupt(settings, tableFile());
    const std::string name = settings.value(kDefaultEntry).toString().toStdString();
    if (name.empty()) return std::nullopt;
    return name;
}

std::string PosixPrinters::defaultPrinterName() {
    if (auto name = defaultPrinter()) return *name;
    throw PlatformError(kNoDefaultPrinterError,
                        "Problem getting printer information from the system: no default "
                        "printer is set; choose one with \"vellumor-platform printers default "
                        "<name>\"");
}

bool PosixPrinters::addPrinter(const std::string& name, const std::string& driverCommand) {
    if (name.empty()) throw PlatformError::invalidArgument();
    const SettingsWriteLock writing(tableFile());
    const auto table = openSettingsFile(tableFile());
    QSettings& settings = *table;
    keepCopyIfCorrupt(settings, tableFile());
    std::vector<PrinterEntry> entries = readTable(settings);
    bool found = false;
    for (PrinterEntry& entry : entries) {
        if (!sameName(entry.name, name)) continue;
        if (entry.driverCommand == driverCommand) return false;
        entry.driverCommand = driverCommand;
        found = true;
    }
    if (!found) entries.push_back({name, driverCommand});
    if (!settings.isWritable()) throw cannotWrite(tableFile());
    settings.beginWriteArray(kPrintersArray, static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(kNameEntry, QString::fromStdString(entries[i].name));
        settings.setValue(kDriverEntry, QString::fromStdString(entries[i].driverCommand));
    }
    settings.endArray();
    settings.sync();
    // A table read as corrupt keeps saying so after it has been rewritten; only access counts.
    if (settings.status() == QSettings::AccessError) throw cannotWrite(tableFile());
    return true;
}

void PosixPrinters::setDefaultPrinter(const std::string& name) {
    const SettingsWriteLock writing(tableFile());
    const auto table = openSettingsFile(tableFile());
    QSettings& settings = *table;
    keepCopyIfCorrupt(settings, tableFile());
    std::string spelling;
    if (!name.empty()) {
        for (const PrinterEntry& entry : readTable(settings))
            if (sameName(entry.name, name)) spelling = entry.name;
        if (spelling.empty())
            throw PlatformError(
                kInvalidPrinterNameError,
                "The printer name is invalid: no printer named \"" + name + "\" is installed");
    }
    if (!settings.isWritable()) throw cannotWrite(tableFile());
    if (spelling.empty())
        settings.remove(kDefaultEntry);
    else
        settings.setValue(kDefaultEntry, QString::fromStdString(spelling));
    settings.sync();
    // A table read as corrupt keeps saying so after it has been rewritten; only access counts.
    if (settings.status() == QSettings::AccessError) throw cannotWrite(tableFile());
}

std::unique_ptr<NetworkObject> PosixPrinters::create(const std::string& programId) {
    if (QString::fromStdString(programId).compare(QLatin1String("WScript.Network"),
                                                  Qt::CaseInsensitive) != 0)
        throw PlatformError(kCannotCreateObjectError, "ActiveX component can't create object");
    return std::make_unique<TableNetworkObject>(*this);
}

}  // namespace vellumor
