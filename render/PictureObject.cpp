#include "render/PictureObject.h"

#include <QPainter>

namespace vellumor::render {

QSizeF PictureObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return QSizeF(format.doubleProperty(kPictureWidthProperty),
                  format.doubleProperty(kPictureHeightProperty));
}

void PictureObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                               const QTextFormat& format) {
    const int index = format.intProperty(kPictureIndexProperty);
    if (index < 0 || index >= static_cast<int>(pictures_.size())) return;
    drawPicture(*painter, rect, *pictures_[static_cast<std::size_t>(index)]);
}

}  // namespace vellumor::render
