// The entry point on files: RTF, plain text, and the types it refuses with a clear message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RenderSupport.h"
#include "render/DocumentPrinter.h"
#include "render/FileKind.h"

namespace vellumor::testing {
namespace {

struct Printed {
    render::RenderOutcome outcome;
    std::string text;
    int pages = 0;
};

class DocumentPrinterTest : public ::testing::Test {
  protected:
    Printed print(const std::string& name, const std::string& contents) {
        const std::string input = folder_.file(name, contents);
        const std::string pdf = folder_.path() + "/" + name + ".pdf";
        Printed result;
        result.outcome = render::renderDocumentToPdf(input, pdf);
        if (result.outcome.ok) {
            result.text = commandOutput("pdftotext -layout '" + pdf + "' -");
            const std::string info = commandOutput("pdfinfo '" + pdf + "'");
            const auto at = info.find("Pages:");
            if (at != std::string::npos) result.pages = std::stoi(info.substr(at + 6));
        }
        return result;
    }
    TempFolder folder_;
};

// UTF-16 in either byte order, with its mark, as RTF or plain text.
std::string utf16(const std::string& ascii, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

TEST_F(DocumentPrinterTest, RtfPrintsWithoutItsByteOrderMark) {
    const std::string rtf = "{\\rtf1\\ansi Dear reader,\\par}";
    const std::pair<std::string, std::string> documents[] = {
        {"letter.rtf", "\xEF\xBB\xBF  " + rtf},
        {"wide.rtf", utf16(rtf, true)},
        {"big.rtf", utf16(rtf, false)},
        {"wide.txt", utf16("Dear reader,\r\n", true)},
    };
    for (const auto& [name, contents] : documents) {
        const Printed printed = print(name, contents);
        ASSERT_TRUE(printed.outcome.ok) << name << ": " << printed.outcome.error;
        EXPECT_EQ(printed.text.find("Dear reader,"), 0u) << name << ": " << printed.text;
        EXPECT_EQ(printed.text.find("rtf1"), std::string::npos) << name;
        EXPECT_EQ(printed.outcome.pageCount, 1);
    }
}

TEST_F(DocumentPrinterTest, PlainTextPrintsLineByLineWithPagesAtFormFeeds) {
    const Printed printed =
        print("notes.txt", "first line\r\n\tindented\n\fnext page \xC3\xA9t\xC3\xA9\n");
    ASSERT_TRUE(printed.outcome.ok) << printed.outcome.error;
    EXPECT_EQ(printed.pages, 2);
    EXPECT_NE(printed.text.find("first line"), std::string::npos);
    EXPECT_NE(printed.text.find("next page \xC3\xA9t\xC3\xA9"), std::string::npos) << printed.text;
}

TEST_F(DocumentPrinterTest, LegacyEightBitTextIsReadAsWindows1252) {
    const Printed printed = print("old.txt", "caf\xE9 cr\xE8me\n");
    ASSERT_TRUE(printed.outcome.ok);
    EXPECT_NE(printed.text.find("caf\xC3\xA9 cr\xC3\xA8me"), std::string::npos) << printed.text;
}

TEST_F(DocumentPrinterTest, OtherTypesFailWithOneLineNamingDocumentAndType) {
    const std::string zipWord =
        std::string("PK\x03\x04", 4) + "...[Content_Types].xml word/document.xml";
    const std::string expected[][3] = {
        {"report.docx", zipWord,
         "report.docx: this is a Word (.docx) document; Vellumor prints "
         "RTF and plain-text documents"},
        {"scan.pdf", "%PDF-1.7\n...",
         "scan.pdf: this is a PDF document; Vellumor prints RTF and "
         "plain-text documents"},
        {"photo.png", std::string("\x89PNG\r\n\x1A\n\0\0", 10), "photo.png: this is a PNG image"},
        {"old.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0", 9),
         "old.doc: this is a Word 97-2003 (.doc) document"},
        {"blob.bin", std::string("\x01\x02\0\x03", 4), "blob.bin: this is a binary file"},
    };
    for (const auto& [name, contents, message] : expected) {
        const Printed printed = print(name, contents);
        EXPECT_FALSE(printed.outcome.ok) << name;
        EXPECT_EQ(printed.outcome.error.rfind(message, 0), 0u) << printed.outcome.error;
        EXPECT_EQ(printed.outcome.error.find('\n'), std::string::npos);
    }
}

TEST_F(DocumentPrinterTest, ADocumentTooLongToLayOutFailsInsteadOfPrintingBlank) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int page = 1; page <= 20000; ++page) rtf += "Page " + std::to_string(page) + "\\page\n";
    const Printed printed = print("long.rtf", rtf + "}");
    EXPECT_FALSE(printed.outcome.ok);
    EXPECT_EQ(printed.outcome.error.rfind("long.rtf: it is too long to lay out", 0), 0u)
        << printed.outcome.error;

