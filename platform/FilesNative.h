#pragma once

// The system calls under Files.h, one implementation per system (FilesPosix.cpp here). Files.cpp
// builds everything else from these, so a Windows port only has to provide this file's functions.

#include "platform/Files.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat::native {

// Every entry of `folder` except "." and "..", in the system's order, links not followed.
// False with the system's reason when the folder cannot be opened. Without `sizes`, an entry
// whose kind the listing tells is not looked at, and its Size is -1.
bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit, QString* reason,
                     bool sizes = true);

// The entry at `path` itself (a link is reported, not followed); false when nothing is there.
bool FindEntry(const QString& path, FileEntry& entry);

// See plat::FileIsReadOnly.
bool FileIsReadOnly(const QString& path);

// Each answers an empty text on success, else the system's reason.
QString MakeDirectory(const QString& path);
QString RemoveFile(const QString& path);       // a file or a link
QString RemoveDirectory(const QString& path);  // an empty folder

// The content of the regular file at `path` (a link followed) into `bytes`, refusing without
// reading it anything else or anything larger than `maxBytes`; never blocks on a pipe. A refusal
// sets `refusal` to what the entry is ("a named pipe", "larger than 256 MB") as well.
// `seenRegular`: a listing has just seen a regular file there, so the look before opening is
// skipped; the opened file is still checked.
// `room`, when given, is asked once the file is open for room for its reported size plus one
// byte; the content goes there when it fits (`placed` then tells its length, else -1).
// With `folder` (an OpenFolderHandle), `path` is a name within that folder.
QString ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& refusal,
                        bool seenRegular = false, const std::function<char*(qint64)>* room = nullptr,
                        qint64* placed = nullptr, qintptr folder = -1);

// A folder opened for opening files by name within it; -1 when it cannot be opened.
qintptr OpenFolderHandle(const QString& folder);
void CloseFolderHandle(qintptr folder);

// Where a write of `path` lands: `path` itself for a regular file or for nothing there yet;
// for a link, its resolved target when that is a regular file of this user inside the home
// folder, or the link itself (to be replaced) with lkReplaceLink. Anything else is refused with
// the reason.
QString ResolveWriteTarget(const QString& path, TLinkWrite links, QString& target);

// Writes `bytes` to a new file at a path from `temporaryPath` (asked again while the name is
// taken) beside `target`, with the old file's permissions (none taken from a link), checks and
// syncs every byte, renames it over `target` and syncs the folder. On failure the temporary file is gone and `target`
// untouched. `fault` makes a stage fail on purpose (tests).
QString ReplaceFile(const QString& target, const QByteArray& bytes, const std::function<QString()>& temporaryPath,
                    const TWriteFault& fault);

// A block of memory in large pages where the system offers them (see AllocateTextBlock). A few
// blocks of the size asked for most are kept when released and handed out again.
std::shared_ptr<char[]> AllocateBlock(qsizetype bytes);

// Whether the process `pid` still runs.
bool ProcessAlive(qint64 pid);
// Seconds since the entry at `path` was last modified; -1 when unknown.
qint64 SecondsSinceModified(const QString& path);

}  // namespace plat::native
