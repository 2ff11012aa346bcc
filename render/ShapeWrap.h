#pragma once
// Text beside drawings: a body drawing that text wraps around gets an empty float in Qt's
// layout, as wide as the drawing's side of the column and as tall as the drawing, placed at
// the anchoring paragraph's first line; Qt then narrows every line that passes it.
#include <QObject>
#include <QTextCursor>
#include <QTextObjectInterface>

#include "render/Units.h"
#include "rtf/Document.h"

namespace vellumor::render {

// Where the text of the body goes around a drawing anchored in one of its paragraphs.
enum class TextAround { Over, Below, Left, Right };

// The drawing's box across the column and the wrapping gaps, in twips from the column's left
// edge and the paragraph's top; pageLeftTwips is the paper's left edge from the column's.
struct WrapRoom {
    TextAround text = TextAround::Over;
    double floatWidthTwips = 0, floatHeightTwips = 0;  // for Left and Right
};
WrapRoom planWrap(const rtf::Shape& shape, int columnWidthTwips, int pageLeftTwips,
                  int pageWidthTwips);
// The same for a box whose edges across the column (twips from its left edge) are known.
WrapRoom planWrapBeside(const rtf::Shape& shape, double leftTwips, double rightTwips,
                        int columnWidthTwips);

// Whether text keeps clear of the drawing at all (\shpwr 1, 2, 4 or 5).
bool wrapsText(const rtf::Shape& shape);

// Puts the float for `room` at the start of the cursor's paragraph.
void insertWrapFloat(QTextCursor& cursor, const WrapRoom& room, const Units& units);

// The floats as objects of the layout: their size, and nothing drawn.
class WrapFloatObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    explicit WrapFloatObject(QObject* parent) : QObject(parent) {}
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override;
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

}  // namespace vellumor::render
