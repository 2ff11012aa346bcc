#pragma once
// The registry the conversion engine talks through: the virtual printer's handshake values and
// the word processor's server path. Operations mirror the Windows calls and return their status
// codes instead of throwing.
#include <cstdint>
#include <string>

namespace vellumor {

enum class RegistryHive { CurrentUser, ClassesRoot };

using RegistryKey = std::uint64_t;  // 0 is never a valid handle

namespace registry_status {
inline constexpr long kSuccess = 0;        // ERROR_SUCCESS
inline constexpr long kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr long kAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr long kInvalidHandle = 6;  // ERROR_INVALID_HANDLE
inline constexpr long kMoreData = 234;     // ERROR_MORE_DATA
inline constexpr long kBadPathName = 161;  // ERROR_BAD_PATHNAME
inline constexpr long kCorrupt = 1015;     // ERROR_REGISTRY_CORRUPT: the hive cannot be read
}  // namespace registry_status

inline constexpr std::uint32_t kKeyAllAccessNoRead = 0x3F;

class Registry {
  public:
    virtual ~Registry() = default;
    // Key paths use "\" between names; names compare case-insensitively.
    virtual long RegCreateKeyExA(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                                 RegistryKey& key) = 0;
    virtual long RegOpenKeyA(RegistryHive hive, const std::string& subKey, RegistryKey& key) = 0;
    // Writes a REG_SZ value; an empty name is the key's default value.
    virtual long RegSetValueExA(RegistryKey key, const std::string& valueName,
                                const std::string& text) = 0;
    // Reads the default value of key\subKey (subKey may be empty) into text, as a buffer of
    // bufferLength characters would hold it: a text of bufferLength characters or more does
    // not fit and gives kMoreData.
    virtual long RegQueryValueA(RegistryKey key, const std::string& subKey, std::string& text,
                                std::size_t bufferLength) = 0;
    // Reads the REG_SZ value valueName of the key ("" is the default value) without a length
    // limit; kFileNotFound when the value is missing. (The printer's driver reads its two values
    // with it.)
    virtual long RegQueryValueExA(RegistryKey key, const std::string& valueName,
                                  std::string& text) = 0;
    virtual long RegCloseKey(RegistryKey key) = 0;
    // Where a hive is kept, for messages about it (a corrupt one); "" when nothing to name.
    virtual std::string hiveLocation(RegistryHive /*hive*/) const { return {}; }
};

}  // namespace vellumor
