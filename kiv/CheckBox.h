#pragma once

// The kit's check box: a rounded box with a caption beside it, two or three states, six
// drawing styles for the mark, an animation that draws the mark stroke by stroke while the box
// fades to its new colours, and checked colours that can follow the accent colour.

#include "kiv/Components.h"
#include "kiv/ZiruvUrova.h"
#include "platform/Control.h"
#include "platform/Fonts.h"
#include "platform/Timer.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kiv {

enum CCheckBoxState : quint8 { csEnter, csLeave, csDown };
enum CCheckBoxPresets : quint8 { ccpNone, ccpDefault, ccpFluent, ccpMetro, ccpWin32 };
enum CCheckBoxDrawMode : quint8 { cdmFluent, cdmSharp, cdmMinimal, cdmShape, cdmDetalied, cdmWin32 };

class CCheckBox;
using CCheckBoxChange = std::function<void(CCheckBox* Sender, plat::TCheckBoxState State)>;

class CCheckBoxOptions : public TMPersistent {
public:
    using TMPersistent::TMPersistent;
    void Assign(const CCheckBoxOptions& other);

    int Roundness() const { return FRoundness; }
    void SetRoundness(int value) { FRoundness = value; }
    // The box's border width.
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    CCheckBoxDrawMode DrawStyle() const { return FDrawMode; }
    void SetDrawStyle(CCheckBoxDrawMode value) { FDrawMode = value; }

private:
    int FRoundness = 5;
    int FWidth = 3;
    CCheckBoxDrawMode FDrawMode = cdmFluent;
};

class CCheckBoxAnimation : public TMPersistent {
public:
    using TMPersistent::TMPersistent;
    void Assign(const CCheckBoxAnimation& other);

    bool Enable() const { return FEnable; }
    void SetEnable(bool value) { FEnable = value; }
    // Timer interval in milliseconds.
    int Interval() const { return FInverval; }
    void SetInterval(int value) { FInverval = value; }
    // Progress added per tick.
    int Step() const { return FStep; }
    void SetStep(int value) { FStep = value; }

private:
    bool FEnable = true;
    int FInverval = 1;
    int FStep = 4;
};

class CCheckBoxColor : public TStateColors {
public:
    explicit CCheckBoxColor(QObject* owner) : TStateColors(owner, 0xEEEEE9, 0xF7F7F2, 0xE5E5E1) {}
    void Assign(const CCheckBoxColor& other);

    // Box fill when checked or grayed.
    plat::TColor Checked() const { return FChecked; }
    void SetChecked(plat::TColor value) { FChecked = value; }
    // Colour of the mark.
    plat::TColor CheckIndicator() const { return FIndicator; }
    void SetCheckIndicator(plat::TColor value) { FIndicator = value; }
    bool AutomaticFontColor() const { return FAutoFont; }
    void SetAutomaticFontColor(bool value) { FAutoFont = value; }
    bool TransparentCenter() const { return FTrCenter; }
    void SetTransparentCenter(bool value) { FTrCenter = value; }

private:
    plat::TColor FChecked = 0xC57517;
    plat::TColor FIndicator = plat::clWhite;
    bool FAutoFont = true;
    bool FTrCenter = true;
};

class CCheckBoxSize : public TMPersistent {
public:
    using TMPersistent::TMPersistent;
    void Assign(const CCheckBoxSize& other);

    // The box's width and height; setting them only stores.
    int Horizontal() const { return Fx; }
    void SetHorizontal(int value) { Fx = value; }
    int Vertical() const { return Fy; }
    void SetVertical(int value) { Fy = value; }
    // Switching it on makes both sizes the larger one.
    bool EnableProportional() const { return FProportional; }
    void SetEnableProportional(bool value);
    // Both sizes := the larger of the two.
    void MakeProportional();

private:
    int Fx = 16;
    int Fy = 16;
    bool FProportional = true;
};

class CCheckBoxPreset : public TMPersistent {
public:
    using TMPersistent::TMPersistent;
    void Assign(const CCheckBoxPreset& other);

    plat::TColor Color() const { return FrColor; }
    void SetColor(plat::TColor value) { FrColor = value; }
    CCheckBoxPresets Kind() const { return FpKind; }
    void SetKind(CCheckBoxPresets value) { FpKind = value; }
    bool PenColorAuto() const { return FAutoPen; }
    void SetPenColorAuto(bool value) { FAutoPen = value; }

    // Every channel shifted by `perc`, clamped to 0..255.
    plat::TColor ChangeColorSat(plat::TColor clr, int perc) const;

private:
    plat::TColor FrColor = 0xC57517;
    CCheckBoxPresets FpKind = ccpNone;
    bool FAutoPen = true;
};

class CCheckBoxBorderColor : public TStateColors {
public:
    explicit CCheckBoxBorderColor(QObject* owner) : TStateColors(owner, 0x898986, 0x898986, 0xBDBDB9) {}
    void Assign(const CCheckBoxBorderColor& other);

    plat::TColor Checked() const { return FChecked; }
    void SetChecked(plat::TColor value) { FChecked = value; }

private:
    plat::TColor FChecked = 0xC57517;
};

