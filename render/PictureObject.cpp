#include "render/PictureObject.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vellumor::render {

QSizeF PictureObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return QSizeF(format.doubleProperty(kPictureWidthProperty),
                  format.doubleProperty(kPictureHeightProperty));
}

void PictureObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                               const QTextFormat& format) {
    const int index = format.intProperty(kPictureIndexProperty);
    if (index < 0 || index >= static_cast<int>(pictures_.size())) return;
    const DecodedPicture& picture = *pictures_[static_cast<std::size_t>(index)];
    if (picture.svg.isEmpty()) {
        drawPicture(*painter, rect, picture);
        return;
    }
    auto layer = layers_.find(index);
    if (layer == layers_.end()) layer = layers_.emplace(index, splitSvgText(picture.svg)).first;
    if (layer->second.texts.empty()) {
        drawPicture(*painter, rect, picture);
        return;
    }
    DecodedPicture shapes = picture;
    shapes.svg = layer->second.shapes;
    drawPicture(*painter, rect, shapes);
    const QRectF viewBox =
        picture.svgViewBox.isValid() ? picture.svgViewBox : QSvgRenderer(picture.svg).viewBoxF();
    drawSvgTexts(*painter, rect, viewBox, layer->second.texts);
}

}  // namespace vellumor::render
