#include "tavrel/EditorPage.h"

#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/HotKey.h"
#include "kiv/KitDialogs.h"
#include "platform/Align.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FileDialogs.h"
#include "platform/Form.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/TextFiles.h"
#include "platform/Timer.h"
#include "platform/Windowing.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/EditorText.h"
#include "tavrel/FontPicker.h"
#include "tavrel/Looks.h"
#include "tavrel/MemoBox.h"
#include "tavrel/OutsideChanges.h"
#include "tavrel/WindowState.h"
#include "tavrel/Theme.h"

#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>

#include <utility>

namespace tavrel {

namespace {

constexpr int ToolTop = 30;
constexpr int ToolSize = 40;
// The find box and the font options sit on the bottom row, right of the status line.
constexpr int BottomRowHeight = 30;

kiv::CButton* makeToolButton(QWidget* parent, const char* name, int left, int top, char16_t glyph,
                             const QString& hint)
{
    return MakeIconButton(parent, name, QRect(left, top, ToolSize, 36), glyph, 17, hint);
}


}  // namespace

TEditorPage::TEditorPage(TPageHost& host, TDocumentIndex& index, const TWindowState& state, QWidget* parent)
    : plat::Panel(parent), host_(host), index_(index), memoFont_(PixelFont(QStringLiteral("Segoe UI"), 15))
{
    setObjectName(QStringLiteral("UI_Editor"));
    SetBounds(0, 0, 682, 441);

    DocumentTitle = new plat::Label(this);
    DocumentTitle->setObjectName(QStringLiteral("DocumentTitle"));
    DocumentTitle->SetFont(PixelFont(QStringLiteral("Segoe UI Semilight"), 24));
    DocumentTitle->SetTransparent(true);
    DocumentTitle->SetAutoSize(false);
    DocumentTitle->SetBounds(30, ToolTop, 300, 36);
    DocumentTitle->SetLayout(plat::tlCenter);

    EditTItle = makeToolButton(this, "EditTItle", 334, ToolTop, 0xE70F, QStringLiteral("Rename"));
    EditTItle->OnClick = [this](QObject*) { EditTItleClick(); };

    // Import, save as, reload and save, from the right edge inwards.
    Tl_Save = makeToolButton(this, "Tl_Save", 612, ToolTop, 0xE74E, QStringLiteral("Save"));
    Tl_Save->OnClick = [this](QObject*) { Tl_SaveClick(); };
    Tl_Refresh = makeToolButton(this, "Tl_Refresh", 572, ToolTop, 0xE72C, QStringLiteral("Reload"));
    Tl_Refresh->OnClick = [this](QObject*) { Tl_RefreshClick(); };
    Tl_SaveAs = makeToolButton(this, "Tl_SaveAs", 532, ToolTop, 0xE78C, QStringLiteral("Save as"));
    Tl_SaveAs->OnClick = [this](QObject*) { Tl_SaveAsClick(); };
    Tl_Open = makeToolButton(this, "Tl_Open", 492, ToolTop, 0xE8E5, QStringLiteral("Import"));
    Tl_Open->OnClick = [this](QObject*) { Tl_OpenClick(); };
    for (kiv::CButton* button : {Tl_Save, Tl_Refresh, Tl_SaveAs, Tl_Open})
        plat::SetAnchors(button, plat::akTop | plat::akRight);

    Memo = new TMemoBox(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(QStringLiteral("Document text"));
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Documents may hold lines of megabytes; the box keeps each edit's layout short.
    Memo->SetDisplayBlocks(true);
    Memo->setFont(memoFont_.toQFont());
    plat::SetMargins(Memo, {30, 90, 30, 40});
    plat::SetAlignWithMargins(Memo, true);
    plat::SetAlign(Memo, plat::alClient);
    // The save shortcut's own character changes nothing. Counted, it could land after the save
    // it started (the hot key is polled on a timer) and leave a saved document asking to be saved.
    Memo->OnCharacterKey = [this](const QKeyEvent& key) {
        if (QKeySequence(key.keyCombination()) != QKeySequence(CHotKey1->ShortCut()))
            saved = false;
    };
    // Any change of the text, whether typed or not (Delete, cut, paste, drop, undo, redo),
    // leaves something to save; a text the editor puts in place, or a long one arriving, does not.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!puttingText_ && !Memo->FinishingLoad()) {
            saved = false;
            if (outside_)
                outside_->EditorChanged();
        }
    });
    Memo->OnKeyUp = [this](QObject*, quint16& key, plat::TShiftState shift) { MemoKeyUp(key, shift); };

    // Zero wide at the text box's right edge: Tab from the text box lands here, and CHotKey2
    // brings the focus back with three spaces.
    invs = new kiv::CButton(this);
    invs->setObjectName(QStringLiteral("invs"));
    invs->SetBounds(Width() - 30, 90, 0, Height() - 130);
    plat::SetAnchors(invs, plat::akTop | plat::akRight | plat::akBottom);
    invs->SetTabStop(true);
    invs->OnClick = [this](QObject*) { Tl_RefreshClick(); };
    // The Tab that brings the focus here is handled at once, not at the next tick of the
    // polling: keys typed right after it (already queued) then land after its spaces. The
    // focus never stays here, so later keys and Ctrl+S always reach the text.
    invs->OnEnter = [this](QObject*) {
        CHotKey2->Poll();
        if (invs->hasFocus())
            Memo->setFocus(Qt::OtherFocusReason);
    };
    // It draws nothing; readers hear what it is for, not the default caption.
    invs->SetShowCaption(false);
    kiv::SetAccessibleLabel(invs, QStringLiteral("Reload the document"));

    const int bottomTop = Height() - BottomRowHeight - 6;
    Tl_Font1 = new kiv::CButton(this);
    Tl_Font1->setObjectName(QStringLiteral("Tl_Font1"));
    Tl_Font1->SetBounds(Width() - 30 - 130, bottomTop, 130, BottomRowHeight);
    Tl_Font1->SetText(Glyph(0xE8D2) + QStringLiteral(" Font Options"));
    Tl_Font1->SetFont(PixelFont(IconFace, 15));
    Tl_Font1->SetUseAccentColor(kiv::acNone);
    Tl_Font1->SetFlatButton(true);
    Tl_Font1->UnderLine()->SetEnable(false);
    Tl_Font1->Colors()->SetLeave(MenuTextColor);
    Tl_Font1->Colors()->SetEnter(MenuTextHover);
    Tl_Font1->OnClick = [this](QObject*) { Tl_Font1Click(); };

    Tl_Search = makeToolButton(this, "Tl_Search", Tl_Font1->Left() - 4 - 36, bottomTop, 0xE71E,
                               QStringLiteral("Find next"));
    Tl_Search->SetBounds(Tl_Search->Left(), bottomTop, 36, BottomRowHeight);
    Tl_Search->OnClick = [this](QObject*) { Tl_SearchClick(); };

    searchdoc = new QLineEdit(this);
    searchdoc->setObjectName(QStringLiteral("searchdoc"));
    searchdoc->setPlaceholderText(QStringLiteral("Search this document"));
    searchdoc->setAccessibleName(searchdoc->placeholderText());
    searchdoc->setFont(PixelFont(QStringLiteral("Segoe UI"), 14).toQFont());
    searchdoc->setGeometry(Tl_Search->Left() - 4 - 150, bottomTop + 1, 150, BottomRowHeight - 2);
    for (QWidget* control : {static_cast<QWidget*>(searchdoc), static_cast<QWidget*>(Tl_Search),
                             static_cast<QWidget*>(Tl_Font1)})
        plat::SetAnchors(control, plat::akRight | plat::akBottom);

    savestat = new plat::Label(this);
    savestat->setObjectName(QStringLiteral("savestat"));
    savestat->SetFont(PixelFont(QStringLiteral("Segoe UI"), 12));
    savestat->SetTransparent(true);
    savestat->SetBounds(30, Height() - 30, 200, 16);
    plat::SetAnchors(savestat, plat::akLeft | plat::akBottom);
    savestat->setVisible(false);
    Status = new TStatusLine(savestat, this);

    // The text box first in the page's tab order, invs right after it, then the rest.
    QWidget* const tabOrder[] = {Memo, invs, searchdoc, Tl_Search, Tl_Font1, EditTItle, Tl_Open, Tl_SaveAs, Tl_Refresh, Tl_Save};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    CHotKey1 = new kiv::CHotKey(this);
    CHotKey1->SetShortCut(QStringLiteral("Ctrl+S"));
    CHotKey1->SetMode(kiv::chfControlFocused);
    CHotKey1->SetParentComponent(Memo);
    CHotKey1->SetInterval(1);
    CHotKey1->SetExecuteOnce(true);
    CHotKey1->SetNotExecMode(false);
    CHotKey1->SetOnExecute([this](kiv::CHotKey*, kiv::CHKeyFocusMode, const QString&) { CHotKey1Execute(); });
    CHotKey1->SetEnable(false);  // enabled while the page shows (showEvent)

    CHotKey2 = new kiv::CHotKey(this);
    CHotKey2->SetShortCut(QStringLiteral("Tab"));
    CHotKey2->SetMode(kiv::chfApplicationFocused);
    CHotKey2->SetParentComponent(invs);
    CHotKey2->SetInterval(1);
    CHotKey2->SetExecuteOnce(true);
    CHotKey2->SetNotExecMode(false);
    CHotKey2->SetOnExecute([this](kiv::CHotKey*, kiv::CHKeyFocusMode, const QString&) { CHotKey2Execute(); });
    CHotKey2->SetEnable(false);

    SetMemoSel = new plat::Timer(this);
    SetMemoSel->SetEnabled(false);
    SetMemoSel->SetInterval(1);
    SetMemoSel->SetOnTimer([this] { SetMemoSelTimer(); });

    fontPicker_ = std::make_unique<TForm2>();
    fontPicker_->OnDone = [this](const QString& name, int size) {
        plat::TFont font = memoFont_;
        font.SetSize(size);
        if (!name.isEmpty())
            font.SetName(name);
        SetMemoFont(font);
    };

    // Every rebuild of the index (a save, a refresh, a new or deleted document) may move the
    // open document to another row.
    connect(&index_, &TDocumentIndex::rebuilt, this, [this] { followOpenDocument(); });

    outside_ = std::make_unique<TOutsideChanges>(host_, index_, state, *this);
}

