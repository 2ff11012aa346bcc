#include "platform/posix/PosixRegistry.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include "platform/posix/PlatformRoot.h"
#include "platform/posix/SharedSettingsFile.h"

namespace vellumor {
namespace {

const QString kDefaultValueEntry = QStringLiteral("@");
const QString kKeyMarker = QStringLiteral("@key");

// Qt settings read "/" as a group separator; names keep theirs through an escape.
QString escapeName(const std::string& name) {
    QString text = QString::fromStdString(name);
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return text;
}

QString valueEntry(const std::string& valueName) {
    if (valueName.empty()) return kDefaultValueEntry;
    const QString escaped = escapeName(valueName);
    return valueName.front() == '@' ? QLatin1Char('@') + escaped : escaped;
}

// Splits "A\B\C" into its names; nullopt for an empty name inside the path (a doubled or
// leading "\"). One trailing "\" is allowed.
std::optional<std::vector<std::string>> splitKeyPath(const std::string& subKey) {
    std::vector<std::string> names;
    if (subKey.empty()) return names;
    std::size_t start = 0;
    while (start <= subKey.size()) {
        const std::size_t end = subKey.find('\\', start);
        const std::string name =
            subKey.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.empty()) {
            if (end == std::string::npos && !names.empty()) break;  // the trailing "\"
            return std::nullopt;
        }
        names.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}

// The section of an existing key, in its stored spelling; the hive's top for the empty path.
std::optional<QString> findSection(QSettings& settings, const std::vector<std::string>& path) {
    if (path.empty()) return QString();
    QString wanted;
    for (const std::string& name : path) {
        if (!wanted.isEmpty()) wanted += QLatin1Char('\\');
        wanted += escapeName(name);
    }
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups)
        if (group.compare(wanted, Qt::CaseInsensitive) == 0) return group;
    return std::nullopt;
}

std::optional<QString> findEntry(QSettings& settings, const QString& section,
                                 const QString& entry) {
    if (!section.isEmpty()) settings.beginGroup(section);
    const QStringList keys = settings.childKeys();
    if (!section.isEmpty()) settings.endGroup();
    for (const QString& key : keys)
        if (key.compare(entry, Qt::CaseInsensitive) == 0) return key;
    return std::nullopt;
}

QString entryPath(const QString& section, const QString& entry) {
    return section.isEmpty() ? entry : section + QLatin1Char('/') + entry;
}

std::string textOf(const QVariant& value) {
    // A hand-edited file may hold an unquoted list; it reads back as one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    return value.toString().toStdString();
}

// For a read: the hive as Qt read it, or why it cannot be used.
long readStatus(const QSettings& settings) {
    switch (settings.status()) {
        case QSettings::NoError: return registry_status::kSuccess;
        case QSettings::FormatError: return registry_status::kCorrupt;
        default: return registry_status::kAccessDenied;
    }
}

long syncStatus(QSettings& settings) {
    settings.sync();
    // A hive read as corrupt keeps saying so after it has been rewritten; only access counts.
    return settings.status() == QSettings::AccessError ? registry_status::kAccessDenied
                                                       : registry_status::kSuccess;
}

}  // namespace

PosixRegistry::PosixRegistry(std::string root)
    : root_(root.empty() ? platformRoot() : std::move(root)) {}

