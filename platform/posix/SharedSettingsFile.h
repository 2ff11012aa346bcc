#pragma once
// The registry hives and the printer table are Qt settings files that several processes change
// at once (the window, the print program, the driver, the installer, scripts). Each change is a
// read-modify-write, so it runs under an exclusive lock on a companion file for its whole span;
// and a file Qt cannot parse (cut short, a malformed line) is reported as corrupt, naming it,
// and copied aside before a change rewrites it with what could be read.
#include <memory>
#include <string>

class QSettings;

namespace vellumor {

class SettingsWriteLock {
  public:
    // Waits until no other process changes the file; creates the file's folder if needed.
    explicit SettingsWriteLock(const std::string& settingsFile);
    ~SettingsWriteLock();
    SettingsWriteLock(const SettingsWriteLock&) = delete;
    SettingsWriteLock& operator=(const SettingsWriteLock&) = delete;

  private:
    int fd_ = -1;
};

// Opens a settings file and parses all of it at once: Qt reads a section's lines only when they
// are first asked for, so a malformed line would otherwise go unnoticed by status().
std::unique_ptr<QSettings> openSettingsFile(const std::string& settingsFile);

// Copies a corrupt settings file to "<file>.corrupt-<date and time>" beside it and returns the
// copy's path ("" when no copy could be made).
std::string keepCorruptCopy(const std::string& settingsFile);

// "the registry file /x/HKEY_CURRENT_USER.ini is corrupt (...)": what the user reads.
std::string corruptFileText(const std::string& what, const std::string& settingsFile);

}  // namespace vellumor