TEditorPage::~TEditorPage()
{
    // The box's worker may still be reading for this page, and hands over to it: it is done
    // before the page goes, not when the box does.
    opening_.reset();
    SetMemoText(QString());
}

void TEditorPage::SetMemoFont(const plat::TFont& font)
{
    memoFont_ = font;
    Memo->setFont(memoFont_.toQFont());
}

QString TEditorPage::MemoText() const
{
    return Memo->CrLfText();
}

void TEditorPage::SetMemoText(QString crlfText)
{
    puttingText_ = true;
    const auto done = qScopeGuard([this] { puttingText_ = false; });
    Memo->SetCrLfText(std::move(crlfText));
}

void TEditorPage::layoutTitle()
{
    const int available = Tl_Open->Left() - 8 - ToolSize - 4 - DocumentTitle->Left();
    const int wanted = plat::FontRenderer(DocumentTitle->Font()).Width(DocumentTitle->Caption()) + 6;
    DocumentTitle->SetWidth(std::max(0, std::min(wanted, available)));
    EditTItle->SetLeft(DocumentTitle->Left() + DocumentTitle->Width() + 4);
}

// The hotkeys act only while the text box or invs has the focus, that is while this page
// shows: they poll only then, so an idle window elsewhere does not wake a hundred times a second.
void TEditorPage::showEvent(QShowEvent* event)
{
    plat::Panel::showEvent(event);
    CHotKey1->SetEnable(true);
    CHotKey2->SetEnable(true);
}

