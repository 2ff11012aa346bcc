// The virtual printer's driver: a job becomes the file "OutputFile" names, or is refused with
// nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "PdfWriterJob.h"
#include "fakes/Fakes.h"
#include "support/TempFolder.h"

namespace vellumor::pdfwriter {
namespace {

namespace fs = std::filesystem;
using testing::entryNames;
using testing::FakeRegistry;
using testing::TempFolder;

constexpr const char* kKey = "Software\\Brindlecove PDF Writer";
// The smallest whole PDF: header, a cross-reference table, its pointer and the end marker.
std::string wholePdf() {
    const std::string body = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
    return body + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 >>\n" +
           "startxref\n" + std::to_string(body.size()) + "\n%%EOF\n";
}
const std::string kPdf = wholePdf();

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PdfWriterJobTest : public ::testing::Test {
  protected:
    TempFolder temp;
    FakeRegistry registry;
    std::string spool = temp.file("spool/job.pdf", kPdf);
    std::string out = temp.folder("out dir");

    void set(const std::string& name, const std::string& text) {
        registry.setValue(RegistryHive::CurrentUser, kKey, name, text);
    }
    void expectRefused(const JobOutcome& outcome, const std::string& because) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.message.find(because), std::string::npos) << outcome.message;
    }
};

TEST_F(PdfWriterJobTest, JobIsWrittenToOutputFileReplacingAnOlderOne) {
    const std::string target = out + "/my letter.pdf";
    std::ofstream(target) << "older";
    set("outputfile", target);  // names as any spelling
    set("BYPASSSAVEAS", "1");
    const JobOutcome outcome = writeJob(registry, spool, false);
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_EQ(contents(target), kPdf);
    EXPECT_EQ(entryNames(out), std::vector<std::string>{"my letter.pdf"});
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PdfWriterJobTest, MissingKeyOrValueIsRefused) {
    expectRefused(writeJob(registry, spool, false), "is missing");
    set("BypassSaveAs", "1");
    expectRefused(writeJob(registry, spool, false), "\"OutputFile\"");
    set("OutputFile", "");
    expectRefused(writeJob(registry, spool, false), "\"OutputFile\"");
    EXPECT_TRUE(entryNames(out).empty());
}

TEST_F(PdfWriterJobTest, WithoutBypassSaveAsNothingIsWritten) {
    set("OutputFile", out + "/a.pdf");
    expectRefused(writeJob(registry, spool, false), "no display");
    set("BypassSaveAs", "0");
    expectRefused(writeJob(registry, spool, false), "is not \"1\"");
    set("BypassSaveAs", "1 ");
    expectRefused(writeJob(registry, spool, true), "no save dialog");
    EXPECT_TRUE(entryNames(out).empty());
}

TEST_F(PdfWriterJobTest, MissingFolderIsNotCreated) {
    set("BypassSaveAs", "1");
    set("OutputFile", out + "/gone/a.pdf");
    expectRefused(writeJob(registry, spool, false), "does not exist");
    EXPECT_FALSE(fs::exists(out + "/gone"));
    set("OutputFile", "relative/a.pdf");
    expectRefused(writeJob(registry, spool, false), "is not a full path");
}

TEST_F(PdfWriterJobTest, UnwritableTargetLeavesNothingBehind) {
    set("BypassSaveAs", "1");
    // A folder stands under the final name: the temporary file is written, then must go.
    fs::create_directories(out + "/taken.pdf/inside");
    set("OutputFile", out + "/taken.pdf");
    expectRefused(writeJob(registry, spool, false), "cannot write");
    EXPECT_EQ(entryNames(out), std::vector<std::string>{"taken.pdf"});

    // A folder that refuses new files (the superuser may write anywhere on disk, not in /proc).
    std::string folder = "/proc";
    if (::geteuid() != 0) {
        folder = temp.folder("locked");
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    set("OutputFile", folder + "/a.pdf");
    expectRefused(writeJob(registry, spool, false), "cannot write");
    if (folder != "/proc") {
        EXPECT_TRUE(entryNames(folder).empty());
    }
}

TEST_F(PdfWriterJobTest, JobThatIsNotAPdfIsRefused) {
    set("BypassSaveAs", "1");
    set("OutputFile", out + "/a.pdf");
    expectRefused(writeJob(registry, temp.file("spool/text.txt", "hello"), false), "is not a PDF");
    expectRefused(writeJob(registry, temp.path() + "/nothing.pdf", false), "cannot be read");
    expectRefused(writeJob(registry, temp.folder("spool/folder.pdf"), false), "is a folder");
    expectRefused(writeJob(registry, "/dev/zero", false), "not a regular file");
    // Cut short anywhere, a job is not delivered.
    for (const std::size_t size : {kPdf.size() - 3, kPdf.size() / 2, std::size_t{20}})
        expectRefused(writeJob(registry, temp.file("spool/cut.pdf", kPdf.substr(0, size)), false),
                      "is not a whole PDF");
    EXPECT_TRUE(entryNames(out).empty());
    // "OutputFile" naming the document printed would replace it: refused, the document kept.
    const std::string document = temp.file("in/letter.rtf", "{\\rtf1 letter}");
    set("OutputFile", temp.path() + "/in/../in/letter.rtf");
    expectRefused(writeJob(registry, spool, false, document), "is the document being converted");
    EXPECT_EQ(contents(document), "{\\rtf1 letter}");
}

}  // namespace
}  // namespace vellumor::pdfwriter
