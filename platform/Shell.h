#pragma once

// Services of the desktop shell and the system: opening documents and addresses, starting
// processes, the message beep, the user's name, the system version and the known folders.

#include <QString>
#include <QStringList>

#include <functional>

namespace plat {
namespace Shell {

// Opens a document, folder or address (https:, mailto:) with the desktop; false when the
// desktop could not open it.
bool OpenDocument(const QString& target);
// Starts a detached process from an argument vector (never through a shell string);
// false when it could not start.
bool StartDetached(const QString& program, const QStringList& arguments);
// The system's message beep for a sound code (0 plain, 0x10 error, 0x20 question, 0x30
// warning, 0x40 information; other codes give the plain beep).
void MessageBeep(unsigned code);
// The logged-on user's name; raises EOSError when the system cannot tell.
QString UserName();

// The system version as the original's kernel version: 10.0 here, so the old-system
// branches never run. Tests may inject another one.
struct SystemVersion {
    int Major = 10;
    int Minor = 0;
};
SystemVersion GetSystemVersion();
void SetSystemVersionForTesting(SystemVersion version);
void ResetSystemVersion();

// The first argument (from argv[1] on) that looks like an option ("-x", "--x") and is neither
// one of `own` nor one the toolkit reads itself (-platform, -display, -style, ...); empty when
// there is none. The value that follows a toolkit option is skipped.
QString UnknownOption(int argc, const char* const* argv, const QStringList& own);

// Known folders, each with a trailing '/'.
enum KnownFolder : quint8 {
    kfHome,           // %UserProfile%
    kfLocalAppData,   // %LocalAppData%: $XDG_DATA_HOME
    kfRoamingAppData, // %AppData%: $XDG_CONFIG_HOME
    kfLocalLowAppData,// $XDG_STATE_HOME
    kfTemp,           // %Temp%
    kfProgramFiles,   // /opt/
    kfSystemRoot,     // /
    kfDesktop,
    kfDocuments,
    kfPictures,
    kfMusic,
    kfVideos,
    kfDownloads,
    kfPrograms,       // the start-menu programs folder: $XDG_DATA_HOME/applications
    kfProgramData,    // %ProgramData%, %AllUsersProfile%: /var/lib/
    kfCommonProgramFiles, // %CommonProgramFiles%: /opt/common/
    kfPublic,         // %Public%: "Public" beside the user's home
    kfStartup,        // the programs started at login: $XDG_CONFIG_HOME/autostart
};
QString KnownFolderPath(KnownFolder folder);

// The extension of the desktop's shortcut files here (".desktop").
QString ShortcutExtension();

// Why `folder` must never be removed as a whole, or an empty text when it may be: it is
// empty or relative, the file-system root, a folder directly below the root, a system folder
// or one inside it, the user's home or a folder above it, or one of the known folders or a
// folder above one. Checked on the path as written (after removing "." and "..") and on the
// path with its links resolved.
QString ProtectedFolderReason(const QString& folder);

// Removes `folder` with everything in it `delaySeconds` after the call, in a detached process
// that outlives the caller (so a program can remove the folder it runs from). The process is
// started from an argument vector, never from a shell string holding the path; links inside
// the folder are removed as links, and it never descends into another file system. False, and
// nothing scheduled, when the folder is protected (ProtectedFolderReason), when something is
// mounted inside it, or when the process could not start.
bool StartDelayedFolderRemoval(const QString& folder, int delaySeconds);

// What a path written in a file names, resolved as the system resolves it: "." and links, ".."
// both after the link before it and as text (the two must agree where both lead somewhere),
// and, where the path as written names nothing, without the trailing spaces of its parts
// (which the original system drops).
enum TPathKind : quint8 {
    pkFolder,      // an existing folder; Path is its full path with every link resolved
    pkMissing,     // nothing is there (or no path is named, or it is relative)
    pkOther,       // something that is no folder (a file, a link to nothing, a device)
    pkUnresolved,  // the path cannot name anything exactly (a zero character, a name the file
                   // system cannot hold, a part of only spaces) or cannot be looked at
};
struct TResolvedPath {
    TPathKind Kind = pkMissing;
    QString Path;
    QString Reason;  // why it is not a folder, for the user
};
TResolvedPath ResolveFolder(const QString& path);

// What a folder removal did: how much went, and what stayed with the reason.
struct TFolderRemoval {
    qint64 Removed = 0;
    qint64 LeftCount = 0;   // entries that stayed, the kept names not counted
    QStringList Left;       // the first of them, "path: reason"
    bool Stopped = false;   // `progress` asked to stop
};

// Removes everything inside `folder` (a full path, links resolved) but the entries directly in
// it named in `keep`, deepest first. Links are removed as links, never followed; a folder or
// file on another file system or mount (a mount point, a bind mount) is neither entered nor
// removed and is reported as left, as is whatever could not be removed. The folder itself
// stays. `progress`, when given, is called with the number removed so far every few hundred
// entries; returning false stops the removal.
TFolderRemoval RemoveFolderContents(const QString& folder, const QStringList& keep,
                                    const std::function<bool(qint64)>& progress = {});
// How many entries RemoveFolderContents would visit in `folder` (for a progress bar).
qint64 CountFolderContents(const QString& folder, const std::function<bool()>& go = {});

}  // namespace Shell
}  // namespace plat
