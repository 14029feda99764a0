/*
 * Puts the programs' rules for paths, listings, reads and saves on top of the native layer, which
 * does the system work. Most native operations here report failure as a reason text, empty on
 * success, which becomes an exception or a plain false. Listings are sorted by upper-cased name,
 * then stripped of folders and temporary files. A save resolves links first and then has the
 * target replaced through a temporary file beside it; the name pattern of that file is what
 * listings skip and the later cleanup looks for. The write fault set by tests is process-wide and
 * is passed to each save.
 */
#include "platform/Files.h"

#include "platform/Exceptions.h"
#include "platform/FilesNative.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <string_view>

namespace plat {

namespace {

// Borrows the string's storage: the view must not outlive the text or a change to it.
std::u16string_view units(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void throwIoError(const QString& what, const QString& path, const QString& reason)
{
    // One arg() call with all three values, so a "%1" or "%2" inside a path is not taken for a
    // placeholder.
    throw EInOutError(QStringLiteral("%1 \"%2\": %3").arg(what, shown(path), reason));
}

// IsTemporaryFileName spells this suffix out again in its pattern; the two must change together.
const QString TemporarySuffix = QStringLiteral(".kivsave");

TWriteFault& writeFault()
{
    static TWriteFault fault;
    return fault;
}

// ".<name>.<process id>-<six letters>.kivsave"; the name is cut so that the whole stays within
// the 255 bytes a file name may have.
QString temporaryName(QString name)
{
    // Measured in encoded bytes, not characters. With 200 for the name, 19 digits of process id, 6
    // letters, the 8 of the suffix and 3 separators, the whole is at most 236 bytes.
    while (QFile::encodeName(name).size() > 200) {
        name.chop(1);
        // The unit just cut was the low half of a surrogate pair; its high half alone would not
        // encode, so it goes too.
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random(6, Qt::Uninitialized);
    // The size less one leaves out the terminating zero, and bounded() excludes its limit, so the
    // index runs from 0 to 61.
    for (QChar& c : random)
        c = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return u'.' + name + u'.' + QString::number(QCoreApplication::applicationPid()) + u'-' + random + TemporarySuffix;
}

// The sort key of a name: every UTF-16 code unit upper-cased on its own, so the length never
// changes and the order is the plain ordinal order of these units.
QString upperCodeUnits(const QString& name)
{
    QString key(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        key[i] = QChar(char16_t(QChar::toUpper(char32_t(name[i].unicode()))));
    return key;
}

}  // namespace

QString IncludeTrailingPathDelimiter(const QString& path)
{
    // An empty path becomes "/", the root.
    return path.endsWith(PathDelim) ? path : path + PathDelim;
}

QString ExcludeTrailingPathDelimiter(const QString& path)
{
    // Cuts a single delimiter, so "/" becomes empty.
    return path.endsWith(PathDelim) ? path.chopped(1) : path;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // QFileInfo follows links, so a link to nothing gives false.
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void ForceDirectories(const QString& path)
{
    if (path.isEmpty())
        throw EInOutError(QStringLiteral("Cannot create a folder without a name"));
    // Drops doubled and trailing delimiters; with "a/b/" the parent would come out as "a/b" again
    // instead of "a".
    const QString requested = QDir::cleanPath(path);
    // Creates `folder` after its missing parents; the error names the folder asked for.
    const std::function<void(const QString&)> create = [&](const QString& folder) {
        if (DirectoryExists(folder))
            return;
        FileEntry entry;
        // FindEntry does not follow links, so a link that points nowhere is caught here as well as
        // a plain file.
        if (FindEntry(folder, entry)) {
            throwIoError(QStringLiteral("Cannot create the folder"), requested,
                         QStringLiteral("\"%1\" exists and is not a folder").arg(shown(folder)));
        }
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent; without this test the recursion would not end there.
        if (parent != folder)
            create(parent);
        const QString reason = native::MakeDirectory(folder);
        // Another process may have made it in the meantime; only a missing folder is a failure.
        if (!reason.isEmpty() && !DirectoryExists(folder))
            throwIoError(QStringLiteral("Cannot create the folder"), requested, reason);
    };
    create(requested);
}

bool FileIsReadOnly(const QString& path)
{
    return !path.isEmpty() && native::FileIsReadOnly(path);
}

bool DeleteFile(const QString& path)
{
    FileEntry entry;
    // A link to a folder is not IsDirectory, so the link itself can be deleted here.
    if (!FindEntry(path, entry) || entry.IsDirectory)
        return false;
    return native::RemoveFile(path).isEmpty();
}

bool DeleteTree(const QString& path)
{
    FileEntry entry;
    if (!FindEntry(path, entry))
        return false;
    // Links end up here, even those to folders, so nothing behind them is touched. The delimiter
    // is cut because "link/" would mean the folder the link points to.
    if (!entry.IsDirectory)
        return native::RemoveFile(ExcludeTrailingPathDelimiter(path)).isEmpty();

    // Collect first: removing entries while the folder is being read is unspecified.
    QList<FileEntry> children;
    // A failed listing makes the result false, but the children already collected are still
    // deleted.
    bool ok = EnumerateFolder(path, [&](const FileEntry& child) { children.append(child); });
    const QString base = IncludeTrailingPathDelimiter(path);
    for (const FileEntry& child : children) {
        const QString childPath = base + child.Name;
        // The deletion stands before "&& ok" so that it runs even after an earlier failure; the
        // other way round, the first failure would skip the remaining children.
        if (child.IsDirectory)
            ok = DeleteTree(childPath) && ok;
        else
            ok = native::RemoveFile(childPath).isEmpty() && ok;
    }
    return native::RemoveDirectory(ExcludeTrailingPathDelimiter(path)).isEmpty() && ok;
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes)
{
    // No listing has seen this path, so it is not claimed to be a regular file.
    return ReadListedFile(ListedFile{path, false}, maxBytes);
}

QByteArray ReadListedFile(const ListedFile& file, qint64 maxBytes)
{
    QByteArray bytes;
    // Without a room function the content arrives in `bytes`, so the returned length is not
    // needed.
    ReadListedFileInto(file, maxBytes, nullptr, bytes);
    return bytes;
}

// A folder that cannot be opened raises nothing: NameOf then returns an empty name, and reads go
// by the full path.
OpenFolder::OpenFolder(const QString& folder)
    : prefix_(IncludeTrailingPathDelimiter(folder)), handle_(native::OpenFolderHandle(folder))
{
}

OpenFolder::~OpenFolder()
{
    native::CloseFolderHandle(handle_);
}

QString OpenFolder::NameOf(const QString& path) const
{
    // Compares text only, so `path` must spell the folder as the constructor was given it. For
    // "/a/b", "/a/b/c.txt" gives "c.txt" and "/a/b/d/c.txt" gives an empty name.
    if (handle_ < 0 || path.size() <= prefix_.size() || !path.startsWith(prefix_))
        return {};
    QString name = path.mid(prefix_.size());
    return name.contains(PathDelim) ? QString() : name;
}

qint64 ReadListedFileInto(const ListedFile& file, qint64 maxBytes, const std::function<char*(qint64)>& room,
                          QByteArray& bytes, const OpenFolder* folder)
{
    if (file.Path.isEmpty())
        throwIoError(QStringLiteral("Cannot read the file"), file.Path, QStringLiteral("no file given"));
    // A non-empty refusal beside the reason selects ERefusedFile; callers that catch EInOutError
    // get both kinds.
    QString refusal;
    qint64 placed = -1;
    // An empty name means no folder, or a file not directly in it; the full path is used then.
    const QString name = folder ? folder->NameOf(file.Path) : QString();
    const QString reason = name.isEmpty()
                               ? native::ReadRegularFile(file.Path, maxBytes, bytes, refusal, file.Regular, &room, &placed)
                               : native::ReadRegularFile(name, maxBytes, bytes, refusal, file.Regular, &room, &placed,
                                                         folder->Handle());
    if (!reason.isEmpty()) {
        const QString message = QStringLiteral("Cannot read the file \"%1\": %2").arg(shown(file.Path), reason);
        if (!refusal.isEmpty())
            throw ERefusedFile(message, refusal);
        throw EInOutError(message);
    }
    // Still -1 unless the native read placed the content in the caller's memory.
    return placed;
}

QByteArray ReadFileBytes(const QString& path)
{
    return ReadRegularFile(path, MaxTextFileBytes);
}

std::shared_ptr<char[]> AllocateTextBlock(qsizetype bytes)
{
    return native::AllocateBlock(bytes);
}

void WriteFileAtomic(const QString& path, const QByteArray& bytes, TLinkWrite links)
{
    if (path.isEmpty())
        throwIoError(QStringLiteral("Cannot write the file"), path, QStringLiteral("no file given"));
    // May differ from `path` when a link is followed. The temporary file goes beside this target,
    // because a rename is atomic only within one file system; errors still name the path the
    // caller gave.
    QString target;
    if (const QString reason = native::ResolveWriteTarget(path, links, target); !reason.isEmpty())
        throwIoError(QStringLiteral("Cannot write the file"), path, reason);
    const qsizetype slash = target.lastIndexOf(PathDelim);
    // "notes.txt" has no slash and gives the folder "."; "/notes.txt" gives an empty folder, and
    // the delimiter added below makes it the root again.
    const QString folder = slash < 0 ? QStringLiteral(".") : target.left(slash);
    const QString name = target.mid(slash + 1);
    // A function rather than a fixed path: each call draws new random letters and so offers
    // another name.
    const auto temporaryPath = [&] { return folder + PathDelim + temporaryName(name); };
    if (const QString reason = native::ReplaceFile(target, bytes, temporaryPath, writeFault()); !reason.isEmpty())
        throwIoError(QStringLiteral("Cannot write the file"), path, reason);
}

void CreateEmptyFile(const QString& path, TLinkWrite links)
{
    WriteFileAtomic(path, QByteArray(), links);
}

bool IsTemporaryFileName(const QString& name)
{
    // Cheap tests first, so ordinary names in a large folder do not reach the regular expression.
    if (!name.startsWith(u'.') || !name.endsWith(TemporarySuffix))
        return false;
    // Built once. The option lets the name part contain line breaks, and 19 digits are the most a
    // positive 64-bit process id can have.
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.\\d{1,19}-[A-Za-z0-9]{6}\\.kivsave$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

int RemoveStaleTemporaryFiles(const QString& folder)
{
    const QString base = IncludeTrailingPathDelimiter(folder);
    const qint64 ownProcess = QCoreApplication::applicationPid();
    QStringList stale;
    // Run at every start over the whole Documents folder: the kinds the listing tells, no look
    // at each entry.
    native::EnumerateFolder(folder, [&](const FileEntry& entry) {
        // A name that is not text may look like another entry's, and the path made from it could
        // remove the wrong file.
        if (entry.IsDirectory || entry.IsSymLink || !entry.NameIsText || !IsTemporaryFileName(entry.Name))
            return;
        const QString path = base + entry.Name;
        // Searched from the end, since the document's name may have dots and dashes of its own,
        // while the random letters have neither. In ".my-notes.txt.4711-Ab3dE9.kivsave" the last
        // dash follows 4711 and the dot before it precedes 4711, which gives writer 4711.
        const qsizetype dash = entry.Name.lastIndexOf(u'-');
        const qsizetype dot = entry.Name.lastIndexOf(u'.', dash);
        const qint64 writer = entry.Name.mid(dot + 1, dash - dot - 1).toLongLong();
        // This process may be in the middle of that save, so its own files stay whatever their
        // age.
        if (writer == ownProcess)
            return;
        // A save takes seconds; an hour-old one whose number is in use again is stale all the same.
        if (!native::ProcessAlive(writer) || native::SecondsSinceModified(path) > 3600)
            stale.append(path);
    }, nullptr, false);
    // Removal waits until the listing is finished; a file that could not be removed is not
    // counted.
    int removed = 0;
    for (const QString& path : stale)
        removed += native::RemoveFile(path).isEmpty() ? 1 : 0;
    return removed;
}

void SetWriteFaultForTesting(const TWriteFault& fault)
{
    writeFault() = fault;
}

// Must fold case as upperCodeUnits does, or it would disagree with the listings. Unlike them it
// has no tie-break: names that differ only in case give 0.
int CompareFileNames(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    // The first differing unit decides: "document10.doc" and "document2.doc" part at index 8,
    // where "1" sorts before "2".
    for (qsizetype i = 0; i < common; ++i) {
        const char32_t ua = QChar::toUpper(char32_t(a[i].unicode()));
        const char32_t ub = QChar::toUpper(char32_t(b[i].unicode()));
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    // With one name the beginning of the other, the shorter comes first: "note" before "note1".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

namespace {

QList<FileEntry> listFolder(const QString& folder, bool* ok, bool sizes, QString* reason = nullptr)
{
    QList<FileEntry> entries;
    const bool listed =
        native::EnumerateFolder(folder, [&](const FileEntry& entry) { entries.append(entry); }, reason, sizes);
    if (ok)
        *ok = listed;
    // Entries gathered before a failure are dropped, so a partial listing is not taken for a whole
    // one.
    if (!listed)
        return {};

    // Folded once per entry here rather than again in each comparison of the sort.
    QList<QString> keys;
    keys.reserve(entries.size());
    for (const FileEntry& entry : entries)
        keys.append(upperCodeUnits(entry.Name));
    // Indices are sorted instead of entries, so that keys[i] keeps belonging to entries[i].
    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Names equal but for case can exist here (not on the original); the plain ordinal order
    // of the names keeps the listing stable between runs.
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        // "a.txt" and "A.txt" share the key "A.TXT"; the names themselves then decide, and "A.txt"
        // comes first.
        if (keys[x] != keys[y])
            return units(keys[x]) < units(keys[y]);
        return units(entries[x].Name) < units(entries[y].Name);
    });
    QList<FileEntry> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once in `order`, so no entry is moved from twice.
    for (qsizetype index : order)
        sorted.append(std::move(entries[index]));
    return sorted;
}

}  // namespace

QList<FileEntry> ListFolder(const QString& folder, bool* ok)
{
    return listFolder(folder, ok, true);
}

QList<ListedFile> ListFileKinds(const QString& folder, QString* failure)
{
    QList<ListedFile> files;
    const QString base = IncludeTrailingPathDelimiter(folder);
    bool listed = true;
    QString reason;
    const QList<FileEntry> entries = listFolder(folder, &listed, false, &reason);
    // Cleared on success, so an empty text tells an empty folder from an unreadable one.
    if (failure)
        *failure = listed ? QString() : reason;
    for (const FileEntry& entry : entries) {
        if (entry.IsDirectory)
            continue;
        // A save in progress, or one cut short, is not a file of the folder.
        if (IsTemporaryFileName(entry.Name))
            continue;
        QString path = base + entry.Name;
        // The listing reports a link to a folder as a link, not as a directory, so it takes a look
        // that follows it; only links pay for that. A link to nothing stays in the list.
        if (entry.IsSymLink && DirectoryExists(path))
            continue;
        files.append(ListedFile{std::move(path), entry.IsRegular, entry.NameIsText});
    }
    return files;
}

QStringList ListFiles(const QString& folder)
{
    QStringList paths;
    const QList<ListedFile> files = ListFileKinds(folder);
    paths.reserve(files.size());
    for (const ListedFile& file : files) {
        // ListFileKinds keeps these files and flags them; a plain path could not carry the
        // warning, so they are left out here.
        if (file.NameIsText)
            paths.append(file.Path);
    }
    return paths;
}

bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit)
{
    // Hands on what the native listing reports: temporary files, folders and links are not
    // filtered out here.
    return native::EnumerateFolder(folder, visit, nullptr);
}

bool FindEntry(const QString& path, FileEntry& entry)
{
    return native::FindEntry(path, entry);
}

}  // namespace plat
