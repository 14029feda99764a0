#include "tavrel/tools/ToolEdit.h"

#include "platform/Application.h"
#include "platform/Keyboard.h"

#include <QKeyEvent>
#include <QPointer>

namespace tavrel {

TToolEdit::TToolEdit(QWidget* parent) : QLineEdit(parent) {}

bool TToolEdit::event(QEvent* event)
{
    if (wantTabs_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TToolEdit::keyPressEvent(QKeyEvent* event)
{
    // The handlers run at the platform's boundary: a conversion error they raise is reported
    // there and never unwinds through the line edit's event handling. A key whose handler
    // failed does not reach the box.
    bool passOn = false;
    plat::RunAtBoundary([&] { passOn = raiseKeyEvents(event); });
    if (passOn)
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}

bool TToolEdit::raiseKeyEvents(QKeyEvent* event)
{
    QPointer<TToolEdit> self(this);
    quint16 key = quint16(plat::VirtualKeyFromQt(event));
    // A key without a virtual-key code raises no key-down, as on the original.
    if (OnKeyDown && key != 0) {
        OnKeyDown(this, key, plat::ShiftStateFromQt(event->modifiers()));
        if (!self || key == 0)
            return false;
    }
    // Tab moves nothing into a box: it types no character here.
    const int qtKey = event->key();
    const QString typed = qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab ? QString() : plat::TypedCharactersFromQt(event);
    bool keep = true;
    for (QChar character : typed) {
        if (OnKeyPress) {
            OnKeyPress(this, character);
            if (!self)
                return false;
        }
        if (character.isNull())
            keep = false;
        else if (numbersOnly_ && character.unicode() >= 32 && !(character >= u'0' && character <= u'9'))
            keep = false;
    }
    return keep;
}

}  // namespace tavrel
