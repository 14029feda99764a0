#pragma once

// The one-line edit of the tools: the original's key events on a Qt line edit. OnKeyDown gets
// every key's virtual-key code and OnKeyPress every typed character (Enter as 13, Backspace
// as 8, Ctrl+letter as its control character), both before the box handles the key, so they
// see the text as it was before it.

#include "platform/Control.h"

#include <QLineEdit>

namespace tavrel {

class TToolEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TToolEdit(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    qint64 Tag() const { return tag_; }
    void SetTag(qint64 tag) { tag_ = tag; }
    // Typed characters other than digits do not reach the box (pasted text does), as in the
    // original's digits-only edit; the key events still see them.
    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool on) { numbersOnly_ = on; }
    // Tab reaches the key events and stays in the box instead of moving the focus.
    void SetWantTabs(bool on) { wantTabs_ = on; }

    plat::TKeyEvent OnKeyDown;       // setting the key to 0 keeps it from the box
    plat::TKeyPressEvent OnKeyPress; // setting the character to 0 keeps it from the box

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Raises OnKeyDown and OnKeyPress; true when the key should reach the box.
    bool raiseKeyEvents(QKeyEvent* event);

    qint64 tag_ = 0;
    bool numbersOnly_ = false;
    bool wantTabs_ = false;
};

}  // namespace tavrel
