#pragma once

// Writes animated GIF files, for artwork made by our own scripts and for tests. The codes
// are written without compression (the table is cleared before it grows), which every
// reader accepts; the files are larger than they could be, which is fine for small pictures.

#include <QByteArray>
#include <QImage>
#include <QList>

namespace plat {

// One GIF of the frames (each placed at the top-left of a screen as large as the largest
// frame) with the given delays in milliseconds (rounded to hundredths; a missing delay is
// 100 ms), looping for ever. Pixels with alpha below 128 are transparent. Each frame has its
// own colour table; a frame of more than 255 colours is reduced to a 6 x 7 x 6 colour cube.
// No frames give an empty array.
QByteArray EncodeGif(const QList<QImage>& frames, const QList<int>& delaysMs);

}  // namespace plat
