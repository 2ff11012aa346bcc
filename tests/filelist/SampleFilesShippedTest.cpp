// The sample documents installed beside the program, as "Load Sample/Example Files" adds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vellumor {
namespace {

// The documents installed beside the program: between 6 and 10 RTF files, each a whole RTF
// group whose braces balance.
TEST(SampleFiles, TheShippedSamplesAreWholeRtfDocuments) {
    const char* source = std::getenv("VELLUMOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path folder = std::filesystem::path(source) / "assets" / "Samples";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.path().extension(), ".rtf");
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
        int depth = 0;
        bool negative = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;  // an escaped brace or backslash is text
            } else if (text[i] == '{') {
                ++depth;
            } else if (text[i] == '}') {
                negative = negative || --depth < 0;
            }
        }
        EXPECT_FALSE(negative);
        EXPECT_EQ(depth, 0);
    }
    EXPECT_GE(count, 6);
    EXPECT_LE(count, 10);
}

}  // namespace
}  // namespace vellumor
