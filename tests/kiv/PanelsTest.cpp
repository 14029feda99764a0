/*
 * Checks where a panel gets its colour: from its parent when no accent is chosen, otherwise from
 * the accent value in the registry. Each test changes a source, invalidates the panel if needed
 * and compares Color() with a grabbed pixel.
 */
#include "kiv/Panels.h"

#include "kiv/Components.h"
#include "platform/Registry.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;

namespace {

const QString kPanelsDwmKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM");

// A panel inside a red one, with a fresh accent state and a clock the test moves.
class PanelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetAccentStateForTesting();
        clock = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
        // Reads the member at each call, so a test moves time by assigning to clock.
        SetAccentClockForTesting([this] { return clock; });
        writeAccent(0xFF102030);
        outer.resize(60, 60);
        outer.SetColor(plat::clRed);
        panel = new CPanel(&outer);
        panel->setGeometry(10, 10, 40, 40);
    }
    void TearDown() override { ResetAccentStateForTesting(); }

    static void writeAccent(quint32 value)
    {
        plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, kPanelsDwmKey, QStringLiteral("AccentColor"), value);
    }
    // The point (30, 30) of the outer panel lies inside the inner one, which spans 10 to 49 both
    // ways.
    QRgb shown() { return outer.grab().toImage().pixel(30, 30); }

    QDateTime clock;
    plat::Panel outer;
    CPanel* panel = nullptr;
};

TEST_F(PanelsTest, WithoutAccentFollowsItsParent)
{
    EXPECT_EQ(panel->UseAccentColor(), acNone);
    EXPECT_TRUE(panel->ParentColor());
    panel->Invalidate();
    EXPECT_EQ(shown(), qRgb(255, 0, 0));
    outer.SetColor(plat::clLime);
    panel->Invalidate();
    EXPECT_EQ(shown(), qRgb(0, 255, 0));
}

TEST_F(PanelsTest, WithAccentTakesTheAccentAtEveryInvalidation)
{
    panel->SetUseAccentColor(acAccent);
    EXPECT_FALSE(panel->ParentColor());
    EXPECT_EQ(panel->Color(), 0x102030u);
    // A TColor keeps red in its lowest byte, so 0x102030 shows as red 0x30, green 0x20, blue 0x10.
    EXPECT_EQ(shown(), qRgb(0x30, 0x20, 0x10));

    outer.SetColor(plat::clLime);
    EXPECT_EQ(shown(), qRgb(0x30, 0x20, 0x10));

    // The system accent changes; the panel takes it at its next invalidation once the
    // accent is due to be read again.
    writeAccent(0xFF405060);
    clock = clock.addSecs(31);
    // Neither the passing of time nor a grab updates the colour; that takes the Invalidate below.
    EXPECT_EQ(shown(), qRgb(0x30, 0x20, 0x10));
    panel->Invalidate();
    EXPECT_EQ(panel->Color(), 0x405060u);
    EXPECT_EQ(shown(), qRgb(0x60, 0x50, 0x40));

    panel->SetUseAccentColor(acAccentCustom);
    EXPECT_EQ(panel->Color(), GetAccentColor(acAccentCustom));
}

}  // namespace
