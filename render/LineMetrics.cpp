#include "render/LineMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

#include <cmath>

namespace vellumor::render {

namespace {

int signed16(const QByteArray& table, int offset) {
    if (table.size() < offset + 2) return 0;
    return static_cast<qint16>((static_cast<quint8>(table[offset]) << 8) |
                               static_cast<quint8>(table[offset + 1]));
}

// Single line height in ems from the face's tables; 0 when they cannot be read.
double designLineHeightEm(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.unitsPerEm() <= 0) return 0;
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray os2 = raw.fontTable("OS/2");
    // A Type 1 face (URW's faces come as Type 1 too) has no such tables: its lines are the
    // customary 1.2 em, as the same faces' OpenType versions say.
    if (hhea.isEmpty() && os2.isEmpty()) return 1.2;
    constexpr int kUseTypoMetrics = 1 << 7;
    int units = 0;
    if (os2.size() >= 74 && (signed16(os2, 62) & kUseTypoMetrics))
        units = signed16(os2, 68) - signed16(os2, 70) + signed16(os2, 72);
    if (units <= 0 && hhea.size() >= 10)
        units = signed16(hhea, 4) - signed16(hhea, 6) + signed16(hhea, 8);
    return units > 0 ? units / raw.unitsPerEm() : 0;
}

}  // namespace

qreal lineHeightExcess(const QFont& font, const QPaintDevice* device) {
    // Reading the tables costs more than laying out a line: once per face and style, kept as
    // the excess per em, which does not depend on the size.
    thread_local QHash<QString, double> excessPerEm;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) +
                        (font.italic() ? QStringLiteral("i") : QString());
    const qreal emPixels = font.pointSizeF() > 0
                               ? font.pointSizeF() * (device ? device->logicalDpiY() : 96) / 72.0
                               : font.pixelSize();
    auto found = excessPerEm.constFind(key);
    if (found == excessPerEm.constEnd()) {
        // At the device's resolution, the face the layout loads anyway: no face of its own.
        const double design = designLineHeightEm(device ? QFont(font, device) : font);
        double excess = 0;
        if (design > 0 && emPixels > 0) {
            excess = QFontMetricsF(font, device).lineSpacing() / emPixels - design;
            // Rounding differences are no fault of the face; only a real mismatch is corrected.
            if (std::abs(excess) <= 0.02) excess = 0;
        }
        found = excessPerEm.insert(key, excess);
    }
    return *found * emPixels;
}

}  // namespace vellumor::render
