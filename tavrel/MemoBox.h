#pragma once

// The text box of the editor (and of any page that shares its editing conveniences): a plain
// text box whose line breaks are always real lines, plus the bridge between its positions and
// the editor's rules, which count every line break as CR LF.
//
// Every line of the box is one block of its document, so a box position p lies in block b and
// its CR LF position is p + b. The rules of EditorText.h run on a few lines around the caret,
// never on the whole text, and only the characters they change are replaced, so a key release
// costs the same in a ten-megabyte document as in a short one.
//
// With display blocks on (the editor's box), a line longer than MaxDisplayBlockChars is held as
// several blocks of about DisplayBlockChars each; a block that such a display break starts
// carries a mark in its block format. A display break is no character of the text: it counts
// nothing in CR LF positions, the text, the lines and the clipboard leave it out, and the
// keys step, delete and break lines across it as if it were not there. Qt lays out and paints
// a block whole, so an edit or a blink in a line of megabytes costs what it costs in a short one.
//
// A long text reaches the box in two steps: its first screenful at once, then the whole text,
// whose document is built off the user-interface thread and put in place when it is ready.
// Meanwhile keys, clicks and key rules well inside the part shown act on it at once, and are
// made again on the whole text when it arrives; everything else (a key or a click near the
// part's end, one that reaches the end of the text, a paste, a drop, Lines, CrLfText, a
// selection beyond the part) first waits for the whole text, so nothing ever reads or saves a
// part of it.

#include "platform/Control.h"
#include "platform/Threading.h"
#include "tavrel/EditorText.h"
#include "tavrel/MemoLoad.h"
#include "tavrel/MemoPositions.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QKeyEvent;
class QTextCursor;
class QTextDocument;

namespace tavrel {

class TMemoBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemoBox(QWidget* parent = nullptr);
    ~TMemoBox() override;

    // The whole text with CR LF breaks, and replacing it with such a text (CR LF, LF or CR).
    QString CrLfText();
    void SetCrLfText(QString text);
    // The same for a long text made on demand: `firstPart`, its beginning (FirstPartSourceChars
    // long, or the whole text), shows at once, and `wholeText` is called off the window's thread
    // to make the rest. It may be called more than once and from either thread.
    void SetCrLfText(QString firstPart, std::function<QString()> wholeText);
    // What builds the whole document of a long text off the window's thread; BuildMemoDocument
    // unless replaced (tests make it fail).
    void SetDocumentBuilder(TMemoDocumentBuilder builder) { builder_ = std::move(builder); }
    // Whether long lines are held as display blocks; set before a text is put in.
    void SetDisplayBlocks(bool on) { displayBlocks_ = on; }
    bool DisplayBlocks() const { return displayBlocks_; }

    // True while the box shows only the first part of a long text.
    bool Loading() const { return load_ != nullptr; }
    // Puts the whole text in place now, waiting for its document if need be.
    void FinishLoading();
    // True while FinishLoading puts the whole text in place: no change of the user's.
    bool FinishingLoad() const { return finishing_; }

    // The logical lines, as a save writes them: none for an empty box, and an empty last line
    // after a final break. The same as MemoLines(CrLfText()), without building that text.
    QStringList Lines();
    // The selection in CR LF counting: start and length (the anchor is the start).
    int SelStart() const;
    int SelLength() const;
    // A selection within the part already shown is made at once; one beyond it waits for the
    // whole text.
    void SetSelection(int selStart, int selLength);
    // Whether SetSelection of that selection would be made at once.
    bool Shows(int selStart, int selLength) const;

    // Applies one of the key-release rules around the caret; true when the text changed.
    bool ApplyKeyRule(TMemoKeyRule rule);

    // A key press that types a character (not the Delete key alone), before the box handles it.
    std::function<void(const QKeyEvent&)> OnCharacterKey;
    // A key release (not an auto-repeat) with its Windows virtual-key code; a handler that sets
    // the code to 0 has used it.
    plat::TKeyEvent OnKeyUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A paste keeps every line break it brings as a real line.
    void insertFromMimeData(const QMimeData* source) override;
    // A copy, a cut or a drag takes the text without its display breaks.
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Puts a text with '\n' breaks in the box, in display blocks when they are on.
    void setBoxText(const QString& boxText);
    // Inserts a text with '\n' breaks at `cursor` (replacing its selection) as real lines, its
    // long lines in display blocks.
    void insertBoxText(QTextCursor& cursor, QStringView boxText);
    // After an edit between box positions `from` and `to`: blocks grown too long are cut and a
    // display block left empty is joined to its neighbour, in the edit's undo step.
    void tidyBlocks(int from, int to);
    // The Enter rule: the run that starts the line above goes to the end of the caret's line.
    bool continueLine();

    void startLoading(QString firstPart, std::function<QString()> wholeText);
    // Stops a load in progress without putting its document in place.
    void cancelLoading();
    // Whether box position `position` lies well inside the part shown (or no load runs).
    bool farFromPartEnd(int position) const;

    // The load in progress, if any.
    std::unique_ptr<TMemoLoad> load_;
    TMemoDocumentBuilder builder_;
    bool finishing_ = false;
    bool displayBlocks_ = false;
};

// MemoKeyUp's rules on `box`: Ctrl+Delete, Ctrl+Backspace (exactly Ctrl held) and Enter. The
// key is consumed (set to 0) in every case. Returns the rule that ran (mkrNone for none).
TMemoKeyRule MemoKeyUp(TMemoBox& box, quint16& key, plat::TShiftState shift);

}  // namespace tavrel
