#pragma once

// Services of the desktop shell and the system: opening documents and addresses, starting
// processes, the message beep, the user's name, the system version and the known folders.

#include <QString>
#include <QStringList>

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
// the folder are removed as links. False, and nothing scheduled, when the folder is protected
// (ProtectedFolderReason) or the process could not start.
bool StartDelayedFolderRemoval(const QString& folder, int delaySeconds);

}  // namespace Shell
}  // namespace plat
