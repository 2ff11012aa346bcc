#pragma once
// The hover rule of the main window: the hand over the six buttons, the arrow over the window
// background, Frame2 and ListView1, and the busy pointer left alone while a long operation
// runs. Other controls (Text1, ProgressBar1) change nothing.
#include <QObject>

#include <map>

#include "shell/MainWindow.h"

class QWidget;

namespace vellumor::ui {

enum class HoverTarget { Background, Button, Other };

// The pointer state after a move over the target.
int hoverPointerState(int current, HoverTarget target);

// Watches pointer movement over the window's controls, found by their object names, and
// applies the rule to the window's pointer state. Lives as long as the window (its child).
class PointerFeedback final : public QObject {
    Q_OBJECT
  public:
    PointerFeedback(QWidget* window, MainWindow& pointerState);

    // What the pointer is over at the given point of a watched widget.
    HoverTarget targetAt(QWidget* widget, const QPoint& position) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QWidget* widget, HoverTarget target);

    MainWindow& pointerState_;
    std::map<const QWidget*, HoverTarget> roles_;  // the named controls and their backgrounds
};

}  // namespace vellumor::ui
