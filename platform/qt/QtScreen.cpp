#include "platform/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace vellumor {

// The whole primary display; the task bar is not subtracted.
double QtScreen::widthTwips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() * kTwipsPerPixel : 0.0;
}

double QtScreen::heightTwips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() * kTwipsPerPixel : 0.0;
}

}  // namespace vellumor
