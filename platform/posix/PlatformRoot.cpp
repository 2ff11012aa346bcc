#include "platform/posix/PlatformRoot.h"

#include <cstdlib>

namespace vellumor {

std::string platformRoot() {
    if (const char* root = std::getenv("VELLUMOR_PLATFORM_ROOT"); root != nullptr && *root != '\0')
        return root;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/vellumor-platform";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/vellumor-platform";
}

}  // namespace vellumor
