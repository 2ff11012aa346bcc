#pragma once
// The program's remembered values: "Location", "ShowAgain" and "Extension" under the
// application "Brindlecove", section "Vellumor". Each is written when it changes.
#include <string>

#include "platform/ProfileStore.h"

namespace vellumor {

namespace setting_key {
inline constexpr const char* kLocation = "Location";
inline constexpr const char* kShowAgain = "ShowAgain";
inline constexpr const char* kExtension = "Extension";
}  // namespace setting_key

// The stored text, or the default when the value was never written (an empty stored text is
// returned as empty). Failures of the store reach the caller.
std::string ReadSetting(ProfileStore& store, const std::string& key,
                        const std::string& defaultText);
void WriteSetting(ProfileStore& store, const std::string& key, const std::string& text);

}  // namespace vellumor
