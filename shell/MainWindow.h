#pragma once
// What the handlers read and write on the main window, apart from the file list: the pointer
// state, the progress bar and the output folder box. The Qt window implements it; tests fake it.
#include <string>

namespace vellumor {

namespace pointer {
inline constexpr int kDefault = 0;
inline constexpr int kBusy = 11;
inline constexpr int kHand = 99;
}  // namespace pointer

class MainWindow {
  public:
    virtual ~MainWindow() = default;
    virtual int mousePointer() const = 0;
    virtual void setMousePointer(int state) = 0;
    virtual void setProgressValue(double percent) = 0;          // 0 to 100, unrounded
    virtual void setProgressText(const std::string& text) = 0;  // shown literally
    virtual std::string outputFolderText() const = 0;
    // Changing the text runs the box's change handler, as typing does.
    virtual void setOutputFolderText(const std::string& text) = 0;
    // While an export runs, Start and every way of removing entries are disabled: the run
    // reads the list afresh on every pass, so entries may be added but none may go.
    virtual void setExportRunning(bool running) = 0;
};

}  // namespace vellumor
