#include "kiv/ColorWheel.h"

#include "kiv/ColorBright.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kiv;
using plat::TColor;
using plat::TPoint;

namespace {

constexpr double kPi = std::numbers::pi;

// The hue colour of a pixel, the plain way: its distance by the square root, its angle in
// double precision (the rendering) or in single precision (the colour search).
std::optional<TColor> referenceHue(int x, int y, int w, int h, bool singleAngle)
{
    const int cx = w / 2, cy = h / 2;
    const double dx = x - cx, dy = y - cy;
    if (std::sqrt(dx * dx + dy * dy) > std::min(cx, cy))
        return std::nullopt;
    double angle = std::atan2(dy, dx);
    if (singleAngle)
        angle = float(angle);
    return HSBtoColor((angle + kPi) / (2 * kPi), 1, 1);
}

// Sends a mouse event with the given buttons and modifiers, as the window system would.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// Tavrel's wheel: 123 x 123 on a shown, active window, linked to nothing yet.
class ColorWheelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(400, 200);
        wheel = new CColorWheel(&host);
        wheel->SetBounds(19, 20, 123, 123);
        wheel->SetFormSyncedColor(false);
        wheel->SetColor(0x000000);  // no hue: the marker goes to the centre
        wheel->ChangeWheelColor = [this](CColorWheel*, TColor color, int x, int y) {
            picks.append({color, TPoint(x, y)});
        };
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        wheel->clearFocus();  // activation focuses the first control
        wheel->Repaint();
    }

    struct Pick {
        TColor color;
        TPoint at;
    };

    QWidget host;
    CColorWheel* wheel = nullptr;
    QList<Pick> picks;
};

}  // namespace

TEST(HSBtoColor, ConvertsWithHalfUpRounding)
{
    const struct {
        double hue, sat, bri;
        TColor color;
    } cases[] = {
        {0, 1, 1, 0x0000FF},             // red
        {1.0 / 6, 1, 1, 0x00FFFF},       // yellow
        {0.25, 1, 1, 0x00FF80},          // 127.5 + 0.5 gives 128 red
        {0.5, 1, 1, 0xFFFF00},           // cyan
        {0.75, 1, 1, 0xFF0080},          // sector 4: red t = 128, blue v
        {5.5 / 6, 1, 1, 0x8000FF},       // sector 5: blue q = 128
        {1.25, 1, 1, 0x00FF80},          // only the fraction of the hue counts
        {-0.75, 1, 1, 0x00FF80},
        {0, 0.5, 1, 0x8080FF},           // p = t = trunc(127.5 + 0.5)
        {0.3, 0, 0.5, 0x808080},         // no saturation: grey of trunc(127.5 + 0.5)
        {0.3, 0, 0, 0x000000},
        {std::nan(""), 1, 1, 0xFFFFFF},  // no sector: white
    };
    for (const auto& c : cases)
        EXPECT_EQ(HSBtoColor(c.hue, c.sat, c.bri), c.color) << c.hue << " " << c.sat << " " << c.bri;
}

TEST(HSBtoColor, ThePureHueShortcutAgreesEverywhere)
{
    QList<double> hues;
    for (int k = 0; k <= 6 * 255 * 4; ++k) {
        // Every sector boundary and rounding threshold of the channels, and their neighbours.
        const double hue = k / (6.0 * 255 * 4);
        hues << hue << std::nextafter(hue, 0.0) << std::nextafter(hue, 2.0);
    }
    hues << 1.0 << 1.0 + 1e-9 << std::nextafter(1.0, 0.0);
    int mismatches = 0;
    for (const double hue : hues)
        mismatches += PureHueColor(hue) != HSBtoColor(hue, 1, 1);
    EXPECT_EQ(mismatches, 0);
}

TEST(ColorWheelDisc, EveryPixelIsItsAnglesHueInsideTheRadius)
{
    // Square and oblong discs, odd and even sizes: the rendering matches the plain per-pixel
    // computation exactly.
    for (const QSize size : {QSize(123, 123), QSize(100, 100), QSize(41, 30)}) {
        const int w = size.width(), h = size.height();
        const auto disc = ColorWheel(w, h, 0x123456);
        ASSERT_EQ(disc->Width(), w);
        ASSERT_EQ(disc->Height(), h);
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mismatches += disc->GetCanvas().Pixels(x, y) != referenceHue(x, y, w, h, false).value_or(0x123456);
        EXPECT_EQ(mismatches, 0) << w << " x " << h;
    }
    // Red left of the centre, cyan right, then clockwise: up is hue 0.25, down 0.75.
    const auto disc = ColorWheel(123, 123, 0x123456);
    const plat::Canvas& c = disc->GetCanvas();
    EXPECT_EQ(c.Pixels(0, 61), 0x0000FFu);
    EXPECT_EQ(c.Pixels(122, 61), 0xFFFF00u);
    EXPECT_EQ(c.Pixels(61, 0), 0x00FF80u);
    EXPECT_EQ(c.Pixels(61, 122), 0xFF0080u);
    EXPECT_EQ(c.Pixels(5, 5), 0x123456u);
    EXPECT_TRUE(ColorWheel(0, 10, 0)->Empty());
}

