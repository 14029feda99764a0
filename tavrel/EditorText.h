#pragma once

// The editor's text rules as plain functions over a text and its selection.
//
// Positions here count every line break as CR LF (two positions), the way search results and
// find-next give them. A Qt text box counts a break as one '\n'; the To... helpers convert
// between the two countings, so a window converts once on the way in and once on the way out.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace tavrel {

// A text box's content in CR LF counting: `text` has CR LF breaks only.
struct MemoState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    friend bool operator==(const MemoState&, const MemoState&) = default;
};

// The same in the text box's own counting: `text` has '\n' breaks.
struct BoxState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    friend bool operator==(const BoxState&, const BoxState&) = default;
};

// Lower-cases code point by code point, so the result has exactly the length of the input and a
// position found in it is the same position in the original. Used by find-next and the search.
QString LowerCaseText(QStringView text);

// '\n' becomes CR LF and CR LF becomes '\n'; nothing else changes, so the two are inverses.
QString ToCrLfText(QStringView boxText);
QString ToBoxText(QStringView crlfText);
// `boxPosition` is clamped to the text.
int ToCrLfPosition(QStringView boxText, int boxPosition);
// A position between the CR and the LF of a break maps to the break itself.
int ToBoxPosition(QStringView crlfText, int crlfPosition);
MemoState ToMemoState(const BoxState& box);
BoxState ToBoxState(const MemoState& memo);

// The logical lines of a text whose breaks are CR LF, LF or CR: a line the box only wraps on
// screen stays one line. An empty text has no lines; a final break leaves an empty last line,
// so lines -> text -> lines gives the same lines back.
QStringList MemoLines(QStringView text);
// The lines from `firstLine` on, joined with CR LF between them (no break after the last).
QString JoinMemoLines(const QStringList& lines, int firstLine = 0);

// Long lines are held in the text box as display blocks of about this many characters, so that
// an edit lays out one short block and never the whole line (Qt lays out a block whole, and a
// line without spaces piece by piece). An edit that makes a block longer than the maximum cuts
// it again.
constexpr int DisplayBlockChars = 2000;
constexpr int MaxDisplayBlockChars = 4000;

// Where the display block of `line` that starts at `from` ends: the end of the line when no more
// than DisplayBlockChars are left, else after the last space among the block's last 200
// characters, else at DisplayBlockChars, moved back so that a surrogate pair or a mark stays
// with the character before it.
qsizetype DisplayBlockEnd(QStringView line, qsizetype from);

// The run of spaces, "-", "▪" and "●" that starts `line`: what Enter carries to the next line.
QStringView LineContinuation(QStringView line);

// Ctrl+Delete: removes the caret's line with its line break, then puts the caret at the end of
// the previous line (on the first line it stays where the removal left it).
MemoState DeleteCaretLine(const MemoState& state);
// Ctrl+Backspace: removes the last space before the caret and everything from it up to the
// caret, across line breaks; everything before the caret when there is no space.
MemoState DeleteToLastSpace(const MemoState& state);
// Enter released: appends to the caret's line the run of spaces, "-", "▪" and "●" that starts
// the line above, and puts the caret at the end of the caret's line. Nothing on the first line.
MemoState ContinueLineOnEnter(const MemoState& state);
// Tab: three spaces typed at the caret (replacing the selection, as typing does).
MemoState InsertTabSpaces(const MemoState& state);

// Which rule a key release in the editor's text box triggers, in the order they are checked.
enum TMemoKeyRule : quint8 { mkrNone, mkrDeleteLine, mkrDeleteWord, mkrContinueLine };

// `virtualKey` is the Windows virtual-key code; `ctrlOnly` is true when Ctrl and no other
// modifier is held.
TMemoKeyRule MemoKeyUpRule(int virtualKey, bool ctrlOnly);
MemoState ApplyMemoKeyRule(TMemoKeyRule rule, const MemoState& state);

// Find next, case-insensitive by lower-casing both texts, starting right after the selection.
// Found: the selection covers the hit. Not found: caret at 0, nothing selected, so the next call
// starts over. An empty `find` does nothing (nullopt).
struct FindNextResult {
    bool found = false;
    int selStart = 0;
    int selLength = 0;

    friend bool operator==(const FindNextResult&, const FindNextResult&) = default;
};
std::optional<FindNextResult> FindNext(const MemoState& state, const QString& find);

}  // namespace tavrel
