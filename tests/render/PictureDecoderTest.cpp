// Picture decoding over real pictures cut from the corpus documents, synthesized bitmaps, and
// damaged data that must never bring the process down.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "render/PictureDecoder.h"

namespace vellumor::render {
namespace {

using Format = rtf::Picture::Format;
// Options that also rasterize metafiles; tests that pass none get metafiles as SVG only, as
// DrawPictureDrawsMetafilesFromTheirVectors checks.
constexpr DecodeOptions kRaster{.rasterizeMetafiles = true};

// Cuts the n-th picture whose group holds `kind` (e.g. "\\wmetafile") out of a corpus document:
// the header's size words and the hex (or \bin) data. Test fixture only, not an RTF reader.
std::optional<rtf::Picture> corpusPicture(const std::string& file, const std::string& kind,
                                          int nth = 0) {
    // Without the corpus directory in the environment, or without the file, nullopt makes
    // CORPUS_PICTURE skip the test.
    const char* dir = std::getenv("VELLUMOR_CORPUS_DIR");
    if (dir == nullptr) return std::nullopt;
    std::ifstream in(std::string(dir) + "/" + file, std::ios::binary);
    if (!in) return std::nullopt;
    // The whole file is read in binary mode so the raw bytes after \bin reach the parser
    // unchanged.
    const std::string rtf((std::istreambuf_iterator<char>(in)), {});
    std::size_t at = 0;
    // Each pass parses one {\pict group from its opening brace; at is moved past the group so the
    // next search starts after it.
    while ((at = rtf.find("{\\pict", at)) != std::string::npos) {
        // 6 is the length of "{\pict"; depth 1 stands for the group's own opening brace.
        std::size_t i = at + 6;
        int depth = 1;
        std::map<std::string, int> words;
        std::string hex;
        std::vector<std::uint8_t> binary;
        while (i < rtf.size() && depth > 0) {
            const char c = rtf[i];
            if (c == '{' || c == '}') {
                // Nested braces raise and lower depth; the group's own closing brace brings it to
                // 0 and ends the loop.
                depth += c == '{' ? 1 : -1;
                ++i;
            } else if (c == '\\' && i + 1 < rtf.size() &&
                       std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
                // A control word is its letters, then an optional sign and digits: "\picwgoal600 "
                // gives word picwgoal with value 600, and the single delimiting space is consumed.
                std::size_t j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                const std::string word = rtf.substr(i + 1, j - i - 1);
                std::size_t k = j;
                if (k < rtf.size() &&
                    (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k]))))
                    ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
                // A word without digits reads as 0.
                const int value = k > j ? std::atoi(rtf.substr(j, k - j).c_str()) : 0;
                if (k < rtf.size() && rtf[k] == ' ') ++k;
                // Only words of the pict group itself are recorded, not those of groups nested in
                // it; a repeated word keeps its last value.
                if (depth == 1) words[word] = value;
                i = k;
                // \bin N is followed by N raw bytes, which are taken as data and skipped so they
                // are not read as hex digits or braces.
                if (word == "bin" && value > 0) {
                    binary.assign(rtf.begin() + std::ptrdiff_t(i),
                                  rtf.begin() + std::ptrdiff_t(i + std::size_t(value)));
                    i += std::size_t(value);
                }
            } else {
                // Any other hex digit at depth 1 is picture data; whitespace between the pairs and
                // anything inside nested groups are dropped.
                if (depth == 1 && std::isxdigit(static_cast<unsigned char>(c))) hex += c;
                ++i;
            }
        }
        at = i;
        // The kind without its backslash, the key under which its control word was stored.
        std::string bare = kind.substr(1);
        // Only groups holding the kind word count, and nth is decremented after the test: with nth
        // 2 the first two matches are skipped and the third is returned.
        if (words.count(bare) == 0 || nth-- > 0) continue;
        rtf::Picture p;
        p.format = bare == "pngblip"     ? Format::Png
                   : bare == "jpegblip"  ? Format::Jpeg
                   : bare == "emfblip"   ? Format::Emf
                   : bare == "wmetafile" ? Format::Wmf
                                         : Format::Unknown;
        // The parameter of the kind word itself becomes the map mode, so \wmetafile8 gives 8.
        p.metafileMapMode = words[bare];
        // operator[] yields 0 for a word that is missing, so absent sizes and crops read as 0.
        p.widthUnits = words["picw"];
        p.heightUnits = words["pich"];
        p.goalWidthTwips = words["picwgoal"];
        p.goalHeightTwips = words["pichgoal"];
        // The scales are set only when present, so otherwise the Picture's own defaults stay.
        if (words.count("picscalex")) p.scaleXPercent = words["picscalex"];
        if (words.count("picscaley")) p.scaleYPercent = words["picscaley"];
        p.cropLeftTwips = words["piccropl"];
        p.cropRightTwips = words["piccropr"];
        p.cropTopTwips = words["piccropt"];
        p.cropBottomTwips = words["piccropb"];
        // Any \bin bytes come first, then the hex pairs; an odd trailing digit is dropped.
        p.data = binary;
        for (std::size_t h = 0; h + 1 < hex.size(); h += 2)
            p.data.push_back(std::uint8_t(std::stoi(hex.substr(h, 2), nullptr, 16)));
        return p;
    }
    return std::nullopt;
}

