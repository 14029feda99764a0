#pragma once

// The kit's message and input dialogs in the one style the programs call them with: button
// preset cbprFluentFlat, the caller's form colour, no footer, button colour 0xFFA028, global
// colour sync off, accent-adjusted buttons.

#include "kiv/Button.h"
#include "platform/Color.h"

#include <QList>

#include <QString>

namespace kiv {

enum TAskKind : quint8 { akInformation, akQuestion };
enum TAskButtons : quint8 { abOk, abYesNo, abYesNoCancel };

// The modal result of the button pressed (plat::mrYes, mrNo, mrCancel, mrOk, ...). Escape
// answers with Cancel, else No. With `noByDefault` the focus starts on No, so an Enter typed
// by accident answers No.
int MessageDialog(const QString& title, const QString& text, TAskKind kind, TAskButtons buttons,
                  plat::TColor formColor, bool noByDefault = false);
// A question whose buttons say what they do, right to left in the order given; the modal result
// of the one pressed. A choice with plat::mrCancel answers Escape and the window's close button.
struct TAskChoice {
    int Result;
    QString Caption;
    CButtonIcon Icon;
};
int ChoiceDialog(const QString& title, const QString& text, const QList<TAskChoice>& choices, plat::TColor formColor);
// True and `value` set to the typed text on OK; false and `value` untouched otherwise.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, plat::TColor formColor);

}  // namespace kiv
