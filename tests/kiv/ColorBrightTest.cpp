#include "kiv/ColorBright.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;
using plat::TPoint;

namespace {

// ceil(i * 255 / n), the ramp's channel at column i.
int rampChannel(int i, int n)
{
    return (i * 255 + n - 1) / n;
}

void sendMove(QWidget* w, QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// Tavrel's bar: 232 x 23, blue, white ends, on a shown, active window.
class ColorBrightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(450, 100);
        bar = new CColorBright(&host);
        bar->SetBounds(169, 30, 232, 23);
        bar->ChangeItemColor = [this](CColorBright*, TColor color, int x, int y) { picks.append({color, TPoint(x, y)}); };
        bar->SetFormSyncedColor(false);
        bar->SetTransparent(false);
        bar->SetBackGroundColor(plat::clWhite);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        bar->SetFocusOrThrow();
        picks.clear();
    }

    QList<int> pickedColumns() const
    {
        QList<int> columns;
        for (const Pick& p : picks)
            columns.append(p.at.X);
        return columns;
    }

    struct Pick {
        TColor color;
        TPoint at;
    };

    QWidget host;
    CColorBright* bar = nullptr;
    QList<Pick> picks;
};

}  // namespace

TEST(CalculateLight, IsTheTruncatedMeanOfTheRawBytes)
{
    const struct {
        TColor color;
        int light;
    } cases[] = {
        {0x000000, 0}, {0xFFFFFF, 255}, {0xFFFFFE, 254}, {0x000003, 1}, {0x000002, 0},
        {0xFF0000, 85}, {plat::clWindow, 1},  // a system colour's index byte counts as red
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculateLight(c.color), c.light) << std::hex << c.color;
}

TEST_F(ColorBrightTest, RampsRunFromBlackThroughThePureColourToWhite)
{
    bar->SetMainColor(0xFF0000);
    const plat::Bitmap& picture = bar->Picture();
    ASSERT_EQ(picture.Width(), 232);
    const int row = 7;
    for (int i = 1; i < 116; ++i)
        ASSERT_EQ(PictureAt(picture, i, row), plat::RGB(0, 0, quint8(rampChannel(i, 116)))) << i;
    for (int i = 0; i < 116; ++i) {
        const quint8 c = quint8(rampChannel(i, 116));
        ASSERT_EQ(PictureAt(picture, 116 + i, row), plat::RGB(c, c, 255)) << i;
    }
    // The ends are outlined in the corner colour: the left column, the top and bottom rows.
    for (int y = 0; y < 23; ++y)
        EXPECT_EQ(PictureAt(picture, 0, y), plat::clWhite) << y;
    for (int x = 0; x < 232; x += 7) {
        EXPECT_EQ(PictureAt(picture, x, 0), plat::clWhite) << x;
        EXPECT_EQ(PictureAt(picture, x, 22), plat::clWhite) << x;
    }
    // A bar lower than 4 pixels gets no outlines.
    bar->SetBounds(169, 30, 232, 3);
    bar->RedrawGradient();
    EXPECT_EQ(PictureAt(bar->Picture(), 0, 1), plat::clBlack);
}

TEST_F(ColorBrightTest, ThePureColourStartsAtTheHalfRoundedToEven)
{
    const struct {
        int width;
        int firstPure;  // round(width / 2)
        TColor reported;  // the picture at width div 2
    } cases[] = {
        {232, 116, 0xFF0000},
        {153, 76, 0xFF0000},  // 76.5 rounds down to the even 76
        {151, 76, plat::RGB(0, 0, quint8(rampChannel(75, 76)))},  // centre 75 lies on the dark ramp
    };
    for (const auto& c : cases) {
        bar->SetBounds(169, 30, c.width, 23);
        picks.clear();
        bar->SetMainColor(0xFF0000);
        const plat::Bitmap& picture = bar->Picture();
        EXPECT_EQ(PictureAt(picture, c.firstPure, 7), 0xFF0000u) << c.width;
        EXPECT_NE(PictureAt(picture, c.firstPure - 1, 7), 0xFF0000u) << c.width;
        ASSERT_EQ(picks.size(), 1);
        EXPECT_EQ(picks[0].color, c.reported) << c.width;
        EXPECT_EQ(picks[0].at.X, c.width / 2);
        EXPECT_EQ(bar->MarkerPosition().X, c.width / 2);
        EXPECT_EQ(bar->Color(), c.reported);
    }
}

TEST_F(ColorBrightTest, DigitKeysAimAtTenthsAndPickOnlyInsideTheCircle)
{
    // The constructor's marker row 50 lies far below a 23-pixel bar: only the middle passes.
    for (const char key : {'5', '0', 'm'})
        QTest::keyClick(bar, key);
    EXPECT_EQ(pickedColumns(), QList<int>{115});

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(50, 10));
    ASSERT_EQ(bar->MarkerPosition(), TPoint(50, 10));
    picks.clear();
    for (const char key : {'5', '0', 'm', '1', '9'})
        QTest::keyClick(bar, key);
    EXPECT_EQ(pickedColumns(), (QList<int>{115, 1, 231, 23, 207}));
    EXPECT_EQ(picks[2].color, PictureAt(bar->Picture(), 231, 7));
}

