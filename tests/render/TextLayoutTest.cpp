// Where lines and letters land: line heights of the stand-in faces and spacing rules, read
// back from the PDF.
#include <gtest/gtest.h>

#include <sstream>

#include "RenderSupport.h"
#include "rtf/Reader.h"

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
    const std::pair<const char*, double> faces[] = {
        {"Calibri", 2500.0 / 2048},  {"Times New Roman", 2355.0 / 2048},
        {"Arial", 2355.0 / 2048},    {"Courier New", 2320.0 / 2048},
        {"Cambria", 1.15},           {"Palatino", 1.2},
        {"Bookman Old Style", 1.2},  {"Century Gothic", 1.2},
        {"Century Schoolbook", 1.2}, {"Helvetica", 1.2}};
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

TEST(TextLayout, FacesNotInstalledFollowTheFontTablesHints) {
    // Fixed pitch, PANOSE serif styles, an alternative name that is installed, and Hangul in a
    // Latin face (the CJK fallback face holds a few syllables only: the rest printed blank).
    const rtf::Document doc = rtf::readRtf(
        R"({\rtf1\ansi{\fonttbl{\f1\fnil\fprq1 Zyx Code;})"
        R"({\f2\fnil{\*\panose 020b0604020202020204}Qwv Grotesk;})"
        R"({\f3\fswiss{\*\panose 02020603050405020304}Qwv Antiqua;})"
        R"({\f4\froman{\*\falt Courier New}Qwv Type;}})"
        R"(\f1 iiiiiiiiii\par MMMMMMMMMM\par\f2 Grotesk\par\f3 Antiqua\par\f4 iiiiiiiiii\par)"
        R"(\f3 \u45208?\u45796?\u46972?\par})");
    const RenderedPdf pdf(doc);
    const std::vector<Word> words = pdf.words();
    ASSERT_EQ(words.size(), 6u) << pdf.text();
    EXPECT_NEAR(words[0].xMax - words[0].xMin, 72, 0.5);  // 0.6 em a letter at 12 pt
    EXPECT_NEAR(words[1].xMax - words[1].xMin, 72, 0.5);
    EXPECT_NEAR(words[4].xMax - words[4].xMin, 72, 0.5);
    const std::string fonts = commandOutput("pdffonts '" + pdf.path() + "'");
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("NanumGothic"), std::string::npos) << fonts;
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

TEST(TextLayout, AutomaticSpacingIsFourteenPointsExceptAtTheTopOfAFlow) {
    rtf::ParagraphFormat autoBoth, autoBreaking;
    autoBoth.spaceBeforeAuto = autoBoth.spaceAfterAuto = true;
    autoBoth.spaceBeforeTwips = 600;  // not used with automatic spacing
    autoBreaking.spaceBeforeAuto = autoBreaking.pageBreakBefore = true;
    const RenderedPdf pdf(
        document({block(paragraph("First", autoBoth)), block(paragraph("Second", autoBoth)),
                  block(paragraph("Plain")), block(paragraph("Broken", autoBreaking))}));
    const RenderedPdf plain(document({block(paragraph("First"))}));
    const auto first = pdf.find("First"), second = pdf.find("Second"), after = pdf.find("Plain");
    const auto broken = pdf.find("Broken"), unspaced = plain.find("First");
    ASSERT_TRUE(first && second && after && broken && unspaced);
    const double line = 12 * 2355.0 / 2048;
    EXPECT_NEAR(first->yMin, unspaced->yMin, 0.3);
    EXPECT_NEAR(second->yMin - first->yMin, line + 14, 0.3);  // overlapping, as on the web
    EXPECT_NEAR(after->yMin - second->yMin, line + 14, 0.3);
    EXPECT_NEAR(broken->yMin, unspaced->yMin, 0.3);
}

