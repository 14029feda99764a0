#pragma once

// The editor page: the open document's title, rename and save, and the text box. Opening,
// closing and saving a document go through here.

#include "platform/Fonts.h"
#include "platform/Panel.h"

#include <QString>

class QPlainTextEdit;

namespace plat {
class Label;
}
namespace kiv {
class CButton;
}

namespace tavrel {

struct TWindowState;
class TForm1;

class TEditorPage : public plat::Panel {
    Q_OBJECT
public:
    TEditorPage(TForm1& form, TWindowState& state, QWidget* parent);

    plat::Label* DocumentTitle;
    kiv::CButton* EditTItle;
    kiv::CButton* Tl_Save;
    QPlainTextEdit* Memo;
    plat::Label* savestat;

    // The editor's font as the settings store it; applying it sets the text box's font.
    const plat::TFont& MemoFont() const { return memoFont_; }
    void SetMemoFont(const plat::TFont& font);

    // Opens docs[index] and shows this page; `memoindex` is the selection start (CR LF
    // counting). Cancel in the unsaved-changes question raises plat::EAbort. A document whose
    // file could not be read is refused with a message, so its file is never replaced by the
    // empty text it would show.
    void OpenDocument(int index, int memoindex);
    void SaveCurrentDocument();
    void CloseDocument();
    void EditTItleClick();

    // The text box's text with CR LF line breaks, and setting it from such a text.
    QString MemoText() const;
    void SetMemoText(const QString& crlfText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& form_;
    TWindowState& state_;
    plat::TFont memoFont_;
};

}  // namespace tavrel
