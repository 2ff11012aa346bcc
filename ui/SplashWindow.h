#pragma once
// The Splash window built from its layout table: Check1 "Hide this at next startup", the
// picture Image1 and the four frame lines Line1 to Line4, all placed in twips. Its behaviour
// (when it shows, for how long, what the box stores) is shell/Splash.h.
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <string>

#include "platform/ProfileStore.h"
#include "shell/Splash.h"

class QCheckBox;
class QLabel;

namespace vellumor::ui {

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};

// A line control: a one-pixel line in the window-text colour between two points given in
// twips; the part beyond the window's edge is clipped.
class SplashLine final : public QWidget {
    Q_OBJECT
  public:
    explicit SplashLine(QWidget* parent);
    void setPoints(double x1, double y1, double x2, double y2);
    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

class SplashWindow final : public QWidget, public SplashView {
    Q_OBJECT
  public:
    // fatal: told of a failure of the box's handler (the settings cannot be written).
    SplashWindow(ProfileStore& profile, std::function<void(std::exception_ptr)> fatal);

    // Where a control stands, in twips, as the layout and the show step placed it.
    TwipsRect controlTwips(const std::string& name) const;
    SplashLine* line(int number) const;  // 1 to 4
    QCheckBox* check1() const { return check1_; }
    QLabel* image1() const { return image1_; }

    // SplashView
    void setCaption(const std::string& caption) override;
    bool showPicture(const std::string& path) override;
    void showModeless() override;
    void hideWindow() override;
    // PlacedWindow: without a border the outer size is the client size.
    double outerWidthTwips() const override { return size_.width; }
    double outerHeightTwips() const override { return size_.height; }
    void setLeftTwips(double left) override;
    void setTopTwips(double top) override;

  private:
    void place(QWidget* control, const TwipsRect& twips);

    ProfileStore& profile_;
    std::function<void(std::exception_ptr)> fatal_;
    QCheckBox* check1_ = nullptr;
    QLabel* image1_ = nullptr;
    SplashLine* lines_[4] = {};
    std::map<std::string, TwipsRect> twips_;
    TwipsRect size_;  // the window's own place and size
};

}  // namespace vellumor::ui
