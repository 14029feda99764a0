#include "tavrel/TitleBar.h"

#include "WindowFixture.h"
#include "platform/Align.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "tavrel/MainWindow.h"
#include "tavrel/PictureBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QTest>

using namespace windowtest;
using tavrel::TForm1;

TEST(TitleBarTest, DesignedStripAndLogoMenu)
{
    TForm1 form;
    form.show();
    tavrel::TTitleBar& bar = *form.TitleBar;
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 937, 31));
    EXPECT_EQ(bar.Titlebar_Fill->geometry(), QRect(0, -10, 937, 41));
    EXPECT_EQ(bar.Titlebar_Menu->Width(), 255);
    EXPECT_EQ(bar.Menu_Logo->geometry(), QRect(20, 5, 21, 26));
    EXPECT_EQ(bar.Menu_M->geometry(), QRect(802, 0, 46, 31));
    EXPECT_EQ(bar.Menu_MA->geometry(), QRect(845, 0, 46, 31));
    EXPECT_EQ(bar.Menu_C->geometry(), QRect(891, 0, 46, 31));
    EXPECT_EQ(bar.Menu_C->Hint(), QStringLiteral("Close"));
    EXPECT_EQ(bar.Menu_M->Hint(), QStringLiteral("Minimise"));
    QStringList items;
    for (QAction* action : bar.CornerAbout->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, QStringList({"Maximise", "Minimise", "-", "About", "Riddle", "-", "╳ Close"}));

    // The labels keep to the right edge and the fill to the width.
    form.resize(1100, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.Menu_C->geometry(), QRect(1100 - 46, 0, 46, 31));
    EXPECT_EQ(bar.Titlebar_Fill->Width(), 1100);
    EXPECT_EQ(bar.Width(), 1100);
}

