#pragma once

// Colour arithmetic of the kit: splitting into channels, the mean-lightness measure,
// lightening and darkening by a fixed amount, mixing, and black or white text for a
// background. System colours are resolved to red, green and blue first.

#include "platform/Color.h"

#include <QtGlobal>

namespace kiv {

struct CRGB {
    quint8 R = 0;
    quint8 G = 0;
    quint8 B = 0;

    friend constexpr bool operator==(const CRGB&, const CRGB&) = default;
};

CRGB GetRGB(plat::TColor col);

// Mean of the three channels on a scale of 0..`ofing`, truncated: each channel / 255 * ofing,
// summed, divided by 3.
int GetColorSat(CRGB color, int ofing);
int GetColorSat(plat::TColor color, int ofing);

// Adds `perc` to every channel, each clamped to 0..255.
plat::TColor ChangeColorSat(plat::TColor clr, int perc);

// `percent` (0..100) of Color1 over Color2: 0 gives Color2, 100 comes within one step of Color1.
plat::TColor ColorBlend(plat::TColor Color1, plat::TColor Color2, quint8 percent);

// Black on light backgrounds (lightness 65 of 100 or more), white otherwise.
plat::TColor FontColorForBackground(plat::TColor bgcolor);

// The controls' fade step: `A` percent (0..100) of Color1 over Color2, the weight
// round(A * 2.55) kept in a byte, each channel floored toward Color2. The last step lands
// 255/256 of the way, so a channel rising by 255 stops one short.
plat::TColor Blend(plat::TColor Color1, plat::TColor Color2, quint8 A);

// The grey of equal lightness: the mean of the three channels in each channel.
plat::TColor ClrGray(plat::TColor clr);

}  // namespace kiv
