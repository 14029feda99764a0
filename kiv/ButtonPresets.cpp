/*
 * Turns a preset kind into concrete button settings and writes them into the button. A table of
 * optional values is built per kind, and ApplyPreset works in layers: colours derived from the
 * preset's base colour first, then a few fixed resets, then the table, so a later layer wins.
 * Since this runs at paint time, a preset that stays selected overwrites manual changes to the
 * settings it covers again and again. The kit-wide switch feeds in earlier, by overwriting the
 * button's own kind and colour before they are read here.
 */
#include "kiv/ButtonPresets.h"

#include "kiv/Button.h"
#include "kiv/ColorUtilities.h"

#include <optional>

namespace kiv {

// Plain globals: assigning them repaints nothing, and a button picks the values up only when its
// next check for them runs.
bool GlobalSync = false;
CButtonPreset gspreset = cbprFluent;
// Also read while GlobalSync is off, by buttons whose kind is cbprGlobalApplyColor.
plat::TColor gspresetcolor = 0xFF0000;

namespace {

struct FontLook {
    // Converted with fromLatin1 when imposed, so the name must stay within Latin-1.
    const char* Name;
    int Size;
    plat::TFontStyles Style;
};

// The settings one kind imposes; an empty value keeps the button's own.
struct PresetLook {
    std::optional<CButtonIcon> ButtonIcon;
    std::optional<bool> SubTextEnabled;
    std::optional<int> SubTextFontSize;
    std::optional<bool> ParentColor;
    std::optional<CButtonAnimateEngine> PAAnimateEngine;
    std::optional<bool> FormSyncedColor;
    std::optional<bool> EnableAlternativeColors;
    std::optional<int> RoundAmount;
    std::optional<FontLook> Font;
    std::optional<int> PenWidth;
    std::optional<bool> FlatButton;
    std::optional<bool> UnderLineEnable;
    std::optional<bool> UnderLineRound;
    std::optional<int> UnderLineThicknes;
    std::optional<bool> PressAnimation;
    std::optional<int> PAShrinkAmount;
    std::optional<int> PADelay;
    std::optional<bool> RoundTransparent;
    std::optional<bool> FadeAnimation;
    std::optional<int> FASpeed;
    std::optional<plat::TColor> PenColor;
    std::optional<plat::TColor> AltHoverColor;
    std::optional<plat::TColor> AltPressColor;
    std::optional<plat::TColor> ColorsEnter;
    std::optional<plat::TColor> ColorsLeave;
    std::optional<plat::TColor> ColorsDown;
    std::optional<plat::TColor> ColorsBLine;
    std::optional<plat::TColor> TextEnter;
    std::optional<plat::TColor> TextLeave;
    std::optional<plat::TColor> TextDown;
    // Metro's pressed colours follow the background: white on white is unreadable.
    bool MetroPressedColors = false;
};

// Names no colours at all, so the face and caption keep what the accent or the base colour gave
// them. The rim is different: FormSyncedColor makes painting take the pen colour from the form or
// style, whatever was stored before.
PresetLook fluentLook(int roundAmount, bool flat)
{
    PresetLook look;
    look.SubTextEnabled = false;
    look.ParentColor = true;
    look.PAAnimateEngine = cbneAtDraw;
    look.FormSyncedColor = true;
    look.EnableAlternativeColors = false;
    look.RoundAmount = roundAmount;
    look.Font = FontLook{"Segoe UI Semibold", 12, {}};
    look.PenWidth = 0;
    look.FlatButton = flat;
    look.UnderLineEnable = true;
    look.UnderLineRound = true;
    look.UnderLineThicknes = 6;
    look.PressAnimation = false;
    look.RoundTransparent = true;
    look.FadeAnimation = true;
    look.FASpeed = 10;
    return look;
}

PresetLook metroLook(CButtonPreset kind)
{
    PresetLook look;
    // Only the link variant shows the second line, and it sets its caption bold to stand out from
    // it.
    look.SubTextEnabled = kind == cbprMetroLink;
    look.PAAnimateEngine = cbneAtDraw;
    look.FormSyncedColor = false;
    look.EnableAlternativeColors = false;
    look.RoundAmount = 0;
    look.Font = FontLook{"Segoe UI Semibold", 12, kind == cbprMetroLink ? plat::TFontStyles{plat::fsBold} : plat::TFontStyles{}};
    look.PenWidth = kind == cbprMetroSimple ? 0 : 2;
    look.FlatButton = false;
    look.ColorsBLine = 0xFFFFFF;
    look.UnderLineEnable = false;
    look.PressAnimation = false;
    look.RoundTransparent = false;
    // The other Metro kinds change colour at once. FASpeed is left unset, so cbprMetroFade runs
    // with whatever step count the button already has.
    look.FadeAnimation = kind == cbprMetroFade;
    // cbprMetroFade is in neither branch and keeps the pressed colours that the accent or base
    // colour produced.
    if (kind == cbprMetro || kind == cbprMetroLink) {
        look.MetroPressedColors = true;
    } else if (kind == cbprMetroSimple) {
        look.ColorsDown = 0x000000;
        look.TextDown = 0xFFFFFF;
    }
    return look;
}

PresetLook grayLook()
{
    PresetLook look;
    look.SubTextEnabled = false;
    // The one look that shrinks the real bounds and font when pressed instead of just the painted
    // face. With 2 steps and 2 ms before each, the shrink waits about 4 ms in total.
    look.PAAnimateEngine = cbneComponent;
    look.FormSyncedColor = false;
    look.EnableAlternativeColors = true;
    look.RoundAmount = 0;
    look.Font = FontLook{"Segoe UI", 10, {}};
    look.PenWidth = 3;
    look.FlatButton = false;
    look.UnderLineEnable = false;
    look.PressAnimation = true;
    look.PAShrinkAmount = 2;
    look.PADelay = 2;
    look.RoundTransparent = false;
    // At rest the rim equals the face, 0x4E4E4E, so the 3 wide border does not show. Hovering
    // changes only the rim to 0x878787, and pressing brings the face to that same value. The
    // preset's base colour is therefore not visible in this look.
    look.PenColor = 0x4E4E4E;
    look.AltHoverColor = 0x878787;
    look.AltPressColor = 0x878787;
    look.ColorsDown = 0x878787;
    look.ColorsLeave = 0x4E4E4E;
    look.ColorsEnter = 0x4E4E4E;
    look.TextLeave = 0xFFFFFF;
    look.TextDown = 0xFFFFFF;
    look.TextEnter = 0xFFFFFF;
    look.FadeAnimation = true;
    look.FASpeed = 10;
    return look;
}

PresetLook classicLook(CButtonPreset kind)
{
    PresetLook look;
    look.SubTextEnabled = false;
    look.PAAnimateEngine = cbneAtDraw;
    look.FormSyncedColor = false;
    look.RoundAmount = 0;
    look.Font = FontLook{"Tahoma", 8, {}};
    look.PenWidth = 1;
    look.FlatButton = false;
    look.UnderLineEnable = false;
    look.PressAnimation = false;
    look.RoundTransparent = false;
    // System colours rather than fixed values, so the caption follows the desktop's colour scheme
    // in all three states.
    look.TextLeave = plat::clWindowText;
    look.TextDown = plat::clWindowText;
    look.TextEnter = plat::clWindowText;
    look.FadeAnimation = true;
    look.FASpeed = 10;
    if (kind == cbprWin32) {
        // Only cbprWin32 gives the rim its own hover and pressed colours; the two classic kinds
        // keep one rim colour and differ from each other in that colour alone.
        look.EnableAlternativeColors = true;
        look.ColorsDown = 0xF7E4CC;
        look.ColorsLeave = 0xE1E1E1;
        look.ColorsEnter = 0xFBF1E5;
        look.PenColor = 0xADADAD;
        look.AltHoverColor = 0xD77800;
        look.AltPressColor = 0x995400;
    } else {
        look.EnableAlternativeColors = false;
        look.ColorsDown = plat::clBtnShadow;
        look.ColorsLeave = plat::clBtnFace;
        look.ColorsEnter = 0xFFFFFF;
        look.PenColor = kind == cbprClassic ? 0x808080 : 0xFF0000;
    }
    return look;
}

// Sets no caption font, so the button's own stays, including one left behind by an earlier preset.
// The same holds for the second line's size under cbprLink, as only cbprAeroLink sets it.
PresetLook linkLook(CButtonPreset kind)
{
    PresetLook look;
    look.ButtonIcon = cicArrow;
    look.SubTextEnabled = true;
    look.PAAnimateEngine = cbneAtDraw;
    look.FormSyncedColor = false;
    look.EnableAlternativeColors = true;
    look.RoundAmount = 0;
    look.FlatButton = false;
    look.UnderLineEnable = false;
    look.PressAnimation = false;
    look.RoundTransparent = false;
    look.FadeAnimation = true;
    look.FASpeed = 10;
    look.TextLeave = 0xDA8B27;
    look.PenColor = 0xE1E1E1;
    if (kind == cbprAeroLink) {
        look.SubTextFontSize = 8;
        look.PenWidth = 1;
        look.ColorsDown = 0xD8D8D8;
        look.ColorsLeave = 0xF0F0F0;
        // The face is the same at rest and hovered, so hovering shows only in the rim, 0xE1E1E1 to
        // 0xD8D8D8, and in the caption colour.
        look.ColorsEnter = 0xF0F0F0;
        look.TextDown = 0x732006;
        look.TextEnter = 0xE54A07;
        look.AltHoverColor = 0xD8D8D8;
        look.AltPressColor = 0xC0C0C0;
    } else {
        look.PenWidth = 3;
        look.ColorsDown = 0xF7E4CC;
        look.ColorsLeave = 0xE1E1E1;
        look.ColorsEnter = 0xFBF1E5;
        look.TextDown = 0xDA8B27;
        look.TextEnter = 0xDA8B27;
        look.AltHoverColor = 0xEAD2B4;
        look.AltPressColor = 0xF7E4CC;
    }
    return look;
}

PresetLook lookOf(CButtonPreset kind)
{
    switch (kind) {
    case cbprFluent:
        return fluentLook(10, false);
    case cbprFluentFlat:
        return fluentLook(10, true);
    case cbprFluentRound:
        return fluentLook(25, false);
    case cbprMetro:
    case cbprMetroLink:
    case cbprMetroSimple:
    case cbprMetroFade:
        return metroLook(kind);
    case cbprFluentGray:
        return grayLook();
    case cbprClassic:
    case cbprNewClassic:
    case cbprWin32:
        return classicLook(kind);
    case cbprAeroLink:
    case cbprLink:
        return linkLook(kind);
    // An empty look is not a no-op for cbprGlobalApplyColor: ApplyPreset still derives its colours
    // and performs its fixed resets, while shape, font and animation stay the button's own.
    default:  // cbprCustom, cbprGlobalApplyColor
        return {};
    }
}

// Tests for presence, not truth: an imposed false or a pen width of 0 is written, and only an
// empty optional leaves the setting alone.
template <typename T, typename Setter>
void impose(const std::optional<T>& value, Setter set)
{
    if (value)
        set(*value);
}

}  // namespace

bool CButton::CheckForGlobalSync()
{
    if (!GlobalSync)
        return false;
    // Overwrites the button's own choice, which does not come back when the switch is turned off.
    // GlobalPresetExcept is not consulted here but in ApplyPreset, so an exempt button still has
    // its stored kind and colour replaced.
    FPreset->SetKind(gspreset);
    FPreset->SetColor(gspresetcolor);
    return true;
}

// Runs inside Paint, so it writes the settings without the repaint their setters add.
void CButton::ApplyPreset(const CButtonPresets* Value)
{
    if (Value && Value != FPreset.get())
        FPreset->AssignValues(*Value);
    // Read after the copy above, so a passed group takes effect in this same call. The local copy
    // also keeps the kind stable for the rest of the method.
    const CButtonPreset kind = FPreset->Kind();
    if (kind == cbprCustom)
        return;
    if (FPen->GlobalPresetExcept() && kind != cbprGlobalApplyColor)
        return;
    // Must come before the base colour is read below, or this pass would derive its colours from
    // the previous one.
    if (kind == cbprGlobalApplyColor)
        FPreset->SetColor(gspresetcolor);

    // With an accent source chosen, the face and caption colours belong to the accent, so the
    // preset's base colour is ignored. Colours named by the look itself are still imposed further
    // down.
    if (FAccent == acNone) {
        const plat::TColor base = FPreset->Color();
        // White needs its own set because the other branch writes white captions, which would
        // vanish on a white face. Here the captions are black, and pressing inverts the pair to
        // white on 0x000000.
        if (base == 0xFFFFFF) {
            FTextColors->SetEnter(0x000000);
            FTextColors->SetDown(0xFFFFFF);
            FTextColors->SetLeave(0x000000);
            // Without PenColorAuto the rim keeps the colour set on the button, unless the look
            // names one.
            if (FPreset->PenColorAuto())
                FPen->SetColor(0x000000);
            FColors->SetLeave(0xFFFFFF);
            FColors->SetEnter(ChangeColorSat(0xFFFFFF, -25));
            FColors->SetDown(0x000000);
            FColors->SetBLine(0x000000);
        } else {
            FTextColors->SetEnter(0xFFFFFF);
            FTextColors->SetDown(ChangeColorSat(FTextColors->Leave(), -5));
            FTextColors->SetLeave(0xFFFFFF);
            if (FPreset->PenColorAuto())
                FPen->SetColor(0xFFFFFF);
            FColors->SetLeave(base);
            FColors->SetEnter(ChangeColorSat(base, 40));
            FColors->SetDown(ChangeColorSat(base, -40));
            FColors->SetBLine(ChangeColorSat(base, -40));
        }
    }

    const PresetLook look = lookOf(kind);
    // These resets give each kind the same starting point, so a hidden caption or complete
    // flatness does not survive a preset. They have to precede the look, which may switch the
    // alternative rim colours on again.
    FEnableCaption = true;
    FFlatComplete = false;
    FPen->SetEnableAlternativeColors(false);
    // Every kind switches the parent colour off; some switch it on again. Set it once, so an
    // unchanged value does not ask for another paint.
    SetParentColor(look.ParentColor.value_or(false));

    impose(look.ButtonIcon, [this](CButtonIcon v) { FCIcon = v; });
    impose(look.SubTextEnabled, [this](bool v) { FEnableSubText = v; });
    impose(look.SubTextFontSize, [this](int v) { FSubTextFont.SetSize(v); });
    impose(look.PAAnimateEngine, [this](CButtonAnimateEngine v) { FAnimations->SetPAAnimateEngine(v); });
    impose(look.FormSyncedColor, [this](bool v) { FPen->SetFormSyncedColor(v); });
    impose(look.EnableAlternativeColors, [this](bool v) { FPen->SetEnableAlternativeColors(v); });
    impose(look.RoundAmount, [this](int v) { FRoundAmount = v; });
    // The style is replaced as a whole, so going from cbprMetroLink to cbprMetro also drops the
    // bold.
    impose(look.Font, [this](const FontLook& v) {
        FFont.SetName(QString::fromLatin1(v.Name));
        FFont.SetSize(v.Size);
        FFont.SetStyle(v.Style);
    });
    impose(look.PenWidth, [this](int v) { FPen->SetWidth(v); });
    impose(look.FlatButton, [this](bool v) { FFlatBT = v; });
    // Written straight to the fields through friendship, because this group's setters repaint the
    // owner and would start a paint from within a paint.
    impose(look.UnderLineEnable, [this](bool v) { FUnderLine->FUnderLn = v; });
    impose(look.UnderLineRound, [this](bool v) { FUnderLine->FUnderLnRound = v; });
    impose(look.UnderLineThicknes, [this](int v) { FUnderLine->FUnderThick = v; });
    impose(look.PressAnimation, [this](bool v) { FAnimations->SetPressAnimation(v); });
    impose(look.PAShrinkAmount, [this](int v) { FAnimations->SetPAShrinkAmount(v); });
    impose(look.PADelay, [this](int v) { FAnimations->SetPADelay(v); });
    impose(look.RoundTransparent, [this](bool v) { FTransparent = v; });
    impose(look.FadeAnimation, [this](bool v) { FAnimations->SetFadeAnimation(v); });
    impose(look.FASpeed, [this](int v) { FAnimations->SetFASpeed(v); });
    impose(look.PenColor, [this](plat::TColor v) { FPen->SetColor(v); });
    impose(look.AltHoverColor, [this](plat::TColor v) { FPen->SetAltHoverColor(v); });
    impose(look.AltPressColor, [this](plat::TColor v) { FPen->SetAltPressColor(v); });
    impose(look.ColorsEnter, [this](plat::TColor v) { FColors->SetEnter(v); });
    impose(look.ColorsLeave, [this](plat::TColor v) { FColors->SetLeave(v); });
    impose(look.ColorsDown, [this](plat::TColor v) { FColors->SetDown(v); });
    impose(look.ColorsBLine, [this](plat::TColor v) { FColors->SetBLine(v); });
    impose(look.TextEnter, [this](plat::TColor v) { FTextColors->SetEnter(v); });
    impose(look.TextLeave, [this](plat::TColor v) { FTextColors->SetLeave(v); });
    impose(look.TextDown, [this](plat::TColor v) { FTextColors->SetDown(v); });
    if (look.MetroPressedColors) {
        // Has to follow every write to the pen colour. With no accent, an automatic pen and a base
        // other than white, the pen is 0xFFFFFF, so a pressed button becomes white with a black
        // caption; a white base makes the pen 0x000000 and gives the reverse.
        const bool whiteBackground = FPen->Color() == 0xFFFFFF;
        FColors->SetDown(whiteBackground ? 0xFFFFFF : 0x000000);
        FTextColors->SetDown(whiteBackground ? 0x000000 : 0xFFFFFF);
    }

    // Falling back to cbprCustom makes the next call return early, so the imposed values become
    // ordinary settings that can be edited and kept. While GlobalSync is on, the next check
    // restores the kit-wide kind and the look is imposed again.
    if (FPreset->ApplyOnce())
        FPreset->SetKind(cbprCustom);
}

}  // namespace kiv
