/*
 * Builds the borderless splash window from a twips layout and refits it around a loaded picture.
 * Every placement goes through place, which records the twips rectangle by object name and sets
 * the pixel geometry by rounding at 15 twips per pixel, so controlTwips reports layout values
 * rather than rounded pixels. The constructor lays out the designed client; showPicture then
 * resizes the window to the picture plus a white strip, moves Check1 to the bottom and redraws the
 * four lines as a frame along the edges.
 */
#include "ui/SplashWindow.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vellumor::ui {
namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr double kStripTwips = 300;      // the white band under the picture
constexpr double kCheckGapTwips = 20;    // between Check1 and the bottom edge
constexpr double kLineEndTwips = 10000;  // lines reach past the far edge and are clipped
constexpr double kLineInsetTwips = 10;   // puts the right and bottom lines on the last pixel

// Rounds to the nearest pixel: 1800 twips gives 120, and 1105 twips gives 74 (73.67 rounded).
int pixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// The window as designed; the show step moves the picture and the lines.
struct DesignedControl {
    const char* name;
    TwipsRect place;
};
constexpr TwipsRect kDesignedClient{0, 0, 4560, 3030};
// Designed place of Check1: 8, 80, 281 by 25 pixels.
constexpr DesignedControl kCheck1{"Check1", {120, 1200, 4215, 375}};
constexpr DesignedControl kImage1{"Image1", {120, 240, 1215, 855}};
constexpr double kDesignedLines[4][4] = {  // x1, y1, x2, y2
    {240, 1800, 3480, 1800},
    {240, 2040, 3480, 2040},
    {240, 2280, 3480, 2280},
    {240, 2520, 3480, 2520}};

QFont windowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

}  // namespace

SplashLine::SplashLine(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to whatever lies beneath the line's widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplashLine::setPoints(double x1, double y1, double x2, double y2) {
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    // The widget covers only the line's bounding box, one pixel wider and taller than the span so
    // a horizontal or vertical line still has a row or column: the first designed line gives 16,
    // 120, 217 by 1 pixels.
    const int left = std::min(pixels(x1), pixels(x2)), top = std::min(pixels(y1), pixels(y2));
    setGeometry(left, top, std::abs(pixels(x2) - pixels(x1)) + 1,
                std::abs(pixels(y2) - pixels(y1)) + 1);
    update();
}

void SplashLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Width 0 is Qt's cosmetic one-pixel pen.
    painter.setPen(QPen(palette().color(QPalette::Text), 0));
    // The points are in window coordinates; subtracting the widget's position draws them in the
    // widget's own coordinates.
    const QPoint offset = pos();
    painter.drawLine(QPoint(pixels(x1_), pixels(y1_)) - offset,
                     QPoint(pixels(x2_), pixels(y2_)) - offset);
}

SplashWindow::SplashWindow(ProfileStore& profile, std::function<void(std::exception_ptr)> fatal)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      profile_(profile),
      fatal_(std::move(fatal)) {
    setObjectName(QStringLiteral("Splash"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(windowFont());

    // Created bottom to top: the picture under the lines, the box above both.
    image1_ = new QLabel(this);
    image1_->setObjectName(QString::fromLatin1(kImage1.name));
    image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image1_->setAttribute(Qt::WA_TranslucentBackground);
    place(image1_, kImage1.place);
    for (int i = 0; i < 4; ++i) {
        lines_[i] = new SplashLine(this);
        lines_[i]->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        const auto& p = kDesignedLines[i];
        lines_[i]->setPoints(p[0], p[1], p[2], p[3]);
    }
    check1_ = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    check1_->setObjectName(QString::fromLatin1(kCheck1.name));
    check1_->setFont(windowFont());
    // A check box fills with its button colour: white too, like the strip it sits in.
    QPalette whiteBox = white;
    whiteBox.setColor(QPalette::Button, Qt::white);
    check1_->setAutoFillBackground(true);
    check1_->setPalette(whiteBox);
    check1_->setChecked(false);
    place(check1_, kCheck1.place);

    // size_ keeps twips, so the outer size reports 4560 by 3030 unrounded while the window becomes
    // 304 by 202 pixels.
    size_ = kDesignedClient;
    resize(pixels(size_.width), pixels(size_.height));

    // Exceptions from Check1_Click go to fatal_ instead of leaving the slot into Qt's event loop;
    // with no fatal_ set they are dropped.
    connect(check1_, &QCheckBox::clicked, this, [this](bool ticked) {
        try {
            Check1_Click(profile_, ticked);
        } catch (...) {
            if (fatal_) fatal_(std::current_exception());
        }
    });
}

void SplashWindow::place(QWidget* control, const TwipsRect& twips) {
    // Keyed by object name, so a control must be named before it is placed; placing the same name
    // again overwrites the entry.
    twips_[control->objectName().toStdString()] = twips;
    control->setGeometry(pixels(twips.left), pixels(twips.top), pixels(twips.width),
                         pixels(twips.height));
}

TwipsRect SplashWindow::controlTwips(const std::string& name) const {
    const auto found = twips_.find(name);
    // An unknown name gives an all-zero rectangle.
    return found == twips_.end() ? TwipsRect{} : found->second;
}

SplashLine* SplashWindow::line(int number) const {
    return number >= 1 && number <= 4 ? lines_[number - 1] : nullptr;
}

void SplashWindow::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

bool SplashWindow::showPicture(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    const QImage picture = reader.read();
    // An unreadable file leaves the window, the controls and the lines as they were.
    if (picture.isNull()) return false;

    TwipsRect image = controlTwips(kImage1.name);
    image.top = 0;
    image.left = 0;
    // The control takes the picture's natural size, then grows by the white strip.
    image.width = picture.width() * kTwipsPerPixel;
    // A 100 by 80 pixel picture gives 1500 by 1500 twips: 1200 for the picture and 300 (20 pixels)
    // for the strip.
    image.height = picture.height() * kTwipsPerPixel + kStripTwips;
    image1_->setPixmap(QPixmap::fromImage(picture));
    place(image1_, image);

    size_.width = image.width;
    size_.height = image.height;
    resize(pixels(size_.width), pixels(size_.height));

    // Check1 keeps its designed left and width; only its top moves, to 20 twips above the bottom:
    // 1500 - 375 - 20 = 1105 twips, pixel 74.
    TwipsRect check = controlTwips(kCheck1.name);
    check.top = image.height - check.height - kCheckGapTwips;
    place(check1_, check);

    const double w = image.width, h = image.height;
    lines_[0]->setPoints(0, 0, 0, kLineEndTwips);
    lines_[1]->setPoints(0, 0, kLineEndTwips, 0);
    lines_[2]->setPoints(w - kLineInsetTwips, 0, w - kLineInsetTwips, kLineEndTwips);
    lines_[3]->setPoints(0, h - kLineInsetTwips, kLineEndTwips, h - kLineInsetTwips);
    return true;
}

void SplashWindow::showModeless() {
    show();
    raise();
}

void SplashWindow::hideWindow() {
    hide();
}

void SplashWindow::setLeftTwips(double left) {
    // The stored value is twips; the other axis keeps its current pixel position.
    size_.left = left;
    move(pixels(left), y());
}

void SplashWindow::setTopTwips(double top) {
    size_.top = top;
    move(x(), pixels(top));
}

}  // namespace vellumor::ui
