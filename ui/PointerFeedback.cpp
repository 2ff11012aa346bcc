#include "ui/PointerFeedback.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace vellumor::ui {
namespace {

constexpr const char* kBackgroundControls[] = {"Frame2", "ListView1"};
constexpr const char* kButtons[] = {"PushButton1", "PushButton2", "PushButton4",
                                    "PushButton5", "PushButton6", "PushButton7"};

}  // namespace

int hoverPointerState(int current, HoverTarget target) {
    if (current == pointer::kBusy) return current;  // only the long operation ends the hourglass
    switch (target) {
        case HoverTarget::Background: return pointer::kDefault;
        case HoverTarget::Button: return pointer::kHand;
        case HoverTarget::Other: break;
    }
    return current;
}

PointerFeedback::PointerFeedback(QWidget* window, MainWindow& pointerState)
    : QObject(window), pointerState_(pointerState) {
    watch(window, HoverTarget::Background);
    for (const char* name : kBackgroundControls) {
        if (auto* control = window->findChild<QWidget*>(name)) {
            watch(control, HoverTarget::Background);
            // Containers between the window and the control (a central widget) are background.
            for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget())
                watch(up, HoverTarget::Background);
        }
    }
    // The list's parts (viewport, header, scroll bars) are the list.
    if (auto* list = window->findChild<QWidget*>("ListView1")) {
        for (QWidget* part : list->findChildren<QWidget*>()) watch(part, HoverTarget::Background);
    }
    for (const char* name : kButtons) {
        if (auto* button = window->findChild<QWidget*>(name)) {
            watch(button, HoverTarget::Button);
            for (QWidget* part : button->findChildren<QWidget*>()) watch(part, HoverTarget::Button);
        }
    }
}

void PointerFeedback::watch(QWidget* widget, HoverTarget target) {
    roles_[widget] = target;
    widget->setMouseTracking(true);  // moves without a pressed button reach the rule too
    widget->installEventFilter(this);
}

// Controls without a rule (Text1, ProgressBar1) are Other: the state stays as it is.
HoverTarget PointerFeedback::targetAt(QWidget* widget, const QPoint& position) const {
    QWidget* under = widget->childAt(position);
    if (under == nullptr) under = widget;
    const auto role = roles_.find(under);
    return role == roles_.end() ? HoverTarget::Other : role->second;
}

bool PointerFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        const HoverTarget target = targetAt(widget, move->position().toPoint());
        if (target != HoverTarget::Other) {
            // Set on every movement, not only on entering.
            pointerState_.setMousePointer(hoverPointerState(pointerState_.mousePointer(), target));
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vellumor::ui
