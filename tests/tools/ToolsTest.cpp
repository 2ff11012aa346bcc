// The stand-in programs as the user and the program run them: vellumor-platform's install and
// inspection, and rtf-print's failures.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/posix/PosixPrinters.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

struct ToolRun {
    int status = -1;
    std::string out, err;
};

std::string binDir() {
    const char* bin = std::getenv("VELLUMOR_BIN_DIR");
    return bin != nullptr ? bin : "";
}

ToolRun run(const std::string& tool, const QStringList& args) {
    QProcess process;
    process.start(QString::fromStdString(binDir() + "/" + tool), args);
    ToolRun result;
    if (!process.waitForFinished(30000)) return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The copies kept of corrupt files in a folder.
std::vector<std::string> corruptCopies(const std::string& folder) {
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            copies.push_back(entry.path());
    return copies;
}

class ToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (binDir().empty() || !fs::exists(binDir() + "/vellumor-platform"))
            GTEST_SKIP() << "VELLUMOR_BIN_DIR holds no built tools";
        setenv("VELLUMOR_PLATFORM_ROOT", root.path().c_str(), 1);
    }
    TempFolder root;
    TempFolder files;
};

TEST_F(ToolsTest, InstallRegistersThePrintProgramAndThePrinterOnce) {
    const ToolRun first = run("vellumor-platform", {"install"});
    ASSERT_EQ(first.status, 0) << first.err;
    const ToolRun server =
        run("vellumor-platform",
            {"reg", "query", "hkcr\\WORDPAD.Document.1\\Protocol\\StdFileEditing\\Server"});
    EXPECT_EQ(server.status, 0) << server.err;
    EXPECT_EQ(server.out, binDir() + "/rtf-print\n");
    EXPECT_EQ(run("vellumor-platform", {"printers"}).out, "* Brindlecove PDF Writer\n");

    const std::string hive = contents(root.path() + "/registry/HKEY_CLASSES_ROOT.ini");
    const std::string table = contents(root.path() + "/printers.ini");
    const ToolRun second = run("vellumor-platform", {"install"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(contents(root.path() + "/registry/HKEY_CLASSES_ROOT.ini"), hive);
    EXPECT_EQ(contents(root.path() + "/printers.ini"), table);
}

TEST_F(ToolsTest, InstallKeepsAnExistingDefaultPrinter) {
    PosixPrinters printers;
    printers.addPrinter("Office Laser", "/usr/bin/laser");
    printers.setDefaultPrinter("Office Laser");
    ASSERT_EQ(run("vellumor-platform", {"install"}).status, 0);
    EXPECT_EQ(run("vellumor-platform", {"printers"}).out,
              "* Office Laser\n  Brindlecove PDF Writer\n");
    EXPECT_EQ(run("vellumor-platform", {"printers", "default", "brindlecove pdf writer"}).status,
              0);
    EXPECT_EQ(run("vellumor-platform", {"printers", "default"}).out, "Brindlecove PDF Writer\n");
    const ToolRun unknown = run("vellumor-platform", {"printers", "default", "Nope"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("\"Nope\""), std::string::npos) << unknown.err;
}

TEST_F(ToolsTest, RegSetAndQuery) {
    const QString key = "HKEY_CURRENT_USER\\Software\\Brindlecove PDF Writer";
    EXPECT_EQ(run("vellumor-platform", {"reg", "query", key, "OutputFile"}).status, 1);
    EXPECT_EQ(run("vellumor-platform", {"reg", "set", key, "OutputFile", "/out/a b.pdf"}).status,
              0);
    EXPECT_EQ(run("vellumor-platform",
                  {"reg", "query", "HKCU\\software\\brindlecove pdf writer", "outputfile"})
                  .out,
              "/out/a b.pdf\n");
    EXPECT_EQ(run("vellumor-platform", {"reg", "query", key}).status, 1);  // no default value
    EXPECT_EQ(run("vellumor-platform", {"reg", "query", "HKLM\\Software"}).status, 1);
}

TEST_F(ToolsTest, RtfPrintFailuresNameTheDocumentAndLeaveNothing) {
    const std::string document = files.file("in/letter one.rtf", "{\\rtf1 Hello}");
    const std::string out = files.folder("out");

    const ToolRun noPrinter = run("rtf-print", {"/p", QString::fromStdString(document)});
    EXPECT_EQ(noPrinter.status, 1);
    EXPECT_NE(noPrinter.err.find(document + ": no default printer is set"), std::string::npos)
        << noPrinter.err;

    ASSERT_EQ(run("vellumor-platform", {"install"}).status, 0);
    const ToolRun notInstalled =
        run("rtf-print", {"/pt", QString::fromStdString(document), "Office Laser"});
    EXPECT_EQ(notInstalled.status, 1);
    EXPECT_NE(notInstalled.err.find("\"Office Laser\" is not installed"), std::string::npos);

    // The driver refuses (no "OutputFile" yet): its reason reaches the one line.
    const ToolRun refused = run("rtf-print", {"/p", QString::fromStdString(document)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(
        refused.err.find(document + ": the printer \"Brindlecove PDF Writer\" did not complete"),
        std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("no output file is set"), std::string::npos) << refused.err;

    const ToolRun missing =
        run("rtf-print", {"--output", QString::fromStdString(out + "/x.pdf"),
                          QString::fromStdString(files.path() + "/missing.rtf")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.rtf"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(out));

    const ToolRun direct = run("rtf-print", {"--output", QString::fromStdString(out + "/x.pdf"),
                                             QString::fromStdString(document)});
    EXPECT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(contents(out + "/x.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    EXPECT_EQ(run("rtf-print", {"/x", "a"}).status, 2);
}

TEST_F(ToolsTest, RtfPrintBatchNamesAsTheExportRunAndFailsOnlyTheBadDocuments) {
    const std::string first = files.file("a/letter.rtf", "{\\rtf1 One}");
    const std::string second = files.file("b/Letter.RTF", "{\\rtf1 Two}");
    const std::string missing = files.path() + "/c/missing.rtf";
    const std::string notes = files.file("b/notes", "plain text");
    const std::string out = files.folder("out");
    const ToolRun batch =
        run("rtf-print", {"--jobs", "2", "--output-dir", QString::fromStdString(out),
                          QString::fromStdString(first), QString::fromStdString(second),
                          QString::fromStdString(missing), QString::fromStdString(notes)});
    EXPECT_EQ(batch.status, 1) << batch.err;
    const std::string lines = "ok " + first + " -> " + out + "/letter.pdf\n" + "ok " + second +
                              " -> " + out + "/Letter (2).pdf\n" + "failed " + missing + ": ";
    EXPECT_EQ(batch.out.substr(0, lines.size()), lines) << batch.out;
    EXPECT_NE(batch.out.find("\nok " + notes + " -> " + out + "/notes.pdf\n"), std::string::npos)
        << batch.out;
    for (const char* pdf : {"letter.pdf", "Letter (2).pdf", "notes.pdf"})
        EXPECT_EQ(contents(out + "/" + pdf).rfind("%PDF-", 0), 0u) << pdf;
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);

    const ToolRun allGood = run("rtf-print", {"--output-dir=" + QString::fromStdString(out),
                                              QString::fromStdString(first)});
    EXPECT_EQ(allGood.status, 0) << allGood.err;
    EXPECT_EQ(allGood.out, "ok " + first + " -> " + out + "/letter.pdf\n");

    // Wrong options: one line and status 2.
    for (const QStringList& wrong :
         {QStringList{"--output-dir", QString::fromStdString(out)},
          QStringList{"--jobs", "0", "--output-dir", QString::fromStdString(out), "x.rtf"},
          QStringList{"--output-dir", QString::fromStdString(files.path() + "/none"), "x.rtf"},
          QStringList{"--output-dir", QString::fromStdString(out), "--fast", "x.rtf"}}) {
        const ToolRun refused = run("rtf-print", wrong);
        EXPECT_EQ(refused.status, 2) << wrong.join(' ').toStdString();
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    }
    const ToolRun help = run("rtf-print", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--jobs N"), std::string::npos);
}

TEST_F(ToolsTest, ConcurrentRegistryWritesAllLand) {
    constexpr int kWriters = 50;
    const QString key = "HKCU\\Software\\Many";
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(
            QString::fromStdString(binDir() + "/vellumor-platform"),
            {"reg", "set", key, "Value" + QString::number(i), QString::number(i)});
    }
    for (auto& writer : writers) ASSERT_TRUE(writer->waitForFinished(30000));
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(run("vellumor-platform", {"reg", "query", key, "Value" + QString::number(i)}).out,
                  std::to_string(i) + "\n");
}

TEST_F(ToolsTest, ACorruptHiveOrPrinterTableIsNamedAndCopiedAsideBeforeARewrite) {
    ASSERT_EQ(run("vellumor-platform", {"install"}).status, 0);
    const std::string hive = root.path() + "/registry/HKEY_CURRENT_USER.ini";
    const std::string cut = "[Software\\Brindlecove PDF Wri";
    std::ofstream(hive, std::ios::binary) << cut;
    const QString key = "HKCU\\Software\\Brindlecove PDF Writer";
    const ToolRun query = run("vellumor-platform", {"reg", "query", key, "OutputFile"});
    EXPECT_EQ(query.status, 1);
    EXPECT_NE(query.err.find("the registry file " + hive + " is corrupt"), std::string::npos)
        << query.err;
    // The driver names it too, instead of calling the key missing.
    const std::string document = files.file("a.rtf", "{\\rtf1 a}");
    const ToolRun print = run("rtf-print", {"/p", QString::fromStdString(document)});
    EXPECT_NE(print.err.find(hive + " is corrupt"), std::string::npos) << print.err;

    EXPECT_EQ(run("vellumor-platform", {"reg", "set", key, "OutputFile", "/x.pdf"}).status, 0);
    EXPECT_EQ(run("vellumor-platform", {"reg", "query", key, "OutputFile"}).out, "/x.pdf\n");
    const std::vector<std::string> copies = corruptCopies(root.path() + "/registry");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(contents(copies[0]), cut);

    const std::string table = root.path() + "/printers.ini";
    std::ofstream(table, std::ios::binary)
        << "[Printers]\nsize=1\n1\\Name=Brindlecove\nbroken line\n";
    const ToolRun noTable = run("rtf-print", {"/p", QString::fromStdString(document)});
    EXPECT_EQ(noTable.status, 1);
    EXPECT_NE(noTable.err.find("the printer table " + table + " is corrupt"), std::string::npos)
        << noTable.err;
    // Choosing the default printer rewrites the table with what could be read.
    EXPECT_EQ(run("vellumor-platform", {"printers", "default", "brindlecove"}).status, 0);
    EXPECT_EQ(run("vellumor-platform", {"printers", "default"}).out, "Brindlecove\n");
    EXPECT_EQ(corruptCopies(root.path()).size(), 1u);
}

}  // namespace
}  // namespace vellumor
