// Each tests/rtf/cases/NAME.rtf is read and dumped; the dump must equal NAME.dump byte for
// byte. After a deliberate change: tests/rtf/regenerate-dumps.sh, then review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rtf/DocumentDump.h"
#include "rtf/Reader.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VELLUMOR_RTF_CASES_DIR)) {
        if (entry.path().extension() == ".rtf") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ReaderDump : public ::testing::TestWithParam<std::string> {};

TEST_P(ReaderDump, MatchesExpectedDump) {
    const fs::path dir = VELLUMOR_RTF_CASES_DIR;
    const std::string rtf =
        vellumor::testing::readWholeFile((dir / (GetParam() + ".rtf")).string());
    const fs::path expectedPath = dir / (GetParam() + ".dump");
    ASSERT_TRUE(fs::exists(expectedPath))
        << "no " << expectedPath << ": run tests/rtf/regenerate-dumps.sh";
    const std::string expected = vellumor::testing::readWholeFile(expectedPath.string());
    const std::string actual = vellumor::rtf::dumpDocument(vellumor::rtf::readRtf(rtf));
    EXPECT_EQ(actual, expected) << "the reader's output for " << GetParam()
                                << ".rtf changed; if on purpose, run tests/rtf/regenerate-dumps.sh";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderDump, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& caseInfo) {
                             std::string name = caseInfo.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(ReaderDump, EveryCaseHasADump) {
    const fs::path dir = VELLUMOR_RTF_CASES_DIR;
    const auto names = caseNames();
    EXPECT_GE(names.size(), 40u);
    for (const auto& name : names) EXPECT_TRUE(fs::exists(dir / (name + ".dump"))) << name;
}

}  // namespace
