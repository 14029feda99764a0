#pragma once

// The kit's message and input dialogs, built at run time from its own controls: a modal
// window in a chosen colour with a caption strip of its own, a standard icon, a wrapped
// message, an optional darker footer and a row of CButtons styled after a template button.
// KivDialog and KivInputQuery wrap them for one-line use.

#include "kiv/Button.h"
#include "kiv/ButtonPresets.h"
#include "platform/Color.h"
#include "platform/Fonts.h"
#include "platform/Types.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace plat {
class Canvas;
class Form;
}  // namespace plat

namespace kiv {

enum CMessageType : quint8 { ctInformation, ctError, ctQuestion, ctSucess, ctWarning, ctStar };
enum CInputDialogResult : quint8 { cidrCancel, cidrOk };

// The message-dialog buttons, in the order the dialogs lay them out (right to left).
enum TMsgDlgBtn : quint8 { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
constexpr int MsgDlgBtnCount = 12;

// A 16-bit set of message-dialog buttons; bits 12 to 15 carry no button.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            bits_ = quint16(bits_ | bit(b));
    }
    static constexpr TMsgDlgButtons FromBits(quint16 bits)
    {
        TMsgDlgButtons set;
        set.bits_ = bits;
        return set;
    }

    constexpr quint16 Bits() const { return bits_; }
    constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ & bit(b)) != 0; }
    // Only the twelve buttons count.
    constexpr int Count() const
    {
        int n = 0;
        for (int b = 0; b < MsgDlgBtnCount; ++b)
            n += (bits_ >> b) & 1;
        return n;
    }
    constexpr TMsgDlgButtons operator+(TMsgDlgButtons other) const { return FromBits(quint16(bits_ | other.bits_)); }
    constexpr TMsgDlgButtons operator-(TMsgDlgButtons other) const { return FromBits(quint16(bits_ & ~other.bits_)); }
    friend constexpr bool operator==(TMsgDlgButtons, TMsgDlgButtons) = default;

private:
    static constexpr quint16 bit(TMsgDlgBtn b) { return quint16(1u << unsigned(b)); }
    quint16 bits_ = 0;
};

constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbYesAllNoAll{mbYes, mbYesToAll, mbNo, mbNoToAll};
constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The captions of both dialogs' buttons, in the order of the table the dialogs share.
extern const std::array<QString, MsgDlgBtnCount> buttonlabels;

// What the dialogs show and answer for one button of the set.
struct TDialogButtonInfo {
    int ModalResult;
    QString Caption;
    CButtonIcon Icon;
};
TDialogButtonInfo DialogButtonInfo(TMsgDlgBtn button);

// a * b / c rounded half away from zero, with a 64-bit product; -1 when c is 0 or the result
// does not fit 32 bits.
int MulDiv(int a, int b, int c);
// The average character size of the canvas font: the width of "A".."Z" "a".."z" divided by
// 52 (integer division) and the line height.
plat::TPoint GetCharSize(plat::Canvas& Canvas);

// What the message and the input dialog share: caption, text, colours and the button template.
class CDialogBox {
public:
    CDialogBox();
    virtual ~CDialogBox();
    CDialogBox(const CDialogBox&) = delete;
    CDialogBox& operator=(const CDialogBox&) = delete;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    QString Text() const { return FText; }
    void SetText(const QString& value) { FText = value; }
    plat::TFont& TextFont() { return FTextFont; }
    void SetTextFont(const plat::TFont& value) { FTextFont = value; }
    // The template every dialog button copies its looks from; never shown.
    CButton* ButtonDesign() const { return FButtonDesign.get(); }
    plat::TColor FormColor() const { return FFormColor; }
    void SetFormColor(plat::TColor value) { FFormColor = value; }
    bool EnableFooter() const { return FEnableFooter; }
    void SetEnableFooter(bool value) { FEnableFooter = value; }
    // On: the dialog's buttons follow the kit-wide preset switch.
    bool GlobalSyncTogle() const { return FToggleGlobalSync; }
    void SetGlobalSyncTogle(bool value) { FToggleGlobalSync = value; }