void TEditorPage::hideEvent(QHideEvent* event)
{
    plat::Panel::hideEvent(event);
    CHotKey1->SetEnable(false);
    CHotKey2->SetEnable(false);
}

void TEditorPage::resizeEvent(QResizeEvent* event)
{
    plat::Panel::resizeEvent(event);
    layoutTitle();
}

void TEditorPage::followOpenDocument()
{
    if (openindex < 0 || openLocation_.isEmpty())
        return;
    const int index = FindDocument(index_.docs(), openLocation_);
    openFileGone_ = index < 0;
    if (index >= 0) {
        openindex = index;
        return;
    }
    // The file went away outside Tavrel (Tavrel's own delete closes the document first). The
    // text stays in the box; the next save writes it back to the same file.
    document gone;
    gone.location = openLocation_;
    gone.name = openTitle_;
    gone.icon = openIcon_;
    index_.docs().append(gone);
    openindex = int(index_.docs().size()) - 1;
}

namespace {

QString refusal(const document& doc)
{
    // An entry without a location is a file whose name cannot be told as text.
    return doc.location.isEmpty()
               ? QStringLiteral("This file's name is not valid UTF-8, so it cannot be opened. The file stays as it is.")
               : QStringLiteral("The document %1 could not be read, so it cannot be opened. Its file stays as it is.")
                     .arg(QDir::toNativeSeparators(doc.location));
}

}  // namespace

