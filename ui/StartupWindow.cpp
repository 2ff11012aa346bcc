/*
 * Implements the start-up's window operations on an existing Qt window whose controls are found by
 * object name, passing placement to the given PlacedWindow and the steps only the concrete window
 * can perform to the hooks. Skin and icon files are looked up in the program folder that
 * ShellServices reports.
 */
#include "ui/StartupWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

#include <cmath>

#include "shell/Paths.h"
#include "ui/CursorFile.h"
#include "ui/Skin.h"

namespace vellumor::ui {

QIcon applicationIcon(const std::string& programFolder) {
    QIcon icon;
    for (const int size : kIconSizes) {
        // Paths such as programFolder/icons/vellumor-48.png; sizes without a file are skipped, so
        // the icon may hold any subset.
        const std::string path =
            joinPath(joinPath(programFolder, "icons"), "vellumor-" + std::to_string(size) + ".png");
        if (QFileInfo::exists(QString::fromStdString(path)))
            icon.addFile(QString::fromStdString(path), QSize(size, size));
    }
    return icon;
}

QtStartupWindow::QtStartupWindow(QWidget* window, PlacedWindow& placed, FileSystem& fileSystem,
                                 const ShellServices& shell, StartupWindowHooks hooks)
    : window_(window),
      placed_(placed),
      fileSystem_(fileSystem),
      shell_(shell),
      hooks_(std::move(hooks)) {}

void QtStartupWindow::applySkin() {
    // ApplySkin's found-or-not result is not passed on.
    ApplySkin(shell_.programFolder(), fileSystem_, window_);
}

bool QtStartupWindow::loadCustomPointer(const std::string& path) {
    const std::optional<QCursor> cursor = loadWindowsCursor(path);
    // A cursor file that does not load gives false; a loaded one gives true even when no hook
    // takes it.
    if (!cursor) return false;
    if (hooks_.setCustomPointer) hooks_.setCustomPointer(*cursor);
    return true;
}

void QtStartupWindow::setCaption(const std::string& caption) {
    window_->setWindowTitle(QString::fromStdString(caption));
}

void QtStartupWindow::setApplicationIcon() {
    const QIcon icon = applicationIcon(shell_.programFolder());
    // Without any icon file the window and the application keep their current icons.
    if (icon.isNull()) return;
    window_->setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
}

// The list shows one column; its title comes with the list's model, its width is set here.
void QtStartupWindow::addListColumn(const std::string& title, double widthTwips) {
    // A set hook replaces the direct sizing entirely.
    if (hooks_.addListColumn) {
        hooks_.addListColumn(title, widthTwips);
        return;
    }
    auto* list = window_->findChild<QTreeView*>(QStringLiteral("ListView1"));
    if (list == nullptr) return;
    if (QAbstractItemModel* model = list->model()) {
        // The title is set only when the list already has a model; the width is set either way.
        model->setHeaderData(0, Qt::Horizontal, QString::fromStdString(title));
    }
    // Twips to pixels at 15 per pixel, rounded: 3000 twips gives a 200-pixel first column.
    list->header()->resizeSection(0, static_cast<int>(std::lround(widthTwips / 15.0)));
}

}  // namespace vellumor::ui
