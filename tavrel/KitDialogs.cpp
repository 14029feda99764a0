/*
 * Passes Tavrel's dialog calls on to the kit with one fixed set of look arguments, which both
 * functions spell out separately, so a change of look has to be made in each.
 */
#include "tavrel/KitDialogs.h"

#include "kiv/Dialogs.h"

namespace tavrel {

namespace {

// Values without a case of their own, abOk among them, fall to the default and give a single OK
// button.
kiv::TMsgDlgButtons buttonSet(TAskButtons buttons)
{
    switch (buttons) {
    case abYesNo:
        return kiv::mbYesNo;
    case abYesNoCancel:
        return kiv::mbYesNoCancel;
    default:
        return {kiv::mbOK};
    }
}

}  // namespace

int TavrelDialog(const QString& title, const QString& text, TAskKind kind, TAskButtons buttons, plat::TColor formColor)
{
    return kiv::KivDialog(title, text, kind == akQuestion ? kiv::ctQuestion : kiv::ctInformation, buttonSet(buttons),
                          kiv::cbprFluentFlat, formColor, false, 0xFFA028, false, true);
}

bool TavrelInputQuery(const QString& caption, const QString& prompt, QString& value, plat::TColor formColor)
{
    return kiv::KivInputQuery(caption, prompt, value, true, false, QChar(), kiv::cbprFluentFlat, formColor, false,
                              0xFFA028, false, true);
}

}  // namespace tavrel