TEST(TitleBarTest, ResizeCheckFollowsTheWindowState)
{
    TForm1 form;
    form.show();
    tavrel::TTitleBar& bar = *form.TitleBar;
    const struct {
        bool maximise;
        char16_t glyph;
        const char* hint;
        int top;
        int logoMargin;
    } cases[] = {{true, 0xE73F, "Restore", 5, 12}, {false, 0xE8AF, "Maximise", 0, 5}};
    for (const auto& c : cases) {
        if (c.maximise != form.isMaximized())
            QTest::mouseClick(bar.Menu_MA, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(form.isMaximized(), c.maximise);
        EXPECT_EQ(bar.Menu_MA->Caption(), QString(QChar(c.glyph))) << c.hint;
        EXPECT_EQ(bar.Menu_MA->Hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(bar.MaximiseItem->text(), QString::fromUtf8(c.hint));
        for (const plat::Label* label : {bar.Menu_M, bar.Menu_MA, bar.Menu_C})
            EXPECT_EQ(label->Top(), c.top) << c.hint;
        EXPECT_EQ(plat::Margins(bar.Menu_Logo).Top, c.logoMargin) << c.hint;
    }
}

TEST(TitleBarTest, LogoMenuUnrollsBelowTheLogo)
{
    TForm1 form;
    form.move(200, 100);
    form.show();
    EXPECT_EQ(form.TitleBar->LogoMenuPoint(), form.mapToGlobal(QPoint(0, 5 + 26)));
}

TEST(TitleBarTest, LabelFadesTakeTenTicksAndAStartedFadeFinishesTheRunningOne)
{
    TForm1 form;
    tavrel::TTitleBar& bar = *form.TitleBar;
    const plat::TColor fill = bar.Titlebar_Fill->Color();

    bar.MenuToRed(bar.Menu_C);
    EXPECT_EQ(bar.Menu_C->Font().Color(), plat::clWhite);
    EXPECT_EQ(RunTicks(bar.Blender, [&] { bar.BlenderTimer(); }), 10);
    EXPECT_EQ(form.TitleBar->blendprg, 100);
    const plat::TColor red = bar.Menu_C->Color();
    EXPECT_GE(red & 0xFF, 0xFDu);
    EXPECT_LE((red >> 8) & 0xFF, 0x02u);

    bar.MenuToTitle(bar.Menu_C);
    EXPECT_EQ(bar.Menu_C->Font().Color(), form.PageTitle->Font().Color());
    bar.BlenderTimer();
    // Moving on to another label: the first jumps to its fade's end colour.
    bar.MenuToLight(bar.Menu_M);
    EXPECT_EQ(bar.Menu_C->Color(), fill);
    EXPECT_EQ(form.TitleBar->toblend, bar.Menu_M);
}

TEST(TitleBarTest, DraggingTheStripMovesTheWindow)
{
    TForm1 form;
    form.setGeometry(100, 100, 937, 547);
    form.show();
    plat::Label* fill = form.TitleBar->Titlebar_Fill;
    QTest::mousePress(fill, Qt::LeftButton, {}, QPoint(400, 20));
    // The offscreen desktop cannot move windows itself: the strip follows the mouse.
    QCursor::setPos(fill->mapToGlobal(QPoint(400, 20)));
    QTest::mouseMove(fill, QPoint(401, 20));
    QCursor::setPos(fill->mapToGlobal(QPoint(400, 20)) + QPoint(50, 30));
    QTest::mouseMove(fill, QPoint(450, 50));
    QTest::mouseRelease(fill, Qt::LeftButton, {}, QPoint(450, 50));
    EXPECT_EQ(form.pos(), QPoint(150, 130));
}

namespace {

plat::TColor labelPixel(plat::Label* label)
{
    QCoreApplication::processEvents();
    return plat::FromQColor(label->grab().toImage().pixelColor(2, 2));
}

// The test runs the fade's ticks by hand: the 10 ms timer would add ticks of its own whenever
// the event loop runs (a grab, a mouse move) later than that on a busy machine.
void tickByHand(tavrel::TTitleBar& bar)
{
    bar.Blender->SetPaused(true);
}

// The first move over a window only enters the window itself.
void enterWindow(TForm1& form)
{
    QTest::mouseMove(&form, QPoint(500, 300));
}

// True when every channel of `color` lies within `tolerance` of `target`'s.
bool near(plat::TColor color, plat::TColor target, int tolerance = 2)
{
    for (int shift : {0, 8, 16}) {
        if (qAbs(int((color >> shift) & 0xFF) - int((target >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

}  // namespace

// Hovering the close label with the mouse: the glyph turns white at once and the background
// red over ten ticks; leaving gives the glyph back the page title's colour and fades back.
TEST(TitleBarTest, CloseLabelFadesToRedAndBackUnderTheMouse)
{
    TForm1 form;
    form.show();
    tavrel::TTitleBar& bar = *form.TitleBar;
    const plat::TColor fill = bar.Titlebar_Fill->Color();
    ASSERT_EQ(fill, 0xF4F4F4u);
    tickByHand(bar);
    enterWindow(form);

    QTest::mouseMove(&form, bar.Menu_C->geometry().center());
    EXPECT_EQ(bar.Menu_C->Font().Color(), plat::clWhite);
    EXPECT_TRUE(bar.Blender->Enabled());
    EXPECT_EQ(labelPixel(bar.Menu_C), fill);
    int previousRed = 0xF4, previousGreen = 0xF4;
    for (int tick = 1; tick <= 10; ++tick) {
        ASSERT_TRUE(bar.Blender->Enabled()) << tick;
        bar.BlenderTimer();
        const plat::TColor shown = labelPixel(bar.Menu_C);
        EXPECT_EQ(shown, bar.Menu_C->Color()) << tick;
        // Toward red: the red channel rises, green and blue fall.
        EXPECT_GE(int(shown & 0xFF), previousRed) << tick;
        EXPECT_LT(int((shown >> 8) & 0xFF), previousGreen) << tick;
        previousRed = shown & 0xFF;
        previousGreen = (shown >> 8) & 0xFF;
    }
    EXPECT_FALSE(bar.Blender->Enabled());
    EXPECT_TRUE(near(labelPixel(bar.Menu_C), 0x0000FF));

    QTest::mouseMove(&form, QPoint(500, 15));
    EXPECT_EQ(bar.Menu_C->Font().Color(), form.PageTitle->Font().Color());
    EXPECT_EQ(RunTicks(bar.Blender, [&] { bar.BlenderTimer(); }), 10);
    EXPECT_TRUE(near(labelPixel(bar.Menu_C), fill));
}

// From maximise to minimise quickly: each fade started ends the running one at its end colour.
TEST(TitleBarTest, QuickMoveFromMaximiseToMinimise)
{
    TForm1 form;
    form.show();
    tavrel::TTitleBar& bar = *form.TitleBar;
    const plat::TColor fill = bar.Titlebar_Fill->Color();
    const plat::TColor menu = bar.Titlebar_Menu->Color();
    tickByHand(bar);
    enterWindow(form);

    QTest::mouseMove(&form, bar.Menu_MA->geometry().center());
    ASSERT_EQ(form.TitleBar->toblend, bar.Menu_MA);
    bar.BlenderTimer();
    bar.BlenderTimer();
    const plat::TColor midway = bar.Menu_MA->Color();
    EXPECT_NE(midway, fill);
    EXPECT_NE(midway, menu);

    QTest::mouseMove(&form, bar.Menu_M->geometry().center());
    // Leaving the maximise label started its fade back; entering minimise ended it at once.
    EXPECT_EQ(bar.Menu_MA->Color(), fill);
    EXPECT_EQ(labelPixel(bar.Menu_MA), fill);
    EXPECT_EQ(form.TitleBar->toblend, bar.Menu_M);
    EXPECT_EQ(RunTicks(bar.Blender, [&] { bar.BlenderTimer(); }), 10);
    EXPECT_TRUE(near(labelPixel(bar.Menu_M), menu));
    EXPECT_EQ(bar.Menu_MA->Color(), fill);
}

TEST(TitleBarTest, DoubleClickOnTheLogoClosesTheWindowThroughItsMenu)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    tavrel::TTitleBar& bar = *form.TitleBar;
    const QPoint logo = bar.Menu_Logo->rect().center();
    // The first click opens the menu, which then takes the second press.
    QTest::mouseClick(bar.Menu_Logo, Qt::LeftButton, {}, logo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.CornerAbout->isVisible(); }));
    QTest::mouseClick(bar.CornerAbout, Qt::LeftButton, {}, bar.CornerAbout->mapFromGlobal(bar.Menu_Logo->mapToGlobal(logo)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
    EXPECT_FALSE(bar.CornerAbout->isVisible());
}

// Under real input the open menu is not given the second press of a double click but the
// double click itself: that closes the window as well.
TEST(TitleBarTest, TheDoubleClickEventOnTheOpenMenuClosesTheWindow)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    tavrel::TTitleBar& bar = *form.TitleBar;
    const QPoint logo = bar.Menu_Logo->rect().center();
    QTest::mouseClick(bar.Menu_Logo, Qt::LeftButton, {}, logo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.CornerAbout->isVisible(); }));
    const QPoint global = bar.Menu_Logo->mapToGlobal(logo);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(bar.CornerAbout->mapFromGlobal(global)),
                            QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar.CornerAbout, &doubleClick);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
    EXPECT_FALSE(bar.CornerAbout->isVisible());
}

TEST(TitleBarTest, ALaterPressOutsideTheLogoMenuOnlyClosesIt)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    tavrel::TTitleBar& bar = *form.TitleBar;
    QTest::mouseClick(bar.Menu_Logo, Qt::LeftButton, {}, bar.Menu_Logo->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.CornerAbout->isVisible(); }));
    // Away from the logo: the menu closes, the window stays.
    QTest::mouseClick(bar.CornerAbout, Qt::LeftButton, {}, bar.CornerAbout->mapFromGlobal(form.mapToGlobal(QPoint(400, 300))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.CornerAbout->isVisible(); }));
    DeliverPosted();
    EXPECT_TRUE(form.isVisible());
}
