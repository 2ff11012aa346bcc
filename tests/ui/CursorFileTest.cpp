// Reading Windows cursor files: pictures, masks and hotspots from the file, and files that are
// no cursor refused rather than ending the start-up.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "ui/CursorFile.h"

namespace vellumor::ui {
namespace {

using vellumor::testing::TempFolder;

void put16(QByteArray& out, int value) {
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}
void put32(QByteArray& out, std::int64_t value) {
    put16(out, int(value & 0xFFFF));
    put16(out, int((value >> 16) & 0xFFFF));
}

struct CursorEntry {
    int width, height, hotX, hotY;
    QByteArray payload;
};

QByteArray cursorFile(const std::vector<CursorEntry>& entries, int type = 2) {
    QByteArray out;
    put16(out, 0);
    put16(out, type);
    put16(out, int(entries.size()));
    std::int64_t offset = 6 + 16 * std::int64_t(entries.size());
    for (const CursorEntry& e : entries) {
        out.append(char(e.width & 0xFF)).append(char(e.height & 0xFF)).append('\0').append('\0');
        put16(out, e.hotX);
        put16(out, e.hotY);
        put32(out, e.payload.size());
        put32(out, offset);
        offset += e.payload.size();
    }
    for (const CursorEntry& e : entries) out.append(e.payload);
    return out;
}

// A 1-bit picture of size x size: a black square in the top-left quarter on white, with the
// mask clearing the right half.
QByteArray monochromeBitmap(int size) {
    QByteArray out;
    put32(out, 40);
    put32(out, size);
    put32(out, size * 2);
    put16(out, 1);
    put16(out, 1);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    put32(out, 0x000000);  // palette 0: black
    put32(out, 0xFFFFFF);  // palette 1: white
    const int stride = ((size + 31) / 32) * 4;
    for (int fileRow = 0; fileRow < size; ++fileRow) {  // bottom-up
        const int y = size - 1 - fileRow;
        QByteArray row(stride, '\0');
        for (int x = 0; x < size; ++x) {
            const bool black = x < size / 2 && y < size / 2;
            if (!black) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    for (int fileRow = 0; fileRow < size; ++fileRow) {
        QByteArray row(stride, '\0');
        for (int x = size / 2; x < size; ++x) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(CursorFile, TheShippedHandHasItsHotspotOnTheFingertip) {
    const std::string path = std::string(std::getenv("VELLUMOR_SOURCE_DIR")) + "/assets/HAND-M.CUR";
    const std::optional<QCursor> cursor = loadWindowsCursor(path);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(5, 0));
    const QImage image = cursor->pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(5, 0)), 255);             // the fingertip's outline
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);             // the corner shows the screen
    EXPECT_EQ(image.pixelColor(5, 3), QColor(Qt::white));  // inside the finger
}

TEST(CursorFile, MonochromeBitmapsUseTheirMaskAndThe32PixelEntryIsChosen) {
    const QByteArray bytes =
        cursorFile({{16, 16, 1, 1, monochromeBitmap(16)}, {32, 32, 3, 7, monochromeBitmap(32)}});
    const std::optional<CursorPicture> picture = readWindowsCursor(bytes);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image.size(), QSize(32, 32));
    EXPECT_EQ(picture->hotX, 3);
    EXPECT_EQ(picture->hotY, 7);
    EXPECT_EQ(picture->image.pixel(2, 2), qRgba(0, 0, 0, 255));         // black, kept
    EXPECT_EQ(picture->image.pixel(2, 20), qRgba(255, 255, 255, 255));  // white, kept
    EXPECT_EQ(qAlpha(picture->image.pixel(20, 2)), 0);                  // mask: clear
}

TEST(CursorFile, PngPicturesAreReadWithTheHotspotFromTheDirectory) {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 128));
    const std::optional<CursorPicture> picture =
        readWindowsCursor(cursorFile({{24, 24, 12, 23, pngOf(image)}}));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image.size(), QSize(24, 24));
    EXPECT_EQ(picture->hotX, 12);
    EXPECT_EQ(picture->hotY, 23);
    EXPECT_EQ(qAlpha(picture->image.pixel(0, 0)), 128);
}

TEST(CursorFile, FilesThatAreNoCursorAreRefused) {
    const QByteArray good = monochromeBitmap(32);
    EXPECT_FALSE(readWindowsCursor(QByteArray()));
    EXPECT_FALSE(readWindowsCursor("not a cursor at all"));
    EXPECT_FALSE(readWindowsCursor(cursorFile({{32, 32, 0, 0, good}}, 1)));  // an icon
    EXPECT_FALSE(readWindowsCursor(cursorFile({})));
    EXPECT_FALSE(readWindowsCursor(cursorFile({{32, 32, 0, 0, good.left(100)}})));  // truncated
    EXPECT_FALSE(readWindowsCursor(cursorFile({{32, 32, 40, 0, good}})));  // hotspot outside
    EXPECT_FALSE(readWindowsCursor(cursorFile({{32, 32, 0, 0, "\x89PNG\r\n\x1a\nbroken"}})));
    QByteArray pointsPastTheEnd = cursorFile({{32, 32, 0, 0, good}});
    pointsPastTheEnd.truncate(pointsPastTheEnd.size() - 1);
    EXPECT_FALSE(readWindowsCursor(pointsPastTheEnd));
    QByteArray hugeBitmap = good;
    hugeBitmap[4] = char(0x00), hugeBitmap[5] = char(0x00), hugeBitmap[6] = char(0x01);  // 65536
    EXPECT_FALSE(readWindowsCursor(cursorFile({{32, 32, 0, 0, hugeBitmap}})));
    // Every prefix of a good file is refused or read, never a crash.
    const QByteArray whole = cursorFile({{32, 32, 3, 7, good}});
    for (qsizetype length = 0; length < whole.size(); length += 7)
        EXPECT_FALSE(readWindowsCursor(whole.left(length))) << length;

    TempFolder temp;
    EXPECT_FALSE(loadWindowsCursor(temp.file("HAND-M.CUR", "text, not a cursor")));
    EXPECT_FALSE(loadWindowsCursor(temp.path() + "/missing.cur"));
    EXPECT_FALSE(loadWindowsCursor(temp.path()));  // a folder
}

}  // namespace
}  // namespace vellumor::ui
