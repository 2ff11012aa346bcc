#include "platform/posix/IniProfileStore.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QSettings>

#include <cstdlib>

namespace vellumor {
namespace {

QString settingsKey(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

void throwFor(QSettings::Status status) {
    if (status == QSettings::AccessError) throw PlatformError::permissionDenied();
    if (status == QSettings::FormatError)
        throw PlatformError(error_number::kDeviceIoError, "Device I/O error");
}

}  // namespace

IniProfileStore::IniProfileStore(std::string configFolder)
    : configFolder_(configFolder.empty() ? defaultConfigFolder() : std::move(configFolder)) {}

std::string IniProfileStore::defaultConfigFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

std::string IniProfileStore::filePath(const std::string& application) const {
    return configFolder_ + "/" + application + ".ini";
}

std::optional<std::string> IniProfileStore::read(const std::string& application,
                                                 const std::string& section,
                                                 const std::string& key) {
    QSettings settings(QString::fromStdString(filePath(application)), QSettings::IniFormat);
    throwFor(settings.status());
    const QVariant value = settings.value(settingsKey(section, key));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void IniProfileStore::write(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& text) {
    QDir().mkpath(QString::fromStdString(configFolder_));
    QSettings settings(QString::fromStdString(filePath(application)), QSettings::IniFormat);
    settings.setValue(settingsKey(section, key), QString::fromStdString(text));
    settings.sync();  // QSettings writes a locked temporary file and renames it over the old one
    throwFor(settings.status());
}

}  // namespace vellumor
