#pragma once

// The editor page: the open document's title and rename, find in the document, the font
// options, import, save as, save, reload, and the text box with its editing conveniences.
// Opening, closing and saving a document go through here. The text rules live in EditorText.h
// and MemoBox.h; this page only wires keys, buttons and the open document's state to them.

#include "platform/Control.h"
#include "platform/Fonts.h"
#include "platform/Panel.h"
#include "tavrel/PageHost.h"
#include "tavrel/StatusLine.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace plat {
class Label;
class Timer;
}
namespace kiv {
class CButton;
class CHotKey;
}

namespace tavrel {

struct TWindowState;
struct document;
class TDocumentIndex;
struct TThemeColors;
struct TThemeExtras;
class TForm2;
class TMemoBox;
class TOutsideChanges;
class TFreshRead;

class TEditorPage : public plat::Panel {
    Q_OBJECT
public:
    TEditorPage(TPageHost& host, TDocumentIndex& index, const TWindowState& state, QWidget* parent);
    ~TEditorPage() override;

    plat::Label* DocumentTitle;
    kiv::CButton* EditTItle;
    QLineEdit* searchdoc;
    kiv::CButton* Tl_Search;
    kiv::CButton* Tl_Font1;
    kiv::CButton* Tl_Open;
    kiv::CButton* Tl_SaveAs;
    kiv::CButton* Tl_Save;
    kiv::CButton* Tl_Refresh;
    TMemoBox* Memo;
    plat::Label* savestat;
    TStatusLine* Status;  // animates savestat
    kiv::CButton* invs;  // zero wide, right after Memo in the tab order
    kiv::CHotKey* CHotKey1;  // Ctrl+S while Memo has the focus
    kiv::CHotKey* CHotKey2;  // Tab while the application is active
    plat::Timer* SetMemoSel;  // applies the selection after opening

    int openindex = -1;   // entry of the index open here, -1 for none
    bool saved = true;    // the editor holds no unsaved change
    int memogoindex = 0;  // selection start applied when a document opens

    // The font picker popup, created hidden with the page and reused.
    TForm2& FontPicker() const { return *fontPicker_; }

    // The editor's font as the settings store it; applying it sets the text box's font.
    const plat::TFont& MemoFont() const { return memoFont_; }
    void SetMemoFont(const plat::TFont& font);

    // Opens docs[index] and shows this page; `memoindex` is the selection start (CR LF
    // counting) and `selLength` its length, applied on SetMemoSel's tick. Only an open from a
    // search result selects (the keyword, memgoleng long): any other open puts the caret there,
    // so a first key typed replaces nothing. Cancel in the unsaved-changes
    // question raises plat::EAbort. A document whose file could not be read is refused with a
    // message, so its file is never replaced by the empty text it would show.
    // A long file shows its beginning at once and is read, hashed and split on a worker; every
    // step that needs what was read (a save, the recovery file) waits for it, and a file that
    // turns out unreadable then is refused all the same.
    void OpenDocument(int index, int memoindex, int selLength = 0);
    // True while the open document's file is still being read whole.
    bool Opening() const { return opening_ != nullptr; }
    void SaveCurrentDocument();
    // The unsaved-changes question: true when nothing is left to save or the user saved.
    // Cancel raises plat::EAbort when `alsoabort`.
    bool CheckSave(bool alsoabort);
    void CloseDocument();
    // The side menu's close button: CloseDocument, a Cancel in the question ending it silently.
    void Editor_CloseClick() { CloseDocument(); }
    void EditTItleClick();

    void Tl_SaveClick() { SaveCurrentDocument(); }
    void Tl_SaveAsClick();
    void Tl_OpenClick();
    void Tl_RefreshClick();
    void Tl_SearchClick();
    void Tl_Font1Click();
    void MemoKeyUp(quint16& key, plat::TShiftState shift);
    void CHotKey1Execute();
    void CHotKey2Execute();
    void SetMemoSelTimer();
    // The theme's colours on the page's controls.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

    // Changes made outside Tavrel to the open document, and its recovery file.
    TOutsideChanges& Outside() const { return *outside_; }

    // The text box's text with CR LF line breaks, and setting it from such a text.
    QString MemoText() const;
    void SetMemoText(QString crlfText);

signals:
    // A document was opened (true) or closed (false).
    void documentOpened(bool open);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TOutsideChanges;
    // After the index is rebuilt, the open document is found again by its file, so that
    // openindex never names another document.
    void followOpenDocument();
    void layoutTitle();
    // OpenDocument; `inBackground` false reads even a long file whole at once.
    void openDocument(int index, int memoindex, int selLength, bool inBackground);
    // Puts `doc`'s text in the box, a long one in two steps.
    void putDocumentText(const document& doc);
    // Waits for the file of a document being opened to be read, and takes what was read: its
    // stamp, or the whole file when it changed meanwhile, or a refusal when it cannot be read.
    void finishOpening();
    // Forgets a document being opened, and stops its text arriving in the box.
    void cancelOpening();

    TPageHost& host_;
    TDocumentIndex& index_;
    plat::TFont memoFont_;
    // The open document as the editor holds it: a save writes these, whatever row the index
    // gives the file after a rebuild, and a rename waits here for the save.
    QString openLocation_;
    QString openTitle_;
    int openIcon_ = 0;
    int openSelLength_ = 0;  // the selection length SetMemoSel applies
    bool memoSelFocused_ = false;  // SetMemoSel has given the text box the focus
    // The open document's file is no longer in the folder.
    bool openFileGone_ = false;
    // The editor itself is putting a text in place: no change of the user's.
    bool puttingText_ = false;
    std::unique_ptr<TForm2> fontPicker_;
    std::unique_ptr<TOutsideChanges> outside_;
    // The long document being opened, while its file is read.
    std::shared_ptr<TFreshRead> opening_;
};

}  // namespace tavrel
