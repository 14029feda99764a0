#include "tavrel/Looks.h"

namespace tavrel {

TThemeColors ThemeColors(bool light)
{
    if (light)
        return {0xF4F4F4, 0xEDEDED, plat::clWindowText, 0x000000, true};
    return {0x202020, 0x1A1A1A, 0xFFFFFF, 0xCDCDCD, false};
}

plat::TFont PixelFont(const QString& face, int pixels, plat::TColor color, plat::TFontStyles style)
{
    plat::TFont font(face, 8, color, style);
    font.SetHeight(pixels);
    return font;
}

}  // namespace tavrel
