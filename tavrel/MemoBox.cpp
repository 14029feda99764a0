#include "tavrel/MemoBox.h"

#include "platform/Application.h"
#include "platform/Keyboard.h"
#include "tavrel/MemoLoad.h"
#include "tavrel/MemoPositions.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tavrel {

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

void TMemoBox::startLoading(QString firstPart, std::function<QString()> wholeText)
{
    const QString head = WithBoxBreaks(std::move(firstPart));
    setBoxText(head.left(FirstPartLength(head)));
    load_ = std::make_unique<TMemoLoad>(std::move(wholeText), *document(), displayBlocks_,
                                        builder_ ? builder_ : TMemoDocumentBuilder(BuildMemoDocument), this,
                                        // A whole text that cannot be built is said so at once; the box
                                        // stays loading and every read of it raises again.
                                        [this] { plat::RunAtBoundary([this] { FinishLoading(); }); });
}

bool TMemoBox::farFromPartEnd(int position) const
{
    return !load_ || FarFromPartEnd(*document(), position);
}

void TMemoBox::FinishLoading()
{
    if (!load_ || finishing_)
        return;
    finishing_ = true;
    const auto done = qScopeGuard([this] { finishing_ = false; });
    // Should the document not be built, this raises and the box stays loading, so its part is
    // never taken for the text.
    std::unique_ptr<QTextDocument> built = load_->Finish();

    // The caret, the selection and the first line on screen stay where they are: the part
    // shown is the beginning of the whole text.
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const QTextBlock top = firstVisibleBlock();
    const int topBlock = top.blockNumber();
    const int topLineOffset = verticalScrollBar()->value() - top.firstLineNumber();
    const int horizontal = horizontalScrollBar()->value();

    // The box's first document goes with setDocument; those adopted earlier are the box's.
    std::unique_ptr<QTextDocument> adoptedEarlier(document()->parent() == this ? document() : nullptr);
    built->setParent(this);
    setDocument(built.release());
    load_.reset();

    QTextCursor restored(document());
    restored.setPosition(std::min(anchor, document()->characterCount() - 1));
    restored.setPosition(std::min(position, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    verticalScrollBar()->setValue(document()->findBlockByNumber(topBlock).firstLineNumber() + topLineOffset);
    horizontalScrollBar()->setValue(horizontal);
}

void TMemoBox::cancelLoading()
{
    load_.reset();
}

void TMemoBox::setBoxText(const QString& boxText)
{
    if (!displayBlocks_) {
        setPlainText(boxText);
        return;
    }
    std::vector<int> soft;
    setPlainText(WithDisplayBreaks(boxText, soft));
    MarkSoftBlocks(*document(), soft);
}

QString TMemoBox::CrLfText()
{
    FinishLoading();
    // Block by block: a block's text keeps what the plain text would change (non-breaking spaces).
    const QTextDocument& doc = *document();
    return WithHeldCharacters(TextBetween(doc, 0, doc.characterCount() - 1, u"\r\n"));
}

QStringList TMemoBox::Lines()
{
    FinishLoading();
    // Every line is a block and the display blocks that continue it, its text as typed (a
    // non-breaking space stays one).
    const QTextDocument& doc = *document();
    if (doc.isEmpty())
        return {};
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (IsSoftStart(block) && !lines.isEmpty())
            lines.last() += block.text();
        else
            lines.append(block.text());
    }
    for (QString& line : lines)
        line = WithHeldCharacters(std::move(line));
    return lines;
}

void TMemoBox::SetCrLfText(QString text)
{
    cancelLoading();
    if (text.size() <= WholeAtOnce) {
        setBoxText(WithBoxBreaks(std::move(text)));
        return;
    }
    // The whole text is made ready for the box on the worker, not here.
    QString firstPart = text.left(FirstPartSourceChars);
    startLoading(std::move(firstPart), [text = std::move(text)] { return text; });
}

void TMemoBox::SetCrLfText(QString firstPart, std::function<QString()> wholeText)
{
    cancelLoading();
    if (firstPart.size() < FirstPartSourceChars) {
        setBoxText(WithBoxBreaks(wholeText()));
        return;
    }
    startLoading(std::move(firstPart), std::move(wholeText));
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

bool TMemoBox::Shows(int selStart, int selLength) const
{
    return !load_ || qint64(std::max(selStart, 0)) + std::max(selLength, 0) <= load_->ShownEnd();
}

void TMemoBox::SetSelection(int selStart, int selLength)
{
    const int start = std::max(selStart, 0);
    if (!Shows(start, selLength))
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
    // A rule acts on the part shown when the caret's line ends well within it.
    const QTextCursor caretNow = textCursor();
    if (!farFromPartEnd(std::max(caretNow.anchor(), caretNow.position()))
        || !LineLastBlock(caretNow.block()).next().isValid())
        FinishLoading();
    if (rule == mkrContinueLine)
        return continueLine();
    QTextDocument& doc = *document();
    const int caret = textCursor().selectionStart();
    const QTextBlock caretBlock = doc.findBlock(caret);
    // Ctrl+Backspace reaches back to the last space; Ctrl+Delete looks at the caret's line and
    // the breaks around it: the end of the line above and the start of the line below.
    QTextBlock first = BlockOfLastSpace(doc, caret);
    QTextBlock last = caretBlock;
    if (rule == mkrDeleteLine) {
        const QTextBlock lineFirst = LineFirstBlock(caretBlock);
        const QTextBlock lineLast = LineLastBlock(caretBlock);
        first = lineFirst.previous().isValid() ? lineFirst.previous() : lineFirst;
        last = lineLast.next().isValid() ? lineLast.next() : lineLast;
    }
    const int from = first.position();
    const QString oldText = TextBetween(doc, from, BlockEnd(last), u"\n");
    const int caretOffset = int(TextBetween(doc, from, caret, u"\n").size());
    const MemoState before{ToCrLfText(oldText), ToCrLfPosition(oldText, caretOffset), 0};
    const MemoState after = ApplyMemoKeyRule(rule, before);

    // Only the characters that differ are replaced, so the rest of the text, its undo history
    // and the view stay as they are.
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
        edit.setPosition(BoxPositionAfter(doc, from, int(prefix)));
        edit.setPosition(BoxPositionAfter(doc, from, int(oldText.size() - suffix)), QTextCursor::KeepAnchor);
        insertBoxText(edit, QStringView(newText).sliced(prefix, newText.size() - prefix - suffix));
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(BoxPositionAfter(doc, from, ToBoxPosition(after.text, after.selStart)));
    setTextCursor(cursor);
    if (changed)
        tidyBlocks(cursor.position(), cursor.position());
    return changed;
}

bool TMemoBox::continueLine()
{
    // Only the start of the line above and the end of the caret's line count, however long
    // either line is.
    const QTextBlock lineFirst = LineFirstBlock(textCursor().block());
    const QTextBlock above = lineFirst.previous();
    if (!above.isValid())
        return false;
    QString run;
    for (QTextBlock block = LineFirstBlock(above);; block = block.next()) {
        const QString text = block.text();
        const QStringView blockRun = LineContinuation(text);
        run += blockRun;
        if (blockRun.size() < text.size() || block == above)
            break;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(BlockEnd(LineLastBlock(lineFirst)));
    if (!run.isEmpty())
        cursor.insertText(run);
    setTextCursor(cursor);
    if (!run.isEmpty())
        tidyBlocks(cursor.position(), cursor.position());
    return !run.isEmpty();
}

void TMemoBox::insertBoxText(QTextCursor& cursor, QStringView boxText)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // A break the text brings is a line break, wherever the cursor stands.
    const QTextBlockFormat lineStart = WithSoftStart(cursor.blockFormat(), false);
    const QTextBlockFormat displayStart = WithSoftStart(cursor.blockFormat(), true);
    qsizetype lineBegin = 0;
    for (bool firstLine = true;; firstLine = false) {
        qsizetype lineEnd = boxText.indexOf(u'\n', lineBegin);
        if (lineEnd < 0)
            lineEnd = boxText.size();
        const QStringView line = boxText.sliced(lineBegin, lineEnd - lineBegin);
        if (!firstLine)
            cursor.insertBlock(lineStart);
        if (!displayBlocks_ || line.size() <= MaxDisplayBlockChars) {
            cursor.insertText(line.toString());
        } else {
            for (qsizetype from = 0; from < line.size();) {
                const qsizetype end = DisplayBlockEnd(line, from);
                if (from > 0)
                    cursor.insertBlock(displayStart);
                cursor.insertText(line.sliced(from, end - from).toString());
                from = end;
            }
        }
        if (lineEnd >= boxText.size())
            break;
        lineBegin = lineEnd + 1;
    }
    cursor.endEditBlock();
}

void TMemoBox::tidyBlocks(int from, int to)
{
    if (!displayBlocks_)
        return;
    QTextDocument& doc = *document();
    QTextBlock first = doc.findBlock(from);
    if (first.previous().isValid())
        first = first.previous();
    const QTextBlock last = doc.findBlock(to);
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    QTextCursor edit(&doc);
    bool editing = false;
    const auto beginEdit = [&] {
        if (!editing)
            edit.joinPreviousEditBlock();
        editing = true;
    };
    // From the last block backwards, so the positions of the blocks before stay as they are.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const QTextBlock block = *it;
        const QString text = block.text();
        if (text.size() > MaxDisplayBlockChars) {
            std::vector<qsizetype> cuts;
            for (qsizetype end = DisplayBlockEnd(text, 0); end < text.size(); end = DisplayBlockEnd(text, end))
                cuts.push_back(end);
            beginEdit();
            const QTextBlockFormat displayStart = WithSoftStart(block.blockFormat(), true);
            for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
                edit.setPosition(block.position() + int(*cut));
                edit.insertBlock(displayStart);
            }
        } else if (text.isEmpty() && (IsSoftStart(block) || IsSoftStart(block.next()))) {
            // An empty display block would show as an empty row inside its line.
            beginEdit();
            const int breakAt = IsSoftStart(block) ? block.position() - 1 : block.position();
            edit.setPosition(breakAt);
            edit.setPosition(breakAt + 1, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    }
    if (editing)
        edit.endEditBlock();
}


void TMemoBox::keyPressEvent(QKeyEvent* event)
{
    // Keys far from the end of a part shown act on it at once; those that reach the end of the
    // text, or all of it, wait for the whole text.
    if (Loading()) {
        const QTextCursor cursor = textCursor();
        if (event == QKeySequence::SelectAll || event == QKeySequence::MoveToEndOfDocument
            || event == QKeySequence::SelectEndOfDocument || event == QKeySequence::MoveToNextPage
            || event == QKeySequence::SelectNextPage || !farFromPartEnd(std::max(cursor.anchor(), cursor.position())))
            FinishLoading();
    }
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The Delete key alone types no character, though X11 gives it the character DEL. A held
    // shortcut repeats its control character; such a repeat counts only when it changes the text,
    // so Ctrl+S held through a long save leaves the document saved.
    const bool repeatedControl = event->isAutoRepeat() && !event->text().isEmpty() && event->text().front() < u' ';
    if (!event->text().isEmpty() && key != Qt::Key_Delete && !repeatedControl && OnCharacterKey)
        OnCharacterKey(*event);
    // Ctrl+Backspace and Ctrl+Delete act on their release (MemoKeyUp); the box's own word
    // deletion would remove text a second time.
    if ((modifiers & Qt::ControlModifier) && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        event->accept();
        return;
    }
    // Enter, with Shift or Ctrl too, starts a real line: never a break inside the line, nor a
    // display break taken over from the block it splits.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!isReadOnly()) {
            QTextCursor cursor = textCursor();
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            cursor.insertBlock(WithSoftStart(cursor.blockFormat(), false));
            cursor.endEditBlock();
            setTextCursor(cursor);
            tidyBlocks(cursor.position(), cursor.position());
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    // Backspace and Delete remove a character of the text, never a display break alone.
    if ((key == Qt::Key_Backspace || (key == Qt::Key_Delete && !(modifiers & Qt::ShiftModifier)))
        && !textCursor().hasSelection() && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        int position = cursor.position();
        for (QTextBlock block = cursor.block();
             key == Qt::Key_Backspace && IsSoftStart(block) && block.previous().isValid() && position == block.position();
             block = block.previous())
            position = BlockEnd(block.previous());
        for (QTextBlock block = cursor.block();
             key == Qt::Key_Delete && IsSoftStart(block.next()) && position == BlockEnd(block); block = block.next())
            position = block.next().position();
        if (position != cursor.position()) {
            cursor.setPosition(position);
            setTextCursor(cursor);
        }
    }
    const int before = textCursor().position();
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    // An arrow key that only stepped over a display break steps once more.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        int from = before;
        for (int again = 0; again < 4 && OverDisplayBreak(*document(), from, textCursor().position()); ++again) {
            from = textCursor().position();
            QPlainTextEdit::keyPressEvent(event);
        }
    }
    if (document()->revision() != revision)
        tidyBlocks(textCursor().position(), textCursor().position());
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
    const QTextCursor cursor = textCursor();
    if (!farFromPartEnd(std::max(cursorForPosition(event->position().toPoint()).position(), cursor.anchor())))
        FinishLoading();
    QPlainTextEdit::mousePressEvent(event);
}

namespace {

bool bringsNothing(const QInputMethodEvent& event)
{
    return event.commitString().isEmpty() && event.preeditString().isEmpty() && event.replacementLength() == 0 &&
           std::none_of(event.attributes().cbegin(), event.attributes().cend(),
                        [](const QInputMethodEvent::Attribute& a) { return a.type == QInputMethodEvent::Selection; });
}

bool hasPreedit(const QTextCursor& cursor)
{
    const QTextLayout* layout = cursor.block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

}  // namespace

void TMemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Some input methods send an event that brings nothing when the box takes the focus
    // (Wayland's text input does): passed on, it would end an empty edit and report a change
    // of the text, and the document would ask to be saved.
    if (bringsNothing(*event) && !hasPreedit(textCursor())) {
        event->accept();
        return;
    }
    FinishLoading();
    const int revision = document()->revision();
    QPlainTextEdit::inputMethodEvent(event);
    if (document()->revision() != revision)
        tidyBlocks(textCursor().position(), textCursor().position());
}

void TMemoBox::contextMenuEvent(QContextMenuEvent* event)
{
    FinishLoading();
    QPlainTextEdit::contextMenuEvent(event);
}

void TMemoBox::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag passing over the box while a long text loads must not wait for it: only the drop
    // changes the text, and it waits.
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
        QTextCursor cursor = textCursor();
        const int from = cursor.selectionStart();
        insertBoxText(cursor, WithBoxBreaks(source->text()));
        setTextCursor(cursor);
        tidyBlocks(from, cursor.position());
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

QMimeData* TMemoBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(
        WithHeldCharacters(TextBetween(*document(), cursor.selectionStart(), cursor.selectionEnd(), u"\n")));
    return data;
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
