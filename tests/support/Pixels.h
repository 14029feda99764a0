#pragma once

// Reading back what a control or a picture drew, pixel by pixel.

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Control.h"

#include <QImage>

inline plat::TColor ColorAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return plat::RGB(quint8(qRed(p)), quint8(qGreen(p)), quint8(qBlue(p)));
}

// The colour and the opacity of a pixel of a control's own canvas.
inline plat::TColor PixelOf(const plat::CustomControl& control, int x, int y)
{
    return ColorAt(control.Image(), x, y);
}
inline int AlphaOf(const plat::CustomControl& control, int x, int y)
{
    return qAlpha(control.Image().pixel(x, y));
}

inline plat::TColor PictureAt(const plat::Bitmap& picture, int x, int y)
{
    return ColorAt(picture.Image(), x, y);
}
