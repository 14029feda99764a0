#include "tavrel/MemoBox.h"

#include "platform/Keyboard.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

namespace tavrel {

namespace {

// CR LF, a lone CR and the paragraph separator all become the box's own line break, in one
// pass over the text and in place (a ten-megabyte text is set on every open).
QString withBoxBreaks(QString text)
{
    QChar* const begin = text.data();
    const QChar* in = begin;
    const QChar* const end = begin + text.size();
    QChar* out = begin;
    for (; in != end; ++in) {
        if (*in == u'\r') {
            *out++ = u'\n';
            if (in + 1 != end && in[1] == u'\n')
                ++in;
        } else {
            *out++ = *in == QChar::ParagraphSeparator ? QChar(u'\n') : *in;
        }
    }
    text.truncate(out - begin);
    return text;
}

// A text up to this long goes into the box at once (some 10 ms); a longer one shows its
// first part at once and the whole of it when its document is built (Qt builds a block per
// line, some 300 to 500 ms for ten megabytes).
constexpr qsizetype WholeAtOnce = 256 * 1024;
// The first part of a long text: more than a screen holds, on any screen.
constexpr qsizetype FirstPartChars = 64 * 1024;
constexpr int FirstPartLines = 500;

// How long the first part of `text` is: whole lines up to the limits, or (a text with no break
// early on) the characters up to the limit, never half a surrogate pair. Either way it is the
// beginning of the text, so a position inside it is the same position in the whole text.
qsizetype firstPartLength(const QString& text)
{
    qsizetype end = -1;
    qsizetype from = 0;
    for (int lines = 0; lines < FirstPartLines; ++lines) {
        const qsizetype lineBreak = text.indexOf(u'\n', from);
        if (lineBreak < 0 || lineBreak > FirstPartChars)
            break;
        end = lineBreak;
        from = lineBreak + 1;
    }
    if (end >= 0)
        return end;
    qsizetype length = std::min(FirstPartChars, text.size());
    if (length > 0 && length < text.size() && text[length - 1].isHighSurrogate())
        --length;
    return length;
}

// The settings of the box's document that a document built elsewhere must share. They are set
// before its layout is, since each change afterwards costs a pass over every block.
struct DocumentSettings {
    QFont font;
    QTextOption option;
    qreal margin;
    qreal indentWidth;
    bool designMetrics;
    Qt::CursorMoveStyle moveStyle;

    explicit DocumentSettings(const QTextDocument& from)
        : font(from.defaultFont()), option(from.defaultTextOption()), margin(from.documentMargin()),
          indentWidth(from.indentWidth()), designMetrics(from.useDesignMetrics()),
          moveStyle(from.defaultCursorMoveStyle())
    {
    }

    void applyTo(QTextDocument& to) const
    {
        if (to.defaultFont() != font)
            to.setDefaultFont(font);
        const QTextOption current = to.defaultTextOption();
        if (current.wrapMode() != option.wrapMode() || current.tabStopDistance() != option.tabStopDistance()
            || current.flags() != option.flags() || current.alignment() != option.alignment()
            || current.textDirection() != option.textDirection())
            to.setDefaultTextOption(option);
        if (to.documentMargin() != margin)
            to.setDocumentMargin(margin);
        if (to.indentWidth() != indentWidth)
            to.setIndentWidth(indentWidth);
        if (to.useDesignMetrics() != designMetrics)
            to.setUseDesignMetrics(designMetrics);
        to.setDefaultCursorMoveStyle(moveStyle);
    }
};

// Where the CR LF counting of a block starts: its box position plus one for every break before.
int crlfStart(const QTextBlock& block)
{
    return block.position() + block.blockNumber();
}

// The block holding the last space before box position `caret`, or the first block.
QTextBlock blockOfLastSpace(const QTextDocument& document, int caret)
{
    QTextBlock block = document.findBlock(caret);
    int limit = caret - block.position();
    while (block.isValid()) {
        const QString text = block.text();
        if (QStringView(text).first(std::clamp(limit, 0, int(text.size()))).contains(u' '))
            return block;
        block = block.previous();
        limit = block.isValid() ? block.length() - 1 : 0;
    }
    return document.firstBlock();
}

}  // namespace

int CrLfPosition(const QTextDocument& document, int boxPosition)
{
    const int position = std::clamp(boxPosition, 0, document.characterCount() - 1);
    return position + document.findBlock(position).blockNumber();
}

int BoxPosition(const QTextDocument& document, int crlfPosition)
{
    if (crlfPosition <= 0)
        return 0;
    // The last block whose CR LF counting starts at or before the position.
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (crlfStart(document.findBlockByNumber(middle)) <= crlfPosition)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int lineLength = block.length() - 1;
    return block.position() + std::min(crlfPosition - crlfStart(block), lineLength);
}

struct TMemoBox::LoadSlot {
    // The whole text in the box's form; built here should the worker fail.
    QString text;
    // The CR LF position where the part shown ends.
    int shownEnd = 0;
    // The box's interaction before the load made it read-only.
    Qt::TextInteractionFlags flags;

