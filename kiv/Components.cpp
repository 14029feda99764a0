#include "kiv/Components.h"

#include "kiv/ColorUtilities.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <QDate>
#include <QTime>

#include <optional>

namespace kiv {

namespace {

constexpr plat::TColor kDefaultAccent = 0xD77800;
constexpr plat::TColor kNoAccent = 0xD47800;
constexpr plat::TColor kCustomAccent = 0xC57517;
constexpr int kBandLow = 110;
constexpr int kBandHigh = 155;
constexpr qint64 kCheckIntervalSeconds = 30;

// The platform's zero date.
QDateTime zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> now;
    return now;
}

QDateTime now()
{
    const auto& override = clockOverride();
    // UTC: every control asks on every paint, and the local clock costs a time-zone lookup.
    return override ? override() : QDateTime::currentDateTimeUtc();
}

}  // namespace

plat::TColor AccentColor = 0;
plat::TColor AdjustedAccentColor = 0;
plat::TColor CustomAccentColor = kCustomAccent;
QDateTime LastCheck = zeroDate();
CCurrentTheme CurrentTheme = ctAuto;

plat::TColor ReadSystemAccentColor()
{
    // A store that cannot be opened reads as a missing value: the default accent, no message.
    std::optional<quint32> value;
    try {
        value = plat::Registry::ReadDWord(plat::HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft\\Windows\\DWM\\"),
                                          QStringLiteral("AccentColor"));
    } catch (const plat::EOSError&) {
    }
    // The system keeps alpha in the high byte and then blue, green, red: without an opaque
    // alpha it is already in TColor order. A translucent alpha byte passes unchanged.
    return value ? *value % 0xFF000000u : kDefaultAccent;
}

plat::TColor GetAccentColor(CAccentColor accent)
{
    CheckForUpdateAccent();
    switch (accent) {
    case acAccent:
        return AccentColor;
    case acAccentAdjust:
        return AdjustedAccentColor;
    case acAccentCustom:
        return CustomAccentColor;
    case acNone:
        break;
    }
    return kNoAccent;
}

void SyncAccentColor()
{
    LastCheck = now();
    AccentColor = ReadSystemAccentColor();
    AdjustedAccentColor = AccentColor;

    const int level = Components::GetColorSat(AccentColor, 255);
    if (level < kBandLow)
        AdjustedAccentColor = Components::ChangeColorSat(AccentColor, kBandLow - level);
    if (level > kBandHigh)
        AdjustedAccentColor = Components::ChangeColorSat(AccentColor, kBandHigh - level);
}

void CheckForUpdateAccent()
{
    // Whole seconds either way, as the platform measures the distance between two times.
    if (qAbs(LastCheck.secsTo(now())) > kCheckIntervalSeconds)
        SyncAccentColor();
}

void SetTheme(CCurrentTheme changeto)
{
    if (changeto == CurrentTheme)
        return;
    CurrentTheme = changeto;
    SyncAccentColor();
}

namespace Components {

int GetColorSat(plat::TColor color, int ofing)
{
    return kiv::GetColorSat(CRGB{plat::GetRValue(color), plat::GetGValue(color), plat::GetBValue(color)}, ofing);
}

plat::TColor ChangeColorSat(plat::TColor clr, int perc)
{
    return kiv::ChangeColorSat(clr, perc);
}

}  // namespace Components

void SetAccentClockForTesting(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

void ResetAccentStateForTesting()
{
    AccentColor = 0;
    AdjustedAccentColor = 0;
    CustomAccentColor = kCustomAccent;
    LastCheck = zeroDate();
    CurrentTheme = ctAuto;
    clockOverride() = nullptr;
}

}  // namespace kiv