TEST(TextLayout, LetterSpacingScalingAndUnderlineKinds) {
    rtf::CharFormat mono, spaced, scaled, words, single, doubled, thick;
    mono.fontFamily = "Courier New";  // 0.6 em a letter: 7.2 pt at 12 pt
    spaced = scaled = words = single = doubled = thick = mono;
    single.underline = rtf::Underline::Single;
    doubled.underline = rtf::Underline::Double;
    thick.underline = rtf::Underline::Thick;
    spaced.spacingTwips = 30;  // 1.5 pt after each letter
    scaled.scalePercent = 50;
    words.underline = rtf::Underline::Word;
    rtf::Paragraph p1, p2, p3;
    p1.content = {run("abcdefghij", spaced)};
    p2.content = {run("klmnopqrst", scaled)};
    p3.content = {run("under", words), run("          ", words), run("end", words)};
    rtf::Paragraph p4;
    p4.format.spaceBeforeTwips = 240;
    p4.content = {run("single", single), run(" "), run("double", doubled), run(" "),
                  run("thickly", thick)};
    const RenderedPdf pdf(document({block(p1), block(p2), block(p3), block(p4)}));
    const auto wide = pdf.find("abcdefghij"), narrow = pdf.find("klmnopqrst");
    const auto under = pdf.find("under"), end = pdf.find("end");
    ASSERT_TRUE(wide && narrow && under && end);
    EXPECT_NEAR(wide->xMax - wide->xMin, 72 + 9 * 1.5, 1.2);
    EXPECT_NEAR(narrow->xMax - narrow->xMin, 36, 0.5);
    // Under the gap between the words no rule is drawn; under the words one is.
    // Dark pixels in the 4 pt under a stretch of a line, at `scale` times 72 dpi.
    const auto inkBelow = [&](double x0, double x1, double yMax = 0, int scale = 1) {
        const int width = int(x1 - x0) * scale, height = 4 * scale;
        const std::string gray = commandOutput(
            "pdftoppm -gray -r " + std::to_string(72 * scale) + " -f 1 -l 1 -x " +
            std::to_string(int(x0) * scale) + " -y " +
            std::to_string((int(yMax > 0 ? yMax : under->yMax) - 1) * scale) + " -W " +
            std::to_string(width) + " -H " + std::to_string(height) + " '" + pdf.path() +
            "' | tail -c " + std::to_string(width * height) + " | od -An -tu1 -v");
        int dark = 0, value = 0;
        for (std::istringstream in(gray); in >> value;) dark += value < 128;
        return dark;
    };
    EXPECT_GT(inkBelow(under->xMin + 2, under->xMax - 2), 10);
    EXPECT_EQ(inkBelow(under->xMax + 4, end->xMin - 4), 0);
    // A double or thick rule has about twice the ink of a single one.
    const auto one = pdf.find("single"), two = pdf.find("double"), heavy = pdf.find("thickly");
    ASSERT_TRUE(one && two && heavy);
    const int singleInk = inkBelow(one->xMin + 2, one->xMax - 2, one->yMax, 4);
    EXPECT_GT(singleInk, 20);
    EXPECT_GT(inkBelow(two->xMin + 2, two->xMax - 2, two->yMax, 4), singleInk * 3 / 2);
    EXPECT_GT(
        inkBelow(heavy->xMin + 2, heavy->xMin + 2 + (one->xMax - one->xMin - 4), heavy->yMax, 4),
        singleInk * 3 / 2);
}

TEST(TextLayout, FootnoteNumbersTakeTheNotesOwnFormat) {
    rtf::CharFormat raised;
    raised.position = rtf::VerticalPosition::Superscript;
    rtf::NoteReference plainNumber, empty;
    plainNumber.format = empty.format = raised;
    plainNumber.numberFormat = rtf::CharFormat{};  // the note writes its \chftn unraised
    plainNumber.content.push_back(block(paragraph(" noted text")));
    rtf::Paragraph body = paragraph("Body");
    body.content.push_back(plainNumber);
    body.content.push_back(run(" more"));
    body.content.push_back(empty);
    const RenderedPdf pdf(document({block(body)}));
    const auto text = pdf.find("noted");
    const std::vector<Word> words = pdf.words();
    ASSERT_TRUE(text) << pdf.text();
    std::vector<Word> footNumbers;
    for (const Word& w : words)
        if ((w.text == "1" || w.text == "2") && w.yMin > 400) footNumbers.push_back(w);
    ASSERT_EQ(footNumbers.size(), 2u) << pdf.text();    // the empty note prints its number too
    EXPECT_NEAR(footNumbers[0].yMax, text->yMax, 0.5);  // on the note's baseline, not raised
}