std::string PosixRegistry::hiveFile(RegistryHive hive) const {
    return root_ + "/registry/" +
           (hive == RegistryHive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT") + ".ini";
}

std::optional<RegistryHive> PosixRegistry::hiveByName(const std::string& name) {
    const QString hive = QString::fromStdString(name).toUpper();
    if (hive == QLatin1String("HKEY_CURRENT_USER") || hive == QLatin1String("HKCU"))
        return RegistryHive::CurrentUser;
    if (hive == QLatin1String("HKEY_CLASSES_ROOT") || hive == QLatin1String("HKCR"))
        return RegistryHive::ClassesRoot;
    return std::nullopt;
}

std::unique_ptr<QSettings> PosixRegistry::openHive(RegistryHive hive) const {
    return openSettingsFile(hiveFile(hive));
}

// For a change (taken under the hive's write lock): a corrupt hive is copied aside first, as
// the change rewrites it with what Qt could read.
std::unique_ptr<QSettings> PosixRegistry::openHiveForChange(RegistryHive hive) const {
    auto settings = openHive(hive);
    if (settings->status() == QSettings::FormatError) keepCorruptCopy(hiveFile(hive));
    return settings;
}

RegistryKey PosixRegistry::newHandle(RegistryHive hive, std::vector<std::string> path) {
    const RegistryKey key = next_++;
    handles_[key] = OpenKey{hive, std::move(path)};
    return key;
}

long PosixRegistry::RegCreateKeyExA(RegistryHive hive, const std::string& subKey,
                                    std::uint32_t /*access*/, RegistryKey& key) {
    const auto path = splitKeyPath(subKey);
    if (!path) return registry_status::kBadPathName;
    if (!QDir().mkpath(QString::fromStdString(root_ + "/registry")))
        return registry_status::kAccessDenied;
    const SettingsWriteLock writing(hiveFile(hive));
    const auto settings = openHiveForChange(hive);
    if (settings->status() == QSettings::AccessError) return registry_status::kAccessDenied;
    // Every missing key along the path comes into being, under the spelling of those that exist.
    bool created = false;
    QString spelling;
    for (std::size_t depth = 1; depth <= path->size(); ++depth) {
        const std::vector<std::string> prefix(path->begin(), path->begin() + depth);
        if (const auto existing = findSection(*settings, prefix)) {
            spelling = *existing;
            continue;
        }
        if (!spelling.isEmpty()) spelling += QLatin1Char('\\');
        spelling += escapeName(prefix.back());
        settings->setValue(entryPath(spelling, kKeyMarker), QStringLiteral("1"));
        created = true;
    }
    if (created) {
        if (!settings->isWritable()) return registry_status::kAccessDenied;
        if (const long status = syncStatus(*settings); status != registry_status::kSuccess)
            return status;
    }
    key = newHandle(hive, *path);
    return registry_status::kSuccess;
}

long PosixRegistry::RegOpenKeyA(RegistryHive hive, const std::string& subKey, RegistryKey& key) {
    const auto path = splitKeyPath(subKey);
    if (!path) return registry_status::kBadPathName;
    const auto settings = openHive(hive);
    if (const long status = readStatus(*settings); status != registry_status::kSuccess)
        return status;
    if (!findSection(*settings, *path)) return registry_status::kFileNotFound;
    key = newHandle(hive, *path);
    return registry_status::kSuccess;
}

long PosixRegistry::RegSetValueExA(RegistryKey key, const std::string& valueName,
                                   const std::string& text) {
    const auto handle = handles_.find(key);
    if (handle == handles_.end()) return registry_status::kInvalidHandle;
    const SettingsWriteLock writing(hiveFile(handle->second.hive));
    const auto settings = openHiveForChange(handle->second.hive);
    if (settings->status() == QSettings::AccessError || !settings->isWritable())
        return registry_status::kAccessDenied;
    const auto section = findSection(*settings, handle->second.path);
    if (!section) return registry_status::kFileNotFound;  // the key went away meanwhile
    const QString wanted = valueEntry(valueName);
    const QString entry = findEntry(*settings, *section, wanted).value_or(wanted);
    settings->setValue(entryPath(*section, entry), QString::fromStdString(text));
    return syncStatus(*settings);
}

long PosixRegistry::RegQueryValueA(RegistryKey key, const std::string& subKey, std::string& text,
                                   std::size_t bufferLength) {
    const auto handle = handles_.find(key);
    if (handle == handles_.end()) return registry_status::kInvalidHandle;
    const auto below = splitKeyPath(subKey);
    if (!below) return registry_status::kBadPathName;
    std::vector<std::string> path = handle->second.path;
    path.insert(path.end(), below->begin(), below->end());
    const auto settings = openHive(handle->second.hive);
    if (const long status = readStatus(*settings); status != registry_status::kSuccess)
        return status;
    const auto section = findSection(*settings, path);
    if (!section) return registry_status::kFileNotFound;
    std::string value;
    if (const auto entry = findEntry(*settings, *section, kDefaultValueEntry))
        value = textOf(settings->value(entryPath(*section, *entry)));
    if (value.size() + 1 > bufferLength) return registry_status::kMoreData;
    text = value;
    return registry_status::kSuccess;
}

long PosixRegistry::RegQueryValueExA(RegistryKey key, const std::string& valueName,
                                     std::string& text) {
    const auto handle = handles_.find(key);
    if (handle == handles_.end()) return registry_status::kInvalidHandle;
    const auto settings = openHive(handle->second.hive);
    if (const long status = readStatus(*settings); status != registry_status::kSuccess)
        return status;
    const auto section = findSection(*settings, handle->second.path);
    if (!section) return registry_status::kFileNotFound;
    const auto entry = findEntry(*settings, *section, valueEntry(valueName));
    if (!entry) return registry_status::kFileNotFound;
    text = textOf(settings->value(entryPath(*section, *entry)));
    return registry_status::kSuccess;
}

long PosixRegistry::RegCloseKey(RegistryKey key) {
    return handles_.erase(key) == 1 ? registry_status::kSuccess : registry_status::kInvalidHandle;
}

}  // namespace vellumor