TEST(ColorWheelSearch, FindsTheFirstPixelOfTheColourInRowOrder)
{
    // Every colour with one channel at 255, one at 0 and any third, and some that cannot be on
    // the disc, against the first pixel of each colour in a plain scan.
    QList<TColor> colors{0xFFFFFF, 0xFD0000, 0x808080, 0x000000, plat::clWindow, 0x01FF00FF};
    for (int v = 0; v < 256; ++v) {
        const quint8 c = quint8(v);
        colors << plat::RGB(255, c, 0) << plat::RGB(c, 255, 0) << plat::RGB(0, 255, c) << plat::RGB(0, c, 255)
               << plat::RGB(c, 0, 255) << plat::RGB(255, 0, c);
    }
    for (const QSize size : {QSize(123, 123), QSize(41, 30)}) {
        const int w = size.width(), h = size.height();
        QHash<TColor, TPoint> first;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (const auto color = referenceHue(x, y, w, h, true); color && !first.contains(*color))
                    first.insert(*color, TPoint(x, y));
        const TPoint none(-1, -1);
        int mismatches = 0;
        for (const TColor color : colors) {
            if (FindWheelColor(w, h, color).value_or(none) != first.value(color, none)) {
                ++mismatches;
                ADD_FAILURE() << std::hex << color << " on " << std::dec << w << " x " << h;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(first.size(), 100);  // the scan does find hues
    }
    // Pure red sits at the left end of the horizontal through the centre.
    EXPECT_EQ(FindWheelColor(123, 123, 0x0000FF), TPoint(0, 61));
    EXPECT_FALSE(FindWheelColor(123, 123, 0xFD0000).has_value());
}

TEST_F(ColorWheelTest, CurrentColorPlacesTheMarkerWithoutAnEvent)
{
    wheel->SetColor(0x0000FF);
    EXPECT_EQ(wheel->MarkerPosition(), TPoint(0, 61));
    EXPECT_EQ(wheel->CurrentColor(), 0x0000FFu);
    wheel->SetColor(0xFD0000);
    EXPECT_EQ(wheel->MarkerPosition(), TPoint(61, 61));
    EXPECT_EQ(wheel->CurrentColor(), 0xFD0000u);
    EXPECT_TRUE(picks.isEmpty());
    // The marker is a small ring in black while the wheel has no focus.
    EXPECT_EQ(PixelOf(*wheel, 59, 61), plat::clBlack);
    EXPECT_EQ(PixelOf(*wheel, 61, 61), 0xFFFF00u);
}

TEST_F(ColorWheelTest, ClicksPickOnlyStrictlyInsideTheCircle)
{
    const TPoint start = wheel->MarkerPosition();
    for (const QPoint outside : {QPoint(2, 2), QPoint(0, 61), QPoint(61, 122)}) {
        QTest::mouseClick(wheel, Qt::LeftButton, {}, outside);
        EXPECT_EQ(wheel->MarkerPosition(), start) << outside.x() << "," << outside.y();
    }
    EXPECT_TRUE(picks.isEmpty());

    QTest::mouseClick(wheel, Qt::LeftButton, {}, QPoint(1, 61));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].color, 0x0000FFu);
    EXPECT_EQ(picks[0].at, TPoint(1, 61));
    EXPECT_EQ(wheel->MarkerPosition(), TPoint(1, 61));
    EXPECT_EQ(wheel->CurrentColor(), 0x0000FFu);
    EXPECT_TRUE(wheel->hasFocus());
    EXPECT_EQ(PixelOf(*wheel, 1, 59), plat::clWhite);  // the focused marker is white
}

TEST_F(ColorWheelTest, DraggingPicksTheDiscUnderThePointer)
{
    sendMouse(wheel, QEvent::MouseButtonPress, QPoint(61, 100), Qt::LeftButton, Qt::LeftButton, {});
    sendMouse(wheel, QEvent::MouseMove, QPoint(100, 61), Qt::NoButton, Qt::LeftButton, {});
    sendMouse(wheel, QEvent::MouseMove, QPoint(61, 10), Qt::NoButton, Qt::LeftButton, {});
    sendMouse(wheel, QEvent::MouseButtonRelease, QPoint(61, 10), Qt::LeftButton, Qt::NoButton, {});
    sendMouse(wheel, QEvent::MouseMove, QPoint(20, 61), Qt::NoButton, Qt::NoButton, {});  // released: no pick
    ASSERT_EQ(picks.size(), 3);
    const plat::Bitmap* disc = wheel->WheelPicture();
    ASSERT_NE(disc, nullptr);
    for (const Pick& pick : picks)
        EXPECT_EQ(pick.color, PictureAt(*disc, pick.at.X, pick.at.Y));
    EXPECT_EQ(picks[1].color, 0xFFFF00u);  // right of the centre: cyan
    EXPECT_EQ(wheel->MarkerPosition(), TPoint(61, 10));
}

