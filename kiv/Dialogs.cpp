#include "kiv/Dialogs.h"

#include "kiv/ColorUtilities.h"
#include "kiv/DialogChrome.h"
#include "kiv/StandardIcons.h"
#include "kiv/SysUtils.h"
#include "platform/Align.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Shell.h"
#include "platform/Style.h"
#include "platform/Windowing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <numeric>

namespace kiv {

const std::array<QString, MsgDlgBtnCount> buttonlabels = {
    QStringLiteral("Yes"),   QStringLiteral("No"),         QStringLiteral("Ok"),        QStringLiteral("Cancel"),
    QStringLiteral("Abort"), QStringLiteral("Retry"),      QStringLiteral("Ignore"),    QStringLiteral("All"),
    QStringLiteral("Yes to All"), QStringLiteral("No to All"), QStringLiteral("Help"), QStringLiteral("Close"),
};

TDialogButtonInfo DialogButtonInfo(TMsgDlgBtn button)
{
    // The caption table lists "Yes to All" before "No to All", the button set the other way
    // round; each button takes the caption that names its own result.
    switch (button) {
    case mbYes:
        return {plat::mrYes, buttonlabels[0], cicYes};
    case mbNo:
        return {plat::mrNo, buttonlabels[1], cicNo};
    case mbOK:
        return {plat::mrOk, buttonlabels[2], cicTrueYes};
    case mbCancel:
        return {plat::mrCancel, buttonlabels[3], cicNoAllow};
    case mbAbort:
        return {plat::mrAbort, buttonlabels[4], cicNoAllow};
    case mbRetry:
        return {plat::mrRetry, buttonlabels[5], cicRetry};
    case mbIgnore:
        return {plat::mrIgnore, buttonlabels[6], cicNoAllow};
    case mbAll:
        return {plat::mrAll, buttonlabels[7], cicTrueYes};
    case mbNoToAll:
        return {plat::mrNoToAll, buttonlabels[9], cicNo};
    case mbYesToAll:
        return {plat::mrYesToAll, buttonlabels[8], cicYes};
    case mbHelp:
        return {plat::mrHelp, buttonlabels[10], cicQuestion};
    case mbClose:
    default:
        return {plat::mrClose, buttonlabels[11], cicNo};
    }
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const quint64 num = product < 0 ? quint64(-product) : quint64(product);
    const quint64 den = c < 0 ? quint64(-qint64(c)) : quint64(c);
    // Halves go away from zero: (2n + d) / 2d on the magnitudes.
    const qint64 magnitude = qint64((2 * num + den) / (2 * den));
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}

plat::TPoint GetCharSize(plat::Canvas& Canvas)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QSize extent = Canvas.TextExtent(alphabet);
    return {extent.width() / 52, extent.height()};
}

