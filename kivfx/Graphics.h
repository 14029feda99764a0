#pragma once

// Drawing of the form kit: the rounded border of its tooltips.

#include "platform/Canvas.h"

namespace kivfx {

// A border of `Thickness` pixels in `Color`, not filled, from (a, a) to (width - b,
// height - b) of R's size, where a = Thickness / 2 and b = a - 1 for an even thickness, a for
// an odd one; rounded with corner size `Roundness` when above 0. Placed from the canvas origin:
// only R's width and height count. A thickness of 0 draws nothing.
void DrawBorder(plat::Canvas& Canvas, const plat::TRect& R, plat::TColor Color, int Roundness, quint8 Thickness);

}  // namespace kivfx
