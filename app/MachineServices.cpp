#include "app/MachineServices.h"

namespace vellumor {

void MachineServices::setOwnerWindow(QWidget* window) {
    boxes_.setOwner(window);
    dialogs_.setOwner(window);
}

}  // namespace vellumor
