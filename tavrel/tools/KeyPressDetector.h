#pragma once

// The key press detector: a box that takes key presses without showing them, the name of the
// last key and its virtual-key code, which a click copies.

#include "platform/Control.h"
#include "tavrel/tools/ToolPanel.h"

#include <QElapsedTimer>
#include <QString>

namespace plat {
class Label;
}

namespace tavrel {

class TToolEdit;
class TToolHost;

// The name shown for a virtual-key code: the table's name, "SPACE", or else the character
// with that code (letters and digits themselves, the keypad's digits "`" and "a" to "i").
QString KeyName(int code);

// The key code in a caption of KeyID: up to four characters after its first ": "; empty when
// there is none.
QString KeyCodeFromCaption(const QString& caption);

class TKeyPressTool : public TToolPanel {
    Q_OBJECT
public:
    TKeyPressTool(QWidget* parent, TToolHost& host);

    TToolEdit* KeyTestRead;
    plat::Label* KeyResult;
    plat::Label* KeyID;
    plat::Label* KeyLeaveHint;  // how to leave the box

    void KeyTestReadKeyDown(QObject* sender, quint16& key, plat::TShiftState shift);
    // The box never shows what was typed.
    void KeyTestReadChange(QObject* sender);
    // The key code KeyID shows, for the copy.
    QString KeyCode() const;

private:
    void leaveBox();

    TToolHost& host_;
    QElapsedTimer lastEscape_;  // since the last Escape in the box
};

}  // namespace tavrel
