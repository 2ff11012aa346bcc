// Metafiles written record by record in the test: text on its baseline, bitmaps with their raster
// operations, and nothing drawn outside the picture's box or the metafile's own clip.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "MetafileWriters.h"
#include "render/PictureDecoder.h"
#include "render/SvgText.h"

namespace vellumor::render {
namespace {

using Format = rtf::Picture::Format;
constexpr DecodeOptions kRaster{.rasterizeMetafiles = true};

using testing::dib;
using testing::EmfWriter;
using testing::WmfWriter;

rtf::Picture wmfPicture(std::vector<std::uint8_t> data, int widthTwips, int heightTwips) {
    rtf::Picture p;
    p.format = Format::Wmf;
    p.goalWidthTwips = widthTwips;
    p.goalHeightTwips = heightTwips;
    p.data = std::move(data);
    return p;
}

// Text set after SaveDC keeps the alignment set before it, in its font's face; top- and
// bottom-aligned text lands with its baseline an ascent below or a descent above the point; "&" in
// text is text; an anisotropic window without a viewport fills the picture's frame.
TEST(PictureDecoder, MetafileTextSitsOnItsBaselineAndTheWindowFillsTheFrame) {
    WmfWriter w;
    w.record(0x0103, {8})              // MM_ANISOTROPIC
        .record(0x020B, {0, 0})        // window origin
        .record(0x020C, {1000, 2000})  // window extent 2000 x 1000
        .record(0x012E, {24})          // TA_BASELINE
        .record(0x001E, {})            // SaveDC
        .font(-100)
        .textOut(100, 300, "A&B")
        .record(0x012E, {0})  // TA_TOP
        .textOut(100, 600, "Top")
        .record(0x012E, {8})  // TA_BOTTOM
        .textOut(100, 900, "Bottom")
        .record(0x02FC, {0, 0, 0, 0})             // a black solid brush, selected
        .record(0x012D, {1})                      //
        .record(0x041B, {1000, 2000, 950, 1900})  // in the bottom-right corner
        .record(0x0127, {-5});                    // RestoreDC of more states than saved
    const DecodedPicture d = decodePicture(wmfPicture(w.bytes(), 2000, 1000), kRaster);
    ASSERT_FALSE(d.svg.isEmpty()) << d.problem;
    const QRectF box = d.svgViewBox;
    const SvgTextLayer layer = splitSvgText(d.svg);
    ASSERT_EQ(layer.texts.size(), 3u);
    const auto baseline = [&](int i) {
        const SvgTextRun& run = layer.texts[std::size_t(i)];
        return run.transform.map(run.position).y() / box.height() * 1000;  // in window units
    };
    EXPECT_EQ(layer.texts[0].text, "A&B");
    EXPECT_EQ(layer.texts[0].family, "Arial");  // the font's own face, not the library's stand-in
    EXPECT_NEAR(baseline(0), 300, 3);
    EXPECT_NEAR(baseline(1), 600 + 90, 5);  // an ascent of about 0.9 em below the top
    EXPECT_NEAR(baseline(2), 900 - 21, 5);
    // The rectangle is drawn in the frame's bottom-right corner, not outside it.
    const QImage& image = d.image;
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(qGray(image.pixel(image.width() - 3, image.height() - 3)), 100);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() - 3)), 0);
}

rtf::Picture emfPicture(std::vector<std::uint8_t> data, int widthTwips, int heightTwips) {
    rtf::Picture p = wmfPicture(std::move(data), widthTwips, heightTwips);
    p.format = Format::Emf;
    return p;
}