TEST_F(ColorBrightTest, StepKeysMoveOneColumnAndStopAtTheEnds)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(100, 10));
    picks.clear();
    for (const char key : {'-', '%', 'a', '+', '=', '\'', 'd', 'x'})
        QTest::keyClick(bar, key);
    EXPECT_EQ(pickedColumns(), (QList<int>{99, 98, 97, 98, 99, 100, 101}));

    QTest::keyClick(bar, '0');
    ASSERT_EQ(bar->MarkerPosition().X, 1);
    picks.clear();
    QTest::keyClick(bar, 'a');  // column 0 is not strictly inside
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_EQ(bar->MarkerPosition().X, 1);
}

TEST_F(ColorBrightTest, ShiftAloneMovingOverTheBarPicks)
{
    sendMove(bar, QPoint(60, 5), Qt::NoButton, Qt::ShiftModifier);
    sendMove(bar, QPoint(70, 5), Qt::NoButton, Qt::ShiftModifier | Qt::ControlModifier);
    sendMove(bar, QPoint(80, 5), Qt::NoButton, {});
    EXPECT_EQ(pickedColumns(), QList<int>{60});
    EXPECT_EQ(picks[0].color, PictureAt(bar->Picture(), 60, 7));

    bar->ChangeX(200);
    EXPECT_EQ(pickedColumns(), (QList<int>{60, 200}));
    EXPECT_EQ(bar->MarkerPosition(), TPoint(200, 0));
    // The circle test still holds: the left end is out of reach.
    bar->ChangeX(0);
    EXPECT_EQ(picks.size(), 2);
}

TEST_F(ColorBrightTest, DraggingPicksUntilReleaseAndAResizeRendersAgain)
{
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(30, 11));
    sendMove(bar, QPoint(40, 11), Qt::LeftButton, {});
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(40, 11));
    sendMove(bar, QPoint(50, 11), Qt::NoButton, {});
    EXPECT_EQ(pickedColumns(), (QList<int>{30, 40}));
    EXPECT_TRUE(bar->hasFocus());

    bar->SetBounds(169, 30, 100, 20);
    sendMove(bar, QPoint(50, 11), Qt::NoButton, {});
    EXPECT_EQ(bar->Picture().Width(), 100);
    EXPECT_EQ(bar->Picture().Height(), 20);
}

TEST_F(ColorBrightTest, WritingTheColourMovesTheMarkerToTheFirstColumnOfItsLightness)
{
    bar->SetMainColor(0xFF0000);
    QTest::keyClick(bar, '2');
    ASSERT_EQ(bar->MarkerPosition().X, 46);
    picks.clear();

    bar->SetColor(0xFF0000);  // only the middle reaches full blue
    EXPECT_EQ(bar->MarkerPosition().X, 116);
    bar->SetColor(0x800000);  // lightness 42: blue 126 at column 57 comes first
    EXPECT_EQ(bar->MarkerPosition().X, 57);
    EXPECT_EQ(bar->Color(), 0x800000u);
    bar->SetColor(0xFFFFFF);  // the bar never reaches white: the marker stays
    EXPECT_EQ(bar->MarkerPosition().X, 57);
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(ColorBrightTest, PaintingTheEndsAndTheMarker)
{
    bar->SetMainColor(0xFF0000);
    // The triangle under the marker: white inside while focused, black otherwise.
    EXPECT_EQ(PixelOf(*bar, 116, 21), plat::clWhite);
    bar->clearFocus();
    EXPECT_EQ(PixelOf(*bar, 116, 21), plat::clBlack);
    EXPECT_EQ(PixelOf(*bar, 116, 7), 0xFF0000u);

    EXPECT_EQ(AlphaOf(*bar, 0, 11), 255);
    EXPECT_EQ(PixelOf(*bar, 0, 11), plat::clWhite);
    bar->SetTransparent(true);
    bar->Repaint();
    EXPECT_EQ(AlphaOf(*bar, 0, 11), 0);
    EXPECT_EQ(AlphaOf(*bar, 60, 11), 255);
}

// The focused marker is white; on the bar's white end its outline turns black so it stays in
// sight. Where the bar is not light the outline stays white, as designed.
TEST_F(ColorBrightTest, AFocusedMarkerStaysVisibleOnTheLightEnd)
{
    bar->SetMainColor(0xFF0000);
    const auto darkPixelsAroundMarker = [this] {
        const int x = bar->MarkerPosition().X;
        int dark = 0;
        for (int row = 15; row < bar->height(); ++row)
            for (int column = std::max(0, x - 5); column <= std::min(bar->width() - 1, x + 5); ++column)
                dark += kiv::CalculateLight(PixelOf(*bar, column, row)) < 64 ? 1 : 0;
        return dark;
    };
    ASSERT_TRUE(bar->Focused());
    EXPECT_EQ(darkPixelsAroundMarker(), 0);  // on pure blue: white on white-outlined

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(228, 11));
    ASSERT_EQ(bar->MarkerPosition().X, 228);
    ASSERT_TRUE(bar->Focused());
    EXPECT_GT(darkPixelsAroundMarker(), 4);
}

TEST_F(ColorBrightTest, FormSyncedEndsTakeTheFormsColour)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x22, 0x33));
    host.setPalette(palette);
    bar->SetFormSyncedColor(true);
    EXPECT_EQ(PictureAt(bar->Picture(), 0, 11), 0x332211u);

    CColorBright alone;  // no form: the button face
    EXPECT_EQ(PictureAt(alone.Picture(), 0, 10), plat::ColorToRGB(plat::clBtnFace));
    EXPECT_EQ(alone.width(), 150);
    EXPECT_EQ(alone.height(), 20);
}
