/*
 * Reads the system's version, light-or-dark setting and accent colour through the platform layer
 * and hands them on in the form the kit uses. Nothing is cached here, so each call asks again.
 */
#include "kivfx/Utilities.h"

#include "kiv/Components.h"
#include "kivfx/Colors.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

namespace kivfx {

namespace {

const QString PersonalizeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\\");

// A store that cannot be read answers like a missing value: the designed default.
std::optional<quint32> readDWord(const QString& key, const QString& name)
{
    // Other exception types pass through to the caller.
    try {
        return plat::Registry::ReadDWord(plat::HKEY_CURRENT_USER, key, name);
    } catch (const plat::EOSError&) {
        return std::nullopt;
    }
}

}  // namespace

float GetNTKernelVersion()
{
    const plat::Shell::SystemVersion version = plat::Shell::GetSystemVersion();
    // The sum is a float: 6 and 3 give roughly 6.3, so an exact comparison with a double constant
    // can fail.
    return float(version.Major) + float(version.Minor) / 10.0f;
}

std::optional<quint32> ReadAppsUseLightTheme()
{
    return readDWord(PersonalizeKey, QStringLiteral("AppsUseLightTheme"));
}

plat::TColor GetAccentColor(bool brightencolor)
{
    plat::TColor result = kiv::ReadSystemAccentColor();
    if (brightencolor)
        result = ChangeColorLight(result, 50);
    return result;
}

}  // namespace kivfx