    std::mutex mutex;
    // The built document, on the user-interface thread; guarded by the mutex.
    std::unique_ptr<QTextDocument> built;

    std::unique_ptr<QTextDocument> take()
    {
        const std::lock_guard lock(mutex);
        return std::move(built);
    }
};

TMemoBox::TMemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab leaves the box, as the text box does not take it; the editor types spaces instead.
    setTabChangesFocus(true);
    // The selection stays visible while another control has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

TMemoBox::~TMemoBox()
{
    // The worker hands its document over to this box; it must be done before the box goes.
    cancelLoading();
}

void TMemoBox::startLoading(QString boxText)
{
    auto slot = std::make_shared<LoadSlot>();
    slot->text = boxText;
    setPlainText(boxText.left(firstPartLength(boxText)));
    slot->shownEnd = CrLfPosition(*document(), document()->characterCount() - 1);
    slot->flags = textInteractionFlags();
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    loadSlot_ = slot;

    QThread* const uiThread = thread();
    load_ = plat::Task::Run([this, slot, text = std::move(boxText), settings = DocumentSettings(*document()),
                             uiThread](const plat::CancellationToken& token) {
        try {
            auto doc = std::make_unique<QTextDocument>();
            settings.applyTo(*doc);
            doc->setPlainText(text);
            doc->setModified(false);
            doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
            // The box gives every block a layout object when it adopts a document; made here,
            // they no longer hold up the user-interface thread then.
            for (QTextBlock block = doc->begin(); block.isValid() && !token.Cancelled(); block = block.next())
                block.layout();
            if (token.Cancelled())
                return;
            doc->moveToThread(uiThread);
            const std::lock_guard lock(slot->mutex);
            slot->built = std::move(doc);
        } catch (...) {
            // The box builds the document itself when the hand-off finds none.
        }
        plat::RunOnUiThreadQueued(this, [this, slot] { loadArrived(slot); });
    });
}

void TMemoBox::loadArrived(const std::shared_ptr<LoadSlot>& slot)
{
    if (slot == loadSlot_)
        FinishLoading();
}

void TMemoBox::FinishLoading()
{
    if (!loadSlot_ || finishing_)
        return;
    finishing_ = true;
    const auto done = qScopeGuard([this] { finishing_ = false; });
    const std::shared_ptr<LoadSlot> slot = loadSlot_;
    load_.Wait();
    std::unique_ptr<QTextDocument> built = slot->take();

    // The caret, the selection and the first line on screen stay where they are: the part
    // shown is the beginning of the whole text.
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const QTextBlock top = firstVisibleBlock();
    const int topBlock = top.blockNumber();
    const int topLineOffset = verticalScrollBar()->value() - top.firstLineNumber();
    const int horizontal = horizontalScrollBar()->value();

    if (built) {
        DocumentSettings(*document()).applyTo(*built);
        // The box's first document goes with setDocument; those adopted earlier are the box's.
        std::unique_ptr<QTextDocument> adoptedEarlier(document()->parent() == this ? document() : nullptr);
        built->setParent(this);
        setDocument(built.release());
    } else {
        // Should this fail too, the box stays loading, so its part is never taken for the text.
        setPlainText(slot->text);
    }
    setTextInteractionFlags(slot->flags);
    loadSlot_.reset();
    load_ = plat::Task();

    QTextCursor restored(document());
    restored.setPosition(std::min(anchor, document()->characterCount() - 1));
    restored.setPosition(std::min(position, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    verticalScrollBar()->setValue(document()->findBlockByNumber(topBlock).firstLineNumber() + topLineOffset);
    horizontalScrollBar()->setValue(horizontal);
}

void TMemoBox::cancelLoading()
{
    if (!loadSlot_)
        return;
    load_ = plat::Task();  // cancels the worker and waits for it
    loadSlot_->take();     // one it had built all the same is deleted here, on its own thread
    setTextInteractionFlags(loadSlot_->flags);
    loadSlot_.reset();
}

QString TMemoBox::CrLfText()
{
    FinishLoading();
    // The raw text keeps what the plain text would change (non-breaking spaces); blocks are
    // separated by the paragraph separator.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return ToCrLfText(text);
}

QStringList TMemoBox::Lines()
{
    FinishLoading();
    // Every block is a line, its text as typed (a non-breaking space stays one).
    const QTextDocument& doc = *document();
    if (doc.isEmpty())
        return {};
    QStringList lines;
    lines.reserve(doc.blockCount());
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

void TMemoBox::SetCrLfText(QString text)
{
    cancelLoading();
    QString boxText = withBoxBreaks(std::move(text));
    if (boxText.size() <= WholeAtOnce)
        setPlainText(boxText);
    else
        startLoading(std::move(boxText));
}

int TMemoBox::SelStart() const
{
    return CrLfPosition(*document(), textCursor().selectionStart());
}

int TMemoBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return CrLfPosition(*document(), cursor.selectionEnd()) - CrLfPosition(*document(), cursor.selectionStart());
}

void TMemoBox::SetSelection(int selStart, int selLength)
{
    const int start = std::max(selStart, 0);
    if (loadSlot_ && qint64(start) + std::max(selLength, 0) > loadSlot_->shownEnd)
        FinishLoading();
    QTextCursor cursor = textCursor();
    cursor.setPosition(BoxPosition(*document(), start));
    cursor.setPosition(BoxPosition(*document(), start + std::max(selLength, 0)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool TMemoBox::ApplyKeyRule(TMemoKeyRule rule)
{
    if (rule == mkrNone)
        return false;
    FinishLoading();
    QTextDocument& doc = *document();
    const int caret = textCursor().selectionStart();
    const QTextBlock caretBlock = doc.findBlock(caret);
    // The rules look at the caret's line, the line above it and (Ctrl+Delete removes the break
    // after the line) the line below; Ctrl+Backspace reaches back to the last space.
    QTextBlock first = caretBlock.previous().isValid() ? caretBlock.previous() : caretBlock;
    if (rule == mkrDeleteWord)
        first = blockOfLastSpace(doc, caret);
    const QTextBlock last = caretBlock.next().isValid() ? caretBlock.next() : caretBlock;

    QString excerpt;
    for (QTextBlock block = first;; block = block.next()) {
        if (block != first)
            excerpt += QStringLiteral("\r\n");
        excerpt += block.text();
        if (block == last)
            break;
    }
    const int from = first.position();
    const MemoState before{excerpt, caret - from + caretBlock.blockNumber() - first.blockNumber(), 0};
    const MemoState after = ApplyMemoKeyRule(rule, before);

    // Only the characters that differ are replaced, so the rest of the text, its undo history
    // and the view stay as they are.
    const QString oldText = ToBoxText(before.text);
    const QString newText = ToBoxText(after.text);
    const bool changed = oldText != newText;
    if (changed) {
        const qsizetype shorter = std::min(oldText.size(), newText.size());
        qsizetype prefix = 0;
        while (prefix < shorter && oldText[prefix] == newText[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
            ++suffix;
        QTextCursor edit(&doc);
        edit.beginEditBlock();
        edit.setPosition(from + int(prefix));
        edit.setPosition(from + int(oldText.size() - suffix), QTextCursor::KeepAnchor);
        edit.insertText(newText.mid(prefix, newText.size() - prefix - suffix));
        edit.endEditBlock();
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(from + ToBoxPosition(after.text, after.selStart));
    setTextCursor(cursor);
    return changed;
}

void TMemoBox::keyPressEvent(QKeyEvent* event)
{
    FinishLoading();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The Delete key alone types no character, though X11 gives it the character DEL.
    if (!event->text().isEmpty() && key != Qt::Key_Delete && OnCharacterKey)
        OnCharacterKey();
    // Ctrl+Backspace and Ctrl+Delete act on their release (MemoKeyUp); the box's own word
    // deletion would remove text a second time.
    if ((modifiers & Qt::ControlModifier) && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        event->accept();
        return;
    }
    // Enter with Shift or Ctrl starts a real line, as Enter does, not a break inside the line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        if (!isReadOnly()) {
            textCursor().insertText(QStringLiteral("\n"));
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemoBox::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat() && OnKeyUp) {
        quint16 key = quint16(plat::VirtualKeyFromQt(event));
        OnKeyUp(this, key, plat::ShiftStateFromQt(event->modifiers()));
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyReleaseEvent(event);
}

void TMemoBox::mousePressEvent(QMouseEvent* event)
{
    FinishLoading();
    QPlainTextEdit::mousePressEvent(event);
}

void TMemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    FinishLoading();
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemoBox::contextMenuEvent(QContextMenuEvent* event)
{
    FinishLoading();
    QPlainTextEdit::contextMenuEvent(event);
}

void TMemoBox::dragEnterEvent(QDragEnterEvent* event)
{
    FinishLoading();
    QPlainTextEdit::dragEnterEvent(event);
}

void TMemoBox::dropEvent(QDropEvent* event)
{
    FinishLoading();
    QPlainTextEdit::dropEvent(event);
}

void TMemoBox::insertFromMimeData(const QMimeData* source)
{
    FinishLoading();
    if (source && source->hasText() && !isReadOnly()) {
        textCursor().insertText(withBoxBreaks(source->text()));
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

TMemoKeyRule MemoKeyUp(TMemoBox& box, quint16& key, plat::TShiftState shift)
{
    const plat::TShiftState keys = shift * plat::TShiftState{plat::ssShift, plat::ssAlt, plat::ssCtrl};
    const TMemoKeyRule rule = MemoKeyUpRule(key, keys == plat::TShiftState{plat::ssCtrl});
    if (rule != mkrNone)
        box.FinishLoading();
    if (!box.isReadOnly())
        box.ApplyKeyRule(rule);
    key = 0;
    return rule;
}

}  // namespace tavrel
