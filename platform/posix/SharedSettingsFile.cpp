#include "platform/posix/SharedSettingsFile.h"

#include <QSettings>

#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vellumor {

SettingsWriteLock::SettingsWriteLock(const std::string& settingsFile) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(settingsFile).parent_path(), ignored);
    // Not Qt's own "<file>.lock", which QSettings takes briefly inside each sync.
    fd_ = ::open((settingsFile + ".writer").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;  // a folder that takes no files fails the write itself, with its reason
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

SettingsWriteLock::~SettingsWriteLock() {
    if (fd_ >= 0) ::close(fd_);  // closing gives the lock up
}

std::unique_ptr<QSettings> openSettingsFile(const std::string& settingsFile) {
    auto settings =
        std::make_unique<QSettings>(QString::fromStdString(settingsFile), QSettings::IniFormat);
    settings->allKeys();
    return settings;
}

std::string keepCorruptCopy(const std::string& settingsFile) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string copy = settingsFile + ".corrupt-" + stamp;
    std::error_code error;
    std::filesystem::copy_file(settingsFile, copy,
                               std::filesystem::copy_options::overwrite_existing, error);
    return error ? std::string() : copy;
}

std::string corruptFileText(const std::string& what, const std::string& settingsFile) {
    return what + " " + settingsFile +
           " is corrupt (cut short, or a line that cannot be read); the next change rewrites it "
           "with what can be read and keeps a copy of the old file beside it";
}

}  // namespace vellumor
