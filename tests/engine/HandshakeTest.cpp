// The print handshake: the two values under the printer's key, refusals that stop the print,
// and the print command that reaches the print program whole.
#include <gtest/gtest.h>

#include "engine/Handshake.h"
#include "fakes/Fakes.h"
#include "platform/PlatformError.h"
#include "platform/posix/CommandLine.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/PosixRegistry.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeRegistry;
using testing::TempFolder;

void writeHandshake(Registry& registry, const std::string& outputPath) {
    const RegistryKey key = OpenPrinterKey(registry);
    WritePrinterValue(registry, key, kOutputFileValue, outputPath);
    WritePrinterValue(registry, key, kBypassSaveAsValue, "1");
    ClosePrinterKey(registry, key);
}

TEST(HandshakeTest, ValuesOfTheLastDocumentStay) {
    TempFolder temp;
    PosixRegistry registry(temp.path());
    for (const char* path : {"/pdf/a.pdf", "/pdf/b.pdf", "/pdf/c d.pdf"})
        writeHandshake(registry, path);

    PosixRegistry reader(temp.path());
    RegistryKey key = 0;
    ASSERT_EQ(
        reader.RegOpenKeyA(RegistryHive::CurrentUser, "Software\\Brindlecove PDF Writer", key),
        registry_status::kSuccess);
    std::string text;
    EXPECT_EQ(reader.RegQueryValueExA(key, "OutputFile", text), registry_status::kSuccess);
    EXPECT_EQ(text, "/pdf/c d.pdf");
    EXPECT_EQ(reader.RegQueryValueExA(key, "BypassSaveAs", text), registry_status::kSuccess);
    EXPECT_EQ(text, "1");
}

TEST(HandshakeTest, RegistryRefusalsAreFailures) {
    FakeRegistry registry;
    registry.createStatus = registry_status::kAccessDenied;
    try {
        OpenPrinterKey(registry);
        FAIL() << "a refused key was reported open";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), error_number::kPermissionDenied);
        EXPECT_NE(error.description().find("Software\\Brindlecove PDF Writer"), std::string::npos);
    }
    registry.createStatus = 0;
    registry.setStatus = 1021;
    const RegistryKey key = OpenPrinterKey(registry);
    try {
        WritePrinterValue(registry, key, kOutputFileValue, "/pdf/a.pdf");
        FAIL() << "a refused value was reported written";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), error_number::kDeviceIoError);
        EXPECT_NE(error.description().find("\"OutputFile\""), std::string::npos);
        EXPECT_NE(error.description().find("1021"), std::string::npos);
    }
    ClosePrinterKey(registry, key);
    EXPECT_THROW(ClosePrinterKey(registry, key), PlatformError);
}

TEST(PrintCommandTest, ProgramPathAsGivenThenTheQuotedDocument) {
    EXPECT_EQ(BuildPrintCommand("\"C:\\Program Files\\WORDPAD.EXE\"", "D:\\my docs\\a.rtf"),
              "\"C:\\Program Files\\WORDPAD.EXE\" /p \"D:\\my docs\\a.rtf\"");
    EXPECT_EQ(BuildPrintCommand("/usr/bin/rtf-print", "/d/a.rtf"),
              "/usr/bin/rtf-print /p \"/d/a.rtf\"");
    EXPECT_EQ(BuildPrintCommand("", "/d/a.rtf"), " /p \"/d/a.rtf\"");
}

TEST(PrintCommandTest, QuotesAndTrailingBackslashesAreEscaped) {
    EXPECT_EQ(BuildPrintCommand("/usr/bin/rtf-print", "/d/say \"hi\".rtf"),
              R"(/usr/bin/rtf-print /p "/d/say \"hi\".rtf")");
    EXPECT_EQ(QuoteArgument(R"(a\\"b\)"), R"("a\\\\\"b\\")");
}

TEST(PrintCommandTest, DocumentPathReachesTheProgramWhole) {
    for (const std::string path :
         {"/home/u/My Documents/letter.rtf", "/d/a\\b\\\\c.rtf", "/d/$(id) `x` 'q' & %P% ;*.rtf",
          "/d/tab\there.rtf", "/d/ü ñ.rtf", "/d/say \"hi\".rtf", "/d/\"\"\"", "/d/x\\\"y\\\\\"",
          "/d/odd\\", "\"", "/d/ends in \\\\"}) {
        const CommandLine parsed =
            parseCommandLine(BuildPrintCommand("\"/opt/my app/rtf-print\"", path),
                             [](const std::string&) { return false; });
        EXPECT_EQ(parsed.program, "/opt/my app/rtf-print");
        EXPECT_EQ(parsed.arguments, (std::vector<std::string>{"/p", path}));
    }
}

TEST(StartPrintTest, CommandWithoutAProgramFailsToStart) {
    PosixProcessStarter posix;
    try {
        StartPrint(posix, BuildPrintCommand("", "/d/a.rtf"));
        FAIL() << "a print command without a program started";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), error_number::kFileNotFound);
    }
}

}  // namespace
}  // namespace vellumor
