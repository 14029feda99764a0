#include "tavrel/Document.h"

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextFiles.h"
#include "platform/Utf8.h"

#include <QStringEncoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>

namespace tavrel {

namespace {

// The number of lines when every line of `bytes` already ends with CR LF and nothing else breaks
// a line (the file of a save, which is then kept as it is); else -1. Sixteen bytes at a time:
// every LF must follow a CR and every CR precede an LF, so the LFs of a block are its CRs moved
// one place on (with a CR that ended the block before).
qsizetype crLfLineCount(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    if (!bytes.endsWith("\r\n"))
        return -1;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    qsizetype lineFeeds = 0;
    unsigned carriageReturnBefore = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    // The LFs are counted per byte lane (a match is -1, so subtracting it counts) and summed
    // before a lane can overflow.
    __m128i counted = _mm_setzero_si128();
    int blocksCounted = 0;
    const auto sumCounted = [&] {
        const __m128i sums = _mm_sad_epu8(counted, _mm_setzero_si128());
        lineFeeds += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
        counted = _mm_setzero_si128();
        blocksCounted = 0;
    };
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lineFeeds16 = _mm_cmpeq_epi8(block, lineFeed);
        const unsigned lineFeedBits = unsigned(_mm_movemask_epi8(lineFeeds16));
        const unsigned carriageReturnBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, carriageReturn)));
        if (lineFeedBits != (((carriageReturnBits << 1) | carriageReturnBefore) & 0xFFFFu))
            return -1;
        carriageReturnBefore = carriageReturnBits >> 15;
        counted = _mm_sub_epi8(counted, lineFeeds16);
        if (++blocksCounted == 255)
            sumCounted();
    }
    sumCounted();
#endif
    for (; p < end; ++p) {
        const bool isLineFeed = *p == '\n';
        if (isLineFeed != (carriageReturnBefore != 0))
            return -1;
        carriageReturnBefore = *p == '\r';
        lineFeeds += isLineFeed;
    }
    return lineFeeds;
}

// `bytes` with CR LF after every line (the bytes themselves when they already have it), and the
// number of lines. The line ends are rewritten in place, from the back, once the buffer has
// grown by what they need: a large file is never held twice.
std::pair<QByteArray, int> crLfLines(QByteArray bytes)
{
    if (const qsizetype count = crLfLineCount(bytes); count >= 0)
        return {std::move(bytes), int(count)};
    const qsizetype n = bytes.size();
    const char* const begin = bytes.constData();
    const char* const end = begin + n;
    // Every LF and every CR not followed by LF ends a line; each gets CR LF.
    qsizetype lineFeeds = 0;
    qsizetype pairs = 0;
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at) {
        ++lineFeeds;
        pairs += at != begin && at[-1] == '\r';
    }
    qsizetype carriageReturns = 0;
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr; ++at)
        ++carriageReturns;
    const qsizetype loneCarriageReturns = carriageReturns - pairs;
    const bool unended = n > 0 && bytes[n - 1] != '\n' && bytes[n - 1] != '\r';
    const qsizetype lines = lineFeeds + loneCarriageReturns + (unended ? 1 : 0);
    const qsizetype grown = n + (lineFeeds - pairs) + loneCarriageReturns + (unended ? 2 : 0);
    bytes.resize(grown);
    char* const data = bytes.data();
    qsizetype to = grown;
    if (unended) {
        data[--to] = '\n';
        data[--to] = '\r';
    }
    // Once the writing end meets the reading end, what lies before is already in place.
    for (qsizetype from = n; from > 0 && to > from;) {
        const char c = data[--from];
        if (c == '\n') {
            data[--to] = '\n';
            data[--to] = '\r';
            if (from > 0 && data[from - 1] == '\r')
                --from;
        } else if (c == '\r') {
            data[--to] = '\n';
            data[--to] = '\r';
        } else {
            data[--to] = c;
        }
    }
    return {std::move(bytes), int(lines)};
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

// Line 0 as the index holds it decoded: whole, or its first TitleShownBytes bytes back to the
// start of a character, so that a file of one huge line is not held twice over in UTF-16.
QString shownTitle(QByteArrayView line)
{
    if (line.size() <= TitleShownBytes)
        return plat::Utf8ToString(line);
    qsizetype end = TitleShownBytes;
    while (end > 0 && (quint8(line[end]) & 0xC0) == 0x80)
        --end;
    return plat::Utf8ToString(line.first(end));
}

