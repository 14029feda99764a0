#include "tavrel/Document.h"

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextFiles.h"

#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <thread>
#include <tuple>
#include <utility>

namespace tavrel {

namespace {

// The number of lines when every line of `bytes` already ends with CR LF and nothing else breaks
// a line (the file of a save, which is then kept as it is); else -1.
qsizetype crLfLineCount(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    if (!bytes.endsWith("\r\n"))
        return -1;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    qsizetype lineFeeds = 0;
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at) {
        if (at == begin || at[-1] != '\r')
            return -1;
        ++lineFeeds;
    }
    // Every LF has its CR; any further CR would be a line end of its own. (memchr, not
    // std::count: the search is vectorised, the byte loop is not.)
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr; ++at) {
        if (at + 1 == end || at[1] != '\n')
            return -1;
    }
    return lineFeeds;
}

// The lines of `bytes` (ended by CR LF, LF or CR) with CR LF after each.
QByteArray withCrLfLineEnds(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(bytes.sliced(start, i - start));
        out.append("\r\n");
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        out.append(bytes.sliced(start));
        out.append("\r\n");
    }
    return out;
}

// `bytes` with CR LF after every line (the bytes themselves when they already have it), and the
// number of lines.
std::pair<QByteArray, int> crLfLines(QByteArray bytes)
{
    if (const qsizetype count = crLfLineCount(bytes); count >= 0)
        return {std::move(bytes), int(count)};
    QByteArray lines = withCrLfLineEnds(bytes);
    const int count = int(lines.count('\n'));
    return {std::move(lines), count};
}

char32_t decodeSequence(const uchar* at, int length)
{
    switch (length) {
    case 2:
        return char32_t(at[0] & 0x1F) << 6 | (at[1] & 0x3F);
    case 3:
        return char32_t(at[0] & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | (at[2] & 0x3F);
    default:
        return char32_t(at[0] & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12 | char32_t(at[2] & 0x3F) << 6 | (at[3] & 0x3F);
    }
}

int encodeSequence(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | cp >> 6);
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | cp >> 12);
        out[1] = char(0x80 | (cp >> 6 & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | cp >> 18);
    out[1] = char(0x80 | (cp >> 12 & 0x3F));
    out[2] = char(0x80 | (cp >> 6 & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

// Length of the run of ASCII bytes at the start of [at, end), eight at a time.
qsizetype asciiRun(const uchar* at, const uchar* end)
{
    const uchar* p = at;
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p - at;
}

// Line 1 as a save writes it: an integer in plain decimal.
bool isIconLine(const QString& line, int& icon)
{
    return plat::TryStrToInt(line, icon) && line == QString::number(icon);
}

void fillFromLines(document& doc)
{
    doc.name = doc.data.isEmpty() ? QStringLiteral("Unnamed") : doc.data.at(0);
    int icon = 0;
    if (doc.data.size() < 2 || isIconLine(doc.data.at(1), icon)) {
        doc.icon = icon;
        return;
    }
    // A note written elsewhere has its text from line 1 on. That line stays the first of the
    // text, under an icon line 0 that a save then writes, so nothing of it is lost.
    doc.icon = 0;
    doc.data.InsertLine(1, QStringLiteral("0"));
}

}  // namespace

QByteArray LowerCaseUtf8(QByteArrayView utf8)
{
    const qsizetype n = utf8.size();
    const uchar* const src = reinterpret_cast<const uchar*>(utf8.data());
    // The same size, unless a letter's lower case needs more bytes than the letter (rare).
    QByteArray out(n, Qt::Uninitialized);
    char* dst = out.data();
    qsizetype in = 0;
    qsizetype written = 0;
    while (in < n) {
        const qsizetype run = asciiRun(src + in, src + n);
        for (qsizetype k = 0; k < run; ++k) {
            const uchar c = src[in + k];
            dst[written + k] = char(unsigned(c - 'A') < 26u ? c + 32 : c);
        }
        in += run;
        written += run;
        if (in >= n)
            break;
        const uchar lead = src[in];
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const char32_t cp = decodeSequence(src + in, length);
        char32_t lower = QChar::toLower(cp);
        if (QChar::requiresSurrogates(lower) != QChar::requiresSurrogates(cp))
            lower = cp;  // keep the UTF-16 length, as LowerCaseText does
        char encoded[4];
        const int encodedLength = encodeSequence(lower, encoded);
        in += length;
        if (written + encodedLength + (n - in) > out.size()) {
            out.resize(written + encodedLength + (n - in) + n / 8 + 16);
            dst = out.data();
        }
        std::memcpy(dst + written, encoded, size_t(encodedLength));
        written += encodedLength;
    }
    out.truncate(written);
    return out;
}

qsizetype Utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const uchar b = uchar(c);
        units += (b & 0xC0) != 0x80;   // every lead byte starts a code point
        units += b >= 0xF0;            // four-byte sequences are surrogate pairs
    }
    return units;
}

std::optional<DocumentLines> DocumentLines::FromFileBytes(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (!QByteArrayView(bytes).isValidUtf8())
        return std::nullopt;
    DocumentLines lines;
    std::tie(lines.utf8_, lines.count_) = crLfLines(std::move(bytes));
    return lines;
}

DocumentLines DocumentLines::FromLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    DocumentLines result;
    // A line holding a break of its own becomes two lines, as it would in a file.
    std::tie(result.utf8_, result.count_) = crLfLines(std::move(bytes));
    return result;
}

void DocumentLines::InsertLine(int i, const QString& line)
{
    utf8_.insert(lineStart(i), line.toUtf8() + "\r\n");
    ++count_;
}

QByteArray DocumentLines::LowerUtf8() const
{
    return LowerCaseUtf8(utf8_);
}

