#pragma once

// CButton: the kit's push button. It paints itself completely on its own canvas: a
// background rim in the pen colour, a face whose colour fades between the mouse states, a
// caption with an optional second line, a picture or glyph icon, an optional underline bar,
// rounded corners in the background colour and an optional press animation. Its colours can
// follow the system accent, and a preset (ButtonPresets.h) can impose a complete look.
//
// Setters store the value and repaint at once (Paint runs synchronously), as the option
// groups say; the option groups themselves only store, the button re-reads them at every
// paint.

#include "kiv/ButtonPresets.h"
#include "kiv/Components.h"
#include "kiv/ZiruvUrova.h"
#include "platform/Control.h"
#include "platform/Fonts.h"
#include "platform/Graphic.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat {
class Bitmap;
class Timer;
}  // namespace plat

namespace kiv {

// Where the icon sits relative to the caption.
enum CPosition : quint8 { cpLeft, cpRight, cpTop, cpBottom };
enum CButtonState : quint8 { mbsLeave, mbsEnter, mbsDown };
// cbneComponent shrinks the real bounds and font; cbneAtDraw shrinks only the painted face.
enum CButtonAnimateEngine : quint8 { cbneComponent, cbneAtDraw };
enum CButtonIcon : quint8 {
    cicNone,
    cicSegoeFluent,
    cicYes,
    cicNo,
    cicTrueYes,
    cicNoAllow,
    cicQuestion,
    cicWarning,
    cicStart,
    cicNext,
    cicBack,
    cicUp,
    cicDown,
    cicArrow,
    cicEnter,
    cicRetry,
    cicDownload,
    cicUpload,
    cicSearch,
    cicSearchL,
};

// The icon text of a glyph icon; cicSegoeFluent draws `segoeIcon`, cicNone nothing.
QString ButtonIconText(CButtonIcon icon, const QString& segoeIcon);

class CButton;
using CButtonStateChange = std::function<void(CButton* Sender, CButtonState State)>;

// Face colours (Colors) and caption colours (TextColors). BLine is the underline colour in
// Colors and the caption colour of a disabled flat button in TextColors.
class CButtonColors : public TStateColors {
public:
    CButtonColors(QObject* owner, plat::TColor enter, plat::TColor leave, plat::TColor down, plat::TColor line)
        : TStateColors(owner, enter, leave, down), FLine(line)
    {
    }

    plat::TColor BLine() const { return FLine; }
    void SetBLine(plat::TColor value) { FLine = value; }

private:
    plat::TColor FLine;
};

// The background rim: Color fills the control behind the face and paints the rounded corners.
class CButtonPen : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    plat::TColor Color() const { return FColor; }
    void SetColor(plat::TColor value) { FColor = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    // The alternative colours replace Color while hovered and pressed.
    bool EnableAlternativeColors() const { return FEnablePenAlt; }
    void SetEnableAlternativeColors(bool value) { FEnablePenAlt = value; }
    // Take Color from the form or the visual style at every paint.
    bool FormSyncedColor() const { return FSyncBgColor; }
    void SetFormSyncedColor(bool value) { FSyncBgColor = value; }
    plat::TColor AltPressColor() const { return FCPenDown; }
    void SetAltPressColor(plat::TColor value) { FCPenDown = value; }
    plat::TColor AltHoverColor() const { return FCPenHover; }
    void SetAltHoverColor(plat::TColor value) { FCPenHover = value; }
    // Presets other than cbprGlobalApplyColor are not applied.
    bool GlobalPresetExcept() const { return exceptpreset; }
    void SetGlobalPresetExcept(bool value) { exceptpreset = value; }

private:
    plat::TColor FColor = plat::clWindow;
    int FWidth = 0;
    bool FEnablePenAlt = false;
    bool FSyncBgColor = false;
    plat::TColor FCPenDown = 0;
    plat::TColor FCPenHover = 0;
    bool exceptpreset = false;
};

class CButtonAnimations : public TMPersistent {
public:
    CButtonAnimations() : TMPersistent(nullptr) {}

    bool PressAnimation() const { return FPAn; }
    void SetPressAnimation(bool value) { FPAn = value; }
    bool FadeAnimation() const { return FFadeAnimation; }
    void SetFadeAnimation(bool value) { FFadeAnimation = value; }
    // Milliseconds before each press-animation step.
    int PADelay() const { return FAnimdelay; }
    void SetPADelay(int value) { FAnimdelay = value; }
    // Number of press-animation steps.
    int PAShrinkAmount() const { return FAnimshq; }
    void SetPAShrinkAmount(int value) { FAnimshq = value; }
    // Number of fade steps. Below 1 there is no fade: a state change shows its colours at once.
    int FASpeed() const { return FFadeSpeed; }
    void SetFASpeed(int value) { FFadeSpeed = value; }
    CButtonAnimateEngine PAAnimateEngine() const { return FAnimateEngine; }
    void SetPAAnimateEngine(CButtonAnimateEngine value) { FAnimateEngine = value; }

