// A whole export run on the stand-in machine: the real print program and PDF printer driver,
// the file-backed registry and printer table in a temporary platform root, the real clock.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ExportRun.h"
#include "fakes/Fakes.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/PosixRegistry.h"
#include "platform/posix/SystemClock.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The variable, or the build's own folder when the test runs without it.
std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string(fallback) : value;
}

// The text of a PDF as pdftotext reads it, or "" when it cannot be read.
std::string pdfText(const std::string& pdf) {
    QProcess process;
    process.start("pdftotext", {QString::fromStdString(pdf), "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().simplified().toStdString();
}

std::optional<std::string> printerValue(const std::string& name) {
    PosixRegistry registry;
    RegistryKey key = 0;
    if (registry.RegOpenKeyA(RegistryHive::CurrentUser, "Software\\Brindlecove PDF Writer", key) !=
        registry_status::kSuccess)
        return std::nullopt;
    std::string text;
    const long status = registry.RegQueryValueExA(key, name, text);
    registry.RegCloseKey(key);
    if (status != registry_status::kSuccess) return std::nullopt;
    return text;
}

TEST(ExportRunEndToEnd, ThreeDocumentsBecomeThreePdfsAndAMissingOneIsCounted) {
    const std::string bin = environment("VELLUMOR_BIN_DIR", VELLUMOR_BUILD_BIN_DIR);
    const std::string corpus = environment("VELLUMOR_CORPUS_DIR", VELLUMOR_BUILD_CORPUS_DIR);
    for (const char* tool : {"rtf-print", "brindlecove-pdf-writer", "vellumor-platform"})
        if (bin.empty() || !fs::exists(fs::path(bin) / tool))
            GTEST_SKIP() << tool << " is not built in VELLUMOR_BIN_DIR";
    if (corpus.empty() || !fs::exists(fs::path(corpus) / "tika_testRTF.rtf"))
        GTEST_SKIP() << "VELLUMOR_CORPUS_DIR holds no corpus";

    // The platform root is the test's own temporary folder (set by the test main).
    QProcess install;
    install.start(QString::fromStdString(bin + "/vellumor-platform"), {"install"});
    ASSERT_TRUE(install.waitForFinished(30000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    PosixPrinters printers;
    printers.addPrinter("Office Laser", "/bin/true");
    printers.setDefaultPrinter("Office Laser");

    TempFolder temp;
    const std::string out = temp.folder("out") + "/";
    const std::string missing = temp.path() + "/gone/missing.rtf";
    FileList list;
    for (const char* name : {"tika_testRTF.rtf", "rtfjs_simple5.rtf", "pandoc_formatting.rtf"})
        list.Add(corpus + "/" + name);
    list.Add(missing);

    SystemClock clock;
    QtEventPump events(clock);
    testing::FakeScreen screen;
    testing::FakeMessageBoxes boxes;
    testing::FakeFileDialogs dialogs;
    PosixFileSystem fileSystem;
    testing::FakeShellServices shell;
    testing::FakeProfileStore profile;
    PosixRegistry registry;
    PosixProcessStarter processes;
    const Services services{clock, events,  screen,   boxes,    dialogs,  fileSystem,
                            shell, profile, registry, printers, printers, processes};
    testing::FakeMainWindow window;
    window.folderText = out;
    ExportRun run(services, list, window);

    const double start = clock.monotonicSeconds();
    run.PushButton2_Click();
    const double seconds = clock.monotonicSeconds() - start;

    EXPECT_GE(seconds, 8.0);  // four pauses
    EXPECT_LT(seconds, 30.0);
    EXPECT_TRUE(pdfText(out + "tika_testRTF.pdf").find("indexation Word") != std::string::npos);
    EXPECT_TRUE(pdfText(out + "rtfjs_simple5.pdf").find("This is the third paragraph.") !=
                std::string::npos);
    EXPECT_TRUE(pdfText(out + "pandoc_formatting.pdf").find("This is a test of FORMATTING.") !=
                std::string::npos);
    EXPECT_FALSE(fs::exists(out + "missing.pdf"));

    EXPECT_EQ(printers.defaultPrinter(), "Office Laser");
    EXPECT_EQ(printerValue("OutputFile"), out + "missing.pdf");
    EXPECT_EQ(printerValue("BypassSaveAs"), "1");

    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& text = boxes.shown[0].text;
    EXPECT_EQ(text.rfind("Done.\r\n\r\n1 of 4 documents could not be converted:\r\n" + missing +
                             ": the print program failed: ",
                         0),
              0u)
        << text;
    EXPECT_EQ(window.progressValue, 0);
    EXPECT_EQ(window.pointerState, pointer::kDefault);
}

}  // namespace
}  // namespace vellumor