qsizetype DocumentLines::lineStart(int i) const
{
    if (i <= 0)
        return 0;
    if (i >= count_)
        return utf8_.size();
    const char* const begin = utf8_.constData();
    const char* const end = begin + utf8_.size();
    const char* at = begin;
    for (int line = 0; line < i; ++line)
        at = static_cast<const char*>(std::memchr(at, '\n', end - at)) + 1;
    return at - begin;
}

QString DocumentLines::at(int i) const
{
    if (i < 0 || i >= count_)
        return {};
    const qsizetype start = lineStart(i);
    const qsizetype end = utf8_.indexOf('\n', start) - 1;  // at the CR
    return plat::Utf8ToString(QByteArrayView(utf8_).sliced(start, end - start));
}

QStringList DocumentLines::toStringList() const
{
    QStringList lines;
    lines.reserve(count_);
    qsizetype start = 0;
    for (int i = 0; i < count_; ++i) {
        const qsizetype end = utf8_.indexOf('\n', start) - 1;
        lines.append(plat::Utf8ToString(QByteArrayView(utf8_).sliced(start, end - start)));
        start = end + 2;
    }
    return lines;
}

QString DocumentLines::JoinedFrom(int first) const
{
    if (first >= count_)
        return {};
    const qsizetype start = lineStart(first);
    return plat::Utf8ToString(QByteArrayView(utf8_).sliced(start, utf8_.size() - 2 - start));
}

document MakeDocument(const QString& location, std::optional<QByteArray> bytes)
{
    document doc;
    doc.location = location;
    std::optional<DocumentLines> lines = bytes ? DocumentLines::FromFileBytes(std::move(*bytes)) : std::nullopt;
    if (!lines) {
        doc.unreadable = true;
        return doc;
    }
    doc.data = std::move(*lines);
    fillFromLines(doc);
    return doc;
}

document ReadDocument(const QString& location)
{
    return ReadDocument(plat::ListedFile{location, false});
}

document ReadDocument(const plat::ListedFile& file)
{
    if (!file.NameIsText) {
        // Its path as text names another file or none: the entry is listed, but keeps no path
        // that a read, a save or a delete could act on.
        document doc;
        doc.unreadable = true;
        doc.name = QStringLiteral("Not a document (its name is not valid UTF-8)");
        return doc;
    }
    const QString& location = file.Path;
    std::optional<QByteArray> bytes;
    QString refused;
    try {
        bytes = plat::ReadListedFile(file, plat::MaxTextFileBytes);
    } catch (const plat::ERefusedFile& error) {
        // A pipe, a device or a huge file: listed, never read, and said so in the list.
        refused = error.Kind();
    } catch (const plat::EInOutError&) {
        // Listed all the same, as an unreadable entry.
    }
    document doc = MakeDocument(location, std::move(bytes));
    if (!refused.isEmpty())
        doc.name = QStringLiteral("Not a document (%1)").arg(refused);
    return doc;
}

QByteArray EncodeDocumentSave(const QString& name, int icon, const QStringList& textLines)
{
    // One buffer for the whole file, sized for the worst case (three bytes per UTF-16 unit),
    // and every line encoded straight into it: a ten-megabyte text makes no copy per line.
    const QString iconLine = QString::number(icon);
    qsizetype units = name.size() + iconLine.size();
    for (const QString& line : textLines)
        units += line.size();
    QByteArray bytes(3 + 3 * units + 2 * (textLines.size() + 2), Qt::Uninitialized);
    char* out = bytes.data();
    *out++ = '\xEF';
    *out++ = '\xBB';
    *out++ = '\xBF';
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const auto appendLine = [&](const QString& line) {
        // Surrogates go through toUtf8, which writes a lone one as '?' where the encoder would
        // write U+FFFD: the bytes stay those every other writer of the program produces.
        if (std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSurrogate(); })) {
            const QByteArray utf8 = line.toUtf8();
            std::memcpy(out, utf8.constData(), utf8.size());
            out += utf8.size();
        } else {
            out = encoder.appendToBuffer(out, line);
        }
        *out++ = '\r';
        *out++ = '\n';
    };
    appendLine(name);
    appendLine(iconLine);
    for (const QString& line : textLines)
        appendLine(line);
    bytes.truncate(out - bytes.constData());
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

QList<document> IndexDocuments(const QString& folder, const plat::CancellationToken& cancel, QString* failure)
{
    const QList<plat::ListedFile> files = plat::ListFileKinds(plat::IncludeTrailingPathDelimiter(folder), failure);
    QList<document> docs(files.size());
    document* const entries = docs.data();
    // Reading and decoding dominate; a second thread shares them, taking the next file from a
    // common counter, so the order stays the listing's whatever thread reads which file.
    std::atomic<qsizetype> next{0};
    const auto readFiles = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            if (cancel.Cancelled()) {
                next = files.size();
                return;
            }
            entries[i] = ReadDocument(files[i]);
        }
    };
    constexpr qsizetype filesWorthAThread = 64;
    if (files.size() < filesWorthAThread || std::thread::hardware_concurrency() < 2) {
        readFiles();
        return docs;
    }
    std::exception_ptr helperError;
    std::thread helper([&] {
        try {
            readFiles();
        } catch (...) {
            helperError = std::current_exception();
            next = files.size();  // the other thread stops too
        }
    });
    try {
        readFiles();
    } catch (...) {
        next = files.size();
        helper.join();
        throw;
    }
    helper.join();
    if (helperError)
        std::rethrow_exception(helperError);
    return docs;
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

QString OneLineTitle(const QString& title)
{
    QString line;
    line.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title[i];
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            if (c == u'\r' && i + 1 < title.size() && title[i + 1] == u'\n')
                ++i;
            line += u' ';
        } else {
            line += c;
        }
    }
    return line;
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
