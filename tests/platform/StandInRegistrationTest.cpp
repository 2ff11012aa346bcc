// Registering an installation's print program and printer: on a fresh platform root, over a
// registration that an uninstalled copy left behind, and beside one that still works.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PlatformError.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixRegistry.h"
#include "platform/posix/StandInRegistration.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr const char* kPrinter = "Brindlecove PDF Writer";

class StandInRegistrationTest : public ::testing::Test {
  protected:
    // A program folder holding the two stand-ins, as an installation or a build has them.
    std::string installation(const std::string& name) {
        const std::string folder = programs.folder(name);
        for (const char* program : {"rtf-print", "brindlecove-pdf-writer"}) {
            programs.file(name + "/" + program, "#!/bin/sh\n");
            fs::permissions(folder + "/" + program, fs::perms::owner_all);
        }
        return folder;
    }
    std::string printProgram() {
        PosixRegistry registry(root.path());
        RegistryKey key = 0;
        std::string text;
        if (registry.RegOpenKeyA(RegistryHive::ClassesRoot, kPrintProgramServerKey, key) == 0)
            registry.RegQueryValueExA(key, "", text);
        return text;
    }
    std::vector<std::string> registerOnStart(const std::string& folder) {
        return registerStandIns(folder, kPrinter, ExistingRegistration::KeepWhileItExists,
                                root.path());
    }

    TempFolder root;
    TempFolder programs;
    PosixPrinters printers{root.path()};
};

TEST_F(StandInRegistrationTest, AFreshRootGetsTheProgramThePrinterAndTheDefault) {
    const std::string folder = installation("opt app");
    EXPECT_EQ(registerOnStart(folder).size(), 3u);
    EXPECT_EQ(printProgram(), "\"" + folder + "/rtf-print\"");
    EXPECT_EQ(printers.find(kPrinter)->driverCommand, "\"" + folder + "/brindlecove-pdf-writer\"");
    EXPECT_EQ(printers.defaultPrinter(), kPrinter);
    EXPECT_TRUE(registerOnStart(folder).empty());  // the second start changes nothing
}

TEST_F(StandInRegistrationTest, ARegistrationOfAnUninstalledCopyIsReplaced) {
    const std::string gone = installation("old");
    registerOnStart(gone);
    printers.addPrinter("Office Laser", "/bin/sh");
    printers.setDefaultPrinter("Office Laser");
    fs::remove_all(gone);

    const std::string folder = installation("new");
    EXPECT_EQ(registerOnStart(folder).size(), 2u);
    EXPECT_EQ(printProgram(), folder + "/rtf-print");
    EXPECT_EQ(printers.find(kPrinter)->driverCommand, folder + "/brindlecove-pdf-writer");
    EXPECT_EQ(printers.defaultPrinter(), "Office Laser");  // the user's default stays
}

TEST_F(StandInRegistrationTest, AWorkingRegistrationStaysUnlessReplacedOnRequest) {
    const std::string build = installation("build");
    registerOnStart(build);
    const std::string installed = installation("installed");
    EXPECT_TRUE(registerOnStart(installed).empty());
    EXPECT_EQ(printProgram(), build + "/rtf-print");

    EXPECT_EQ(
        registerStandIns(installed, kPrinter, ExistingRegistration::Replace, root.path()).size(),
        2u);
    EXPECT_EQ(printProgram(), installed + "/rtf-print");
    EXPECT_EQ(printers.find(kPrinter)->driverCommand, installed + "/brindlecove-pdf-writer");

    fs::remove(installed + "/rtf-print");
    EXPECT_THROW(registerOnStart(installed), PlatformError);
}

}  // namespace
}  // namespace vellumor