    // Progress of the current colour fade, 0 to FASpeed. It starts as a finished fade of the
    // default length, so a state change that starts no fade shows its colours at once.
    int TimeProg = 10;

private:
    bool FPAn = false;
    bool FFadeAnimation = true;
    int FAnimdelay = 2;
    int FAnimshq = 6;
    int FFadeSpeed = 10;
    CButtonAnimateEngine FAnimateEngine = cbneAtDraw;
};

class CButtonUnderLine : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    // Each setter repaints the owning button.
    int UnderLineThicknes() const { return FUnderThick; }
    void SetUnderLineThicknes(int value);
    bool Enable() const { return FUnderLn; }
    void SetEnable(bool value);
    bool UnderLineRound() const { return FUnderLnRound; }
    void SetUnderLineRound(bool value);

private:
    friend class CButton;
    void repaintOwner();

    int FUnderThick = 6;
    bool FUnderLn = true;
    bool FUnderLnRound = true;
};

// The right-hand gradient colour per state.
class CButtonGradientSet : public TStateColors {
public:
    explicit CButtonGradientSet(QObject* owner) : TStateColors(owner, 0xFF00FF, 0x0000FF, 0x000080) {}

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

private:
    bool FEnabled = false;
};

// Caption size from the button width; -1 means no limit. An empty caption has no width to
// scale by and keeps the font's size.
class CButtonFontAutoSize : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    int Max() const { return FMax; }
    void SetMax(int value) { FMax = value; }
    int Min() const { return FMin; }
    void SetMin(int value) { FMin = value; }

private:
    bool FEnabled = false;
    int FMax = -1;
    int FMin = -1;
};

class CButton : public plat::CustomControl {
    // Without it, qobject_cast and findChildren take any control for a button.
    Q_OBJECT
public:
    explicit CButton(QWidget* parent = nullptr);
    ~CButton() override;

    QString Text() const { return FText; }
    void SetText(const QString& value);
    // The caption font; changing it in place does not repaint, SetFont does.
    plat::TFont& Font() { return FFont; }
    const plat::TFont& Font() const { return FFont; }
    void SetFont(const plat::TFont& value);
    bool ShowCaption() const { return FEnableCaption; }
    void SetShowCaption(bool value);
    QString SubText() const { return FSubText; }
    void SetSubText(const QString& value);
    bool SubTextEnabled() const { return FEnableSubText; }
    void SetSubTextEnabled(bool value);
    plat::TFont& SubTextFont() { return FSubTextFont; }
    const plat::TFont& SubTextFont() const { return FSubTextFont; }
    void SetSubTextFont(const plat::TFont& value);
    plat::TAlignment Allignment() const { return FAlign; }
    void SetAllignment(plat::TAlignment value);
    // Distance of left- or right-aligned content from the edge.
    int TextWallSpacing() const { return FTxtWSpace; }
    void SetTextWallSpacing(int value);
    CButtonIcon ButtonIcon() const { return FCIcon; }
    void SetButtonIcon(CButtonIcon value);
    // The glyph text of cicSegoeFluent, and whether it comes from the older symbol face.
    QString BSegoeIcon() const { return FSegoeIcon; }
    void SetBSegoeIcon(const QString& value);
    bool BSegoeMetro() const { return FSegoeMetro; }
    void SetBSegoeMetro(bool value);
    // The picture icon; when it holds a graphic it replaces the glyph.
    plat::Picture& BPicture() { return FBitmap; }
    const plat::Picture& BPicture() const { return FBitmap; }
    void SetBPicture(const plat::Picture& value);
    CPosition BImageLayout() const { return FImageLayout; }
    void SetBImageLayout(CPosition value);
    // Kept for the form files; the drawing does not use them.
    plat::TColor BmpTransparentColor() const { return FMBTColor; }
    void SetBmpTransparentColor(plat::TColor value);
    bool BmpCustomTrColor() const { return FCustTColor; }
    void SetBmpCustomTrColor(bool value);
    CAccentColor UseAccentColor() const { return FAccent; }
    void SetUseAccentColor(CAccentColor value);

    CButtonColors* Colors() const { return FColors.get(); }
    CButtonColors* TextColors() const { return FTextColors.get(); }
    CButtonPen* Pen() const { return FPen.get(); }
    CButtonAnimations* Animations() const { return FAnimations.get(); }
    CButtonUnderLine* UnderLine() const { return FUnderLine.get(); }
    CButtonGradientSet* GradientOptions() const { return FGradientSet.get(); }
    // Takes the other group's values.
    void SetGradientOptions(const CButtonGradientSet& value);
    CButtonFontAutoSize* FontAutoSize() const { return FFontAutoSize.get(); }
    void SetFontAutoSize(const CButtonFontAutoSize& value);
    CButtonPresets* Preset() const { return FPreset.get(); }

