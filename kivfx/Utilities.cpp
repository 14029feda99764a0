#include "kivfx/Utilities.h"

#include "kivfx/Colors.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QVariant>

namespace kivfx {

namespace {

const QString PersonalizeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\\");
const QString DwmKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM\\");
constexpr plat::TColor FallbackAccent = 0xD77800;

// A store that cannot be read answers like a missing value: the designed default.
std::optional<quint32> readDWord(const QString& key, const QString& name)
{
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
    return float(version.Major) + float(version.Minor) / 10.0f;
}

std::optional<quint32> ReadAppsUseLightTheme()
{
    return readDWord(PersonalizeKey, QStringLiteral("AppsUseLightTheme"));
}

bool GetAppsUseDarkTheme()
{
    const std::optional<quint32> value = ReadAppsUseLightTheme();
    return value && *value != 1;
}

plat::TColor GetAccentColor(bool brightencolor)
{
    plat::TColor result = FallbackAccent;
    if (const std::optional<quint32> value = readDWord(DwmKey, QStringLiteral("AccentColor")))
        result = *value % 0xFF000000u;
    if (brightencolor)
        result = ChangeColorLight(result, 50);
    return result;
}

std::optional<bool> ParseColorScheme(const QVariant& answer)
{
    QVariant value = answer;
    // The portal wraps the value in one variant (two with the older Read call).
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType)
                return std::nullopt;
            value = argument.asVariant().value<QDBusVariant>().variant();
        } else
            break;
    }
    switch (value.userType()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;  // a text, a list, nothing: no answer
    }
    const qlonglong scheme = value.toLongLong();
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

}  // namespace kivfx
