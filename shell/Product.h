#pragma once
// The product's fixed names, shown to the user and used as keys.

namespace vellumor::product {

inline constexpr const char* kTitle = "Vellumor";
inline constexpr const char* kSupportAddress = "support@example.com";
inline constexpr const char* kHomePage = "https://www.example.com/vellumor";
inline constexpr const char* kSettingsApplication = "Brindlecove";
inline constexpr const char* kSettingsSection = "Vellumor";
inline constexpr const char* kVirtualPrinterName = "Brindlecove PDF Writer";

}  // namespace vellumor::product
