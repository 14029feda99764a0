#pragma once

// Puts the process's theme manager back to a known state for each test: automatic mode, no
// value in the (temporary) registry store, no answer from the desktop, so light.

#include "kiv/Animations.h"
#include "kivfx/ThemeManager.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kivfxtest {

inline const QString PersonalizeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");

using ::RunUntil;

class ThemeTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::Shell::ResetSystemVersion();
        manager = kivfx::ThemeManager();
        manager->DesktopColorScheme()->SetPreferDarkForTesting(std::nullopt);
        manager->SetDarkMode(kivfx::fdsAuto);
        manager->RegMonitorProc();
    }
    void TearDown() override
    {
        kiv::TIntAni::StopAll();
        manager->SetDarkMode(kivfx::fdsAuto);
        plat::Shell::ResetSystemVersion();
    }

    static void SetAppsUseLightTheme(quint32 value)
    {
        plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, PersonalizeKey, QStringLiteral("AppsUseLightTheme"), value);
    }

    kivfx::FXThemeManager* manager = nullptr;
};

}  // namespace kivfxtest