void fillFromLines(document& doc)
{
    doc.name = doc.data.isEmpty() ? QStringLiteral("Unnamed") : shownTitle(doc.data.LineBytes(0));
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
        const int encodedLength = plat::EncodeUtf8(lower, encoded);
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

Utf8Check CheckUtf8(QByteArrayView bytes)
{
    Utf8Check check;
    check.valid = plat::IsValidUtf8(bytes);
    // U+212A, the Kelvin sign, is the only letter beyond ASCII that lower-cases into it (a test
    // holds the toolkit's tables to that); in valid UTF-8 its three bytes mean nothing else.
    check.foldsIntoAscii =
        check.valid && std::string_view(bytes.data(), size_t(bytes.size())).find("\xE2\x84\xAA") != std::string_view::npos;
    return check;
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
    const Utf8Check check = CheckUtf8(bytes);
    if (!check.valid)
        return std::nullopt;
    DocumentLines lines;
    std::tie(lines.utf8_, lines.count_) = crLfLines(std::move(bytes));
    lines.foldsIntoAscii_ = check.foldsIntoAscii;
    return lines;
}

std::optional<DocumentLines> DocumentLines::FromBlock(const std::shared_ptr<char[]>& block, const char* at, qsizetype size)
{
    QByteArrayView bytes(at, size);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const Utf8Check check = CheckUtf8(bytes);
    if (!check.valid)
        return std::nullopt;
    DocumentLines lines;
    if (const qsizetype count = crLfLineCount(bytes); count >= 0) {
        lines.utf8_ = QByteArray::fromRawData(bytes.data(), bytes.size());
        lines.block_ = block;
        lines.count_ = int(count);
    } else {
        std::tie(lines.utf8_, lines.count_) = crLfLines(bytes.toByteArray());
    }
    lines.foldsIntoAscii_ = check.foldsIntoAscii;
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
    result.foldsIntoAscii_ = CheckUtf8(result.utf8_).foldsIntoAscii;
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

QByteArrayView DocumentLines::LineBytes(int i) const
{
    if (i < 0 || i >= count_)
        return {};
    const qsizetype start = lineStart(i);
    const qsizetype end = utf8_.indexOf('\n', start) - 1;  // at the CR
    return QByteArrayView(utf8_).sliced(start, end - start);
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

QString DocumentLines::JoinedFrom(int first, qsizetype maxBytes) const
{
    if (first >= count_)
        return {};
    const qsizetype start = lineStart(first);
    const QByteArrayView joined = QByteArrayView(utf8_).sliced(start, utf8_.size() - 2 - start);
    if (joined.size() <= maxBytes)
        return plat::Utf8ToString(joined);
    // Back to the start of a character, so no sequence is cut.
    qsizetype end = std::max<qsizetype>(maxBytes, 0);
    while (end > 0 && (quint8(joined[end]) & 0xC0) == 0x80)
        --end;
    return plat::Utf8ToString(joined.first(end));
}

bool TitleIsCut(const QString& name, const DocumentLines& data)
{
    // A name that could come from no more than TitleShownBytes is checked, the rest is not.
    if (data.isEmpty() || name.size() > TitleShownBytes)
        return false;
    const QByteArrayView line = data.LineBytes(0);
    if (line.size() <= TitleShownBytes)
        return false;
    const QByteArray shown = name.toUtf8();
    return shown.size() + 4 > TitleShownBytes && line.startsWith(shown);
}

QString FullTitle(const document& doc)
{
    return TitleIsCut(doc.name, doc.data) ? doc.data.at(0) : doc.name;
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

namespace {

// Where the reading threads of an index put the files: large blocks filled one file after the
// other, so that ten thousand small files cost a few allocations instead of one each, and the
// texts lie together. A document shares the block it lies in.
class TextArena {
public:
    // Room for `size` bytes, or none for a file large enough to have a buffer of its own.
    char* room(qint64 size)
    {
        if (size > largestFile)
            return nullptr;
        if (!block_ || blockBytes - used_ < size) {
            block_ = plat::AllocateTextBlock(blockBytes);
            used_ = 0;
        }
        return block_.get() + used_;
    }
    // The `length` bytes just read into the room are kept.
    const std::shared_ptr<char[]>& keep(qint64 length)
    {
        used_ += length;
        return block_;
    }

private:
    static constexpr qint64 blockBytes = qint64(8) * 1024 * 1024;
    static constexpr qint64 largestFile = qint64(1024) * 1024;
    std::shared_ptr<char[]> block_;
    qint64 used_ = 0;
};

// ReadDocument, with the file's bytes put in `arena`; a file directly in `folder` is opened by
// its name there.
document readDocumentInto(const plat::ListedFile& file, TextArena& arena, const plat::OpenFolder& folder)
{
    if (!file.NameIsText)
        return ReadDocument(file);  // never read: its name as text names another file
    QByteArray bytes;
    char* start = nullptr;
    qint64 placed = -1;
    QString refused;
    bool failed = false;
    try {
        placed = plat::ReadListedFileInto(
            file, plat::MaxTextFileBytes, [&](qint64 size) { return start = arena.room(size); }, bytes, &folder);
    } catch (const plat::ERefusedFile& error) {
        refused = error.Kind();
        failed = true;
    } catch (const plat::EInOutError&) {
        failed = true;
    }
    if (failed || placed < 0) {
        document doc = MakeDocument(file.Path, failed ? std::nullopt : std::optional<QByteArray>(std::move(bytes)));
        if (!refused.isEmpty())
            doc.name = QStringLiteral("Not a document (%1)").arg(refused);
        return doc;
    }
    document doc;
    doc.location = file.Path;
    std::optional<DocumentLines> lines = DocumentLines::FromBlock(arena.keep(placed), start, qsizetype(placed));
    if (!lines) {
        doc.unreadable = true;
        return doc;
    }
    doc.data = std::move(*lines);
    fillFromLines(doc);
    return doc;
}

}  // namespace

QList<document> IndexDocuments(const QString& folder, const plat::CancellationToken& cancel, QString* failure)
{
    const QList<plat::ListedFile> files = plat::ListFileKinds(plat::IncludeTrailingPathDelimiter(folder), failure);
    const plat::OpenFolder openFolder(folder);
    QList<document> docs(files.size());
    document* const entries = docs.data();
    // Reading and decoding dominate; a second thread shares them, taking the next file from a
    // common counter, so the order stays the listing's whatever thread reads which file.
    std::atomic<qsizetype> next{0};
    constexpr qsizetype filesWorthAThread = 64;
    // A few files are read each into a buffer of its own; many into each thread's arena.
    const bool many = files.size() >= filesWorthAThread;
    const auto readFiles = [&] {
        TextArena arena;
        for (qsizetype i = next++; i < files.size(); i = next++) {
            if (cancel.Cancelled()) {
                next = files.size();
                return;
            }
            entries[i] = many ? readDocumentInto(files[i], arena, openFolder) : ReadDocument(files[i]);
        }
    };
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
