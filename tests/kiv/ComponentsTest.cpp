/*
 * Tests the cached accent colour of the kit and its helpers that measure and shift a colour's
 * level. An accent test typically puts a value under the DWM key, reaches the cache through
 * GetAccentColor, SyncAccentColor or SetTheme, and compares the result with the globals
 * AccentColor, AdjustedAccentColor and LastCheck. Those globals belong to the whole process, so
 * the fixture resets them around each accent test. Colours keep red in the lowest byte, so
 * 0x0000FF is pure red.
 */
#include "kiv/Components.h"

#include "kiv/ColorUtilities.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;

namespace {

const QString kDwmKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM");
const QString kAccentValue = QStringLiteral("AccentColor");

constexpr TColor kDefaultAccent = 0xD77800;

// Fresh accent state and a clock the test moves by hand.
class AccentState : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAccentStateForTesting();
        clock_ = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
        // The lambda reads clock_ at the time of the call, so a test moves time by assigning
        // clock_ alone. It is installed after the reset, and a test that resets again installs it
        // again.
        SetAccentClockForTesting([this] { return clock_; });
    }
    void TearDown() override { ResetAccentStateForTesting(); }

    // Written without the trailing separator the reader uses: both name the same key.
    static void writeAccent(quint32 value) { plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, kDwmKey, kAccentValue, value); }

    QDateTime clock_;
};

}  // namespace

