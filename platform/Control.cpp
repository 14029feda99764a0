/*
 * Turns Qt's mouse, key, focus and change events into virtual handlers whose base versions call
 * the matching callback when one is set, and keeps a QImage picture for controls that draw
 * themselves. A click, double-click or key handler may delete the control, so the code checks a
 * QPointer before it goes on. Painting has two halves: runPaint draws into image_ through canvas_,
 * and paintEvent copies image_ to the screen, drawing anew only when size, pixel ratio or phase no
 * longer match. Colour changes travel down the child tree through controls that take their
 * parent's colour.
 */
#include "platform/Control.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Keyboard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace plat {

Qt::CursorShape ToQtCursor(TCursor cursor)
{
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    // crDefault and crArrow both end here, but SetCursor never passes crDefault: it unsets the
    // widget's cursor instead.
    default:
        return Qt::ArrowCursor;
    }
}

// ssDouble is never set here; mouseDoubleClickEvent adds it. Qt's buttons() holds what is down
// after the event, so a left press gives MouseDown a shift with ssLeft, while its release gives
// MouseUp one without it.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (modifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    if (modifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (buttons & Qt::LeftButton)
        shift.Include(ssLeft);
    if (buttons & Qt::RightButton)
        shift.Include(ssRight);
    if (buttons & Qt::MiddleButton)
        shift.Include(ssMiddle);
    return shift;
}

namespace {

bool isControlButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

// Whatever is not right or middle becomes mbLeft, so callers filter with isControlButton first.
TMouseButton toMouseButton(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return mbRight;
    if (button == Qt::MiddleButton)
        return mbMiddle;
    return mbLeft;
}

// 0 means the key is not a dialog key: keyPressEvent then skips the dispatch and DispatchDialogKey
// returns false. Return and the keypad's Enter both give 13.
int dialogCharCode(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        return 0;
    }
}

}  // namespace

// ---- Control -----------------------------------------------------------------------------

Control::Control(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and MouseMove would not
    // run on plain hovering.
    setMouseTracking(true);
}

// Climbs by recursion: a Control parent answers through Color(), which asks its own parent in turn
// while ParentColor is on. The climb ends at a control with its own colour, at a plain widget's
// palette, or at clBtnFace when there is no parent.
TColor ColorOfParent(const QWidget* parent)
{
    if (!parent)
        return clBtnFace;
    if (const auto* control = qobject_cast<const Control*>(parent))
        return control->Color();
    return FromQColor(parent->palette().color(QPalette::Window));
}

TColor Control::Color() const
{
    return parentColor_ ? ColorOfParent(parentWidget()) : color_;
}

void Control::SetColor(TColor color)
{
    color_ = color;
    parentColor_ = false;
    notifyColorChanged();
}

// color_ is left alone, so switching ParentColor off brings back the last colour set, or clWindow
// if SetColor never ran.
void Control::SetParentColor(bool parentColor)
{
    if (parentColor_ == parentColor)
        return;
    parentColor_ = parentColor;
    notifyColorChanged();
}

// Tells this control first, then recurses into the direct children that take their parent's
// colour. A child with its own colour stops the descent, since its effective colour has not
// changed.
void Control::notifyColorChanged()
{
    ColorChanged();
    for (QObject* child : children()) {
        auto* control = qobject_cast<Control*>(child);
        if (control && control->parentColor_)
            control->notifyColorChanged();
    }
}

void Control::ColorChanged()
{
    update();
}

void Control::SetBounds(int left, int top, int width, int height)
{
    // setGeometry keeps the size within the widget's minimum and maximum, so the outcome is
    // compared rather than the arguments. With a minimum width of 50, asking a control already 50
    // wide for 20 changes nothing and BoundsChanged does not run.
    const QRect before = geometry();
    setGeometry(left, top, width, height);
    if (geometry() != before)
        BoundsChanged();
}

bool Control::Visible() const
{
    // isVisible() is false while an ancestor is hidden, so a child is judged relative to its
    // parent instead.
    return parentWidget() ? isVisibleTo(parentWidget()) : isVisible();
}

void Control::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    // Unsetting lets Qt show the parent's cursor; an explicit arrow would override it.
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(ToQtCursor(cursor));
}

