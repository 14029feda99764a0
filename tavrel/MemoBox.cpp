#include "tavrel/MemoBox.h"

#include "platform/Keyboard.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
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

QString TMemoBox::CrLfText() const
{
    // The raw text keeps what the plain text would change (non-breaking spaces); blocks are
    // separated by the paragraph separator.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return ToCrLfText(text);
}

QStringList TMemoBox::Lines() const
{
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
    setPlainText(withBoxBreaks(std::move(text)));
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
    QTextCursor cursor = textCursor();
    cursor.setPosition(BoxPosition(*document(), start));
    cursor.setPosition(BoxPosition(*document(), start + std::max(selLength, 0)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool TMemoBox::ApplyKeyRule(TMemoKeyRule rule)
{
    if (rule == mkrNone)
        return false;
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

void TMemoBox::insertFromMimeData(const QMimeData* source)
{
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
    if (!box.isReadOnly())
        box.ApplyKeyRule(rule);
    key = 0;
    return rule;
}

}  // namespace tavrel
