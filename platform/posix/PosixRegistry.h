#pragma once
// The registry hives HKEY_CURRENT_USER and HKEY_CLASSES_ROOT as Qt settings files under
// <platform root>/registry/, shared by every process of the user: each write is locked, replaces
// the file atomically and is on disk before the call returns. A change (creating a key, setting
// a value) reads and writes the hive under its write lock, so concurrent changes all land; a
// hive Qt cannot parse reads as kCorrupt and is copied aside before a change rewrites it.
//
// In a hive file every key is one section named by its full path ("\" between names); its
// default value is stored as "@", a named value under its name (a name that starts with "@"
// gets one more "@"), and the entry "@key" marks that the key exists even without values.
// Key and value names keep the spelling they were created with and compare case-insensitively.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

class QSettings;

namespace vellumor {

class PosixRegistry final : public Registry {
  public:
    // root empty: platformRoot().
    explicit PosixRegistry(std::string root = {});

    long RegCreateKeyExA(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                         RegistryKey& key) override;
    long RegOpenKeyA(RegistryHive hive, const std::string& subKey, RegistryKey& key) override;
    long RegSetValueExA(RegistryKey key, const std::string& valueName,
                        const std::string& text) override;
    // A key without a default value reads as the empty text, as the Windows call answers.
    long RegQueryValueA(RegistryKey key, const std::string& subKey, std::string& text,
                        std::size_t bufferLength) override;
    long RegQueryValueExA(RegistryKey key, const std::string& valueName,
                          std::string& text) override;
    long RegCloseKey(RegistryKey key) override;

    std::string hiveFile(RegistryHive hive) const;
    std::string hiveLocation(RegistryHive hive) const override { return hiveFile(hive); }
    // "HKEY_CURRENT_USER" / "HKCU" and "HKEY_CLASSES_ROOT" / "HKCR", in any case.
    static std::optional<RegistryHive> hiveByName(const std::string& name);

  private:
    struct OpenKey {
        RegistryHive hive;
        std::vector<std::string> path;  // names below the hive
    };
    std::unique_ptr<QSettings> openHive(RegistryHive hive) const;
    std::unique_ptr<QSettings> openHiveForChange(RegistryHive hive) const;
    RegistryKey newHandle(RegistryHive hive, std::vector<std::string> path);

    std::string root_;
    std::map<RegistryKey, OpenKey> handles_;
    RegistryKey next_ = 1;
};

}  // namespace vellumor