// Declares var in the test's scope and skips the test, since GTEST_SKIP returns from it, when the
// picture can't be found.
#define CORPUS_PICTURE(var, file, kind, nth)         \
    const auto var = corpusPicture(file, kind, nth); \
    if (!var) GTEST_SKIP() << "corpus picture missing: " << file;

// Share of pixels that are visibly drawn (not transparent, not near white).
double inkShare(const QImage& image) {
    // A null image counts as having no ink; otherwise the result is inked pixels over all pixels.
    if (image.isNull()) return 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    long ink = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            // A pixel is ink when its alpha is above half and its HSL lightness is below 200 of
            // 255, so transparent and near-white pixels count as background.
            if (c.alpha() > 128 && c.lightness() < 200) ++ink;
        }
    return double(ink) / (double(argb.width()) * argb.height());
}

// Writes the image into memory through Qt's image writers; format is a Qt format name such as
// "PNG" or "BMP", and a failed save leaves the bytes empty.
std::vector<std::uint8_t> encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// Alternating red and blue pixels with HSL lightness of 115 and 120, so inkShare counts every one;
// converting at the end gives the caller its source in the requested pixel format.
QImage checkerboard(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(200, 30, 30) : qRgb(20, 20, 220));
    return image.convertToFormat(format);
}

TEST(PictureDecoder, RealPngAndJpegDecodeAtTheirGoalSize) {
    CORPUS_PICTURE(png, "rtfjs_simplepngbin.rtf", "\\pngblip", 0);
    const DecodedPicture a = decodePicture(*png);
    ASSERT_FALSE(a.image.isNull()) << a.problem;
    EXPECT_TRUE(a.problem.empty());
    // No goal size and no \picw: the image's own pixels at 96 dpi.
    EXPECT_DOUBLE_EQ(a.displaySizeTwips.width(), a.image.width() * 15.0);

    CORPUS_PICTURE(jpeg, "tika_testRTFRegularImages.rtf", "\\jpegblip", 0);
    const DecodedPicture b = decodePicture(*jpeg);
    ASSERT_FALSE(b.image.isNull()) << b.problem;
    EXPECT_EQ(b.image.size(), QSize(100, 68));
    EXPECT_DOUBLE_EQ(b.displaySizeTwips.width(), 600.0);           // \picwgoal600 at 100 %
    // 408 × 0.99 = 403.92 twips.
    EXPECT_NEAR(b.displaySizeTwips.height(), 408.0 * 0.99, 1e-9);  // \pichgoal408 at 99 %

    // Without a goal size: Word's \picw for a JPEG is in 0.01 mm, not pixels.
    rtf::Picture noGoal = *jpeg;
    noGoal.goalWidthTwips = noGoal.goalHeightTwips = 0;
    noGoal.scaleXPercent = noGoal.scaleYPercent = 100;
    // 1058 hundredths of a millimetre is 10.58 mm, or 10.58 / 25.4 × 1440 ≈ 599.8 twips, hence 600
    // within 1.
    EXPECT_NEAR(decodePicture(noGoal).displaySizeTwips.width(), 600.0, 1.0);  // \picw1058
    noGoal.widthUnits = 100;  // \picw equal to the image's pixels: 96 dpi pixels
    noGoal.heightUnits = 68;
    // 100 pixels × 15 twips = 1500.
    EXPECT_DOUBLE_EQ(decodePicture(noGoal).displaySizeTwips.width(), 1500.0);
}