void TEditorPage::OpenDocument(int index, int memoindex, int selLength)
{
    openDocument(index, memoindex, selLength, true);
}

void TEditorPage::openDocument(int index, int memoindex, int selLength, bool inBackground)
{
    CheckSave(true);
    index_.EnsureIndexed();
    if (index < 0 || index >= index_.docs().size())
        return;
    const document& indexed = index_.docs()[index];
    // A long file: its beginning now, the rest from a worker. Otherwise the file as it stands
    // now, with the stamp a later save compares with.
    std::optional<TDocumentStart> start = inBackground ? ReadDocumentStart(indexed) : std::nullopt;
    TFileStamp stamp;
    const document doc = start ? start->doc : ReadFreshDocument(indexed, stamp);
    if (doc.unreadable) {
        host_.ShowMsg(refusal(doc));
        return;
    }
    cancelOpening();
    DocumentTitle->SetCaption(doc.name);
    layoutTitle();
    emit documentOpened(true);
    openindex = index;
    openLocation_ = doc.location;
    openTitle_ = FullTitle(doc);  // the caption shows the name, which may be only its beginning
    openIcon_ = doc.icon;
    openFileGone_ = false;
    if (start) {
        auto read = std::make_shared<TFreshRead>(indexed, std::move(start->bytes));
        // Once read, the stamp is taken on the window's thread; a read taken there already, or
        // for a document no longer being opened, leaves nothing to do. The hand-off is not the
        // box worker's, whose end would drop it.
        read->OnRead([this, weak = std::weak_ptr<TFreshRead>(read)] {
            const plat::CancellationScope own{plat::CancellationToken()};
            plat::RunOnUiThreadQueued(this, [this, weak] {
                if (const auto done = weak.lock(); done && done == opening_)
                    finishOpening();
            });
        });
        opening_ = read;
        puttingText_ = true;
        const auto done = qScopeGuard([this] { puttingText_ = false; });
        Memo->SetCrLfText(std::move(start->firstPart), [read] { return read->WholeText(); });
    } else {
        putDocumentText(doc);
    }
    saved = true;
    outside_->Opened(doc.location, stamp);
    SetMemoSel->SetEnabled(true);
    memoSelFocused_ = false;
    memogoindex = memoindex;
    openSelLength_ = selLength;
    host_.ShowPage(ptEditor);
}

void TEditorPage::putDocumentText(const document& doc)
{
    // A long text is decoded and built off the window's thread; its beginning shows at once.
    if (doc.data.Utf8().size() <= WholeAtOnce) {
        SetMemoText(doc.data.JoinedFrom(2));
    } else {
        puttingText_ = true;
        const auto done = qScopeGuard([this] { puttingText_ = false; });
        Memo->SetCrLfText(doc.data.JoinedFrom(2, 4 * FirstPartSourceChars),
                          [lines = doc.data] { return lines.JoinedFrom(2); });
    }
}

