/*
 * Computes what an editing key does to a text and its selection, finds the next match, and cuts
 * texts into lines and display blocks. Each function works only on its arguments and returns a new
 * value, so no widget or shared state is involved. A key's path is ToMemoState, MemoKeyUpRule,
 * ApplyMemoKeyRule and then ToBoxState. The editing rules look for CR LF breaks only, so a text
 * with bare '\n' breaks would count as a single line; the conversion has to come first.
 */
#include "tavrel/EditorText.h"

#include <algorithm>

namespace tavrel {

namespace {

constexpr int vkBack = 8;
constexpr int vkReturn = 13;
constexpr int vkDelete = 46;

const QString crlf = QStringLiteral("\r\n");

// Characters that a new line takes over from the start of the line above.
bool isContinuationChar(QChar c)
{
    return c == u' ' || c == u'-' || c == QChar(0x25AA) || c == QChar(0x25CF);
}

int clampPosition(const QString& text, int position)
{
    return std::clamp(position, 0, int(text.size()));
}

// Start of the line that holds `position`: right after the last CR LF that ends at or before it.
int lineStartAt(const QString& text, int position)
{
    // No CR LF can end before position 2, and a negative start would make lastIndexOf count from
    // the end of the text.
    if (position < 2)
        return 0;
    // Starting at position - 2 accepts only a break that has ended by `position`. In "ab\r\ncd",
    // position 4 finds the break at 2 and gives 4, while position 3, between CR and LF, still
    // belongs to the first line.
    const qsizetype hit = text.lastIndexOf(crlf, position - 2);
    return hit < 0 ? 0 : int(hit) + 2;
}

// End of the line starting at `lineStart` (the position of its CR LF, or the end of the text).
int lineEndFrom(const QString& text, int lineStart)
{
    const qsizetype hit = text.indexOf(crlf, lineStart);
    return hit < 0 ? int(text.size()) : int(hit);
}

}  // namespace

// Maps in place, one code unit to one or a surrogate pair to a pair, and keeps the original
// wherever the mapping would need another size. Full Unicode lower-casing can lengthen a text
// (U+0130 becomes two code points), which would shift every position after it.
QString LowerCaseText(QStringView text)
{
    const qsizetype n = text.size();
    // The buffer starts uninitialized, so every branch of the loop must write each unit it
    // consumes.
    QString out(n, Qt::Uninitialized);
    const char16_t* src = text.utf16();
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, src[i + 1]));
            // Only a mapping that keeps two code units keeps the positions.
            if (QChar::requiresSurrogates(lower)) {
                dst[i] = QChar::highSurrogate(lower);
                dst[i + 1] = QChar::lowSurrogate(lower);
            } else {
                dst[i] = c;
                dst[i + 1] = src[i + 1];
            }
            // The low surrogate was written together with the high one.
            ++i;
        } else {
            const char32_t lower = QChar::toLower(char32_t(c));
            dst[i] = lower <= 0xFFFF ? char16_t(lower) : c;
        }
    }
    return out;
}

QString ToCrLfText(QStringView boxText)
{
    QString out;
    // Each '\n' grows by one unit, so this is the exact final size.
    out.reserve(boxText.size() + boxText.count(u'\n'));
    for (const QChar c : boxText) {
        if (c == u'\n')
            out += crlf;
        else
            out += c;
    }
    return out;
}

QString ToBoxText(QStringView crlfText)
{
    QString out = crlfText.toString();
    out.replace(crlf, QStringLiteral("\n"));
    return out;
}

int ToCrLfPosition(QStringView boxText, int boxPosition)
{
    const int position = std::clamp(boxPosition, 0, int(boxText.size()));
    // Each break before the position adds one: in "a\nb", position 2 becomes 3.
    return position + int(boxText.first(position).count(u'\n'));
}

int ToBoxPosition(QStringView crlfText, int crlfPosition)
{
    const int position = std::clamp(crlfPosition, 0, int(crlfText.size()));
    int breaks = 0;
    for (int i = 0; i + 1 < position; ++i) {
        if (crlfText[i] == u'\r' && crlfText[i + 1] == u'\n') {
            ++breaks;
            // Steps over the LF, which belongs to the break just counted.
            ++i;
        }
    }
    // The loop counts only breaks that end by `position`, so one cut in half is handled here. In
    // "a\r\nb", position 3 gives 3 - 1 = 2, and position 2, between CR and LF, gives 2 - 0 - 1 =
    // 1, just before the break.
    const bool insideBreak = position > 0 && position < crlfText.size() && crlfText[position - 1] == u'\r'
                             && crlfText[position] == u'\n';
    return position - breaks - (insideBreak ? 1 : 0);
}

MemoState ToMemoState(const BoxState& box)
{
    const int start = ToCrLfPosition(box.text, box.selStart);
    // Both ends are converted, not the length, because the selection grows by one for each break
    // inside it.
    const int end = ToCrLfPosition(box.text, box.selStart + box.selLength);
    return {ToCrLfText(box.text), start, end - start};
}

BoxState ToBoxState(const MemoState& memo)
{
    const int start = ToBoxPosition(memo.text, memo.selStart);
    const int end = ToBoxPosition(memo.text, memo.selStart + memo.selLength);
    return {ToBoxText(memo.text), start, end - start};
}

QStringList MemoLines(QStringView text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // CR LF is one break; without this step the LF would add an empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Runs even when nothing follows the last break: "a\r\n" gives "a" and "".
    lines.append(text.sliced(start).toString());
    return lines;
}

