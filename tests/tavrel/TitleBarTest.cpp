#include "tavrel/TitleBar.h"

#include "WindowFixture.h"
#include "platform/Align.h"
#include "platform/Label.h"
#include "tavrel/MainWindow.h"
#include "tavrel/PictureBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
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
    EXPECT_EQ(form.State().blendprg, 100);
    const plat::TColor red = bar.Menu_C->Color();
    EXPECT_GE(red & 0xFF, 0xFDu);
    EXPECT_LE((red >> 8) & 0xFF, 0x02u);

    bar.MenuToTitle(bar.Menu_C);
    EXPECT_EQ(bar.Menu_C->Font().Color(), form.PageTitle->Font().Color());
    bar.BlenderTimer();
    // Moving on to another label: the first jumps to its fade's end colour.
    bar.MenuToLight(bar.Menu_M);
    EXPECT_EQ(bar.Menu_C->Color(), fill);
    EXPECT_EQ(form.State().toblend, bar.Menu_M);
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
