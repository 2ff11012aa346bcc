// rtf-print's output as the user keeps it: written whole or not at all, never onto the document
// or a device, from regular files only, whatever bytes the paths hold.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::entryNames;
using testing::readWholeFile;
using testing::TempFolder;

struct ToolRun {
    int status = -1;
    std::string err;
};

std::string binDir() {
    const char* bin = std::getenv("VELLUMOR_BIN_DIR");
    return bin != nullptr ? bin : "";
}

// Runs a built tool with arguments as raw bytes (a QString would mend invalid UTF-8);
// fileSizeLimit > 0 makes every file the tool writes fail past that size, as a full disk does;
// stopSignal > 0 is sent to the tool half a second after its start.
ToolRun runTool(const std::string& tool, std::vector<std::string> args, rlim_t fileSizeLimit = 0,
                int stopSignal = 0) {
    TempFolder errors;
    const std::string errorFile = errors.path() + "/stderr";
    args.insert(args.begin(), binDir() + "/" + tool);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (stopSignal > 0) {
        ::usleep(500 * 1000);
        ::kill(child, stopSignal);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), readWholeFile(errorFile)};
}

class RtfPrintOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (binDir().empty() || !fs::exists(binDir() + "/rtf-print"))
            GTEST_SKIP() << "VELLUMOR_BIN_DIR holds no built tools";
        setenv("VELLUMOR_PLATFORM_ROOT", root.path().c_str(), 1);
    }
    void expectFailure(const ToolRun& run, const std::string& because) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(because), std::string::npos) << run.err;
    }
    TempFolder root;
    TempFolder files;
    const std::string document =
        files.file("in/letter.rtf", "{\\rtf1\\ansi " + std::string(3000, 'a') + "\\par}");
    const std::string out = files.folder("out");
};

TEST_F(RtfPrintOutputTest, AFullDiskKeepsTheOldPdfAndFailsTheRun) {
    const std::string pdf = files.file("out/letter.pdf", "the good old PDF");
    const ToolRun full = runTool("rtf-print", {"--output", pdf, document}, 2048);
    expectFailure(full, "letter.rtf: cannot write " + pdf + ": File too large");
    EXPECT_EQ(readWholeFile(pdf), "the good old PDF");
    EXPECT_EQ(entryNames(out), std::vector<std::string>{"letter.pdf"});

    // Printing: the spool file cannot be completed, so the job fails and nothing is delivered.
    ASSERT_EQ(runTool("vellumor-platform", {"install"}).status, 0);
    const std::string key = "HKCU\\Software\\Brindlecove PDF Writer";
    runTool("vellumor-platform", {"reg", "set", key, "OutputFile", out + "/printed.pdf"});
    runTool("vellumor-platform", {"reg", "set", key, "BypassSaveAs", "1"});
    expectFailure(runTool("rtf-print", {"/p", document}, 2048), "File too large");
    EXPECT_EQ(entryNames(out), std::vector<std::string>{"letter.pdf"});
    const ToolRun printed = runTool("rtf-print", {"/p", document});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(readWholeFile(out + "/printed.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(RtfPrintOutputTest, StoppedWhileWritingItLeavesNoTemporaryFile) {
    // Pages full of words: seconds of work, so the signal comes while the PDF is being written.
    std::string words;
    for (int word = 0; word < 300; ++word) words += " words";
    std::string rtf = "{\\rtf1\\ansi ";
    for (int page = 1; page <= 3000; ++page)
        rtf += "Page " + std::to_string(page) + words + "\\page\n";
    const std::string input = files.file("in/long.rtf", rtf + "}");
    for (const int signalNumber : {SIGINT, SIGHUP, SIGTERM}) {
        const ToolRun stopped =
            runTool("rtf-print", {"--output", out + "/long.pdf", input}, 0, signalNumber);
        EXPECT_EQ(stopped.status, -signalNumber) << stopped.err;
        EXPECT_TRUE(entryNames(out).empty()) << signalNumber;
    }
}

TEST_F(RtfPrintOutputTest, NeverWritesOverTheDocumentOrADeviceAndReadsOnlyRegularFiles) {
    const std::string pipe = out + "/pipe.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string original = readWholeFile(document);
    expectFailure(runTool("rtf-print", {"--output", document, document}),
                  "it is the document being converted");
    expectFailure(
        runTool("rtf-print", {"--output", files.path() + "/in/../in/letter.rtf", document}),
        "it is the document being converted");
    expectFailure(runTool("rtf-print", {"--output", pipe, document}), "not a regular file");
    expectFailure(runTool("rtf-print", {"--output", out + "/z.pdf", "/dev/zero"}),
                  "not a regular file");
    expectFailure(runTool("rtf-print", {"--output", out + "/p.pdf", pipe}), "not a regular file");
    EXPECT_EQ(readWholeFile(document), original);
    EXPECT_EQ(entryNames(out), std::vector<std::string>{"pipe.pdf"});

    // Through the printer: "OutputFile" naming the document is refused by the driver.
    ASSERT_EQ(runTool("vellumor-platform", {"install"}).status, 0);
    const std::string key = "HKCU\\Software\\Brindlecove PDF Writer";
    runTool("vellumor-platform", {"reg", "set", key, "OutputFile", document});
    runTool("vellumor-platform", {"reg", "set", key, "BypassSaveAs", "1"});
    expectFailure(runTool("rtf-print", {"/p", document}), "it is the document being converted");
    EXPECT_EQ(readWholeFile(document), original);
}

TEST_F(RtfPrintOutputTest, PathsThatAreNotUtf8TravelAsBytes) {
    const std::string input = files.file("in/caf\xE9.rtf", "{\\rtf1 caf\\'e9\\par}");
    const std::string folder = files.folder("out/\xFF");
    const ToolRun written = runTool("rtf-print", {"--output", folder + "/r\xE9sum\xE9.pdf", input});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{"r\xE9sum\xE9.pdf"});
    EXPECT_EQ(readWholeFile(folder + "/r\xE9sum\xE9.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(RtfPrintOutputTest, LibraryMessagesBecomeTheDocumentsWarnings) {
    // A PNG whose header fails its checksum: libpng complains on standard error.
    const std::string png = "89504e470d0a1a0a0000000d49484452000000100000001008060000000000";
    const std::string input =
        files.file("in/picture.rtf", "{\\rtf1\\ansi {\\pict\\pngblip " + png + "}\\par}");
    const ToolRun printed = runTool("rtf-print", {"--output", out + "/picture.pdf", input});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.err.find(input + ": warning: libpng error"), std::string::npos)
        << printed.err;
    for (std::size_t start = 0; start < printed.err.size();
         start = printed.err.find('\n', start) + 1)
        EXPECT_EQ(printed.err.compare(start, 11, "rtf-print: "), 0) << printed.err;
}

}  // namespace
}  // namespace vellumor
