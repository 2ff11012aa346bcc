#pragma once
// The text of a metafile drawn as text. Qt's SVG renderer turns <text> into outlines, so a PDF
// would show the words but nobody could search or copy them; the renderer therefore draws the
// SVG without its text elements and the text itself with QPainter, where it stays text.
#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace vellumor::render {

struct SvgTextRun {
    QTransform transform;  // from the text's own coordinates to the SVG's user space
    QPointF position;
    QString text;
    QString family;
    qreal size = 12;  // user-space units
    bool bold = false, italic = false;
    QColor color = Qt::black;
    enum class Anchor { Start, Middle, End } anchor = Anchor::Start;
    std::optional<QPainterPath> clip;  // the metafile's clip around it, in user space
};

struct SvgTextLayer {
    QByteArray shapes;  // the SVG without its text elements
    std::vector<SvgTextRun> texts;
};

SvgTextLayer splitSvgText(const QByteArray& svg);

// An SVG transform list (matrix, translate, scale, rotate), applied in the order written.
QTransform parseSvgTransform(const QString& text);

// Draws the runs into target, which shows viewBox of the SVG's user space.
void drawSvgTexts(QPainter& painter, const QRectF& target, const QRectF& viewBox,
                  const std::vector<SvgTextRun>& texts);

}  // namespace vellumor::render
