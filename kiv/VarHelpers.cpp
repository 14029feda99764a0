/*
 * Draws graphics scaled onto a canvas and turns PNGs into 32-bit bitmaps. The smooth calls
 * converge on DrawBitmapHighQuality, while StretchDraw has its own route to the canvas. Both
 * convert a graphic that is not a bitmap into a temporary bitmap that lives for the one call.
 * PngImageAssignToBitmap does the pixel work for PNGs on either route, and the drawing calls ask
 * it for premultiplied alpha.
 */
#include "kiv/VarHelpers.h"

#include <QImage>

namespace kiv {

void DrawBitmapHighQuality(plat::Canvas& Handle, const plat::TRect& ARect, const plat::Bitmap& Bitmap, quint8 Opacity,
                           bool HighQality, bool EgdeFill)
{
    if (Bitmap.Empty())
        return;
    Handle.DrawSmooth(ARect, Bitmap, Opacity, HighQality, EgdeFill);
}

void DrawHighQuality(plat::Canvas& Canvas, const plat::TRect& ARect, const plat::Bitmap& Bitmap, quint8 Opacity,
                     bool HighQuality)
{
    DrawBitmapHighQuality(Canvas, ARect, Bitmap, Opacity, HighQuality, false);
}

void DrawHighQuality(plat::Canvas& Canvas, const plat::TRect& ARect, const plat::Graphic* Graphic, quint8 Opacity,
                     bool HighQuality)
{
    if (!Graphic)
        return;
    if (const auto* bitmap = dynamic_cast<const plat::Bitmap*>(Graphic)) {
        DrawHighQuality(Canvas, ARect, *bitmap, Opacity, HighQuality);
        return;
    }
    plat::Bitmap converted;
    GraphicAssignToBitmap(converted, Graphic);
    DrawHighQuality(Canvas, ARect, converted, Opacity, HighQuality);
}

void StretchDraw(plat::Canvas& Canvas, const plat::TRect& Rect, const plat::Graphic* Graphic, quint8 Opacity)
{
    if (!Graphic)
        return;
    // Full opacity needs no blending, so the graphic is not converted. The branches below
    // therefore only ever see 0 to 254.
    if (Opacity == 255) {
        Canvas.StretchDraw(Rect, *Graphic);
        return;
    }
    if (const auto* bitmap = dynamic_cast<const plat::Bitmap*>(Graphic)) {
        bitmap->DrawTransparent(Canvas, Rect, Opacity);
        return;
    }
    plat::Bitmap converted;
    if (const auto* png = dynamic_cast<const plat::PngImage*>(Graphic))
        PngImageAssignToBitmap(converted, png, true);
    else
        converted.Assign(*Graphic);
    // This second call goes no deeper: converted is a bitmap and Opacity is still below 255, so
    // the bitmap branch above draws it.
    StretchDraw(Canvas, Rect, &converted, Opacity);
}

void PngImageAssignToBitmap(plat::Bitmap& Bitmap, const plat::PngImage* PngImage, bool IsPremultipledBitmap)
{
    if (!PngImage || PngImage->Empty()) {
        Bitmap.SetSize(0, 0);
        return;
    }
    if (PngImage->TransparencyMode() != plat::ptmPartial || PngImage->BitDepth() != 8) {
        Bitmap.Assign(*PngImage);
        return;
    }

    // The formats are set while the bitmap is 0 x 0, so no old pixels have to be converted. The
    // loop below relies on the four bytes per pixel chosen here before the real size is set.
    Bitmap.SetSize(0, 0);
    Bitmap.SetAlphaFormat(IsPremultipledBitmap ? plat::afPremultiplied : plat::afDefined);
    Bitmap.SetPixelFormat(plat::pf32bit);
    const int width = PngImage->Width(), height = PngImage->Height();
    Bitmap.SetSize(width, height);

    const quint8 colorType = PngImage->ColorType();
    const QList<QRgb>& palette = PngImage->Palette();
    // Qt only decodes; the bytes come from the decoded samples in straight alpha.
    const QImage samples = colorType == plat::PngImage::ColorPalette
        ? QImage()
        : PngImage->Decoded().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        quint8* line = Bitmap.ScanLine(y);
        // A palette image leaves row null; its branch below reads indices from the PNG and never
        // touches row.
        const auto* row = samples.isNull() ? nullptr : reinterpret_cast<const QRgb*>(samples.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            quint8 red, green, blue, alpha;
            if (colorType == plat::PngImage::ColorRGBAlpha) {
                red = quint8(qRed(row[x]));
                green = quint8(qGreen(row[x]));
                blue = quint8(qBlue(row[x]));
                alpha = quint8(qAlpha(row[x]));
            } else if (colorType == plat::PngImage::ColorPalette) {
                const int index = PngImage->PaletteIndex(x, y);
                // An index outside the palette gives black instead of reading past the list.
                const QRgb entry = index >= 0 && index < palette.size() ? palette[index] : qRgb(0, 0, 0);
                red = quint8(qRed(entry));
                green = quint8(qGreen(entry));
                blue = quint8(qBlue(entry));
                alpha = PngImage->PaletteAlpha(index);
            } else {
                // Grey with alpha: the grey level in all three colour bytes.
                red = green = blue = quint8(qRed(row[x]));
                alpha = quint8(qAlpha(row[x]));
            }
            if (IsPremultipledBitmap) {
                // The product is computed as int, so it cannot overflow a byte, and the division
                // truncates: red 200 at alpha 128 gives 25600 / 255 = 100. No colour byte can end
                // up above its alpha.
                red = quint8(red * alpha / 255);
                green = quint8(green * alpha / 255);
                blue = quint8(blue * alpha / 255);
            }
            quint8* pixel = line + 4 * x;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            pixel[3] = alpha;
        }
    }
}

void GraphicAssignToBitmap(plat::Bitmap& Bitmap, const plat::Graphic* Graphic)
{
    // A null Graphic makes the cast yield null as well, so it falls through to the last branch,
    // which empties the bitmap.
    if (const auto* png = dynamic_cast<const plat::PngImage*>(Graphic)) {
        PngImageAssignToBitmap(Bitmap, png, true);
        return;
    }
    if (Graphic)
        Bitmap.Assign(*Graphic);
    else
        Bitmap.SetSize(0, 0);
}

}  // namespace kiv
