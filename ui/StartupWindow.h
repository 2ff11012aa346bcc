#pragma once
// The main window as the start-up dresses it, on any window whose controls carry their layout
// names: the skin, the hand pointer picture, the caption, the application icon and the list's
// column.
#include <QCursor>
#include <QIcon>

#include <functional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/ShellServices.h"
#include "shell/Startup.h"

class QWidget;

namespace vellumor::ui {

inline constexpr int kIconSizes[] = {32, 48, 128, 256};

// The application icon in every size found in the "icons" folder beside the program
// ("vellumor-<size>.png"); an empty icon when none is there.
QIcon applicationIcon(const std::string& programFolder);

// What only the window itself can do.
struct StartupWindowHooks {
    // Gives the window the picture that pointer state 99 shows.
    std::function<void(const QCursor&)> setCustomPointer;
    // Titles and sizes the list's column; unset: the list "ListView1" is sized directly.
    std::function<void(const std::string& title, double widthTwips)> addListColumn;
};

class QtStartupWindow final : public StartupWindow {
  public:
    // placed: the window's outer frame (the window itself knows its title bar).
    QtStartupWindow(QWidget* window, PlacedWindow& placed, FileSystem& fileSystem,
                    const ShellServices& shell, StartupWindowHooks hooks);

    double outerWidthTwips() const override { return placed_.outerWidthTwips(); }
    double outerHeightTwips() const override { return placed_.outerHeightTwips(); }
    void setLeftTwips(double left) override { placed_.setLeftTwips(left); }
    void setTopTwips(double top) override { placed_.setTopTwips(top); }

    void applySkin() override;
    bool loadCustomPointer(const std::string& path) override;
    void setCaption(const std::string& caption) override;
    void setApplicationIcon() override;
    void addListColumn(const std::string& title, double widthTwips) override;

  private:
    QWidget* window_;
    PlacedWindow& placed_;
    FileSystem& fileSystem_;
    const ShellServices& shell_;
    StartupWindowHooks hooks_;
};

}  // namespace vellumor::ui
