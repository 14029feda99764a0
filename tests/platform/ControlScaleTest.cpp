// A custom control on screens of other scales: its picture is made at the screen's device
// pixel ratio, and a move to a screen of another ratio paints it again at that ratio.
#include "support/EventLoop.h"
#include "support/Screens.h"

#include "platform/Control.h"
#include "platform/Panel.h"

#include <gtest/gtest.h>

#include <QPixmap>

using namespace plat;

namespace {

const bool scaledScreens = testsupport::WantScaledScreens();

// A white control with a 1-unit red frame.
class FramedControl : public CustomControl {
public:
    using CustomControl::CustomControl;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        Canvas& c = GetCanvas();
        c.Pen().SetColor(clRed);
        c.Brush().SetColor(clWhite);
        c.Rectangle(c.ClipRect());
    }
};

bool paintedAt(const CustomControl& control, double ratio)
{
    // Within a pixel of the size times the ratio: the picture's edges are the screen pixel
    // edges nearest to the control's.
    const QImage& image = control.Image();
    return image.devicePixelRatio() == ratio && std::abs(image.width() - control.Width() * ratio) <= 1
        && std::abs(image.height() - control.Height() * ratio) <= 1;
}

}  // namespace

TEST(ControlScale, PictureFollowsTheScreenRatioAndTheDesignSizeStays)
{
    QScreen* designed = testsupport::ScreenWithRatio(1);
    QScreen* doubled = testsupport::ScreenWithRatio(2);
    QScreen* quarter = testsupport::ScreenWithRatio(1.25);
    if (!designed || !doubled || !quarter)
        GTEST_SKIP() << "needs the off-screen test screens";

    QWidget window;
    window.resize(200, 100);
    auto* control = new FramedControl(&window);
    control->SetBounds(10, 10, 50, 20);
    testsupport::PlaceOnScreen(&window, doubled);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return paintedAt(*control, 2); }));
    EXPECT_EQ(control->Width(), 50);
    EXPECT_EQ(control->Height(), 20);
    // The 1-unit frame is two pixels wide, the white inside starts right after it.
    const QImage& two = control->Image();
    EXPECT_EQ(two.pixel(0, 20), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(1, 20), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(2, 20), qRgb(255, 255, 255));
    EXPECT_EQ(two.pixel(98, 20), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(97, 20), qRgb(255, 255, 255));

    // Moved to a screen of another ratio: painted again there, at the same design size.
    for (QScreen* screen : {quarter, designed, doubled}) {
        const double ratio = screen->devicePixelRatio();
        SCOPED_TRACE(ratio);
        testsupport::PlaceOnScreen(&window, screen);
        ASSERT_TRUE(RunUntil([&] { return paintedAt(*control, ratio); }));
        EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()), QRect(10, 10, 50, 20));
        EXPECT_EQ(window.size(), QSize(200, 100));
    }
}

// At a fractional ratio the control covers every screen pixel of its place, and the parent
// shows right up to it: no row or column left unpainted or painted twice at its edges.
TEST(ControlScale, ControlAtAFractionalRatioCoversExactlyItsPlace)
{
    QScreen* quarter = testsupport::ScreenWithRatio(1.25);
    if (!quarter)
        GTEST_SKIP() << "needs the off-screen test screens";

    QWidget window;
    window.resize(60, 200);
    auto* panel = new Panel(&window);
    panel->SetBounds(0, 0, 60, 200);
    panel->SetColor(clBlue);
    // Odd places and sizes, as the side menu's indicator has.
    auto* control = new FramedControl(panel);
    control->SetBounds(4, 158, 6, 25);
    auto* other = new FramedControl(panel);
    other->SetBounds(13, 31, 17, 41);
    testsupport::PlaceOnScreen(&window, quarter);
    window.show();
    ASSERT_TRUE(RunUntil([&] { return paintedAt(*control, 1.25) && paintedAt(*other, 1.25); }));

    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 1.25);
    for (const FramedControl* c : {control, other}) {
        // The control's screen pixels: its design edges at 1.25, rounded to whole pixels.
        const int left = qRound(c->Left() * 1.25), right = qRound((c->Left() + c->Width()) * 1.25);
        const int top = qRound(c->Top() * 1.25), bottom = qRound((c->Top() + c->Height()) * 1.25);
        const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
        // Outside: the panel's blue, one pixel beyond each edge.
        EXPECT_EQ(shot.pixel(middleX, top - 1), qRgb(0, 0, 255));
        EXPECT_EQ(shot.pixel(middleX, bottom), qRgb(0, 0, 255));
        EXPECT_EQ(shot.pixel(left - 1, middleY), qRgb(0, 0, 255));
        EXPECT_EQ(shot.pixel(right, middleY), qRgb(0, 0, 255));
        // Inside: the frame on the edge pixels, white within; nothing else.
        EXPECT_EQ(shot.pixel(middleX, top), qRgb(255, 0, 0));
        EXPECT_EQ(shot.pixel(middleX, bottom - 1), qRgb(255, 0, 0));
        EXPECT_EQ(shot.pixel(left, middleY), qRgb(255, 0, 0));
        EXPECT_EQ(shot.pixel(right - 1, middleY), qRgb(255, 0, 0));
        for (int y = top + 2; y < bottom - 2; ++y)
            EXPECT_EQ(shot.pixel(middleX, y), qRgb(255, 255, 255)) << y;
    }
}