void TEditorPage::finishOpening()
{
    if (!opening_)
        return;
    const std::shared_ptr<TFreshRead> read = std::exchange(opening_, nullptr);
    const TFreshRead::TResult& result = read->Result();
    if (result.doc.unreadable) {
        // Its beginning was text, the rest is not: refused as any unreadable document, and
        // nothing of it is kept that a save could write over its file.
        outside_->Refused();
        SetMemoText(QString());
        saved = true;
        openindex = -1;
        openLocation_.clear();
        SetMemoSel->SetEnabled(false);
        emit documentOpened(false);
        host_.ShowPage(ptHome);
        host_.ShowMsg(refusal(result.doc));
        return;
    }
    if (!result.startShown) {
        // Written over since its beginning was read: the file as read whole replaces what
        // shows, as a reload would.
        openTitle_ = FullTitle(result.doc);
        openIcon_ = result.doc.icon;
        DocumentTitle->SetCaption(result.doc.name);
        layoutTitle();
        putDocumentText(result.doc);
        saved = true;
    }
    outside_->Read(result.stamp);
}

void TEditorPage::cancelOpening()
{
    if (!std::exchange(opening_, nullptr))
        return;
    // The box's worker would go on reading a file no longer wanted.
    SetMemoText(QString());
}

bool TEditorPage::CheckSave(bool alsoabort)
{
    if (saved)
        return true;
    const int answer = kiv::MessageDialog(QStringLiteral("Discard Changes?"), QStringLiteral("Would you like to save changes?"),
                                    kiv::akQuestion, kiv::abYesNoCancel, host_.DialogColor());
    switch (answer) {
    case plat::mrYes:
        SaveCurrentDocument();
        return true;
    case plat::mrNo:
        saved = true;
        outside_->Discarded();
        return false;
    case plat::mrCancel:
        if (alsoabort)
            throw plat::EAbort();
        return false;
    default:
        return false;
    }
}

void TEditorPage::SetMemoSelTimer()
{
    if (openindex < 0) {
        SetMemoSel->SetEnabled(false);
        return;
    }
    if (!memoSelFocused_) {
        memoSelFocused_ = true;
        Memo->setFocus();
    }
    // A selection beyond the part of a long text shown waits for the rest on later ticks,
    // rather than hold up the window until it is there.
    if (!Memo->Shows(memogoindex, openSelLength_))
        return;
    SetMemoSel->SetEnabled(false);
    Memo->SetSelection(memogoindex, openSelLength_);
    Memo->ensureCursorVisible();
}

void TEditorPage::SaveCurrentDocument()
{
    // What is saved over is what was read, and never a beginning joined to another text.
    finishOpening();
    if (openindex < 0 || openindex >= index_.docs().size())
        return;
    // The editor's own document, not whatever row openindex names after the folder changed.
    const QStringList lines = Memo->Lines();
    // Someone else's text in the file is not overwritten unasked.
    if (!outside_->ConfirmSave(lines))
        return;
    document open;
    open.location = openLocation_;
    open.name = openTitle_;
    open.icon = openIcon_;
    // A file marked read-only is replaced only when the user says so; No ends the action that
    // saves (a close, an open) with the text kept in the editor.
    if (plat::FileIsReadOnly(openLocation_) &&
        kiv::MessageDialog(QStringLiteral("Read-only document"),
                          QStringLiteral("The document's file %1 is read-only. Save over it all the same?")
                              .arg(QDir::toNativeSeparators(openLocation_)),
                          kiv::akQuestion, kiv::abYesNo, host_.DialogColor()) != plat::mrYes)
        throw plat::EAbort();
    SaveDocument(open, lines);
    outside_->Saved(EncodeDocumentSave(open.name, open.icon, lines));
    openFileGone_ = false;
    Status->ShowStatut(stSaving);
    saved = true;
    index_.IndexDocuments();
}

