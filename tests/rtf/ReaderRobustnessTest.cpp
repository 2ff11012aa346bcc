// Whatever the bytes, the reader returns a Document, in bounded time and memory, and says what
// it worked around.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "rtf/DocumentDump.h"
#include "rtf/Reader.h"
#include "rtf/Tokenizer.h"

namespace {

using vellumor::rtf::Document;
using vellumor::rtf::plainText;
using vellumor::rtf::readRtf;

bool hasWarning(const Document& d, const std::string& part) {
    for (const auto& w : d.warnings) {
        if (w.message.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(ReaderRobustness, EmptyInputGivesOneEmptySection) {
    const Document d = readRtf("");
    ASSERT_EQ(d.sections.size(), 1u);
    EXPECT_TRUE(d.sections[0].blocks.empty());
}

TEST(ReaderRobustness, HundredThousandDeepNestingKeepsTextAndStaysFlat) {
    const int depth = 100000;
    std::string rtf = "{\\rtf1\\ansi ";
    rtf.append(depth, '{');
    rtf += "deep text";
    rtf.append(depth, '}');
    rtf += " after}";
    const auto start = std::chrono::steady_clock::now();
    const Document d = readRtf(rtf);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(plainText(d), "deep text after\n");
    EXPECT_TRUE(hasWarning(d, "nested deeper"));
}

TEST(ReaderRobustness, HundredThousandOpenGroupsAtTheEndAreClosed) {
    std::string rtf = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i) rtf += "{\\b ";
    rtf += "b";
    const Document d = readRtf(rtf);
    EXPECT_EQ(plainText(d), "ab\n");
    EXPECT_TRUE(hasWarning(d, "still open"));
}

TEST(ReaderRobustness, DeeplyNestedSkippedDestination) {
    std::string rtf = "{\\rtf1 a{\\*\\unknown ";
    rtf.append(100000, '{');
    rtf.append(100000, '}');
    rtf += "}b}";
    EXPECT_EQ(plainText(readRtf(rtf)), "ab\n");
}

TEST(ReaderRobustness, DeepNestedTablesAndNotesAreBounded) {
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 5000; ++i)
        rtf += "{\\footnote\\pard\\intbl\\itap" + std::to_string(i) + " x\\nestcell ";
    const Document d = readRtf(rtf);  // must not recurse without bound, here or in the destructor
    EXPECT_FALSE(d.sections.empty());
    EXPECT_FALSE(vellumor::rtf::dumpDocument(d).empty());
}

TEST(ReaderRobustness, ManyGroupsInARowWithManyCellsStayCheap) {
    std::string rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= 512; ++i) rtf += "\\cellx" + std::to_string(i * 10);
    for (int i = 0; i < 200; ++i) rtf += "\\tx" + std::to_string(i * 10);
    for (int i = 0; i < 300000; ++i) rtf += "{\\b}";
    rtf += "\\pard\\intbl x\\cell\\row}";
    const auto start = std::chrono::steady_clock::now();
    const Document d = readRtf(rtf);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(plainText(d), "x\n");
}

TEST(ReaderRobustness, UnbalancedBracesBothWays) {
    // A surplus "}" that closes the document early loses none of the text behind it.
    EXPECT_EQ(plainText(readRtf("{\\rtf1 one}}\\par two}")), "one\ntwo\n");
    EXPECT_EQ(plainText(readRtf("{\\rtf1 one {\\b two}}}\\par three}")), "one two\nthree\n");
    EXPECT_EQ(plainText(readRtf("{\\rtf1 one{{{ two")), "one two\n");
    EXPECT_EQ(plainText(readRtf("}}}{\\rtf1 x}")), "x\n");
}

TEST(ReaderRobustness, HugeBinCountIsBoundedByTheInput) {
    const Document d = readRtf("{\\rtf1 a{\\pict\\pngblip\\bin999999999999 xyz}");
    EXPECT_TRUE(hasWarning(d, "\\bin count runs past"));
    EXPECT_EQ(plainText(d), "a\n");
}

TEST(ReaderRobustness, AbsurdParametersAreClamped) {
    const Document d =
        readRtf("{\\rtf1\\paperw-5\\margl99999999999\\fs-3\\sl-2147483648\\cellx99999999999 x}");
    ASSERT_EQ(d.sections.size(), 1u);
    EXPECT_GT(d.sections[0].page.paperWidthTwips, 0);
    EXPECT_LE(d.sections[0].page.marginLeftTwips, 1000000);
}

TEST(ReaderRobustness, NulBytesAndGarbageAfterTheEnd) {
    const std::string rtf("{\\rtf1 a\0b}\0\0garbage{}", 22);
    const Document d = readRtf(rtf);
    EXPECT_EQ(plainText(d), "ab\n");
}

TEST(ReaderRobustness, WarningsAreCapped) {
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) rtf += '\x01';
    rtf += "}";
    const Document d = readRtf(rtf);
    EXPECT_LE(d.warnings.size(), 201u);
    EXPECT_TRUE(hasWarning(d, "more warnings"));
}

