#pragma once

// The six standard message icons (tick, cross, question, information, warning, star) drawn
// as vector shapes scaled to the control at every paint; no bitmap resources.

#include "kiv/Graphics.h"
#include "platform/Control.h"

namespace kiv {

enum KivIconType : quint8 {
    ciconCheckmark,
    ciconError,
    ciconQuestion,
    ciconInformation,
    ciconWarning,
    ciconStar,
    ciconNone,
};

class CStandardIcon : public plat::CustomControl {
    Q_OBJECT
public:
    explicit CStandardIcon(QWidget* parent = nullptr);

    KivIconType SelectedIcon() const { return FIcon; }
    void SetIcon(KivIconType value);
    // Keeps the control square: the longer side is cut to the shorter at the next paint.
    bool Proportional() const { return FProport; }
    void SetProportional(bool value);
    // Outline and stroke width as a percentage of the width; 0 pixels is the thinnest pen.
    int PenWidth() const { return FWidth; }
    void SetPenWidth(int value);
    // On: the parent shows around the icon; off: the control first fills itself with Color.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool value);

    // The corners of a star with its top point at (X, Y) and edge length L.
    static TPent MakePent(int X, int Y, int L);
    // The pentagram through the corners, as lines from the pen position (P0, P2, P4, P1, P3, P0).
    static void DrawPentacle(plat::Canvas& Canvas, const TPent& Pent);
    // A filled star; with a border, a smaller star in Colour over one in bordercolor.
    static void MakeStar(plat::Canvas& Canvas, int cX, int cY, int size, plat::TColor Colour, int bordersize,
                         plat::TColor bordercolor);

protected:
    void Paint() override;

private:
    bool keepSquare();
    void paintBackground();
    void paintDisc(plat::TColor pen, plat::TColor brush, int pw);
    void paintTick(int pw);
    void paintCross(int pw);
    void paintCentredGlyph(const QString& glyph, int size, plat::TColor color, int centreY);
    void paintTriangle(int pw);

    KivIconType FIcon = ciconCheckmark;
    bool FProport = true;
    int FWidth = 10;
    bool FParentBackground = false;
};

}  // namespace kiv