void Control::SetShowHint(bool showHint)
{
    showHint_ = showHint;
    // hint_ survives while hints are off, so switching them on again restores the tooltip without
    // another SetHint.
    setToolTip(showHint_ ? hint_ : QString());
}

void Control::SetHint(const QString& hint)
{
    hint_ = hint;
    setToolTip(showHint_ ? hint_ : QString());
}

void Control::Click()
{
    if (OnClick)
        OnClick(this);
}

void Control::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void Control::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void Control::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void Control::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void Control::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void Control::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void Control::mousePressEvent(QMouseEvent* event)
{
    RunAtBoundary([&] {
        // Other buttons, such as back and forward, go to QWidget, which ignores the press so that
        // Qt can offer it to the parent.
        if (!isControlButton(event->button())) {
            QWidget::mousePressEvent(event);
            return;
        }
        if (event->button() == Qt::LeftButton)
            clickPending_ = true;
        const QPoint pos = event->position().toPoint();
        MouseDown(toMouseButton(event->button()), ShiftStateFromQt(event->modifiers(), event->buttons()), pos.x(), pos.y());
    });
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    RunAtBoundary([&] {
        if (!isControlButton(event->button())) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        const QPoint pos = event->position().toPoint();
        // The flag is cleared wherever the release lands: press inside, drag out and release gives
        // MouseUp but no Click.
        if (event->button() == Qt::LeftButton && clickPending_) {
            clickPending_ = false;
            if (rect().contains(pos)) {
                // Click may delete the control, for instance by closing its form; MouseUp must not
                // run on it then.
                QPointer<Control> self(this);
                Click();
                if (!self)
                    return;
            }
        }
        MouseUp(toMouseButton(event->button()), ShiftStateFromQt(event->modifiers(), event->buttons()), pos.x(), pos.y());
    });
}

void Control::mouseDoubleClickEvent(QMouseEvent* event)
{
    RunAtBoundary([&] {
        if (!isControlButton(event->button())) {
            QWidget::mouseDoubleClickEvent(event);
            return;
        }
        // The second press of a double click: no click follows its release.
        clickPending_ = false;
        // A left double click arrives as MouseDown, Click, MouseUp, then DblClick, MouseDown with
        // ssDouble, MouseUp. DblClick may delete the control too, hence the guard before
        // MouseDown.
        QPointer<Control> self(this);
        if (event->button() == Qt::LeftButton) {
            DblClick();
            if (!self)
                return;
        }
        const QPoint pos = event->position().toPoint();
        TShiftState shift = ShiftStateFromQt(event->modifiers(), event->buttons());
        MouseDown(toMouseButton(event->button()), shift.Include(ssDouble), pos.x(), pos.y());
    });
}

void Control::mouseMoveEvent(QMouseEvent* event)
{
    RunAtBoundary([&] {
        const QPoint pos = event->position().toPoint();
        MouseMove(ShiftStateFromQt(event->modifiers(), event->buttons()), pos.x(), pos.y());
    });
}

void Control::enterEvent(QEnterEvent*)
{
    RunAtBoundary([&] {
        MouseEnter();
    });
}

void Control::leaveEvent(QEvent*)
{
    RunAtBoundary([&] {
        MouseLeave();
    });
}

void Control::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new parent or palette can alter what ColorOfParent finds; a control with its own colour is
    // not affected.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) && parentColor_)
        notifyColorChanged();
}

// ---- CustomControl -----------------------------------------------------------------------

CustomControl::CustomControl(QWidget* parent, bool transparent)
    : Control(parent), transparent_(transparent), canvas_(&image_)
{
    setFocusPolicy(Qt::NoFocus);
    // An opaque control covers all of itself; a transparent one lets the parent show.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
}

CustomControl::~CustomControl()
{
    // Qt wants a painter ended before the image it draws on goes away, so the canvas lets go while
    // image_ still exists.
    canvas_.ReleasePainter();
}

const QImage& CustomControl::Image() const
{
    // The caller gets a reference to the live picture, not a snapshot: a later Paint changes what
    // it sees, so copy the image to keep it.
    canvas_.ReleasePainter();
    return image_;
}

