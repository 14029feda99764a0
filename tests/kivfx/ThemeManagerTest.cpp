// The theme manager: the mode from the store, else from the desktop, else light; its poll;
// forced modes; the colour sets it resolves; and the update of every themed form.
#include "kivfx/ThemeManager.h"

#include "ThemeFixture.h"
#include "kivfx/Forms.h"
#include "platform/Registry.h"
#include "platform/Timer.h"
#include "support/ScopeExit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kivfx;
using kivfxtest::RunUntil;

class ThemeManagerTest : public kivfxtest::ThemeTest {};

TEST_F(ThemeManagerTest, OneManagerWithItsDefaults)
{
    // Every call gives the same manager, so its state carries over between tests and the fixture
    // has to put it back.
    EXPECT_EQ(ThemeManager(), manager);
    EXPECT_FALSE(manager->DarkTheme());
    EXPECT_EQ(manager->AccentColor(), plat::RGB(50, 170, 255));  // 0xD77800 brightened by 50
    EXPECT_EQ(manager->ControlColors->BackGround, 0xF3F3F3u);
    EXPECT_EQ(manager->ControlColors->ForeGround, 0x1B1B1Au);
    EXPECT_EQ(manager->ThemeColors->Accent, plat::RGB(50, 170, 255));
    EXPECT_EQ(manager->ToolTip->DarkBackGround, 0x202020u);
    EXPECT_TRUE(manager->RegistryMonitor()->Enabled());
    EXPECT_EQ(manager->RegistryMonitor()->Interval(), 100);
}

TEST_F(ThemeManagerTest, PollFollowsTheStore)
{
    // The store is written without telling the manager, so the change can be noticed only by
    // polling.
    SetAppsUseLightTheme(0);
    ASSERT_TRUE(RunUntil([&] { return manager->DarkTheme(); }));  // by the monitor's own ticks
    EXPECT_EQ(manager->ControlColors->BackGround, 0x202020u);
    EXPECT_EQ(manager->ControlColors->ForeGround, 0xFFFFFFu);
    SetAppsUseLightTheme(1);
    ASSERT_TRUE(RunUntil([&] { return !manager->DarkTheme(); }));
    EXPECT_EQ(manager->ControlColors->BackGround, 0xF3F3F3u);
}

TEST_F(ThemeManagerTest, ForcedModesHoldUntilAutomaticAgain)
{
    manager->SetDarkMode(fdsForceDark);
    EXPECT_TRUE(manager->DarkTheme());
    SetAppsUseLightTheme(1);
    // Calling the poll by hand gives one check of the store at a known moment. The store says
    // light here, and the forced dark mode must ignore it.
    manager->RegMonitorProc();
    EXPECT_TRUE(manager->DarkTheme());
    manager->SetDarkMode(fdsForceLight);
    EXPECT_FALSE(manager->DarkTheme());
    SetAppsUseLightTheme(0);
    manager->RegMonitorProc();
    EXPECT_FALSE(manager->DarkTheme());
    // No event loop runs between this call and the poll, so the timer cannot tick in between. The
    // light theme left by the forced mode is still there, although the store already says dark.
    manager->SetDarkMode(fdsAuto);
    EXPECT_FALSE(manager->DarkTheme());  // the next tick aligns it
    manager->RegMonitorProc();
    EXPECT_TRUE(manager->DarkTheme());
}

TEST_F(ThemeManagerTest, DesktopPreferenceAnswersWhenTheStoreHasNoValue)
{
    FXDesktopColorScheme* desktop = manager->DesktopColorScheme();
    // The manager outlives the test, so the guard clears the desktop's answer when the test is
    // left.
    const testsupport::ScopeExit noPreference([desktop] { desktop->SetPreferDarkForTesting(std::nullopt); });
    desktop->SetPreferDarkForTesting(true);  // follows at once, not at the next tick
    EXPECT_TRUE(manager->DarkTheme());
    desktop->SetPreferDarkForTesting(std::nullopt);
    EXPECT_FALSE(manager->DarkTheme());

    desktop->SetPreferDarkForTesting(true);
    SetAppsUseLightTheme(1);  // the store's value wins
    manager->RegMonitorProc();
    EXPECT_FALSE(manager->DarkTheme());
    // With the value gone, the desktop's dark preference, which is still set, decides again at the
    // next poll.
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kivfxtest::PersonalizeKey, QStringLiteral("AppsUseLightTheme"));
    manager->RegMonitorProc();
    EXPECT_TRUE(manager->DarkTheme());
    desktop->SetPreferDarkForTesting(std::nullopt);
}

TEST_F(ThemeManagerTest, ExtractColorFollowsTheMode)
{
    // The set is not enabled, yet ExtractColor reads it all the same: enabling matters to a form,
    // not here. The manager's mode picks the light or the dark pair, the accent comes from the set
    // as given, and fctContent gives 0 in both modes.
    FXColorSets colors(false);
    colors.SetAccent(0x123456);
    EXPECT_EQ(ExtractColor(colors, fctBackGround), 0xF3F3F3u);
    EXPECT_EQ(ExtractColor(colors, fctForeground), 0x1B1B1Au);
    EXPECT_EQ(ExtractColor(colors, fctAccent), 0x123456u);
    EXPECT_EQ(ExtractColor(colors, fctContent), 0u);
    manager->SetDarkMode(fdsForceDark);
    EXPECT_EQ(ExtractColor(colors, fctBackGround), 0x202020u);
    EXPECT_EQ(ExtractColor(colors, fctForeground), 0xFFFFFFu);
    EXPECT_EQ(ExtractColor(colors, fctContent), 0u);
}

TEST_F(ThemeManagerTest, UpdateSettingsReachesEveryThemedForm)
{
    // Nothing hands these forms to the manager; constructing them is enough for it to reach them.
    auto first = std::make_unique<FXForm>();
    auto second = std::make_unique<FXForm>();
    int firstCalls = 0, secondCalls = 0;
    first->SetOnThemeChange([&](QObject*, FXThemeType, bool, plat::TColor) { ++firstCalls; });
    second->SetOnThemeChange([&](QObject*, FXThemeType, bool, plat::TColor) { ++secondCalls; });
    manager->SetDarkMode(fdsForceDark);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(first->Color(), 0x202020u);  // hidden: at once
    EXPECT_EQ(second->Color(), 0x202020u);
    // Setting the mode that is already in force must not raise the event again, so the count stays
    // at 1.
    manager->SetDarkMode(fdsForceDark);  // no change, no update
    EXPECT_EQ(firstCalls, 1);
}

}  // namespace
