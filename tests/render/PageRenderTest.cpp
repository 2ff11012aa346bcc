// Page setup, sections, headers and footers with page numbers, tables, links and notes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include "RenderSupport.h"

namespace vellumor::testing {
namespace {

std::vector<rtf::Block> manyParagraphs(int count, const std::string& prefix) {
    std::vector<rtf::Block> blocks;
    for (int i = 1; i <= count; ++i)
        blocks.push_back(block(paragraph(prefix + " " + std::to_string(i))));
    return blocks;
}

// The stored result "9" differs from every page number and count the tests expect, so a found
// "Page 2 of 3" must come from the number the renderer prints.
rtf::PageField field(rtf::PageField::Kind kind) {
    rtf::PageField result;
    result.kind = kind;
    result.storedResult = "9";  // what the writer saw; the printed number replaces it
    return result;
}

// The trailing space in "Page " keeps the field apart from the word, so tests can search for "Page
// 8" in the laid-out text.
rtf::Paragraph pageNumberLine() {
    rtf::Paragraph p = paragraph("Page ");
    p.content.push_back(field(rtf::PageField::Kind::Page));
    return p;
}

// Three sections, each with its own paper. The first keeps the document's default, expected to be
// 612 x 792 points. The second gives A4 in landscape numbers: 16838 twips / 20 is 841.9 points
// wide. The third only sets landscape over portrait letter numbers, so its page is expected to be
// 792 points wide.
TEST(PageRender, SectionsKeepTheirOwnPaperAndOrientation) {
    rtf::Document doc = document({block(paragraph("Portrait letter"))});
    rtf::Section landscape;
    landscape.page.paperWidthTwips = 16838;  // A4 turned
    landscape.page.paperHeightTwips = 11906;
    landscape.page.landscape = true;
    landscape.blocks.push_back(block(paragraph("Landscape A4")));
    doc.sections.push_back(landscape);
    rtf::Section turned;  // \landscape with portrait numbers: the paper is turned
    turned.page.landscape = true;
    turned.blocks.push_back(block(paragraph("Turned letter")));
    doc.sections.push_back(turned);
    const RenderedPdf pdf(doc);
    ASSERT_EQ(pdf.pages(), 3);
    EXPECT_NEAR(pdf.pageSize(1).width, 612, 0.5);
    EXPECT_NEAR(pdf.pageSize(1).height, 792, 0.5);
    EXPECT_NEAR(pdf.pageSize(2).width, 841.9, 0.5);
    EXPECT_NEAR(pdf.pageSize(2).height, 595.3, 0.5);
    EXPECT_NEAR(pdf.pageSize(3).width, 792, 0.5);
    EXPECT_EQ(pdf.find("Landscape")->page, 2);
}

// The margins are expected to place the first word's left and top edges at 144 and 108 points:
// 2880 / 20 and 2160 / 20 twips. The continuous section copies the page, so it adds no page and
// its text lands lower on the same one.
TEST(PageRender, MarginsPlaceTheTextAndContinuousSectionsSharePages) {
    rtf::Document doc = document({block(paragraph("First"))});
    doc.sections[0].page.marginLeftTwips = 2880;
    doc.sections[0].page.marginTopTwips = 2160;
    rtf::Section continuous;
    continuous.breakBefore = rtf::Section::Break::Continuous;
    continuous.page = doc.sections[0].page;
    continuous.blocks.push_back(block(paragraph("Second")));
    doc.sections.push_back(continuous);
    const RenderedPdf pdf(doc);
    EXPECT_EQ(pdf.pages(), 1);
    const auto first = pdf.find("First"), second = pdf.find("Second");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->xMin, 144, 0.5);
    EXPECT_NEAR(first->yMin, 108, 1.0);
    EXPECT_GT(second->yMin, first->yMin);
}

// An odd-page break after page 1 would otherwise start on page 2, which is even. So a blank page 2
// is expected, and "Three" lands on page 3.
TEST(PageRender, OddPageBreakInsertsABlankPage) {
    rtf::Document doc = document({block(paragraph("One"))});
    rtf::Section odd;
    odd.breakBefore = rtf::Section::Break::OddPage;
    odd.blocks.push_back(block(paragraph("Three")));
    doc.sections.push_back(odd);
    const RenderedPdf pdf(doc);
    EXPECT_EQ(pdf.pages(), 3);
    EXPECT_EQ(pdf.find("Three")->page, 3);
}

// The 120 lines are expected to fill exactly three pages. With titlePage set, page 1 takes
// headerFirst ("Title head") and the empty first-page footer. Pages 2 and 3 take the running
// header and the "Page N of 3" footer.
TEST(PageRender, FootersNumberThePagesAndTitlePageHasItsOwnHeader) {
    rtf::Document doc = document(manyParagraphs(120, "Line"));
    rtf::Section& section = doc.sections[0];
    rtf::Paragraph footer = pageNumberLine();
    footer.content.push_back(run(" of "));
    footer.content.push_back(field(rtf::PageField::Kind::NumPages));
    section.headersFooters.footer.push_back(block(footer));
    section.headersFooters.header.push_back(block(paragraph("Running head")));
    section.headersFooters.headerFirst.push_back(block(paragraph("Title head")));
    section.titlePage = true;
    const RenderedPdf pdf(doc);
    ASSERT_EQ(pdf.pages(), 3);
    const std::string text = pdf.layoutText();
    // The title page takes the first-page footer, which this document leaves empty.
    EXPECT_EQ(text.find("Page 1 of 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2 of 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 3 of 3"), std::string::npos);
    EXPECT_EQ(pdf.find("Title")->page, 1);
    EXPECT_EQ(pdf.find("Running")->page, 2);
    const auto footerWord = pdf.find("Page");
    ASSERT_TRUE(footerWord);
    // 792 - 72 is the last inch of the letter page, so the footer word must lie below it.
    EXPECT_GT(footerWord->yMin, 792 - 72);  // in the bottom margin
}

// Numbering restarts at 7. With facing pages an odd number is a right-hand page, so page 1 shows
// headerRight. Page 2, numbered 8, shows headerLeft with its page number.
TEST(PageRender, FacingPagesAlternateHeadersAndNumberingRestarts) {
    rtf::Document doc = document(manyParagraphs(80, "Line"));
    doc.facingPages = true;
    rtf::Section& section = doc.sections[0];
    section.pageNumberStart = 7;
    section.restartPageNumbers = true;
    section.headersFooters.headerLeft.push_back(block(pageNumberLine()));
    section.headersFooters.headerRight.push_back(block(paragraph("Right side")));
    const RenderedPdf pdf(doc);
    ASSERT_EQ(pdf.pages(), 2);
    EXPECT_EQ(pdf.find("Right")->page, 1);  // page 7 is odd: a right-hand page
    EXPECT_NE(pdf.layoutText().find("Page 8"), std::string::npos);
}

TEST(PageRender, TallHeaderPushesTheTextDown) {
    rtf::Document doc = document({block(paragraph("Body"))});
    for (int i = 0; i < 8; ++i)
        doc.sections[0].headersFooters.header.push_back(block(paragraph("Head")));
    const RenderedPdf pdf(doc);
    const auto body = pdf.find("Body");
    ASSERT_TRUE(body);
    // The bound is 36 points (half an inch) plus eight header lines of 13 points each: 140 points.
    EXPECT_GT(body->yMin, 36 + 8 * 13);
}

// The expectations put the columns 108 points apart, the 2160 twips passed in divided by 20. Each
// word sits 5.4 points (108 twips) inside its cell's left edge. Cells of one row share a top;
// later rows and the following paragraph go lower.
TEST(PageRender, TableCellsInRowOrderAtTheirBoundaries) {
    rtf::Table t = table({{"A1", "B1", "C1"}, {"A2", "B2", "C2"}}, 2160);
    const RenderedPdf pdf(
        document({block(paragraph("Before")), block(t), block(paragraph("After"))}));
    const auto a1 = pdf.find("A1"), b1 = pdf.find("B1"), a2 = pdf.find("A2");
    const auto after = pdf.find("After");
    ASSERT_TRUE(a1 && b1 && a2 && after);
    EXPECT_NEAR(a1->xMin, 90 + 5.4, 0.5);  // the cell's left edge plus \trgaph
    EXPECT_NEAR(b1->xMin, 90 + 108 + 5.4, 0.5);
    EXPECT_NEAR(a1->yMin, b1->yMin, 0.1);
    EXPECT_GT(a2->yMin, a1->yMin);
    EXPECT_GT(after->yMin, a2->yMin);
}

// An empty paragraph takes the format of the text before it; a highlight there must not turn
// into the shading of the table cell the paragraph sits in.
TEST(PageRender, HighlightBeforeATableDoesNotFillItsEmptyCells) {
    // Black highlight under white text: the format an empty paragraph that follows could inherit.
    rtf::CharFormat inverse;
    inverse.highlight = rtf::Color{0, 0, 0};
    inverse.color = rtf::Color{255, 255, 255};
    rtf::Paragraph heading;
    heading.content.push_back(run("Heading", inverse));
    rtf::Table t = table({{"Fee", "x"}}, 4000);
    // Replaces the second cell's text with one empty paragraph. This is the case where the
    // heading's highlight could be taken as the cell's shading.
    t.rows[0].cells[1].blocks = {block(rtf::Paragraph{})};
    const RenderedPdf pdf(document({block(heading), block(t), block(paragraph("After"))}));
    const auto fee = pdf.find("Fee");
    ASSERT_TRUE(fee);
    const std::string root = pdf.path() + "-page";
    // Rendering at 72 dpi makes one pixel one point, so the word box's point coordinates can index
    // the PNG directly.
    commandOutput("pdftoppm -r 72 -png -singlefile -f 1 -l 1 '" + pdf.path() + "' '" + root + "'");
    const QImage page(QString::fromStdString(root + ".png"));
    ASSERT_FALSE(page.isNull());
    // The second cell spans 290 to 490 points across; sample the row's middle line there.
    const int y = int((fee->yMin + fee->yMax) / 2);
    // Scans 180 pixels across the second cell. Fewer than 18 with lightness under 60 means the
    // cell was not filled dark.
    int dark = 0, all = 0;
    for (int x = 300; x < 480; ++x, ++all)
        if (QColor(page.pixel(x, y)).lightness() < 60) ++dark;
    EXPECT_LT(dark, all / 10);
}

// Row 0 merges "gone" into "Wide", so "gone" is left out of the expected words. "Tall" spans rows
// 1 and 2 by vertical merge. The middle cell of row 1 holds a level-2 table whose two cells must
// print side by side on one line.
TEST(PageRender, MergedAndNestedCells) {
    rtf::Table t = table({{"Wide", "gone", "Right"}, {"Tall", "Mid", "End"}, {"", "Low", "Last"}});
    t.rows[0].cells[0].format.mergeFirst = true;
    t.rows[0].cells[1].format.mergeContinue = true;
    t.rows[1].cells[0].format.verticalMergeFirst = true;
    t.rows[2].cells[0].format.verticalMergeContinue = true;
    rtf::Table inner = table({{"Inner1", "Inner2"}}, 900);
    inner.nestingLevel = 2;
    t.rows[1].cells[1].blocks.push_back(block(inner));
    const RenderedPdf pdf(document({block(t)}));
    const std::string text = pdf.text();
    for (const char* word : {"Wide", "Right", "Tall", "Mid", "Inner1", "Inner2", "Low", "Last"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    const auto inner1 = pdf.find("Inner1"), inner2 = pdf.find("Inner2");
    ASSERT_TRUE(inner1 && inner2);
    EXPECT_NEAR(inner1->yMin, inner2->yMin, 0.1);
    EXPECT_GT(inner2->xMin, inner1->xMax);
}

// One header row and 80 data rows. A "Name" count equal to the page count means the header printed
// once on each page.
TEST(PageRender, HeaderRowsRepeatOnEveryPageOfALongTable) {
    std::vector<std::vector<std::string>> rows{{"Name", "Value"}};
    for (int i = 0; i < 80; ++i) rows.push_back({"row" + std::to_string(i), std::to_string(i)});
    rtf::Table t = table(rows);
    t.rows[0].header = true;
    const RenderedPdf pdf(document({block(t)}));
    ASSERT_GE(pdf.pages(), 2);
    int headers = 0;
    for (const Word& w : pdf.words()) headers += w.text == "Name";
    EXPECT_EQ(headers, pdf.pages());
}

// The link target must reach the PDF bytes as a URI action string, not only as visible text.
TEST(PageRender, HyperlinksBecomeLinkAnnotations) {
    rtf::Paragraph p = paragraph("See ");
    rtf::TextRun link = run("the site");
    link.link = "https://example.org/page";
    p.content.push_back(link);
    const RenderedPdf pdf(document({block(p)}));
    const std::string bytes = pdf.rawBytes();
    EXPECT_NE(bytes.find("/URI (https://example.org/page)"), std::string::npos);
}

// The first note is marked "1", set tight against the word before it and again at the start of the
// note's own text.
TEST(PageRender, NotesPrintWithTheirMarks) {
    rtf::Paragraph p = paragraph("Claim");
    rtf::NoteReference note;
    note.content.push_back(block(paragraph("Source of the claim.")));
    p.content.push_back(note);
    p.content.push_back(run(" continues."));
    const RenderedPdf pdf(document({block(p)}));
    const std::string text = pdf.text();
    EXPECT_NE(text.find("Claim1 continues."), std::string::npos) << text;
    EXPECT_NE(text.find("1Source of the claim."), std::string::npos) << text;
    EXPECT_EQ(pdf.pages(), 1);
}

// Each noted paragraph carries three notes. Chicago marks run *, †, ‡, §: "First" on page 1 and
// "Second" on page 2 each start again at *, and the cell's note is § as the fourth mark on page 2.
// Section 1 counts footnotes again in Roman (I, II, III) and endnotes as letters from 3 (C, D, E).
// Section 2 restarts footnotes at 9 in ideograph counting.
TEST(PageRender, NoteNumbersTakeTheirFormatAndRestartByPageOrSection) {
    const auto noted = [](const std::string& text, bool endnote = false) {
        rtf::Paragraph p = paragraph(text);
        for (int i = 0; i < 3; ++i) {
            rtf::NoteReference note;
            note.endnote = endnote;
            note.content.push_back(block(paragraph("Note of " + text)));
            p.content.push_back(note);
            p.content.push_back(run(" and"));
        }
        return p;
    };
    // Chicago marks counted again on each page; Roman ones again in the next section.
    rtf::Document doc = document(manyParagraphs(50, "Filler"));
    doc.sections[0].blocks.insert(doc.sections[0].blocks.begin(), block(noted("First")));
    doc.sections[0].blocks.push_back(block(noted("Second")));
    rtf::Table cellNote = table({{"Cell"}});  // its mark is counted on its row's page, too
    rtf::NoteReference inCell;
    inCell.content.push_back(block(paragraph("Note of Cell")));
    std::get<rtf::Paragraph>(cellNote.rows[0].cells[0].blocks[0].content).content.push_back(inCell);
    doc.sections[0].blocks.push_back(block(cellNote));
    doc.sections[0].footnotes = {rtf::NoteNumbering::Format::Chicago,
                                 rtf::NoteNumbering::Restart::EachPage, 1};
    // The later sections are copies of the earlier ones, so they keep its page and note settings
    // unless replaced here.
    doc.sections.push_back(doc.sections[0]);
    doc.sections[1].blocks = {block(noted("Third")), block(noted("Ends", true))};
    doc.sections[1].footnotes = {rtf::NoteNumbering::Format::UpperRoman,
                                 rtf::NoteNumbering::Restart::EachSection, 1};
    doc.sections[1].endnotes = {rtf::NoteNumbering::Format::UpperLetter,
                                rtf::NoteNumbering::Restart::Continuous, 3};
    doc.sections.push_back(doc.sections[1]);  // East Asian counting: 九, 十, 十一
    doc.sections[2].blocks = {block(noted("Fourth"))};
    doc.sections[2].footnotes = {rtf::NoteNumbering::Format::IdeographCounting,
                                 rtf::NoteNumbering::Restart::EachSection, 9};
    const RenderedPdf pdf(doc);
    const std::string text = pdf.text();
    for (const char* expected :
         {"First* and\u2020 and\u2021 and", "Second* and\u2020 and\u2021 and", "*Note of Second",
          "\u2021Note of Second", "Cell\u00a7", "\u00a7Note of Cell", "ThirdI andII andIII and",
          "IIINote of Third", "EndsC andD andE and", "ENote of Ends",
          "Fourth\u4e5d and\u5341 and\u5341\u4e00 and", "\u5341\u4e00Note of Fourth"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const auto second = pdf.find("Second");
    ASSERT_TRUE(second) << text;
    EXPECT_EQ(second->page, 2);
}

// Encodes a 100 x 50 dark green PNG in memory. It is given a native size of 100 x 50 units and the
// requested goal size in twips.
rtf::InlinePicture pngPicture(int goalWidthTwips, int goalHeightTwips) {
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    rtf::InlinePicture picture;
    picture.picture.format = rtf::Picture::Format::Png;
    picture.picture.data.assign(bytes.begin(), bytes.end());
    picture.picture.widthUnits = 100;
    picture.picture.heightUnits = 50;
    picture.picture.goalWidthTwips = goalWidthTwips;
    picture.picture.goalHeightTwips = goalHeightTwips;
    return picture;
}

TEST(PageRender, PicturesAtTheirSizeAndNoWiderThanTheText) {
    rtf::Paragraph small, wide, tall;
    small.content.push_back(pngPicture(2880, 1440));   // 2 by 1 inches
    wide.content.push_back(pngPicture(28800, 14400));  // 20 inches: scaled to the 6-inch text
    tall.content.push_back(pngPicture(2880, 12600));   // 8.75 inches: fits the 9-inch page
    const RenderedPdf pdf(document({block(small), block(wide), block(tall)}));
    // pdfimages -list prints each image's horizontal and vertical pixels per inch as padded
    // columns, and these are matched as text.
    const std::string list = commandOutput("pdfimages -list '" + pdf.path() + "'");
    // 100 pixels over 2 inches is 50 per inch; over the 6-inch text width about 17; 50 pixels
    // over 8.75 inches 6.
    EXPECT_NE(list.find("   50    50 "), std::string::npos) << list;
    EXPECT_NE(list.find("   17    17 "), std::string::npos) << list;
    EXPECT_NE(list.find("   50     6 "), std::string::npos) << list;  // not made smaller
    // The 8.75-inch picture cannot share a page with the two before it, so two pages are expected.
    EXPECT_EQ(pdf.pages(), 2);
}

// Wraps the table 40 times, each time in the only cell of a new one-cell table. The outermost
// level is "level39" and the innermost text is "core", 41 tables deep.
TEST(PageRender, DeeplyNestedTablesStillPrintTheirText) {
    rtf::Table nested = table({{"core"}});
    for (int level = 0; level < 40; ++level) {
        rtf::Table outer = table({{"level" + std::to_string(level)}});
        outer.rows[0].cells[0].blocks.push_back(block(std::move(nested)));
        nested = std::move(outer);
    }
    const RenderedPdf pdf(document({block(nested)}));
    const std::string text = pdf.text();
    EXPECT_NE(text.find("core"), std::string::npos);
    EXPECT_NE(text.find("level39"), std::string::npos);
}

}  // namespace
}  // namespace vellumor::testing