QString JoinMemoLines(const QStringList& lines, int firstLine)
{
    QString out;
    const int first = std::max(firstLine, 0);
    for (int i = first; i < lines.size(); ++i) {
        if (i > first)
            out += crlf;
        out += lines[i];
    }
    return out;
}

MemoState DeleteCaretLine(const MemoState& state)
{
    QString text = state.text;
    const int lineStart = lineStartAt(text, clampPosition(text, state.selStart));
    const int lineEnd = lineEndFrom(text, lineStart);
    // The last line has no break of its own, so only its characters go and the break before it
    // stays.
    const int removeEnd = lineEnd < text.size() ? lineEnd + 2 : lineEnd;
    text.remove(lineStart, removeEnd - lineStart);
    // The removal leaves the caret at lineStart; the last CR LF before it ends the previous line.
    const int caret = lineStart >= 2 ? lineStart - 2 : lineStart;
    return {text, caret, 0};
}

MemoState DeleteToLastSpace(const MemoState& state)
{
    const int caret = clampPosition(state.text, state.selStart);
    // At caret 0 the start would be -1, which lastIndexOf takes as the last character, so that
    // case is answered without searching.
    const int space = caret > 0 ? int(state.text.lastIndexOf(u' ', caret - 1)) : -1;
    // With no space found, the removal starts at 0. In "one two" with the caret at 7, the space at
    // 3 leaves "one" and the caret at 3.
    const int from = std::max(space, 0);
    QString text = state.text;
    text.remove(from, caret - from);
    return {text, from, 0};
}

qsizetype DisplayBlockEnd(QStringView line, qsizetype from)
{
    const qsizetype start = std::clamp(from, qsizetype(0), line.size());
    if (line.size() - start <= DisplayBlockChars)
        return line.size();
    const qsizetype limit = start + DisplayBlockChars;
    // Tries the last 200 characters from the back, so the block is as long as possible and the
    // space stays at its end.
    for (qsizetype end = limit; end > limit - 200; --end) {
        if (line[end - 1] == u' ')
            return end;
    }
    qsizetype end = limit;
    // line[end] exists because more than DisplayBlockChars characters were left. Stopping at start
    // + 1 keeps at least one character in the block, so a caller stepping from block to block
    // moves on even through a long run of marks.
    while (end > start + 1 && (line[end].isLowSurrogate() || line[end].isMark()))
        --end;
    return end;
}

QStringView LineContinuation(QStringView line)
{
    qsizetype run = 0;
    while (run < line.size() && isContinuationChar(line[run]))
        ++run;
    return line.first(run);
}

// Expects the new break to be in the text already. "- a\r\n" with the caret at 5 has "- a" above,
// so "- " is inserted at 5 and the caret ends at 7.
MemoState ContinueLineOnEnter(const MemoState& state)
{
    const int lineStart = lineStartAt(state.text, clampPosition(state.text, state.selStart));
    if (lineStart == 0)
        return state;
    const int aboveStart = lineStartAt(state.text, lineStart - 2);
    // The view points into state.text, which stays unchanged while the copy is edited.
    const QStringView run =
        LineContinuation(QStringView(state.text).sliced(aboveStart, lineStart - 2 - aboveStart));
    const int lineEnd = lineEndFrom(state.text, lineStart);
    QString text = state.text;
    text.insert(lineEnd, run);
    return {text, lineEnd + int(run.size()), 0};
}

MemoState InsertTabSpaces(const MemoState& state)
{
    const int start = clampPosition(state.text, state.selStart);
    const int end = clampPosition(state.text, state.selStart + state.selLength);
    QString text = state.text;
    // A negative selection length replaces nothing and only inserts.
    text.replace(start, std::max(end - start, 0), QStringLiteral("   "));
    return {text, start + 3, 0};
}

TMemoKeyRule MemoKeyUpRule(int virtualKey, bool ctrlOnly)
{
    if (virtualKey == vkDelete && ctrlOnly)
        return mkrDeleteLine;
    if (virtualKey == vkBack && ctrlOnly)
        return mkrDeleteWord;
    // Enter counts whatever `ctrlOnly` says, unlike the two rules above.
    if (virtualKey == vkReturn)
        return mkrContinueLine;
    return mkrNone;
}

MemoState ApplyMemoKeyRule(TMemoKeyRule rule, const MemoState& state)
{
    switch (rule) {
    case mkrDeleteLine:
        return DeleteCaretLine(state);
    case mkrDeleteWord:
        return DeleteToLastSpace(state);
    case mkrContinueLine:
        return ContinueLineOnEnter(state);
    case mkrNone:
        break;
    }
    return state;
}

std::optional<FindNextResult> FindNext(const MemoState& state, const QString& find)
{
    if (find.isEmpty())
        return std::nullopt;
    const QString needle = LowerCaseText(find);
    // The search starts after the current selection, so repeating it with the returned selection
    // moves on to the next hit instead of finding the same one.
    const qsizetype from = qsizetype(std::max(state.selStart, 0)) + std::max(state.selLength, 0);
    const qsizetype hit = from <= state.text.size() ? LowerCaseText(state.text).indexOf(needle, from) : -1;
    if (hit < 0)
        return FindNextResult{false, 0, 0};
    // LowerCaseText keeps lengths, so the hit and the needle's size apply to the original text as
    // they are.
    return FindNextResult{true, int(hit), int(needle.size())};
}

}  // namespace tavrel
