#pragma once
// Pictures as inline objects of the text: laid out at their display size and drawn through the
// picture decoder's drawPicture, so that a metafile stays vectors and its text stays text.
#include <QObject>
#include <QTextObjectInterface>

#include <map>
#include <memory>
#include <vector>

#include "render/PictureDecoder.h"
#include "render/SvgText.h"

namespace vellumor::render {

inline constexpr int kPictureObjectType = QTextFormat::UserObject + 1;
inline constexpr int kPictureIndexProperty = QTextFormat::UserProperty + 10;
inline constexpr int kPictureWidthProperty = QTextFormat::UserProperty + 11;   // device pixels
inline constexpr int kPictureHeightProperty = QTextFormat::UserProperty + 12;  // device pixels

// Room on a line that nothing is drawn in (as wide as asked, even less than nothing).
inline QTextCharFormat emptyPictureFormat(qreal widthPx) {
    QTextCharFormat format;
    format.setObjectType(kPictureObjectType);
    format.setProperty(kPictureIndexProperty, -1);
    format.setProperty(kPictureWidthProperty, widthPx);
    format.setProperty(kPictureHeightProperty, 0.0);
    return format;
}

class PictureObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    // pictures: the flow's decoded pictures, which the format's index property points into.
    PictureObject(const std::vector<std::shared_ptr<DecodedPicture>>& pictures, QObject* parent)
        : QObject(parent), pictures_(pictures) {}

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    const std::vector<std::shared_ptr<DecodedPicture>>& pictures_;
    std::map<int, SvgTextLayer> layers_;  // metafiles split into shapes and text, once
};

}  // namespace vellumor::render
