/*
 * Exercises the side menu in two settings: inside a full main window, where folding, the sliding
 * indicator and the document buttons are checked, and alone on a fake host that records page and
 * close requests. The animations are stepped by calling the timer handlers directly, so results
 * are counted in ticks instead of elapsed time. Starting an animation enables its timer, and the
 * handler disables that timer on arrival, which is what the tick loops wait for.
 */
#include "tavrel/SideMenu.h"

#include "FakePageHost.h"
#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Label.h"
#include "tavrel/MainWindow.h"
#include "tavrel/TitleBar.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace windowtest;
using tavrel::TForm1;

TEST(SideMenuTest, CollapseAndExpandTakeTwentyTicksOfTenPixels)
{
    TForm1 form;
    tavrel::TSideMenu& menu = *form.MenuBar;
    form.show();
    QTest::mouseClick(menu.Menu_1, Qt::LeftButton);
    ASSERT_TRUE(menu.MenuTg->Enabled());
    QList<int> widths;
    // The cap of 100 ends the loop if the timer stays enabled; the size check below then fails
    // instead of the test hanging.
    while (menu.MenuTg->Enabled() && widths.size() < 100) {
        menu.MenuTgTimer();
        widths.append(menu.Width());
        EXPECT_EQ(form.TitleBar->Titlebar_Menu->Width(), menu.Width());
        // A second click while the animation runs changes nothing.
        if (widths.size() == 3)
            QTest::mouseClick(menu.Menu_1, Qt::LeftButton);
    }
    ASSERT_EQ(widths.size(), 20);
    // The menu starts 255 wide: 255 - 10 = 245 after the first tick and 255 - 20 * 10 = 55 after
    // the last.
    EXPECT_EQ(widths.first(), 245);
    EXPECT_EQ(widths.last(), 55);
    EXPECT_FALSE(form.MenuBar->dirclose);

    menu.Menu_1Click();
    EXPECT_EQ(RunTicks(menu.MenuTg, [&] { menu.MenuTgTimer(); }), 20);
    EXPECT_EQ(menu.Width(), 255);
    EXPECT_TRUE(form.MenuBar->dirclose);
    // The buttons keep their sizes; a collapsed menu only clips them.
    EXPECT_EQ(menu.Home_1->Width(), 230);
}

TEST(SideMenuTest, IndicatorSlidesWithItsSpeedAndStopsAtRestHeight)
{
    TForm1 form;
    tavrel::TSideMenu& menu = *form.MenuBar;
    // Lets the indicator settle first, so the slide below starts from a known top of 158.
    RunTicks(menu.AnimFast, [&] { menu.AnimFastTimer(); });
    ASSERT_EQ(menu.Indic->Top(), 158);

    // Down to Tools (target 248): the first step is 9 pixels and stretches the indicator.
    form.MenuClick(menu.Tools_1);
    ASSERT_EQ(form.MenuBar->angoto, 248);
    menu.AnimFastTimer();
    EXPECT_EQ(menu.Indic->Top(), 167);
    EXPECT_EQ(menu.Indic->Height(), 9 * 4 + 25);
    const int ticks = RunTicks(menu.AnimFast, [&] { menu.AnimFastTimer(); });
    EXPECT_LT(ticks, 100);
    EXPECT_EQ(menu.Indic->Top(), 248);
    EXPECT_EQ(menu.Indic->Height(), 25);

    // Up to Home: while growing it also stretches upward.
    form.MenuClick(menu.Home_1);
    menu.AnimFastTimer();
    EXPECT_EQ(menu.Indic->Height(), 9 * 4 + 25);
    // The top moves up by the 9-pixel step and by the 36 pixels of growth, to 203, so the lower
    // edge is at 203 + 61 = 264.
    EXPECT_EQ(menu.Indic->Top(), 248 - 9 - 36);
    RunTicks(menu.AnimFast, [&] { menu.AnimFastTimer(); });
    EXPECT_EQ(menu.Indic->Top(), 158);
    EXPECT_EQ(menu.Indic->Height(), 25);
}

TEST(SideMenuTest, EditorButtonsShowOnlyWhileADocumentIsOpen)
{
    TForm1 form;
    // isVisible() also depends on the ancestors being shown; in a hidden window the checks after
    // SetDocumentOpen would fail.
    form.show();
    EXPECT_FALSE(form.MenuBar->Editor_1->isVisible());
    EXPECT_FALSE(form.MenuBar->Editor_Close->isVisible());
    form.MenuBar->SetDocumentOpen(true);
    EXPECT_TRUE(form.MenuBar->Editor_1->isVisible());
    EXPECT_TRUE(form.MenuBar->Editor_Close->isVisible());
}

TEST(SideMenuTest, ButtonsAskTheHostForTheirPageAndTheCloseButtonClosesTheDocument)
{
    FakePageHost host;
    tavrel::TSideMenu menu(host, nullptr);
    menu.show();
    menu.SetDocumentOpen(true);
    for (kiv::CButton* button : {menu.Home_1, menu.Documents_1, menu.Tools_1, menu.Editor_1, menu.About_1,
                                 menu.Settings_1, menu.Logo_1, menu.Indic})
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(host.shown, (QList<tavrel::TPageTag>{tavrel::ptHome, tavrel::ptDocuments, tavrel::ptTools, tavrel::ptEditor,
                                                   tavrel::ptAbout, tavrel::ptSettings, tavrel::ptHome, tavrel::ptHome}));
    EXPECT_EQ(host.closes, 0);
    QTest::mouseClick(menu.Editor_Close, Qt::LeftButton, {}, menu.Editor_Close->rect().center());
    EXPECT_EQ(host.closes, 1);
    // The menu button folds the menu and shows no page.
    QTest::mouseClick(menu.Menu_1, Qt::LeftButton, {}, menu.Menu_1->rect().center());
    EXPECT_EQ(host.shown.size(), 8);
}
