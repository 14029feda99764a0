#pragma once

// The form kit's colour sets (a form's own colours, the theme manager's system colours, the
// tooltip colours) and its colour arithmetic: lightening by a fixed amount, the mean light
// of a colour, text colour for a background, mixing, and the shades of a custom title bar.

#include "platform/Color.h"

class QObject;

namespace kivfx {

constexpr plat::TColor DEFAULT_ACCENT_COLOR = 0xD47800;
constexpr plat::TColor DEFAULT_LIGHT_BACKGROUND_COLOR = 0xF3F3F3;
constexpr plat::TColor DEFAULT_LIGHT_BACKGROUNDCONTROL_COLOR = 0xFBFBFB;
constexpr plat::TColor DEFAULT_LIGHT_FOREGROUND_COLOR = 0x1B1B1A;
constexpr plat::TColor DEFAULT_DARK_BACKGROUND_COLOR = 0x202020;
constexpr plat::TColor DEFAULT_DARK_BACKGROUNDCONTROL_COLOR = 0x2B2B2B;
constexpr plat::TColor DEFAULT_DARK_FOREGROUND_COLOR = 0xFFFFFF;
constexpr plat::TColor GENERIC_DARK_FONT_COLOR = 0xF3F3F3;   // text on dark backgrounds
constexpr plat::TColor GENERIC_LIGHT_FONT_COLOR = 0x202020;  // text on light backgrounds
constexpr int GRAYSCALE_DIV_CONST = 3;

enum FXColorType : quint8 { fctForeground, fctAccent, fctBackGround, fctContent };

// The base of the colour sets: remembers the object that owns it.
class FXPersistentColor {
public:
    explicit FXPersistentColor(QObject* owner = nullptr) : Owner(owner) {}
    virtual ~FXPersistentColor() = default;

    QObject* Owner;
};

// Accent and a light and a dark pair of background and foreground; used instead of the
// theme's colours while Enabled.
class FXColorSets : public FXPersistentColor {
public:
    // With FocusControl the backgrounds are the lighter ones of controls (0x2B2B2B, 0xFBFBFB),
    // else those of windows (0x202020, 0xF3F3F3).
    explicit FXColorSets(bool FocusControl, QObject* owner = nullptr);

    bool Enabled() const { return FEnable; }
    void SetEnabled(bool v) { FEnable = v; }
    plat::TColor Accent() const { return FAccent; }
    void SetAccent(plat::TColor v) { FAccent = v; }
    plat::TColor LightBackGround() const { return FLightBackGround; }
    void SetLightBackGround(plat::TColor v) { FLightBackGround = v; }
    plat::TColor LightForeGround() const { return FLightForeground; }
    void SetLightForeGround(plat::TColor v) { FLightForeground = v; }
    plat::TColor DarkBackGround() const { return FDarkBackGround; }
    void SetDarkBackGround(plat::TColor v) { FDarkBackGround = v; }
    plat::TColor DarkForeGround() const { return FDarkForeground; }
    void SetDarkForeGround(plat::TColor v) { FDarkForeground = v; }

private:
    bool FEnable = false;
    plat::TColor FAccent;
    plat::TColor FLightBackGround;
    plat::TColor FLightForeground;
    plat::TColor FDarkBackGround;
    plat::TColor FDarkForeground;
};

// The colour sets with an interior shade for each background (the tooltips' border).
class FXCompleteColorSets : public FXPersistentColor {
public:
    explicit FXCompleteColorSets(QObject* owner = nullptr) : FXPersistentColor(owner) {}

    bool Enabled = false;
    plat::TColor Accent = DEFAULT_ACCENT_COLOR;
    plat::TColor LightBackGround = DEFAULT_LIGHT_BACKGROUND_COLOR;
    plat::TColor LightBackGroundInterior = DEFAULT_LIGHT_BACKGROUNDCONTROL_COLOR;
    plat::TColor LightForeGround = DEFAULT_LIGHT_FOREGROUND_COLOR;
    plat::TColor DarkBackGround = DEFAULT_DARK_BACKGROUND_COLOR;
    plat::TColor DarkBackGroundInterior = DEFAULT_DARK_BACKGROUNDCONTROL_COLOR;
    plat::TColor DarkForeGround = DEFAULT_DARK_FOREGROUND_COLOR;
};

// One resolved set: the colours of the current mode.
class FXColorSet : public FXPersistentColor {
public:
    FXColorSet() = default;
    FXColorSet(plat::TColor AAccent, plat::TColor ABackGround, plat::TColor AForeGround)
        : Accent(AAccent), BackGround(ABackGround), ForeGround(AForeGround)
    {
    }
    FXColorSet(const FXColorSets& Colors, bool DarkColor);

    void UpdateSource() {}

    plat::TColor Accent = DEFAULT_ACCENT_COLOR;
    plat::TColor BackGround = 0;
    plat::TColor ForeGround = 0;
};

// The colour resolved to red, green and blue, `changeby` added to each, each clamped to 0..255.
plat::TColor ChangeColorLight(plat::TColor clr, int changeby);
// (red + green + blue) / 3, truncated, from the value's three low bytes as they stand.
int GetColorLight(plat::TColor clr);
// 0xF3F3F3 on backgrounds of light 150 or less, else 0x202020.
plat::TColor GetTextColorFromBackground(plat::TColor BackGround);
// `A` percent (0..100) of Color1 over Color2: weight round(A * 2.55) as a byte, each channel
// c2 + floor((c1 - c2) * w / 256). 0 gives Color2.
plat::TColor ColorBlend(plat::TColor Color1, plat::TColor Color2, quint8 A);

// The colours of a custom title bar and its caption buttons.
struct FXTitleBarColors {
    plat::TColor BackgroundColor = 0;
    plat::TColor InactiveBackgroundColor = 0;
    plat::TColor ButtonBackgroundColor = 0;
    plat::TColor ButtonInactiveBackgroundColor = 0;
    plat::TColor ButtonHoverBackgroundColor = 0;
    plat::TColor ButtonPressedBackgroundColor = 0;
    plat::TColor ForegroundColor = 0;
    plat::TColor ButtonForegroundColor = 0;
    plat::TColor ButtonHoverForegroundColor = 0;
    plat::TColor InactiveForegroundColor = 0;
    plat::TColor ButtonInactiveForegroundColor = 0;
    plat::TColor ButtonPressedForegroundColor = 0;

    friend bool operator==(const FXTitleBarColors&, const FXTitleBarColors&) = default;
};

// Fills the title bar's colours from a background and a foreground: hover and pressed shades
// 15 and 30 lighter on dark colours, darker on light ones.
void PrepareCustomTitleBar(FXTitleBarColors& TitleBar, plat::TColor Background, plat::TColor Foreground);

}  // namespace kivfx
