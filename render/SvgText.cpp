/*
 * Pulls an SVG's text out of its shapes so that the text can be drawn as real text. splitSvgText
 * reads the document once and tracks group transforms. It turns each <text> into a run with its
 * placement, font, colour and anchor, plus the clip that svgTextClips found for it at the same
 * position among the texts. The shapes are the same SVG with its text elements cut out, and
 * drawSvgTexts draws the runs mapped from the view box onto the target.
 */
#include "render/SvgText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "render/FontMapping.h"
#include "render/SvgClip.h"

namespace vellumor::render {

namespace {

std::vector<qreal> numbersIn(const QString& text) {
    // Units such as "px" are not matched and drop out.
    static const QRegularExpression number(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
    std::vector<qreal> result;
    for (auto it = number.globalMatch(text); it.hasNext();)
        result.push_back(it.next().captured().toDouble());
    return result;
}

}  // namespace

QTransform parseSvgTransform(const QString& text) {
    // Only these four functions are read; skewX, skewY or a call with the wrong argument count
    // leaves the transform unchanged.
    static const QRegularExpression function(R"((matrix|translate|scale|rotate)\s*\(([^)]*)\))");
    QTransform result;
    for (auto it = function.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const std::vector<qreal> n = numbersIn(match.captured(2));
        const QString name = match.captured(1);
        QTransform step;
        if (name == "matrix" && n.size() == 6)
            step = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
        else if (name == "translate" && !n.empty())
            step.translate(n[0], n.size() > 1 ? n[1] : 0);
        else if (name == "scale" && !n.empty())
            step.scale(n[0], n.size() > 1 ? n[1] : n[0]);
        else if (name == "rotate" && !n.empty())
            step.rotate(n[0]);
        // Prepending makes the rightmost function act first: "translate(10,0) scale(2)" takes
        // (1,0) to (2,0), then (12,0).
        result = step * result;
    }
    return result;
}

namespace {

// Presentation attributes and the style attribute's declarations, the latter winning.
QString property(const QXmlStreamAttributes& attributes, const QString& name) {
    const QString style = attributes.value(QStringLiteral("style")).toString();
    // The first matching declaration in style wins over the attribute: style="fill:red" beats
    // fill="blue".
    for (const QString& declaration : style.split(QChar(';'))) {
        const auto colon = declaration.indexOf(QChar(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            return declaration.mid(colon + 1).trimmed();
    }
    return attributes.value(name).toString().trimmed();
}

SvgTextRun readRun(QXmlStreamReader& xml, const QTransform& groups) {
    const QXmlStreamAttributes attributes = xml.attributes();
    SvgTextRun run;
    run.transform =
        parseSvgTransform(attributes.value(QStringLiteral("transform")).toString()) * groups;
    run.position = QPointF(attributes.value(QStringLiteral("x")).toDouble(),
                           attributes.value(QStringLiteral("y")).toDouble());
    run.family =
        property(attributes, QStringLiteral("font-family")).remove(QChar('\'')).remove(QChar('"'));
    // The first number is taken whatever its unit; none, zero or negative keeps 12.
    const std::vector<qreal> size = numbersIn(property(attributes, QStringLiteral("font-size")));
    if (!size.empty() && size[0] > 0) run.size = size[0];
    const QString weight = property(attributes, QStringLiteral("font-weight"));
    // Words like "bolder" read as 0 and stay regular.
    run.bold = weight == "bold" || weight.toInt() >= 600;
    run.italic = property(attributes, QStringLiteral("font-style")) == "italic";
    // A fill QColor cannot read, such as a url(...) paint, keeps black.
    const QColor fill(property(attributes, QStringLiteral("fill")));
    if (fill.isValid()) run.color = fill;
    const QString anchor = property(attributes, QStringLiteral("text-anchor"));
    if (anchor == "middle") run.anchor = SvgTextRun::Anchor::Middle;
    if (anchor == "end") run.anchor = SvgTextRun::Anchor::End;
    // Tspans join into one run placed at the element's own x and y.
    run.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    return run;
}

}  // namespace

SvgTextLayer splitSvgText(const QByteArray& svg) {
    SvgTextLayer layer;
    const std::vector<std::optional<QPainterPath>> clips = svgTextClips(svg);
    std::size_t textIndex = 0;
    std::vector<QTransform> groups{QTransform()};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("g")) {
                groups.push_back(
                    parseSvgTransform(
                        xml.attributes().value(QStringLiteral("transform")).toString()) *
                    groups.back());
            } else if (xml.name() == QLatin1String("text")) {
                SvgTextRun run = readRun(xml, groups.back());
                if (textIndex < clips.size()) run.clip = clips[textIndex];
                // Counted even for blank text that is dropped, so later texts keep their clips.
                ++textIndex;
                if (!run.text.trimmed().isEmpty()) layer.texts.push_back(std::move(run));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g") &&
                   groups.size() > 1) {
            groups.pop_back();
        }
    }
    // A malformed document, or one with no text, comes back whole as shapes with no runs.
    if (xml.hasError() || layer.texts.empty()) return SvgTextLayer{svg, {}};
    // The lazy match removes each text element on its own and keeps the markup between them.
    static const QRegularExpression textElement(R"(<text\b[\s\S]*?</text\s*>)");
    layer.shapes = QString::fromUtf8(svg).remove(textElement).toUtf8();
    return layer;
}

void drawSvgTexts(QPainter& painter, const QRectF& target, const QRectF& viewBox,
                  const std::vector<SvgTextRun>& texts) {
    if (texts.empty() || viewBox.width() <= 0 || viewBox.height() <= 0) return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    const QTransform original = painter.worldTransform();
    QTransform toTarget;
    toTarget.translate(target.x(), target.y());
    toTarget.scale(target.width() / viewBox.width(), target.height() / viewBox.height());
    toTarget.translate(-viewBox.x(), -viewBox.y());
    // Points times dpi/72 give back run.size device units, which the world transform then scales:
    // size 12 at 96 dpi is 9 points, 12 units tall.
    const qreal dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    for (const SvgTextRun& run : texts) {
        QFont font(mappedFontFamily(run.family.toStdString()));
        font.setPointSizeF(run.size * 72.0 / dpi);
        font.setBold(run.bold);
        font.setItalic(run.italic);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);  // no ligatures: keep letters
        // Text the metafile's clip hides is left out; text that starts inside it is drawn whole,
        // since the faces standing in for the metafile's may be wider than its own.
        if (run.clip && !run.clip->contains(run.transform.map(run.position))) continue;
        // Text space to user space, user space to target, then the painter's own transform.
        painter.setWorldTransform(run.transform * toTarget * original);
        painter.setFont(font);
        painter.setPen(run.color);
        QPointF at = run.position;
        if (run.anchor != SvgTextRun::Anchor::Start) {
            // A 40-wide run anchored in the middle starts 20 left of x.
            const qreal width = QFontMetricsF(font, painter.device()).horizontalAdvance(run.text);
            at.rx() -= run.anchor == SvgTextRun::Anchor::Middle ? width / 2 : width;
        }
        painter.drawText(at, run.text);
    }
    painter.restore();
}

}  // namespace vellumor::render
