#pragma once

// The kit's progress bar: a filled bar from Min to Max with rounded corners, a highlight that
// runs along the filled part (or a moving block for an indeterminate display), an optional
// centred text with the percentage, smooth stepping of position changes, and a foreground
// that can follow the accent colour.

#include "kiv/Components.h"
#include "kiv/ZiruvUrova.h"
#include "platform/Bitmap.h"
#include "platform/Control.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class Timer;
}

namespace kiv {

enum CProgressPreset : quint8 { cprNone, cprStandard, cprError, cprBlue, cprMarble, cprModern, cprBeacon, cprWindows };
enum CProgressAnimTypes : quint8 { atyNone, atyFade, atySolid };

using CProgressChange = std::function<void(QObject* Sender, int Position, int Max)>;

class CProgress;

class CProgressColors : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    plat::TColor Foreground() const { return FForeground; }
    void SetForeground(plat::TColor value) { FForeground = value; }
    plat::TColor Background() const { return FBackground; }
    void SetBackground(plat::TColor value) { FBackground = value; }
    // The corners take the surrounding form's colour at every paint.
    bool FormSyncedColor() const { return FSyncBgColor; }
    void SetFormSyncedColor(bool value) { FSyncBgColor = value; }

private:
    friend class CProgress;
    plat::TColor FForeground = 0x00D500;
    plat::TColor FBackground = plat::clWhite;
    bool FSyncBgColor = true;
};

class CProgressText : public TMPersistent {
public:
    explicit CProgressText(CProgress* AOwner);

    QString CaptionText() const { return SText; }
    void SetCaptionText(const QString& value);
    bool Enabled() const { return FSEnable; }
    void SetEnabled(bool value);
    bool IncludePercent() const { return FIncludePerc; }
    void SetIncludePercent(bool value);
    // The control's width follows the text.
    bool FitToText() const { return FFitToTx; }
    void SetFitToText(bool value);
    plat::TColor FontColor() const { return FTextCol; }
    void SetFontColor(plat::TColor value);
    int FontSize() const { return FTextSz; }
    void SetFontSize(int value);
    // In pixels; -2 stands for the control's width.
    int TextWidthLimit() const { return FWidLimit; }
    void SetTextWidthLimit(int value);
    QString FontName() const { return FTextNm; }
    void SetFontName(const QString& value);

private:
    friend class CProgress;
    void repaintOwner();

    QString SText = QStringLiteral("Loading");
    bool FSEnable = false;
    bool FIncludePerc = true;
    bool FFitToTx = false;
    plat::TColor FTextCol = plat::clBlack;
    int FTextSz = 8;
    int FWidLimit = -2;
    QString FTextNm = QStringLiteral("Tahoma");
};

class CProgressOptions : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    int BorderRadius() const { return FRoundInt; }
    void SetBorderRadius(int value) { FRoundInt = value; }
    // The colour painted outside the rounded shape.
    plat::TColor BorderColor() const { return FBordColor; }
    void SetBorderColor(plat::TColor value) { FBordColor = value; }

private:
    friend class CProgress;
    int FRoundInt = 16;
    plat::TColor FBordColor = plat::clWhite;
};

class CProgressAnimation : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    int Interval() const { return FInterval; }
    void SetInterval(int value) { FInterval = value; }
    int Step() const { return FStep; }
    void SetStep(int value) { FStep = value; }
    // Position changes step towards their target on a timer.
    bool Animations() const { return FAnimations; }
    void SetAnimations(bool value) { FAnimations = value; }

private:
    friend class CProgress;
    int FInterval = 1;
    int FStep = 1;
    int FAnimateTo = 0;
    bool FAnimations = true;
};

class CProgressAnimate : public TMPersistent {
public:
    explicit CProgressAnimate(CProgress* AOwner);

    // Half the highlight's (or the block's) width in pixels.
    int FadeSizing() const { return fadesize; }
    void SetFadeSizing(int value) { fadesize = value; }
    // The drawing timer's interval in milliseconds.
    int TimerAnimateSpeed() const { return timerspeed; }
    void SetTimerAnimateSpeed(int value);
    int CustomRezX() const { return FCustomX; }
    void SetCustomRezX(int value) { FCustomX = value; }
    int CustomRezY() const { return FCustomY; }
    void SetCustomRezY(int value) { FCustomY = value; }
    // Pixels the highlight moves per paint.
    int AnimateIncSpeed() const { return aincspeed; }
    void SetAnimateIncSpeed(int value) { aincspeed = value; }
    CProgressAnimTypes AnimationSelector() const { return FSelectAnimation; }
    void SetAnimationSelector(CProgressAnimTypes value) { FSelectAnimation = value; }
    // The highlight and its drawing timer.
    bool Enable() const { return FAllowProgressAnimate; }
    void SetEnable(bool value);
    // Draw at CustomRezX x CustomRezY and stretch to the control.
    bool CustomRezolution() const { return FCustomRez; }
    void SetCustomRezolution(bool value) { FCustomRez = value; }

