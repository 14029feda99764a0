#include "tavrel/MemoBox.h"

#include "platform/Keyboard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

// The paragraph separator and the two frame marks are breaks to the box's document, which
// cannot hold them as characters. In the box each is a lone low surrogate instead: one code
// unit as well, so every position stays the same, and never part of a text the box is given
// (a document is valid UTF-8). Text leaving the box gets the character back.
constexpr char16_t HeldCharacters[] = {QChar::ParagraphSeparator, 0xFDD0, 0xFDD1};
constexpr char16_t FirstStandIn = 0xDC00;

int heldIndex(QChar c)
{
    for (int i = 0; i < int(std::size(HeldCharacters)); ++i) {
        if (c == HeldCharacters[i])
            return i;
    }
    return -1;
}

bool isStandIn(QChar c)
{
    const int offset = int(c.unicode()) - int(FirstStandIn);
    return offset >= 0 && offset < int(std::size(HeldCharacters));
}

// The text as it leaves the box: every stand-in (a lone one, not half of a pair) its character.
QString withHeldCharacters(QString text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (isStandIn(c) && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            text[i] = QChar(HeldCharacters[c.unicode() - FirstStandIn]);
    }
    return text;
}

// CR LF and a lone CR become the box's own line break, and the characters the box cannot hold
// their stand-ins, in one pass over the text and in place (a ten-megabyte text is set on every
// open).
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
        } else if (const int held = heldIndex(*in); held >= 0) {
            // After a lone high surrogate (never in a document) a stand-in would make a pair.
            const bool pairs = out != begin && out[-1].isHighSurrogate();
            *out++ = pairs ? QChar(u'\n') : QChar(char16_t(FirstStandIn + held));
        } else {
            *out++ = *in;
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

// The mark of a block that a display break starts.
constexpr int SoftStartProperty = QTextFormat::UserProperty + 1;

bool isSoftStart(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(SoftStartProperty);
}

QTextBlockFormat withSoftStart(QTextBlockFormat format, bool soft)
{
    if (soft)
        format.setProperty(SoftStartProperty, true);
    else
        format.clearProperty(SoftStartProperty);
    return format;
}

// The first and the last block of the line that holds `block`.
QTextBlock lineFirstBlock(QTextBlock block)
{
    while (isSoftStart(block))
        block = block.previous();
    return block;
}

QTextBlock lineLastBlock(QTextBlock block)
{
    for (QTextBlock next = block.next(); isSoftStart(next); next = next.next())
        block = next;
    return block;
}

// The box position of the end of a block (where its break, if any, sits).
int blockEnd(const QTextBlock& block)
{
    return block.position() + block.length() - 1;
}

// The numbers of the blocks that display breaks start, in order.
std::vector<int> softBlockNumbers(const QTextDocument& document, int upToBlock = INT_MAX)
{
    std::vector<int> numbers;
    int number = 0;
    for (QTextBlock block = document.begin(); block.isValid() && number <= upToBlock; block = block.next(), ++number) {
        if (isSoftStart(block))
            numbers.push_back(number);
    }
    return numbers;
}

// Where the CR LF counting of a block starts: its box position, less the display breaks before
// it, plus one for every line break before it. `soft` holds softBlockNumbers up to the block.
int crlfStart(const QTextBlock& block, const std::vector<int>& soft)
{
    const int number = block.blockNumber();
    const int softBefore = int(std::upper_bound(soft.begin(), soft.end(), number) - soft.begin());
    return block.position() + number - 2 * softBefore;
}

// The text between box positions `from` and `to` with `lineBreak` for each line break; display
// breaks add nothing.
QString textBetween(const QTextDocument& document, int from, int to, QStringView lineBreak)
{
    QString text;
    if (to <= from)
        return text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const QString blockText = block.text();
        const int start = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), int(blockText.size()));
        if (end > start)
            text += QStringView(blockText).sliced(start, end - start);
        const int breakAt = blockEnd(block);
        const QTextBlock next = block.next();
        if (next.isValid() && breakAt >= from && breakAt < to && !isSoftStart(next))
            text += lineBreak;
    }
    return text;
}

// The box position `offset` characters of text after box position `from`, a line break counting
// one and a display break none. An offset that ends at a display break ends before it.
int boxPositionAfter(const QTextDocument& document, int from, int offset)
{
    int position = from;
    int left = offset;
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int room = blockEnd(block) - position;
        if (left <= room || !block.next().isValid())
            return position + std::min(left, room);
        left -= room + (isSoftStart(block.next()) ? 0 : 1);
        position = block.next().position();
    }
    return position;
}

