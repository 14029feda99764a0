#pragma once

// A rounded swatch that shows one colour inside a frame; the frame lightens under the pointer
// and darkens while pressed, in a short shade animation.

#include "kiv/ZiruvUrova.h"
#include "platform/Control.h"
#include "platform/Timer.h"

#include <memory>

namespace kiv {

enum CColorBoxPresets : quint8 { clpNone, clpFluent, clpMetro, clpWin32 };

class CColorBoxPreset : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    CColorBoxPresets Kind() const { return FpKind; }
    void SetKind(CColorBoxPresets value) { FpKind = value; }
    plat::TColor Color() const { return FrColor; }
    void SetColor(plat::TColor value) { FrColor = value; }

private:
    CColorBoxPresets FpKind = clpNone;
    plat::TColor FrColor = 0x313131;
};

class CColorBox : public plat::CustomControl {
    Q_OBJECT
public:
    // Shade offsets of the frame: under the pointer, at rest, pressed.
    static constexpr int ShadeHover = 20;
    static constexpr int ShadeRest = 0;
    static constexpr int ShadeDown = -30;

    explicit CColorBox(QWidget* parent = nullptr);
    ~CColorBox() override;

    // The colour shown inside.
    plat::TColor ItemColor() const { return FColor; }
    void SetItemColor(plat::TColor value);
    // The frame's colour.
    plat::TColor PenColor() const { return FBorderColor; }
    void SetPenColor(plat::TColor value);
    // Corner size of the outer shape.
    int PenRound() const { return FRound; }
    void SetPenRound(int value);
    // Corner size of the inner shape.
    int PenInnerRound() const { return FInnerRound; }
    void SetPenInnerRound(int value);
    // The frame's width.
    int PenThick() const { return FThick; }
    void SetPenThick(int value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // Kind and colour, applied at every paint.
    CColorBoxPreset* Preset() const { return FPreset.get(); }

    // The inherited invalidation followed at once by a paint.
    void Invalidate() override;

    // The shade animation's tick: moves the frame's shade two steps toward its target.
    void AnimationTick();
    int Shade() const { return FAN; }
    int ShadeTarget() const { return FAnimTo; }
    bool AnimationRunning() const { return FAnim->Enabled(); }

protected:
    void Paint() override;
    void MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyPress(QChar& key) override;

private:
    void ApplyPreset();
    void startAnimation(int target);
    void paintBackground(plat::Canvas& canvas);
    void paintFrame(plat::Canvas& canvas);
    void paintItem(plat::Canvas& canvas);

    plat::TColor FColor = 0xFFFF00;
    plat::TColor FBorderColor = 0x313131;
    int FRound = 10;
    int FInnerRound = 10;
    int FThick = 5;
    std::unique_ptr<CColorBoxPreset> FPreset;
    bool FTransparent = true;
    plat::Timer* FAnim = nullptr;
    int FAnimTo = 0;
    int FAN = 0;
};

}  // namespace kiv
