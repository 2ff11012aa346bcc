// Drawings and page layout read from RTF: shapes and groups where their boxes say, text boxes
// holding their text, drawings that push (or do not push) text, columns, mirrored margins,
// gutters and page borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <QBuffer>
#include <QImage>

#include "MetafileWriters.h"
#include "RenderSupport.h"
#include "rtf/Reader.h"

namespace vellumor::testing {
namespace {

constexpr int kDpi = 36;  // half a point a pixel: coarse enough to be quick

std::string page(const std::string& body, const std::string& extra = "") {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\margl1440\\margr1440"
           "\\margt1440\\margb1440" +
           extra + " " + body + "}";
}

std::string shape(const std::string& box, const std::string& props, const std::string& more = "") {
    return "{\\shp{\\*\\shpinst" + box + props + more + "}}";
}

std::string prop(const std::string& name, const std::string& value) {
    return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
}

const std::string kBlackFill = prop("fillColor", "0") + prop("fFilled", "1");

// How dark a region of a page is (0 white .. 1 black), given in inches from the top left.
class Ink {
  public:
    Ink(const RenderedPdf& pdf, int pageNumber) {
        const std::string n = std::to_string(pageNumber);
        std::istringstream in(commandOutput("pdftoppm -gray -r " + std::to_string(kDpi) + " -f " +
                                            n + " -l " + n + " '" + pdf.path() + "'"));
        std::string magic;
        int maxValue = 0;
        in >> magic >> width_ >> height_ >> maxValue;
        in.get();
        pixels_.resize(static_cast<std::size_t>(width_ * height_));
        in.read(pixels_.data(), static_cast<std::streamsize>(pixels_.size()));
    }
    double darkness(double left, double top, double right, double bottom) const {
        double sum = 0;
        int count = 0;
        for (int y = int(top * kDpi); y < int(bottom * kDpi) && y < height_; ++y)
            for (int x = int(left * kDpi); x < int(right * kDpi) && x < width_; ++x, ++count)
                sum +=
                    1.0 - static_cast<unsigned char>(pixels_[std::size_t(y * width_ + x)]) / 255.0;
        return count ? sum / count : 0;
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<char> pixels_;
};

RenderedPdf print(const std::string& rtf) {
    return RenderedPdf(rtf::readRtf(rtf));
}

TEST(ShapeRender, PresetShapesGroupsAndLinesLandInTheirBoxes) {
    // A black rectangle 1-2 inches from the page's corner, an ellipse 3-5 inches across, a line,
    // a group whose two children sit in its left and right quarters, a shadowed square and a
    // rectangle sized by a share of the margin.
    const std::string body =
        shape("\\shpleft1440\\shptop1440\\shpright2880\\shpbottom2880\\shpbxpage\\shpbypage",
              prop("shapeType", "1") + kBlackFill) +
        shape("\\shpleft4320\\shptop1440\\shpright7200\\shpbottom2880\\shpbxpage\\shpbypage",
              prop("shapeType", "3") + kBlackFill) +
        "{\\shpgrp{\\*\\shpinst\\shpleft1440\\shptop7200\\shpright7200\\shpbottom8640\\shpbxpage"
        "\\shpbypage" +
        prop("groupLeft", "0") + prop("groupTop", "0") + prop("groupRight", "400") +
        prop("groupBottom", "100") +
        shape("", prop("shapeType", "1") + kBlackFill + prop("relLeft", "0") + prop("relTop", "0") +
                      prop("relRight", "100") + prop("relBottom", "100")) +
        shape("", prop("shapeType", "1") + kBlackFill + prop("relLeft", "300") +
                      prop("relTop", "0") + prop("relRight", "400") + prop("relBottom", "100")) +
        "}}" +
        shape("\\shpleft1440\\shptop10080\\shpright2880\\shpbottom11520\\shpbxpage\\shpbypage",
              prop("shapeType", "1") + kBlackFill + prop("fShadow", "1") +
                  prop("shadowOffsetX", "114300") + prop("shadowOffsetY", "114300")) +
        shape("\\shpleft1440\\shptop12960\\shpright2880\\shpbottom13680\\shpbxpage\\shpbypage",
              prop("shapeType", "1") + kBlackFill + prop("pctHoriz", "500")) +
        "Anchor\\par";
    const RenderedPdf pdf = print(page(body));
    const Ink ink(pdf, 1);
    EXPECT_GT(ink.darkness(1.1, 1.1, 1.9, 1.9), 0.9);   // rectangle
    EXPECT_LT(ink.darkness(2.1, 1.1, 2.9, 1.9), 0.05);  // nothing beside it
    EXPECT_GT(ink.darkness(3.9, 1.4, 4.1, 1.6), 0.9);   // the ellipse's middle
    EXPECT_LT(ink.darkness(3.0, 1.0, 3.1, 1.1), 0.05);  // not its bounding box's corner
    EXPECT_GT(ink.darkness(1.1, 5.1, 1.9, 5.9), 0.9);   // group: left child
    EXPECT_LT(ink.darkness(2.6, 5.1, 3.9, 5.9), 0.05);  // group: the gap
    EXPECT_GT(ink.darkness(4.1, 5.1, 4.9, 5.9), 0.9);   // group: right child
    // A shadow, gray, an eighth of an inch right of and below its shape.
    EXPECT_NEAR(ink.darkness(2.03, 7.3, 2.1, 7.9), 0.5, 0.1);
    EXPECT_NEAR(ink.darkness(1.3, 8.03, 1.9, 8.1), 0.5, 0.1);
    EXPECT_LT(ink.darkness(2.2, 7.3, 2.4, 7.9), 0.05);
    // pctHoriz: half the margin's 6.5 inches wide, not the written inch.
    EXPECT_GT(ink.darkness(3.5, 9.1, 4.2, 9.4), 0.9);
    EXPECT_LT(ink.darkness(4.3, 9.1, 4.6, 9.4), 0.05);
}

TEST(ShapeRender, HorizontalRulePicturesAreThinLinesOfTheirScaledSize) {
    // Word writes a horizontal rule as a small gray picture scaled to the text's width and a
    // sliver of its height: it must print as a thin line, never as the picture's own block.
    QImage gray(4, 4, QImage::Format_RGB32);
    gray.fill(QColor(96, 96, 96));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    gray.save(&buffer, "PNG");
    const std::string rule = "{\\pict{\\*\\picprop" + prop("shapeType", "1") +
                             prop("fHorizRule", "1") + prop("fStandardHR", "1") +
                             "}\\picscalex936\\picscaley6\\picw1764\\pich882\\picwgoal1000"
                             "\\pichgoal500\\pngblip " +
                             png.toHex().toStdString() + "}";
    const RenderedPdf pdf = print(page("Above\\par\\pard\\qc " + rule + "\\par\\pard Below\\par"));
    const Ink ink(pdf, 1);
    const auto above = pdf.find("Above"), below = pdf.find("Below");
    ASSERT_TRUE(above && below);
    // Between the two lines, right of the words, ink across the 6.5 inches between the margins
    // and none past them; the lines stay close: the rule is thin.
    const double top = above->yMin / 72, bottom = below->yMax / 72;
    EXPECT_GT(ink.darkness(2.0, top, 7.4, bottom), 0.01);
    EXPECT_LT(ink.darkness(7.6, top, 8.4, bottom), 0.001);
    EXPECT_LT(below->yMin - above->yMax, 10.0);
}

// A metafile picture prints nothing outside its box, nor outside the metafile's own clip: neither
// shapes nor text.
TEST(ShapeRender, MetafilePicturesPrintOnlyInsideTheirBoxAndTheirClip) {
    WmfWriter w;
    w.record(0x020C, {100, 200})             // window 200 x 100: the 2 x 1 inch box
        .font(-20)                           // object 0
        .record(0x02FC, {0, 0, 0, 0})        // a black brush, object 1
        .record(0x012D, {1})                 //
        .record(0x02FA, {5, 0, 0, 0, 0})     // no pen, object 2
        .record(0x012D, {2})                 //
        .record(0x001E, {})                  // SaveDC
        .record(0x0416, {100, 100, 0, 0})    // clip to the left half
        .record(0x041B, {100, 300, 0, -50})  // a rectangle wider than the box, clipped
        .textOut(10, 50, "Shown")
        .textOut(120, 50, "Hidden")
        .record(0x0127, {-1})                 // RestoreDC: no clip
        .record(0x041B, {100, 300, 0, 150});  // from 3/4 of the box to past its right side
    const RenderedPdf pdf = print(
        page("{\\pict\\wmetafile8\\picwgoal2880\\pichgoal1440 " + hexOf(w.bytes()) + "}\\par"));
    const Ink ink(pdf, 1);  // the box: 1 to 3 inches across, 1 to 2 down
    EXPECT_GT(ink.darkness(1.1, 1.2, 1.9, 1.8), 0.8);
    EXPECT_LT(ink.darkness(2.1, 1.2, 2.4, 1.8), 0.02);
    EXPECT_GT(ink.darkness(2.6, 1.2, 2.95, 1.8), 0.8);
    EXPECT_LT(ink.darkness(3.05, 1.2, 3.8, 1.8), 0.01);
    EXPECT_LT(ink.darkness(0.5, 1.2, 0.95, 1.8), 0.01);
    EXPECT_TRUE(pdf.find("Shown"));
    EXPECT_FALSE(pdf.find("Hidden"));
}

TEST(ShapeRender, TextBoxesHoldTheirTextAndWrappedDrawingsPushTheParagraph) {
    const std::string textBox =
        shape("\\shpleft5760\\shptop2880\\shpright8640\\shpbottom3600\\shpbxpage\\shpbypage",
              prop("shapeType", "202"), "{\\shptxt Boxed\\par}") +
        "{\\shprslt Fallback}";
    // A picture-sized rectangle above and below which the text wraps (\shpwr1).
    const std::string pushing =
        shape("\\shpleft0\\shptop0\\shpright2000\\shpbottom1440\\shpbxcolumn\\shpbypara\\shpwr1",
              prop("shapeType", "1"));
    const RenderedPdf pdf = print(page("{" + textBox + "}First\\par " + pushing + "Second\\par"));
    const auto boxed = pdf.find("Boxed");
    ASSERT_TRUE(boxed);
    EXPECT_NEAR(boxed->xMin, 288 + 7.2, 3);  // 4 inches and the box's inner margin
    EXPECT_GT(boxed->yMin, 144);
    EXPECT_LT(boxed->yMax, 180);
    EXPECT_FALSE(pdf.find("Fallback"));  // drawn once: the result is not printed too
    const auto first = pdf.find("First"), second = pdf.find("Second");
    ASSERT_TRUE(first && second);
    EXPECT_GT(second->yMin - first->yMin, 72);  // below the inch-high drawing
}

// Text wrapping around a two-inch-wide, 100 pt high box anchored to its paragraph runs beside
// it (the 9 pt gap between), on the side \shpwrk names or the larger one, and under it below
// the box; a side too narrow for text sends the text below the box.
TEST(ShapeRender, TextFlowsBesideDrawingsThatWrapAround) {
    std::string words;
    for (int i = 0; i < 150; ++i) words += "word" + std::to_string(i) + " ";
    const auto wrapped = [&](const std::string& across, const std::string& sides) {
        return print(
            page("Before\\par " +
                 shape(across + "\\shptop0\\shpbottom2000\\shpbxcolumn\\shpbypara\\shpwr2" + sides,
                       prop("shapeType", "1")) +
                 words + "\\par"));
    };
    // The left and right ends of the line at `y` points below the first word's line.
    const auto lineEdges = [](const RenderedPdf& pdf, double y = 0) {
        const double top = pdf.find("word0")->yMin + y;
        double left = 1e9, right = 0;
        for (const Word& word : pdf.words())
            if (std::abs(word.yMin - top) < 1) {
                left = std::min(left, word.xMin);
                right = std::max(right, word.xMax);
            }
        return std::pair{left, right};
    };
    // The box at the column's left: text on its right, back at the margin below it (the 100 pt
    // box's eighth line, lines being 13.8 pt apart).
    const RenderedPdf left = wrapped("\\shpleft0\\shpright2880", "");
    EXPECT_NEAR(lineEdges(left).first, 72 + 144 + 9, 1);
    EXPECT_NEAR(lineEdges(left, 6 * 13.8).first, 72 + 144 + 9, 1);
    EXPECT_NEAR(lineEdges(left, 8 * 13.8).first, 72, 1);
    // In the middle with text on its left only (\shpwrk1): lines end before the box.
    const RenderedPdf middle = wrapped("\\shpleft3600\\shpright6480", "\\shpwrk1");
    EXPECT_NEAR(lineEdges(middle).first, 72, 1);
    EXPECT_LT(lineEdges(middle).second, 72 + 180 - 9);
    // At the right with text asked for on its right (\shpwrk2), where there is no room: below.
    const RenderedPdf narrow = wrapped("\\shpleft6480\\shpright9360", "\\shpwrk2");
    EXPECT_GT(narrow.find("word0")->yMin, narrow.find("Before")->yMin + 100);
    // An inch-square box in the right cell of a table (3 inches from the margin): drawn in
    // that cell, beside its paragraph's first line, and the cell's text runs on its right.
    const RenderedPdf cell = print(page(
        "Before\\par\\trowd\\cellx4320\\cellx8640\\pard\\intbl Left\\cell\\pard\\intbl " +
        shape("\\shpleft0\\shptop0\\shpright1440\\shpbottom1440\\shpbxcolumn\\shpbypara\\shpwr2",
              prop("shapeType", "1") + kBlackFill) +
        words + "\\cell\\row\\pard After\\par"));
    const auto firstInCell = cell.find("word0");
    ASSERT_TRUE(firstInCell);
    EXPECT_NEAR(firstInCell->xMin, 72 + 216 + 72 + 9, 1);
    EXPECT_NEAR(firstInCell->yMin, cell.find("Left")->yMin, 1);
    const double rowTop = cell.find("Left")->yMin / 72;
    EXPECT_GT(Ink(cell, 1).darkness(4.1, rowTop + 0.1, 4.9, rowTop + 0.9), 0.9);
}

// A two-inch box placed on the page 4 to 6 inches down: the lines that meet it, in whichever
// paragraph, make room (beside it, or below it with \shpwr1); the lines above and below keep
// the column's width. posrelv / posrelh (as Word writes them) place it as \shpbypage does. A
// box set below its paragraph's top leaves that paragraph's lines above it alone.
TEST(ShapeRender, TextMakesRoomForDrawingsPlacedOnThePageOrBelowTheirParagraph) {
    std::string paragraphs;
    for (int i = 0; i < 480; ++i)
        paragraphs += "word" + std::to_string(i) + (i % 90 == 89 ? "\\par " : " ");
    const auto placed = [&](const std::string& box, const std::string& more = "") {
        return print(page(shape(box + "\\shptop5760\\shpbottom8640", prop("shapeType", "1"), more) +
                          paragraphs));
    };
    // The edges of the text on the lines whose tops lie between `top` and `bottom` points.
    const auto edges = [](const RenderedPdf& pdf, double top, double bottom) {
        double left = 1e9, right = 0;
        for (const Word& word : pdf.words())
            if (word.page == 1 && word.yMin >= top && word.yMin < bottom) {
                left = std::min(left, word.xMin);
                right = std::max(right, word.xMax);
            }
        return std::pair{left, right};
    };
    const RenderedPdf left = placed("\\shpleft1440\\shpright4320\\shpbxpage\\shpbypage\\shpwr2");
    EXPECT_NEAR(edges(left, 292, 425).first, 72 + 144 + 9, 1);  // beside, over a paragraph's end
    EXPECT_NEAR(edges(left, 240, 274).first, 72, 1);
    EXPECT_NEAR(edges(left, 440, 480).first, 72, 1);
    const RenderedPdf word = placed(
        "\\shpleft7920\\shpright10800\\shpbxcolumn\\shpbxignore"
        "\\shpbypara\\shpbyignore\\shpwr2",
        prop("posrelh", "1") + prop("posrelv", "1"));
    EXPECT_LT(edges(word, 292, 425).second, 396 - 9 + 0.5);
    EXPECT_GT(edges(word, 440, 480).second, 500);
    const RenderedPdf below = placed("\\shpleft4320\\shpright7200\\shpbxpage\\shpbypage\\shpwr1");
    EXPECT_EQ(edges(below, 280, 430).second, 0);  // no words beside the box
    EXPECT_GT(edges(below, 430, 450).second, 500);
    // Two inches below its paragraph's top (the page's first line): six lines above it keep
    // their width.
    const RenderedPdf deep = print(page(
        shape("\\shpleft0\\shpright2880\\shptop2880\\shpbottom5760\\shpbxcolumn\\shpbypara\\shpwr2",
              prop("shapeType", "1")) +
        paragraphs));
    EXPECT_NEAR(edges(deep, 72, 200).first, 72, 1);
    EXPECT_NEAR(edges(deep, 222, 350).first, 72 + 144 + 9, 1);
    // A page filled with positioned lines (as converters write them), anchored in the empty
    // paragraph that breaks the page: that paragraph is not pushed below them to a page alone.
    std::string frames;
    for (int line = 0; line < 46; ++line)
        frames += "\\pard\\pvpg\\phpg\\posx1440\\posy" + std::to_string(1440 + line * 280) +
                  "\\absw8000 Line\\par ";
    EXPECT_EQ(print(page(frames + "\\pard\\page " + frames + "\\pard\\par")).pages(), 2);
}

TEST(ShapeRender, HeaderDrawingsFloatAndColumnBreaksStartTheNextColumn) {
    const std::string logo =
        shape("\\shpleft0\\shptop0\\shpright1440\\shpbottom1440\\shpbxmargin\\shpbypara\\shpwr3",
              prop("shapeType", "1") + kBlackFill);
    const std::string withLogo = "{\\header " + logo + "Heading\\par}";
    const RenderedPdf plain = print(page("{\\header Heading\\par}Body\\par"));
    const RenderedPdf floating = print(page(withLogo + "Body\\par"));
    ASSERT_TRUE(plain.find("Heading") && floating.find("Heading"));
    EXPECT_NEAR(floating.find("Heading")->yMin, plain.find("Heading")->yMin, 1);
    EXPECT_NEAR(floating.find("Body")->yMin, plain.find("Body")->yMin, 1);
    EXPECT_GT(Ink(floating, 1).darkness(1.1, 0.6, 1.9, 1.4), 0.5);

    const RenderedPdf columns =
        print(page("Left\\column Right\\par", "\\cols2\\colsx720\\linebetcol"));
    EXPECT_GT(Ink(columns, 1).darkness(4.2, 2, 4.3, 9), 0.02);  // the rule between the columns
    const auto left = columns.find("Left"), right = columns.find("Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(columns.pages(), 1);
    EXPECT_NEAR(right->yMin, left->yMin, 1);
    EXPECT_GT(right->xMin, 72 + 3 * 72);  // past the first column and the gap
    // Unequal columns: the second starts after the first's own width and gap, and each
    // column's lines are as wide as the column (the paragraph running on changes width), a
    // footnote's too.
    std::string many;
    for (int i = 0; i < 1000; ++i) many += " w";
    const RenderedPdf unequal =
        print(page("Narrow{\\footnote Note\\par}" + many + "\\par",
                   "\\cols2\\colno1\\colw2880\\colsr720\\colno2\\colw5760"));
    double narrowRight = 0, wideLeft = 1e9, wideRight = 0;
    for (const Word& word : unequal.words()) {
        if (word.page != 1 || word.text == "Note") continue;
        if (word.xMin < 72 + 180) narrowRight = std::max(narrowRight, word.xMax);
        if (word.xMin >= 72 + 180) wideLeft = std::min(wideLeft, word.xMin);
        if (word.xMin >= 72 + 180) wideRight = std::max(wideRight, word.xMax);
    }
    EXPECT_LE(narrowRight, 72 + 144 + 1);
    EXPECT_NEAR(wideLeft, 72 + 180, 2);
    EXPECT_GT(wideRight, 72 + 180 + 250);

    // Mirrored margins put the wide one inside; \gutterprl puts the gutter above the text.
    const RenderedPdf mirrored =
        print("{\\rtf1\\ansi\\margmirror\\margl2880\\margr1440 Odd\\page Even\\par}");
    EXPECT_NEAR(mirrored.find("Odd")->xMin, 144, 2);
    EXPECT_NEAR(mirrored.find("Even")->xMin, 72, 2);
    const RenderedPdf gutterTop = print(page("Top\\par", "\\gutter720\\gutterprl"));
    EXPECT_GT(gutterTop.find("Top")->yMin, 72 + 36 - 2);
    EXPECT_NEAR(gutterTop.find("Top")->xMin, 72, 2);
    const RenderedPdf gutterRight = print(page("\\qr Right\\par", "\\gutter720\\rtlgutter"));
    EXPECT_NEAR(gutterRight.find("Right")->xMax, 612 - 72 - 36, 2);

    // \\vertalc centres the page's text between the margins, \\vertalb sets it on the foot.
    const auto centred = print(page("Middle\\par", "\\vertalc")).find("Middle");
    const auto foot = print(page("Foot\\par", "\\vertalb")).find("Foot");
    ASSERT_TRUE(centred && foot);
    EXPECT_NEAR((centred->yMin + centred->yMax) / 2, 396, 4);
    EXPECT_NEAR(foot->yMax, 792 - 72, 4);
    // \vertalj shares the room between the paragraphs: first at the top, last on the foot.
    const RenderedPdf justified = print(page("One\\par Two\\par Three\\par", "\\vertalj"));
    EXPECT_NEAR(justified.find("One")->yMin, 72, 2);
    EXPECT_NEAR((justified.find("Two")->yMin + justified.find("Two")->yMax) / 2, 396, 4);
    EXPECT_NEAR(justified.find("Three")->yMax, 792 - 72, 4);
}

TEST(ShapeRender, ContinuousSectionsChangingColumnsShareTheSheetAndBalanceTheirColumns) {
    std::string words;
    for (int i = 1; i <= 120; ++i) words += " b" + std::to_string(i);
    const RenderedPdf pdf = print(page("\\sectd Intro\\par\\sect\\sectd\\sbknone\\cols2" + words +
                                       "\\par\\sect\\sectd\\sbknone After\\par"));
    EXPECT_EQ(pdf.pages(), 1);
    const auto intro = pdf.find("Intro"), first = pdf.find("b1"), after = pdf.find("After");
    ASSERT_TRUE(intro && first && after);
    EXPECT_NEAR(first->yMin, intro->yMax, 2);  // the columns start under the text before
    double leftBottom = 0, rightTop = 1e9, rightBottom = 0;
    for (const Word& word : pdf.words()) {
        if (word.text.front() != 'b') continue;
        if (word.xMin < 300) leftBottom = std::max(leftBottom, word.yMax);
        if (word.xMin >= 300) rightTop = std::min(rightTop, word.yMin);
        if (word.xMin >= 300) rightBottom = std::max(rightBottom, word.yMax);
    }
    EXPECT_NEAR(rightTop, first->yMin, 1);
    EXPECT_NEAR(leftBottom, rightBottom, 15);  // balanced: within a line of each other
    EXPECT_NEAR(after->yMin, leftBottom, 3);   // and the next section goes on below them
    // Balancing keeps a heading with the paragraph after it (\keepn) and starts a column at a
    // column break.
    std::string kept;
    for (int i = 1; i <= 4; ++i) {
        kept += "\\pard";
        for (int w = 1; w <= 20; ++w) kept += " p" + std::to_string(i) + "w" + std::to_string(w);
        kept += i == 2 ? "\\par\\pard\\keepn Heading\\par" : "\\par";
    }
    const RenderedPdf keeps =
        print(page("\\sectd Intro\\par\\sect\\sectd\\sbknone\\cols2" + kept +
                   "\\sect\\sectd\\sbknone\\cols3\\pard Short\\par\\pard\\column Right" +
                   words.substr(0, 400) + "\\par\\sect\\sectd\\sbknone After\\par"));
    const auto heading = keeps.find("Heading"), top = keeps.find("p1w1"),
               shortText = keeps.find("Short"), right = keeps.find("Right");
    ASSERT_TRUE(heading && top && shortText && right && keeps.find("p3w1"));
    EXPECT_NEAR(heading->yMin, top->yMin, 1);
    EXPECT_GT(heading->xMin, 300);
    EXPECT_NEAR(keeps.find("p3w1")->xMin, heading->xMin, 1);
    EXPECT_NEAR(right->yMin, shortText->yMin, 1);
    EXPECT_GT(right->xMin, 200);
    EXPECT_LT(right->xMin, 300);
    EXPECT_GT(keeps.find("After")->yMin, keeps.find("b2")->yMax);
    // \vertalb on a shared sheet sets all of its text on the foot, above the notes.
    const RenderedPdf footed = print(
        page("\\sectd\\vertalb Intro{\\footnote Note\\par}\\par\\sect\\sectd\\sbknone\\cols2" +
             words.substr(0, 400) + "\\par\\sect\\sectd\\sbknone After\\par"));
    const auto footedIntro = footed.find("Intro"), footedNote = footed.find("Note");
    ASSERT_TRUE(footedIntro && footedNote && footed.find("After"));
    EXPECT_GT(footedIntro->yMin, 396);
    EXPECT_NEAR(footed.find("After")->yMax, footedNote->yMin - 12, 3);
    // Unequal columns are balanced too, each column at its own width.
    const RenderedPdf uneven = print(page(
        "\\sectd "
        "Intro\\par\\sect\\sectd\\sbknone\\cols2\\colno1\\colw2880\\colsr720\\colno2\\colw5760" +
        words.substr(0, 1600) + "\\par\\sect\\sectd\\sbknone After\\par"));
    double narrowBottom = 0, wideBottom = 0, wideRight = 0;
    for (const Word& word : uneven.words()) {
        if (word.text.front() != 'b') continue;
        double& bottom = word.xMin < 72 + 180 ? narrowBottom : wideBottom;
        bottom = std::max(bottom, word.yMax);
        if (word.xMin >= 72 + 180) wideRight = std::max(wideRight, word.xMax);
    }
    EXPECT_NEAR(narrowBottom, wideBottom, 15);
    EXPECT_GT(wideRight, 72 + 180 + 250);
    ASSERT_TRUE(uneven.find("After"));
    EXPECT_NEAR(uneven.find("After")->yMin, std::max(narrowBottom, wideBottom), 3);
    // \sbkcol: the next section starts at the top of the next column.
    const auto second =
        print(page("\\sectd\\cols2 One\\par\\sect\\sectd\\sbkcol\\cols2 Two\\par")).find("Two");
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->yMin, 72, 2);
    EXPECT_GT(second->xMin, 300);
    // Columns running on past the sheet keep clear of the earlier text's footnote, and a page
    // that starts inside a paragraph does not repeat the line before as hidden text. The
    // columns' own notes go under the earlier one, and every column ends above the notes.
    for (int i = 121; i <= 1200; ++i) words += " b" + std::to_string(i);
    words.insert(words.find(" b400 "), "{\\footnote Second\\par}");
    const RenderedPdf longer = print(
        page("Intro{\\footnote Note\\par}\\par\\sect\\sectd\\sbknone\\cols2" + words + "\\par"));
    const auto note = longer.find("Note"), columnNote = longer.find("Second");
    ASSERT_TRUE(note && columnNote);
    EXPECT_EQ(columnNote->page, 1);
    EXPECT_NEAR(columnNote->yMin, note->yMax, 2);
    EXPECT_GT(columnNote->xMin, 300);
    std::map<std::string, int> seen;
    for (const Word& word : longer.words()) {
        if (word.text.front() != 'b') continue;
        if (word.page == 1) {
            EXPECT_LT(word.yMax, note->yMin - 6) << word.text;
        }
        EXPECT_EQ(++seen[word.text], 1) << word.text;
    }
}

TEST(ShapeRender, PageBordersSitFromTheEdgeOrFromTheTextOnThePagesTheyName) {
    const std::string sides = "\\pgbrdrl\\brdrs\\brdrw30\\brsp24\\pgbrdrt\\brdrs\\brdrw30\\brsp24";
    const RenderedPdf edge = print(page("One\\page Two\\par", sides));
    const Ink edgeInk(edge, 1);
    EXPECT_GT(edgeInk.darkness(0.3, 2, 0.37, 9), 0.2);  // a third of an inch from the edge
    EXPECT_GT(edgeInk.darkness(2, 0.3, 6, 0.37), 0.2);
    EXPECT_GT(Ink(edge, 2).darkness(0.3, 2, 0.37, 9), 0.2);  // on every page

    const RenderedPdf text = print(page("One\\page Two\\par", "\\pgbrdropt33" + sides));
    EXPECT_LT(Ink(text, 1).darkness(0.3, 2, 0.37, 9), 0.02);
    EXPECT_GT(Ink(text, 1).darkness(0.63, 2, 0.7, 9), 0.2);   // 24 points outside the text
    EXPECT_LT(Ink(text, 2).darkness(0.63, 2, 0.7, 9), 0.02);  // first page only
    // \pgbrdrhead: measured from the text, the top border goes round the header (at half an
    // inch) instead.
    const RenderedPdf header = print(
        page("{\\header Head\\par}Body\\par", "\\headery720\\pgbrdrhead\\pgbrdropt32" + sides));
    EXPECT_GT(Ink(header, 1).darkness(2, 0.13, 6, 0.2), 0.2);  // 24 points above the header
    EXPECT_LT(Ink(header, 1).darkness(2, 0.63, 6, 0.7), 0.02);
    // \pgbrdrsnap: a paragraph border's side within 10.5 points of the page border's is drawn
    // on it (its top line reaches the page border's side).
    const RenderedPdf snapped =
        print(page("Before\\par\\pard\\brdrt\\brdrs\\brdrw30\\brsp20\\brdrl\\brdrs\\brdrw30\\brsp20"
                   " Boxed\\par",
                   "\\pgbrdrsnap\\pgbrdropt32\\pgbrdrl\\brdrs\\brdrw30\\brsp10"));
    ASSERT_TRUE(snapped.find("Boxed"));
    const double boxTop = snapped.find("Boxed")->yMin / 72;
    EXPECT_GT(Ink(snapped, 1).darkness(0.9, boxTop - 0.08, 0.97, boxTop + 0.03), 0.05);
}

TEST(ShapeRender, FramesStandWhereTheirPositionSaysAndTheFlowGoesOn) {
    const std::string body =
        "Opening\\par"
        // Two paragraphs with the same frame make one two-inch box at the right margin.
        "\\pard\\phmrg\\pvpara\\posxr\\posy0\\absw2880 Sidebar\\par"
        "\\pard\\phmrg\\pvpara\\posxr\\posy0\\absw2880 More\\par"
        "\\pard Anchor\\par"
        "\\pard\\phpg\\pvpg\\posx1000\\posy12000\\absw3000 Placed\\par"
        // Text goes above and below an exact inch-high frame.
        "\\pard\\phmrg\\pvpara\\posy0\\absh-1440\\nowrap Tall\\par"
        "\\pard Below\\par"
        "\\pard\\phmrg\\pvmrg\\posxc\\posyb Centred\\par"
        // Dropped capitals: in the text the paragraph after it goes beside it; in the margin it
        // stands left of the text, which keeps its place.
        "\\pard\\dropcapli2\\dropcapt2\\dxfrtext72{\\fs72 M}\\par\\pard argin\\par"
        "\\pard\\dropcapli3\\dropcapt1\\phcol\\pvpara\\posx0\\posy0\\absh-900{\\fs96 D}\\par"
        "\\pard rop capital\\par";
    const RenderedPdf pdf = print(page(body,
                                       "{\\header \\pard\\phpg\\pvpg\\posxr\\posy300"
                                       "\\absw2000 Logo\\par\\pard Heading\\par}"));
    const auto find = [&](const char* word) {
        auto found = pdf.find(word);
        EXPECT_TRUE(found) << word;
        return found.value_or(Word{});
    };
    EXPECT_EQ(pdf.pages(), 1);
    const Word opening = find("Opening"), sidebar = find("Sidebar"), more = find("More");
    const Word anchor = find("Anchor");
    EXPECT_NEAR(sidebar.xMin, 540 - 144, 1);  // right margin less the frame's width
    EXPECT_NEAR(more.xMin, sidebar.xMin, 1);
    EXPECT_NEAR(sidebar.yMin, anchor.yMin, 1);         // at the top of the paragraph after it
    EXPECT_NEAR(anchor.yMin - opening.yMin, 13.8, 1);  // frames take no room in the flow
    const Word placed = find("Placed");
    EXPECT_NEAR(placed.xMin, 50, 1);
    EXPECT_NEAR(placed.yMin, 600, 1);
    const Word tall = find("Tall"), below = find("Below");
    EXPECT_NEAR(below.yMin - tall.yMin, 72, 1);
    const Word centred = find("Centred");
    EXPECT_NEAR((centred.xMin + centred.xMax) / 2, 306, 1);  // its own width, centred
    EXPECT_NEAR(centred.yMax, 720, 3);
    EXPECT_NEAR(find("Logo").xMin, 612 - 100, 1);
    EXPECT_NEAR(find("Heading").yMin, 36, 1);  // the header's frame does not push its text
    const Word dropped = find("D"), beside = find("rop"), inMargin = find("M"),
               after = find("argin");
    EXPECT_NEAR(dropped.xMin, 72, 1);
    EXPECT_GT(beside.xMin, dropped.xMax - 1);
    EXPECT_NEAR(beside.yMin, dropped.yMin, 1);
    EXPECT_NEAR(inMargin.xMax, 72 - 3.6, 2);  // its width and gap left of the text
    EXPECT_NEAR(after.xMin, 72, 1);
    EXPECT_NEAR(after.yMin, inMargin.yMin, 1);

    // Page-placed frames with no body text between them stay on the page they were written on.
    const RenderedPdf paged =
        print(page("\\pard\\phpg\\pvpg\\posx1440\\posy1440 One\\page"
                   "\\pard\\phpg\\pvpg\\posx1440\\posy1440 Two\\par"));
    ASSERT_TRUE(paged.find("One") && paged.find("Two"));
    EXPECT_EQ(paged.find("One")->page, 1);
    EXPECT_EQ(paged.find("Two")->page, 2);

    // Inside and outside: left and top on odd pages, right and bottom on even ones of a
    // document with mirror margins (whose even pages also swap the margins).
    const std::string sides =
        "\\pard\\phmrg\\pvmrg\\posxi\\posyin\\absw1440 In\\par"
        "\\pard\\phmrg\\pvmrg\\posxo\\posyout\\absw1440 Out\\par\\pard Body";
    const RenderedPdf mirrored =
        print(page(sides + "\\page " + sides + "\\par", "\\margmirror\\margr2880"));
    const auto on = [&](const char* word, int pageNumber) {
        for (const Word& w : mirrored.words())
            if (w.text == word && w.page == pageNumber) return w;
        ADD_FAILURE() << word << " on page " << pageNumber;
        return Word{};
    };
    EXPECT_NEAR(on("In", 1).xMin, 72, 1);
    EXPECT_NEAR(on("In", 1).yMin, 72, 1);
    EXPECT_NEAR(on("Out", 1).xMin, 612 - 144 - 72, 1);
    EXPECT_NEAR(on("Out", 1).yMax, 720, 3);
    EXPECT_NEAR(on("In", 2).xMin, 612 - 72 - 72, 1);
    EXPECT_NEAR(on("In", 2).yMax, 720, 3);
    EXPECT_NEAR(on("Out", 2).xMin, 144, 1);
    EXPECT_NEAR(on("Out", 2).yMin, 72, 1);

    // Tables whose rows carry a position float there as frames do, taking no room in the flow;
    // a frame in a text box is placed in the box (its margin, inside the box's text margins).
    const RenderedPdf tables =
        print(page("\\trowd\\tphmrg\\tpvpara\\tposxr\\tposy0\\tdfrmtxtLeft180\\cellx1440"
                   "\\pard\\intbl Cell\\cell\\row\\pard Beside\\par"
                   "\\trowd\\tphpg\\tpvpg\\tposx1440\\tposy10080\\cellx2000"
                   "\\pard\\intbl Placed\\cell\\row\\pard Last\\par" +
                   shape("\\shpleft0\\shptop0\\shpright4320\\shpbottom2880\\shpwr3",
                         prop("shapeType", "202") + prop("fLine", "0"),
                         "{\\shptxt \\pard\\phmrg\\pvmrg\\posxr\\posyb\\absw720 Corner\\par}") +
                   "\\par"));
    ASSERT_TRUE(tables.find("Cell") && tables.find("Beside") && tables.find("Placed"));
    EXPECT_NEAR(tables.find("Cell")->xMin, 540 - 72, 1);
    EXPECT_NEAR(tables.find("Cell")->yMin, tables.find("Beside")->yMin, 1);
    EXPECT_NEAR(tables.find("Placed")->xMin, 72, 1);
    EXPECT_NEAR(tables.find("Placed")->yMin, 504, 1);
    EXPECT_NEAR(tables.find("Last")->yMin - tables.find("Beside")->yMin, 13.8, 1);
    ASSERT_TRUE(tables.find("Corner"));
    EXPECT_NEAR(tables.find("Corner")->xMin, 72 + 216 - 7.2 - 36, 1);
    EXPECT_NEAR(tables.find("Corner")->yMax, tables.find("Last")->yMax + 144 - 3.6, 2);
}

}  // namespace
}  // namespace vellumor::testing