void TEditorPage::CloseDocument()
{
    CheckSave(true);
    cancelOpening();
    outside_->Closed();
    emit documentOpened(false);
    host_.ShowPage(ptHome);
    openindex = -1;
    openLocation_.clear();
    SetMemoSel->SetEnabled(false);
    index_.IndexDocuments();
}

void TEditorPage::EditTItleClick()
{
    if (openindex < 0 || openindex >= index_.docs().size())
        return;
    QString name = openTitle_;
    if (kiv::InputQuery(QStringLiteral("Change Name"), QStringLiteral("Change the document name"), name,
                              host_.DialogColor())) {
        // A title is one line: a pasted line break would shift every line of the file at the save.
        name = OneLineTitle(name);
        if (name != openTitle_) {
            // The new title reaches the file with the next save, so leaving without one asks first.
            openTitle_ = name;
            index_.docs()[openindex].name = name;
            saved = false;
            outside_->EditorChanged();
        }
    }
    DocumentTitle->SetCaption(openTitle_);
    layoutTitle();
}

void TEditorPage::Tl_SaveAsClick()
{
    const std::optional<QString> path = plat::FileDialogs().ExecuteSave(QString(), QString(), QString());
    if (!path)
        return;
    plat::SaveLines(*path, Memo->Lines(), plat::teUtf8Bom);
    Status->ShowStatut(stSaving);
}

void TEditorPage::Tl_OpenClick()
{
    const std::optional<QString> path = plat::FileDialogs().ExecuteOpen(QString(), QString());
    if (!path)
        return;
    // The imported text replaces the one arriving; the stamp of the file is kept all the same.
    finishOpening();
    if (openindex < 0)
        return;
    // Bytes that are not UTF-8 raise a clear error before anything changes.
    QString text = plat::LoadTextStrictUtf8(*path);
    SetMemoText(std::move(text));
    Status->ShowStatut(stLoading);
    saved = false;
    outside_->EditorChanged();
}

void TEditorPage::Tl_RefreshClick()
{
    index_.IndexDocuments();
    if (openindex < 0)
        return;
    if (openFileGone_) {
        // Nothing to reload from: the text on screen is now the only copy.
        saved = false;
        outside_->EditorChanged();
        host_.ShowMsg(QStringLiteral("The document's file is no longer there. Its text stays in the "
                                                    "editor, and saving writes the file again."));
        return;
    }
    OpenDocument(openindex, 0);
}

void TEditorPage::Tl_SearchClick()
{
    const QString find = searchdoc->text();
    if (find.isEmpty())
        return;
    Memo->setFocus();
    const std::optional<FindNextResult> result =
        FindNext({MemoText(), Memo->SelStart(), Memo->SelLength()}, find);
    Memo->SetSelection(result->selStart, result->selLength);
    Status->ShowStatut(result->found ? stFound : stNoResults);
}

void TEditorPage::Tl_Font1Click()
{
    plat::SetTransientParent(fontPicker_.get(), this);
    fontPicker_->Place(QCursor::pos(), ScreenAreaOf(this));
    fontPicker_->Open(memoFont_);
}

void TEditorPage::MemoKeyUp(quint16& key, plat::TShiftState shift)
{
    const TMemoKeyRule rule = tavrel::MemoKeyUp(*Memo, key, shift);
    if (rule == mkrDeleteLine || rule == mkrDeleteWord)
        saved = false;
}

void TEditorPage::CHotKey1Execute()
{
    SaveCurrentDocument();
}

void TEditorPage::CHotKey2Execute()
{
    // The text box lets Tab move the focus on to invs; the focus comes back with three spaces.
    if (!invs->hasFocus() && !Memo->hasFocus())
        return;
    Memo->setFocus();
    for (int i = 0; i < 3; ++i)
        plat::SynthesizeKeyPress(plat::VK_SPACE);
}

void TEditorPage::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    ThemeControls(this, theme, extras);
}

}  // namespace tavrel
