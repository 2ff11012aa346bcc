#pragma once
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/DragData.h"

namespace vellumor::ui {

// ListView1: the file list as a report view with one column. It turns the toolkit's mouse,
// key and drag events into the list's own events; what they do is wired in from outside.
class FileListView final : public QTreeView {
    Q_OBJECT
  public:
    explicit FileListView(QWidget* parent = nullptr);

    // The selected entry's 1-based position, or none.
    std::optional<std::int64_t> selectedPosition() const;

    std::function<void()> onDoubleClick;
    // keyCode: the Windows key code (46 for Delete); shift: 1 Shift, 2 Ctrl, 4 Alt.
    std::function<void(int keyCode, int shift)> onKeyDown;
    // effect: the drop effects the source offers (1 copy, 2 move, 4 link); 0 refuses.
    std::function<void(DragData& data, int& effect)> onDragOver;
    std::function<void(DragData& data)> onDrop;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void answerDrag(QDragMoveEvent* event);
};

// The Windows key code of a Qt key, 0 for keys the list does not know.
int windowsKeyCode(int qtKey);
// Shift 1, Ctrl 2, Alt 4, as the key events report them.
int shiftState(Qt::KeyboardModifiers modifiers);

}  // namespace vellumor::ui
