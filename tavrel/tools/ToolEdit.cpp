#include "tavrel/tools/ToolEdit.h"

#include "platform/Keyboard.h"

#include <QKeyEvent>
#include <QPointer>

namespace tavrel {

namespace {

// The characters a key types as the original's key press sees them.
QString typedCharacters(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 1));
    return event->text();
}

}  // namespace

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
    QPointer<TToolEdit> self(this);
    quint16 key = quint16(plat::VirtualKeyFromQt(event));
    // A key without a virtual-key code raises no key-down, as on the original.
    if (OnKeyDown && key != 0) {
        OnKeyDown(this, key, plat::ShiftStateFromQt(event->modifiers()));
        if (!self)
            return;
        if (key == 0) {
            event->accept();
            return;
        }
    }
    const QString typed = typedCharacters(event);
    bool keep = true;
    for (QChar character : typed) {
        if (OnKeyPress) {
            OnKeyPress(this, character);
            if (!self)
                return;
        }
        if (character.isNull())
            keep = false;
        else if (numbersOnly_ && character.unicode() >= 32 && !(character >= u'0' && character <= u'9'))
            keep = false;
    }
    if (!keep) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tavrel
