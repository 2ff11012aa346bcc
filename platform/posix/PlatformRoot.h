#pragma once
// Where the stand-in machine state lives: $VELLUMOR_PLATFORM_ROOT, by default
// ${XDG_CONFIG_HOME:-~/.config}/vellumor-platform.
#include <string>

namespace vellumor {

std::string platformRoot();

}  // namespace vellumor
