// Text and paragraph formats as they land on the page: order, indents, list labels, tabs,
// spacing and page breaks, read back from the PDF.
#include <gtest/gtest.h>

#include "RenderSupport.h"

namespace vellumor::testing {
namespace {

// Expected positions are in points, as pdftotext reports them; indents and tab stops convert at 20
// twips a point, so an indent of 1440 twips adds 72.
constexpr double kLeftMargin = 90.0;  // the RTF default, 1800 twips
constexpr double kTopMargin = 72.0;

// Five differently formatted runs in one paragraph, then a second paragraph: the text keeps its
// run order, everything fits on one page, the bold and italic faces are embedded, and the large
// run is laid out after the red one.
TEST(ParagraphRender, TextComesOutInOrderWithItsFormats) {
    rtf::Paragraph p;
    rtf::CharFormat bold, italic, redFormat, big;
    bold.bold = true;
    italic.italic = true;
    redFormat.color = rtf::Color{255, 0, 0};
    redFormat.underline = rtf::Underline::Double;
    big.fontSizeHalfPoints = 48;
    p.content = {run("Plain ", {}), run("bold ", bold), run("italic ", italic),
                 run("red ", redFormat), run("large", big)};
    const RenderedPdf pdf(document({block(p), block(paragraph("Second paragraph"))}));
    // The first 21 characters must be exactly "Plain bold italic red", so the trailing spaces
    // inside the runs have to reach the extracted text.
    EXPECT_EQ(pdf.text().substr(0, 21), "Plain bold italic red");
    EXPECT_NE(pdf.text().find("Second paragraph"), std::string::npos);
    EXPECT_EQ(pdf.pages(), 1);
    // pdffonts lists the fonts embedded in the file; run() gives every run Times New Roman, and
    // the test expects Liberation Serif faces for it. The list is printed on failure to show what
    // was used instead.
    const std::string fonts = commandOutput("pdffonts '" + pdf.path() + "'");
    EXPECT_NE(fonts.find("LiberationSerif-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif-Italic"), std::string::npos) << fonts;
    const auto large = pdf.find("large"), plain = pdf.find("Plain"), red = pdf.find("red");
    ASSERT_TRUE(large && plain && red);
    EXPECT_GT(large->xMin, red->xMax);
    // 48 half-points is 24 pt; the test asks only that the large word's box be more than 1.8 times
    // as tall as the plain word's box.
    EXPECT_GT(large->yMax - large->yMin, 1.8 * (plain->yMax - plain->yMin));
}

TEST(ParagraphRender, LigaturesKeepTheirLettersInThePdfText) {
    // Carlito draws "ti" and Liberation "fi" as one glyph unless ligatures are off.
    rtf::CharFormat calibri;
    calibri.fontFamily = "Calibri";
    rtf::Paragraph p;
    p.content = {run("internationalization office file ", calibri), run("official fit")};
    const RenderedPdf pdf(document({block(p)}));
    // 45 is the full length of both runs together; a ligature extracted as a single character
    // would change or shorten this prefix.
    EXPECT_EQ(pdf.text().substr(0, 45), "internationalization office file official fit");
}

TEST(ParagraphRender, IndentsAndAlignmentPlaceTheLines) {
    rtf::ParagraphFormat indented, centred, right;
    indented.leftIndentTwips = 1440;
    centred.alignment = rtf::Alignment::Center;
    right.alignment = rtf::Alignment::Right;
    const RenderedPdf pdf(
        document({block(paragraph("Indented", indented)), block(paragraph("Centred", centred)),
                  block(paragraph("Right", right))}));
    const auto indentedWord = pdf.find("Indented"), centredWord = pdf.find("Centred");
    const auto rightWord = pdf.find("Right");
    ASSERT_TRUE(indentedWord && centredWord && rightWord);
    // 1440 twips is 72 pt, so the word starts at 90 + 72 = 162.
    EXPECT_NEAR(indentedWord->xMin, kLeftMargin + 72, 0.5);
    // A centred word's midpoint falls at half the 612-point page width, 306, because both margins
    // are 90 pt.
    EXPECT_NEAR((centredWord->xMin + centredWord->xMax) / 2, 306, 1.0);
    // Right-aligned text ends at the right margin, 612 - 90 = 522.
    EXPECT_NEAR(rightWord->xMax, 612 - kLeftMargin, 1.0);
}

TEST(ParagraphRender, ListLabelHangsAtTheFirstLineIndentAndTextAtTheLeftIndent) {
    rtf::ParagraphFormat format;
    format.leftIndentTwips = 720;
    // Hanging indent: the first line starts at 720 - 360 = 360 twips (18 pt), where the label
    // goes, and the text goes to the left indent, 720 twips (36 pt).
    format.firstLineIndentTwips = -360;
    rtf::Paragraph item = paragraph("Apples", format);
    item.marker = rtf::ListMarker{"1.", {}, true};
    rtf::Paragraph bullet = paragraph("Pears", format);
    bullet.marker = rtf::ListMarker{"\xE2\x80\xA2", {}, true};
    const RenderedPdf pdf(document({block(item), block(bullet)}));
    const auto label = pdf.find("1."), text = pdf.find("Apples"), pears = pdf.find("Pears");
    ASSERT_TRUE(label && text && pears);
    EXPECT_NEAR(label->xMin, kLeftMargin + 18, 0.5);
    EXPECT_NEAR(text->xMin, kLeftMargin + 36, 0.5);
    EXPECT_NEAR(pears->xMin, kLeftMargin + 36, 0.5);
    // The second label's bytes must reach the extracted text unchanged.
    EXPECT_NE(pdf.text().find("\xE2\x80\xA2"), std::string::npos);
    // The gap after the label reads as a space, so the PDF's text keeps label and item together.
    EXPECT_NE(pdf.text().find("1. Apples"), std::string::npos) << pdf.text();
}

TEST(ParagraphRender, TabStopsOfEachKindAndLeaders) {
    rtf::ParagraphFormat format;
    // A left stop at 2880 twips (144 pt) and a right stop at 7200 twips (360 pt) with a dot
    // leader: the first tab moves "Left" to start at 144, and the second makes "Right" end at 360.
    format.tabs = {{2880, rtf::TabStop::Kind::Left, rtf::TabStop::Leader::None},
                   {7200, rtf::TabStop::Kind::Right, rtf::TabStop::Leader::Dots}};
    const RenderedPdf pdf(document({block(paragraph("Start\tLeft\tRight", format))}));
    const auto left = pdf.find("Left"), right = pdf.find("Right");
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->xMin, kLeftMargin + 144, 0.5);
    EXPECT_NEAR(right->xMax, kLeftMargin + 360, 0.5);
    // The leader must reach the text as a run of at least five dots.
    EXPECT_NE(pdf.text().find("....."), std::string::npos) << pdf.text();

