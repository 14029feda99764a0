#include "Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace gallery {

plat::Picture NotePicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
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
    // Through the PNG reader, as a picture loaded from a file would come.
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

}  // namespace gallery
