#include "tavrel/EditorPage.h"

#include "kiv/Button.h"
#include "platform/Align.h"
#include "platform/Label.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorText.h"
#include "tavrel/KitDialogs.h"
#include "tavrel/Looks.h"
#include "tavrel/MainWindow.h"
#include "tavrel/Notifications.h"
#include "tavrel/SideMenu.h"
#include "tavrel/WindowState.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace tavrel {

namespace {

kiv::CButton* makeToolButton(QWidget* parent, int left, char16_t glyph, const QString& hint)
{
    auto* button = new kiv::CButton(parent);
    button->SetBounds(left, 30, 40, 36);
    button->SetUseAccentColor(kiv::acNone);
    button->SetFlatButton(true);
    button->UnderLine()->SetEnable(false);
    button->SetShowCaption(false);
    button->SetButtonIcon(kiv::cicSegoeFluent);
    button->SetBSegoeIcon(Glyph(glyph));
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 17));
    button->Colors()->SetLeave(MenuTextColor);
    button->Colors()->SetEnter(MenuTextHover);
    button->SetHint(hint);
    button->SetShowHint(true);
    return button;
}

}  // namespace

TEditorPage::TEditorPage(TForm1& form, TWindowState& state, QWidget* parent)
    : plat::Panel(parent), form_(form), state_(state), memoFont_(PixelFont(QStringLiteral("Segoe UI"), 15))
{
    setObjectName(QStringLiteral("UI_Editor"));
    SetBounds(0, 0, 682, 441);

    DocumentTitle = new plat::Label(this);
    DocumentTitle->setObjectName(QStringLiteral("DocumentTitle"));
    DocumentTitle->SetFont(PixelFont(QStringLiteral("Segoe UI Semilight"), 24));
    DocumentTitle->SetTransparent(true);
    DocumentTitle->SetAutoSize(false);
    DocumentTitle->SetBounds(30, 30, 420, 36);
    DocumentTitle->SetLayout(plat::tlCenter);

    EditTItle = makeToolButton(this, 455, 0xE70F, QStringLiteral("Rename"));
    EditTItle->setObjectName(QStringLiteral("EditTItle"));
    EditTItle->OnClick = [this](QObject*) { EditTItleClick(); };
    Tl_Save = makeToolButton(this, 612, 0xE74E, QStringLiteral("Save"));
    Tl_Save->setObjectName(QStringLiteral("Tl_Save"));
    plat::SetAnchors(Tl_Save, plat::akTop | plat::akRight);
    Tl_Save->OnClick = [this](QObject*) { SaveCurrentDocument(); };

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setFont(memoFont_.toQFont());
    plat::SetMargins(Memo, {30, 90, 30, 40});
    plat::SetAlignWithMargins(Memo, true);
    plat::SetAlign(Memo, plat::alClient);
    Memo->installEventFilter(this);

    savestat = new plat::Label(this);
    savestat->setObjectName(QStringLiteral("savestat"));
    savestat->SetFont(PixelFont(QStringLiteral("Segoe UI"), 12));
    savestat->SetTransparent(true);
    savestat->SetBounds(30, Height() - 30, 200, 16);
    plat::SetAnchors(savestat, plat::akLeft | plat::akBottom);
    savestat->setVisible(false);
}

void TEditorPage::SetMemoFont(const plat::TFont& font)
{
    memoFont_ = font;
    Memo->setFont(memoFont_.toQFont());
}

QString TEditorPage::MemoText() const
{
    // The raw text keeps what the plain text would change (non-breaking spaces); paragraph
    // and line separators are the box's line breaks.
    QString text = Memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return ToCrLfText(text);
}

void TEditorPage::SetMemoText(const QString& crlfText)
{
    Memo->setPlainText(ToBoxText(crlfText));
}

bool TEditorPage::eventFilter(QObject* watched, QEvent* event)
{
    // Any character typed into the text box is an unsaved change; the Delete key alone types
    // none, though X11 gives it the character DEL.
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->key() != Qt::Key_Delete)
            state_.saved = false;
    }
    return plat::Panel::eventFilter(watched, event);
}

void TEditorPage::OpenDocument(int index, int memoindex)
{
    form_.CheckSave(true);
    form_.UI_Documents->EnsureIndexed();
    if (index < 0 || index >= state_.docs.size())
        return;
    const document& doc = state_.docs[index];
    if (doc.unreadable) {
        form_.Notifications->ShowMsg(QStringLiteral("This document could not be read, so it cannot be opened. "
                                                    "Its file stays as it is."));
        return;
    }
    DocumentTitle->SetCaption(doc.name);
    form_.MenuBar->SetDocumentOpen(true);
    state_.openindex = index;
    SetMemoText(doc.data.JoinedFrom(2));
    state_.saved = true;
    state_.memogoindex = memoindex;
    form_.MenuClick(form_.MenuBar->Editor_1);
    Memo->setFocus();
    const QString text = MemoText();
    const int last = Memo->document()->characterCount() - 1;
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(qBound(0, ToBoxPosition(text, state_.memogoindex), last));
    cursor.setPosition(qBound(0, ToBoxPosition(text, state_.memogoindex + state_.memgoleng), last),
                       QTextCursor::KeepAnchor);
    Memo->setTextCursor(cursor);
}

void TEditorPage::SaveCurrentDocument()
{
    if (state_.openindex < 0 || state_.openindex >= state_.docs.size())
        return;
    SaveDocument(state_.docs[state_.openindex], MemoLines(MemoText()));
    form_.Notifications->ShowStatut(1);
    state_.saved = true;
    form_.UI_Documents->IndexDocuments();
}

void TEditorPage::CloseDocument()
{
    form_.CheckSave(true);
    form_.MenuBar->SetDocumentOpen(false);
    form_.MenuClick(form_.MenuBar->Home_1);
    state_.openindex = -1;
    form_.UI_Documents->IndexDocuments();
}

void TEditorPage::EditTItleClick()
{
    if (state_.openindex < 0 || state_.openindex >= state_.docs.size())
        return;
    document& doc = state_.docs[state_.openindex];
    TavrelInputQuery(QStringLiteral("Change Name"), QStringLiteral("Change the document name"), doc.name,
                     form_.MainInterface->Color());
    DocumentTitle->SetCaption(doc.name);
}

}  // namespace tavrel
