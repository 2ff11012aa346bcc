// A metafile's SVG split into shapes and text runs placed as the SVG places them.
#include <gtest/gtest.h>

#include "render/SvgText.h"

namespace vellumor::render {
namespace {

TEST(SvgText, TextRunsLeaveTheShapesAndKeepTheirPlaceFontAndColour) {
    const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
<g transform="translate(10, 20)">
  <rect x="0" y="0" width="50" height="50" style="fill:red"/>
  <text font-family="Arial" font-size="12" font-weight="700" fill="#0000ff" x="5" y="30"><![CDATA[Sales]]></text>
  <g transform="scale(2)"><text x="1" y="2" style="font-family:Helvetica; font-style:italic; font-size:8; fill:black" text-anchor="end">Q1</text></g>
</g>
<text x="0" y="0" transform="matrix(1 0 0 1 100 90)">  </text>
</svg>)svg";
    // The first run sets its font through attributes and the second through a style declaration;
    // both are expected to be read.
    const SvgTextLayer layer = splitSvgText(svg);
    ASSERT_EQ(layer.texts.size(), 2u);  // the blank run is dropped
    // Only text elements leave the shapes; the rectangle stays in them.
    EXPECT_EQ(layer.shapes.indexOf("<text"), -1);
    EXPECT_NE(layer.shapes.indexOf("<rect"), -1);
    const SvgTextRun& sales = layer.texts[0];
    EXPECT_EQ(sales.text, "Sales");
    EXPECT_EQ(sales.family, "Arial");
    EXPECT_TRUE(sales.bold);
    EXPECT_EQ(sales.color, QColor(0, 0, 255));
    // The run's own x and y pass through the accumulated group transform: (5, 30) moved by
    // translate(10, 20) lands at (15, 50).
    EXPECT_EQ(sales.transform.map(sales.position), QPointF(15, 50));
    const SvgTextRun& quarter = layer.texts[1];
    EXPECT_TRUE(quarter.italic);
    EXPECT_EQ(quarter.family, "Helvetica");
    EXPECT_EQ(quarter.anchor, SvgTextRun::Anchor::End);
    // The inner scale applies before the outer translate: (1, 2) doubled is (2, 4), then moved by
    // (10, 20) to (12, 24).
    EXPECT_EQ(quarter.transform.map(quarter.position), QPointF(12, 24));
}

TEST(SvgText, AnSvgWithoutTextOrUnreadableStaysWhole) {
    const QByteArray shapesOnly = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>";
    // With no text element, the shapes are the input bytes unchanged.
    EXPECT_EQ(splitSvgText(shapesOnly).shapes, shapesOnly);
    // Markup that does not parse yields no text runs.
    EXPECT_TRUE(splitSvgText("<svg><text>unclosed").texts.empty());
}

}  // namespace
}  // namespace vellumor::render
