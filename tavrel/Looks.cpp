/*
 * Builds a font sized in pixels: SetHeight replaces the constructor's starting size of 8.
 */
#include "tavrel/Looks.h"

namespace tavrel {

plat::TFont PixelFont(const QString& face, int pixels, plat::TColor color, plat::TFontStyles style)
{
    plat::TFont font(face, 8, color, style);
    font.SetHeight(pixels);
    return font;
}

}  // namespace tavrel