    // Copies the template's looks to a dialog button (not the preset's ignore-global-sync flag).
    static void ApplyButtonSettings(CButton* frombt, CButton* tobt);
    // Gives the form a caption strip of its own in FormColor (frameless window) and returns the
    // strip's height; on an old system the standard frame stays and the result is 0. Without
    // EnableButtons the window has no border icons.
    static int ApplyTitleBarSettings(plat::Form* Form, plat::TColor FormColor, bool EnableButtons);

protected:
    // The window colour stands for the system's button face: it becomes that colour.
    void ResolveFormColor();

    QString FCaption;
    QString FText;
    plat::TFont FTextFont;
    std::unique_ptr<CButton> FButtonDesign;
    plat::TColor FFormColor = plat::clWindow;
    bool FEnableFooter = true;
    bool FToggleGlobalSync = false;
};

// A button of a message dialog whose caption says what it does; a dialog given choices shows
// them, right to left in their order, instead of its button set. The one whose result is
// mrCancel also answers Escape.
struct TDialogChoice {
    int ModalResult;
    QString Caption;
    CButtonIcon Icon;
};

// The message dialog.
class CDialog : public CDialogBox {
public:
    CMessageType Kind() const { return FKind; }
    void SetKind(CMessageType value) { FKind = value; }
    TMsgDlgButtons Buttons() const { return FButtons; }
    void SetButtons(TMsgDlgButtons value) { FButtons = value; }
    const QList<TDialogChoice>& Choices() const { return FChoices; }
    void SetChoices(QList<TDialogChoice> value) { FChoices = std::move(value); }
    // The button that has the focus when the dialog opens, so Enter presses it; without one,
    // the first button of the set.
    std::optional<TMsgDlgBtn> DefaultButton() const { return FDefaultButton; }
    void SetDefaultButton(std::optional<TMsgDlgBtn> value) { FDefaultButton = value; }

    // Shows the dialog modally; the modal result of the button pressed, the cancel result
    // when the window is closed. Escape presses the cancelling button: Cancel, else No, else
    // the only button.
    int Execute();

private:
    CMessageType FKind = ctInformation;
    TMsgDlgButtons FButtons{mbOK};
    QList<TDialogChoice> FChoices;
    std::optional<TMsgDlgBtn> FDefaultButton;
};

// The input dialog: a prompt and one text field.
class CInputDialog : public CDialogBox {
public:
    // The field's initial text.
    QString Value() const { return FValue; }
    void SetValue(const QString& value) { FValue = value; }
    bool CanCancel() const { return FCanCancel; }
    void SetCanCancel(bool value) { FCanCancel = value; }
    // Digits only.
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool value) { FNumbersOnly = value; }
    // A null character shows the text; any other hides it.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value) { FPasswordChar = value; }

    // Shows the dialog modally. OK: DialogResult cidrOk and the typed text; anything else:
    // cidrCancel and Value unchanged.
    QString Execute();

    CInputDialogResult DialogResult = cidrCancel;

private:
    QString FValue;
    bool FCanCancel = true;
    bool FNumbersOnly = false;
    QChar FPasswordChar;
};

// How a one-line dialog looks: the button preset and colour, the form colour, the footer strip,
// the kit-wide preset sync and accent-adjusted buttons. The defaults are the programs' style.
struct TDialogLooks {
    CButtonPreset BtPreset = cbprFluentFlat;
    plat::TColor FormColor = plat::clWindow;
    bool ShowFooter = false;
    plat::TColor BtColor = 0xFFA028;
    bool GlobalSyncToggle = false;
    bool Accent = true;
};

// One-line message dialog; returns the modal result.
int KivDialog(const QString& Title, const QString& Text, CMessageType Kind, TMsgDlgButtons Buttons,
              const TDialogLooks& Looks = {}, std::optional<TMsgDlgBtn> DefaultButton = std::nullopt);

// KivDialog with buttons that say what they do instead of a button set.
int KivChoiceDialog(const QString& Title, const QString& Text, CMessageType Kind, QList<TDialogChoice> Choices,
                    const TDialogLooks& Looks = {});

// One-line input dialog; true and the typed text in Value on OK, else false with Value as it was.
bool KivInputQuery(const QString& Caption, const QString& Text, QString& Value, bool CanCancel, bool NumbersOnly,
                   QChar PasswordChar, const TDialogLooks& Looks = {});

// The message dialog sounds through the platform's message beep; tests may listen instead
// (an empty function restores the beep).
void SetDialogBeepForTesting(std::function<void(unsigned code)> beep);

}  // namespace kiv