    // Tabs on a later line land on the same stops as on the first, whatever the first line's
    // indent (the stop at a hanging indent included).
    rtf::ParagraphFormat indented = format, hanging = format;
    // indented moves only the first line, by 36 pt; hanging has a 72-pt left indent and a -72-pt
    // first line, so its first line starts at the margin itself.
    indented.firstLineIndentTwips = 720;
    hanging.leftIndentTwips = 1440;
    hanging.firstLineIndentTwips = -1440;
    const RenderedPdf lines(document({block(paragraph("a\tA1\tA2\nb\tB1\tB2", indented)),
                                      block(paragraph("c\tC1\tC2\nd\tD1\tD2", hanging))}));
    // On the hanging paragraph's first line the first tab stops at the left indent, 72 pt, so
    // there C2 rather than C1 is the word on the 144-pt stop.
    for (const char* word : {"A1", "B1", "C2", "D1"}) {
        const auto found = lines.find(word);
        ASSERT_TRUE(found) << lines.text();
        EXPECT_NEAR(found->xMin, kLeftMargin + 144, 0.5) << word;
    }
    // Words after a line's second tab end flush with the right stop, 360 pt past the margin; line
    // c spends its tabs on the indent and the left stop, so it has no word here.
    for (const char* word : {"A2", "B2", "D2"}) {
        const auto found = lines.find(word);
        ASSERT_TRUE(found) << lines.text();
        EXPECT_NEAR(found->xMax, kLeftMargin + 360, 0.5) << word;
    }
    ASSERT_TRUE(lines.find("C1"));
    EXPECT_NEAR(lines.find("C1")->xMin, kLeftMargin + 72, 0.5);  // at the hanging indent
}

TEST(ParagraphRender, SpacingAndExactLineHeight) {
    rtf::ParagraphFormat spaced, exact;
    // 480 twips is 24 pt of space before the paragraph.
    spaced.spaceBeforeTwips = 480;
    exact.lineSpacing = -720;  // exactly half an inch
    rtf::Paragraph twoLines = paragraph("One", exact);
    twoLines.content.push_back(run("\nTwo"));
    const RenderedPdf pdf(
        document({block(paragraph("First")), block(paragraph("Spaced", spaced)), block(twoLines)}));
    const auto first = pdf.find("First"), second = pdf.find("Spaced");
    const auto one = pdf.find("One"), two = pdf.find("Two");
    ASSERT_TRUE(first && second && one && two);
    // The step from "First" to "Spaced" is one ordinary line advance, which the test takes as 13.8
    // pt, plus the 24 pt of space before.
    EXPECT_NEAR(second->yMin - first->yMin, 24 + 13.8, 1.0);
    // -720 twips is an exact 36 pt, so the second line sits 36 pt below the first whatever the
    // font gives.
    EXPECT_NEAR(two->yMin - one->yMin, 36, 0.5);

    // An exact height below the face's own: the text reaches above its line's room, which must
    // not count the document's first line as standing on a page before the first.
    rtf::ParagraphFormat tight;
    // -240 twips is an exact 12 pt, less than 11-point Calibri's own line; four lines then span 3
    // × 12 = 36 pt from the first to the fourth.
    tight.lineSpacing = -240;
    rtf::CharFormat calibri;
    calibri.fontFamily = "Calibri";
    calibri.fontSizeHalfPoints = 22;
    const RenderedPdf opening(document(
        {block(rtf::Paragraph{tight, {}, {run("Opening\nsecond\nthird\nfourth", calibri)}, {}})}));
    const auto opened = opening.find("Opening"), fourth = opening.find("fourth");
    ASSERT_TRUE(opened && fourth) << opening.text();
    // With the height measured wrongly the first line would count as overflowing, which would add
    // a page; both page checks rule that out.
    EXPECT_EQ(opening.pages(), 1);
    EXPECT_EQ(opened->page, 1);
    EXPECT_NEAR(fourth->yMin - opened->yMin, 36, 0.5);
}

TEST(ParagraphRender, ParagraphsOfOneStyleWithContextualSpacingKeepNoSpaceBetweenThem) {
    rtf::ParagraphFormat item, other;
    // Both formats carry the same 12 pt before and after; only styleIndex differs, so the style
    // alone decides whether contextual spacing removes the space.
    item.styleIndex = 1;
    item.spaceBeforeTwips = item.spaceAfterTwips = 240;
    item.contextualSpace = true;
    other = item;
    other.styleIndex = 2;
    const RenderedPdf pdf(document({block(paragraph("One", item)), block(paragraph("Two", item)),
                                    block(paragraph("Three", other))}));
    const auto one = pdf.find("One"), two = pdf.find("Two"), three = pdf.find("Three");
    ASSERT_TRUE(one && two && three);
    // One and Two share style 1, so the 12 pt after One and the 12 pt before Two both drop and the
    // step is a bare line advance.
    EXPECT_NEAR(two->yMin - one->yMin, 13.8, 0.5);
    EXPECT_NEAR(three->yMin - two->yMin, 24 + 13.8, 0.5);  // another style: both spaces
}

TEST(ParagraphRender, RightToLeftParagraphsMirrorAlignmentIndentsAndTabs) {
    rtf::ParagraphFormat start, end, tabbed;
    start.rightToLeft = end.rightToLeft = tabbed.rightToLeft = true;
    start.leftIndentTwips = 1440;  // from the right
    end.alignment = rtf::Alignment::Right;
    tabbed.tabs = {{2880, rtf::TabStop::Kind::Left, rtf::TabStop::Leader::Dots}};
    rtf::CharFormat hebrew, latin;
    hebrew.direction = rtf::CharFormat::Direction::RightToLeft;
    latin.direction = rtf::CharFormat::Direction::LeftToRight;
    // The paragraph is created with an empty run list, and mixed.content then replaces it with the
    // two directional runs.
    rtf::Paragraph mixed = paragraph("", start);
    mixed.content = {run("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ", hebrew), run("end.", latin)};
    const RenderedPdf pdf(document({block(mixed), block(paragraph("Ending", end)),
                                    block(paragraph("First\tSecond", tabbed))}));
    const double rightEdge = 612 - kLeftMargin;
    const auto shin = pdf.find("\xD7\xA9"), latinEnd = pdf.find("end.");
    const auto ending = pdf.find("Ending"), first = pdf.find("First"), second = pdf.find("Second");
    ASSERT_TRUE(shin && latinEnd && ending && first && second) << pdf.text();
    // The right-to-left paragraph starts at the right: its first character ends 72 pt inside the
    // 522-pt edge, at 450.
    EXPECT_NEAR(shin->xMax, rightEdge - 72, 1.0);  // the first letter, at the start: right
    EXPECT_LT(latinEnd->xMax, shin->xMin);         // the left-to-right run keeps its full stop
    // In a right-to-left paragraph right alignment mirrors to the left margin.
    EXPECT_NEAR(ending->xMin, kLeftMargin, 0.5);
    EXPECT_NEAR(first->xMax, rightEdge, 0.5);
    // "First" starts the line at the right edge; the 2880-twip stop is measured from that edge, so
    // "Second" ends 144 pt inside it.
    EXPECT_NEAR(second->xMax, rightEdge - 144, 1.0);
    // The leader fills the gap on the left of the tab, flush with the stop.
    std::optional<Word> dots;
    // The leader is found by its leading dots because its length depends on the gap; when several
    // words match, the last one is kept.
    for (const Word& w : pdf.words())
        if (w.text.starts_with("....")) dots = w;
    ASSERT_TRUE(dots) << pdf.text();
    EXPECT_NEAR(dots->xMin, second->xMax, 2.0);
    EXPECT_LT(dots->xMax, first->xMin);
}

TEST(ParagraphRender, PageBreakBeforeStartsANewPageButNeverAnEmptyFirstPage) {
    rtf::ParagraphFormat breaking;
    breaking.pageBreakBefore = true;
    const RenderedPdf pdf(
        document({block(paragraph("Cover", breaking)), block(paragraph("Chapter", breaking))}));
    // The break before the opening paragraph is dropped since nothing precedes it, so two
    // paragraphs give two pages, not three.
    EXPECT_EQ(pdf.pages(), 2);
    EXPECT_EQ(pdf.find("Cover")->page, 1);
    EXPECT_EQ(pdf.find("Chapter")->page, 2);
}

TEST(ParagraphRender, HeadingKeptWithTheParagraphAfterIt) {
    std::vector<rtf::Block> blocks;
    // 45 one-line filler paragraphs come before the heading, and the body is 61 runs long, so
    // where the heading and the body's first line fall depends on keepWithNext.
    for (int i = 0; i < 45; ++i) blocks.push_back(block(paragraph("Filler " + std::to_string(i))));
    rtf::ParagraphFormat heading;
    heading.keepWithNext = true;
    blocks.push_back(block(paragraph("Heading", heading)));
    rtf::Paragraph body = paragraph("Body");
    for (int i = 0; i < 60; ++i) body.content.push_back(run(" more words of the body text"));
    blocks.push_back(block(body));
    const RenderedPdf pdf(document(blocks));
    const auto title = pdf.find("Heading"), text = pdf.find("Body");
    ASSERT_TRUE(title && text);
    // The heading must end up on the same page as the first line of the body.
    EXPECT_EQ(title->page, text->page);

    // A caption kept with a chapter that starts a page anyway stays under its figure.
    rtf::ParagraphFormat chapter;
    chapter.pageBreakBefore = true;
    // Caption is kept with Chapter, but Chapter starts a new page anyway; the expected result
    // keeps Caption on page 1 with Figure rather than moving it to page 2.
    const RenderedPdf captioned(
        document({block(paragraph("Figure")), block(paragraph("Caption", heading)),
                  block(paragraph("Chapter", chapter))}));
    ASSERT_TRUE(captioned.find("Caption") && captioned.find("Chapter"));
    EXPECT_EQ(captioned.find("Caption")->page, 1);
    EXPECT_EQ(captioned.find("Chapter")->page, 2);
}

TEST(ParagraphRender, SymbolFontCharactersBecomeUnicode) {
    rtf::CharFormat symbol;
    symbol.fontFamily = "Symbol";
    symbol.symbolFont = true;
    rtf::Paragraph p;
    p.content = {run("\xEF\x82\xB7 a", symbol), run(" and "), run("p", symbol)};  // U+F0B7, 'p'
    const RenderedPdf pdf(document({block(p)}));
    // The mapped characters, with the plain " and " between them, must appear in this order in the
    // extracted text.
    EXPECT_NE(pdf.text().find("\xE2\x80\xA2 \xCE\xB1 and \xCF\x80"), std::string::npos)
        << pdf.text();
}

}  // namespace
}  // namespace vellumor::testing
