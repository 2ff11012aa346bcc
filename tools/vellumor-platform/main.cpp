// vellumor-platform: installs and inspects the stand-in machine state (registry hives and
// printer table under $VELLUMOR_PLATFORM_ROOT).
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PlatformError.h"
#include "platform/posix/PlatformRoot.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixRegistry.h"
#include "platform/posix/SharedSettingsFile.h"
#include "platform/posix/StandInRegistration.h"
#include "shell/Product.h"

namespace {

using vellumor::PosixPrinters;
using vellumor::PosixRegistry;
using vellumor::RegistryHive;
using vellumor::RegistryKey;
namespace status = vellumor::registry_status;

int usage() {
    std::fputs(
        "usage: vellumor-platform install\n"
        "       vellumor-platform reg query \"<HIVE>\\<key>\" [<value>]\n"
        "       vellumor-platform reg set \"<HIVE>\\<key>\" <value> <text>   (value \"\": the "
        "default value)\n"
        "       vellumor-platform printers\n"
        "       vellumor-platform printers default [<name>]\n"
        "HIVE is HKEY_CURRENT_USER (HKCU) or HKEY_CLASSES_ROOT (HKCR).\n",
        stderr);
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "vellumor-platform: %s\n", message.c_str());
    return 1;
}

std::optional<std::pair<RegistryHive, std::string>> splitHive(const std::string& fullKey) {
    const std::size_t slash = fullKey.find('\\');
    const auto hive = PosixRegistry::hiveByName(fullKey.substr(0, slash));
    if (!hive) return std::nullopt;
    return std::make_pair(*hive, slash == std::string::npos ? "" : fullKey.substr(slash + 1));
}

long queryValue(PosixRegistry& registry, RegistryHive hive, const std::string& key,
                const std::string& name, std::string& text) {
    RegistryKey handle = 0;
    if (const long opened = registry.RegOpenKeyA(hive, key, handle); opened != status::kSuccess)
        return opened;
    const long result = registry.RegQueryValueExA(handle, name, text);
    registry.RegCloseKey(handle);
    return result;
}

long setValue(PosixRegistry& registry, RegistryHive hive, const std::string& key,
              const std::string& name, const std::string& text) {
    RegistryKey handle = 0;
    long result = registry.RegCreateKeyExA(hive, key, vellumor::kKeyAllAccessNoRead, handle);
    if (result != status::kSuccess) return result;
    result = registry.RegSetValueExA(handle, name, text);
    registry.RegCloseKey(handle);
    return result;
}

int install() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return fail("cannot find its own folder: " + error.message());
    try {
        for (const std::string& change : vellumor::registerStandIns(
                 self.parent_path().string(), vellumor::product::kVirtualPrinterName,
                 vellumor::ExistingRegistration::Replace))
            std::printf("%s\n", change.c_str());
    } catch (const vellumor::PlatformError& failure) {
        return fail(failure.description());
    }
    return 0;
}

int reg(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    const auto key = splitHive(args[1]);
    if (!key)
        return fail("\"" + args[1] +
                    "\" does not start with HKEY_CURRENT_USER or HKEY_CLASSES_ROOT");
    PosixRegistry registry;
    if (args[0] == "query" && args.size() <= 3) {
        const std::string name = args.size() == 3 ? args[2] : "";
        std::string text;
        const long result = queryValue(registry, key->first, key->second, name, text);
        if (result == status::kCorrupt)
            return fail(
                vellumor::corruptFileText("the registry file", registry.hiveFile(key->first)));
        if (result != status::kSuccess)
            return fail(name.empty() ? args[1] + " has no default value"
                                     : args[1] + " has no value \"" + name + "\"");
        std::printf("%s\n", text.c_str());
        return 0;
    }
    if (args[0] == "set" && args.size() == 4) {
        if (const long result = setValue(registry, key->first, key->second, args[2], args[3]);
            result != status::kSuccess)
            return fail("cannot write " + args[1] + " (status " + std::to_string(result) + ")");
        return 0;
    }
    return usage();
}

int printers(const std::vector<std::string>& args) {
    PosixPrinters table;
    try {
        if (args.empty()) {
            const std::optional<std::string> defaultName = table.defaultPrinter();
            for (const vellumor::PrinterEntry& printer : table.printers())
                std::printf("%s%s\n", printer.name == defaultName ? "* " : "  ",
                            printer.name.c_str());
            return 0;
        }
        if (args[0] == "default" && args.size() == 1) {
            const std::optional<std::string> defaultName = table.defaultPrinter();
            if (!defaultName) return fail("no default printer is set");
            std::printf("%s\n", defaultName->c_str());
            return 0;
        }
        if (args[0] == "default" && args.size() == 2) {
            table.setDefaultPrinter(args[1]);
            return 0;
        }
    } catch (const vellumor::PlatformError& failure) {
        return fail(failure.description());
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "install" && rest.empty()) return install();
    if (args[0] == "reg") return reg(rest);
    if (args[0] == "printers") return printers(rest);
    return usage();
}
