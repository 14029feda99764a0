#pragma once

// A disc of all hues on which the user picks a fully saturated, fully bright colour with the
// mouse or the keys a, d, w, s. Hue 0 (red) lies left of the centre and grows clockwise on
// screen. A linked brightness bar takes every picked hue as its pure colour.

#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/Types.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace kiv {

class CColorBright;
class CColorWheel;

enum ColorWheelOverlay : quint8 { covNone, covEllipse, covLines };

using ColorWheelChangeColor = std::function<void(CColorWheel* Sender, plat::TColor Color, int X, int Y)>;

// Hue, saturation and brightness (each 0..1) to a colour, rounding every channel by adding
// 0.5 and truncating.
plat::TColor HSBtoColor(double hue, double sat, double bri);

// HSBtoColor(hue, 1, 1) for a hue from 0 to 1, the colours of the disc, computed faster.
plat::TColor PureHueColor(double hue);

// The hue disc: a Width x Height bitmap filled with Background, every pixel within
// min(Width div 2, Height div 2) of the centre (Width div 2, Height div 2) set to the hue of
// its angle.
std::unique_ptr<plat::Bitmap> ColorWheel(int Width, int Height, plat::TColor Background);

// The first pixel, rows from the top and columns from the left, of a Width x Height wheel
// whose hue colour (angle taken in single precision) is `color`; none when no pixel has it.
// Only fully saturated, fully bright colours can be found.
std::optional<plat::TPoint> FindWheelColor(int Width, int Height, plat::TColor color);

class CColorWheel : public plat::CustomControl {
    Q_OBJECT
public:
    explicit CColorWheel(QWidget* parent = nullptr);
    ~CColorWheel() override;

    // Setting it moves the marker to the colour's place on the disc, or to the centre when
    // the disc does not hold it; ChangeWheelColor is not raised.
    plat::TColor CurrentColor() const { return FColor; }
    void SetColor(plat::TColor value);
    // The disc's background follows the form (or the style) instead of the control's Color.
    bool FormSyncedColor() const { return FSyncBgColor; }
    void SetFormSyncedColor(bool value);
    // The disc's background drawn transparent.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    // Only the disc is copied onto the control, clipped to an ellipse.
    bool TrueTransparency() const { return FTrueTransparent; }
    void SetTrueTransparency(bool value);
    // Shift while moving shows a guide circle through the pointer.
    bool EnableRadiusCoordonation() const { return FEnableRadiusCoord; }
    void SetEnableRadiusCoordonation(bool value) { FEnableRadiusCoord = value; }
    bool EnableLineCoordonation() const { return FEnableLineCoord; }
    void SetEnableLineCoordonation(bool value) { FEnableLineCoord = value; }
    // The linked bar (not owned; forgotten when it is destroyed).
    CColorBright* ColorBright() const;
    void SetColorBright(CColorBright* value);

    ColorWheelChangeColor ChangeWheelColor;

    // Renders the disc again in the background the settings call for.
    void RedrawWheel();

    // The marker in control coordinates, the guide shown over the disc and its radius.
    plat::TPoint MarkerPosition() const { return ColorCoord; }
    ColorWheelOverlay Overlay() const { return FOverLay; }
    int Radius() const { return FRadius; }
    // The rendered disc; null before the first paint.
    const plat::Bitmap* WheelPicture() const { return FirstStart ? Wheel.get() : nullptr; }

protected:
    void Paint() override;
    void KeyPress(QChar& key) override;
    void KeyDown(quint16& key, plat::TShiftState shift) override;
    void MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseMove(plat::TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;

private:
    // Moves the marker three pixels for "a", "d", "w" or "s".
    void moveMarker(QChar key);
    void ChangeColor(plat::TColor color, int X, int Y);
    plat::TColor wheelBackground() const;
    void ensureWheel();
    plat::Bitmap& shownWheel(const plat::Canvas& canvas);
    void paintPicture(plat::Canvas& canvas);
    void paintOverlay(plat::Canvas& canvas);
    void paintMarker(plat::Canvas& canvas);

    std::unique_ptr<plat::Bitmap> Wheel;
    // The disc as shown on a screen of another scale: Wheel's picture drawn again at the
    // screen's pixels. Picks keep reading Wheel, so a colour does not depend on the screen.
    std::unique_ptr<plat::Bitmap> scaledWheel_;
    plat::TColor wheelBackground_ = 0;  // the background Wheel was rendered on
    QImage scaledCutOut_;  // scaledWheel_'s disc as copied with TrueTransparency
    plat::TPoint ColorCoord{50, 50};
    plat::TColor FColor = 0;
    bool MouseIsDown = false;
    bool FEnableRadiusCoord = true;
    bool FEnableLineCoord = true;
    bool FTransparent = false;
    bool FirstStart = false;
    bool FSyncBgColor = true;
    int Xo = 50;
    int Yo = 50;
    int FRadius = 0;
    ColorWheelOverlay FOverLay = covNone;
    QPointer<CColorBright> FColorBright;
    bool FTrueTransparent = false;
};

}  // namespace kiv
