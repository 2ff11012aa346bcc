// Reads every RTF in the shared corpus ($VELLUMOR_CORPUS_DIR): no crash, and the model's plain
// text holds most of the words LibreOffice printed for it (reference/text/NAME.txt).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtf/DocumentDump.h"
#include "rtf/Reader.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Documents whose word recall is below 0.9 for a reason that is not the reader's.
const std::map<std::string, std::string> kRecallExceptions = {
    {"tika_testRTFEmbeddedLink.rtf",
     "the text is inside an EMF picture of a linked Word object; LibreOffice's PDF has it as text"},
    {"rtfparser-rs_RTF-test.rtf",
     "does not start with {\\rtf: LibreOffice reads it as plain text and prints the control words"},
    {"tika_testRTF_nestedHyperlinkPageRef.rtf",
     "LibreOffice prints 'Error: Reference source not found' instead of the stored PAGEREF result"},
    {"rtfjs_test_wmf.rtf",
     "its header is printed on each of 26 pages, and its words count once per page in the "
     "reference"},
    {"rtfjs_test_japanese-single-double-byte.rtf",
     "header and footer (a FILENAME path) repeat on every page of the reference, and the reference "
     "is "
     "NFKC-normalized (half-width katakana), which this test does not repeat; the fidelity tool "
     "scores 0.96"},
};

// Tokens as the fidelity tool makes them: runs of word characters, each CJK/Thai character
// a token of its own; ASCII letters folded to lower case (the tool's NFKC is not repeated).
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) out.push_back(current);
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + len > text.size()) len = text.size() - i;
        char32_t cp = c;
        if (len == 2) cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
        if (len == 3) cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
        if (len == 4)
            cp = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) |
                 (text[i + 3] & 0x3F);
        const bool unspaced = (cp >= 0x0E00 && cp <= 0x0EFF) || (cp >= 0x1000 && cp <= 0x109F) ||
                              (cp >= 0x1780 && cp <= 0x17FF) || (cp >= 0x3040 && cp <= 0x312F) ||
                              (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
                              (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3134F);
        const bool word =
            (cp < 0x80 && (std::isalnum(static_cast<int>(cp)) || cp == '_')) ||
            (cp >= 0xC0 && !(cp >= 0x2000 && cp <= 0x2BFF) && !(cp >= 0x3000 && cp <= 0x303F) &&
             !(cp >= 0xFF00 && cp <= 0xFF0F) && cp != 0xD7 && cp != 0xF7 && cp != 0xFFFD);
        if (unspaced) {
            flush();
            out.push_back(text.substr(i, len));
        } else if (word) {
            if (cp < 0x80)
                current += static_cast<char>(std::tolower(static_cast<int>(cp)));
            else
                current += text.substr(i, len);
        } else {
            flush();
        }
        i += len;
    }
    flush();
    return out;
}

double recall(const std::string& ours, const std::string& reference) {
    std::unordered_map<std::string, int> have;
    for (const auto& t : tokens(ours)) ++have[t];
    const auto wanted = tokens(reference);
    if (wanted.empty()) return 1.0;
    std::size_t hit = 0;
    for (const auto& t : wanted) {
        auto it = have.find(t);
        if (it != have.end() && it->second > 0) {
            --it->second;
            ++hit;
        }
    }
    return static_cast<double>(hit) / static_cast<double>(wanted.size());
}

fs::path corpusDir() {
    const char* dir = std::getenv("VELLUMOR_CORPUS_DIR");
    return dir ? fs::path(dir) : fs::path();
}

TEST(ReaderCorpus, EveryDocumentReadsAndKeepsItsWords) {
    const fs::path dir = corpusDir();
    if (dir.empty() || !fs::is_directory(dir))
        GTEST_SKIP() << "VELLUMOR_CORPUS_DIR not set or missing";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".rtf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int scored = 0, good = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string bytes = vellumor::testing::readWholeFile(file.string());
        const vellumor::rtf::Document document = vellumor::rtf::readRtf(bytes);
        ASSERT_FALSE(document.sections.empty()) << name;
        const fs::path reference = dir / "reference" / "text" / (file.stem().string() + ".txt");
        if (!fs::exists(reference)) continue;  // LibreOffice could not load it: survive only
        const std::string referenceText = vellumor::testing::readWholeFile(reference.string());
        if (tokens(referenceText).empty()) continue;  // picture-only or empty reference
        const double r = recall(vellumor::rtf::plainText(document), referenceText);
        ++scored;
        const bool excepted = kRecallExceptions.count(name) > 0;
        if (r >= 0.9) ++good;
        if (!excepted) {
            EXPECT_GE(r, 0.9) << name;
        }
        std::printf("recall %.3f %s%s\n", r, name.c_str(), excepted ? " (known exception)" : "");
    }
    EXPECT_GE(good, scored - static_cast<int>(kRecallExceptions.size()))
        << good << " of " << scored;
}

TEST(ReaderCorpus, FiveHundredKilobyteFileReadsInMilliseconds) {
    const fs::path file = corpusDir() / "rtfparser-rs_file-sample_500kB.rtf";
    if (corpusDir().empty() || !fs::exists(file)) GTEST_SKIP() << "corpus missing";
    const std::string bytes = vellumor::testing::readWholeFile(file.string());
    (void)vellumor::rtf::readRtf(bytes);  // warm up (iconv converters, allocator)
    const int reads = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i) (void)vellumor::rtf::readRtf(bytes);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        reads;
    std::printf("500 kB corpus file: %.2f ms per read\n", ms);
    EXPECT_LT(ms, 250.0);  // a few ms in a release build; generous for sanitizer and debug builds
}

}  // namespace
