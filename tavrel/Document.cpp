#include "tavrel/Document.h"

#include "tavrel/EditorText.h"

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentMap>

namespace tavrel {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Strict UTF-8: any invalid or truncated sequence fails the whole text. An initial byte-order
// mark is skipped by the decoder.
std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    const QChar* chars = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = chars[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(chars + start, i - start));
        if (c == u'\r' && i + 1 < n && chars[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QString(chars + start, n - start));
    return lines;
}

// True when `text` already is its lines with CR LF after each: the common case of a file
// written by a save, which then needs no second copy to be joined.
bool isCrLfTerminated(const QString& text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return true;
    if (n < 2 || text[n - 2] != u'\r' || text[n - 1] != u'\n')
        return false;
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (chars[i] == u'\r') {
            if (chars[i + 1] != u'\n')  // in range: the text ends with CR LF
                return false;
            ++i;
        } else if (chars[i] == u'\n') {
            return false;
        }
    }
    return true;
}

QString joinTerminated(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString joined;
    joined.reserve(size);
    for (const QString& line : lines) {
        joined += line;
        joined += crlf;
    }
    return joined;
}

void fillFromLines(document& doc)
{
    doc.name = doc.data.isEmpty() ? QStringLiteral("Unnamed") : doc.data[0];
    int icon = 0;
    doc.icon = doc.data.size() > 1 && plat::TryStrToInt(doc.data[1], icon) ? icon : 0;
}

}  // namespace

std::optional<QStringList> DecodeDocumentLines(const QByteArray& bytes)
{
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

document MakeDocument(const QString& location, const std::optional<QByteArray>& bytes)
{
    document doc;
    doc.location = location;
    const std::optional<QString> text = bytes ? decodeUtf8(*bytes) : std::nullopt;
    if (!text) {
        doc.unreadable = true;
        return doc;
    }
    doc.data = splitLines(*text);
    fillFromLines(doc);
    doc.lowerText = LowerCaseText(isCrLfTerminated(*text) ? *text : joinTerminated(doc.data));
    return doc;
}

document ReadDocument(const QString& location)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = plat::ReadFileBytes(location);
    } catch (const plat::EInOutError&) {
        // Listed all the same, as an unreadable entry.
    }
    return MakeDocument(location, bytes);
}

QByteArray EncodeDocumentSave(const QString& name, int icon, const QStringList& textLines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    const auto appendLine = [&bytes](const QString& line) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    };
    appendLine(name);
    appendLine(QString::number(icon));
    for (const QString& line : textLines)
        appendLine(line);
    return bytes;
}

QByteArray EncodeNewDocument(const QString& title)
{
    return title.toUtf8();
}

void SaveDocument(const document& doc, const QStringList& textLines)
{
    if (doc.unreadable)
        throw plat::EInOutError(QStringLiteral("The document %1 could not be read and is not overwritten").arg(doc.location));
    plat::WriteFileAtomic(doc.location, EncodeDocumentSave(doc.name, doc.icon, textLines));
}

QList<document> IndexDocuments(const QString& folder)
{
    const QStringList files = plat::ListFiles(plat::IncludeTrailingPathDelimiter(folder));
    // Reading and decoding dominate; both cores share them and the order stays the listing's.
    return QtConcurrent::blockingMapped<QList<document>>(files, [](const QString& path) { return ReadDocument(path); });
}

QString FirstFreeDocumentPath(const QString& folder)
{
    const QString base = plat::IncludeTrailingPathDelimiter(folder) + QStringLiteral("document");
    plat::FileEntry entry;
    for (qint64 n = 1;; ++n) {
        const QString path = base + QString::number(n) + QStringLiteral(".doc");
        if (!plat::FindEntry(path, entry))
            return path;
    }
}

QString CreateNewDocument(const QString& folder, const QString& title)
{
    const QString path = FirstFreeDocumentPath(folder);
    plat::WriteFileAtomic(path, EncodeNewDocument(title));
    return path;
}

int FindDocument(const QList<document>& docs, const QString& location)
{
    for (int i = 0; i < docs.size(); ++i) {
        if (docs[i].location == location)
            return i;
    }
    return -1;
}

}  // namespace tavrel
