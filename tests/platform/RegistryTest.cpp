// The file-backed registry hives: names without regard to case, default values, status codes,
// and writes that other processes see at once.
#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/PosixRegistry.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::TempFolder;
namespace status = registry_status;

constexpr const char* kKey = "Software\\Brindlecove PDF Writer";

class RegistryTest : public ::testing::Test {
  protected:
    TempFolder temp;
    PosixRegistry registry{temp.path()};

    RegistryKey create(RegistryHive hive, const std::string& path) {
        RegistryKey key = 0;
        EXPECT_EQ(registry.RegCreateKeyExA(hive, path, kKeyAllAccessNoRead, key), status::kSuccess);
        return key;
    }
};

TEST_F(RegistryTest, KeyAndValueNamesCompareWithoutCase) {
    const RegistryKey key = create(RegistryHive::CurrentUser, kKey);
    ASSERT_EQ(registry.RegSetValueExA(key, "OutputFile", "/out/a.pdf"), status::kSuccess);
    ASSERT_EQ(registry.RegCloseKey(key), status::kSuccess);

    RegistryKey same = 0;
    ASSERT_EQ(
        registry.RegOpenKeyA(RegistryHive::CurrentUser, "SOFTWARE\\brindlecove pdf writer", same),
        status::kSuccess);
    std::string text;
    EXPECT_EQ(registry.RegQueryValueExA(same, "outputfile", text), status::kSuccess);
    EXPECT_EQ(text, "/out/a.pdf");
    // A write under another spelling replaces the value and keeps the first spelling.
    EXPECT_EQ(registry.RegSetValueExA(same, "OUTPUTFILE", "/out/b.pdf"), status::kSuccess);
    EXPECT_EQ(registry.RegQueryValueExA(same, "OutputFile", text), status::kSuccess);
    EXPECT_EQ(text, "/out/b.pdf");
    const std::string hive =
        vellumor::testing::readWholeFile(registry.hiveFile(RegistryHive::CurrentUser));
    EXPECT_NE(hive.find("OutputFile="), std::string::npos) << hive;
    EXPECT_EQ(hive.find("OUTPUTFILE"), std::string::npos) << hive;
    // Creating the key again under another spelling opens the same key.
    const RegistryKey again = create(RegistryHive::CurrentUser, "software\\BRINDLECOVE PDF WRITER");
    EXPECT_EQ(registry.RegQueryValueExA(again, "OutputFile", text), status::kSuccess);
    EXPECT_EQ(text, "/out/b.pdf");
}

TEST_F(RegistryTest, DefaultValueIsTheUnnamedOne) {
    const RegistryKey server = create(RegistryHive::ClassesRoot, "Wordpad.Document.1\\Server");
    ASSERT_EQ(registry.RegSetValueExA(server, "", "\"/opt/my app/rtf-print\""), status::kSuccess);
    ASSERT_EQ(registry.RegSetValueExA(server, "@", "a value named @"), status::kSuccess);
    ASSERT_EQ(registry.RegSetValueExA(server, "a/b%2F", "slash"), status::kSuccess);

    RegistryKey parent = 0;
    ASSERT_EQ(registry.RegOpenKeyA(RegistryHive::ClassesRoot, "wordpad.document.1", parent),
              status::kSuccess);
    std::string text;
    EXPECT_EQ(registry.RegQueryValueA(parent, "SERVER", text, 260), status::kSuccess);
    EXPECT_EQ(text, "\"/opt/my app/rtf-print\"");
    EXPECT_EQ(registry.RegQueryValueExA(server, "", text), status::kSuccess);
    EXPECT_EQ(text, "\"/opt/my app/rtf-print\"");
    EXPECT_EQ(registry.RegQueryValueExA(server, "@", text), status::kSuccess);
    EXPECT_EQ(text, "a value named @");
    EXPECT_EQ(registry.RegQueryValueExA(server, "A/B%2f", text), status::kSuccess);
    EXPECT_EQ(text, "slash");

    // An intermediate key exists without values; its default value reads as empty text.
    text = "untouched";
    EXPECT_EQ(registry.RegQueryValueA(parent, "", text, 260), status::kSuccess);
    EXPECT_EQ(text, "");
    EXPECT_EQ(registry.RegQueryValueExA(parent, "", text), status::kFileNotFound);
}

