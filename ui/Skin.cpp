#include "ui/Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

#include "shell/Paths.h"

namespace vellumor::ui {
namespace {

void useButtonFace(QWidget* widget) {
    // The system's button face, not the control's own button colour (the buttons are white).
    const QColor buttonFace = QApplication::palette().color(QPalette::Active, QPalette::Button);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, buttonFace);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Option buttons, check boxes, frames and labels take the button face; the list, the text
// box, the buttons and the progress bar keep their own colours.
bool takesButtonFace(const QWidget* control) {
    if (control->objectName().startsWith(QLatin1String("qt_"))) return false;  // toolkit parts
    return qobject_cast<const QGroupBox*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QRadioButton*>(control) || qobject_cast<const QLabel*>(control);
}

// The skin's look: the style sheet in the file, added after the window's own.
void drawInSkin(QWidget* window, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    const QString sheet = QString::fromUtf8(file.readAll());
    const QString own = window->styleSheet();
    window->setStyleSheet(own.isEmpty() ? sheet : own + QLatin1Char('\n') + sheet);
}

}  // namespace

bool ApplySkin(const std::string& programFolder, FileSystem& fileSystem, QWidget* window) {
    const std::string folder = joinPath(programFolder, kSkinFolder);
    // Only a normal file counts: a hidden one, a folder or nothing at all leave the window as
    // it is, without a word.
    const auto names = fileSystem.findNormalFiles(folder, kSkinFile);
    const auto found = std::find(names.begin(), names.end(), std::string(kSkinFile));
    if (found == names.end()) return false;

    useButtonFace(window);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (takesButtonFace(control)) useButtonFace(control);
    }
    drawInSkin(window, joinPath(folder, kSkinFile));
    return true;
}

}  // namespace vellumor::ui
