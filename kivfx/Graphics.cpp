/*
 * Draws an unfilled frame with the canvas's pen and brush, which keep the new settings afterwards.
 */
#include "kivfx/Graphics.h"

namespace kivfx {

void DrawBorder(plat::Canvas& Canvas, const plat::TRect& R, plat::TColor Color, int Roundness, quint8 Thickness)
{
    if (Thickness == 0)
        return;
    Canvas.Pen().SetStyle(plat::psSolid);
    Canvas.Pen().SetColor(Color);
    Canvas.Pen().SetWidth(Thickness);
    Canvas.Brush().SetStyle(plat::bsClear);

    // For a 100 by 40 rectangle, thickness 3 gives (1, 1, 99, 39) and thickness 2 gives (1, 1,
    // 100, 40).
    const int a = Thickness / 2;
    const int b = Thickness % 2 == 0 ? a - 1 : a;
    const plat::TRect figure(a, a, R.Width() - b, R.Height() - b);
    if (Roundness > 0)
        Canvas.RoundRect(figure, Roundness, Roundness);
    else
        Canvas.Rectangle(figure);
}

}  // namespace kivfx
