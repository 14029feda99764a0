/*
 * Checks the colour arithmetic with tables of inputs and exact results, picked where truncation,
 * half-even rounding, flooring or clamping changes the answer. Each function is tested alone and
 * no state is shared. System colours appear beside plain values because the functions must resolve
 * them to real channels before calculating.
 */
#include "kiv/ColorUtilities.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kiv;
using plat::TColor;

TEST(ColorUtilities, GetRGBSplitsAndResolvesSystemColours)
{
    // Red is the low byte, so 0x56 comes out first.
    EXPECT_EQ(GetRGB(0x123456), (CRGB{0x56, 0x34, 0x12}));
    EXPECT_EQ(GetRGB(plat::clWindow), (CRGB{255, 255, 255}));
    EXPECT_EQ(GetRGB(plat::clHighlight), (CRGB{0, 120, 215}));
}

TEST(ColorUtilities, GetColorSatIsTheTruncatedMeanOnAScale)
{
    // The level is the channel mean times the scale over 255, cut to a whole number. For 0xD77800
    // the sum 335 over 3 gives 111, and for 0x202020 the value 32 * 100 / 255 = 12.5 gives 12.
    const struct {
        TColor color;
        int ofing;
        int level;
    } cases[] = {
        {0xD77800, 255, 111},        // the default accent
        {0xFFFFFF, 100, 100},        {0x000000, 100, 0},
        {0x202020, 100, 12},         {0x7F7F7F, 100, 49},  // 49.8 truncates
        {0xA6A6A6, 100, 65},         {0xA5A5A5, 100, 64},
        {plat::clWindow, 100, 100},  // resolved to white before measuring
        {plat::clBtnFace, 255, 240},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetColorSat(c.color, c.ofing), c.level) << std::hex << c.color << " at " << std::dec << c.ofing;
    EXPECT_EQ(GetColorSat(CRGB{0, 30, 90}, 255), 40);
}

TEST(ColorUtilities, ChangeColorSatShiftsEveryChannelAndClamps)
{
    // The amount is added to each channel as it is, not as a percentage: 0x80 + 200 stops at 255
    // while the zero channels become 200, or 0xC8. The two int limits check that the sum clamps
    // instead of wrapping round.
    const struct {
        TColor color;
        int perc;
        TColor result;
    } cases[] = {
        {0x000000, -20, 0x000000},
        {0x000080, 200, 0xC8C8FF},
        {0xFFFFFF, -10, 0xF5F5F5},
        {0x102030, 16, 0x203040},
        {0x102030, 0, 0x102030},
        {plat::clWindow, -10, 0xF5F5F5},  // system colours resolve first
        {0x102030, std::numeric_limits<int>::max(), 0xFFFFFF},
        {0x102030, std::numeric_limits<int>::min(), 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeColorSat(c.color, c.perc), c.result) << std::hex << c.color << " by " << std::dec << c.perc;
}

TEST(ColorUtilities, ColorBlendWeighsWithHalfEvenRoundingAndFloors)
{
    // The percentage becomes a weight of 255, and color2 moves towards color1 by the floor of
    // difference * weight / 256. At 50 the weight 127.5 rounds to 128, so white over black gives
    // 255 * 128 / 256 = 127, or 0x7F. At 100 the weight is 255, not 256, which is why a rising
    // channel stops at 0xFE.
    const struct {
        TColor color1;
        TColor color2;
        quint8 percent;
        TColor result;
    } cases[] = {
        {0xFFFFFF, 0x000000, 50, 0x7F7F7F},
        {0xABCDEF, 0x123456, 0, 0x123456},
        {0xFFFFFF, 0x000000, 100, 0xFEFEFE},  // one step short going up
        {0x000000, 0xFFFFFF, 100, 0x000000},  // reaches the end going down
        {0xFFFFFF, 0x000000, 10, 0x191919},   // weight 26
        {0xFFFFFF, 0x000000, 30, 0x4B4B4B},   // 76.5 rounds to the even 76, not 77
        {0x0000FF, 0xFF0000, 50, 0x7F007F},   // the falling channel floors toward minus infinity
        {plat::clWindow, plat::clBlack, 50, 0x7F7F7F},
    };
    // The cast to int matters in the message: a quint8 would print as a character.
    for (const auto& c : cases)
        EXPECT_EQ(ColorBlend(c.color1, c.color2, c.percent), c.result)
            << std::hex << c.color1 << " over " << c.color2 << " at " << std::dec << int(c.percent);
}

TEST(ColorUtilities, FontColorForBackgroundPicksBlackOnLight)
{
    // The text turns black between 0xA5A5A5 and 0xA6A6A6, whose levels on a scale of 100 are 64
    // and 65.
    const struct {
        TColor background;
        TColor text;
    } cases[] = {
        {0xFFFFFF, plat::clBlack}, {0x202020, plat::clWhite}, {0xA6A6A6, plat::clBlack},
        {0xA5A5A5, plat::clWhite}, {plat::clWindow, plat::clBlack}, {plat::cl3DDkShadow, plat::clWhite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontColorForBackground(c.background), c.text) << std::hex << c.background;
}

TEST(ColorUtilities, BlendWeighsByAPercentTimes255Hundredths)
{
    // Unlike ColorBlend the weight is A * 2.55, whose double product falls just below the
    // half at 50 and 90.
    const struct {
        // At 50 the weight is 127, one less than in ColorBlend, so white over black gives 255 *
        // 127 / 256 = 126, or 0x7E. In the red over blue case the falling channel loses 126.5,
        // floored to a loss of 127, and ends at 128, or 0x80.
        TColor color1;
        TColor color2;
        quint8 a;
        TColor result;
    } cases[] = {
        {0xFFFFFF, 0x000000, 50, 0x7E7E7E},  // weight 127
        {0xFFFFFF, 0x000000, 90, 0xE4E4E4},  // weight 229
        {0xFFFFFF, 0x000000, 10, 0x191919},  // 25.5 rounds to the even 26
        {0xFFFFFF, 0x000000, 100, 0xFEFEFE}, // one step short going up
        {0x000000, 0xFFFFFF, 100, 0x000000}, // reaches the end going down
        {0xABCDEF, 0x123456, 0, 0x123456},
        {0x0000FF, 0xFF0000, 50, 0x80007E},  // the falling channel floors toward minus infinity
        {plat::clWindow, plat::clBlack, 100, 0xFEFEFE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Blend(c.color1, c.color2, c.a), c.result)
            << std::hex << c.color1 << " over " << c.color2 << " at " << std::dec << int(c.a);
}

TEST(ColorUtilities, ClrGrayIsTheChannelMeanInEveryChannel)
{
    // A single full channel gives 255 div 3 = 85, or 0x55.
    EXPECT_EQ(ClrGray(0x0000FF), 0x555555u);
    EXPECT_EQ(ClrGray(0xC57517), 0x707070u);  // (23 + 117 + 197) div 3 = 112
    EXPECT_EQ(ClrGray(0x020100), 0x010101u);  // 3 div 3
    EXPECT_EQ(ClrGray(0x010100), 0x000000u);  // 2 div 3 truncates
    EXPECT_EQ(ClrGray(plat::clWindow), 0xFFFFFFu);
}
