#pragma once

// The one theme manager of the process: whether apps use the dark or the light mode (polled
// every 100 ms), the system accent colour, the colour sets derived from them, and the update
// of every themed form when the mode changes.
//
// The mode comes from "AppsUseLightTheme" in the registry store when it holds the value;
// otherwise from the desktop's colour-scheme preference (the freedesktop settings portal over
// D-Bus, followed through its change signal); light when neither answers.

#include "kivfx/Colors.h"
#include "platform/DesktopColorScheme.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace plat {
class Timer;
}

namespace kivfx {

enum FXDarkSetting : quint8 { fdsAuto, fdsForceDark, fdsForceLight };

// The desktop's colour-scheme preference, kept up to date by the platform.
using FXDesktopColorScheme = plat::DesktopColorScheme;

class FXThemeManager : public QObject {
public:
    explicit FXThemeManager(QObject* parent = nullptr);
    ~FXThemeManager() override;

    bool DarkTheme() const { return FDarkTheme; }
    // A change stores the mode and runs UpdateSettings.
    void SetDarkTheme(bool Value);
    FXDarkSetting DarkThemeMode() const { return FDarkThemeMode; }
    // Forced modes take effect at once; back in fdsAuto the next tick follows the system.
    void SetDarkMode(FXDarkSetting Value);

    plat::TColor AccentColor() const { return SystemColor->Accent(); }

    // The accent read again, ThemeColors and ControlColors made anew for the current mode.
    void UpdateColors();
    // UpdateColors, then UpdateTheme(true) on every top-level window that is an FXControl.
    void UpdateSettings();
    // The monitor's tick: in fdsAuto, follows the system's mode when it differs.
    void RegMonitorProc();
    // What the system says now: the store's value, else the desktop's preference, else light.
    bool SystemDarkTheme() const;

    plat::Timer* RegistryMonitor() const { return FRegistryMonitor; }
    FXDesktopColorScheme* DesktopColorScheme() const { return desktop_; }

    std::unique_ptr<FXColorSets> SystemColor;
    std::unique_ptr<FXColorSets> SystemControlColor;
    std::unique_ptr<FXColorSet> ThemeColors;
    std::unique_ptr<FXColorSet> ControlColors;  // the forms' colours
    std::unique_ptr<FXCompleteColorSets> ToolTip;

private:
    plat::Timer* FRegistryMonitor = nullptr;
    bool FDarkTheme = false;
    FXDarkSetting FDarkThemeMode = fdsAuto;
    FXDesktopColorScheme* desktop_ = nullptr;
};

// The manager of the process, created on the first call (the application must exist); it
// lives as long as the application object.
FXThemeManager* ThemeManager();
// The colour of a set for the current mode; fctContent gives 0.
plat::TColor ExtractColor(const FXColorSets& ColorSet, FXColorType ClrType);

}  // namespace kivfx