namespace {


std::function<void(unsigned)>& beepOverride()
{
    static std::function<void(unsigned)> beep;
    return beep;
}

void dialogBeep(unsigned code)
{
    if (beepOverride())
        beepOverride()(code);
    else
        plat::Shell::MessageBeep(code);
}

// The icon of each message kind, and the code handed to the message beep exactly as listed
// for the kind (not the system's icon sound constants).
struct KindLook {
    KivIconType Icon;
    unsigned Beep;
};

KindLook kindLook(CMessageType kind)
{
    switch (kind) {
    case ctError:
        return {ciconError, 20};
    case ctQuestion:
        return {ciconQuestion, 70};
    case ctSucess:
        return {ciconCheckmark, 50};
    case ctWarning:
        return {ciconWarning, 50};
    case ctStar:
        return {ciconStar, 0};
    case ctInformation:
    default:
        return {ciconInformation, 0};
    }
}

// Space kept between the message's last line and the footer strip.
constexpr int MessageGap = 8;

// What both dialogs build first: the form in its colour, the character size of its font and
// the caption strip's height.
struct DialogFrame {
    std::unique_ptr<plat::Form> Form;
    plat::TColor FontColor;
    int cw;
    int ch;
    int T;
};

DialogFrame createDialogFrame(const QString& caption, plat::TColor formColor, int minHeight)
{
    DialogFrame frame;
    frame.Form = std::make_unique<plat::Form>();
    plat::Form* form = frame.Form.get();
    form->setMinimumHeight(minHeight);
    frame.FontColor = GetColorSat(formColor, 100) < 50 ? plat::clWhite : plat::clBlack;
    form->SetColor(formColor);
    QPalette palette = form->palette();
    palette.setColor(QPalette::WindowText, plat::ToQColor(frame.FontColor));
    form->setPalette(palette);
    plat::TFont formFont;  // the platform's default form font
    formFont.SetColor(frame.FontColor);
    form->setFont(formFont.toQFont());
    plat::Canvas measuring;
    measuring.Font() = formFont;
    const plat::TPoint charSize = GetCharSize(measuring);
    frame.cw = charSize.X;
    frame.ch = charSize.Y;

    // A dialog border: a window of its own with only the close button.
    form->setWindowFlags(Qt::Dialog);
    form->SetBorderIcons(plat::biSystemMenu);
    form->SetCaption(caption);
    form->setProperty("kivDialog", true);
    form->resize(MulDiv(260, frame.cw, 4), form->height());
    frame.T = CDialogBox::ApplyTitleBarSettings(form, formColor, true);
    return frame;
}

// The darker strip behind the buttons, from `top` to the window's bottom edge.
plat::Label* createFooter(plat::Form* form, plat::TColor formColor, int top, bool fixHeight, bool visible)
{
    auto* footer = new plat::Label(form);
    footer->setObjectName(QStringLiteral("Footer"));
    footer->SetAutoSize(false);
    footer->SetTransparent(false);
    footer->SetColor(ChangeColorSat(formColor, -20));
    const int height = form->height() - top;
    footer->SetBounds(0, top, form->width(), height);
    if (fixHeight)
        plat::SetConstraints(footer, {0, 0, 0, height});
    footer->setVisible(visible);
    return footer;
}

// The styling every dialog button gets after its own caption, icon and result.
void styleDialogButton(CButton* button, CButton* design, bool globalSync, const plat::Label* footer, bool enableFooter,
                       plat::TColor formColor)
{
    button->Preset()->SetIgnoreGlobalSync(!globalSync);
    button->Font().SetSize(11);
    button->SetParentColor(false);
    CDialogBox::ApplyButtonSettings(design, button);
    // The rounded Fluent looks would take the form's colour at every paint and hide the
    // footer colour behind the buttons.
    if (button->Preset()->Kind() == cbprFluent || button->Preset()->Kind() == cbprFluentRound)
        button->Preset()->SetKind(cbprCustom);
    if (enableFooter) {
        button->Pen()->SetFormSyncedColor(false);
        button->Pen()->SetColor(footer->Color());
    } else {
        button->Pen()->SetColor(formColor);
    }
    button->Repaint();
}

CButton* createDialogButton(plat::Form* form, int modalResult, const QString& caption, CButtonIcon icon)
{
    auto* button = new CButton(form);
    button->SetModalResult(modalResult);
    button->SetText(caption);
    button->SetButtonIcon(icon);
    return button;
}

// The window a dialog belongs to: the active window of the application, else its main form;
// null when there is none to centre on.
QWidget* dialogOwner(const QWidget* dialog)
{
    QWidget* owner = QApplication::activeWindow();
    if (!owner || owner == dialog || !owner->isVisible()) {
        plat::Application* app = plat::Application::Instance();
        owner = app ? app->MainForm() : nullptr;
    }
    if (!owner || owner == dialog || !owner->isVisible())
        return nullptr;
    return owner;
}

// The screen area a dialog may use: that of its owner's screen, else the primary screen's.
QRect dialogScreenArea(const QWidget* owner)
{
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Centres the dialog on its owner window when it has one, else on the screen, and keeps it
// on the screen.
void centreDialog(plat::Form* form)
{
    const QWidget* owner = dialogOwner(form);
    const QRect area = dialogScreenArea(owner);
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    QRect placed(centre - QPoint(form->width() / 2, form->height() / 2), form->size());
    if (area.isValid()) {
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
    }
    form->move(placed.topLeft());
}

// Puts the message into a scrolling area `height` pixels high at its place, for a text
// taller than the screen allows.
void scrollMessage(plat::Form* form, plat::Label* message, int height)
{
    auto* area = new QScrollArea(form);
    area->setObjectName(QStringLiteral("MessageScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    const QPoint at = message->pos();
    const int width = message->width() + area->verticalScrollBar()->sizeHint().width();
    area->setWidget(message);
    area->setWidgetResizable(false);
    area->setGeometry(at.x(), at.y(), width, height);
    area->show();
}

// Shows the finished form at its fixed size, centred, application-modal.
// Escape answers with the cancelling button; the focus starts on the default button (else the
// first one), and Tab goes through the buttons from left to right as they read.
void prepareKeyboard(const QMap<TMsgDlgBtn, CButton*>& buttons, std::optional<TMsgDlgBtn> defaultButton)
{
    if (buttons.isEmpty())
        return;
    CButton* cancel = buttons.value(mbCancel, buttons.value(mbNo));
    if (!cancel && buttons.size() == 1)
        cancel = buttons.first();
    if (cancel)
        cancel->SetCancel(true);
    QList<CButton*> leftToRight = buttons.values();
    std::sort(leftToRight.begin(), leftToRight.end(), [](const CButton* a, const CButton* b) { return a->x() < b->x(); });
    for (qsizetype i = 1; i < leftToRight.size(); ++i)
        QWidget::setTabOrder(leftToRight[i - 1], leftToRight[i]);
    CButton* first = defaultButton ? buttons.value(*defaultButton) : nullptr;
    (first ? first : buttons.first())->setFocus(Qt::OtherFocusReason);
}

int showDialog(plat::Form* form)
{
    if (QWidget* outline = form->findChild<QWidget*>(QStringLiteral("WindowOutline"), Qt::FindDirectChildrenOnly))
        outline->raise();
    form->setFixedSize(form->size());
    // Tied to its window, the dialog is placed over it also where only the compositor places
    // windows.
    plat::SetTransientParent(form, dialogOwner(form));
    centreDialog(form);
    return form->ShowModal();
}

}  // namespace

void SetDialogBeepForTesting(std::function<void(unsigned code)> beep)
{
    beepOverride() = std::move(beep);
}

// ---- CDialogBox ------------------------------------------------------------------------------

void CDialogBox::ApplyButtonSettings(CButton* frombt, CButton* tobt)
{
    tobt->Colors()->SetLeave(frombt->Colors()->Leave());
    tobt->Colors()->SetEnter(frombt->Colors()->Enter());
    tobt->Colors()->SetDown(frombt->Colors()->Down());
    tobt->Colors()->SetBLine(frombt->Colors()->BLine());
    tobt->SetFlatButton(frombt->FlatButton());
    tobt->SetFlatComplete(frombt->FlatComplete());
    tobt->SetCursor(frombt->Cursor());
    tobt->SetFont(frombt->Font());
    tobt->SetFontAutoSize(*frombt->FontAutoSize());
    tobt->SetGradientOptions(*frombt->GradientOptions());
    tobt->SetRoundAmount(frombt->RoundAmount());
    tobt->SetRoundTransparent(frombt->RoundTransparent());
    tobt->SetUseAccentColor(frombt->UseAccentColor());
    tobt->TextColors()->SetLeave(frombt->TextColors()->Leave());
    tobt->TextColors()->SetEnter(frombt->TextColors()->Enter());
    tobt->TextColors()->SetDown(frombt->TextColors()->Down());
    tobt->TextColors()->SetBLine(frombt->TextColors()->BLine());
    tobt->UnderLine()->SetUnderLineRound(frombt->UnderLine()->UnderLineRound());
    tobt->UnderLine()->SetUnderLineThicknes(frombt->UnderLine()->UnderLineThicknes());
    tobt->UnderLine()->SetEnable(frombt->UnderLine()->Enable());
    tobt->Preset()->SetColor(frombt->Preset()->Color());
    tobt->Preset()->SetKind(frombt->Preset()->Kind());
    tobt->Preset()->SetPenColorAuto(frombt->Preset()->PenColorAuto());
    tobt->Preset()->SetApplyOnce(frombt->Preset()->ApplyOnce());
}

int CDialogBox::ApplyTitleBarSettings(plat::Form* Form, plat::TColor FormColor, bool EnableButtons)
{
    if (!EnableButtons)
        Form->SetBorderIcons(0);
    if (NTKernelVersion() < 6)
        return 0;
    return AddDialogChrome(Form, FormColor);
}

CDialogBox::CDialogBox()
    : FTextFont(QStringLiteral("Segoe UI"), 10, plat::clBlack), FButtonDesign(std::make_unique<CButton>())
{
    FButtonDesign->Preset()->SetColor(0xFFA028);
}

CDialogBox::~CDialogBox() = default;

void CDialogBox::ResolveFormColor()
{
    if (FFormColor == plat::clWindow)
        FFormColor = plat::StyleSystemColor(plat::clBtnFace);
}

// ---- CDialog ---------------------------------------------------------------------------------

int CDialog::Execute()
{
    ResolveFormColor();
    DialogFrame frame = createDialogFrame(FCaption, FFormColor, 135);
    plat::Form* form = frame.Form.get();
    const int T = frame.T;

    const int count = FChoices.isEmpty() ? FButtons.Count() : int(FChoices.size());
    if (count > 3)
        form->resize(100 * count, form->height());
    // A choice's button is as wide as its caption needs, at least the usual 90.
    QList<int> choiceWidths;
    for (const TDialogChoice& choice : FChoices)
        choiceWidths.append(std::max(90, plat::FontRenderer(FButtonDesign->Font()).Width(choice.Caption) + 48));
    const int choicesWidth = std::accumulate(choiceWidths.begin(), choiceWidths.end(), 0) + 5 * int(FChoices.size()) + 25;
    if (choicesWidth > form->width())
        form->resize(choicesWidth, form->height());
    if (8 * FText.length() > form->width())
        form->resize(form->width() + 100, form->height());
    const int W = form->width();

    auto* message = new plat::Label(form);
    message->setObjectName(QStringLiteral("Message"));
    message->SetCaption(FText);
    message->SetFont(FTextFont);
    message->SetLayout(plat::tlCenter);
    message->move(MulDiv(8, frame.cw, 4) + 50, T + MulDiv(8, frame.ch, 8));
    plat::SetConstraints(message, {W - 80, 30, W - 80, 0});
    message->SetWordWrap(true);

    const KindLook look = kindLook(FKind);
    auto* icon = new CStandardIcon(form);
    icon->setObjectName(QStringLiteral("Icon"));
    icon->SetBounds(10, T + 10, 40, icon->Height());
    icon->SetIcon(look.Icon);
    dialogBeep(look.Beep);

    // The designed height (message + 80, at least the minimum) holds a few lines; a longer
    // message grows the window until every line clears the footer, up to the screen's height,
    // and beyond that the message scrolls.
    const int designed = std::max(form->minimumHeight(), message->height() + 80);
    const int needed = message->y() + message->height() + MessageGap + 40;
    const QRect screenArea = dialogScreenArea(dialogOwner(form));
    const int highest = screenArea.isValid() ? screenArea.height() : std::numeric_limits<int>::max();
    form->resize(W, std::min(std::max(designed, needed), std::max(highest, form->minimumHeight())));
    const int B = form->height() - 35;
    if (needed > form->height())
        scrollMessage(form, message, B - 5 - MessageGap - message->y());

    // The footer runs from 5 pixels above the buttons to the bottom edge of the window.
    const plat::Label* footer = createFooter(form, FFormColor, B - 5, true, FEnableFooter);

    int right = W - 15;
    for (qsizetype i = 0; i < FChoices.size(); ++i) {
        const TDialogChoice& choice = FChoices[i];
        CButton* button = createDialogButton(form, choice.ModalResult, choice.Caption, choice.Icon);
        button->SetBounds(right - choiceWidths[i], B, choiceWidths[i], 30);
        right -= choiceWidths[i] + 5;
        plat::SetAnchors(button, plat::akRight | plat::akBottom);
        button->SetCancel(choice.ModalResult == plat::mrCancel);
        styleDialogButton(button, FButtonDesign.get(), FToggleGlobalSync, footer, FEnableFooter, FFormColor);
    }

    int k = 0;
    QMap<TMsgDlgBtn, CButton*> buttons;
    for (int b = 0; b < MsgDlgBtnCount && FChoices.isEmpty(); ++b) {
        const auto kind = TMsgDlgBtn(b);
        if (!FButtons.Contains(kind))
            continue;
        ++k;
        const TDialogButtonInfo info = DialogButtonInfo(kind);
        CButton* button = createDialogButton(form, info.ModalResult, info.Caption, info.Icon);
        button->SetBounds(W - 95 * k - 15, B, 90, 30);
        plat::SetAnchors(button, plat::akRight | plat::akBottom);
        styleDialogButton(button, FButtonDesign.get(), FToggleGlobalSync, footer, FEnableFooter, FFormColor);
        buttons.insert(kind, button);
    }
    prepareKeyboard(buttons, FDefaultButton);

    return showDialog(form);
}

// ---- CInputDialog ----------------------------------------------------------------------------

QString CInputDialog::Execute()
{
    ResolveFormColor();
    DialogFrame frame = createDialogFrame(FCaption, FFormColor, 150);
    plat::Form* form = frame.Form.get();
    const int T = frame.T;

    // The prompt takes its text's width, at most the maximum, and wraps within it.
    auto* prompt = new plat::Label(form);
    prompt->setObjectName(QStringLiteral("Prompt"));
    prompt->SetCaption(FText);
    prompt->SetFont(FTextFont);
    prompt->move(MulDiv(8, frame.cw, 4), MulDiv(8, frame.ch, 8) + T);
    const int promptMaxWidth = MulDiv(246, frame.cw, 4);
    plat::SetConstraints(prompt, {0, 0, promptMaxWidth, 0});
    prompt->SetWordWrap(true);

    form->resize(form->width(), prompt->height() + 130);
    const int BT = form->height() - 35;
    const int BL = form->width() - 95;

    const plat::Label* footer = createFooter(form, FFormColor, BT - 5, false, FEnableFooter);

    auto* edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setText(FValue);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, plat::ToQColor(ChangeColorSat(FFormColor, -20)));
    palette.setColor(QPalette::Text, plat::ToQColor(frame.FontColor));
    edit->setPalette(palette);
    edit->setFont(plat::TFont(QStringLiteral("Segoe UI"), 12).toQFont());
    if (!FPasswordChar.isNull())
        edit->setEchoMode(QLineEdit::Password);
    if (FNumbersOnly) {
        static const QRegularExpression digits(QStringLiteral("[0-9]*"));
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
    }
    edit->setGeometry(prompt->x(), prompt->y() + prompt->height() + 10, promptMaxWidth, edit->sizeHint().height());
    plat::SetAnchors(edit, plat::akLeft | plat::akBottom);

    CButton* ok = createDialogButton(form, plat::mrOk, buttonlabels[2], cicYes);
    ok->SetBounds(BL, BT, 90, 30);
    ok->SetDefault(true);
    styleDialogButton(ok, FButtonDesign.get(), FToggleGlobalSync, footer, FEnableFooter, FFormColor);

    if (FCanCancel) {
        CButton* cancel = createDialogButton(form, plat::mrCancel, buttonlabels[3], cicNo);
        cancel->SetBounds(BL - 95, BT, 90, 30);
        cancel->SetCancel(true);
        styleDialogButton(cancel, FButtonDesign.get(), FToggleGlobalSync, footer, FEnableFooter, FFormColor);
    }

    edit->setFocus();
    if (showDialog(form) == plat::mrOk) {
        DialogResult = cidrOk;
        return edit->text();
    }
    DialogResult = cidrCancel;
    return FValue;
}

// ---- One-line wrappers -----------------------------------------------------------------------

namespace {

// The looks the one-line dialogs pass on to their dialog.
void applyOneLineLooks(CDialogBox& dialog, const TDialogLooks& looks)
{
    dialog.SetFormColor(looks.FormColor);
    dialog.SetEnableFooter(looks.ShowFooter);
    dialog.SetGlobalSyncTogle(looks.GlobalSyncToggle);
    dialog.TextFont().SetColor(FontColorForBackground(looks.FormColor));
    dialog.ButtonDesign()->Preset()->SetKind(looks.BtPreset);
    dialog.ButtonDesign()->Preset()->SetColor(looks.BtColor);
    dialog.ButtonDesign()->SetUseAccentColor(looks.Accent ? acAccentAdjust : acNone);
}

}  // namespace

int KivDialog(const QString& Title, const QString& Text, CMessageType Kind, TMsgDlgButtons Buttons,
              const TDialogLooks& Looks, std::optional<TMsgDlgBtn> DefaultButton)
{
    CDialog dialog;
    dialog.SetCaption(Title);
    dialog.SetText(Text);
    dialog.SetKind(Kind);
    dialog.SetButtons(Buttons);
    dialog.SetDefaultButton(DefaultButton);
    applyOneLineLooks(dialog, Looks);
    return dialog.Execute();
}

int KivChoiceDialog(const QString& Title, const QString& Text, CMessageType Kind, QList<TDialogChoice> Choices,
                    const TDialogLooks& Looks)
{
    CDialog dialog;
    dialog.SetCaption(Title);
    dialog.SetText(Text);
    dialog.SetKind(Kind);
    dialog.SetChoices(std::move(Choices));
    applyOneLineLooks(dialog, Looks);
    return dialog.Execute();
}

bool KivInputQuery(const QString& Caption, const QString& Text, QString& Value, bool CanCancel, bool NumbersOnly,
                   QChar PasswordChar, const TDialogLooks& Looks)
{
    CInputDialog dialog;
    dialog.SetCaption(Caption);
    dialog.SetText(Text);
    dialog.SetValue(Value);
    dialog.SetCanCancel(CanCancel);
    dialog.SetNumbersOnly(NumbersOnly);
    dialog.SetPasswordChar(PasswordChar);
    applyOneLineLooks(dialog, Looks);
    const QString typed = dialog.Execute();
    if (dialog.DialogResult != cidrOk)
        return false;
    Value = typed;
    return true;
}

}  // namespace kiv
