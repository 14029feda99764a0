/*
 * Paints the pictures with QPainter, encodes them as PNG or GIF and reads the bytes back, so
 * callers get a plat::Picture that holds a decoded graphic. The large and the small landscape come
 * from one painted image, the small one scaled before it is encoded. Nothing is cached: each call
 * paints and encodes again, so a caller that needs a picture several times should keep it.
 */
#include "Pictures.h"

#include "platform/GifEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>

namespace gallery {

namespace {

// Through the PNG reader, as a picture loaded from a file would come.
plat::Picture pngPicture(const QImage& image)
{
    // QBuffer writes straight into this array, so it is declared first, outlives the buffer and
    // holds the PNG as soon as save returns.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto png = std::make_unique<plat::PngImage>();
    png->LoadFromData(bytes);
    plat::Picture picture;
    picture.SetGraphic(std::move(png));
    return picture;
}

}  // namespace

plat::Picture NotePicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; this fill is what makes the ground transparent.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is read for encoding.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath sheet;
        sheet.moveTo(12, 4);
        sheet.lineTo(40, 4);
        sheet.lineTo(54, 18);
        sheet.lineTo(54, 60);
        sheet.lineTo(12, 60);
        sheet.closeSubpath();
        QLinearGradient fill(0, 0, 0, 64);
        fill.setColorAt(0, QColor(255, 214, 90));
        fill.setColorAt(1, QColor(240, 160, 40));
        painter.setPen(QPen(QColor(150, 90, 10), 2));
        painter.setBrush(fill);
        painter.drawPath(sheet);
        painter.setBrush(QColor(255, 236, 170));
        painter.drawPolygon(QPolygonF({QPointF(40, 4), QPointF(40, 18), QPointF(54, 18)}));
        painter.setPen(QPen(QColor(120, 70, 10), 3, Qt::SolidLine, Qt::RoundCap));
        for (int y = 28; y <= 50; y += 8)
            painter.drawLine(19, y, y == 50 ? 36 : 47, y);
    }
    return pngPicture(image);
}

namespace {

QImage landscapeImage()
{
    QImage image(160, 90, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0, 0, 160, 90), 14, 14);
        // Set before anything is painted, so the sky and the hills are all cut to the rounded
        // corners.
        painter.setClipPath(frame);
        QLinearGradient sky(0, 0, 0, 90);
        sky.setColorAt(0, QColor(70, 140, 230));
        sky.setColorAt(1, QColor(190, 225, 250));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 205, 60));
        painter.drawEllipse(QPointF(120, 26), 14, 14);
        painter.setBrush(QColor(70, 150, 70));
        // The centre lies below the bottom edge, so only the cap shows: this hill starts at y =
        // 110 - 50 = 60, the next at 115 - 45 = 70.
        painter.drawEllipse(QPointF(40, 110), 80, 50);
        painter.setBrush(QColor(40, 115, 55));
        painter.drawEllipse(QPointF(135, 115), 70, 45);
    }
    return image;
}

}  // namespace

plat::Picture LandscapePicture()
{
    return pngPicture(landscapeImage());
}

plat::Picture SmallLandscapePicture()
{
    // Keeping the ratio would give a height of 28 * 90 / 160 = 15.75, so it is ignored to get
    // exactly 28 x 16.
    return pngPicture(landscapeImage().scaled(28, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

plat::Picture RollingBallGif()
{
    constexpr int Frames = 12;
    QList<QImage> frames;
    for (int f = 0; f < Frames; ++f) {
        QImage frame(80, 48, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 90, 100));
        painter.drawRect(4, 40, 72, 5);
        // Out along the bar and back, slower at the ends.
        const double phase = (1 - std::cos(2 * M_PI * f / Frames)) / 2;
        // Frame 0 has phase 0 and x = 8, frame 3 has 0.5 and x = 32, frame 6 has 1 and x = 56,
        // where the ball of 24 just reaches the right edge at 80. Frame 12 would equal frame 0, so
        // the loop stops before it and the animation closes without a doubled frame.
        const int x = 8 + int(std::lround(phase * 48));
        painter.setBrush(QColor(220, 60, 50));
        painter.drawEllipse(x, 16, 24, 24);
        painter.setBrush(QColor(255, 200, 190));
        painter.drawEllipse(x + 5, 21, 7, 7);
        painter.end();
        frames << frame;
    }
    auto gif = std::make_unique<plat::GifImage>();
    // The round brackets matter: they make twelve entries of 80, one per frame, where braces would
    // make a list of the two numbers.
    gif->LoadFromData(plat::EncodeGif(frames, QList<int>(Frames, 80)));
    plat::Picture picture;
    picture.SetGraphic(std::move(gif));
    return picture;
}

}  // namespace gallery