TEST(PictureDecoder, WindowsMetafilesFromTheCorpusAreDrawn) {
    struct Case {
        const char* file;
        int nth;
    };
    // Each case names a corpus file and the index of its \wmetafile group among those matches.
    for (const Case c :
         {Case{"rtfjs_test_wmf.rtf", 2}, Case{"rtfjs_test_wmf.rtf", 35},
          Case{"rtfjs_simplepict.rtf", 2}, Case{"rtfjs_simplepict.rtf", 0},
          Case{"tika_testRTFRegularImages.rtf", 1}, Case{"rtfparser-rs_file-with-image.rtf", 0}}) {
        SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.nth));
        CORPUS_PICTURE(wmf, c.file, "\\wmetafile", c.nth);
        const DecodedPicture d = decodePicture(*wmf, kRaster);
        ASSERT_FALSE(d.image.isNull()) << d.problem;
        EXPECT_GT(inkShare(d.image), 0.002);
        // Drawn at the box's proportions, at a print resolution.
        const double boxAspect = d.displaySizeTwips.width() / d.displaySizeTwips.height();
        // The raster's width-to-height ratio must be within 10% of the box's.
        EXPECT_NEAR(double(d.image.width()) / d.image.height(), boxAspect, boxAspect * 0.1);
        if (!d.svg.isEmpty()) {  // drawn, not a wrapped bitmap at its own resolution
            // A drawn metafile must have at least 96 pixels per inch of box: a box 1440 twips wide
            // needs 96 pixels or more.
            EXPECT_GE(d.image.width(), d.displaySizeTwips.width() / 1440.0 * 96.0);
        }
    }
}

// A chart's frame is a closed polyline: a line, not a filled area. Filled, it hid the plot
// behind a black box.
TEST(PictureDecoder, MetafilePolylinesAreNotFilled) {
    CORPUS_PICTURE(wmf, "rtfparser-rs_file-with-image.rtf", "\\wmetafile", 0);
    const DecodedPicture d = decodePicture(*wmf, kRaster);
    ASSERT_FALSE(d.image.isNull()) << d.problem;
    // Less than 30% ink, and under 5% of near-black pixels (lightness below 30), so a filled frame
    // covering the plot fails.
    EXPECT_LT(inkShare(d.image), 0.3);
    const QImage argb = d.image.convertToFormat(QImage::Format_ARGB32);
    long dark = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            if (c.alpha() > 128 && c.lightness() < 30) ++dark;
        }
    EXPECT_LT(double(dark) / (double(argb.width()) * argb.height()), 0.05);
}

// Word's metafile wrapping of a bitmap: one DIB blitted over the whole window.
TEST(PictureDecoder, BitmapWrappedInAMetafileKeepsItsOwnPixels) {
    CORPUS_PICTURE(wmf, "rtfjs_simplepict.rtf", "\\wmetafile", 0);
    const DecodedPicture d = decodePicture(*wmf);
    ASSERT_FALSE(d.image.isNull()) << d.problem;
    // 134 × 62 is the wrapped bitmap's own size; with no SVG, the bitmap is kept rather than
    // redrawn, and 134 pixels × 15 gives the 2010-twip width.
    EXPECT_EQ(d.image.size(), QSize(134, 62));
    EXPECT_TRUE(d.svg.isEmpty());
    EXPECT_DOUBLE_EQ(d.displaySizeTwips.width(), 2010.0);
}

