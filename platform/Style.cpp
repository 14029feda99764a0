/*
 * Answers style queries with no theme behind them: ColorToRGB resolves colours, and a widget's
 * top-level window supplies its palette background.
 */
#include "platform/Style.h"

#include <QPalette>
#include <QWidget>

namespace plat {

QString ActiveStyleName()
{
    return QStringLiteral("Windows");
}

TColor StyleSystemColor(TColor color)
{
    return ColorToRGB(color);
}

TColor ParentFormColor(const QWidget* widget)
{
    if (!widget)
        return ColorToRGB(clBtnFace);
    return FromQColor(widget->window()->palette().color(QPalette::Window));
}

}  // namespace plat
