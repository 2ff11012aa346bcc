/*
 * Cuts an SVG into layers so that each run of drawing elements sharing the same clip-path chain
 * can be drawn under a painter clip of its own. scan walks the document once, keeping a stack of
 * group levels. It records each drawing element's character span, the clips named on it and its
 * ancestors with their user spaces, and every clipPath read into one path. svgClipLayers groups
 * consecutive elements with equal clips and rebuilds the whole text for each group with the other
 * elements cut out, while layerClip intersects that group's clips. renderClippedSvg draws the
 * layers in order, and svgTextClips gives each <text> its clip.
 */
#include "render/SvgClip.h"

#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "render/SvgText.h"

namespace vellumor::render {
namespace {

// Beyond that many layers, or that many characters in all of them, the drawing is drawn whole and
// unclipped: each layer repeats the document's text.
constexpr std::size_t kMaxLayers = 256, kMaxLayerText = 32u << 20;

// Path data with straight lines and cubic curves (what the metafile libraries write for clips);
// nothing when it holds anything else.
std::optional<QPainterPath> pathFromData(const QString& data) {
    // Tokens are single letters or numbers; commas and spaces match nothing and are skipped, and
    // compact data splits as "10-5" into 10 and -5, "1.5.5" into 1.5 and .5.
    static const QRegularExpression token(R"([A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
    QPainterPath path;
    QChar command;
    std::vector<qreal> numbers;
    QPointF at;
    // Draws the pending command with every number gathered since its letter, one segment per group
    // of step numbers; a false return makes the whole path unreadable.
    const auto flush = [&]() -> bool {
        const bool relative = command.isLower();
        const QPointF origin = relative ? at : QPointF();
        const QChar c = command.toUpper();
        // Letters other than M, L, H, V, C and Z get 2 here but fail in the final branch.
        const std::size_t step = c == 'C' ? 6 : c == 'H' || c == 'V' ? 1 : c == 'Z' ? 0 : 2;
        if (c == 'Z') {
            path.closeSubpath();
            // The current point is taken from the path after closing, so a following relative
            // command is measured from it.
            at = path.currentPosition();
            return numbers.empty();
        }
        // A count that is not a multiple of the step, such as five numbers after C, rejects the
        // path.
        if (step == 0 || c.isNull() || numbers.empty() || numbers.size() % step != 0) return false;
        for (std::size_t i = 0; i < numbers.size(); i += step) {
            const qreal* n = &numbers[i];
            // Only the first pair after M moves; later pairs draw lines, so "m 10 10 5 0" moves to
            // (10,10) and draws to (15,10).
            if (c == 'M' && i == 0) {
                path.moveTo(at = origin + QPointF(n[0], n[1]));
            } else if (c == 'M' || c == 'L') {
                path.lineTo(at = (relative ? at : QPointF()) + QPointF(n[0], n[1]));
            } else if (c == 'H') {
                path.lineTo(at = QPointF(relative ? at.x() + n[0] : n[0], at.y()));
            } else if (c == 'V') {
                path.lineTo(at = QPointF(at.x(), relative ? at.y() + n[0] : n[0]));
            } else if (c == 'C') {
                // All three points of a relative curve are measured from the point the segment
                // starts at.
                const QPointF base = relative ? at : QPointF();
                path.cubicTo(base + QPointF(n[0], n[1]), base + QPointF(n[2], n[3]),
                             at = base + QPointF(n[4], n[5]));
            } else {
                return false;
            }
        }
        return true;
    };
    // A letter ends the previous command's operands; numbers before the first letter are cleared
    // unused.
    for (auto it = token.globalMatch(data); it.hasNext();) {
        const QString t = it.next().captured();
        if (t.front().isLetter()) {
            if (!command.isNull() && !flush()) return std::nullopt;
            command = t.front();
            numbers.clear();
        } else {
            numbers.push_back(t.toDouble());
        }
    }
    // The last command has no following letter to trigger it.
    if (!command.isNull() && !flush()) return std::nullopt;
    return path;
}

// A missing or non-numeric attribute reads as 0.
double number(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(name)).toDouble();
}

// The clipPath element the reader stands on, as one path in its referrer's user space.
std::optional<QPainterPath> readClipPath(QXmlStreamReader& xml) {
    QPainterPath clip;
    // Winding fill makes overlapping children a union instead of cancelling out.
    clip.setFillRule(Qt::WindingFill);
    bool readable = true;
    // Reading stops at the clipPath's end tag, so the caller's loop goes on after it.
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes a = xml.attributes();
        const QTransform transform =
            parseSvgTransform(a.value(QLatin1String("transform")).toString());
        QPainterPath shape;
        if (xml.name() == QLatin1String("rect")) {
            shape.addRect(number(a, "x"), number(a, "y"), number(a, "width"), number(a, "height"));
        } else if (xml.name() == QLatin1String("path")) {
            const auto path = pathFromData(a.value(QLatin1String("d")).toString());
            readable = readable && path.has_value();
            if (path) shape = *path;
        } else {
            // A circle, use or any other child makes the whole clip unreadable rather than partly
            // right.
            readable = false;
        }
        clip.addPath(transform.map(shape));
        xml.skipCurrentElement();
    }
    // An empty clipPath is readable and gives an empty path, which later hides everything it
    // clips.
    return readable ? std::optional<QPainterPath>(clip) : std::nullopt;
}

QString clipId(const QXmlStreamAttributes& attributes) {
    // Only the attribute form clip-path="url(#id)" is found; anything else counts as no clip.
    static const QRegularExpression url(R"(url\(\s*#([^)\s]+)\s*\))");
    const auto match = url.match(attributes.value(QLatin1String("clip-path")).toString());
    return match.hasMatch() ? match.captured(1) : QString();
}

// One reference to a clip: the clipPath's id and the user space of the element that names it.
struct ClipUse {
    QString id;
    QTransform space;
};

// A drawing element: its place in the text and the clips on it and its groups.
struct Item {
    // Offsets into the scanned QString, from the element's '<' to just past its end tag.
    qsizetype start = 0, end = 0;
    std::vector<ClipUse> clips;
};

struct Scan {
    std::vector<Item> items;
    std::vector<Item> texts;  // every <text>, drawn or not
    // A later clipPath with the same id replaces an earlier one; nullopt marks one that could not
    // be read.
    std::map<QString, std::optional<QPainterPath>> clipPaths;
};

bool isContainer(QStringView name) {
    return name == QLatin1String("g") || name == QLatin1String("svg") || name == QLatin1String("a");
}

bool scan(const QString& text, Scan& out) {
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);  // the WMF library's SVG uses xlink without declaring it
    struct Level {
        QTransform space;
        std::vector<ClipUse> clips;
        bool definitions = false;  // inside <defs>: referred to, not drawn
    };
    // The base level is never popped, which the size check on end tags keeps true.
    std::vector<Level> levels{Level{}};
    qsizetype before = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = xml.attributes();
            Level level = levels.back();
            // The element's own transform applies before its parent's, giving the user space its
            // clip-path reference is measured in.
            level.space =
                parseSvgTransform(a.value(QLatin1String("transform")).toString()) * level.space;
            if (const QString id = clipId(a); !id.isEmpty())
                level.clips.push_back({id, level.space});
            const QStringView name = xml.name();
            if (name == QLatin1String("clipPath")) {
                // readClipPath consumes the clipPath up to its end tag, so no level is pushed or
                // popped for it.
                out.clipPaths[a.value(QLatin1String("id")).toString()] = readClipPath(xml);
            } else if (name == QLatin1String("defs") || isContainer(name)) {
                level.definitions = level.definitions || name == QLatin1String("defs");
                levels.push_back(std::move(level));
            } else {
                const bool isText = name == QLatin1String("text");
                // A leaf is skipped whole, so a text's tspans stay inside its span.
                xml.skipCurrentElement();
                // Recorded before the clips are moved into the item, and inside defs too.
                if (isText) out.texts.push_back({0, 0, level.clips});
                // The reader has read the '<' that starts the element as part of what came
                // before it.
                const qsizetype start = text.lastIndexOf(QLatin1Char('<'), before);
                // Elements inside defs form no item, so every layer keeps them.
                if (!level.definitions && start >= 0)
                    out.items.push_back({start, xml.characterOffset(), std::move(level.clips)});
            }
        } else if (token == QXmlStreamReader::EndElement && levels.size() > 1) {
            levels.pop_back();
        }
        before = xml.characterOffset();
    }
    // On a malformed document callers fall back to drawing it whole.
    return !xml.hasError();
}

