#pragma once

// The original platform's controls over QWidget. Control carries what every control has
// (colour, parent colour, tag, bounds, cursor, hint) and turns Qt's mouse input into the
// original's handlers and events; CustomControl adds a canvas of its own, keyboard and focus
// handling, and the dialog keys. Every handler runs after the platform's own handling and
// then raises its event; a subclass overrides a handler, calls the base when it wants the
// event raised, and adds its own behaviour.

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/EnumSet.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace plat {

enum TMouseButton : quint8 { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : quint8 { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;

enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };
// A check box's state: the grey state is the third one of a box that allows it.
enum TCheckBoxState : quint8 { cbUnchecked, cbChecked, cbGrayed };

enum TCursor : quint8 {
    crDefault,
    crArrow,
    crCross,
    crIBeam,
    crSizeNESW,
    crSizeNS,
    crSizeNWSE,
    crSizeWE,
    crUpArrow,
    crHourGlass,
    crNo,
    crHandPoint,
    crSizeAll,
};
Qt::CursorShape ToQtCursor(TCursor cursor);

// Shift, Ctrl and Alt from the modifiers, and the held mouse buttons.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});

using TNotifyEvent = std::function<void(QObject* sender)>;
using TMouseEvent = std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(QObject* sender, quint16& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

class Control : public QWidget {
    Q_OBJECT
public:
    explicit Control(QWidget* parent = nullptr);

    // With ParentColor on, the colour is the parent's (a control's colour, else the parent's
    // window colour). Setting a colour switches ParentColor off.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);

    qint64 Tag() const { return tag_; }
    void SetTag(qint64 tag) { tag_ = tag; }

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    // The control's own visibility, whether or not its parent is shown.
    bool Visible() const;
    void SetVisible(bool visible) { setVisible(visible); }

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    // These report the change at once, also while the control is hidden (Qt's resize event
    // waits until it is shown).
    void SetLeft(int left) { SetBounds(left, y(), width(), height()); }
    void SetTop(int top) { SetBounds(x(), top, width(), height()); }
    void SetWidth(int width) { SetBounds(x(), y(), width, height()); }
    void SetHeight(int height) { SetBounds(x(), y(), width(), height); }
    void SetBounds(int left, int top, int width, int height);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // The hint shows as the tooltip while ShowHint is on.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);

    // Runs OnClick; fired on the release of the left button inside the control after a press
    // on it, before MouseUp.
    virtual void Click();
    // Runs OnDblClick; fired on a double click, before MouseDown with ssDouble.
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // The effective colour changed (own or parent's); the default schedules a repaint.
    virtual void ColorChanged();
    // SetBounds (or one of its forms) changed the position or size.
    virtual void BoundsChanged() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void notifyColorChanged();

    TColor color_ = clWindow;
    bool parentColor_ = true;
    qint64 tag_ = 0;
    TCursor cursor_ = crDefault;
    bool showHint_ = false;
    QString hint_;
    bool clickPending_ = false;
};

// The colour a child with ParentColor takes from `parent`: a control's colour, else the
// widget's window colour; clBtnFace without a parent.
TColor ColorOfParent(const QWidget* parent);

class CustomControl : public Control {
    Q_OBJECT
public:
    // A transparent control starts every Paint with a fully transparent picture, so the
    // parent shows wherever nothing is drawn; an opaque one keeps the previous picture.
    explicit CustomControl(QWidget* parent = nullptr, bool transparent = false);
    ~CustomControl() override;

    bool IsTransparent() const { return transparent_; }

    // The canvas on the control's picture; Paint draws on it.
    Canvas& GetCanvas() { return canvas_; }
    // The picture as the last Paint left it: the control's size times the screen's device
    // pixel ratio, which the image carries.
    const QImage& Image() const;

    // Runs Paint at once and schedules the screen update.
    void Repaint();
    virtual void Invalidate();

    // Focus: TabStop makes the control reachable with Tab; any control can be focused from code
    // (a click does not focus by itself, the control's own MouseDown does that where it wants
    // to). CanFocus is false while the control or its window is hidden or disabled;
    // SetFocusOrThrow then raises EOSError.
    bool TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }
    void SetTabStop(bool tabStop);
    bool CanFocus() const;
    void SetFocusOrThrow();
    bool Focused() const { return hasFocus(); }

    // Enter (13) or Escape (27) that the focused control of the window let pass; returns true
    // when handled. The default handles nothing.
    virtual bool DialogKey(int charCode, TShiftState shift);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

protected:
    // Draws the control on GetCanvas(); the default draws nothing. Code that wants a change
    // shown at once calls Repaint(), which runs Paint and updates the screen.
    virtual void Paint();

    // `key` is a Windows virtual-key code; a handler may set it to 0 to swallow the key.
    virtual void KeyDown(quint16& key, TShiftState shift);
    virtual void KeyUp(quint16& key, TShiftState shift);
    // The typed character: Enter gives 13, Escape 27, Backspace 8; set it to 0 to swallow it.
    virtual void KeyPress(QChar& key);
    virtual void DoEnter();
    virtual void DoExit();
    // Enabled changed; runs before the repaint that follows it.
    virtual void EnabledChanged();
    void ColorChanged() override;
    void changeEvent(QEvent* event) override;

    // Kit controls with a caption call this so screen readers and tests find them by it.
    void SetCaptionForAccessibility(const QString& caption) { setAccessibleName(caption); }

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointF picturePhase() const;
    QSize pictureSize() const;
    bool pictureCurrent() const;
    void preparePicture();
    void runPaint();

    bool transparent_;
    QImage image_;
    mutable Canvas canvas_;
    int paintDepth_ = 0;
    bool paintAgain_ = false;
    bool entered_ = false;
};

// Offers an Enter or Escape key press to every CustomControl of `window`, in creation order,
// until one handles it; true when one did. The form calls this for keys its focused control
// let pass; a focused CustomControl calls it itself before its own key handling, as the
// original does.
bool DispatchDialogKey(QWidget* window, QKeyEvent* event);
// Offers a dialog key to one widget when it is a CustomControl; the handler the application
// registers with the forms (plat::SetDialogKeyHandler).
bool OfferDialogKey(QWidget* widget, int charCode, Qt::KeyboardModifiers modifiers);

}  // namespace plat