TEST(ReaderRobustness, RandomBytesNeverCrashAndStayLinear) {
    std::mt19937 random(12345);
    const std::string alphabet = "{}\\\\\\'abcdefu0123456789- ;*\x01\x80\xff";
    for (int round = 0; round < 300; ++round) {
        std::string rtf = round % 2 ? "{\\rtf1 " : "";
        const int size = 1 + static_cast<int>(random() % 4000);
        for (int i = 0; i < size; ++i) rtf += alphabet[random() % alphabet.size()];
        const Document d = readRtf(rtf);
        EXPECT_FALSE(d.sections.empty());
    }
    // 4 MB of nasty content: well under a second (a few seconds under the sanitizers).
    std::string big = "{\\rtf1 ";
    while (big.size() < 4'000'000) big += "{\\b x\\'e9\\u233?{\\*\\foo}\\cell\\row\\par}";
    const auto start = std::chrono::steady_clock::now();
    const Document d = readRtf(big);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_LT(ms, 20000);
    EXPECT_FALSE(d.sections.empty());
}

TEST(ReaderRobustness, EveryCodePageKeepsTheLastLetterOfARun) {
    // Some converters hold a letter back to combine it with what follows (Hebrew, Vietnamese):
    // a run that ends before "}" must still print it, as if the run had gone on.
    struct Case {
        std::string header;  // \ansicpgN or a font with \fcharsetN
        std::string bytes;   // one character in that code page
    };
    std::vector<Case> cases;
    for (int charset : {0, 77, 161, 162, 163, 177, 178, 186, 204, 222, 238, 254, 255})
        cases.push_back({"{\\fonttbl{\\f0\\fcharset" + std::to_string(charset) + " F;}}", "\\'e0"});
    for (int charset : {78, 128})
        cases.push_back(
            {"{\\fonttbl{\\f0\\fcharset" + std::to_string(charset) + " F;}}", "\\'82\\'a0"});
    for (int charset : {129, 134, 136})
        cases.push_back(
            {"{\\fonttbl{\\f0\\fcharset" + std::to_string(charset) + " F;}}", "\\'b0\\'a1"});
    cases.push_back({"{\\fonttbl{\\f0\\fcharset130 F;}}", "\\'88\\'61"});
    for (int page : {1250, 1251, 1252,  1253,  1254,  1255,  1256,  1257,  1258,  874,
                     437,  850,  10000, 10007, 10029, 28591, 28592, 28595, 20866, 21866})
        cases.push_back({"\\ansicpg" + std::to_string(page), "\\'e0"});
    for (int page : {51932, 51949, 54936})
        cases.push_back({"\\ansicpg" + std::to_string(page), "\\'b0\\'a1"});
    for (const Case& c : cases) {
        const std::string start = "{\\rtf1\\ansi" + c.header + "\\f0 ";
        const std::string split = plainText(readRtf(start + "{x" + c.bytes + "}y}"));
        const std::string whole = plainText(readRtf(start + "x" + c.bytes + "y}"));
        EXPECT_EQ(split, whole) << c.header;
        EXPECT_GT(split.size(), 4u) << c.header;  // "x", the letter, "y", newline
        EXPECT_EQ(split.find("\xEF\xBF\xBD"), std::string::npos) << c.header;
    }
}

TEST(Tokenizer, TokensWithOffsetsAndErrorsAsValues) {
    using K = vellumor::rtf::Token::Kind;
    vellumor::rtf::Tokenizer t("{\\b-12 x\\'e9\\~\\bin2 }}\\'z");
    auto next = [&] { return t.next(); };
    EXPECT_EQ(next().kind, K::GroupStart);
    auto word = next();
    EXPECT_EQ(word.kind, K::ControlWord);
    EXPECT_EQ(word.name, "b");
    EXPECT_EQ(word.parameter, -12);
    EXPECT_EQ(word.offset, 1u);
    auto text = next();
    EXPECT_EQ(text.kind, K::Text);
    EXPECT_EQ(text.data, "x");
    auto hex = next();
    EXPECT_EQ(hex.kind, K::HexByte);
    EXPECT_EQ(hex.byte, 0xE9);
    auto symbol = next();
    EXPECT_EQ(symbol.kind, K::ControlSymbol);
    EXPECT_EQ(symbol.name, "~");
    auto bin = next();
    EXPECT_EQ(bin.kind, K::Binary);
    EXPECT_EQ(bin.data, "}}");
    auto error = next();
    EXPECT_EQ(error.kind, K::Error);
    EXPECT_EQ(error.offset, 22u);
}

}  // namespace
