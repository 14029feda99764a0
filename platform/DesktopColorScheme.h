#pragma once

// The desktop's light-or-dark preference: "color-scheme" of "org.freedesktop.appearance" from
// the freedesktop settings portal over D-Bus, asked without waiting and followed through the
// portal's change signal. Nothing outside platform/ talks D-Bus.

#include <QObject>

#include <functional>
#include <optional>

class QDBusMessage;
class QDBusVariant;
class QVariant;

namespace plat {

// The portal's answer (1 prefers dark, 2 prefers light, 0 no preference) as it arrives over
// D-Bus: a number, possibly wrapped in variants. True for dark, false for light, nullopt for no
// preference or anything that is not such a number.
std::optional<bool> ParseColorScheme(const QVariant& answer);

// A portal that does not answer, or answers nonsense, leaves the preference at "none".
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // Asks the portal when a session bus is there.
    explicit DesktopColorScheme(QObject* parent = nullptr);

    // True for dark, false for light, nullopt without a preference.
    std::optional<bool> PreferDark() const { return preferDark_; }
    // Tests set the answer the portal would give.
    void SetPreferDarkForTesting(std::optional<bool> preferDark) { setPreference(preferDark); }

    // Called after every change of the preference.
    std::function<void()> OnChange;

private slots:
    void readAnswered(const QDBusMessage& reply);
    void readFailed();
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void setPreference(std::optional<bool> preferDark);

    std::optional<bool> preferDark_;
    bool triedOldRead_ = false;
};

}  // namespace plat
