#pragma once

// A horizontal bar that runs from black through a pure colour to white, with rounded ends and
// a triangular marker; the user picks a shade with the mouse (or with Shift held alone, just
// by moving over it) or with the keys.

#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/Types.h"

#include <functional>
#include <memory>

namespace kiv {

class CColorBright;

using CColorBrightChangeColor = std::function<void(CColorBright* Sender, plat::TColor Color, int X, int Y)>;

// The raw red, green and blue bytes added, divided by 3, truncated (system colours are not
// resolved).
int CalculateLight(plat::TColor col);

class CColorBright : public plat::CustomControl {
    Q_OBJECT
public:
    explicit CColorBright(QWidget* parent = nullptr);
    ~CColorBright() override;

    // The colour in the middle of the bar. Setting it centres the marker, renders the bar
    // and reports the colour under the centre through ChangeItemColor.
    plat::TColor PureColor() const { return FMainColor; }
    void SetMainColor(plat::TColor value);
    // The picked colour. Writing it moves the marker to the first column, left to right,
    // whose colour in the bar's picture (sampled on the row picks read from, the rounded end
    // at column 0 left out) has the same CalculateLight as the colour; with no such column
    // the marker stays. ChangeItemColor is not raised.
    plat::TColor Color() const { return FColor; }
    void SetColor(plat::TColor value);
    // The colour of the rounded ends (unless FormSyncedColor).
    plat::TColor BackGroundColor() const { return ColorBG; }
    void SetBackGroundColor(plat::TColor value);
    bool FormSyncedColor() const { return FSyncBgColor; }
    void SetFormSyncedColor(bool value);
    // The ends drawn transparent.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }

    CColorBrightChangeColor ChangeItemColor;

    // Moves the marker to column x as a mouse move with only Shift held would.
    void ChangeX(int x);
    // Renders the bar for the control's size and colours.
    void RedrawGradient();

    plat::TPoint MarkerPosition() const { return ColorCoord; }
    const plat::Bitmap& Picture() const { return *gradient; }

protected:
    void Paint() override;
    void MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y) override;
    void MouseMove(plat::TShiftState shift, int x, int y) override;
    void KeyPress(QChar& key) override;
    void KeyDown(quint16& key, plat::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void ChangeColor(plat::TColor color, int X, int Y);
    plat::TColor cornerColor() const;
    void pickAt(int x);
    plat::TColor pictureColor(int x, int y) const;
    plat::TColor markerOutline() const;
    void drawBar(plat::Canvas& canvas, int W, int H) const;
    plat::Bitmap& shownBar(const plat::Canvas& canvas);

    std::unique_ptr<plat::Bitmap> gradient;
    // The bar as shown on a screen of another scale: the same drawing at the screen's pixels.
    // Picks keep reading `gradient`, so a colour does not depend on the screen.
    std::unique_ptr<plat::Bitmap> scaledBar_;
    plat::TColor ColorBG = plat::clWhite;
    plat::TPoint ColorCoord{50, 50};
    plat::TColor FColor = 0;
    plat::TColor FMainColor = 0xFF0000;
    bool MouseIsDown = false;
    bool FTransparent = false;
    bool FSyncBgColor = true;
};

}  // namespace kiv
