#include "ui/FileListView.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include "platform/qt/QtDragData.h"

namespace vellumor::ui {

int windowsKeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Delete: return 46;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        default: return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier) state |= 1;
    if (modifiers & Qt::ControlModifier) state |= 2;
    if (modifiers & Qt::AltModifier) state |= 4;
    return state;
}

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // Long paths stop at the column's right edge; widening the column reveals them.
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->viewport()->installEventFilter(this);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragEnabled(false);
}

std::optional<std::int64_t> FileListView::selectedPosition() const {
    if (selectionModel() == nullptr) return std::nullopt;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.front().row() + 1;
}

// Wherever the double-click lands, it acts on the entry selected at that moment.
void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    const int code = windowsKeyCode(event->key());
    if (onKeyDown && code != 0) onKeyDown(code, shiftState(event->modifiers()));
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::answerDrag(QDragMoveEvent* event) {
    if (!onDragOver) {
        event->ignore();
        return;
    }
    QtDragData data(event->mimeData());
    // Qt's copy, move and link actions carry the same bits as the drop effects.
    int effect = static_cast<int>(event->possibleActions() &
                                  (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction));
    onDragOver(data, effect);
    const auto allowed = Qt::DropActions(effect) & event->possibleActions();
    if (!allowed) {
        event->ignore();
        return;
    }
    if (allowed & event->proposedAction()) {
        event->acceptProposedAction();
        return;
    }
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if (allowed & action) {
            event->setDropAction(action);
            break;
        }
    }
    event->accept();
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    answerDrag(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    answerDrag(event);
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

// The entries always go to the end, wherever the drop lands.
void FileListView::dropEvent(QDropEvent* event) {
    if (!onDrop) {
        event->ignore();
        return;
    }
    QtDragData data(event->mimeData());
    onDrop(data);
    event->acceptProposedAction();
}

// The list's one tooltip shows over the entries and the empty part alike.
bool FileListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QTreeView::viewportEvent(event);
}

bool FileListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header()->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

}  // namespace vellumor::ui
