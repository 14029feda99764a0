/*
 * Follows the desktop's dark or light preference through the settings portal on the D-Bus session
 * bus. The constructor subscribes to changes and sends one asynchronous read; replies and change
 * signals both pass through ParseColorScheme into setPreference, which stores the result and calls
 * OnChange only when it differs. A failed read is retried once with the older method. Without a
 * session bus nothing is sent and the preference stays as it was initialised.
 */
#include "platform/DesktopColorScheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace plat {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
constexpr int PortalTimeoutMs = 2000;

}  // namespace

std::optional<bool> ParseColorScheme(const QVariant& answer)
{
    QVariant value = answer;
    // The portal wraps the value in one variant (two with the older Read call).
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            // asVariant() is valid only when the argument holds a variant, so other content counts
            // as no answer.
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
    // 1 means dark is preferred and 2 light; other numbers, 0 included, mean no preference.
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the read leaves no gap in which a change could go unnoticed. SLOT names
    // are matched as text at run time, so renaming a slot or changing its parameters still
    // compiles but breaks the connection.
    bus.connect(PortalService, PortalPath, PortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalSettings, QStringLiteral("ReadOne"));
    read << AppearanceNamespace << ColorSchemeKey;
    // Never waited for: the answer arrives as an event, or not at all.
    bus.callWithCallback(read, this, SLOT(readAnswered(QDBusMessage)), SLOT(readFailed()), PortalTimeoutMs);
}

void DesktopColorScheme::readAnswered(const QDBusMessage& reply)
{
    const QList<QVariant> arguments = reply.arguments();
    setPreference(arguments.isEmpty() ? std::nullopt : ParseColorScheme(arguments.first()));
}

void DesktopColorScheme::readFailed()
{
    // Portals older than ReadOne only have Read, which wraps the value once more.
    if (triedOldRead_)
        return;
    // Set before the second call, which reports errors to this same slot; without the flag a
    // portal that fails both ways would be asked endlessly.
    triedOldRead_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalSettings, QStringLiteral("Read"));
    read << AppearanceNamespace << ColorSchemeKey;
    bus.callWithCallback(read, this, SLOT(readAnswered(QDBusMessage)), SLOT(readFailed()), PortalTimeoutMs);
}

void DesktopColorScheme::settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    // The signal covers all portal settings, so others are filtered out.
    if (nameSpace == AppearanceNamespace && key == ColorSchemeKey)
        setPreference(ParseColorScheme(value.variant()));
}

void DesktopColorScheme::setPreference(std::optional<bool> preferDark)
{
    // An empty optional equals another empty one, so repeated missing answers do not raise
    // OnChange.
    if (preferDark == preferDark_)
        return;
    preferDark_ = preferDark;
    if (OnChange)
        OnChange();
}

}  // namespace plat
