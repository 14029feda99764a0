#pragma once

// Helpers for pixel tests on canvases and images.

#include "platform/Canvas.h"
#include "platform/Color.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

namespace pixelprobe {

// The canvas as rows of characters: each pixel's colour looked up in `legend`, '?' otherwise.
inline QStringList Art(const plat::Canvas& canvas, const QList<QPair<plat::TColor, char>>& legend)
{
    QStringList rows;
    const plat::TRect area = canvas.ClipRect();
    for (int y = area.Top; y < area.Bottom; ++y) {
        QString row;
        for (int x = area.Left; x < area.Right; ++x) {
            char c = '?';
            for (const auto& [color, mark] : legend) {
                if (canvas.Pixels(x, y) == color)
                    c = mark;
            }
            row += QLatin1Char(c);
        }
        rows << row;
    }
    return rows;
}

// The pixels of the canvas that differ from `background`.
inline QList<QPoint> Painted(const plat::Canvas& canvas, plat::TColor background)
{
    QList<QPoint> points;
    const plat::TRect area = canvas.ClipRect();
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            if (canvas.Pixels(x, y) != background)
                points << QPoint(x, y);
        }
    }
    return points;
}

// The bounding box of the pixels darker than `threshold` (mean of the channels).
inline QRect InkBounds(const QImage& image, int threshold = 128)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if ((qRed(p) + qGreen(p) + qBlue(p)) / 3 < threshold)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

}  // namespace pixelprobe
