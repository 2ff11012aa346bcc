// The Splash window as laid out: borderless, its geometry computed from the picture in twips,
// its box writing ShowAgain, and the whole splash run on the shipped picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <cstdlib>
#include <string>

#include "fakes/Fakes.h"
#include "shell/Settings.h"
#include "shell/Splash.h"
#include "support/TempFolder.h"
#include "ui/SplashWindow.h"

namespace vellumor::ui {
namespace {

using namespace vellumor::testing;

std::string writePicture(const TempFolder& folder, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 220, 240));
    const std::string path = folder.file("Splash/picture.png");
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
}

class SplashWindowTest : public ::testing::Test {
  protected:
    TempFolder program;
    FakeProfileStore profile;
    std::vector<std::string> fatal;
    SplashWindow splash{profile, [this](std::exception_ptr) { fatal.push_back("fatal"); }};
};

TEST_F(SplashWindowTest, IsBorderlessWithoutTaskBarEntryWhiteWithItsDesignedControls) {
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
    EXPECT_EQ(splash.objectName(), "Splash");
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(splash.size(), QSize(304, 202));
    QCheckBox* check = splash.findChild<QCheckBox*>("Check1");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Hide this at next startup");
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(check->font().bold());
    EXPECT_EQ(check->font().pointSizeF(), 9.0);
    EXPECT_EQ(check->geometry(), QRect(8, 80, 281, 25));
    ASSERT_NE(splash.findChild<QLabel*>("Image1"), nullptr);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(splash.findChild<SplashLine*>(QString("Line%1").arg(i)), nullptr) << i;
    splash.setCaption("Vellumor");
    EXPECT_EQ(splash.windowTitle(), "Vellumor");
}

TEST_F(SplashWindowTest, APictureOf300By200PixelsGivesTheLaidOutGeometry) {
    ASSERT_TRUE(splash.showPicture(writePicture(program, 300, 200)));
    EXPECT_DOUBLE_EQ(splash.outerWidthTwips(), 4500);
    EXPECT_DOUBLE_EQ(splash.outerHeightTwips(), 3300);
    EXPECT_EQ(splash.size(), QSize(300, 220));

    const TwipsRect image = splash.controlTwips("Image1");
    EXPECT_DOUBLE_EQ(image.left, 0);
    EXPECT_DOUBLE_EQ(image.top, 0);
    EXPECT_DOUBLE_EQ(image.width, 4500);
    EXPECT_DOUBLE_EQ(image.height, 3300);
    EXPECT_EQ(splash.image1()->pixmap().size(), QSize(300, 200));

    const TwipsRect check = splash.controlTwips("Check1");
    EXPECT_DOUBLE_EQ(check.top, 2905);
    EXPECT_DOUBLE_EQ(check.left, 120);
    EXPECT_DOUBLE_EQ(check.width, 4215);
    EXPECT_DOUBLE_EQ(check.height, 375);
    EXPECT_EQ(splash.check1()->y(), 194);

    struct Expected {
        double x1, y1, x2, y2;
    };
    const Expected lines[4] = {
        {0, 0, 0, 10000}, {0, 0, 10000, 0}, {4490, 0, 4490, 10000}, {0, 3290, 10000, 3290}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const SplashLine* line = splash.line(i + 1);
        EXPECT_DOUBLE_EQ(line->x1(), lines[i].x1);
        EXPECT_DOUBLE_EQ(line->y1(), lines[i].y1);
        EXPECT_DOUBLE_EQ(line->x2(), lines[i].x2);
        EXPECT_DOUBLE_EQ(line->y2(), lines[i].y2);
    }

    // The frame is drawn on the outermost pixels, the strip under the picture is white.
    const QImage drawn = splash.grab().toImage();
    const QColor frame = splash.palette().color(QPalette::Text);
    for (const QPoint p : {QPoint(0, 100), QPoint(150, 0), QPoint(299, 100), QPoint(150, 219)})
        EXPECT_EQ(drawn.pixelColor(p), frame) << p.x() << "," << p.y();
    EXPECT_EQ(drawn.pixelColor(150, 100), QColor(200, 220, 240));
    EXPECT_EQ(drawn.pixelColor(295, 210), QColor(Qt::white));
    const QPoint besideTheBoxText = splash.check1()->geometry().bottomRight() - QPoint(5, 5);
    EXPECT_EQ(drawn.pixelColor(besideTheBoxText), QColor(Qt::white));  // the box is white too
}

TEST_F(SplashWindowTest, AShortPictureGivesTheBoxANegativeTop) {
    ASSERT_TRUE(splash.showPicture(writePicture(program, 400, 5)));
    EXPECT_DOUBLE_EQ(splash.controlTwips("Check1").top, 75 + 300 - 375 - 20);
}

TEST_F(SplashWindowTest, AFileThatIsNoPictureLeavesTheWindowAsItWas) {
    EXPECT_FALSE(splash.showPicture(program.file("Splash/broken.png", "not a picture")));
    EXPECT_EQ(splash.size(), QSize(304, 202));
    EXPECT_DOUBLE_EQ(splash.outerWidthTwips(), 4560);
}

TEST_F(SplashWindowTest, TheBoxWritesOneOrZeroOnEachClickAndAFailedWriteIsFatal) {
    QCheckBox* check = splash.check1();
    check->click();
    check->click();
    check->click();
    EXPECT_EQ(profile.writes,
              (std::vector<std::string>{"ShowAgain=1", "ShowAgain=0", "ShowAgain=1"}));
    EXPECT_TRUE(fatal.empty());
    profile.failWrites = true;
    check->click();
    EXPECT_EQ(fatal.size(), 1u);
}

TEST(SplashRun, TheShippedPictureShowsCentredDuringTheWaitAndHidesAfter) {
    FakeMachine machine;
    machine.shell.programFolderPath = std::string(std::getenv("VELLUMOR_SOURCE_DIR")) + "/assets";
    SplashWindow splash(machine.profile, nullptr);
    bool visibleDuringWait = false;
    QPoint place;
    machine.events.onEvents = [&] {
        visibleDuringWait = splash.isVisible();
        place = splash.pos();
    };
    Services services = machine.services();
    SplashShow(services, splash);
    EXPECT_TRUE(visibleDuringWait);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.size(), QSize(480, 320));
    EXPECT_EQ(place, QPoint((1280 - 480) / 2, (720 - 320) / 2));  // the fake screen: 1280 x 720
}

}  // namespace
}  // namespace vellumor::ui