TEST_F(RegistryTest, BufferLengthBoundsTheDefaultValue) {
    const RegistryKey key = create(RegistryHive::ClassesRoot, "K");
    RegistryKey root = 0;
    ASSERT_EQ(registry.RegOpenKeyA(RegistryHive::ClassesRoot, "", root), status::kSuccess);
    std::string text;
    ASSERT_EQ(registry.RegSetValueExA(key, "", std::string(259, 'x')), status::kSuccess);
    EXPECT_EQ(registry.RegQueryValueA(root, "K", text, 260), status::kSuccess);
    EXPECT_EQ(text.size(), 259u);
    ASSERT_EQ(registry.RegSetValueExA(key, "", std::string(260, 'y')), status::kSuccess);
    text = "untouched";
    EXPECT_EQ(registry.RegQueryValueA(root, "K", text, 260), status::kMoreData);
    EXPECT_EQ(text, "untouched");
}

TEST_F(RegistryTest, StatusCodesForMissingKeysBadPathsAndHandles) {
    RegistryKey key = 0;
    EXPECT_EQ(registry.RegOpenKeyA(RegistryHive::CurrentUser, kKey, key), status::kFileNotFound);
    EXPECT_EQ(registry.RegCreateKeyExA(RegistryHive::CurrentUser, "a\\\\b", 0x3F, key),
              status::kBadPathName);
    EXPECT_EQ(registry.RegCreateKeyExA(RegistryHive::CurrentUser, "\\a", 0x3F, key),
              status::kBadPathName);
    std::string text;
    EXPECT_EQ(registry.RegSetValueExA(77, "x", "y"), status::kInvalidHandle);
    EXPECT_EQ(registry.RegQueryValueA(77, "", text, 260), status::kInvalidHandle);
    EXPECT_EQ(registry.RegQueryValueExA(77, "", text), status::kInvalidHandle);
    const RegistryKey created = create(RegistryHive::CurrentUser, "a\\b\\");
    EXPECT_EQ(registry.RegQueryValueExA(created, "missing", text), status::kFileNotFound);
    EXPECT_EQ(registry.RegCloseKey(created), status::kSuccess);
    EXPECT_EQ(registry.RegCloseKey(created), status::kInvalidHandle);
    // The hives are separate.
    EXPECT_EQ(registry.RegOpenKeyA(RegistryHive::ClassesRoot, "a\\b", key), status::kFileNotFound);
    EXPECT_EQ(registry.RegOpenKeyA(RegistryHive::CurrentUser, "A", key), status::kSuccess);
}

TEST_F(RegistryTest, EveryWriteIsOnDiskForAnotherReader) {
    const RegistryKey key = create(RegistryHive::CurrentUser, kKey);
    PosixRegistry otherProcess(temp.path());
    for (const std::string path : {"/out/first.pdf", "/out/second document.pdf"}) {
        ASSERT_EQ(registry.RegSetValueExA(key, "OutputFile", path), status::kSuccess);
        RegistryKey other = 0;
        ASSERT_EQ(otherProcess.RegOpenKeyA(RegistryHive::CurrentUser, kKey, other),
                  status::kSuccess);
        std::string text;
        EXPECT_EQ(otherProcess.RegQueryValueExA(other, "OutputFile", text), status::kSuccess);
        EXPECT_EQ(text, path);
        otherProcess.RegCloseKey(other);
    }
    // Texts that look special to a settings file come back as written.
    for (const std::string text : {"@Variant(x)", "a, b, c", " lead;trail ", "\"q\" \\ =", "1"}) {
        ASSERT_EQ(registry.RegSetValueExA(key, "Text", text), status::kSuccess);
        std::string read;
        RegistryKey other = 0;
        otherProcess.RegOpenKeyA(RegistryHive::CurrentUser, kKey, other);
        EXPECT_EQ(otherProcess.RegQueryValueExA(other, "text", read), status::kSuccess);
        EXPECT_EQ(read, text);
    }
}

TEST_F(RegistryTest, RefusedWritesReturnAccessDenied) {
    // The registry folder cannot be made: a plain file stands in its place.
    TempFolder blocked;
    blocked.file("registry", "not a folder");
    PosixRegistry refusing(blocked.path());
    RegistryKey key = 0;
    EXPECT_EQ(refusing.RegCreateKeyExA(RegistryHive::CurrentUser, kKey, 0x3F, key),
              status::kAccessDenied);

    // The hive cannot be replaced: a folder stands under its name.
    const RegistryKey open = create(RegistryHive::CurrentUser, kKey);
    const std::string hive = registry.hiveFile(RegistryHive::CurrentUser);
    std::filesystem::remove(hive);
    std::filesystem::create_directories(hive + "/x");
    EXPECT_NE(registry.RegSetValueExA(open, "OutputFile", "/out/a.pdf"), status::kSuccess);
    EXPECT_NE(registry.RegCreateKeyExA(RegistryHive::CurrentUser, "Other", 0x3F, key),
              status::kSuccess);
}

}  // namespace
}  // namespace vellumor