TEST(PictureDecoder, MetafileBoxFollowsGoalScaleAndHundredthsOfMillimetres) {
    CORPUS_PICTURE(wmf, "rtfjs_test_wmf.rtf", "\\wmetafile", 2);  // goal 12020x8500 at 71 %x70 %
    DecodedPicture d = decodePicture(*wmf);
    // The goal times the scale: 12020 × 0.71 = 8534.2 and 8500 × 0.70 = 5950.
    EXPECT_NEAR(d.displaySizeTwips.width(), 12020 * 0.71, 1e-6);
    EXPECT_NEAR(d.displaySizeTwips.height(), 8500 * 0.70, 1e-6);

    rtf::Picture noGoal = *wmf;
    noGoal.goalWidthTwips = noGoal.goalHeightTwips = 0;
    noGoal.scaleXPercent = noGoal.scaleYPercent = 100;
    noGoal.widthUnits = 2540;  // 25.4 mm
    noGoal.heightUnits = 1270;
    d = decodePicture(noGoal);
    // 2540 hundredths of a millimetre is one inch, 1440 twips; 1270 is half of that, 720.
    EXPECT_NEAR(d.displaySizeTwips.width(), 1440.0, 1e-6);
    EXPECT_NEAR(d.displaySizeTwips.height(), 720.0, 1e-6);
}

TEST(PictureDecoder, EnhancedMetafileIsDrawn) {
    CORPUS_PICTURE(emf, "tika_testRTFEmbeddedLink.rtf", "\\emfblip", 0);
    const DecodedPicture d = decodePicture(*emf, kRaster);
    ASSERT_FALSE(d.image.isNull()) << d.problem;
    EXPECT_GT(inkShare(d.image), 0.001);
    EXPECT_DOUBLE_EQ(d.displaySizeTwips.width(), 9475.0);
    // At most four million pixels, plus 1% to allow for rounding.
    EXPECT_LE(double(d.image.width()) * d.image.height(), 4.0e6 * 1.01);  // capped resolution
}

TEST(PictureDecoder, CropsNarrowTheMetafileDrawing) {
    CORPUS_PICTURE(wmf, "rtfjs_test_wmf.rtf", "\\wmetafile", 2);
    rtf::Picture p = *wmf;
    // The right crop is cleared as well, so only the left crop differs between the two decodes.
    p.cropLeftTwips = p.cropRightTwips = 0;
    const DecodedPicture whole = decodePicture(p, kRaster);
    p.cropLeftTwips = p.goalWidthTwips / 4;  // a quarter off the left
    const DecodedPicture cropped = decodePicture(p, kRaster);
    ASSERT_FALSE(whole.svg.isEmpty());
    ASSERT_FALSE(cropped.svg.isEmpty());
    // A quarter cut off the left leaves 75% of the view box width and moves its left edge by 25%
    // of the whole width; the raster follows within 2 pixels.
    EXPECT_NEAR(cropped.svgViewBox.width(), whole.svgViewBox.width() * 0.75, 1.0);
    EXPECT_NEAR(cropped.svgViewBox.left(), whole.svgViewBox.width() * 0.25, 1.0);
    EXPECT_NEAR(cropped.image.width(), whole.image.width() * 0.75, 2.0);
}

TEST(PictureDecoder, DrawPictureDrawsMetafilesFromTheirVectors) {
    CORPUS_PICTURE(emf, "tika_testRTFEmbeddedLink.rtf", "\\emfblip", 0);
    const DecodedPicture d = decodePicture(*emf);
    ASSERT_FALSE(d.svg.isEmpty()) << d.problem;
    // With default options a metafile yields only vectors, and no problem is reported.
    EXPECT_TRUE(d.image.isNull());  // not drawn twice: the vectors are what gets drawn
    EXPECT_TRUE(d.problem.empty());
    QImage canvas(300, 400, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        drawPicture(painter, QRectF(0, 0, 300, 400), d);
    }
    EXPECT_GT(inkShare(canvas), 0.001);
}

