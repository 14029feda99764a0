#include "kiv/ColorUtilities.h"

#include "kiv/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

quint8 clampChannel(qint64 value)
{
    return quint8(std::clamp<qint64>(value, 0, 255));
}

}  // namespace

CRGB GetRGB(plat::TColor col)
{
    const plat::TColor c = plat::ColorToRGB(col);
    return {plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c)};
}

int GetColorSat(CRGB color, int ofing)
{
    // Each term in double precision, as the measure is defined; the sum is truncated.
    const double r = color.R / 255.0 * ofing;
    const double g = color.G / 255.0 * ofing;
    const double b = color.B / 255.0 * ofing;
    return int(std::trunc((r + g + b) / 3.0));
}

int GetColorSat(plat::TColor color, int ofing)
{
    return GetColorSat(GetRGB(color), ofing);
}

plat::TColor ChangeColorSat(plat::TColor clr, int perc)
{
    const CRGB c = GetRGB(clr);
    return plat::RGB(clampChannel(qint64(c.R) + perc), clampChannel(qint64(c.G) + perc), clampChannel(qint64(c.B) + perc));
}

plat::TColor ColorBlend(plat::TColor Color1, plat::TColor Color2, quint8 percent)
{
    // The weight is kept in a byte, as the mix is defined; percent is meant to be 0..100.
    const quint8 a = quint8(RoundHalfEven(percent * 255 / 100.0));
    const CRGB c1 = GetRGB(Color1);
    const CRGB c2 = GetRGB(Color2);
    // An arithmetic shift floors toward minus infinity, so a darkening mix never overshoots.
    const auto mix = [a](int from, int to) { return quint8(to + (((from - to) * a) >> 8)); };
    return plat::RGB(mix(c1.R, c2.R), mix(c1.G, c2.G), mix(c1.B, c2.B));
}

plat::TColor FontColorForBackground(plat::TColor bgcolor)
{
    return GetColorSat(bgcolor, 100) >= 65 ? plat::clBlack : plat::clWhite;
}

plat::TColor Blend(plat::TColor Color1, plat::TColor Color2, quint8 A)
{
    // The same mix: A x 2.55 taken exactly (A x 255 / 100), so 50 % weighs 127.5 -> 128.
    return ColorBlend(Color1, Color2, A);
}

plat::TColor ClrGray(plat::TColor clr)
{
    const CRGB c = GetRGB(clr);
    return plat::TColor((c.R + c.G + c.B) / 3) * 0x010101u;
}

}  // namespace kiv
