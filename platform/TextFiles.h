#pragma once

// Whole text files as lists of lines: how settings files and documents are read and written.
//
// Reading: a UTF-8 byte-order mark (EF BB BF) or a UTF-16 one (FF FE little-endian, FE FF
// big-endian) selects that encoding and is not part of the text; without one the system code
// page is used, which is UTF-8 here. Lines end at CR LF, LF or CR; a line end at the very end
// adds no empty line, and an empty file has no lines.
//
// The lenient readers never fail on the bytes: each byte that is not part of a valid UTF-8
// sequence reads as U+FFFD, and a lone trailing byte of a UTF-16 file as well. The strict
// readers accept only well-formed UTF-8 (after an optional UTF-8 mark) and raise
// EEncodingError otherwise, so a caller never mistakes a damaged file for its text.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace plat {

// A file whose bytes are not text in the expected encoding.
class EEncodingError : public EInOutError {
public:
    explicit EEncodingError(const QString& message) : EInOutError(message) {}
};

enum TextEncoding : quint8 {
    teAnsi,     // the system code page without a mark: UTF-8 here
    teUtf8,     // UTF-8 without a mark
    teUtf8Bom,  // UTF-8 after the mark EF BB BF
};

// Files. The loaders raise EInOutError when the file cannot be read (only regular files up to
// MaxTextFileBytes are read); the savers write through WriteFileAtomic, so a failed save leaves
// the old file and raises EInOutError. A text holding a lone UTF-16 surrogate, which UTF-8
// cannot carry, is refused with EEncodingError rather than written with a stand-in character.
QStringList LoadLines(const QString& path);
QStringList LoadLinesStrictUtf8(const QString& path);
QString LoadText(const QString& path);
QString LoadTextStrictUtf8(const QString& path);

// Every line followed by `lineBreak`, the last one included.
void SaveLines(const QString& path, const QStringList& lines, TextEncoding encoding = teAnsi,
               const QString& lineBreak = QStringLiteral("\r\n"));
// The text as it is, UTF-8, after the mark when `withBom`.
void SaveText(const QString& path, const QString& text, bool withBom = false);

// UTF-8 to text keeping every U+FEFF: Qt's own decoding drops one at the very start, which
// would take it from a line or a text that begins with it.
QString Utf8ToString(QByteArrayView utf8);

// The same rules on bytes already in memory.
QString DecodeText(const QByteArray& bytes);
// Raises EEncodingError naming `source` and the offset of the first bad byte.
QString DecodeTextStrictUtf8(const QByteArray& bytes, const QString& source);
QStringList SplitLines(const QString& text);
// Offset of the first byte that is not part of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequence); -1 when all of it is.
qsizetype FindInvalidUtf8(const QByteArray& bytes);
// Position of the first surrogate that is not half of a pair; -1 when there is none.
qsizetype FindLoneSurrogate(const QString& text);

}  // namespace plat
