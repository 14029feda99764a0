// The system settings read from the registry store, with every kind of bad value.
#include "kivfx/Utilities.h"

#include "ThemeFixture.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "support/ScopeExit.h"

#include <gtest/gtest.h>


namespace {

using namespace kivfx;
using kivfxtest::PersonalizeKey;

const QString DwmKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM");
const QString LightName = QStringLiteral("AppsUseLightTheme");

TEST(Utilities, AppsUseLightThemeFromTheStore)
{
    // An absent value is kept apart from a stored 0, which means dark; only the absent one lets
    // the desktop's preference decide.
    EXPECT_EQ(ReadAppsUseLightTheme(), std::nullopt);  // no value

    struct Row {
        const char* what;
        plat::RegValue value;
        std::optional<quint32> read;
    };
    // The bytes are little-endian, so 01000000 is 1. Numbers other than 0 and 1 are handed back as
    // they are, not reduced to a yes or no.
    const Row rows[] = {
        {"0", {plat::REG_DWORD, QByteArray::fromHex("00000000")}, 0u},
        {"1", {plat::REG_DWORD, QByteArray::fromHex("01000000")}, 1u},
        {"2", {plat::REG_DWORD, QByteArray::fromHex("02000000")}, 2u},
        {"-1", {plat::REG_DWORD, QByteArray::fromHex("ffffffff")}, 0xFFFFFFFFu},
        // Not an integer of the store's kind: read as missing.
        {"text", {plat::REG_SZ, plat::Registry::EncodeString(QStringLiteral("0"))}, std::nullopt},
        {"qword", {plat::REG_QWORD, QByteArray(8, '\0')}, std::nullopt},
        {"binary", {plat::REG_BINARY, QByteArray("\x00", 1)}, std::nullopt},
        {"short dword", {plat::REG_DWORD, QByteArray("\x00", 1)}, std::nullopt},
    };
    for (const Row& row : rows) {
        plat::Registry::WriteValue(plat::HKEY_CURRENT_USER, PersonalizeKey, LightName, row.value);
        EXPECT_EQ(ReadAppsUseLightTheme(), row.read) << row.what;
    }
}

TEST(Utilities, AccentColourFromTheStore)
{
    EXPECT_EQ(GetAccentColor(false), 0xD77800u);
    EXPECT_EQ(GetAccentColor(true), plat::RGB(50, 170, 255));

    plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, DwmKey, QStringLiteral("AccentColor"), 0xFFD47800);
    EXPECT_EQ(GetAccentColor(false), 0xD47800u);  // the opaque alpha byte goes
    // Red 0 + 50 = 50, green 120 + 50 = 170, blue 212 + 50 = 262, clamped to 255. The fallback's
    // blue of 215 clamps too, so the brightened colours are equal although the plain ones differ.
    EXPECT_EQ(GetAccentColor(true), plat::RGB(50, 170, 255));
    plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, DwmKey, QStringLiteral("AccentColor"), 0x40302010);
    EXPECT_EQ(GetAccentColor(false), 0x40302010u);  // a translucent alpha passes unchanged

    // Text in place of the number counts as missing: the fallback comes back, not the number
    // stored before.
    plat::Registry::WriteString(plat::HKEY_CURRENT_USER, DwmKey, QStringLiteral("AccentColor"), QStringLiteral("blue"));
    EXPECT_EQ(GetAccentColor(false), 0xD77800u);
}

TEST(Utilities, KernelVersion)
{
    {
        // The guard's life ends with this block, so the check after it sees the version as it is
        // after the reset, 10.0. The minor number becomes the first decimal: 6 and 1 give 6.1.
        plat::Shell::SetSystemVersionForTesting({6, 1});
        const testsupport::ScopeExit reset([] { plat::Shell::ResetSystemVersion(); });
        EXPECT_FLOAT_EQ(GetNTKernelVersion(), 6.1f);
    }
    EXPECT_FLOAT_EQ(GetNTKernelVersion(), 10.0f);
}

}  // namespace
