#pragma once

// How the text box holds a text, as plain functions over its QTextDocument: every line of the
// text is one block, a line longer than MaxDisplayBlockChars is several blocks (each block that
// such a display break starts carries a mark in its block format), and positions convert to and
// from the editor's counting, where every line break is CR LF and a display break is nothing.
//
// A box position p in block b, with s display breaks before it, has the CR LF position
// p + b - 2s: each line break counts one more, each display break one less.

#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextBlockFormat>

#include <vector>

class QTextDocument;

namespace tavrel {

// CR LF position of a box position (clamped to the text), and back. A CR LF position between
// the CR and the LF of a break maps to the break itself; one at a display break maps to the
// start of the block after it.
int CrLfPosition(const QTextDocument& document, int boxPosition);
int BoxPosition(const QTextDocument& document, int crlfPosition);

// A text as it enters the box: CR LF and a lone CR become '\n', and the paragraph separator and
// U+FDD0/U+FDD1 (breaks to Qt's document) become stand-ins of one code unit each, so every
// position stays the same. In one pass, in place.
QString WithBoxBreaks(QString text);
// A text as it leaves the box: every stand-in its own character again.
QString WithHeldCharacters(QString text);

// Whether a display break starts `block`, and `format` with that mark set or cleared.
bool IsSoftStart(const QTextBlock& block);
QTextBlockFormat WithSoftStart(QTextBlockFormat format, bool soft);
// The first and the last block of the line that holds `block`.
QTextBlock LineFirstBlock(QTextBlock block);
QTextBlock LineLastBlock(QTextBlock block);
// The box position of the end of a block (where its break, if any, sits).
int BlockEnd(const QTextBlock& block);

// The text between box positions `from` and `to` with `lineBreak` for each line break; display
// breaks add nothing.
QString TextBetween(const QTextDocument& document, int from, int to, QStringView lineBreak);
// The box position `offset` characters of text after box position `from`, a line break counting
// one and a display break none. An offset that ends at a display break ends before it.
int BoxPositionAfter(const QTextDocument& document, int from, int offset);
// Whether the move from box position `from` to `to` only stepped over a display break.
bool OverDisplayBreak(const QTextDocument& document, int from, int to);
// The block holding the last space before box position `caret`, or the first block.
QTextBlock BlockOfLastSpace(const QTextDocument& document, int caret);

// The box text (with '\n' breaks) with a block break at every display break of its long lines;
// `soft` gets the numbers of the blocks those breaks start. A text without long lines comes back
// as it is.
QString WithDisplayBreaks(const QString& boxText, std::vector<int>& soft);
// Marks the blocks numbered in `soft` as display blocks, outside the undo history: meant for a
// text just set from WithDisplayBreaks.
void MarkSoftBlocks(QTextDocument& document, const std::vector<int>& soft);

}  // namespace tavrel
