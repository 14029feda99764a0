#include "platform/Panel.h"

#include <QPainter>

namespace plat {

Panel::Panel(QWidget* parent) : Control(parent)
{
    // Its own colour is the button face; it shows its parent's until given one.
    SetColor(clBtnFace);
    SetParentColor(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::Invalidate()
{
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Color()));
}

}  // namespace plat