bool sameClips(const Item& a, const Item& b) {
    if (a.clips.size() != b.clips.size()) return false;
    for (std::size_t i = 0; i < a.clips.size(); ++i)
        if (a.clips[i].id != b.clips[i].id || a.clips[i].space != b.clips[i].space) return false;
    return true;
}

// The clips of an item as one path; unclipped when a clip cannot be read.
SvgClipLayer layerClip(const Item& item, const Scan& scanned) {
    SvgClipLayer layer;
    for (const ClipUse& use : item.clips) {
        const auto found = scanned.clipPaths.find(use.id);
        if (found == scanned.clipPaths.end() || !found->second) continue;
        const QPainterPath path = use.space.map(*found->second);
        // Nested clips intersect: a group cut to x 0–100 holding an element cut to x 50–150 shows
        // x 50–100.
        layer.clip = layer.clipped ? layer.clip.intersected(path) : path;
        layer.clipped = true;
    }
    return layer;
}

}  // namespace

std::vector<std::optional<QPainterPath>> svgTextClips(const QByteArray& svg) {
    Scan scanned;
    // No clip-path anywhere, or an unreadable document, gives an empty list.
    if (!svg.contains("clip-path") || !scan(QString::fromUtf8(svg), scanned)) return {};
    std::vector<std::optional<QPainterPath>> clips;
    for (const Item& text : scanned.texts) {
        const SvgClipLayer layer = layerClip(text, scanned);
        clips.push_back(layer.clipped ? std::optional<QPainterPath>(layer.clip) : std::nullopt);
    }
    return clips;
}