// The picture has the control's design size times the screen's device pixel ratio, so the
// canvas draws at the screen's own resolution; Width() and Height() stay in design units.
// At a fractional ratio the control's place on the window need not start on a screen pixel:
// the picture starts at the screen pixel edge nearest to it and reaches the one nearest to
// its far side, which are where Qt's painting of the control begins and ends.
QPointF CustomControl::picturePhase() const
{
    const double ratio = devicePixelRatioF();
    if (ratio == 1.0)
        return {};
    const QPoint place = isWindow() ? QPoint() : mapTo(window(), QPoint());
    const double x = place.x() * ratio, y = place.y() * ratio;
    // The phase is how far the control's true edge lies from the nearest pixel edge, from -0.5 up
    // to but not including 0.5. At ratio 1.25, x = 1 gives 1.25 - 1 = 0.25, and x = 3 gives 3.75 -
    // 4 = -0.25.
    return {x - std::floor(x + 0.5), y - std::floor(y + 0.5)};
}

QSize CustomControl::pictureSize() const
{
    const double ratio = devicePixelRatioF();
    if (ratio == 1.0)
        return size();
    const QPointF phase = picturePhase();
    // The size depends on the position as well. At ratio 1.25 a control 10 wide at x = 1 spans
    // 1.25 to 13.75, so floor(12.5 + 0.25 + 0.5) = 13 pixels; at x = 2 the phase is -0.5 and the
    // result is 12.
    return {int(std::floor(width() * ratio + phase.x() + 0.5)), int(std::floor(height() * ratio + phase.y() + 0.5))};
}

bool CustomControl::pictureCurrent() const
{
    return image_.size() == pictureSize() && image_.devicePixelRatio() == devicePixelRatioF()
        && canvas_.Phase() == picturePhase();
}

