/*
 * Puts simple calls in front of the kit's dialogs: each function translates its arguments into the
 * fuller dialog call, hands over the form colour as the one look it sets, and returns that call's
 * result unchanged.
 */
#include "kiv/KitDialogs.h"

#include "kiv/Dialogs.h"

namespace kiv {

namespace {

TMsgDlgButtons buttonSet(TAskButtons buttons)
{
    switch (buttons) {
    case abYesNo:
        return mbYesNo;
    case abYesNoCancel:
        return mbYesNoCancel;
    // abOk and a value outside the enum both end here, so the set is not empty.
    default:
        return {mbOK};
    }
}

}  // namespace

int MessageDialog(const QString& title, const QString& text, TAskKind kind, TAskButtons buttons,
                  plat::TColor formColor, bool noByDefault)
{
    return KivDialog(title, text, kind == akQuestion ? ctQuestion : ctInformation, buttonSet(buttons),
                     TDialogLooks{.FormColor = formColor},
                     noByDefault ? std::optional<TMsgDlgBtn>(mbNo) : std::nullopt);
}

int ChoiceDialog(const QString& title, const QString& text, const QList<TAskChoice>& choices, plat::TColor formColor)
{
    QList<TDialogChoice> buttons;
    // The order of the list is kept, as it decides where each button stands.
    for (const TAskChoice& choice : choices)
        buttons.append({choice.Result, choice.Caption, choice.Icon});
    return KivChoiceDialog(title, text, ctQuestion, std::move(buttons), TDialogLooks{.FormColor = formColor});
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, plat::TColor formColor)
{
    return KivInputQuery(caption, prompt, value, true, false, QChar(), TDialogLooks{.FormColor = formColor});
}

}  // namespace kiv
