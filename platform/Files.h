#pragma once

// The file system as the programs see it. Paths use '/' here; every difference between
// systems stays behind these functions.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// Deletes a file (not a folder); false when it could not be deleted or did not exist.
bool DeleteFile(const QString& path);
// Deletes a folder with everything below it (links are removed, not followed); false on failure.
bool DeleteTree(const QString& path);

// The whole content of a file; raises EInOutError when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
// Replaces the file's content atomically: written to a temporary file in the same folder and
// renamed over the target, so a crash or a full disk never leaves half a file. Raises
// EInOutError and leaves the old file in place when anything fails.
void WriteFileAtomic(const QString& path, const QByteArray& bytes);
// An empty file (created or truncated), atomically as above.
void CreateEmptyFile(const QString& path);

// One entry of a folder listing, as the file system reports it; links are not followed.
struct FileEntry {
    QString Name;               // name only, no path
    bool IsDirectory = false;   // a real folder (a link to a folder is not one)
    bool IsSymLink = false;
    bool IsHidden = false;
    qint64 Size = 0;            // bytes; a link's own size; 0 for a folder
};

// Case-insensitive ordinal comparison of two names, the order the original file system
// lists a folder in (document10.doc before document2.doc), on every system.
int CompareFileNames(const QString& a, const QString& b);

// The entries directly in `folder` ("." and ".." excluded) in that order. `ok` is false and
// the list empty when the folder cannot be read.
QList<FileEntry> ListFolder(const QString& folder, bool* ok = nullptr);
// Full paths of the files (not folders, nor links to folders) directly in `folder`, in that
// order.
QStringList ListFiles(const QString& folder);
// The entries of `folder` in no particular order, handed to `visit` one by one; the fast path
// for walking large trees. Returns false when the folder cannot be read.
bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit);

// The entry for one exact path (file, folder or link, without following it); false when
// nothing exists there.
bool FindEntry(const QString& path, FileEntry& entry);

}  // namespace plat
