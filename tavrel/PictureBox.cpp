/*
 * Keeps one pixmap and paints it centred in the control.
 */
#include "tavrel/PictureBox.h"

#include <QPainter>

namespace tavrel {

TPictureBox::TPictureBox(QWidget* parent, const QString& resource) : plat::Control(parent)
{
    if (!resource.isEmpty())
        picture_.load(resource);
}

void TPictureBox::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void TPictureBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 100 picture in a 100 by 100 control becomes 100 by 50 and is drawn at y = 25,
    // leaving equal bands above and below.
    const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawPixmap(target, picture_);
}

}  // namespace tavrel
