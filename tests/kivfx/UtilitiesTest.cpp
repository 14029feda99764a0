// The system settings read from the registry store, with every kind of bad value, and the
// desktop's colour-scheme answers as they may arrive over D-Bus.
#include "kivfx/Utilities.h"

#include "ThemeFixture.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "support/ScopeExit.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QVariant>

namespace {

using namespace kivfx;
using kivfxtest::PersonalizeKey;

const QString DwmKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM");
const QString LightName = QStringLiteral("AppsUseLightTheme");

TEST(Utilities, AppsUseDarkThemeFromTheStore)
{
    EXPECT_FALSE(GetAppsUseDarkTheme());  // no value: light

    struct Row {
        const char* what;
        plat::RegValue value;
        bool dark;
    };
    const Row rows[] = {
        {"0", {plat::REG_DWORD, QByteArray::fromHex("00000000")}, true},
        {"1", {plat::REG_DWORD, QByteArray::fromHex("01000000")}, false},
        {"2", {plat::REG_DWORD, QByteArray::fromHex("02000000")}, true},
        {"-1", {plat::REG_DWORD, QByteArray::fromHex("ffffffff")}, true},
        // Not an integer of the store's kind: read as missing, so light.
        {"text", {plat::REG_SZ, plat::Registry::EncodeString(QStringLiteral("0"))}, false},
        {"qword", {plat::REG_QWORD, QByteArray(8, '\0')}, false},
        {"binary", {plat::REG_BINARY, QByteArray("\x00", 1)}, false},
        {"short dword", {plat::REG_DWORD, QByteArray("\x00", 1)}, false},
    };
    for (const Row& row : rows) {
        plat::Registry::WriteValue(plat::HKEY_CURRENT_USER, PersonalizeKey, LightName, row.value);
        EXPECT_EQ(GetAppsUseDarkTheme(), row.dark) << row.what;
    }
}

TEST(Utilities, AccentColourFromTheStore)
{
    EXPECT_EQ(GetAccentColor(false), 0xD77800u);
    EXPECT_EQ(GetAccentColor(true), plat::RGB(50, 170, 255));

    plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, DwmKey, QStringLiteral("AccentColor"), 0xFFD47800);
    EXPECT_EQ(GetAccentColor(false), 0xD47800u);  // the opaque alpha byte goes
    EXPECT_EQ(GetAccentColor(true), plat::RGB(50, 170, 255));
    plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, DwmKey, QStringLiteral("AccentColor"), 0x40302010);
    EXPECT_EQ(GetAccentColor(false), 0x40302010u);  // a translucent alpha passes unchanged

    plat::Registry::WriteString(plat::HKEY_CURRENT_USER, DwmKey, QStringLiteral("AccentColor"), QStringLiteral("blue"));
    EXPECT_EQ(GetAccentColor(false), 0xD77800u);
}

TEST(Utilities, KernelVersion)
{
    {
        plat::Shell::SetSystemVersionForTesting({6, 1});
        const testsupport::ScopeExit reset([] { plat::Shell::ResetSystemVersion(); });
        EXPECT_FLOAT_EQ(GetNTKernelVersion(), 6.1f);
    }
    EXPECT_FLOAT_EQ(GetNTKernelVersion(), 10.0f);
}

TEST(Utilities, ColorSchemeAnswers)
{
    auto wrapped = [](const QVariant& v) { return QVariant::fromValue(QDBusVariant(v)); };
    struct Row {
        const char* what;
        QVariant answer;
        std::optional<bool> dark;
    };
    const Row rows[] = {
        {"1", QVariant(1u), true},
        {"2", QVariant(2u), false},
        {"0", QVariant(0u), std::nullopt},
        {"wrapped 1", wrapped(QVariant(1u)), true},
        {"wrapped twice", wrapped(wrapped(QVariant(2u))), false},
        {"int 1", QVariant(1), true},
        {"7", QVariant(7u), std::nullopt},
        {"-1", QVariant(-1), std::nullopt},
        {"text", QVariant(QStringLiteral("1")), std::nullopt},
        {"wrapped text", wrapped(QVariant(QStringLiteral("dark"))), std::nullopt},
        {"double", QVariant(1.0), std::nullopt},
        {"list", QVariant(QVariantList{1u}), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseColorScheme(row.answer), row.dark) << row.what;
}

}  // namespace
