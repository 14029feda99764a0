#pragma once

// Plain helpers both programs share: sizes as text, folder sizes, hexadecimal conversions,
// the design-time test, the system version, the user's name and the per-user data folder.
// None of them keeps state; all may run on any thread.

#include "kiv/Rounding.h"

#include <QString>
#include <QtGlobal>

namespace kiv {

// The per-user application-data branches.
enum CAddDataType : quint8 { adtLocal, adtRoaming, adtLocalLow };

// "1023 B", "1 KB", "1023 MB", "1.5 GB" (truncated, never rounded; the GB decimal separator
// is the locale's: QLocale(), i.e. the system's unless a default has been set); "Err" below 0.
QString SizeInString(qint64 size);

// The size of whatever is at `fileName` (a link's own size, 0 for a folder); -1 when nothing is.
qint64 GetFileSize(const QString& fileName);
// SizeInString of the file's size; "NaN" when no file is there (a folder does not count).
QString GetFileSizeInStr(const QString& fileName);

// The bytes of every file below `folder`, hidden ones included. Links are not followed (a
// link counts as its own size), so a link loop cannot make the walk endless; a folder that
// cannot be listed adds 0.
qint64 GetTreeSize(const QString& folder);
// SizeInString of GetTreeSize; "NaN" when the folder does not exist.
QString GetTreeSizeInString(const QString& folder);

// The two's-complement value in upper-case hexadecimal without leading zeros ("0" for 0).
QString DecToHex(qint64 Dec);
// Hexadecimal digits of either case; raises plat::EConvertError for anything else.
qint64 HexToDec(const QString& Hex);

// True when the kit runs inside the design environment, told by its visual style.
bool IsInIDE();

// The system version as major + minor / 10 (6.1, 10.0); below 6 means an old system.
float NTKernelVersion();
// The logged-on user's name; raises plat::EOSError when the system cannot tell.
QString GetUserNm();

// The program's per-user data folder, always with a trailing '/':
// <app data>[KivraSoftware/]<appname>/, created with its parents when `create` is set.
QString GetPathInAppData(const QString& appname, bool kivsoft, bool create, CAddDataType foldertype);

// The user's shell folders that GetUserShellLocation resolves, in this order.
enum TUserShellLocation : quint8 {
    shlUser,
    shlAppData,
    shlAppDataLocal,
    shlDocuments,
    shlPictures,
    shlDesktop,
    shlMusic,
    shlVideos,
    shlNetwork,
    shlRecent,
    shlStartMenu,
    shlStartup,
    shlDownloads,
    shlPrograms,
};

// True exactly for "true", "1" and "-1" (case matters: "True" is false).
bool StringToBoolean(const QString& text);

// The folder of a shell location: the value of "User Shell Folders" under HKEY_CURRENT_USER
// Software\Microsoft\Windows\CurrentVersion\Explorer with its path tokens expanded (ReplaceWinPath);
// empty when the store holds none. shlUser is the expansion of "%USERPROFILE%". Missing values
// are first seeded from the desktop's own folders (SeedUserShellFolders).
QString GetUserShellLocation(TUserShellLocation ShellLocation);
// The value name of a shell location under User Shell Folders; empty for shlUser.
QString UserShellValueName(TUserShellLocation ShellLocation);
// Writes the desktop's folders (the XDG user folders, the programs and autostart folders)
// into User Shell Folders where the store holds no value yet, as expandable texts with the
// home written as %USERPROFILE%. Shell locations without a counterpart here (network,
// recent) are left unset. Store failures are ignored: the values then read as missing.
void SeedUserShellFolders();

// Expands the path tokens (%UserProfile%, %AppData%, %LocalAppData%, %Temp%, %Public%,
// %ProgramFiles%, %SystemRoot%, ...) in their fixed order, every occurrence, ignoring letter
// case, from this system's known folders; then removes every remaining "%%". %UserProfile% is
// the home with a trailing '/'.
QString ReplaceWinPath(const QString& SrcString);

}  // namespace kiv