void CustomControl::preparePicture()
{
    // A current picture keeps its contents. The background colour is filled only into a new one,
    // so after a colour change at the same size an opaque control's Paint must cover the old
    // background itself.
    if (pictureCurrent())
        return;
    canvas_.ReleasePainter();
    if (width() <= 0 || height() <= 0) {
        // paintEvent draws nothing from a null image, but runPaint still calls Paint, so overrides
        // must cope with an empty control.
        image_ = QImage();
        return;
    }
    canvas_.SetPhase(picturePhase());
    image_ = QImage(pictureSize(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(devicePixelRatioF());
    image_.fill(transparent_ ? QColor(Qt::transparent) : ToQColor(Color()));
}

void CustomControl::runPaint()
{
    if (paintDepth_ > 0) {
        // Paint asked for a repaint of itself: run once more after this one.
        paintAgain_ = true;
        return;
    }
    // The destructor also runs when Paint throws; otherwise paintDepth_ would stay above zero and
    // no later runPaint would draw.
    struct DepthGuard {
        CustomControl* control;
        ~DepthGuard()
        {
            control->canvas_.ReleasePainter();
            --control->paintDepth_;
        }
    };
    ++paintDepth_;
    DepthGuard guard{this};
    // The picture is prepared on each pass because Paint may have resized the control. A Paint
    // that asks for a repaint every time stops after three passes instead of looping forever.
    for (int pass = 0; pass < 3; ++pass) {
        paintAgain_ = false;
        preparePicture();
        if (transparent_ && !image_.isNull())
            image_.fill(Qt::transparent);
        Paint();
        if (!paintAgain_)
            break;
    }
}

void CustomControl::Repaint()
{
    // The later paintEvent normally finds the picture current and only copies it. When called from
    // within Paint, runPaint just marks another pass.
    runPaint();
    update();
}

void CustomControl::Invalidate()
{
    Repaint();
}

void CustomControl::Paint() {}

void CustomControl::paintEvent(QPaintEvent*)
{
    // A new size, or a screen of another ratio (the window moved, or the screen's scale
    // changed): the picture is drawn again at the ratio the screen has now.
    if (!pictureCurrent())
        runPaint();
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QPointF phase = canvas_.Phase();
    const double ratio = image_.devicePixelRatio();
    // Shifting back by the phase, in design units, puts the picture on a pixel edge. At ratio 1.25
    // and x = 1 the shift is -0.2 units, or -0.25 pixels, so drawing starts at pixel 1 and not
    // 1.25.
    painter.drawImage(QPointF(-phase.x() / ratio, -phase.y() / ratio), image_);
}

void CustomControl::ColorChanged()
{
    Repaint();
}

void CustomControl::changeEvent(QEvent* event)
{
    Control::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        EnabledChanged();
        Repaint();
    }
}

void CustomControl::EnabledChanged() {}

void CustomControl::SetTabStop(bool tabStop)
{
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

// As on the original platform, a control without a tab stop is skipped by Tab but can still be
// given the focus (a kit control takes it on a mouse press).
bool CustomControl::CanFocus() const
{
    return isVisible() && isEnabled();
}

void CustomControl::SetFocusOrThrow()
{
    // Checked first because Qt's setFocus gives no error when the widget is disabled or hidden.
    if (!CanFocus())
        throw EOSError(QStringLiteral("Cannot focus a disabled or invisible window"));
    setFocus(Qt::OtherFocusReason);
}

bool CustomControl::DialogKey(int, TShiftState)
{
    return false;
}

// key is a reference, so a subclass that calls the base first sees any change the callback made to
// it.
void CustomControl::KeyDown(quint16& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void CustomControl::KeyUp(quint16& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void CustomControl::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void CustomControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void CustomControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void CustomControl::keyPressEvent(QKeyEvent* event)
{
    RunAtBoundary([&] {
        event->accept();
        // As in the original, Enter and Escape go to the window's controls first; the focused
        // control sees them only when none of them wanted them.
        if (dialogCharCode(event) != 0 && DispatchDialogKey(window(), event))
            return;
        QPointer<CustomControl> self(this);
        // A key without a virtual-key code gives 0 and skips KeyDown, but its typed characters
        // still reach KeyPress.
        quint16 key = quint16(VirtualKeyFromQt(event));
        if (key != 0) {
            KeyDown(key, ShiftStateFromQt(event->modifiers()));
            if (!self)
                return;
        }
        for (QChar typed : TypedCharactersFromQt(event)) {
            KeyPress(typed);
            if (!self)
                return;
        }
    });
}

void CustomControl::keyReleaseEvent(QKeyEvent* event)
{
    RunAtBoundary([&] {
        event->accept();
        // Qt can report a held key as repeated release and press pairs; dropping the repeated
        // releases leaves several KeyDown calls and one KeyUp.
        if (event->isAutoRepeat())
            return;
        quint16 key = quint16(VirtualKeyFromQt(event));
        if (key != 0)
            KeyUp(key, ShiftStateFromQt(event->modifiers()));
    });
}

void CustomControl::focusInEvent(QFocusEvent*)
{
    RunAtBoundary([&] {
        // entered_ pairs each DoEnter with one DoExit. It stays true while the window is inactive,
        // so coming back to the window does not raise DoEnter again. Nothing is repainted here; a
        // control that shows its focus calls Repaint from its handlers.
        if (entered_)
            return;
        entered_ = true;
        DoEnter();
    });
}

void CustomControl::focusOutEvent(QFocusEvent* event)
{
    RunAtBoundary([&] {
        // The window losing activation keeps the control as its active control, as the original
        // does; only focus moving elsewhere is an exit.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason || !entered_)
            return;
        entered_ = false;
        DoExit();
    });
}

bool DispatchDialogKey(QWidget* window, QKeyEvent* event)
{
    const int charCode = dialogCharCode(event);
    if (!window || charCode == 0)
        return false;
    const TShiftState shift = ShiftStateFromQt(event->modifiers());
    // The list is taken up front and holds QPointers because a DialogKey handler may delete other
    // controls; those turn null and are skipped. Hidden and disabled controls are asked too, so an
    // override that cares must check for itself.
    QList<QPointer<CustomControl>> controls;
    for (CustomControl* control : window->findChildren<CustomControl*>())
        controls.append(control);
    for (const QPointer<CustomControl>& control : controls) {
        if (control && control->DialogKey(charCode, shift))
            return true;
    }
    return false;
}

bool OfferDialogKey(QWidget* widget, int charCode, Qt::KeyboardModifiers modifiers)
{
    // A null widget or one of another class casts to null and answers false.
    auto* control = dynamic_cast<CustomControl*>(widget);
    return control && control->DialogKey(charCode, ShiftStateFromQt(modifiers));
}

}  // namespace plat