TEST_F(ColorWheelTest, ShiftShowsTheGuideCircleThroughThePointer)
{
    sendMouse(wheel, QEvent::MouseMove, QPoint(61, 31), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(wheel->Overlay(), covEllipse);
    EXPECT_EQ(wheel->Radius(), 30);
    EXPECT_TRUE(picks.isEmpty());  // moving without a button picks nothing
    sendMouse(wheel, QEvent::MouseButtonPress, QPoint(61, 31), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(picks.size(), 1);
    // The guide around the centre through the pointer, drawn outside the marker.
    EXPECT_EQ(PixelOf(*wheel, 91, 61), plat::clBlack);

    sendMouse(wheel, QEvent::MouseMove, QPoint(70, 61), Qt::NoButton, Qt::LeftButton, {});
    EXPECT_EQ(wheel->Overlay(), covNone);
    EXPECT_EQ(wheel->Radius(), 9);

    wheel->SetEnableRadiusCoordonation(false);
    sendMouse(wheel, QEvent::MouseMove, QPoint(70, 61), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(wheel->Overlay(), covNone);
}

TEST_F(ColorWheelTest, KeysMoveTheMarkerByThreeAndPick)
{
    wheel->SetFocusOrThrow();
    const struct {
        char key;
        TPoint marker;
        int picks;
    } steps[] = {
        {'d', {64, 61}, 1},
        {'s', {64, 64}, 2},
        {'a', {61, 64}, 3},
        {'w', {61, 61}, 4},
    };
    for (const auto& step : steps) {
        QTest::keyClick(wheel, step.key);
        EXPECT_EQ(wheel->MarkerPosition(), step.marker);
        EXPECT_EQ(picks.size(), step.picks);
    }
    QTest::keyClick(wheel, 'D');  // upper case does nothing
    EXPECT_EQ(wheel->MarkerPosition(), TPoint(61, 61));
    EXPECT_EQ(picks.size(), 4);

    // Near the edge the new point leaves the control: no pick.
    wheel->SetColor(0x0000FF);
    ASSERT_EQ(wheel->MarkerPosition(), TPoint(0, 61));
    QTest::keyClick(wheel, 'a');
    EXPECT_EQ(wheel->MarkerPosition(), TPoint(0, 61));
    EXPECT_EQ(picks.size(), 4);
}

TEST_F(ColorWheelTest, ALinkedBarTakesEveryPickedHue)
{
    auto* bar = new CColorBright(&host);
    bar->SetBounds(169, 30, 232, 23);
    QList<TColor> reported;
    bar->ChangeItemColor = [&](CColorBright*, TColor color, int, int) { reported.append(color); };
    wheel->SetColorBright(bar);

    QTest::mouseClick(wheel, Qt::LeftButton, {}, QPoint(100, 61));
    QTest::mouseClick(wheel, Qt::LeftButton, {}, QPoint(10, 61));
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(bar->PureColor(), picks[1].color);
    // Each pick reports the colour under the bar's centre: the hue itself on an even bar.
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0], picks[0].color);
    EXPECT_EQ(reported[1], picks[1].color);
    EXPECT_EQ(bar->MarkerPosition().X, 116);

    delete bar;  // the wheel forgets a bar that is gone
    QTest::mouseClick(wheel, Qt::LeftButton, {}, QPoint(61, 20));
    EXPECT_EQ(picks.size(), 3);
    EXPECT_EQ(wheel->ColorBright(), nullptr);
}

TEST_F(ColorWheelTest, TransparencyModes)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    host.setPalette(palette);
    wheel->SetColor(0xFD0000);
    wheel->RedrawWheel();

    // Opaque: the corners show the background the disc was rendered on.
    wheel->Repaint();
    EXPECT_EQ(AlphaOf(*wheel, 1, 1), 255);
    EXPECT_EQ(PixelOf(*wheel, 1, 1), 0x604020u);

    // Transparent: the background colour is left out.
    wheel->SetTransparent(true);
    wheel->Repaint();
    EXPECT_EQ(AlphaOf(*wheel, 1, 1), 0);
    EXPECT_EQ(PixelOf(*wheel, 1, 61), 0x0000FFu);

    // True transparency: only the disc inside an ellipse, 3 pixels in from the edge.
    wheel->SetTransparent(false);
    wheel->SetTrueTransparency(true);
    EXPECT_EQ(AlphaOf(*wheel, 1, 1), 0);
    EXPECT_EQ(AlphaOf(*wheel, 0, 61), 0);
    EXPECT_EQ(PixelOf(*wheel, 10, 61), 0x0000FFu);
    EXPECT_EQ(AlphaOf(*wheel, 10, 61), 255);
}

TEST_F(ColorWheelTest, FormSyncedBackgroundAndSquareShape)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x22, 0x33));
    host.setPalette(palette);
    wheel->SetFormSyncedColor(true);  // renders again: the form's colour, no visual style here
    EXPECT_EQ(PictureAt(*wheel->WheelPicture(), 1, 1), 0x332211u);

    wheel->SetBounds(19, 20, 150, 90);
    wheel->Repaint();
    EXPECT_EQ(wheel->width(), 90);
    EXPECT_EQ(wheel->height(), 90);
    // The disc is not rendered again on resize: it is stretched.
    EXPECT_EQ(wheel->WheelPicture()->Width(), 123);
}
