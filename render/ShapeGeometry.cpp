#include "render/ShapeGeometry.h"

#include <QPolygonF>
#include <QRegularExpression>
#include <QString>
#include <QTransform>

#include <cmath>
#include <vector>

#include "render/Shapes.h"

namespace vellumor::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A polygon given in the unit square, stretched over the box.
QPainterPath unitPolygon(std::initializer_list<QPointF> points, const QRectF& box) {
    QPolygonF polygon;
    for (const QPointF& p : points)
        polygon << QPointF(box.left() + p.x() * box.width(), box.top() + p.y() * box.height());
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPainterPath star(int points, double innerRatio, const QRectF& box) {
    QPolygonF polygon;
    const QPointF centre = box.center();
    for (int i = 0; i < points * 2; ++i) {
        const double angle = -kPi / 2 + i * kPi / points;
        const double r = i % 2 == 0 ? 1.0 : innerRatio;
        polygon << QPointF(centre.x() + r * box.width() / 2 * std::cos(angle),
                           centre.y() + r * box.height() / 2 * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// An arrow pointing right in the unit square, turned to point where `type` says.
QPainterPath arrow(int type, const QRectF& box) {
    const bool vertical = type == 67 || type == 68 || type == 70;
    const bool twoHeads = type == 69 || type == 70;
    std::vector<QPointF> points;
    if (twoHeads)
        points = {{0, .5}, {.25, 0}, {.25, .25}, {.75, .25}, {.75, 0},
                  {1, .5}, {.75, 1}, {.75, .75}, {.25, .75}, {.25, 1}};
    else
        points = {{0, .25}, {.75, .25}, {.75, 0}, {1, .5}, {.75, 1}, {.75, .75}, {0, .75}};
    QPolygonF polygon;
    for (QPointF p : points) {
        if (type == 66) p.setX(1 - p.x());        // left
        if (vertical) p = QPointF(p.y(), p.x());  // down
        if (type == 68) p.setY(1 - p.y());        // up
        polygon << QPointF(box.left() + p.x() * box.width(), box.top() + p.y() * box.height());
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

std::vector<QPointF> vertices(const std::string& text) {
    std::vector<QPointF> result;
    static const QRegularExpression pair(QStringLiteral("\\((-?\\d+),(-?\\d+)\\)"));
    auto it = pair.globalMatch(QString::fromStdString(text));
    while (it.hasNext() && result.size() < 100000) {
        const auto m = it.next();
        result.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return result;
}

std::vector<int> segments(const std::string& text) {
    std::vector<int> result;
    const QStringList parts = QString::fromStdString(text).split(';');
    for (int i = 2; i < parts.size(); ++i) result.push_back(parts[i].toInt());
    return result;
}

// pVerticies in the geoLeft..geoBottom space, joined as pSegmentInfo says (line, curve, move,
// close, end), or as one polyline without it.
QPainterPath freeform(const rtf::Shape& shape, const QRectF& box) {
    const auto found = shape.properties.find("pVerticies");
    if (found == shape.properties.end()) return {};
    const std::vector<QPointF> points = vertices(found->second);
    if (points.empty()) return {};
    const double left = shapeProperty(shape, "geoLeft", 0), top = shapeProperty(shape, "geoTop", 0);
    const double right = shapeProperty(shape, "geoRight", 21600);
    const double bottom = shapeProperty(shape, "geoBottom", 21600);
    const double sx = right > left ? box.width() / (right - left) : 0;
    const double sy = bottom > top ? box.height() / (bottom - top) : 0;
    auto at = [&](std::size_t i) {
        const QPointF p = points[std::min(i, points.size() - 1)];
        return QPointF(box.left() + (p.x() - left) * sx, box.top() + (p.y() - top) * sy);
    };
    QPainterPath path;
    const auto info = shape.properties.find("pSegmentInfo");
    std::vector<int> segs =
        info == shape.properties.end() ? std::vector<int>{} : segments(info->second);
    if (segs.empty()) {
        path.moveTo(at(0));
        for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(at(i));
        return path;
    }
    std::size_t next = 0;
    for (int seg : segs) {
        const int kind = (seg >> 13) & 7, count = std::max(1, seg & 0x1fff);
        if (kind == 2) {
            path.moveTo(at(next++));
        } else if (kind == 0) {
            if (path.elementCount() == 0) path.moveTo(at(next++));
            for (int i = 0; i < count && next < points.size(); ++i) path.lineTo(at(next++));
        } else if (kind == 1) {
            if (path.elementCount() == 0) path.moveTo(at(next++));
            for (int i = 0; i < count && next + 2 < points.size() + 0; ++i, next += 3)
                path.cubicTo(at(next), at(next + 1), at(next + 2));
        } else if (kind == 3) {
            path.closeSubpath();
        } else if (kind == 4) {
            break;
        }
        if (next >= points.size() && kind != 3) break;
    }
    return path;
}

}  // namespace

bool isLineShape(const rtf::Shape& shape) {
    const long long type = shapeProperty(shape, "shapeType", 1);
    return type == 20 || type == 32;
}

QPainterPath shapeOutline(const rtf::Shape& shape, const QRectF& box) {
    QPainterPath path;
    switch (shapeProperty(shape, "shapeType", 1)) {
        case 0: return freeform(shape, box);
        case 1:
        case 202:
        case 75: path.addRect(box); return path;
        case 2: {
            const double r = std::min(box.width(), box.height()) *
                             shapeProperty(shape, "adjustValue", 3600) / 21600.0;
            path.addRoundedRect(box, r, r);
            return path;
        }
        case 3: path.addEllipse(box); return path;
        case 4: return unitPolygon({{.5, 0}, {1, .5}, {.5, 1}, {0, .5}}, box);
        case 5: {
            const double apex = shapeProperty(shape, "adjustValue", 10800) / 21600.0;
            return unitPolygon({{apex, 0}, {1, 1}, {0, 1}}, box);
        }
        case 6: return unitPolygon({{0, 0}, {1, 1}, {0, 1}}, box);
        case 7: return unitPolygon({{.25, 0}, {1, 0}, {.75, 1}, {0, 1}}, box);
        case 8: return unitPolygon({{0, 0}, {1, 0}, {.75, 1}, {.25, 1}}, box);
        case 9: return unitPolygon({{.25, 0}, {.75, 0}, {1, .5}, {.75, 1}, {.25, 1}, {0, .5}}, box);
        case 10:
            return unitPolygon(
                {{.29, 0}, {.71, 0}, {1, .29}, {1, .71}, {.71, 1}, {.29, 1}, {0, .71}, {0, .29}},
                box);
        case 11:
            return unitPolygon({{.25, 0},
                                {.75, 0},
                                {.75, .25},
                                {1, .25},
                                {1, .75},
                                {.75, .75},
                                {.75, 1},
                                {.25, 1},
                                {.25, .75},
                                {0, .75},
                                {0, .25},
                                {.25, .25}},
                               box);
        case 12: return star(5, 0.38, box);
        case 187: return star(4, 0.3, box);
        case 56: return unitPolygon({{.5, 0}, {1, .38}, {.81, 1}, {.19, 1}, {0, .38}}, box);
        case 13:
        case 66:
        case 67:
        case 68:
        case 69:
        case 70: return arrow(static_cast<int>(shapeProperty(shape, "shapeType", 13)), box);
        case 20:
        case 32:
            path.moveTo(box.topLeft());
            path.lineTo(box.bottomRight());
            return path;
        default: return path;
    }
}

}  // namespace vellumor::render
