/*
 * Draws its caption itself over a standard 0 to 100 progress bar, keeping the fractional percent
 * apart from the integer value the base bar shows.
 */
#include "ui/TextProgressBar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>

namespace vellumor::ui {

TextProgressBar::TextProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);  // the caption is painted by this class, over the whole bar
    setAlignment(Qt::AlignCenter);
}

void TextProgressBar::setPercent(double percent) {
    // NaN becomes 0 and other values are clamped; 42.6 stays 42.6 in percent_ while the bar shows
    // 43.
    percent_ = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    setValue(static_cast<int>(std::lround(percent_)));
}

void TextProgressBar::setCaption(const QString& text) {
    caption_ = text;
    update();
}

void TextProgressBar::paintEvent(QPaintEvent* event) {
    // The base bar is drawn first so the caption lands on top, centred within the bar less 4
    // pixels on each side.
    QProgressBar::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    const QRect area = rect().adjusted(4, 0, -4, 0);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

}  // namespace vellumor::ui
