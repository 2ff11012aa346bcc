#pragma once
// Failures from the machine travel as exceptions carrying the number and description that the
// Windows run-time uses for the same failure, so every report the user sees reads the same.
#include <stdexcept>
#include <string>

namespace vellumor {

namespace error_number {
inline constexpr int kInvalidProcedureCall = 5;  // "Invalid procedure call or argument"
inline constexpr int kFileNotFound = 53;         // "File not found"
inline constexpr int kPermissionDenied = 70;     // "Permission denied"
inline constexpr int kPathNotFound = 76;         // "Path not found"
inline constexpr int kSubscriptOutOfRange = 9;   // "Subscript out of range"
inline constexpr int kDeviceIoError = 57;        // "Device I/O error"
inline constexpr int kAutomationError = 440;     // "Automation error"
}  // namespace error_number

class PlatformError : public std::runtime_error {
  public:
    PlatformError(int number, std::string description)
        : std::runtime_error(description), number_(number), description_(std::move(description)) {}

    int number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }

    static PlatformError fileNotFound() { return {error_number::kFileNotFound, "File not found"}; }
    static PlatformError pathNotFound() { return {error_number::kPathNotFound, "Path not found"}; }
    static PlatformError permissionDenied() {
        return {error_number::kPermissionDenied, "Permission denied"};
    }
    static PlatformError invalidArgument() {
        return {error_number::kInvalidProcedureCall, "Invalid procedure call or argument"};
    }
    static PlatformError subscriptOutOfRange() {
        return {error_number::kSubscriptOutOfRange, "Subscript out of range"};
    }

  private:
    int number_;
    std::string description_;
};

}  // namespace vellumor
