#pragma once
// Windows cursor files (.CUR): the pointer picture and its hotspot, read from the file itself,
// since the toolkit's image readers do not read cursors.
#include <QByteArray>
#include <QCursor>
#include <QImage>

#include <optional>
#include <string>

namespace vellumor::ui {

struct CursorPicture {
    QImage image;  // ARGB32, transparent where the cursor's mask leaves the screen showing
    int hotX = 0;
    int hotY = 0;
};

// Reads a cursor file's bytes: the 32 x 32 picture when the file holds one, else its first;
// the picture may be a PNG or a bitmap with its AND mask. nullopt when the bytes are not a
// cursor that can be shown.
std::optional<CursorPicture> readWindowsCursor(const QByteArray& bytes);

// The file at path as a pointer with its own hotspot; nullopt when it cannot be read as one.
std::optional<QCursor> loadWindowsCursor(const std::string& path);

}  // namespace vellumor::ui