    int RoundAmount() const { return FRoundAmount; }
    void SetRoundAmount(int value);
    // Paint the rounded corners in the background colour.
    bool RoundTransparent() const { return FTransparent; }
    void SetRoundTransparent(bool value);
    bool FlatButton() const { return FFlatBT; }
    void SetFlatButton(bool value);
    // Switching it on also switches the underline off.
    bool FlatComplete() const { return FFlatComplete; }
    void SetFlatComplete(bool value);

    CButtonState State() const { return FState; }
    void SetState(CButtonState value);
    bool Default() const { return FDefault; }
    void SetDefault(bool value) { FDefault = value; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }

    CButtonStateChange OnStateChange;

    // The platform's invalidation, the kit-wide preset check, an immediate Paint, then the
    // accent colours.
    void Invalidate() override;
    // Runs OnClick, then gives the form that holds the button this button's modal result.
    void Click() override;
    bool DialogKey(int charCode, plat::TShiftState shift) override;

    // Colours from the accent source, unless it is acNone.
    void ApplyAccentColor();
    // Takes the kit-wide preset and colour when the switch is on; true when it did.
    bool CheckForGlobalSync();
    // Takes the values of `Value` (unless it is this button's own group) and imposes the look.
    void ApplyPreset(const CButtonPresets* Value);

    // The fade timer's tick: one step of the colour fade, or stop when it is done.
    void FTimerAct();

    // A grey of the colour's mean lightness.
    static plat::TColor ClrGray(plat::TColor clr);
    // A percentage `A` of Color1 over Color2, landing 255/256 of the way at 100.
    static plat::TColor Blend(plat::TColor Color1, plat::TColor Color2, quint8 A);

protected:
    void Paint() override;
    void MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyPress(QChar& key) override;
    void KeyDown(quint16& key, plat::TShiftState shift) override;
    void KeyUp(quint16& key, plat::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    struct Layout;

    void startFade();
    void stateChanged();
    void animation(bool undo);
    void paintStep();
    plat::TColor stateColor(CButtonState state, bool isflat, bool gradientcolor) const;
    plat::TColor FadeBrushColor(CButtonState from, CButtonState towhich, int progress, bool isflat,
                                bool gradientcolor) const;
    plat::TColor FadeFontColor(CButtonState from, CButtonState towhich, int progress) const;
    int fadePercent(int progress) const;

    void syncBackgroundColor();
    void paintBackground(plat::Canvas& canvas) const;
    void paintFace(plat::Canvas& canvas);
    void applyFontAutoSize(plat::Canvas& canvas);
    Layout measure(plat::Canvas& canvas);
    void placeIcon(Layout& layout);
    void placeContent(Layout& layout) const;
    void paintIcon(plat::Canvas& canvas, Layout& layout);
    void paintCaption(plat::Canvas& canvas, const Layout& layout);
    void paintUnderline(plat::Canvas& canvas) const;
    void paintRoundCorners(plat::Canvas& canvas) const;
    void paintShrunk(const plat::Bitmap& face);

    std::unique_ptr<CButtonPresets> FPreset;
    std::unique_ptr<CButtonColors> FColors;
    std::unique_ptr<CButtonPen> FPen;
    plat::Picture FBitmap;
    plat::TColor FMBTColor = 0xFFFFFF;
    std::unique_ptr<CButtonColors> FTextColors;
    std::unique_ptr<CButtonAnimations> FAnimations;
    bool FTransparent = true;
    bool FCustTColor = false;
    bool FFlatBT = false;
    bool FFlatComplete = false;
    bool FEnableCaption = true;
    bool FCancel = false;
    bool FDefault = false;
    int w = 0;
    int h = 0;
    int fs = 0;
    std::unique_ptr<CButtonGradientSet> FGradientSet;
    std::unique_ptr<CButtonFontAutoSize> FFontAutoSize;
    std::unique_ptr<CButtonUnderLine> FUnderLine;
    CButtonIcon FCIcon = cicNone;
    int FModalResult = 0;
    int FRoundAmount = 10;
    QString FText;
    QString FSubText;
    bool FEnableSubText = false;
    CButtonState FState = mbsLeave;
    CButtonState FPreviousState = mbsLeave;
    plat::TFont FFont;
    plat::TFont FSubTextFont;
    plat::TAlignment FAlign = plat::taCenter;
    int ShX = 0;
    int ShY = 0;
    CPosition FImageLayout = cpLeft;
    int FTxtWSpace = 10;
    QString FSegoeIcon;
    bool FSegoeMetro = false;
    CAccentColor FAccent = acAccentAdjust;
    std::unique_ptr<plat::Timer> FadeAnim;
    bool spaceHeld_ = false;  // a Space press on this button waits for its release
};

}  // namespace kiv
