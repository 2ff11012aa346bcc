#include "engine/Wordpad.h"

#include <string>

namespace vellumor {

std::string WordpadPath(Registry& registry) {
    std::string path;
    RegistryKey key = 0;
    if (registry.RegOpenKeyA(RegistryHive::ClassesRoot, kWordpadServerKey, key) ==
        registry_status::kSuccess) {
        std::string buffer(kWordpadPathBufferLength, '\0');
        if (registry.RegQueryValueA(key, "", buffer, kWordpadPathBufferLength) ==
            registry_status::kSuccess) {
            path = buffer.substr(0, buffer.find('\0'));
        }
        registry.RegCloseKey(key);
    }
    return path;
}

}  // namespace vellumor
