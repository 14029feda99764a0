#pragma once

// Canvas helpers of the kit: smooth scaled drawing and drawing with a constant opacity, and
// the conversion of a PNG with partial transparency into a 32-bit bitmap with alpha.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Graphic.h"
#include "platform/Types.h"

namespace kiv {

// Draws Bitmap scaled into ARect with smooth filtering and a constant opacity (255 =
// opaque). HighQality prefilters strong reductions; EgdeFill takes samples beyond the
// bitmap's border from its mirrored edge instead of leaving them transparent. An empty
// bitmap draws nothing. The bitmap's alpha format says how its alpha bytes count.
void DrawBitmapHighQuality(plat::Canvas& Handle, const plat::TRect& ARect, const plat::Bitmap& Bitmap,
                           quint8 Opacity = 255, bool HighQality = false, bool EgdeFill = false);

// The canvas forms: a bitmap directly, any other graphic through a temporary bitmap made by
// GraphicAssignToBitmap. Samples beyond the border stay transparent.
void DrawHighQuality(plat::Canvas& Canvas, const plat::TRect& ARect, const plat::Bitmap& Bitmap,
                     quint8 Opacity = 255, bool HighQuality = false);
void DrawHighQuality(plat::Canvas& Canvas, const plat::TRect& ARect, const plat::Graphic* Graphic,
                     quint8 Opacity = 255, bool HighQuality = false);

// Stretches a graphic into Rect (nearest pixel). At opacity 255 the graphic draws itself; a
// bitmap blends itself with the opacity; any other graphic is converted to a bitmap first
// (a PNG with premultiplied alpha). A null graphic draws nothing.
void StretchDraw(plat::Canvas& Canvas, const plat::TRect& Rect, const plat::Graphic* Graphic, quint8 Opacity);

// A PNG with partial transparency and 8 bits per sample becomes a 32-bit bitmap with
// straight or premultiplied alpha, pixel by pixel; any other PNG is assigned as the platform
// converts it; a null or empty PNG leaves the bitmap 0 x 0.
void PngImageAssignToBitmap(plat::Bitmap& Bitmap, const plat::PngImage* PngImage, bool IsPremultipledBitmap);

// A PNG through PngImageAssignToBitmap with premultiplied alpha; any other graphic assigned.
void GraphicAssignToBitmap(plat::Bitmap& Bitmap, const plat::Graphic* Graphic);

}  // namespace kiv