TEST(TextLayout, PageNumbersAfterRightTabsStayOnTheTitlesLineAndOverhang) {
    rtf::ParagraphFormat past, atEdge;
    past.tabs = {{9000, rtf::TabStop::Kind::Right, rtf::TabStop::Leader::Dots}};
    atEdge.tabs = {{8640, rtf::TabStop::Kind::Right, rtf::TabStop::Leader::Dots}};
    // Titles that wrap and end ever closer to the right edge, one of them too close for its
    // number: it stays on the title's line, a space after it, running into the margin.
    std::vector<rtf::Block> blocks{block(paragraph("Chapter\t12", past))};
    std::string title = "Chapter";
    for (int i = 0; i < 12; ++i) title += " words of a long title";
    for (int i = 0; i < 16; ++i)
        blocks.push_back(block(paragraph(
            title + " " + std::string(2 * i + 1, 'x') + "\tN" + std::to_string(i), atEdge)));
    // A running header: the number after a left stop and a right stop at the edge, too little
    // room between them (a paragraph after others, its tab starting right on the left stop).
    rtf::ParagraphFormat header;
    header.tabs = {{4320, rtf::TabStop::Kind::Center},
                   {8000, rtf::TabStop::Kind::Left},
                   {8640, rtf::TabStop::Kind::Right}};
    blocks.push_back(block(paragraph("Running title\t\t\tPage 77", header)));
    const RenderedPdf pdf(document(blocks));
    const auto runningPage = pdf.find("Page"), runningNumber = pdf.find("77");
    ASSERT_TRUE(runningPage && runningNumber) << pdf.text();
    EXPECT_NEAR(runningNumber->yMin, runningPage->yMin, 0.5);
    EXPECT_NEAR(runningPage->xMin, 90 + 400, 1.0);  // from the left stop on, into the margin
    const auto chapter = pdf.find("Chapter"), number = pdf.find("12");
    ASSERT_TRUE(chapter && number) << pdf.text();
    EXPECT_NEAR(number->yMin, chapter->yMin, 0.5);
    EXPECT_NEAR(number->xMax, 90 + 450, 1.0);  // at the stop, in the margin
    EXPECT_NE(pdf.text().find("Chapter ....."), std::string::npos) << pdf.text();
    int overhanging = 0;
    for (int i = 0; i < 16; ++i) {
        const auto ending = pdf.find(std::string(2 * i + 1, 'x'));
        const auto page = pdf.find("N" + std::to_string(i));
        ASSERT_TRUE(ending && page) << pdf.text();
        EXPECT_NEAR(page->yMin, ending->yMin, 0.5) << i;
        EXPECT_GT(page->xMin, ending->xMax + 1) << i;
        if (page->xMax > 612 - 90 + 1) ++overhanging;
    }
    EXPECT_GT(overhanging, 0);
}

TEST(TextLayout, RightAlignedListNumbersEndAtTheIndent) {
    rtf::ParagraphFormat format;
    format.leftIndentTwips = 720;
    format.firstLineIndentTwips = -360;
    std::vector<rtf::Block> blocks;
    for (const char* number : {"9.", "10."}) {
        rtf::Paragraph item = paragraph(std::string("item") + number, format);
        item.marker = rtf::ListMarker{number, {}, true, rtf::ListMarker::Alignment::Right};
        blocks.push_back(block(item));
    }
    const RenderedPdf pdf(document(blocks));
    const auto nine = pdf.find("9."), ten = pdf.find("10."), text = pdf.find("item10.");
    ASSERT_TRUE(nine && ten && text);
    EXPECT_NEAR(nine->xMax, 90 + 18, 0.5);
    EXPECT_NEAR(ten->xMax, 90 + 18, 0.5);
    EXPECT_NEAR(text->xMin, 90 + 36, 0.5);  // the tab after the label still reaches the indent
}

}  // namespace
}  // namespace vellumor::testing
