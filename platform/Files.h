#pragma once

// The file system as the programs see it. Paths use '/' here; every difference between
// systems stays behind these functions.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace plat {

constexpr QChar PathDelim = u'/';

QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);

// Existence: FileExists is true for a file (not a folder); a symbolic link counts as what it
// points to.
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);

// Creates the folder with every missing parent; raises EInOutError when that fails.
void ForceDirectories(const QString& path);

// A file (a link followed) that is marked read-only (no one may write it) or that this user may
// not write; false when there is no such file.
bool FileIsReadOnly(const QString& path);

// Deletes a file (not a folder); false when it could not be deleted or did not exist.
bool DeleteFile(const QString& path);
// Deletes a folder with everything below it (links are removed, not followed); false on failure.
bool DeleteTree(const QString& path);

// A note or a settings file is never larger than this; anything larger is refused unread.
constexpr qint64 MaxTextFileBytes = qint64(256) * 1024 * 1024;

// A file refused unread: not a regular file, or too large. Kind() says which ("a named pipe",
// "a device", "a folder", "a socket", "larger than 256 MB").
class ERefusedFile : public EInOutError {
public:
    ERefusedFile(const QString& message, const QString& kind) : EInOutError(message), kind_(kind) {}
    const QString& Kind() const { return kind_; }

private:
    QString kind_;
};

// The whole content of a regular file of at most `maxBytes` (a link is followed). Raises
// ERefusedFile without reading anything when it is a pipe, a device, a socket or a folder, or
// larger than `maxBytes`, so a hostile entry can neither block the program nor fill its memory;
// EInOutError when it cannot be read.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes);
// ReadRegularFile with MaxTextFileBytes.
QByteArray ReadFileBytes(const QString& path);

// Replaces the file's content atomically: written to a temporary file in the same folder,
// every byte checked and synced, then renamed over the target and the folder synced, so a
// crash, a power cut or a full disk never leaves half a file. Raises EInOutError, leaving the
// old file byte-identical and no temporary file, when anything fails.
// With lkWriteThrough a symbolic link stays a link: its target is replaced when it is a regular
// file of this user inside the home folder; any other link (to a device, a folder, nothing,
// another user's file or a file outside the home) is refused. With lkReplaceLink (a program's
// own settings, which no link of the user's is meant to redirect) a link is replaced by the
// file and its target left alone. A pipe or device at `path` is refused either way.
enum TLinkWrite : quint8 { lkWriteThrough, lkReplaceLink };
void WriteFileAtomic(const QString& path, const QByteArray& bytes, TLinkWrite links = lkWriteThrough);
// An empty file (created or truncated), atomically as above.
void CreateEmptyFile(const QString& path, TLinkWrite links = lkWriteThrough);

// The temporary files of WriteFileAtomic are named ".<name>.<process id>-<six letters>.kivsave",
// so no listing of documents takes one for a document.
bool IsTemporaryFileName(const QString& name);
// Removes the temporary files in `folder` left by a save that was cut short (their process is
// gone, or they are older than an hour); returns how many were removed.
int RemoveStaleTemporaryFiles(const QString& folder);

// Tests: where WriteFileAtomic fails on purpose. `afterBytes` >= 0 makes the write of file
// content fail with "no space left" once that many bytes are written; the other stages fail
// when set. Reset with a default-constructed value.
struct TWriteFault {
    qint64 afterBytes = -1;
    bool failSync = false;
    bool failRename = false;
};
void SetWriteFaultForTesting(const TWriteFault& fault);

// One entry of a folder listing, as the file system reports it; links are not followed.
struct FileEntry {
    QString Name;               // name only, no path
    bool IsDirectory = false;   // a real folder (a link to a folder is not one)
    bool IsSymLink = false;
    bool IsHidden = false;
    bool IsRegular = false;     // a regular file itself (a link to one is not)
    qint64 Size = 0;            // bytes; a link's own size; 0 for a folder
    // The system's name decodes to Name and back to the same bytes. When it does not (bytes
    // that are not UTF-8), Name is only a picture of it, which may even be another entry's
    // name: no path made from it may be acted on.
    bool NameIsText = true;
};

// A file of a listing, with what the listing saw of it.
struct ListedFile {
    QString Path;
    bool Regular = false;  // the listing saw a regular file itself, not a link or anything else
    bool NameIsText = true;  // see FileEntry; when false, Path names no file to act on
};

// Case-insensitive ordinal comparison of two names, the order the original file system
// lists a folder in (document10.doc before document2.doc), on every system.
int CompareFileNames(const QString& a, const QString& b);

// The entries directly in `folder` ("." and ".." excluded) in that order. `ok` is false and
// the list empty when the folder cannot be read.
QList<FileEntry> ListFolder(const QString& folder, bool* ok = nullptr);
// Full paths of the files (not folders, nor links to folders, nor temporary files of
// WriteFileAtomic, nor files whose names are not text) directly in `folder`, in that order.
QStringList ListFiles(const QString& folder);
// ListFiles with the kind each entry was listed as, asked without a look at each entry where
// the folder's listing tells the kind; for reading every file of a large folder. When the
// folder cannot be read the list is empty and `failure` gets the system's reason.
QList<ListedFile> ListFileKinds(const QString& folder, QString* failure = nullptr);
// ReadRegularFile of a file a listing just saw: one seen as a regular file is opened without a
// look at it first (the opened file is checked all the same), which saves a path walk per file.
QByteArray ReadListedFile(const ListedFile& file, qint64 maxBytes);
// A folder held open while the files a listing saw in it are read one after the other: each is
// then opened by its name within the folder, without a walk along the folder's path.
class OpenFolder {
public:
    explicit OpenFolder(const QString& folder);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    // The name to open `path` by within the folder; empty when the folder could not be opened or
    // `path` does not lie directly in it.
    QString NameOf(const QString& path) const;
    qintptr Handle() const { return handle_; }

private:
    QString prefix_;
    qintptr handle_ = -1;
};
// ReadListedFile into memory of the caller's: once the file is open, `room(size)` is asked for
// `size` bytes (the size the file reports, and one more to see its end). The content is placed
// there when it fits, and its length returned; -1 when it comes in `bytes` instead (no room
// given, or the file grew while it was read). Raises as ReadListedFile.
// With `folder`, a file directly in it is opened by its name there.
qint64 ReadListedFileInto(const ListedFile& file, qint64 maxBytes, const std::function<char*(qint64)>& room,
                          QByteArray& bytes, const OpenFolder* folder = nullptr);
// A block for many texts kept together for long: asked of the system in large pages where it
// offers them, so filling it costs few page faults. Released with its last owner; a few released
// blocks of one size stay with the program for the next ones asked for (an index rebuilt after
// a save then fills memory already cleared).
std::shared_ptr<char[]> AllocateTextBlock(qsizetype bytes);
// The entries of `folder` in no particular order, handed to `visit` one by one; the fast path
// for walking large trees. Returns false when the folder cannot be read.
bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit);

// The entry for one exact path (file, folder or link, without following it); false when
// nothing exists there.
bool FindEntry(const QString& path, FileEntry& entry);

}  // namespace plat