// One stroke or filled shape of a mark. A line runs from Bounds' top-left to its bottom-right
// point; the other shapes use Bounds as left, top, right, bottom.
struct CheckMarkShape {
    enum Kind : quint8 { Line, Rect, RoundRect, Ellipse };
    Kind Shape = Line;
    plat::TRect Bounds;
    int Corner = 0;  // corner ellipse of a RoundRect

    friend bool operator==(const CheckMarkShape&, const CheckMarkShape&) = default;
};

struct CheckMark {
    QList<CheckMarkShape> Shapes;
    bool Filled = false;       // brush in the pen's colour, else clear
    bool BorderColor = false;  // drawn in ColorsBorder.Leave instead of the indicator colour
};

// The mark for a state and style inside the mark area (L, T, R, B) at animation progress p
// (0..100) with pen width pw.
CheckMark CheckMarkFor(plat::TCheckBoxState state, CCheckBoxDrawMode style, const plat::TRect& area, int p, int pw);

// The pen width of the mark for a box size: (horizontal + vertical) div 16, at least 2.
int CheckMarkPenWidth(int horizontal, int vertical);

class CCheckBox : public plat::CustomControl {
    Q_OBJECT
public:
    explicit CCheckBox(QWidget* parent = nullptr);
    ~CCheckBox() override;

    QString Text() const { return FText; }
    void SetText(const QString& value);
    // The caption font; hosts may change it in place and invalidate.
    plat::TFont& Font() { return FFont; }
    void SetFont(const plat::TFont& value);
    plat::TAlignment Allignment() const { return FAlign; }
    void SetAllignment(plat::TAlignment value);
    // Setting it raises no OnChange and does not animate.
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    // Setting it raises OnChange but does not animate.
    plat::TCheckBoxState State() const { return FState; }
    void SetState(plat::TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    CAccentColor AccentColor() const { return FAccent; }
    void SetAccentColor(CAccentColor value);
    bool TrueTransparency() const { return FTrueTransparency; }
    void SetTrueTransparency(bool value);

    CCheckBoxOptions* Options() const { return FOptions.get(); }
    void SetOptions(const CCheckBoxOptions& value);
    CCheckBoxSize* BoxSize() const { return FSize.get(); }
    void SetBoxSize(const CCheckBoxSize& value);
    CCheckBoxColor* Colors() const { return FColor.get(); }
    void SetColors(const CCheckBoxColor& value);
    CCheckBoxBorderColor* ColorsBorder() const { return FBorderColor.get(); }
    void SetColorsBorder(const CCheckBoxBorderColor& value);
    CCheckBoxPreset* Presets() const { return FPreset.get(); }
    void SetPresets(const CCheckBoxPreset& value);
    CCheckBoxAnimation* Animation() const { return FAnimation.get(); }
    void SetAnimation(const CCheckBoxAnimation& value);

    CCheckBoxChange OnChange;

    // Invalidates, applies the accent, paints at once, then evens out the box size when
    // EnableProportional is on.
    void Invalidate() override;
    // A click toggles (with the animation), then raises OnClick.
    void Click() override;

    // Sets `state` when `optionalset`, else moves to the next state of the cycle; raises
    // OnChange; animates when `userinteract`; repaints.
    void IncCheck(bool optionalset, plat::TCheckBoxState state, bool userinteract);
    // Imposes a preset's look; ccpNone changes nothing.
    void ApplyPreset(CCheckBoxPresets Value);

    // The animation timer's tick.
    void TimerExec();
    // Animation progress, 0 to 100 (100 at rest).
    int Progress() const { return FProg; }
    CCheckBoxState PointerState() const { return MState; }
    bool AnimationRunning() const { return Anim->Enabled(); }

protected:
    void Paint() override;
    void MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyPress(QChar& key) override;
    void KeyUp(quint16& key, plat::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    struct Layout;

    void announceState(plat::TCheckBoxState before);
    void applyAccentColors();
    void setPointerState(CCheckBoxState state);
    void InitTimer();

    Layout layoutBox(plat::Canvas& canvas) const;
    void paintBackground(plat::Canvas& canvas) const;
    void chooseBoxColors(plat::Canvas& canvas);
    void paintBox(plat::Canvas& canvas, const Layout& layout) const;
    void paintCaption(plat::Canvas& canvas, const Layout& layout);
    void paintMark(plat::Canvas& canvas, const Layout& layout);
    void copyToScreen(const plat::Canvas& canvas, const Layout& layout);

    std::unique_ptr<CCheckBoxOptions> FOptions;
    std::unique_ptr<CCheckBoxPreset> FPreset;
    plat::TCheckBoxState FState = plat::cbUnchecked;
    std::unique_ptr<CCheckBoxColor> FColor;
    std::unique_ptr<CCheckBoxBorderColor> FBorderColor;
    std::unique_ptr<CCheckBoxSize> FSize;
    plat::TAlignment FAlign = plat::taLeftJustify;
    CCheckBoxState MState = csLeave;
    bool FAllowGrayed = false;
    bool FChecked = false;
    std::unique_ptr<CCheckBoxAnimation> FAnimation;
    QString FText;
    plat::TFont FFont;
    int FProg = 100;
    plat::TColor PrevPen = 0;
    plat::TColor PrevBrush = 0;
    CAccentColor FAccent = acAccentAdjust;
    bool FTrueTransparency = true;
    plat::Timer* Anim = nullptr;
};

}  // namespace kiv
