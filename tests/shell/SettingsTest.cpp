// The settings store on its real INI file: missing versus empty, written through at once, and
// two writers never corrupting the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <sstream>

#include <QProcess>

#include "platform/posix/IniProfileStore.h"
#include "shell/Settings.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::TempFolder;

TEST(Settings, MissingValueGivesTheDefaultButAnEmptyOneStaysEmpty) {
    TempFolder config;
    IniProfileStore store(config.path());
    EXPECT_EQ(ReadSetting(store, "Location", "/home/u1/Desktop/"), "/home/u1/Desktop/");
    WriteSetting(store, "Location", "");
    EXPECT_EQ(ReadSetting(store, "Location", "/home/u1/Desktop/"), "");
}

TEST(Settings, WritesReachTheFileBeforeReturning) {
    TempFolder config;
    IniProfileStore store(config.path());
    WriteSetting(store, "Location", "/srv/pdf 100%/");
    WriteSetting(store, "ShowAgain", "1");
    const std::string text = vellumor::testing::readWholeFile(config.path() + "/Brindlecove.ini");
    EXPECT_NE(text.find("[Vellumor]"), std::string::npos);
    EXPECT_NE(text.find("ShowAgain=1"), std::string::npos);
    IniProfileStore other(config.path());
    EXPECT_EQ(ReadSetting(other, "Location", ""), "/srv/pdf 100%/");
}

TEST(Settings, DefaultsToTheXdgConfigurationFolder) {
    // The test main points XDG_CONFIG_HOME at a temporary folder.
    IniProfileStore store;
    WriteSetting(store, "Extension", "txt");
    EXPECT_EQ(vellumor::testing::readWholeFile(std::string(std::getenv("XDG_CONFIG_HOME")) +
                                               "/Brindlecove.ini")
                      .find("Extension=txt") != std::string::npos,
              true);
}

TEST(Settings, UnwritableStoreFailsToTheCaller) {
    TempFolder config;
    const std::string locked = config.folder("locked");
    IniProfileStore store(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    EXPECT_ANY_THROW(WriteSetting(store, "Location", "x"));
}

TEST(Settings, ManyInterleavedWritesLeaveAReadableFile) {
    TempFolder config;
    IniProfileStore first(config.path()), second(config.path());
    for (int i = 0; i < 50; ++i) {
        WriteSetting(first, "Location", "/a/" + std::to_string(i));
        WriteSetting(second, "Extension", "e" + std::to_string(i));
    }
    EXPECT_EQ(ReadSetting(first, "Location", ""), "/a/49");
    EXPECT_EQ(ReadSetting(first, "Extension", ""), "e49");
}

}  // namespace
}  // namespace vellumor
