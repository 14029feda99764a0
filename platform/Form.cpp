/*
 * Runs a form modally on a local event loop and handles its closing, colour, frame buttons and
 * dialog keys. modalLoop_ points at the QEventLoop on ShowModal's stack and is non-null just while
 * that runs, so it marks the form as modal and lets other methods end the loop. A close request or
 * a modal result exits the loop, after which ShowModal asks queryClose and either finishes or runs
 * the loop again.
 */
#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>

namespace plat {

namespace {

// Built on first use, so a handler may be registered while other static objects are still being
// constructed.
DialogKeyHandler& dialogKeyHandler()
{
    static DialogKeyHandler handler;
    return handler;
}

}  // namespace

void SetDialogKeyHandler(DialogKeyHandler handler)
{
    dialogKeyHandler() = std::move(handler);
}

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    SetColor(clBtnFace);
}

Form::~Form()
{
    // exit() merely asks the loop to return; ShowModal still has a frame on the stack below and
    // must not touch the members afterwards.
    if (modalLoop_)
        modalLoop_->exit();  // ShowModal notices that the form is gone
}

void Form::SetColor(TColor color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::SetModalResult(int result)
{
    modalResult_ = result;
    if (modalLoop_ && result != mrNone)
        modalLoop_->exit();
}

int Form::ShowModal()
{
    if (isVisible() || modalLoop_)
        throw Exception(QStringLiteral("Cannot make a visible window modal"));

    const Qt::WindowModality previousModality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    modalResult_ = mrNone;
    QPointer<Form> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    raise();
    activateWindow();
    for (;;) {
        loop.exec(QEventLoop::DialogExec);
        // Test this before any member is read, since the form may have been deleted by an event
        // inside the loop.
        if (!self)
            return mrCancel;  // destroyed while modal
        if (modalResult_ == mrNone) {
            modalResult_ = mrCancel;  // the application is ending
            break;
        }
        if (queryClose())
            break;
        // The refused result is cleared, or the next exit of the loop would take it for a new one.
        modalResult_ = mrNone;
    }
    modalLoop_ = nullptr;
    hide();
    setWindowModality(previousModality);
    return modalResult_;
}

void Form::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    Qt::WindowFlags flags = windowFlags();
    flags &= ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
               | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (icons & biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
        if (icons & biHelp)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    // Read the visibility first, because after setWindowFlags it would be false and the window
    // would stay hidden.
    const bool visible = isVisible();
    setWindowFlags(flags);  // hides the window
    if (visible)
        show();
}

// Exceptions stop here because Qt does not support throwing through its event handlers; each
// counts as a refusal.
bool Form::queryClose()
{
    try {
        return CloseQuery();
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& error) {
        if (Application* app = Application::Instance())
            app->HandleException(error);
        return false;
    }
}

void Form::closeEvent(QCloseEvent* event)
{
    if (modalLoop_) {
        // The modal loop asks the close query and hides the form.
        event->ignore();
        SetModalResult(mrCancel);
        return;
    }
    if (queryClose())
        event->accept();
    else
        event->ignore();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && DialogKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Form::DialogKey(QKeyEvent* event)
{
    const DialogKeyHandler handler = dialogKeyHandler();
    if (!handler)
        return false;
    const int charCode = event->key() == Qt::Key_Escape ? 27 : 13;
    // The mask drops the keypad flag, so Enter on the number pad looks the same to the handler as
    // the main key.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Guarded pointers are needed because a handler may delete controls while the list is walked.
    QList<QPointer<QWidget>> controls;
    for (QWidget* control : findChildren<QWidget*>()) {
        // findChildren also returns the contents of child windows, which must not react to this
        // form's keys.
        if (control->window() == this)
            controls.append(control);
    }
    for (const QPointer<QWidget>& control : controls) {
        if (control && handler(control, charCode, modifiers))
            return true;
    }
    return false;
}

Form* GetParentForm(const QWidget* widget)
{
    return widget ? dynamic_cast<Form*>(widget->window()) : nullptr;
}

}  // namespace plat
