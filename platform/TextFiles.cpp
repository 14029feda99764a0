/*
 * Turns file bytes into text or lines and back. Loading runs ReadFileBytes, then a decoder, then
 * SplitLines for the line variants; the strict path checks the bytes with FindInvalidUtf8 first,
 * because Qt's decoding replaces errors instead of reporting them. Saving builds the whole output
 * in memory, and encode refuses a lone surrogate before WriteFileAtomic is called, so a refused
 * text leaves the file untouched. Output is UTF-8 whatever encoding the file was read in.
 */
#include "platform/TextFiles.h"

#include "platform/Files.h"

#include <QDir>

#include <algorithm>

namespace plat {

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool startsWith(const QByteArray& bytes, const char* mark, qsizetype length)
{
    // The size test comes first so that std::equal never reads past the end of a short array.
    return bytes.size() >= length && std::equal(mark, mark + length, bytes.constData());
}

QString decodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    // Lone surrogates are kept as they are, so such a file reads back unchanged when saved.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t first = data[2 * i];
        const char16_t second = data[2 * i + 1];
        // For the bytes 41 00, little-endian gives 00 << 8 | 41 = U+0041. Reading through uchar
        // keeps bytes from 80 up from being sign-extended into the other half.
        text[i] = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    // Seven bytes, for example, give (7 - 2) / 2 = 2 units with one byte left over, so the text
    // becomes three units long.
    if ((bytes.size() - 2) % 2 != 0)
        text.append(QChar::ReplacementCharacter);
    return text;
}

QByteArray encode(const QString& path, const QString& text, bool withMark)
{
    // Must precede toUtf8(), which would silently substitute another character for the surrogate.
    if (const qsizetype lone = FindLoneSurrogate(text); lone >= 0) {
        throw EEncodingError(QStringLiteral("Cannot write the file \"%1\": the text holds a lone UTF-16 surrogate "
                                            "at position %2, which UTF-8 cannot hold")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(lone));
    }
    QByteArray bytes;
    if (withMark)
        bytes.append(kUtf8Mark, 3);
    bytes.append(text.toUtf8());
    return bytes;
}

}  // namespace

qsizetype FindInvalidUtf8(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        uchar low = 0x80;   // allowed range of the second byte
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;   // overlong below U+0800
            else if (lead == 0xED)
                high = 0x9F;  // UTF-16 surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;   // overlong below U+10000
            else if (lead == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return i;  // continuation byte, C0/C1 (always overlong) or F5..FF
        }
        // Guards the reads below: E2 82 at the very end needs three bytes, so the offset of E2 is
        // returned.
        if (i + length > size)
            return i;
        // Only the second byte has a narrowed range: E0 80 80 fails here because 80 is below A0,
        // while later bytes may be anything from 80 to BF.
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return -1;
}

qsizetype FindLoneSurrogate(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

QString Utf8ToString(QByteArrayView utf8)
{
    QString marks;
    // Every leading mark is taken off by hand, since removing just one would let fromUtf8 drop the
    // next.
    while (utf8.startsWith(kUtf8Mark)) {
        marks += QChar(0xFEFF);
        utf8 = utf8.sliced(3);
    }
    return marks.isEmpty() ? QString::fromUtf8(utf8) : marks + QString::fromUtf8(utf8);
}

QString DecodeText(const QByteArray& bytes)
{
    if (startsWith(bytes, kUtf8Mark, 3))
        return Utf8ToString(QByteArrayView(bytes).sliced(3));
    if (startsWith(bytes, "\xFF\xFE", 2))
        return decodeUtf16(bytes, false);
    if (startsWith(bytes, "\xFE\xFF", 2))
        return decodeUtf16(bytes, true);
    // The system code page is UTF-8 here; Qt reads each stray byte as U+FFFD.
    return Utf8ToString(bytes);
}

QString DecodeTextStrictUtf8(const QByteArray& bytes, const QString& source)
{
    const qsizetype skip = startsWith(bytes, kUtf8Mark, 3) ? 3 : 0;
    // Wraps the caller's bytes without copying, so body must not outlive them.
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + skip, bytes.size() - skip);
    if (const qsizetype bad = FindInvalidUtf8(body); bad >= 0) {
        // Adding skip makes the offset count from the start of the file: EF BB BF 41 FF gives bad
        // = 1 and reports 4.
        throw EEncodingError(QStringLiteral("The file \"%1\" is not valid UTF-8 text (invalid byte at offset %2)")
                                 .arg(QDir::toNativeSeparators(source))
                                 .arg(bad + skip));
    }
    return Utf8ToString(body);
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final line end start equals size, and nothing more is appended.
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QStringList LoadLines(const QString& path)
{
    return SplitLines(LoadText(path));
}

QStringList LoadLinesStrictUtf8(const QString& path)
{
    return SplitLines(LoadTextStrictUtf8(path));
}

QString LoadText(const QString& path)
{
    return DecodeText(ReadFileBytes(path));
}

QString LoadTextStrictUtf8(const QString& path)
{
    return DecodeTextStrictUtf8(ReadFileBytes(path), path);
}

void SaveLines(const QString& path, const QStringList& lines, TextEncoding encoding, const QString& lineBreak)
{
    QString text;
    qsizetype length = 0;
    // Sums the exact final length to avoid regrowth: "ab" and "c" with CR LF need 4 + 3 = 7.
    for (const QString& line : lines)
        length += line.size() + lineBreak.size();
    text.reserve(length);
    for (const QString& line : lines) {
        text += line;
        text += lineBreak;
    }
    WriteFileAtomic(path, encode(path, text, encoding == teUtf8Bom));
}

void SaveText(const QString& path, const QString& text, bool withBom)
{
    WriteFileAtomic(path, encode(path, text, withBom));
}

}  // namespace plat
