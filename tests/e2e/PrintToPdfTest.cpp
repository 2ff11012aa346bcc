// Print to PDF on the stand-in machine: the values written as the export run writes them, the
// command the locator and the handshake build, started through the process service, and the
// real print program and printer driver producing the PDF that the registry names.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/Handshake.h"
#include "engine/Wordpad.h"
#include "platform/posix/PosixHandshakeLock.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/PosixRegistry.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::string binDir() {
    const char* bin = std::getenv("VELLUMOR_BIN_DIR");
    return bin != nullptr ? bin : "";
}

std::string pdfText(const std::string& pdf) {
    QProcess process;
    process.start("pdftotext", {QString::fromStdString(pdf), "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().simplified().toStdString();
}

class PrintToPdfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"rtf-print", "brindlecove-pdf-writer", "vellumor-platform"})
            if (binDir().empty() || !fs::exists(fs::path(binDir()) / tool))
                GTEST_SKIP() << tool << " is not built in VELLUMOR_BIN_DIR";
        setenv("VELLUMOR_PLATFORM_ROOT", root.path().c_str(), 1);
        QProcess install;
        install.start(QString::fromStdString(binDir() + "/vellumor-platform"), {"install"});
        ASSERT_TRUE(install.waitForFinished(30000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }

    // One document as a run prints it: its turn at the handshake, the values, then the print
    // command, started without waiting; the test alone waits for the print to end.
    void print(const std::string& document, const std::string& outputPath) {
        PosixHandshakeLock turn;
        ASSERT_TRUE(turn.acquireWithin(60));
        PosixRegistry registry;
        const RegistryKey key = OpenPrinterKey(registry);
        WritePrinterValue(registry, key, kOutputFileValue, outputPath);
        WritePrinterValue(registry, key, kBypassSaveAsValue, "1");
        ClosePrinterKey(registry, key);
        const std::string command = BuildPrintCommand(WordpadPath(registry), document);
        PosixProcessStarter processes;
        const std::unique_ptr<StartedProcess> job = StartPrint(processes, command);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (job->isRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(job->exitStatus(), 0) << command << "\n" << job->errorOutput();
    }

    TempFolder root;
    TempFolder files;
};

TEST_F(PrintToPdfTest, DocumentWithBlanksInItsPathBecomesThePdfTheRegistryNames) {
    const std::string document =
        files.file("my documents/first letter.rtf", "{\\rtf1\\ansi Alpha bravo charlie\\par}");
    const std::string pdf = files.folder("pdf out") + "/first letter.pdf";
    print(document, pdf);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_NE(pdfText(pdf).find("Alpha bravo charlie"), std::string::npos) << pdfText(pdf);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(pdf).parent_path()),
                            fs::directory_iterator()),
              1);  // no temporary file left beside it
}

TEST_F(PrintToPdfTest, TwoDocumentsInARowGiveTwoPdfs) {
    const std::string first = files.file("in/one.rtf", "{\\rtf1\\ansi Delta echo\\par}");
    const std::string second = files.file("in/two words.rtf", "{\\rtf1\\ansi Foxtrot golf\\par}");
    const std::string firstPdf = files.folder("out a") + "/one.pdf";
    const std::string secondPdf = files.folder("out b") + "/two words.pdf";
    print(first, firstPdf);
    print(second, secondPdf);
    EXPECT_NE(pdfText(firstPdf).find("Delta echo"), std::string::npos);
    EXPECT_NE(pdfText(secondPdf).find("Foxtrot golf"), std::string::npos);
    EXPECT_EQ(pdfText(firstPdf).find("Foxtrot"), std::string::npos);
}

TEST_F(PrintToPdfTest, ConcurrentRunsTakeTurnsAndEveryPdfHoldsItsOwnDocument) {
    constexpr int kJobs = 20;
    const std::string out = files.folder("out");
    std::vector<std::thread> runs;
    for (int job = 0; job < kJobs; ++job) {
        const std::string word = "document" + std::to_string(job) + "marker";
        const std::string document =
            files.file("in/" + std::to_string(job) + ".rtf", "{\\rtf1\\ansi " + word + "\\par}");
        runs.emplace_back([this, document, out, job] {
            print(document, out + "/" + std::to_string(job) + ".pdf");
        });
    }
    for (std::thread& run : runs) run.join();
    for (int job = 0; job < kJobs; ++job) {
        const std::string text = pdfText(out + "/" + std::to_string(job) + ".pdf");
        EXPECT_EQ(text, "document" + std::to_string(job) + "marker") << job;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), kJobs);

    // Another process's job (a script holding the lock with flock(1)) makes a print wait; a
    // print started under that lock goes ahead, as the script's own.
    const QString lockFile = QString::fromStdString(root.path() + "/handshake.lock");
    const QString program = QString::fromStdString(binDir() + "/rtf-print");
    const QString document = QString::fromStdString(files.path() + "/in/0.rtf");
    QProcess script;
    script.start("flock", {lockFile, "sleep", "2"});
    PosixHandshakeLock probe;
    while (probe.tryAcquire()) {  // until the script has it
        probe.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QProcess waiting;
    waiting.start(program, {"/p", document});
    EXPECT_FALSE(waiting.waitForFinished(1000));
    QProcess scriptsOwn;
    scriptsOwn.start("flock", {lockFile, program, "/p", document});
    EXPECT_TRUE(scriptsOwn.waitForFinished(30000));
    EXPECT_EQ(scriptsOwn.exitCode(), 0) << scriptsOwn.readAllStandardError().toStdString();
    EXPECT_TRUE(waiting.waitForFinished(30000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
    script.waitForFinished();
}

}  // namespace
}  // namespace vellumor