// A 2 x 2 DIB: bottom row red, green; top row blue, white.
std::vector<std::uint8_t> fourColours() {
    return dib(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
}

// Bitmaps in a metafile land where the records put them, cut to the picture's frame; SRCAND
// lets white show what is under it, and a monochrome bitmap keeps its palette's colours; in
// enhanced metafiles too.
TEST(PictureDecoder, MetafileBitmapsKeepTheirColoursMasksAndFrame) {
    const auto colours = fourColours();
    const auto mono = dib(2, 1, 1, {0x000000, 0xFFFFFF}, {0x40, 0, 0, 0});  // black, white
    WmfWriter w;
    w.record(0x020C, {100, 200})                                     // window 200 x 100
        .stretchDib(0xCC0020, {0, 0, 100, 100}, {2, 2}, colours)     // SRCCOPY
        .stretchDib(0x8800C6, {100, 0, 50, 100}, {2, 1}, mono)       // SRCAND
        .stretchDib(0x8800C6, {150, 0, 100, 100}, {2, 2}, colours);  // half outside the frame
    const DecodedPicture d = decodePicture(wmfPicture(w.bytes(), 2000, 1000), kRaster);
    ASSERT_FALSE(d.image.isNull()) << d.problem;
    QImage image = d.image.convertToFormat(QImage::Format_ARGB32);
    const auto at = [&](double x, double y) {  // in window units, to the nearest 32 of 255
        const QRgb c = image.pixel(int(x * image.width() / 200), int(y * image.height() / 100));
        const auto round = [](int v) { return (v + 16) / 32 * 32 - ((v + 16) / 32 * 32 > 255); };
        return qRgba(round(qRed(c)), round(qGreen(c)), round(qBlue(c)), qAlpha(c));
    };
    EXPECT_EQ(at(25, 25), qRgb(0, 0, 255));
    EXPECT_EQ(at(75, 25), qRgb(255, 255, 255));  // copied white is white
    EXPECT_EQ(at(25, 75), qRgb(255, 0, 0));
    EXPECT_EQ(at(75, 75), qRgb(0, 255, 0));
    EXPECT_EQ(at(112, 50), qRgb(0, 0, 0));    // the monochrome bitmap's black half
    EXPECT_LT(qAlpha(at(138, 50)), 16);       // its white half, under SRCAND
    EXPECT_EQ(at(175, 25), qRgb(0, 0, 255));  // the visible half of the last blit, not squeezed
    EXPECT_EQ(at(190, 75), qRgb(255, 0, 0));

    // The same masks in an enhanced metafile.
    EmfWriter emf;
    emf.stretchDib({0, 0, 100, 100}, 0x8800C6, {2, 1}, mono)
        .stretchDib({100, 0, 100, 100}, 0xCC0020, {2, 2}, colours);
    const DecodedPicture e = decodePicture(emfPicture(emf.bytes(), 2880, 1440), kRaster);
    ASSERT_FALSE(e.image.isNull()) << e.problem;
    image = e.image.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(at(25, 50), qRgb(0, 0, 0));
    EXPECT_LT(qAlpha(at(75, 50)), 16);
    EXPECT_EQ(at(125, 25), qRgb(0, 0, 255));
    EXPECT_EQ(at(175, 75), qRgb(0, 255, 0));
}

// What a metafile draws is cut to its clip (a rectangle, a region, or all but a rectangle, kept
// and given back by SaveDC and RestoreDC) and to the picture's box: bitmaps the library draws,
// bitmaps drawn here and shapes alike.
TEST(PictureDecoder, MetafileClipsAndThePictureBoxCutWhatIsDrawn) {
    const auto colours = fourColours();
    const auto mono = dib(2, 1, 1, {0x000000, 0xFFFFFF}, {0x80, 0, 0, 0});  // white, black
    WmfWriter w;
    w.record(0x020C, {100, 200})                                  // window 200 x 100
        .record(0x001E, {})                                       // SaveDC
        .record(0x0416, {100, 100, 0, 0})                         // the left half only
        .stretchDib(0xCC0020, {0, 0, 200, 100}, {2, 2}, colours)  // SRCCOPY
        .stretchDib(0x8800C6, {0, 0, 200, 100}, {2, 1}, mono)     // SRCAND: black on the right
        .record(0x0127, {-1})                                     // RestoreDC: no clip
        .record(0x0415, {100, 150, 0, 100})                       // all but 100..150
        .record(0x02FC, {0, 0, 0, 0})                             // a black brush
        .record(0x012D, {0})                                      //
        .record(0x041B, {100, 200, 0, 100});                      // a rectangle over 100..200
    EmfWriter e;
    e.stretchDib({150, 0, 100, 100}, 0xCC0020, {2, 2}, colours)  // half beyond the frame
        .record(33, {})                                          // SaveDC
        .record(30, {0, 0, 100, 100})                            // the left half only
        .stretchDib({0, 0, 200, 100}, 0xCC0020, {2, 2}, colours)
        .stretchDib({0, 0, 200, 100}, 0x8800C6, {2, 1}, mono)
        .record(34, {-1})                                                       // RestoreDC
        .record(75, {48, 5, 32, 1, 1, 16, 150, 0, 200, 100, 150, 0, 200, 100})  // region 150..200
        .record(37, {int(0x80000004)})  // the black stock brush
        .record(43, {100, 0, 200, 100});
    for (const rtf::Picture& p :
         {wmfPicture(w.bytes(), 2880, 1440), emfPicture(e.bytes(), 2880, 1440)}) {
        SCOPED_TRACE(p.format == Format::Wmf ? "WMF" : "EMF");
        const DecodedPicture d = decodePicture(p, kRaster);
        ASSERT_FALSE(d.image.isNull()) << d.problem;
        const QImage image = d.image.convertToFormat(QImage::Format_ARGB32);
        const auto at = [&](double x, double y) {  // in window units
            return image.pixel(int(x * image.width() / 200), int(y * image.height() / 100));
        };
        EXPECT_LT(qRed(at(50, 25)), 64);  // blue, under the mono bitmap's white half
        EXPECT_GT(qBlue(at(50, 25)), 192);
        EXPECT_GT(qRed(at(50, 75)), 192);    // red
        EXPECT_LT(qAlpha(at(125, 25)), 16);  // clipped bitmaps, and the rectangle left out there
        EXPECT_LT(qAlpha(at(125, 75)), 16);
        EXPECT_LT(qGray(at(175, 50)), 32);  // the rectangle
        // Drawn as vectors into a canvas wider than the box: nothing lands right of it.
        QImage canvas(300, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            drawPicture(painter, QRectF(0, 0, 200, 100), decodePicture(p));
        }
        EXPECT_LT(qGray(canvas.pixel(175, 50)), 32);
        for (int x = 205; x < 300; x += 10) EXPECT_EQ(canvas.pixel(x, 50), qRgb(255, 255, 255));
    }
    // A metafile of little but clip changes draws, and its drawing stays small.
    WmfWriter many;
    many.record(0x020C, {100, 200});
    for (int i = 0; i < 5000; ++i)
        many.record(i % 2 ? 0x0416 : 0x0415,
                    {100, std::int16_t(200 - i % 50), 0, std::int16_t(i % 50)});
    const DecodedPicture d = decodePicture(wmfPicture(many.bytes(), 2880, 1440));
    EXPECT_FALSE(d.svg.isEmpty()) << d.problem;
    EXPECT_LT(d.svg.size(), 2 << 20);
}

}  // namespace
}  // namespace vellumor::render
