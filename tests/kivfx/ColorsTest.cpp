// The form kit's colour arithmetic and colour sets, by the values the design gives.
#include "kivfx/Colors.h"

#include <gtest/gtest.h>

namespace {

using namespace kivfx;

TEST(Colors, ChangeColorLightClampsEveryChannel)
{
    // TColor keeps red in the low byte: 0xD77800 is red 0, green 120, blue 215. Adding 50 gives
    // 50, 170 and 265, and the last stops at 255.
    struct Row {
        plat::TColor in;
        int by;
        plat::TColor out;
    } rows[] = {
        {0xD77800, 50, 0xFFAA32},            // the fallback accent brightened: RGB (50, 170, 255)
        {0xFFFFFF, -10, 0xF5F5F5},
        {0x000000, -20, 0x000000},
        {0x102030, 300, 0xFFFFFF},
        {plat::clWindow, -10, 0xF5F5F5},     // a system colour is resolved first (white)
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChangeColorLight(row.in, row.by), row.out) << std::hex << row.in << " by " << std::dec << row.by;
}

TEST(Colors, LightAndTextColour)
{
    // The lightness is the plain mean of the three channels: (1 + 1 + 2) / 3 = 1. Unlike
    // ChangeColorLight and ColorBlend it takes a system colour as it stands, so such a colour has
    // to be resolved beforehand to give a useful answer.
    EXPECT_EQ(GetColorLight(plat::RGB(150, 150, 150)), 150);
    EXPECT_EQ(GetColorLight(plat::RGB(1, 1, 2)), 1);  // truncated
    EXPECT_EQ(GetColorLight(plat::clWindow), 1);      // the raw bytes: 5 / 3, not resolved
    // The text colour switches between a lightness of 150 and 151; 150 still counts as a dark
    // background.
    EXPECT_EQ(GetTextColorFromBackground(plat::RGB(150, 150, 150)), GENERIC_DARK_FONT_COLOR);
    EXPECT_EQ(GetTextColorFromBackground(plat::RGB(151, 151, 151)), GENERIC_LIGHT_FONT_COLOR);
    EXPECT_EQ(GetTextColorFromBackground(0x202020), 0xF3F3F3u);
    EXPECT_EQ(GetTextColorFromBackground(0xF3F3F3), 0x202020u);
}

TEST(Colors, ColorBlendWeighsThePercentOfTheFirstColour)
{
    // The rows fit c2 + floor((c1 - c2) * w / 256) for each channel, where w is the percent scaled
    // to 255 and rounded. For 0x202020 over 0xF3F3F3 at 10, w is 25.5 rounded to 26, the step is
    // -211 * 26 / 256 = -21.4, floored to -22, and 243 - 22 = 221 = 0xDD.
    struct Row {
        plat::TColor c1, c2;
        quint8 a;
        plat::TColor out;
    } rows[] = {
        {0xFFFFFF, 0x000000, 50, 0x7F7F7F},   // weight round(127.5) = 128 (ties to even)
        {0xFFFFFF, 0x000000, 0, 0x000000},
        {0xFFFFFF, 0x000000, 100, 0xFEFEFE},  // 255/256 of the way
        {0x000000, 0xFFFFFF, 100, 0x000000},  // the floor goes toward minus infinity
        {0xFFFFFF, 0x000000, 94, 0xEFEFEF},   // the last step of an 80 ms fade
        {0x202020, 0xF3F3F3, 10, 0xDDDDDD},
        {plat::clWindow, 0x000000, 50, 0x7F7F7F},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ColorBlend(row.c1, row.c2, row.a), row.out) << std::hex << row.c1 << " over " << row.c2 << " at "
                                                             << std::dec << int(row.a);
}

TEST(Colors, TitleBarShades)
{
    // On a light background of 243, hover adds 15 (258, clamped to 255) and pressing takes off 30
    // (213). The text moves the other way: 26, 27, 27 loses 15 on hover and gains 30 when pressed
    // or inactive.
    FXTitleBarColors light;
    PrepareCustomTitleBar(light, 0xF3F3F3, 0x1B1B1A);
    EXPECT_EQ(light.BackgroundColor, 0xF3F3F3u);
    EXPECT_EQ(light.InactiveBackgroundColor, 0xF3F3F3u);
    EXPECT_EQ(light.ButtonBackgroundColor, 0xF3F3F3u);
    EXPECT_EQ(light.ButtonInactiveBackgroundColor, 0xF3F3F3u);
    EXPECT_EQ(light.ButtonHoverBackgroundColor, plat::RGB(255, 255, 255));
    EXPECT_EQ(light.ButtonPressedBackgroundColor, plat::RGB(213, 213, 213));
    EXPECT_EQ(light.ForegroundColor, 0x1B1B1Au);
    EXPECT_EQ(light.ButtonForegroundColor, 0x1B1B1Au);
    EXPECT_EQ(light.ButtonHoverForegroundColor, plat::RGB(11, 12, 12));
    EXPECT_EQ(light.InactiveForegroundColor, plat::RGB(56, 57, 57));
    EXPECT_EQ(light.ButtonInactiveForegroundColor, plat::RGB(56, 57, 57));
    EXPECT_EQ(light.ButtonPressedForegroundColor, plat::RGB(56, 57, 57));

    // A dark background turns the signs round: 32 - 15 = 17 = 0x11 on hover, 32 + 30 = 62 = 0x3E
    // when pressed, and inactive text drops from 255 to 225 = 0xE1.
    FXTitleBarColors dark;
    PrepareCustomTitleBar(dark, 0x202020, 0xFFFFFF);
    EXPECT_EQ(dark.ButtonHoverBackgroundColor, 0x111111u);   // sF / 2 = -15
    EXPECT_EQ(dark.ButtonPressedBackgroundColor, 0x3E3E3Eu); // sB = +30
    EXPECT_EQ(dark.ButtonHoverForegroundColor, 0xFFFFFFu);   // +15, clamped
    EXPECT_EQ(dark.InactiveForegroundColor, 0xE1E1E1u);
}

TEST(Colors, ColourSetsStartFromTheDefaults)
{
    const FXColorSets window(false);
    EXPECT_FALSE(window.Enabled());
    EXPECT_EQ(window.Accent(), 0xD47800u);
    EXPECT_EQ(window.LightBackGround(), 0xF3F3F3u);
    EXPECT_EQ(window.DarkBackGround(), 0x202020u);
    EXPECT_EQ(window.LightForeGround(), 0x1B1B1Au);
    EXPECT_EQ(window.DarkForeGround(), 0xFFFFFFu);
    const FXColorSets control(true);
    EXPECT_EQ(control.LightBackGround(), 0xFBFBFBu);
    EXPECT_EQ(control.DarkBackGround(), 0x2B2B2Bu);

    // The flag picks which half of the sets becomes the single BackGround and ForeGround. A set
    // built from nothing has the default accent but a BackGround of 0.
    const FXColorSet dark(window, true);
    EXPECT_EQ(dark.BackGround, 0x202020u);
    EXPECT_EQ(dark.ForeGround, 0xFFFFFFu);
    const FXColorSet light(window, false);
    EXPECT_EQ(light.BackGround, 0xF3F3F3u);
    EXPECT_EQ(light.ForeGround, 0x1B1B1Au);
    const FXColorSet plain;
    EXPECT_EQ(plain.Accent, 0xD47800u);
    EXPECT_EQ(plain.BackGround, 0u);

    const FXCompleteColorSets tips;
    EXPECT_EQ(tips.LightBackGroundInterior, 0xFBFBFBu);
    EXPECT_EQ(tips.DarkBackGroundInterior, 0x2B2B2Bu);
}

}  // namespace