TEST(PictureDecoder, DrawPictureFallsBackToTheImage) {
    DecodedPicture d;
    // A 4×4 checkerboard drawn into the whole 8×8 canvas; both of its colours count as ink, so the
    // share should be near 1.
    d.image = checkerboard(4, 4);
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        drawPicture(painter, QRectF(0, 0, 8, 8), d);
        drawPicture(painter, QRectF(0, 0, 8, 8), DecodedPicture{});  // nothing to draw: no-op
    }
    EXPECT_GT(inkShare(canvas), 0.9);
}

TEST(PictureDecoder, DeviceIndependentBitmapsWithAndWithoutPalette) {
    // 32-bit, 24-bit, palette 8-bit and 1-bit sources, so both palette and direct-colour DIBs are
    // read.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888,
                                  QImage::Format_Indexed8, QImage::Format_Mono}) {
        SCOPED_TRACE(int(format));
        const QImage source = checkerboard(7, 5, format);
        std::vector<std::uint8_t> bmp = encode(source, "BMP");
        // 54 bytes is the 14-byte file header plus a 40-byte info header, so anything shorter
        // lacks pixel data.
        ASSERT_GT(bmp.size(), 54u);
        rtf::Picture p;
        p.format = Format::Dib;
        p.data.assign(bmp.begin() + 14, bmp.end());  // a DIB is a BMP without its file header
        p.widthUnits = 7;
        p.heightUnits = 5;
        const DecodedPicture d = decodePicture(p);
        ASSERT_FALSE(d.image.isNull()) << d.problem;
        ASSERT_EQ(d.image.size(), QSize(7, 5));
        // Compared with the converted source, pixel by pixel, because the BMP stores the colours
        // after conversion.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(d.image.pixel(x, y), source.pixel(x, y)) << x << "," << y;
        // 7 pixels × 15 twips = 105.
        EXPECT_DOUBLE_EQ(d.displaySizeTwips.width(), 7 * 15.0);  // pixels at 96 dpi
    }
}

TEST(PictureDecoder, DeviceDependentBitmapRowsByDepth) {
    rtf::Picture p;
    p.format = Format::Bitmap;
    p.widthUnits = 3;
    p.heightUnits = 2;
    // 24 bits a pixel, rows padded to 16 bits: 9 bytes + 1.
    p.data = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0};
    DecodedPicture d = decodePicture(p);
    ASSERT_FALSE(d.image.isNull()) << d.problem;
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(d.image.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(d.image.pixel(0, 1), qRgb(255, 255, 255));

    p.widthUnits = 10;  // monochrome: 10 pixels in two bytes a row
    p.heightUnits = 1;
    p.data = {0b10100000, 0b01000000};
    d = decodePicture(p);
    ASSERT_FALSE(d.image.isNull()) << d.problem;
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(d.image.pixel(1, 0), qRgb(0, 0, 0));
    // 0b10100000 sets bit 7 (pixel 0 white) and clears bit 6 (pixel 1 black); pixel 9 is bit 6 of
    // the second byte, which is set, so set bits read white.
    EXPECT_EQ(d.image.pixel(9, 0), qRgb(255, 255, 255));
}

TEST(PictureDecoder, ScaleAndCropsShapeTheBoxAndTheImage) {
    rtf::Picture p;
    p.format = Format::Png;
    p.data = encode(checkerboard(100, 50), "PNG");
    p.widthUnits = 100;
    p.heightUnits = 50;
    DecodedPicture d = decodePicture(p);
    // 100 × 15 = 1500 and 50 × 15 = 750 twips.
    EXPECT_EQ(d.displaySizeTwips, QSizeF(1500, 750));

    p.goalWidthTwips = 2000;
    p.goalHeightTwips = 1000;
    p.scaleXPercent = 50;
    p.scaleYPercent = 200;
    p.cropLeftTwips = 200;  // a tenth of the width on each side
    p.cropRightTwips = 200;
    d = decodePicture(p);
    // Crops come off the goal before scaling: (2000 - 400) × 0.5 = 800 wide, 1000 × 2 = 2000 tall.
    EXPECT_EQ(d.displaySizeTwips, QSizeF((2000 - 400) * 0.5, 1000 * 2.0));
    // 200 of 2000 twips is 10%, so 10 pixels come off each side of 100, leaving 80.
    EXPECT_EQ(d.image.size(), QSize(80, 50));

    p.cropLeftTwips = p.cropRightTwips = -200;  // negative crops add empty margins
    d = decodePicture(p);
    // -200 twips adds 10 transparent pixels to each side: 120, and the corner pixel has alpha 0.
    EXPECT_EQ(d.image.size(), QSize(120, 50));
    EXPECT_EQ(qAlpha(d.image.pixel(0, 0)), 0);

    // Crops of 5000 + 200 exceed the 2000-twip goal width.
    p.cropLeftTwips = 5000;  // a crop larger than the picture is ignored, not a negative box
    d = decodePicture(p);
    EXPECT_GT(d.displaySizeTwips.width(), 0);
}

