/*
 * Paints a window's caption strip and turns mouse input on it into window actions. The mouse
 * handlers keep the button under the pointer in hover_ and the button held down in pressed_;
 * painting picks the button colours from these two and from whether the window is active. Painting
 * and hit testing both take the layout from ButtonRect, so what is drawn and what reacts stay the
 * same. A left press beside the buttons starts a window drag, which has first claim on the moves
 * until the release ends it.
 */
#include "kivfx/TitleBarPanel.h"

#include "kivfx/Accessible.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kivfx {

namespace {

// A glyph of a caption button, drawn with lines so it needs no icon font.
void drawGlyph(QPainter& painter, FXTitleBarPanel::Button button, const QRect& r, bool maximised)
{
    const QPoint c = r.center();
    switch (button) {
    case FXTitleBarPanel::btMinimize:
        painter.drawLine(c.x() - 5, c.y(), c.x() + 5, c.y());
        break;
    case FXTitleBarPanel::btMaximize:
        if (maximised) {
            // The square covers -5..3 across and -3..5 down from the centre. The two lines are the
            // visible edges of a second square behind it, shifted 2 right and 2 up, so the pair
            // fills the same 10 by 10 as the plain glyph.
            painter.drawRect(c.x() - 5, c.y() - 3, 8, 8);
            painter.drawLine(c.x() - 3, c.y() - 5, c.x() + 5, c.y() - 5);
            painter.drawLine(c.x() + 5, c.y() - 5, c.x() + 5, c.y() + 3);
        } else {
            painter.drawRect(c.x() - 5, c.y() - 5, 10, 10);
        }
        break;
    case FXTitleBarPanel::btClose:
        painter.drawLine(c.x() - 5, c.y() - 5, c.x() + 5, c.y() + 5);
        painter.drawLine(c.x() - 5, c.y() + 5, c.x() + 5, c.y() - 5);
        break;
    case FXTitleBarPanel::btNone:
        break;
    }
}

}  // namespace

FXTitleBarPanel::FXTitleBarPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleBarPanel"));
    InstallFormAccessibility();
    // Without tracking, moves arrive only while a mouse button is held, and hover_ would not
    // follow a free pointer.
    setMouseTracking(true);
    setGeometry(0, 0, parent ? parent->width() : 0, DefaultHeight);
}

void FXTitleBarPanel::SetColors(const FXTitleBarColors& colors)
{
    if (colors == colors_)
        return;
    colors_ = colors;
    update();
}

QRect FXTitleBarPanel::ButtonRect(Button button) const
{
    // The index counts buttons from the right edge: in a strip 400 wide, close starts at 354,
    // maximise at 308 and minimise at 262. btNone gets an empty rectangle, which contains no
    // point.
    const int index = button == btClose ? 0 : button == btMaximize ? 1 : button == btMinimize ? 2 : -1;
    if (index < 0)
        return {};
    return QRect(width() - (index + 1) * ButtonWidth, 0, ButtonWidth, height());
}

FXTitleBarPanel::Button FXTitleBarPanel::ButtonAt(const QPoint& pos) const
{
    for (Button button : {btMinimize, btMaximize, btClose})
        if (ButtonRect(button).contains(pos))
            return button;
    return btNone;
}

void FXTitleBarPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    painter.fillRect(rect(), plat::ToQColor(active ? colors_.BackgroundColor : colors_.InactiveBackgroundColor));
    painter.setFont(window()->font());
    painter.setPen(plat::ToQColor(active ? colors_.ForegroundColor : colors_.InactiveForegroundColor));
    // The text starts 12 in and ends where the minimise button begins: at width 400 it is 250 wide
    // and covers 12 to 261.
    const QRect caption(12, 0, width() - 3 * ButtonWidth - 12, height());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, caption.width()));
    for (Button button : {btMinimize, btMaximize, btClose})
        paintButton(painter, button, active);
}

void FXTitleBarPanel::paintButton(QPainter& painter, Button button, bool active)
{
    const QRect r = ButtonRect(button);
    plat::TColor back = active ? colors_.ButtonBackgroundColor : colors_.ButtonInactiveBackgroundColor;
    plat::TColor fore = active ? colors_.ButtonForegroundColor : colors_.ButtonInactiveForegroundColor;
    // The pressed look needs the pointer to be still on the held button. Sliding off drops it and
    // sliding back restores it, matching what a release at that point would do.
    if (button == pressed_ && button == hover_) {
        back = colors_.ButtonPressedBackgroundColor;
        fore = colors_.ButtonPressedForegroundColor;
    } else if (button == hover_) {
        back = colors_.ButtonHoverBackgroundColor;
        fore = colors_.ButtonHoverForegroundColor;
    }
    painter.fillRect(r, plat::ToQColor(back));
    painter.setPen(QPen(plat::ToQColor(fore), 1));
    drawGlyph(painter, button, r, window()->isMaximized());
}

void FXTitleBarPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press on the caption stores btNone, so the release that ends a drag triggers no button.
    pressed_ = ButtonAt(event->position().toPoint());
    if (pressed_ != btNone) {
        update();
        return;
    }
    // Global positions are needed because the strip moves with the window it drags.
    drag_.Begin(window(), event->globalPosition().toPoint());
}

void FXTitleBarPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_.Follow(event->globalPosition().toPoint()))
        return;
    const Button now = ButtonAt(event->position().toPoint());
    if (now != hover_) {
        hover_ = now;
        update();
    }
}

void FXTitleBarPanel::mouseReleaseEvent(QMouseEvent* event)
{
    drag_.End();
    // The held button is cleared before press runs, so no pressed state is left when the window
    // minimises or closes. Releasing elsewhere than on the held button cancels the click.
    const Button was = pressed_;
    pressed_ = btNone;
    update();
    if (was != btNone && was == ButtonAt(event->position().toPoint()))
        press(was);
}

void FXTitleBarPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ButtonAt(event->position().toPoint()) == btNone)
        press(btMaximize);
}

void FXTitleBarPanel::leaveEvent(QEvent*)
{
    // No move event follows once the pointer is outside, so the hover look has to be cleared here.
    hover_ = btNone;
    update();
}

bool FXTitleBarPanel::event(QEvent* event)
{
    // The colours depend on the window's activation, which changes without any other reason to
    // repaint.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void FXTitleBarPanel::press(Button button)
{
    QWidget* form = window();
    switch (button) {
    case btMinimize:
        form->showMinimized();
        break;
    case btMaximize:
        if (form->isMaximized())
            form->showNormal();
        else
            form->showMaximized();
        break;
    case btClose:
        // close sends a close event, which the window may refuse.
        form->close();
        break;
    case btNone:
        break;
    }
}

}  // namespace kivfx
