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
    // decorations the cells' paragraphs use; a cell whose document was dropped is built there
    // again while it is painted.
    TableObject(BuildContext& context, QObject* parent) : QObject(parent), context_(context) {}

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    BuildContext& context_;  // cells dropped after measuring are built again in it
};

}  // namespace vellumor::render
