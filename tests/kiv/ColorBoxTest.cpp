/*
 * Drives a colour box on a real, active window through its setters, presets, mouse shading and
 * keyboard click, and checks both its properties and the pixels it paints. The fixture builds a
 * fresh host and box for each test. Shade tests send an event, read the target, then tick the
 * animation by hand, so the results don't depend on how fast the timer runs. Colours are written
 * blue first, with red in the low byte.
 */
#include "kiv/ColorBox.h"

#include "kiv/ColorUtilities.h"
#include "support/EventLoop.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;

namespace {

// Three different channels, so a swap of red and blue would show in the opaque corner pixel.
constexpr TColor kBoxHostColor = 0x604020;

class ColorBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(200, 100);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, plat::ToQColor(kBoxHostColor));
        host.setPalette(palette);
        // The host is the parent, so no test deletes the box.
        box = new CColorBox(&host);
        box->SetBounds(10, 10, 40, 40);
        host.show();
        QApplication::setActiveWindow(&host);
        // Keyboard focus needs an active window, so a test stops here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        box->Repaint();
    }

    // Runs the shade animation to its end, however many ticks the timer already ran.
    int settle()
    {
        // The limit of 100 ends the loop if the shade never arrives. The longest run here, from 20
        // to -30 at 2 per tick, needs 25.
        int ticks = 0;
        while (box->AnimationRunning() && ticks < 100) {
            box->AnimationTick();
            ++ticks;
        }
        return ticks;
    }

    QWidget host;
    CColorBox* box = nullptr;
};

}  // namespace

TEST_F(ColorBoxTest, DrawsTheItemInsideARoundedFrame)
{
    EXPECT_EQ(box->ItemColor(), 0xFFFF00u);
    // The 5-pixel frame covers columns 0 to 4, so column 2 is pen and column 5 is the first item
    // column.
    EXPECT_EQ(box->PenColor(), 0x313131u);
    EXPECT_EQ(AlphaOf(*box, 0, 0), 0);  // transparent outside the rounded corner
    EXPECT_EQ(PixelOf(*box, 2, 20), 0x313131u);
    EXPECT_EQ(PixelOf(*box, 20, 20), 0xFFFF00u);
    EXPECT_EQ(PixelOf(*box, 5, 20), 0xFFFF00u);  // the frame is 5 pixels wide

    // Setters show at once.
    box->SetItemColor(0x0000FF);
    EXPECT_EQ(PixelOf(*box, 20, 20), 0x0000FFu);
    box->SetPenThick(8);
    EXPECT_EQ(PixelOf(*box, 7, 20), 0x313131u);
    box->SetPenColor(0x00FF00);
    EXPECT_EQ(PixelOf(*box, 2, 20), 0x00FF00u);

    // An opaque box fills the area outside its rounded corner with the host's window colour.
    box->SetTransparent(false);
    EXPECT_EQ(AlphaOf(*box, 0, 0), 255);
    EXPECT_EQ(PixelOf(*box, 0, 0), kBoxHostColor);
}

TEST_F(ColorBoxTest, PresetsImposeShapeAndSize)
{
    // These values all differ from what the preset imposes, so the checks below pass only if it
    // overrides them.
    box->SetPenThick(8);
    box->SetPenRound(20);
    box->SetPenInnerRound(20);
    box->SetPenColor(0x00FF00);
    box->Preset()->SetColor(0x123456);
    box->Preset()->SetKind(clpWin32);
    box->Invalidate();
    EXPECT_EQ(box->width(), 30);
    EXPECT_EQ(box->height(), 30);
    EXPECT_EQ(box->PenThick(), 3);
    EXPECT_EQ(box->PenColor(), 0x123456u);
    ASSERT_EQ(box->Image().size(), QSize(30, 30));
    // A square outer corner, a 3-pixel frame.
    EXPECT_EQ(PixelOf(*box, 0, 0), 0x123456u);
    EXPECT_EQ(PixelOf(*box, 29, 29), 0x123456u);
    // In a 30-pixel box a 3-pixel frame takes columns 0 to 2 and 27 to 29, which leaves 3 to 26
    // for the item.
    EXPECT_EQ(PixelOf(*box, 2, 15), 0x123456u);
    EXPECT_EQ(PixelOf(*box, 3, 15), 0xFFFF00u);
    EXPECT_EQ(PixelOf(*box, 26, 15), 0xFFFF00u);
    EXPECT_EQ(PixelOf(*box, 27, 15), 0x123456u);

    const struct {
        CColorBoxPresets kind;
        int round, innerRound, thick, size;
    } cases[] = {
        {clpFluent, 10, 10, 5, 40},
        {clpMetro, 0, 0, 5, 40},
        {clpWin32, 0, 2, 3, 30},
    };
    for (const auto& c : cases) {
        box->Preset()->SetKind(c.kind);
        box->Invalidate();
        EXPECT_EQ(box->PenRound(), c.round) << int(c.kind);
        EXPECT_EQ(box->PenInnerRound(), c.innerRound);
        EXPECT_EQ(box->PenThick(), c.thick);
        EXPECT_EQ(box->width(), c.size);
    }
    // Without a preset the setter's own value holds again.
    box->Preset()->SetKind(clpNone);
    box->SetPenThick(9);
    EXPECT_EQ(box->PenThick(), 9);
}

TEST_F(ColorBoxTest, TheFrameLightensUnderThePointerAndDarkensWhilePressed)
{
    // The channels 0x30, 0x48 and 0x60 stay in range at both shades: +20 gives 0x745C44 and -30
    // gives 0x422A12, with no clamping to hide a wrong shift.
    const TColor pen = 0x604830;
    box->SetPenColor(pen);
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(box->ShadeTarget(), 20);
    // From 0 to 20 takes 10 ticks, or fewer if the timer has already run some.
    EXPECT_LE(settle(), 10);
    EXPECT_EQ(box->Shade(), 20);
    EXPECT_EQ(PixelOf(*box, 2, 20), ChangeColorSat(pen, 20));

    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(box->ShadeTarget(), -30);
    settle();
    EXPECT_EQ(PixelOf(*box, 2, 20), ChangeColorSat(pen, -30));

    // The pointer is still over the box, so release returns to the hover shade, not to 0.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(box->ShadeTarget(), 20);
    settle();
    EXPECT_EQ(PixelOf(*box, 2, 20), ChangeColorSat(pen, 20));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    settle();
    EXPECT_EQ(box->Shade(), 0);
    EXPECT_EQ(PixelOf(*box, 2, 20), pen);
    EXPECT_FALSE(box->AnimationRunning());
}

TEST_F(ColorBoxTest, TheShadeMovesTwoStepsPerTick)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(box, &enter);
    // Read rather than assumed to be 0, and the minimum below keeps the expectation from passing
    // the target of 20.
    const int before = box->Shade();
    box->AnimationTick();
    EXPECT_EQ(box->Shade(), std::min(before + 2, 20));
}

TEST_F(ColorBoxTest, EnterReportsOneClickAfterAPause)
{
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    box->SetFocusOrThrow();
    QTest::keyClick(box, Qt::Key_Return);
    // The click is delayed: it comes only once the event loop runs.
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks > 0; }));
    // Long enough for a second delayed click to come, counted in timer ticks, not in time.
    ASSERT_TRUE(RunTimerTicks(50, 3));
    EXPECT_EQ(clicks, 1);
}
