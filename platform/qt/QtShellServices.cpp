#include "platform/qt/QtShellServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

#include <array>
#include <cstdlib>

namespace vellumor {

std::string QtShellServices::programFolder() const {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath().toStdString();
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    return path.substr(0, path.find_last_of('/'));
}

// The XDG desktop folder ("Desktop" in the home when none is configured).
std::string QtShellServices::specialFolderPath(int folderId) const {
    if (folderId == special_folder::kProfile)
        return QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    if (folderId != special_folder::kDesktop) return {};
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

std::string QtShellServices::environmentVariable(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

void QtShellServices::openDocument(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtShellServices::openInBrowser(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace vellumor
