#pragma once
// Every machine service the logic needs, bundled so that a handler takes one argument. The
// application wires the Linux adapters; tests wire fakes.
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/HandshakeLock.h"
#include "platform/MessageBoxes.h"
#include "platform/Printers.h"
#include "platform/ProcessStart.h"
#include "platform/ProfileStore.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/ShellServices.h"

namespace vellumor {

struct Services {
    Clock& clock;
    EventPump& events;
    Screen& screen;
    MessageBoxes& messageBoxes;
    FileDialogs& fileDialogs;
    FileSystem& fileSystem;
    ShellServices& shell;
    ProfileStore& profile;
    Registry& registry;
    Printers& printers;
    NetworkObjectFactory& networkObjects;
    ProcessStarter& processes;
    HandshakeLock& handshakeLock;
};

}  // namespace vellumor