TEST_F(AccentState, StartsEmptyAndTheFirstCallReads)
{
    EXPECT_EQ(AccentColor, 0u);
    EXPECT_EQ(AdjustedAccentColor, 0u);
    EXPECT_EQ(CustomAccentColor, 0xC57517u);
    EXPECT_EQ(CurrentTheme, ctAuto);
    // A check time this far back puts the first GetAccentColor outside the thirty second window,
    // so that call reads the store.
    EXPECT_EQ(LastCheck, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

    writeAccent(0xFF102030);
    EXPECT_EQ(GetAccentColor(acAccent), 0x102030u);
    EXPECT_EQ(LastCheck, clock_);
}

TEST_F(AccentState, FixedSourcesIgnoreTheSystem)
{
    for (const bool withValue : {false, true}) {
        ResetAccentStateForTesting();
        SetAccentClockForTesting([this] { return clock_; });
        if (withValue)
            writeAccent(0xFF102030);
        EXPECT_EQ(GetAccentColor(acNone), 0xD47800u) << withValue;
        EXPECT_EQ(GetAccentColor(acAccentCustom), 0xC57517u) << withValue;
    }
}

TEST_F(AccentState, MissingValueGivesTheDefaultInsideTheBand)
{
    EXPECT_EQ(GetAccentColor(acAccent), kDefaultAccent);
    EXPECT_EQ(GetAccentColor(acAccentAdjust), kDefaultAccent);
}

TEST_F(AccentState, SystemValueIsReducedAndMovedIntoTheBand)
{
    // The level is the mean of the three channels without its fraction: (0xD7 + 0x78 + 0) / 3 =
    // 335 / 3 gives 111. In these rows a dark colour is aimed at level 110 and a bright one at
    // 155, by one equal step on each channel: 0x91C8FF is 145, 200, 255, and less 45 that is 100,
    // 155, 210, or 0x649BD2.
    const struct {
        quint32 stored;
        TColor accent;
        TColor adjusted;
    } cases[] = {
        {0xFFD77800, 0xD77800, 0xD77800},  // level 111: already inside
        {0xFF5A1E00, 0x5A1E00, 0xA06446},  // level 40: lightened by 70
        {0xFFC8C8C8, 0xC8C8C8, 0x9B9B9B},  // level 200: darkened by 45
        {0xFF91C8FF, 0x91C8FF, 0x649BD2},  // level 200, uneven channels
        {0xFF0000FF, 0x0000FF, 0x1919FF},  // level 85: red clamps, the result stays below the band
        {0xFF000000, 0x000000, 0x6E6E6E},
        {0x80D77800, 0x80D77800, 0x80D77800},  // translucent alpha passes unchanged
    };
    for (const auto& c : cases) {
        writeAccent(c.stored);
        SyncAccentColor();
        EXPECT_EQ(AccentColor, c.accent) << std::hex << c.stored;
        EXPECT_EQ(AdjustedAccentColor, c.adjusted) << std::hex << c.stored;
    }
}

TEST_F(AccentState, ValueOfAnotherTypeCountsAsMissing)
{
    // The type decides, not the size: the binary row holds four bytes, as many as a DWORD, and
    // still gives the default.
    const plat::RegValue wrongTypes[] = {
        {plat::REG_SZ, plat::Registry::EncodeString("4282411008")},
        {plat::REG_QWORD, QByteArray("\x00\x78\xD7\xFF\x00\x00\x00\x00", 8)},
        {plat::REG_BINARY, QByteArray("\x30\x20\x10\xFF", 4)},
    };
    for (const auto& value : wrongTypes) {
        plat::Registry::WriteValue(plat::HKEY_CURRENT_USER, kDwmKey, kAccentValue, value);
        SyncAccentColor();
        EXPECT_EQ(AccentColor, kDefaultAccent) << value.Type;
        EXPECT_EQ(AdjustedAccentColor, kDefaultAccent) << value.Type;
    }
}

TEST_F(AccentState, DamagedStoreGivesTheDefault)
{
    writeAccent(0xFF102030);
    const QDir store(plat::Registry::StoreFolder());
    for (const QString& name : store.entryList(QDir::Files)) {
        QFile file(store.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(QByteArray(8192, '\x5A'));
    }
    // Proves that a direct read fails on the overwritten files, so the checks below show
    // GetAccentColor absorbing that failure.
    ASSERT_THROW(plat::Registry::ReadDWord(plat::HKEY_CURRENT_USER, kDwmKey, kAccentValue), plat::EOSError);

    TColor accent = 0;
    EXPECT_NO_THROW(accent = GetAccentColor(acAccentAdjust));
    EXPECT_EQ(accent, kDefaultAccent);
}

TEST_F(AccentState, ReadsAtMostOnceWithinThirtySeconds)
{
    const QDateTime start = clock_;
    writeAccent(0xFF102030);
    EXPECT_EQ(GetAccentColor(acAccent), 0x102030u);

    writeAccent(0xFF405060);
    // Age is compared in whole seconds: 30999 ms still counts as 30 and keeps the old colour, 31 s
    // reads again. LastCheck stays at start, so cached calls do not prolong the window.
    for (const qint64 ms : {0, 1000, 30000, 30999}) {
        clock_ = start.addMSecs(ms);
        EXPECT_EQ(GetAccentColor(acAccent), 0x102030u) << ms;
        EXPECT_EQ(LastCheck, start) << ms;
    }

    clock_ = start.addSecs(31);
    EXPECT_EQ(GetAccentColor(acAccent), 0x405060u);
    EXPECT_EQ(LastCheck, clock_);
}

TEST_F(AccentState, OnlyAThemeChangeReads)
{
    // The clock stands still in this test, so a new colour can only come from the theme change.
    writeAccent(0xFF102030);
    EXPECT_EQ(GetAccentColor(acAccent), 0x102030u);

    writeAccent(0xFF405060);
    SetTheme(ctAuto);
    EXPECT_EQ(AccentColor, 0x102030u);
    EXPECT_EQ(CurrentTheme, ctAuto);

    SetTheme(ctLight);
    EXPECT_EQ(CurrentTheme, ctLight);
    EXPECT_EQ(AccentColor, 0x405060u);

    writeAccent(0xFF708090);
    SetTheme(ctLight);
    EXPECT_EQ(AccentColor, 0x405060u);
    SetTheme(ctDark);
    EXPECT_EQ(CurrentTheme, ctDark);
    EXPECT_EQ(AccentColor, 0x708090u);
}

TEST(ComponentsColour, MeasuresRawBytesWithoutResolving)
{
    // clWindow's raw bytes are 5, 0, 0; resolved it is white.
    EXPECT_EQ(Components::GetColorSat(plat::clWindow, 100), 0);
    EXPECT_EQ(kiv::GetColorSat(plat::clWindow, 100), 100);
    EXPECT_EQ(Components::GetColorSat(0xD77800, 255), 111);
    EXPECT_EQ(Components::ChangeColorSat(0x000080, 200), 0xC8C8FFu);
    // Changing a colour does resolve it first: white is 255 in each channel, and 245 is 0xF5.
    EXPECT_EQ(Components::ChangeColorSat(plat::clWindow, -10), 0xF5F5F5u);
}
