#pragma once
// Table rows as inline objects of the flow: each draws its cells' shading, their text (the
// window of lines the row piece shows) and their borders.
#include <QObject>
#include <QTextObjectInterface>

#include "render/FlowBuilder.h"

namespace vellumor::render {

class TableObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    // context: the flow's, whose row store the format's piece index points into and whose
    // decorations the cells' paragraphs use.
    TableObject(const BuildContext& context, QObject* parent)
        : QObject(parent), context_(context) {}

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    const BuildContext& context_;
};

}  // namespace vellumor::render
