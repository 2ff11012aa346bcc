#pragma once
// The running program: the main window on the machine's services, every handler wired to it
// in one place, and the start-up sequence that runs before the window shows.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/ExportRun.h"
#include "platform/Services.h"
#include "shell/OutputFolder.h"
#include "shell/Startup.h"
#include "ui/Form1.h"
#include "ui/SplashWindow.h"

namespace vellumor {

class Application {
  public:
    explicit Application(Services& services);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    ui::Form1& window() { return window_; }

    // Form_Load: everything that happens while the window is still hidden. A failure here is
    // fatal, as in any untrapped handler.
    void startUp();
    // startUp, then the window shows with the files (full paths) in its list.
    void start(const std::vector<std::string>& files = {});

    // Lists files named outside the window (the command line, a file manager's "Open with")
    // through the open dialog's own handler, as if they had been picked there.
    void addFiles(const std::vector<std::string>& paths);

    // How a failure that no handler trapped ends the program; tests replace it.
    void setFatalErrorHandler(std::function<void(std::exception_ptr)> handler);

  private:
    void wireHandlers();
    [[noreturn]] static void endProgram(std::exception_ptr thrown, MessageBoxes& boxes);

    Services& services_;
    ui::Form1 window_;
    OutputFolderSetting outputFolder_;
    ExportRun exportRun_;

    // The splash window lives as long as the program and stays hidden after its time; a
    // failure of its box's handler is fatal like the window's.
    ui::SplashWindow splash_{services_.profile, [this](std::exception_ptr thrown) {
                                 window_.runUntrapped([&] { std::rethrow_exception(thrown); });
                             }};
    StandardRandomSource random_;
};

}  // namespace vellumor
