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

TEST(TextLayout, SpaceBeforeAndAfterAddUpAndTheFirstParagraphKeepsItsSpace) {
    rtf::ParagraphFormat before, both, breaking;
    before.spaceBeforeTwips = 480;
    both.spaceBeforeTwips = 240;
    both.spaceAfterTwips = 480;
    breaking.spaceBeforeTwips = 480;
    breaking.pageBreakBefore = true;
    const RenderedPdf pdf(
        document({block(paragraph("Top", before)), block(paragraph("Middle", both)),
                  block(paragraph("After", before)), block(paragraph("Broken", breaking))}));
    const RenderedPdf plain(document({block(paragraph("Top"))}));
    const auto top = pdf.find("Top"), middle = pdf.find("Middle"), after = pdf.find("After");
    const auto broken = pdf.find("Broken"), unspaced = plain.find("Top");
    ASSERT_TRUE(top && middle && after && broken && unspaced);
    EXPECT_NEAR(top->yMin - unspaced->yMin, 24, 0.3);
    const double line = 12 * 2355.0 / 2048;  // Times New Roman's stand-in at 12 pt
    EXPECT_NEAR(middle->yMin - top->yMin, line + 12, 0.3);
    EXPECT_NEAR(after->yMin - middle->yMin, line + 24 + 24, 0.3);
    EXPECT_EQ(broken->page, 2);
    EXPECT_NEAR(broken->yMin, top->yMin, 0.3);  // kept after a page break too
}

}  // namespace
}  // namespace vellumor::testing
