#pragma once

// The stand-in for the original's form: a top-level window with a colour, a caption, a
// modal result and ShowModal, a close query, the border icons, and the dialog keys.
//
// Dialog keys: an Enter, Return or Escape press that the focused control did not accept
// reaches the form, which offers it to every control of the window in creation order
// (depth first) through DialogKey(). The default DialogKey() asks the process-wide dialog-key
// handler about each control in turn; the first that returns true has used the key. The
// kit's controls register that handler (a button marked Default clicks on Enter, one marked
// Cancel on Escape), so this unit needs to know nothing about them.

#include "platform/Color.h"

#include <QString>
#include <QWidget>

#include <functional>

class QEventLoop;

namespace plat {

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;
constexpr int mrHelp = 9;
constexpr int mrTryAgain = 10;
constexpr int mrContinue = 11;
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;

enum TBorderIcon : quint8 { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
using TBorderIcons = quint8;  // a set of TBorderIcon

// Offered a dialog key for one control: `charCode` is 13 (Enter or Return) or 27 (Escape),
// `modifiers` the Shift, Ctrl, Alt and Meta keys held. Returns true when the control used it.
using DialogKeyHandler = std::function<bool(QWidget* control, int charCode, Qt::KeyboardModifiers modifiers)>;
void SetDialogKeyHandler(DialogKeyHandler handler);

class Form : public QWidget {
    // Screen readers find a form's accessible face by its class.
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // The background: the palette's window colour, painted by the form. clBtnFace at first.
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    int ModalResult() const { return modalResult_; }
    // While the form is modal, a result other than mrNone ends ShowModal once the current
    // event has been handled (unless the close query refuses, which resets it to mrNone).
    void SetModalResult(int result);

    // Shows the form application-modal and runs a local event loop until a modal result is
    // set; closing the window gives mrCancel. Hides the form and returns the result. Raises
    // plat::Exception for a form that is already visible.
    int ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }

    // Which buttons the window frame shows; the minimise and maximise buttons and the help
    // button only come with the system menu, which brings the close button.
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);

    // Asked before the form closes; false keeps it open. EAbort from it keeps the form open
    // silently; any other exception goes to the application's error box and keeps it open.
    virtual bool CloseQuery() { return true; }

    // Offers a dialog key to the controls of the window; true when one used it.
    virtual bool DialogKey(QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool queryClose();

    TColor color_ = clBtnFace;
    int modalResult_ = mrNone;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    QEventLoop* modalLoop_ = nullptr;
};

// The form whose window holds `widget`, or null.
Form* GetParentForm(const QWidget* widget);

}  // namespace plat
