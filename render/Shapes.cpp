#include "render/Shapes.h"

#include <QColor>
#include <QPen>
#include <QTextBlock>

#include <algorithm>
#include <cstdlib>

#include "render/Frames.h"
#include "render/PictureDecoder.h"
#include "render/ShapeGeometry.h"
#include "render/ShapeWrap.h"

namespace vellumor::render {

namespace {

constexpr double kTwipsPerEmu = 1.0 / 635;  // drawing measures (line widths, text margins)

// Property colours are 0x00BBGGRR; the top byte marks system and scheme colours, which are
// not resolved here.
QColor propertyColor(const rtf::Shape& shape, const char* name, QColor fallback) {
    const long long value = shapeProperty(shape, name, -1);
    if (value < 0 || (value >> 24) != 0) return fallback;
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QPen linePen(const rtf::Shape& shape, const Units& units) {
    const double widthTwips = shapeProperty(shape, "lineWidth", 9525) * kTwipsPerEmu;
    QPen pen(propertyColor(shape, "lineColor", Qt::black), std::max(units.px(widthTwips), 1.0));
    switch (shapeProperty(shape, "lineDashing", 0)) {
        case 0: break;
        case 2:
        case 9: pen.setStyle(Qt::DotLine); break;
        case 3:
        case 8: pen.setStyle(Qt::DashDotLine); break;
        case 4:
        case 10: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::DashLine); break;
    }
    return pen;
}

// Children sit in the group's own coordinates (groupLeft..groupBottom), each at relLeft..
// (or its \shpleft..).
void paintGroup(QPainter& painter, const rtf::Shape& group, const QRectF& box, const Units& units,
                const TextBoxPainter& drawText) {
    const double left = shapeProperty(group, "groupLeft", 0);
    const double top = shapeProperty(group, "groupTop", 0);
    const double right = shapeProperty(group, "groupRight", 20000);
    const double bottom = shapeProperty(group, "groupBottom", 20000);
    if (right <= left || bottom <= top) return;
    const double sx = box.width() / (right - left), sy = box.height() / (bottom - top);
    for (const rtf::Shape& child : group.children) {
        const double cl = shapeProperty(child, "relLeft", child.leftTwips);
        const double ct = shapeProperty(child, "relTop", child.topTwips);
        const double cr = shapeProperty(child, "relRight", child.rightTwips);
        const double cb = shapeProperty(child, "relBottom", child.bottomTwips);
        const QRectF childBox(box.left() + (cl - left) * sx, box.top() + (ct - top) * sy,
                              (cr - cl) * sx, (cb - ct) * sy);
        paintShape(painter, child, childBox, units, drawText);
    }
}

// fShadow: the shape's silhouette (its outline for a line or an unfilled shape) in
// shadowColor, offset by shadowOffsetX/Y (2 pt right and down unless given), under the shape.
void paintShadow(QPainter& painter, const rtf::Shape& shape, const QPainterPath& outline,
                 bool filled, const Units& units) {
    if (shapeProperty(shape, "fShadow", 0) == 0) return;
    QColor color = propertyColor(shape, "shadowColor", QColor(0x80, 0x80, 0x80));
    color.setAlphaF(std::clamp(shapeProperty(shape, "shadowOpacity", 65536) / 65536.0, 0.0, 1.0));
    const QPointF offset(units.px(shapeProperty(shape, "shadowOffsetX", 25400) * kTwipsPerEmu),
                         units.px(shapeProperty(shape, "shadowOffsetY", 25400) * kTwipsPerEmu));
    const QPainterPath shadow = outline.translated(offset);
    if (filled) {
        painter.fillPath(shadow, color);
    } else {
        QPen pen = linePen(shape, units);
        pen.setColor(color);
        painter.strokePath(shadow, pen);
    }
}

void paintOutline(QPainter& painter, const rtf::Shape& shape, const QRectF& box,
                  const Units& units) {
    const QPainterPath outline = shapeOutline(shape, box);
    if (outline.isEmpty()) return;
    const bool line = isLineShape(shape);
    const bool filled = !line && shapeProperty(shape, "fFilled", 1) != 0;
    paintShadow(painter, shape, outline, filled, units);
    if (filled) {
        QColor fill = propertyColor(shape, "fillColor", Qt::white);
        fill.setAlphaF(std::clamp(shapeProperty(shape, "fillOpacity", 65536) / 65536.0, 0.0, 1.0));
        painter.fillPath(outline, fill);
    }
    if (shapeProperty(shape, "fLine", 1) != 0) painter.strokePath(outline, linePen(shape, units));
}

void paintTextBox(const rtf::Shape& shape, const QRectF& box, const Units& units,
                  const TextBoxPainter& drawText) {
    if (shape.text.empty() || !drawText) return;
    const QRectF inner =
        box.adjusted(units.px(shapeProperty(shape, "dxTextLeft", 91440) * kTwipsPerEmu),
                     units.px(shapeProperty(shape, "dyTextTop", 45720) * kTwipsPerEmu),
                     -units.px(shapeProperty(shape, "dxTextRight", 91440) * kTwipsPerEmu),
                     -units.px(shapeProperty(shape, "dyTextBottom", 45720) * kTwipsPerEmu));
    if (inner.width() > 0) drawText(shape.text, inner);
}

}  // namespace

long long shapeProperty(const rtf::Shape& shape, const char* name, long long fallback) {
    const auto found = shape.properties.find(name);
    if (found == shape.properties.end() || found->second.empty()) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(found->second.c_str(), &end, 10);
    return end == found->second.c_str() ? fallback : value;
}

void anchorShapes(QTextCursor& cursor, const std::vector<rtf::Shape>& shapes, int columnWidthTwips,
                  bool inBody, BuildContext& context) {
    for (const rtf::Shape& written : shapes) {
        const rtf::Shape* placed = &written;
        if (written.frame) {
            context.sizedFrames.push_back(
                sizedFrame(written, *cursor.document(), columnWidthTwips, context));
            placed = &context.sizedFrames.back();
        }
        const rtf::Shape& shape = *placed;
        ShapeAnchor anchor;
        anchor.shape = placed;
        anchor.blockPosition = cursor.block().position();
        const bool wraps = context.shapesPushText && !shape.behindText;
        if (!inBody && wraps && shape.verticalFrom == rtf::Shape::From::Paragraph) {
            // In a table cell the text runs beside it, from the paragraph's first line.
            const WrapRoom room = planWrap(shape, columnWidthTwips, 0, columnWidthTwips);
            if (room.text == TextAround::Left || room.text == TextAround::Right)
                insertWrapFloat(cursor, room, context.units);
        } else if (inBody && wraps) {
            if (shape.verticalFrom == rtf::Shape::From::Paragraph) {
                const WrapRoom room = planWrap(shape, columnWidthTwips, context.pageLeftTwips,
                                               context.pageWidthTwips);
                const bool beside = room.text == TextAround::Left || room.text == TextAround::Right;
                // Lines above a box set below its paragraph's top keep their width: its room
                // is made once the lines are known.
                anchor.wrapsAfterLayout = beside && shape.topTwips > 0;
                if (beside && !anchor.wrapsAfterLayout)
                    insertWrapFloat(cursor, room, context.units);
                anchor.pushesText = room.text == TextAround::Below;
            } else {
                anchor.wrapsAfterLayout = wrapsText(shape);
            }
        }
        context.shapes.push_back(anchor);
    }
}

PlacementFrame inAnchorsCell(PlacementFrame frame, const ShapeAnchor& anchor) {
    if (anchor.cellWidth <= 0) return frame;
    frame.paragraphTop += anchor.inCell.y();
    frame.column = QRectF(frame.column.left() + anchor.inCell.x(), frame.column.top(),
                          anchor.cellWidth, frame.column.height());
    return frame;
}

QRectF placeShape(const rtf::Shape& shape, const PlacementFrame& frame, const Units& units) {
    using From = rtf::Shape::From;
    // pctHoriz / pctVert (tenths of a percent): a size relative to the margin or the page
    // (sizerelh / sizerelv 0 or 1), which Word prefers to the written box.
    const long long pctHoriz = shapeProperty(shape, "pctHoriz", 0);
    const long long pctVert = shapeProperty(shape, "pctVert", 0);
    const qreal width =
        pctHoriz > 0 && pctHoriz <= 1000
            ? (shapeProperty(shape, "sizerelh", 0) == 1 ? frame.page : frame.margin).width() *
                  pctHoriz / 1000.0
            : units.px(shape.rightTwips - shape.leftTwips);
    const qreal height =
        pctVert > 0 && pctVert <= 1000
            ? (shapeProperty(shape, "sizerelv", 0) == 1 ? frame.page : frame.margin).height() *
                  pctVert / 1000.0
            : units.px(shape.bottomTwips - shape.topTwips);
    const From horizontal = shape.horizontalFrom;
    const qreal x0 = horizontal == From::Page     ? frame.page.left()
                     : horizontal == From::Margin ? frame.margin.left()
                                                  : frame.column.left();
    const qreal y0 = shape.verticalFrom == From::Page     ? frame.page.top()
                     : shape.verticalFrom == From::Margin ? frame.margin.top()
                                                          : frame.paragraphTop;
    QRectF box(x0 + units.px(shape.leftTwips), y0 + units.px(shape.topTwips), width, height);
    // posh / posv: aligned in the area posrelh / posrelv name instead of an offset; inside and
    // outside are the start or end side as the page's parity says.
    const auto side = [&](long long pos) {
        if (pos == 4) return frame.insideReversed ? 3 : 1;
        if (pos == 5) return frame.insideReversed ? 1 : 3;
        return static_cast<int>(pos);
    };
    const int posh = side(shapeProperty(shape, "posh", 0));
    const int posv = side(shapeProperty(shape, "posv", 0));
    if (posh >= 1 && posh <= 3) {
        const long long rel = shapeProperty(shape, "posrelh", 2);
        const QRectF area = rel == 1 ? frame.page : rel == 0 ? frame.margin : frame.column;
        box.moveLeft(posh == 1   ? area.left()
                     : posh == 2 ? area.center().x() - width / 2
                                 : area.right() - width);
    }
    if (posv >= 1 && posv <= 3 && shape.verticalFrom != From::Paragraph) {
        const long long rel = shapeProperty(shape, "posrelv", 0);
        const QRectF area = rel == 1 ? frame.page : frame.margin;
        box.moveTop(posv == 1   ? area.top()
                    : posv == 2 ? area.center().y() - height / 2
                                : area.bottom() - height);
    }
    return box;
}

void paintShape(QPainter& painter, const rtf::Shape& shape, const QRectF& box, const Units& units,
                const TextBoxPainter& drawText) {
    if (!box.isValid() && !isLineShape(shape)) return;
    painter.save();
    // Rotation (16.16 fixed degrees) and flips turn the drawing about its centre.
    const double degrees = shapeProperty(shape, "rotation", 0) / 65536.0;
    const bool flipH = shapeProperty(shape, "fFlipH", 0) != 0;
    const bool flipV = shapeProperty(shape, "fFlipV", 0) != 0;
    if (degrees != 0 || flipH || flipV) {
        painter.translate(box.center());
        painter.rotate(degrees);
        painter.scale(flipH ? -1 : 1, flipV ? -1 : 1);
        painter.translate(-box.center());
    }
    if (shape.group) {
        paintGroup(painter, shape, box, units, drawText);
    } else if (shape.picture) {
        drawPicture(painter, box, decodePicture(*shape.picture));
        if (shapeProperty(shape, "fLine", 0) != 0)
            painter.strokePath(shapeOutline(shape, box), linePen(shape, units));
    } else {
        paintOutline(painter, shape, box, units);
        paintTextBox(shape, box, units, drawText);
    }
    painter.restore();
}

}  // namespace vellumor::render
