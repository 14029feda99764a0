/*
 * Keeps one dark-mode flag, rebuilds the colour sets from it and pushes the result to the windows.
 * The timer and the desktop's change callback both run RegMonitorProc; in automatic mode a
 * difference from the system goes through SetDarkTheme to UpdateSettings. Forms read the colours
 * back through ThemeManager() while they update, so UpdateColors has to come first.
 */
#include "kivfx/ThemeManager.h"

#include "kivfx/Forms.h"
#include "kivfx/Utilities.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QWidget>

namespace kivfx {

namespace {

constexpr int MonitorIntervalMs = 100;

QPointer<FXThemeManager>& themeMgr()
{
    // Becomes null by itself when the manager is destroyed along with the application object.
    static QPointer<FXThemeManager> manager;
    return manager;
}

}  // namespace

// --- the manager -----------------------------------------------------------------------------

FXThemeManager::FXThemeManager(QObject* parent) : QObject(parent)
{
    desktop_ = new FXDesktopColorScheme(this);
    // Written directly, because SetDarkTheme could run UpdateSettings before the colour sets
    // exist.
    FDarkTheme = SystemDarkTheme();
    SetDarkMode(fdsAuto);
    SystemColor = std::make_unique<FXColorSets>(false, this);
    SystemControlColor = std::make_unique<FXColorSets>(false, this);
    // UpdateSettings won't do here: themeMgr() is filled only after this constructor returns, so a
    // form updated now would call ThemeManager() and start a second manager.
    UpdateColors();
    ToolTip = std::make_unique<FXCompleteColorSets>(this);

    FRegistryMonitor = new plat::Timer(this);
    FRegistryMonitor->SetInterval(MonitorIntervalMs);
    FRegistryMonitor->SetOnTimer([this] { RegMonitorProc(); });
    FRegistryMonitor->SetEnabled(true);
    // The desktop's answer comes when it comes: follow it at once instead of at the next tick.
    desktop_->OnChange = [this] { RegMonitorProc(); };
}

FXThemeManager::~FXThemeManager() = default;

bool FXThemeManager::SystemDarkTheme() const
{
    // A stored value wins over the desktop's preference, and whatever isn't 1 counts as dark.
    if (const std::optional<quint32> value = ReadAppsUseLightTheme())
        return *value != 1;
    return desktop_ && desktop_->PreferDark().value_or(false);
}

// In fdsAuto a value that differs from the system's lasts only until the next tick, when
// RegMonitorProc sets it back.
void FXThemeManager::SetDarkTheme(bool Value)
{
    if (Value == FDarkTheme)
        return;
    FDarkTheme = Value;
    UpdateSettings();
}

void FXThemeManager::SetDarkMode(FXDarkSetting Value)
{
    FDarkThemeMode = Value;
    if (Value == fdsForceDark || Value == fdsForceLight)
        SetDarkTheme(Value == fdsForceDark);
}

void FXThemeManager::RegMonitorProc()
{
    if (FDarkThemeMode != fdsAuto)
        return;
    const bool dark = SystemDarkTheme();
    if (dark != FDarkTheme)
        SetDarkTheme(dark);
}

void FXThemeManager::UpdateColors()
{
    SystemColor->SetAccent(GetAccentColor(true));
    SystemControlColor->SetAccent(GetAccentColor(true));
    // The new sets copy their values, so the accents must be written first. The old objects are
    // destroyed here, so pointers to them mustn't be kept across an update.
    ThemeColors = std::make_unique<FXColorSet>(*SystemColor, FDarkTheme);
    ControlColors = std::make_unique<FXColorSet>(*SystemControlColor, FDarkTheme);
}

void FXThemeManager::UpdateSettings()
{
    UpdateColors();
    // An update may close windows (the hint of the old theme goes): guarded pointers skip them.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (auto* themed = window ? dynamic_cast<FXControl*>(window.data()) : nullptr)
            themed->UpdateTheme(true);
    }
}

FXThemeManager* ThemeManager()
{
    QPointer<FXThemeManager>& manager = themeMgr();
    if (!manager)
        manager = new FXThemeManager(QCoreApplication::instance());
    return manager;
}

plat::TColor ExtractColor(const FXColorSets& ColorSet, FXColorType ClrType)
{
    // The mode is the manager's, for a form's custom colours too; the accent is the same in both
    // modes.
    const bool dark = ThemeManager()->DarkTheme();
    switch (ClrType) {
    case fctForeground:
        return dark ? ColorSet.DarkForeGround() : ColorSet.LightForeGround();
    case fctAccent:
        return ColorSet.Accent();
    case fctBackGround:
        return dark ? ColorSet.DarkBackGround() : ColorSet.LightBackGround();
    case fctContent:
        break;
    }
    return 0;
}

}  // namespace kivfx
