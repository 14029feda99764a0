/*
 * Turns text into the form the box's document holds, and translates between box positions and CR
 * LF positions. Incoming text passes through WithBoxBreaks, then WithDisplayBreaks, which cuts
 * long lines and lists the blocks its cuts start; once a document holds the result, MarkSoftBlocks
 * marks those blocks. From then on the mark in the block format is all that tells a display break
 * from a line break, and the functions for lines, text and positions read it through IsSoftStart.
 * Positions are worked out afresh from the blocks on each call, with nothing cached that an edit
 * could make stale.
 */
#include "tavrel/MemoPositions.h"

#include "tavrel/EditorText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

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

// The mark of a block that a display break starts.
constexpr int SoftStartProperty = QTextFormat::UserProperty + 1;

// The numbers of the blocks that display breaks start, in order.
std::vector<int> softBlockNumbers(const QTextDocument& document, int upToBlock = INT_MAX)
{
    std::vector<int> numbers;
    int number = 0;
    // The block numbered upToBlock is itself included, since crlfStart must also count the display
    // break that starts its own block.
    for (QTextBlock block = document.begin(); block.isValid() && number <= upToBlock; block = block.next(), ++number) {
        if (IsSoftStart(block))
            numbers.push_back(number);
    }
    return numbers;
}

// Where the CR LF counting of a block starts: its box position, less the display breaks before
// it, plus one for every line break before it. `soft` holds softBlockNumbers up to the block.
int crlfStart(const QTextBlock& block, const std::vector<int>& soft)
{
    const int number = block.blockNumber();
    // With "ab", a display break, "cd", a line break and "ef", the last block has box position 6
    // and number 2, with one soft block before it: 6 + 2 - 2 = 6, just past "abcd" and CR LF. A
    // display break takes 2 off because it adds one to the box position and one to the block
    // number.
    const int softBefore = int(std::upper_bound(soft.begin(), soft.end(), number) - soft.begin());
    return block.position() + number - 2 * softBefore;
}

}  // namespace

QString WithHeldCharacters(QString text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A low surrogate after a high one is half of a real character, such as 0xD83D 0xDC00, and
        // must stay as it is.
        if (isStandIn(c) && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            text[i] = QChar(HeldCharacters[c.unicode() - FirstStandIn]);
    }
    return text;
}

// Rewrites the text in place: each step writes one unit for the one or two it reads, so `out`
// never overtakes `in`. "a\r\nb\rc" becomes "a\nb\nc"; a lone LF is copied unchanged.
QString WithBoxBreaks(QString text)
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

bool IsSoftStart(const QTextBlock& block)
{
    // An invalid block counts as not soft, which is what ends the walk in LineLastBlock at the end
    // of the document.
    return block.isValid() && block.blockFormat().boolProperty(SoftStartProperty);
}

QTextBlockFormat WithSoftStart(QTextBlockFormat format, bool soft)
{
    if (soft)
        format.setProperty(SoftStartProperty, true);
    else
        format.clearProperty(SoftStartProperty);
    return format;
}

QTextBlock LineFirstBlock(QTextBlock block)
{
    while (IsSoftStart(block))
        block = block.previous();
    return block;
}

QTextBlock LineLastBlock(QTextBlock block)
{
    for (QTextBlock next = block.next(); IsSoftStart(next); next = next.next())
        block = next;
    return block;
}

int BlockEnd(const QTextBlock& block)
{
    // The block's length counts its separator, so this is the position of the break itself, or the
    // end of the text for the last block.
    return block.position() + block.length() - 1;
}

QString TextBetween(const QTextDocument& document, int from, int to, QStringView lineBreak)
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
        const int breakAt = BlockEnd(block);
        const QTextBlock next = block.next();
        if (next.isValid() && breakAt >= from && breakAt < to && !IsSoftStart(next))
            text += lineBreak;
    }
    return text;
}

int BoxPositionAfter(const QTextDocument& document, int from, int offset)
{
    int position = from;
    int left = offset;
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int room = BlockEnd(block) - position;
        // An offset that ends exactly at a display break stays before it: in "ab", display break,
        // "cd", offset 2 from 0 gives 2, while offset 3 gives 4. An offset beyond the text stops
        // at its end.
        if (left <= room || !block.next().isValid())
            return position + std::min(left, room);
        left -= room + (IsSoftStart(block.next()) ? 0 : 1);
        position = block.next().position();
    }
    return position;
}

QString WithDisplayBreaks(const QString& boxText, std::vector<int>& soft)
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
            // Copying starts only at the first line that is too long, taking over everything
            // before it; a text without such a line is returned as it came.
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
                // `block` counts breaks of both kinds, so it is the number of the block about to
                // start. A short line followed by one cut in three gives blocks 0 to 3, with 2 and
                // 3 in `soft`.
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

void MarkSoftBlocks(QTextDocument& document, const std::vector<int>& soft)
{
    if (soft.empty())
        return;
    const bool undo = document.isUndoRedoEnabled();
    const bool modified = document.isModified();
    // Keeps the marks from becoming an undo step. Turning undo off also clears the document's undo
    // history, so this belongs before the user's first edit.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    QTextBlock block = document.begin();
    int number = 0;
    // `soft` must be in ascending order, because the walk through the blocks only goes forward.
    for (const int wanted : soft) {
        for (; number < wanted && block.isValid(); ++number)
            block = block.next();
        cursor.setPosition(block.position());
        cursor.setBlockFormat(WithSoftStart(block.blockFormat(), true));
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(modified);
}

QTextBlock BlockOfLastSpace(const QTextDocument& document, int caret)
{
    QTextBlock block = document.findBlock(caret);
    // In the caret's block only the characters before the caret count; blocks further up are
    // searched whole. Without a space anywhere the first block is the answer.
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

int CrLfPosition(const QTextDocument& document, int boxPosition)
{
    // The highest position is the end of the text, as characterCount includes the last block's
    // separator.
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
        // Rounds up so that with two blocks left `middle` is the higher one; rounding down would
        // leave `low` unchanged and loop for ever.
        const int middle = low + (high - low + 1) / 2;
        if (crlfStart(document.findBlockByNumber(middle), soft) <= crlfPosition)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int lineLength = block.length() - 1;
    // The limit puts a position between CR and LF at the end of its line: in "ab", CR LF, "cd",
    // position 3 gives 2. A position at a display break goes to the start of the block after it,
    // unlike in BoxPositionAfter.
    return block.position() + std::min(crlfPosition - crlfStart(block, soft), lineLength);
}

bool OverDisplayBreak(const QTextDocument& document, int from, int to)
{
    // Only a step of a single position, in either direction, can be one that crosses nothing but a
    // display break.
    if (std::abs(from - to) != 1)
        return false;
    const QTextBlock after = document.findBlock(std::max(from, to));
    return after.position() == std::max(from, to) && IsSoftStart(after);
}

}  // namespace tavrel