// The text with a block break at every display break of its long lines; `soft` gets the numbers
// of the blocks those breaks start. A text without long lines comes back as it is.
QString withDisplayBreaks(const QString& boxText, std::vector<int>& soft)
{
    soft.clear();
    QString out;
    bool cut = false;
    int block = 0;
    const qsizetype n = boxText.size();
    for (qsizetype lineStart = 0;;) {
        qsizetype lineEnd = boxText.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = n;
        const QStringView line = QStringView(boxText).sliced(lineStart, lineEnd - lineStart);
        if (line.size() > MaxDisplayBlockChars) {
            if (!cut) {
                out.reserve(n + n / DisplayBlockChars + 16);
                out.append(QStringView(boxText).first(lineStart));
                cut = true;
            }
            for (qsizetype from = 0;;) {
                const qsizetype end = DisplayBlockEnd(line, from);
                out.append(line.sliced(from, end - from));
                if (end >= line.size())
                    break;
                out.append(u'\n');
                soft.push_back(++block);
                from = end;
            }
        } else if (cut) {
            out.append(line);
        }
        if (lineEnd >= n)
            break;
        if (cut)
            out.append(u'\n');
        ++block;
        lineStart = lineEnd + 1;
    }
    return cut ? out : boxText;
}

// Marks the blocks that display breaks start, outside the undo history: the text was just set.
void markSoftBlocks(QTextDocument& document, const std::vector<int>& soft)
{
    if (soft.empty())
        return;
    const bool undo = document.isUndoRedoEnabled();
    const bool modified = document.isModified();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    QTextBlock block = document.begin();
    int number = 0;
    for (const int wanted : soft) {
        for (; number < wanted && block.isValid(); ++number)
            block = block.next();
        cursor.setPosition(block.position());
        cursor.setBlockFormat(withSoftStart(block.blockFormat(), true));
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(modified);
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
    const QTextBlock block = document.findBlock(position);
    return crlfStart(block, softBlockNumbers(document, block.blockNumber())) + position - block.position();
}

int BoxPosition(const QTextDocument& document, int crlfPosition)
{
    if (crlfPosition <= 0)
        return 0;
    const std::vector<int> soft = softBlockNumbers(document);
    // The last block whose CR LF counting starts at or before the position.
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (crlfStart(document.findBlockByNumber(middle), soft) <= crlfPosition)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int lineLength = block.length() - 1;
    return block.position() + std::min(crlfPosition - crlfStart(block, soft), lineLength);
}

// A document of the whole text, built the way the box holds it (display blocks when they are on),
// with a layout object for every block: the box gives each block one when it adopts a document,
// and made here they no longer hold up the user-interface thread then. Null when cancelled.
std::unique_ptr<QTextDocument> buildDocument(const QString& text, const DocumentSettings& settings, bool displayBlocks,
                                             const std::function<bool()>& cancelled)
{
    auto doc = std::make_unique<QTextDocument>();
    settings.applyTo(*doc);
    std::vector<int> soft;
    doc->setPlainText(displayBlocks ? withDisplayBreaks(text, soft) : text);
    markSoftBlocks(*doc, soft);
    doc->setModified(false);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    for (QTextBlock block = doc->begin(); block.isValid() && !cancelled(); block = block.next())
        block.layout();
    if (cancelled())
        return nullptr;
    return doc;
}

// A key or a click this far from the end of the part shown acts on the part at once; nearer,
// it waits for the whole text (a line there may go on beyond the part).
constexpr int PartMarginChars = 8 * 1024;
constexpr int PartMarginBlocks = 8;

struct TMemoBox::LoadSlot {
    // The whole text in the box's form; built here should the worker fail.
    QString text;
    // The CR LF position where the part shown ends.
    int shownEnd = 0;

    // The edits made to the part while the whole text is built, in order: each replaces
    // `removed` characters at box position `position` with `added` (U+2029 for a block break).
    struct Edit {
        int position;
        int removed;
        QString added;
    };
    std::vector<Edit> edits;
    // The part's text as the edits left it.
    QString partText;
    QMetaObject::Connection recorder;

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
    setBoxText(boxText.left(firstPartLength(boxText)));
    slot->shownEnd = CrLfPosition(*document(), document()->characterCount() - 1);
    // Edits of the part are made again on the whole text when it arrives. A change of formats
    // alone (a font, a display mark) changes no character and is left out.
    QTextDocument* const part = document();
    QTextCursor all(part);
    all.select(QTextCursor::Document);
    slot->partText = all.selectedText();
    slot->recorder = connect(part, &QTextDocument::contentsChange, this,
                             [slot = slot.get(), part](int position, int removed, int added) {
                                 QString& shown = slot->partText;
                                 const int from = std::min(position, int(shown.size()));
                                 const int oldEnd = std::min(position + removed, int(shown.size()));
                                 QTextCursor cursor(part);
                                 cursor.setPosition(from);
                                 cursor.setPosition(std::min(position + added, part->characterCount() - 1),
                                                    QTextCursor::KeepAnchor);
                                 const QString now = cursor.selectedText();
                                 if (QStringView(shown).sliced(from, oldEnd - from) == now)
                                     return;
                                 slot->edits.push_back({from, oldEnd - from, now});
                                 shown.replace(from, oldEnd - from, now);
                             });
    loadSlot_ = slot;

    QThread* const uiThread = thread();
    load_ = plat::Task::Run([this, slot, text = std::move(boxText), settings = DocumentSettings(*document()),
                             uiThread, displayBlocks = displayBlocks_](const plat::CancellationToken& token) {
        try {
            std::unique_ptr<QTextDocument> doc =
                buildDocument(text, settings, displayBlocks, [&token] { return token.Cancelled(); });
            if (!doc)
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

bool TMemoBox::farFromPartEnd(int position) const
{
    if (!loadSlot_)
        return true;
    const QTextDocument& doc = *document();
    return position + PartMarginChars < doc.characterCount()
           && doc.findBlock(position).blockNumber() + PartMarginBlocks < doc.blockCount();
}

void TMemoBox::FinishLoading()
{
    if (!loadSlot_ || finishing_)
        return;
    finishing_ = true;
    const auto done = qScopeGuard([this] { finishing_ = false; });
    const std::shared_ptr<LoadSlot> slot = loadSlot_;
    disconnect(slot->recorder);
    load_.Wait();
    std::unique_ptr<QTextDocument> built = slot->take();
    // Should the worker have failed, the document is built here; should this fail too, the box
    // stays loading, so its part is never taken for the text.
    if (!built)
        built = buildDocument(slot->text, DocumentSettings(*document()), displayBlocks_, [] { return false; });

    // The caret, the selection and the first line on screen stay where they are: the part
    // shown is the beginning of the whole text.
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const QTextBlock top = firstVisibleBlock();
    const int topBlock = top.blockNumber();
    const int topLineOffset = verticalScrollBar()->value() - top.firstLineNumber();
    const int horizontal = horizontalScrollBar()->value();

    // The edits made meanwhile, each an undo step of its own, then the display marks of the
    // part's blocks, which the edits may have moved.
    if (!slot->edits.empty()) {
        QTextCursor edit(built.get());
        for (const LoadSlot::Edit& e : slot->edits) {
            edit.setPosition(e.position);
            edit.setPosition(e.position + e.removed, QTextCursor::KeepAnchor);
            edit.insertText(e.added);
        }
        edit.joinPreviousEditBlock();
        QTextBlock whole = built->begin();
        for (QTextBlock shown = document()->begin(); shown.isValid() && whole.isValid();
             shown = shown.next(), whole = whole.next()) {
            if (isSoftStart(shown) != isSoftStart(whole)) {
                edit.setPosition(whole.position());
                edit.setBlockFormat(withSoftStart(whole.blockFormat(), isSoftStart(shown)));
            }
        }
        edit.endEditBlock();
    }

    DocumentSettings(*document()).applyTo(*built);
    // The box's first document goes with setDocument; those adopted earlier are the box's.
    std::unique_ptr<QTextDocument> adoptedEarlier(document()->parent() == this ? document() : nullptr);
    built->setParent(this);
    setDocument(built.release());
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
    disconnect(loadSlot_->recorder);
    load_ = plat::Task();  // cancels the worker and waits for it
    loadSlot_->take();     // one it had built all the same is deleted here, on its own thread
    loadSlot_.reset();
}

void TMemoBox::setBoxText(const QString& boxText)
{
    if (!displayBlocks_) {
        setPlainText(boxText);
        return;
    }
    std::vector<int> soft;
    setPlainText(withDisplayBreaks(boxText, soft));
    markSoftBlocks(*document(), soft);
}

QString TMemoBox::CrLfText()
{
    FinishLoading();
    // Block by block: a block's text keeps what the plain text would change (non-breaking spaces).
    const QTextDocument& doc = *document();
    return withHeldCharacters(textBetween(doc, 0, doc.characterCount() - 1, u"\r\n"));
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
        if (isSoftStart(block) && !lines.isEmpty())
            lines.last() += block.text();
        else
            lines.append(block.text());
    }
    for (QString& line : lines)
        line = withHeldCharacters(std::move(line));
    return lines;
}

void TMemoBox::SetCrLfText(QString text)
{
    cancelLoading();
    QString boxText = withBoxBreaks(std::move(text));
    if (boxText.size() <= WholeAtOnce)
        setBoxText(boxText);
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
    // A rule acts on the part shown when the caret's line ends well within it.
    const QTextCursor caretNow = textCursor();
    if (!farFromPartEnd(std::max(caretNow.anchor(), caretNow.position()))
        || !lineLastBlock(caretNow.block()).next().isValid())
        FinishLoading();
    if (rule == mkrContinueLine)
        return continueLine();
    QTextDocument& doc = *document();
    const int caret = textCursor().selectionStart();
    const QTextBlock caretBlock = doc.findBlock(caret);
    // Ctrl+Backspace reaches back to the last space; Ctrl+Delete looks at the caret's line and
    // the breaks around it: the end of the line above and the start of the line below.
    QTextBlock first = blockOfLastSpace(doc, caret);
    QTextBlock last = caretBlock;
    if (rule == mkrDeleteLine) {
        const QTextBlock lineFirst = lineFirstBlock(caretBlock);
        const QTextBlock lineLast = lineLastBlock(caretBlock);
        first = lineFirst.previous().isValid() ? lineFirst.previous() : lineFirst;
        last = lineLast.next().isValid() ? lineLast.next() : lineLast;
    }
    const int from = first.position();
    const QString oldText = textBetween(doc, from, blockEnd(last), u"\n");
    const int caretOffset = int(textBetween(doc, from, caret, u"\n").size());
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
        edit.setPosition(boxPositionAfter(doc, from, int(prefix)));
        edit.setPosition(boxPositionAfter(doc, from, int(oldText.size() - suffix)), QTextCursor::KeepAnchor);
        insertBoxText(edit, QStringView(newText).sliced(prefix, newText.size() - prefix - suffix));
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(boxPositionAfter(doc, from, ToBoxPosition(after.text, after.selStart)));
    setTextCursor(cursor);
    if (changed)
        tidyBlocks(cursor.position(), cursor.position());
    return changed;
}

bool TMemoBox::continueLine()
{
    // Only the start of the line above and the end of the caret's line count, however long
    // either line is.
    const QTextBlock lineFirst = lineFirstBlock(textCursor().block());
    const QTextBlock above = lineFirst.previous();
    if (!above.isValid())
        return false;
    QString run;
    for (QTextBlock block = lineFirstBlock(above);; block = block.next()) {
        const QString text = block.text();
        const QStringView blockRun = LineContinuation(text);
        run += blockRun;
        if (blockRun.size() < text.size() || block == above)
            break;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(blockEnd(lineLastBlock(lineFirst)));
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
    const QTextBlockFormat lineStart = withSoftStart(cursor.blockFormat(), false);
    const QTextBlockFormat displayStart = withSoftStart(cursor.blockFormat(), true);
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
            const QTextBlockFormat displayStart = withSoftStart(block.blockFormat(), true);
            for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
                edit.setPosition(block.position() + int(*cut));
                edit.insertBlock(displayStart);
            }
        } else if (text.isEmpty() && (isSoftStart(block) || isSoftStart(block.next()))) {
            // An empty display block would show as an empty row inside its line.
            beginEdit();
            const int breakAt = isSoftStart(block) ? block.position() - 1 : block.position();
            edit.setPosition(breakAt);
            edit.setPosition(breakAt + 1, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    }
    if (editing)
        edit.endEditBlock();
}

namespace {

// Whether the move from box position `from` to `to` only stepped over a display break.
bool overDisplayBreak(const QTextDocument& document, int from, int to)
{
    if (std::abs(from - to) != 1)
        return false;
    const QTextBlock after = document.findBlock(std::max(from, to));
    return after.position() == std::max(from, to) && isSoftStart(after);
}

}  // namespace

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
        OnCharacterKey();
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
            cursor.insertBlock(withSoftStart(cursor.blockFormat(), false));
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
             key == Qt::Key_Backspace && isSoftStart(block) && block.previous().isValid() && position == block.position();
             block = block.previous())
            position = blockEnd(block.previous());
        for (QTextBlock block = cursor.block();
             key == Qt::Key_Delete && isSoftStart(block.next()) && position == blockEnd(block); block = block.next())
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
        for (int again = 0; again < 4 && overDisplayBreak(*document(), from, textCursor().position()); ++again) {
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
        QTextCursor cursor = textCursor();
        const int from = cursor.selectionStart();
        insertBoxText(cursor, withBoxBreaks(source->text()));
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
        withHeldCharacters(textBetween(*document(), cursor.selectionStart(), cursor.selectionEnd(), u"\n")));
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
