#pragma once
// The real Linux services the program runs on, created once and bundled as Services.
#include "platform/Services.h"
#include "platform/posix/IniProfileStore.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixHandshakeLock.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/PosixRegistry.h"
#include "platform/posix/SystemClock.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtShellServices.h"

class QWidget;

namespace vellumor {

class MachineServices {
  public:
    MachineServices() = default;
    MachineServices(const MachineServices&) = delete;
    MachineServices& operator=(const MachineServices&) = delete;

    // Boxes and dialogs become modal to this window.
    void setOwnerWindow(QWidget* window);
    Services& services() { return services_; }

  private:
    SystemClock clock_;
    QtEventPump events_{clock_};
    QtScreen screen_;
    QtMessageBoxes boxes_;
    QtFileDialogs dialogs_;
    PosixFileSystem fileSystem_;
    QtShellServices shell_;
    IniProfileStore profile_;
    PosixRegistry registry_;
    PosixPrinters printers_;
    PosixProcessStarter processes_;
    PosixHandshakeLock handshakeLock_;
    Services services_{clock_,   events_,   screen_,   boxes_,    dialogs_,   fileSystem_,   shell_,
                       profile_, registry_, printers_, printers_, processes_, handshakeLock_};
};

}  // namespace vellumor
