/*
 * Sets up a control that Tab skips and keeps its opacity flag in Qt's WA_OpaquePaintEvent widget
 * attribute.
 */
#include "platform/GraphicControl.h"

namespace plat {

GraphicControl::GraphicControl(QWidget* parent) : CustomControl(parent, true)
{
    SetTabStop(false);
}

bool GraphicControl::Opaque() const
{
    return testAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphicControl::SetOpaque(bool opaque)
{
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

}  // namespace plat