TEST(PictureDecoder, UnreadablePicturesKeepTheirBoxAndNameTheProblem) {
    rtf::Picture p;
    p.goalWidthTwips = 1440;
    p.goalHeightTwips = 720;
    // Every format, Unknown included, gets empty, three-byte and 300-byte 0xFF data.
    for (Format format : {Format::Png, Format::Jpeg, Format::Emf, Format::Wmf, Format::Dib,
                          Format::Bitmap, Format::MacPict, Format::Unknown}) {
        SCOPED_TRACE(int(format));
        p.format = format;
        for (const std::vector<std::uint8_t>& data :
             {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3},
              std::vector<std::uint8_t>(300, 0xFF)}) {
            p.data = data;
            const DecodedPicture d = decodePicture(p);
            EXPECT_TRUE(d.image.isNull());
            EXPECT_FALSE(d.problem.empty());
            // The box comes from the goal size alone: 1440 × 720 twips.
            EXPECT_EQ(d.displaySizeTwips, QSizeF(1440, 720));
        }
    }
}

// Truncations and random byte damage of real pictures: any result is fine, a crash is not.
TEST(PictureDecoder, DamagedRealPicturesNeverCrash) {
    std::vector<rtf::Picture> pictures;
    // Pictures missing from the corpus are left out; the test skips only when none are found.
    for (auto [file, kind, nth] : {std::tuple{"rtfjs_test_wmf.rtf", "\\wmetafile", 2},
                                   std::tuple{"rtfjs_simplepict.rtf", "\\wmetafile", 0},
                                   std::tuple{"tika_testRTFEmbeddedLink.rtf", "\\emfblip", 0},
                                   std::tuple{"tika_testRTFRegularImages.rtf", "\\jpegblip", 1},
                                   std::tuple{"rtfjs_simplepngbin.rtf", "\\pngblip", 0}})
        if (auto p = corpusPicture(file, kind, nth)) pictures.push_back(*p);
    if (pictures.empty()) GTEST_SKIP() << "corpus missing";
    // A fixed seed makes the damage the same on every run.
    std::mt19937 random(20261208);
    for (const rtf::Picture& original : pictures) {
        for (int cut = 1; cut <= 12; ++cut) {
            rtf::Picture p = original;
            // Truncated to cut/13 of the length, from 1/13 up to 12/13.
            p.data.resize(original.data.size() * std::size_t(cut) / 13);
            const DecodedPicture d = decodePicture(p, kRaster);
            // When rasterizing, the result must be an image or a named problem.
            EXPECT_TRUE(!d.image.isNull() || !d.problem.empty());
        }
        for (int round = 0; round < 40; ++round) {
            rtf::Picture p = original;
            // Each round overwrites between 1 and 16 random bytes.
            for (int flips = 0, count = 1 + int(random() % 16); flips < count; ++flips)
                p.data[random() % p.data.size()] = std::uint8_t(random());
            const DecodedPicture d = decodePicture(p);  // the SVG alone, as the renderer asks
            EXPECT_TRUE(!d.image.isNull() || !d.svg.isEmpty() || !d.problem.empty());
        }
    }
}

}  // namespace
}  // namespace vellumor::render
