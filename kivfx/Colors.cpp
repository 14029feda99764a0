/*
 * Supplies the colour sets' defaults, resolves a set to one mode and does the channel arithmetic
 * behind fades and title bars. ColorBlend yields the background for each step of a form's fade,
 * and PrepareCustomTitleBar then derives the button and text shades from it with GetColorLight and
 * ChangeColorLight. Nothing here keeps state between calls.
 */
#include "kivfx/Colors.h"

#include "kiv/Rounding.h"

#include <algorithm>

namespace kivfx {

FXColorSets::FXColorSets(bool FocusControl, QObject* owner)
    : FXPersistentColor(owner),
      FAccent(DEFAULT_ACCENT_COLOR),
      FLightBackGround(FocusControl ? DEFAULT_LIGHT_BACKGROUNDCONTROL_COLOR : DEFAULT_LIGHT_BACKGROUND_COLOR),
      FLightForeground(DEFAULT_LIGHT_FOREGROUND_COLOR),
      FDarkBackGround(FocusControl ? DEFAULT_DARK_BACKGROUNDCONTROL_COLOR : DEFAULT_DARK_BACKGROUND_COLOR),
      FDarkForeground(DEFAULT_DARK_FOREGROUND_COLOR)
{
}

// Copies the values out, so later changes to Colors don't show here; a new set has to be built
// after each change.
FXColorSet::FXColorSet(const FXColorSets& Colors, bool DarkColor)
    : Accent(Colors.Accent()),
      BackGround(DarkColor ? Colors.DarkBackGround() : Colors.LightBackGround()),
      ForeGround(DarkColor ? Colors.DarkForeGround() : Colors.LightForeGround())
{
}

plat::TColor ChangeColorLight(plat::TColor clr, int changeby)
{
    const plat::TColor rgb = plat::ColorToRGB(clr);
    // The sum is clamped as an int before it becomes a byte, so 250 + 30 gives 255 and doesn't
    // wrap to 24.
    auto shift = [changeby](int channel) { return quint8(std::clamp(channel + changeby, 0, 255)); };
    return plat::RGB(shift(plat::GetRValue(rgb)), shift(plat::GetGValue(rgb)), shift(plat::GetBValue(rgb)));
}

int GetColorLight(plat::TColor clr)
{
    return (plat::GetRValue(clr) + plat::GetGValue(clr) + plat::GetBValue(clr)) / GRAYSCALE_DIV_CONST;
}

plat::TColor GetTextColorFromBackground(plat::TColor BackGround)
{
    return GetColorLight(BackGround) <= 150 ? GENERIC_DARK_FONT_COLOR : GENERIC_LIGHT_FONT_COLOR;
}

plat::TColor ColorBlend(plat::TColor Color1, plat::TColor Color2, quint8 A)
{
    // A x 2.55 taken exactly (A x 255 / 100): 50 % weighs 127.5, a tie, so 128.
    const int w = quint8(kiv::RoundHalfEven(A * 255 / 100.0));
    // Full weight is 255 of 256, so a rising channel stops one short: from 32 to 243, A = 100
    // gives 32 + (211 * 255 >> 8) = 242. A must not exceed 100, since 101 would wrap the weight to
    // 2.
    const plat::TColor c1 = plat::ColorToRGB(Color1);
    const plat::TColor c2 = plat::ColorToRGB(Color2);
    // An arithmetic shift: the floor is taken toward minus infinity.
    auto mix = [w](int a, int b) { return quint8(b + (((a - b) * w) >> 8)); };
    return plat::RGB(mix(plat::GetRValue(c1), plat::GetRValue(c2)), mix(plat::GetGValue(c1), plat::GetGValue(c2)),
                     mix(plat::GetBValue(c1), plat::GetBValue(c2)));
}

void PrepareCustomTitleBar(FXTitleBarColors& TitleBar, plat::TColor Background, plat::TColor Foreground)
{
    // Background 0x202020 has light 32, so sB is 30 and the pressed shade 0x3E3E3E; foreground
    // 0xFFFFFF has light 255, so sF is -30 and the inactive text 0xE1E1E1.
    const int sB = GetColorLight(Background) >= 100 ? -30 : 30;
    const int sF = GetColorLight(Foreground) >= 100 ? -30 : 30;

    TitleBar.BackgroundColor = Background;
    TitleBar.InactiveBackgroundColor = Background;
    TitleBar.ButtonBackgroundColor = Background;
    TitleBar.ButtonInactiveBackgroundColor = Background;
    TitleBar.ButtonHoverBackgroundColor = ChangeColorLight(Background, sF / 2);
    TitleBar.ButtonPressedBackgroundColor = ChangeColorLight(Background, sB);

    TitleBar.ForegroundColor = Foreground;
    TitleBar.ButtonForegroundColor = Foreground;
    TitleBar.ButtonHoverForegroundColor = ChangeColorLight(Foreground, sB / 2);
    TitleBar.InactiveForegroundColor = ChangeColorLight(Foreground, sF);
    TitleBar.ButtonInactiveForegroundColor = ChangeColorLight(Foreground, sF);
    TitleBar.ButtonPressedForegroundColor = ChangeColorLight(Foreground, sF);
}

}  // namespace kivfx