double halfWidestLine(const std::string& svg, double drawingWidth) {
    double widest = 0;
    for (const std::string name : {"stroke-width:", "stroke-width=\""})
        for (std::size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1))
            widest = std::max(widest, std::atof(svg.c_str() + at + name.size()));
    return std::min(widest, drawingWidth / 20) / 2;
}

std::vector<SvgClipLayer> svgClipLayers(const QByteArray& svg) {
    const std::vector<SvgClipLayer> whole{SvgClipLayer{svg, false, {}}};
    if (!svg.contains("clip-path")) return whole;
    const QString text = QString::fromUtf8(svg);
    Scan scanned;
    if (!scan(text, scanned) || scanned.items.empty()) return whole;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // items [first, last)
    // Consecutive items with equal clips form one run: clips [A], [A], [], [B] give runs [0,2),
    // [2,3) and [3,4), three layers.
    for (std::size_t i = 0; i < scanned.items.size(); ++i) {
        if (runs.empty() || !sameClips(scanned.items[runs.back().first], scanned.items[i]))
            runs.emplace_back(i, i);
        runs.back().second = i + 1;
    }
    // Each layer copies nearly the whole text, so runs times text length bounds their memory.
    if (runs.size() > kMaxLayers || runs.size() * std::size_t(text.size()) > kMaxLayerText)
        return whole;
    std::vector<SvgClipLayer> layers;
    for (const auto& [first, last] : runs) {
        SvgClipLayer layer = layerClip(scanned.items[first], scanned);
        QString document;
        qsizetype at = 0;
        // Every layer keeps the text between items (root, groups, defs, clipPaths) and only its
        // own run's elements, so transforms and drawing order stay as in the full document.
        for (std::size_t i = 0; i < scanned.items.size(); ++i) {
            const Item& item = scanned.items[i];
            document += QStringView(text).mid(at, item.start - at);
            if (i >= first && i < last)
                document += QStringView(text).mid(item.start, item.end - item.start);
            at = item.end;
        }
        document += QStringView(text).mid(at);
        layer.svg = document.toUtf8();
        layers.push_back(std::move(layer));
    }
    return layers;
}

bool renderClippedSvg(QPainter& painter, const QRectF& target, const QByteArray& svg,
                      const QRectF& viewBox) {
    bool drawn = false;
    double pad = -1;  // half the widest line, in the target's units
    for (const SvgClipLayer& layer : svgClipLayers(svg)) {
        // A clipped layer with an empty clip would show nothing.
        if (layer.clipped && layer.clip.isEmpty()) continue;
        QSvgRenderer renderer(layer.svg);
        if (!renderer.isValid()) continue;
        drawn = true;
        if (viewBox.isValid()) renderer.setViewBox(viewBox);
        const QRectF shown = renderer.viewBoxF();
        // Computed once from the whole SVG and scaled to the target: half a line of 2 with a
        // 200-wide view box drawn 100 wide gives 1.
        if (pad < 0 && shown.width() > 0)
            pad = halfWidestLine(svg.toStdString(), shown.width()) * target.width() / shown.width();
        painter.save();
        const double margin = std::max(pad, 0.0);
        painter.setClipRect(target.adjusted(0, 0, margin, margin), Qt::IntersectClip);
        if (layer.clipped && shown.width() > 0 && shown.height() > 0) {
            // Maps user space onto the target: with view box (0,0,200,100) and target
            // (10,10,100,50), (200,100) lands at (110,60).
            QTransform toTarget;
            toTarget.translate(target.x(), target.y());
            toTarget.scale(target.width() / shown.width(), target.height() / shown.height());
            toTarget.translate(-shown.x(), -shown.y());
            // save and restore keep one layer's clip from cutting the next.
            painter.setClipPath(toTarget.map(layer.clip), Qt::IntersectClip);
        }
        renderer.render(&painter, target);
        painter.restore();
    }
    return drawn;
}

}  // namespace vellumor::render