    // One paragraph too long to lay out in bounded time and memory, as RTF or as a text line.
    const std::string words(3 * 1024 * 1024, 'w');
    for (const auto& [name, contents] :
         {std::pair<std::string, std::string>{"para.rtf", "{\\rtf1\\ansi " + words + "\\par}"},
          {"line.txt", words}}) {
        const Printed refused = print(name, contents);
        EXPECT_FALSE(refused.outcome.ok);
        EXPECT_NE(refused.outcome.error.find("holds a paragraph of 3072 KB"), std::string::npos)
            << refused.outcome.error;
    }
}

TEST_F(DocumentPrinterTest, MissingFileFailsWithItsName) {
    const render::RenderOutcome outcome =
        render::renderDocumentToPdf(folder_.path() + "/absent.rtf", folder_.path() + "/a.pdf");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.rfind("absent.rtf: cannot be read", 0), 0u) << outcome.error;
}

TEST_F(DocumentPrinterTest, CentredCellsMergedDownPrintTheirTextOnce) {
    // A Ukrainian numbering table: header cells merged over two rows and centred vertically,
    // which Qt would draw twice.
    const char* corpus = std::getenv("VELLUMOR_CORPUS_DIR");
    const std::string input = std::string(corpus ? corpus : "") + "/striprtf_issue_29_good.rtf";
    if (!corpus || !std::ifstream(input)) GTEST_SKIP() << "corpus not found";
    const std::string pdf = folder_.path() + "/table.pdf";
    ASSERT_TRUE(render::renderDocumentToPdf(input, pdf).ok);
    const std::string firstPage = commandOutput("pdftotext -f 1 -l 1 '" + pdf + "' -");
    const std::string heading = "\xD0\x9E\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80";
    std::size_t count = 0;  // "Оператор", the third column's heading
    for (auto at = firstPage.find(heading); at != std::string::npos;
         at = firstPage.find(heading, at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

// Inputs that once crashed the layout, or took minutes: each must print, and quickly. A case is
// a few lines; the comment in it says what went wrong.
TEST_F(DocumentPrinterTest, LayoutRegressionCasesPrintWithinSeconds) {
    const std::filesystem::path cases =
        std::filesystem::path(std::getenv("VELLUMOR_SOURCE_DIR")) / "tests/render/layout_cases";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cases)) {
        if (entry.path().extension() != ".rtf") continue;
        ++count;
        const auto start = std::chrono::steady_clock::now();
        const render::RenderOutcome outcome =
            render::renderDocumentToPdf(entry.path().string(), folder_.path() + "/case.pdf");
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(outcome.ok) << entry.path() << ": " << outcome.error;
        EXPECT_LT(seconds.count(), 10.0) << entry.path();
    }
    EXPECT_GT(count, 0);
}

TEST(FileKind, RtfIsAnOpeningBraceAndControlWordAfterBomAndWhiteSpace) {
    EXPECT_TRUE(render::looksLikeRtf("{\\rtf1 x}"));
    EXPECT_TRUE(render::looksLikeRtf("\r\n {\\rtf1"));
    EXPECT_FALSE(render::looksLikeRtf("{\n  \\rtf1"));  // not what word processors write
    EXPECT_FALSE(render::looksLikeRtf("rtf1"));
    EXPECT_EQ(render::classifyDocument("", "empty.txt").kind, render::FileKind::Kind::PlainText);
}

}  // namespace
}  // namespace vellumor::testing
