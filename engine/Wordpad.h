#pragma once
// Finds the word processor's print program through the registry.
#include <string>

#include "platform/Registry.h"

namespace vellumor {

inline constexpr const char* kWordpadServerKey =
    "Wordpad.Document.1\\Protocol\\StdFileEditing\\Server";
inline constexpr std::size_t kWordpadPathBufferLength = 260;

// The program path as the registry stores it (quotes kept), or "" when the key or its value
// cannot be read. Reports nothing.
std::string WordpadPath(Registry& registry);

}  // namespace vellumor
