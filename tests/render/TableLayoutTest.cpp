// Tables as documents define them: where each cell's words land, and that each appears once.
#include <gtest/gtest.h>

#include <string>

#include "RenderSupport.h"
#include "rtf/Reader.h"

namespace vellumor::testing {
namespace {

RenderedPdf printed(const std::string& body) {
    return RenderedPdf(
        rtf::readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}" + body + "}"));
}

int count(const std::vector<Word>& words, const std::string& text) {
    int n = 0;
    for (const Word& word : words) n += word.text == text;
    return n;
}

const std::string kBox = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";

// A title row over narrow cells, a horizontal merge, and a vertical merge centred over two rows.
TEST(TableLayout, IrregularGridsAndMergedCellsShowTheirTextOnce) {
    const RenderedPdf pdf = printed(
        "\\trowd\\trgaph108" + kBox + "\\cellx6000\\pard\\intbl Title of the table\\cell\\row" +
        "\\trowd\\trgaph108" + kBox + "\\cellx1500" + kBox + "\\cellx3000" + kBox + "\\cellx4500" +
        kBox + "\\cellx6000\\pard\\intbl N1\\cell N2\\cell N3\\cell N4\\cell\\row" +
        "\\trowd\\trgaph108" + kBox + "\\clmgf\\cellx3000" + kBox + "\\clmrg\\cellx6000" +
        "\\pard\\intbl Wide\\cell\\cell\\row" + "\\trowd\\trgaph108\\trrh1000" + kBox +
        "\\clvmgf\\clvertalc\\cellx3000" + kBox +
        "\\cellx6000\\pard\\intbl Tall\\cell Up\\cell\\row" + "\\trowd\\trgaph108\\trrh1000" +
        kBox + "\\clvmrg\\cellx3000" + kBox +
        "\\cellx6000\\pard\\intbl\\cell Down\\cell\\row\\pard After\\par");
    const std::vector<Word> words = pdf.words();
    for (const char* word : {"Title", "N1", "N4", "Wide", "Tall", "Up", "Down", "After"})
        EXPECT_EQ(count(words, word), 1) << word;
    const auto title = pdf.find("Title"), table = pdf.find("table");
    const auto n1 = pdf.find("N1"), n4 = pdf.find("N4"), wide = pdf.find("Wide");
    const auto tall = pdf.find("Tall"), up = pdf.find("Up"), down = pdf.find("Down");
    ASSERT_TRUE(title && table && n1 && n4 && wide && tall && up && down);
    EXPECT_NEAR(table->yMin, title->yMin, 0.5);  // the title is one line over the whole width
    EXPECT_NEAR(n1->xMin, 90 + 5.4, 0.5);
    EXPECT_NEAR(n4->xMin, 90 + 225 + 5.4, 0.5);
    EXPECT_NEAR(wide->xMin, 90 + 5.4, 0.5);
    // Two rows of 50 points: the merged cell's text sits in the middle, between Up and Down.
    const double middle = (tall->yMin + tall->yMax) / 2;
    EXPECT_GT(middle, up->yMax);
    EXPECT_LT(middle, down->yMin);
    EXPECT_NEAR(down->yMin - up->yMin, 50, 1);
}

// \trrh: at least, or exactly (what does not fit is cut, the next row keeps its place); space
// before and after at a cell's top and bottom makes its row taller, so does an empty last
// paragraph; Word's \clpadt is the left padding; cell spacing (\trspd*) adds room around each
// cell.
TEST(TableLayout, RowHeightsPaddingAndCellSpacing) {
    const RenderedPdf pdf = printed(
        "\\trowd\\trgaph108\\trrh1440\\cellx3000\\pard\\intbl Least\\cell\\row"
        "\\trowd\\trgaph108\\trrh-300\\cellx3000\\pard\\intbl Exact\\par cut\\par off\\cell\\row"
        "\\trowd\\trgaph108\\clpadt720\\clpadft3\\clpadl0\\clpadfl3\\cellx3000"
        "\\pard\\intbl\\sb400\\sa600 Padded\\cell\\row"
        "\\trowd\\trgaph108\\cellx3000\\pard\\intbl Blank\\par\\cell\\row"
        "\\trowd\\trgaph108\\trspdl144\\trspdfl3\\trspdt100\\trspdft3\\trspdb100\\trspdfb3"
        "\\cellx3000\\pard\\intbl Spaced\\cell\\row"
        "\\trowd\\trgaph108\\cellx3000\\pard\\intbl Last\\cell\\row");
    const auto least = pdf.find("Least"), exact = pdf.find("Exact");
    const auto padded = pdf.find("Padded"), blank = pdf.find("Blank");
    const auto spaced = pdf.find("Spaced"), last = pdf.find("Last");
    ASSERT_TRUE(least && exact && padded && blank && spaced && last);
    EXPECT_NEAR(exact->yMin - least->yMin, 72, 1);
    EXPECT_NEAR(padded->yMin - exact->yMin, 15 + 20, 1);
    EXPECT_NEAR(padded->xMin, 90 + 36, 0.5);
    EXPECT_NEAR(blank->yMin - padded->yMin, 13.8 + 30, 1);
    EXPECT_NEAR(spaced->yMin - blank->yMin, 2 * 13.8 + 5, 1);  // "\\par\\cell": an empty line
    EXPECT_NEAR(spaced->xMin, 90 + 7.2 + 5.4, 0.5);            // cell spacing, then padding
    EXPECT_NEAR(last->yMin - spaced->yMin, 13.8 + 5, 1);
}

// A right-to-left row: its first cell on the right, whose left border and padding (its leading
// edge) are on its right, and the next cell's right border (trailing) on that cell's left.
TEST(TableLayout, RightToLeftRowsPutLeadingBordersAndPaddingOnTheRight) {
    const RenderedPdf pdf = printed(
        "\\trowd\\rtlrow\\trgaph108\\clbrdrl\\brdrs\\brdrw60\\clpadt720\\clpadft3\\cellx2000"
        "\\clbrdrr\\brdrs\\brdrw60\\cellx4000\\pard\\intbl First\\cell Second\\cell\\row");
    const auto first = pdf.find("First"), second = pdf.find("Second");
    ASSERT_TRUE(first && second);
    const double right = 90 + 432, top = first->yMin, bottom = first->yMax;
    EXPECT_NEAR(first->xMin, right - 100 + 5.4, 0.5);  // the 36-point padding is on the right
    EXPECT_NEAR(second->xMin, right - 200 + 5.4, 0.5);
    EXPECT_GT(pdf.darkPixels(1, right - 2, top, right + 2, bottom), 20);
    EXPECT_GT(pdf.darkPixels(1, right - 202, top, right - 198, bottom), 20);
    EXPECT_EQ(pdf.darkPixels(1, right - 102, top, right - 98, bottom), 0);  // between the two
}

// More \cell than \cellx: every cell stays inside the table, none lands in the margin.
TEST(TableLayout, CellsWithoutBoundariesStayInsideTheTable) {
    const RenderedPdf pdf =
        printed("\\trowd\\cellx8000\\pard\\intbl A1\\cell B1\\cell C1\\cell D1\\cell\\row");
    double right = 0;
    for (const char* word : {"A1", "B1", "C1", "D1"}) {
        const auto found = pdf.find(word);
        ASSERT_TRUE(found) << word;
        EXPECT_GT(found->xMin, right) << word;
        right = found->xMax;
    }
    EXPECT_LT(right, 90 + 400);
}

// A row taller than what is left of a page goes on, split between lines, on the next; a nested
// table wider than its cell is fitted into it; a blank paragraph keeps two tables apart.
TEST(TableLayout, LongRowsSplitAndNestedTablesFitTheirCell) {
    std::string lines;
    for (int i = 0; i < 90; ++i) lines += "Line" + std::to_string(i) + "\\par ";
    const RenderedPdf pdf = printed(
        "\\trowd\\cellx4000\\pard\\intbl " + lines + "End\\cell\\row\\pard\\par" +
        "\\trowd\\cellx3000\\pard\\intbl Outer\\par" +
        "\\trowd\\cellx5000\\cellx10000\\pard\\intbl\\itap2 Left\\nestcell Right\\nestcell" +
        "{\\*\\nesttableprops\\trowd\\cellx5000\\cellx10000\\nestrow}\\pard\\intbl\\itap1\\cell" +
        "\\trowd\\cellx3000\\row");
    ASSERT_GE(pdf.pages(), 2);
    const std::vector<Word> words = pdf.words();
    for (int i = 0; i < 90; ++i) EXPECT_EQ(count(words, "Line" + std::to_string(i)), 1) << i;
    for (const Word& word : words) EXPECT_LT(word.yMax, 792 - 72 + 1) << word.text;
    const auto end = pdf.find("End"), outer = pdf.find("Outer"), right = pdf.find("Right");
    ASSERT_TRUE(end && outer && right);
    // The blank paragraph between the tables.
    EXPECT_TRUE(outer->page > end->page || outer->yMin > end->yMax + 13);
    EXPECT_LT(right->xMax, 90 + 150 + 1);  // inside its 150-point cell
}

// A footer's table lays out in the footer; a note paragraph marked \\intbl that no \\cell ends
// stays a note, printed under its number at the foot of the page.
TEST(TableLayout, TablesInFootersAndStrayTableParagraphsInNotes) {
    const RenderedPdf pdf = printed(
        "{\\footer\\trowd\\cellx3000\\cellx6000\\pard\\intbl FootA\\cell FootB\\cell\\row}"
        "\\pard Body\\chftn{\\footnote\\pard\\intbl\\chftn Noted\\par}\\par After\\par");
    const auto foot = pdf.find("FootA"), footB = pdf.find("FootB");
    // The note's \chftn is not raised, so its number prints in line: one word with the text.
    const auto noted = pdf.find("1Noted"), after = pdf.find("After");
    ASSERT_TRUE(foot && footB && noted && after);
    EXPECT_NE(pdf.text().find("1Noted"), std::string::npos);
    EXPECT_NEAR(foot->yMin, footB->yMin, 0.1);
    EXPECT_GT(footB->xMin, foot->xMax + 50);
    EXPECT_GT(noted->yMin, after->yMax + 72);
    EXPECT_GT(foot->yMin, noted->yMax);
}

// A cell is measured in a document of its own; in long tables, that document is dropped and
// built again when its row is painted unless the cell holds notes, pictures or tables: what is
// painted over a cell's text (a tab's leader) still fills its gap, rows over two pages keep
// every word, and a cell with a note among dropped ones keeps its number.
TEST(TableLayout, CellsBuiltAgainForPaintingPrintAsMeasured) {
    std::string rows, cells;
    for (int i = 0; i < 10; ++i) cells += "\\cellx" + std::to_string(600 * (i + 1));
    for (int i = 0; i < 25; ++i)
        rows +=
            "\\trowd\\trrh600" + cells + "\\pard\\intbl R" + std::to_string(i) +
            "\\cell a\\cell b\\cell c\\cell d\\cell e\\cell f\\cell g\\cell h\\cell i\\cell\\row";
    const RenderedPdf pdf = printed(
        rows +
        "\\trowd\\cellx4000\\cellx8000\\pard\\intbl\\tqr\\tldot\\tx3500 Name\\tab "
        "12\\cell Noted{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Note\\par}\\cell\\row");
    ASSERT_GE(pdf.pages(), 2);
    const std::vector<Word> words = pdf.words();
    for (int i = 0; i < 25; ++i) EXPECT_EQ(count(words, "R" + std::to_string(i)), 1) << i;
    const auto name = pdf.find("Name"), twelve = pdf.find("12"), note = pdf.find("Note");
    ASSERT_TRUE(name && twelve && note);
    EXPECT_NEAR(twelve->xMax, 90 + 175, 1);  // right-aligned at its stop
    bool leader = false;
    for (const Word& word : words)
        leader |= word.text.find("....") == 0 && word.xMin > name->xMax - 1 &&
                  word.xMax < twelve->xMin + 1 && std::abs(word.yMin - name->yMin) < 2;
    EXPECT_TRUE(leader);
    EXPECT_NE(pdf.text().find("Noted1"), std::string::npos);
    EXPECT_EQ(note->page, twelve->page);
    EXPECT_GT(note->yMin, twelve->yMax + 36);
}

}  // namespace
}  // namespace vellumor::testing
