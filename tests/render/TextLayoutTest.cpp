// Where lines and letters land: line heights of the stand-in faces and spacing rules, read
// back from the PDF.
#include <gtest/gtest.h>

#include "RenderSupport.h"

namespace vellumor::testing {
namespace {

// The distance between the first and the last of `lines` lines of one paragraph, per line.
double linePitch(const std::string& face, int sizeHalfPoints, rtf::ParagraphFormat format = {}) {
    rtf::CharFormat chars;
    chars.fontFamily = face;
    chars.fontSizeHalfPoints = sizeHalfPoints;
    rtf::Paragraph p;
    p.format = format;
    p.content = {run("first\nx\nx\nx\nx\nx\nx\nx\nx\nlast", chars)};
    const RenderedPdf pdf(document({block(p)}));
    const auto first = pdf.find("first"), last = pdf.find("last");
    if (!first || !last) return 0;
    return (last->yMin - first->yMin) / 9;
}

TEST(TextLayout, SingleLinesOfEveryStandInFaceAreAsTallAsTheFaceSays) {
    // Ascent + descent + line gap from each face's tables, in ems, as word processors take them.
    const std::pair<const char*, double> faces[] = {{"Calibri", 2500.0 / 2048},
                                                    {"Times New Roman", 2355.0 / 2048},
                                                    {"Arial", 2355.0 / 2048},
                                                    {"Courier New", 2320.0 / 2048},
                                                    {"Cambria", 1.15}};
    for (const auto& [face, em] : faces) EXPECT_NEAR(linePitch(face, 22), 11 * em, 0.15) << face;
    rtf::ParagraphFormat oneAndAHalf, atLeast, atLeastLess;
    oneAndAHalf.lineSpacing = 360;
    oneAndAHalf.lineSpacingMultiple = true;
    atLeast.lineSpacing = 320;  // 16 pt
    atLeastLess.lineSpacing = 200;
    EXPECT_NEAR(linePitch("Calibri", 22, oneAndAHalf), 1.5 * 11 * 2500 / 2048, 0.15);
    EXPECT_NEAR(linePitch("Calibri", 22, atLeast), 16, 0.15);
    EXPECT_NEAR(linePitch("Calibri", 22, atLeastLess), 11 * 2500.0 / 2048, 0.15);
    EXPECT_NEAR(linePitch("Arial", 22, oneAndAHalf), 1.5 * 11 * 2355 / 2048, 0.15);
}

}  // namespace
}  // namespace vellumor::testing
