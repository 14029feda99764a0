#pragma once

// The kit's message and input dialogs as Tavrel always calls them: button preset
// cbprFluentFlat, the colour of the content panel as form colour, no footer, button colour
// 0xFFA028, global colour sync off, accent-adjusted buttons.

#include "platform/Color.h"

#include <QString>

namespace tavrel {

enum TAskKind : quint8 { akInformation, akQuestion };
enum TAskButtons : quint8 { abOk, abYesNo, abYesNoCancel };

// The modal result of the button pressed (plat::mrYes, mrNo, mrCancel, mrOk, ...).
int TavrelDialog(const QString& title, const QString& text, TAskKind kind, TAskButtons buttons,
                 plat::TColor formColor);
// True and `value` set to the typed text on OK; false and `value` untouched otherwise.
bool TavrelInputQuery(const QString& caption, const QString& prompt, QString& value, plat::TColor formColor);

}  // namespace tavrel