    // Where the highlight is: its centre's x.
    int HighlightPosition() const { return currentp; }

private:
    friend class CProgress;
    CProgress* owner() const;

    int currentp = 0;
    int fadesize = 100;
    int timerspeed = 1;
    int FCustomX = 0;
    int FCustomY = 0;
    int aincspeed = 2;
    CProgressAnimTypes FSelectAnimation = atyFade;
    bool FAllowProgressAnimate = true;
    bool FCustomRez = false;
};

class CProgress : public plat::CustomControl {
    Q_OBJECT
public:
    explicit CProgress(QWidget* parent = nullptr);
    ~CProgress() override;

    CProgressText* TextOverlay() const { return FProgressText.get(); }
    CProgressColors* Colors() const { return FColors.get(); }
    CProgressAnimation* Animations() const { return FAnimation.get(); }
    CProgressAnimate* AnimateProgress() const { return FProgAnim.get(); }
    CProgressOptions* ProgressbarOptions() const { return FProgOptions.get(); }

    int Position() const { return FPosition; }
    // Within Min..Max: steps there on the stepping timer (or jumps, with animations off);
    // values outside the range are ignored.
    void SetPosition(int Value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Min() const { return FMin; }
    void SetMin(int value);
    // With jump, sets the position at once and unchecked.
    void SetValue(int pos, bool jump);

    CProgressPreset Presets() const { return FPreset; }
    void SetPresets(CProgressPreset Value);
    CAccentColor AccentColor() const { return FAccent; }
    void SetAccentColor(CAccentColor value);
    // Copy only the rounded shape, so the parent shows outside the corners.
    bool TrueTransparency() const { return FTrueTransparency; }
    void SetTrueTransparency(bool value);
    // Animate even while the parent is hidden.
    bool EnableAnimateInIDE() const { return AnimateInIDE; }
    void SetEnableAnimateInIDE(bool value) { AnimateInIDE = value; }

    const CProgressChange& OnChange() const { return FOnChange; }
    void SetOnChange(CProgressChange value) { FOnChange = std::move(value); }

    void Invalidate() override;

    // The caption cut, with "...", until it and the percentage fit the width limit less 10.
    QString TruncToLimit(QString tx);

    // The stepping timer's tick: one Step towards the target.
    void AnimationTimerTick();
    // The drawing timer's tick: repaint while the bar is shown and the application active.
    void DrawAnimTick();
    const plat::Timer& AnimationTimer() const { return *FAnimationTimer; }
    const plat::Timer& DrawTimer() const { return *FDrawAnim; }

protected:
    void Paint() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CProgressAnimate;
    struct CornerMasks;

    void applyAccent();
    void syncBorderColor();
    void applyPreset();
    void paintBackground(int bw, int bh);
    void paintPositionFill(int bw, int bh);
    void paintFadeHighlight(int bw, int bh);
    void paintSolidBlock(int bw, int bh);
    void paintTextOverlay(int W, int H);
    void paintCorners(int W, int H);
    void copyToCanvas(int W, int H);
    void copyShapeAtDevice(int W, int H, int radius);
    void raiseChange(int position);

    std::unique_ptr<CProgressText> FProgressText;
    std::unique_ptr<CProgressColors> FColors;
    CProgressChange FOnChange;
    std::unique_ptr<CProgressAnimation> FAnimation;
    std::unique_ptr<CProgressAnimate> FProgAnim;
    std::unique_ptr<CProgressOptions> FProgOptions;
    CProgressPreset FPreset = cprNone;
    bool AnimateInIDE = false;
    int FMax = 100;
    int FMin = 0;
    int FPosition = 0;
    std::unique_ptr<plat::Timer> FAnimationTimer;
    std::unique_ptr<plat::Timer> FDrawAnim;
    CAccentColor FAccent = acAccentAdjust;
    bool FTrueTransparency = true;

    bool stepUp_ = true;
    // The two off-screen pictures, drawn like the control's canvas (its scale and phase) and
    // kept between paints so a paint allocates nothing.
    std::unique_ptr<plat::Bitmap> work_;
    std::unique_ptr<plat::Bitmap> frame_;
    std::vector<QRgb> columnColours_;
    std::unique_ptr<CornerMasks> masks_;
    QImage cutOut_;  // the shape at the image's pixels, kept between paints
};

}  // namespace kiv
