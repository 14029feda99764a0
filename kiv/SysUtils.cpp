#include "kiv/SysUtils.h"

#include "kiv/WinRegister.h"

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QLocale>

#include <cmath>

namespace kiv {

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 GiB = 1024 * MiB;

// General floating-point formatting (up to 15 significant digits, no trailing zeros, no
// grouping) with the locale's decimal separator; digits stay ASCII as in the other rows.
QString formatGeneral(double value)
{
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', QLocale().decimalPoint());
}

}  // namespace

QString SizeInString(qint64 size)
{
    if (size < 0)
        return QStringLiteral("Err");
    if (size < KiB)
        return QString::number(size) + QStringLiteral(" B");
    if (size < MiB)
        return QString::number(size / KiB) + QStringLiteral(" KB");
    if (size < GiB)
        return QString::number(size / MiB) + QStringLiteral(" MB");
    const double tenths = std::trunc(double(size) / double(GiB) * 10.0);
    return formatGeneral(tenths / 10.0) + QStringLiteral(" GB");
}

qint64 GetFileSize(const QString& fileName)
{
    plat::FileEntry entry;
    if (!plat::FindEntry(fileName, entry))
        return -1;
    return entry.Size;  // a folder reports 0, as the original's directory search does
}

QString GetFileSizeInStr(const QString& fileName)
{
    if (!plat::FileExists(fileName))
        return QStringLiteral("NaN");
    return SizeInString(GetFileSize(fileName));
}

qint64 GetTreeSize(const QString& folder)
{
    // An explicit stack instead of recursion: deep trees cannot exhaust a worker's stack.
    qint64 total = 0;
    QStringList pending{plat::IncludeTrailingPathDelimiter(folder)};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        plat::EnumerateFolder(current, [&](const plat::FileEntry& entry) {
            if (entry.IsDirectory) {
                if (entry.Name != u"." && entry.Name != u"..")
                    pending.append(current + entry.Name + plat::PathDelim);
            } else {
                total += entry.Size;
            }
        });
    }
    return total;
}

QString GetTreeSizeInString(const QString& folder)
{
    if (!plat::DirectoryExists(folder))
        return QStringLiteral("NaN");
    return SizeInString(GetTreeSize(folder));
}

QString DecToHex(qint64 Dec)
{
    return QString::number(quint64(Dec), 16).toUpper();
}

qint64 HexToDec(const QString& Hex)
{
    return plat::StrToInt64(u'$' + Hex);
}

bool IsInIDE()
{
    // The development environment's own style is never active here.
    return false;
}

float NTKernelVersion()
{
    const plat::Shell::SystemVersion version = plat::Shell::GetSystemVersion();
    return float(version.Major + version.Minor / 10.0);
}

QString GetUserNm()
{
    return plat::Shell::UserName();
}

QString GetPathInAppData(const QString& appname, bool kivsoft, bool create, CAddDataType foldertype)
{
    // The original builds "C:\Users\<user>\AppData\Local\" (or Roaming, LocalLow) and, on old
    // systems, "C:\Documents and Settings\<user>\Application Data\" from fixed pieces and the
    // user name. Here the fixed pieces are the profile's XDG folders (Local: data home,
    // Roaming: config home, LocalLow: state home; old systems always the roaming one). The
    // user name is still asked for so that its failure reaches the caller as it does there.
    GetUserNm();

    plat::Shell::KnownFolder base = plat::Shell::kfLocalAppData;
    if (NTKernelVersion() < 6) {
        base = plat::Shell::kfRoamingAppData;
    } else {
        switch (foldertype) {
        case adtLocal:
            base = plat::Shell::kfLocalAppData;
            break;
        case adtRoaming:
            base = plat::Shell::kfRoamingAppData;
            break;
        case adtLocalLow:
            base = plat::Shell::kfLocalLowAppData;
            break;
        }
    }
    QString path = plat::IncludeTrailingPathDelimiter(plat::Shell::KnownFolderPath(base));

    if (kivsoft) {
        path += QStringLiteral("KivraSoftware") + plat::PathDelim;
        if (create && !plat::DirectoryExists(path))
            plat::ForceDirectories(path);
    }
    path += appname + plat::PathDelim;
    if (create && !plat::DirectoryExists(path))
        plat::ForceDirectories(path);
    return path;
}

}  // namespace kiv

namespace kiv {

namespace {

const QString kUserShellFolders =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");

// A known folder without its trailing delimiter, as the system's own expansions read.
QString knownFolderBase(plat::Shell::KnownFolder folder)
{
    QString path = plat::Shell::KnownFolderPath(folder);
    if (path.size() > 1 && path.endsWith(plat::PathDelim))
        path.chop(1);
    return path;
}

struct TokenRow {
    QString token;
    QString expansion;
};

QList<TokenRow> tokenTable()
{
    using namespace plat::Shell;
    const bool oldSystem = NTKernelVersion() < 6;
    // The home is "%UserProfile%" with a trailing delimiter on current systems, without on old ones.
    const QString home = oldSystem ? knownFolderBase(kfHome) : KnownFolderPath(kfHome);
    return {
        {QStringLiteral("%AppData%"), knownFolderBase(kfRoamingAppData)},
        {QStringLiteral("%LocalAppData%"), knownFolderBase(kfLocalAppData)},
        {QStringLiteral("%Public%"), knownFolderBase(kfPublic)},
        {QStringLiteral("%Temp%"), knownFolderBase(kfTemp)},
        {QStringLiteral("%UserProfile%"), home},
        {QStringLiteral("%AllUsersProfile%"), knownFolderBase(kfProgramData)},
        {QStringLiteral("%CommonProgramFiles%"), knownFolderBase(kfCommonProgramFiles)},
        {QStringLiteral("%CommonProgramFiles(x86)%"), knownFolderBase(kfCommonProgramFiles)},
        {QStringLiteral("%HomeDrive%"), KnownFolderPath(kfSystemRoot)},
        {QStringLiteral("%ProgramData%"), knownFolderBase(kfProgramData)},
        {QStringLiteral("%ProgramFiles%"), knownFolderBase(kfProgramFiles)},
        {QStringLiteral("%ProgramFiles(x86)%"), knownFolderBase(kfProgramFiles)},
        {QStringLiteral("%SystemDrive%"), QString()},  // the drive letter: nothing before the root here
        {QStringLiteral("%SystemRoot%"), KnownFolderPath(kfSystemRoot)},
    };
}

// The value to seed for a shell location, the home written as %USERPROFILE%; empty for none.
QString seedValue(TUserShellLocation location)
{
    using namespace plat::Shell;
    KnownFolder folder;
    switch (location) {
    case shlAppData: folder = kfRoamingAppData; break;
    case shlAppDataLocal: folder = kfLocalAppData; break;
    case shlDocuments: folder = kfDocuments; break;
    case shlPictures: folder = kfPictures; break;
    case shlDesktop: folder = kfDesktop; break;
    case shlMusic: folder = kfMusic; break;
    case shlVideos: folder = kfVideos; break;
    case shlStartMenu: folder = kfPrograms; break;
    case shlStartup: folder = kfStartup; break;
    case shlDownloads: folder = kfDownloads; break;
    case shlPrograms: folder = kfPrograms; break;
    default: return {};
    }
    const QString path = knownFolderBase(folder);
    const QString home = KnownFolderPath(kfHome);
    if (home.size() > 1 && path.startsWith(home))
        return QStringLiteral("%USERPROFILE%/") + path.mid(home.size());
    return path;
}

}  // namespace

bool StringToBoolean(const QString& text)
{
    return text == u"true" || text == u"1" || text == u"-1";
}

QString UserShellValueName(TUserShellLocation ShellLocation)
{
    switch (ShellLocation) {
    case shlUser: return {};
    case shlAppData: return QStringLiteral("AppData");
    case shlAppDataLocal: return QStringLiteral("Local AppData");
    case shlDocuments: return QStringLiteral("Personal");
    case shlPictures: return QStringLiteral("My Pictures");
    case shlDesktop: return QStringLiteral("Desktop");
    case shlMusic: return QStringLiteral("My Music");
    case shlVideos: return QStringLiteral("My Video");
    case shlNetwork: return QStringLiteral("NetHood");
    case shlRecent: return QStringLiteral("Recent");
    case shlStartMenu: return QStringLiteral("Start Menu");
    case shlStartup: return QStringLiteral("Startup");
    case shlDownloads: return QStringLiteral("{374DE290-123F-4565-9164-39C4925E467B}");
    case shlPrograms: return QStringLiteral("Programs");
    }
    return {};
}

void SeedUserShellFolders()
{
    try {
        for (int i = shlAppData; i <= shlPrograms; ++i) {
            const auto location = TUserShellLocation(i);
            const QString value = seedValue(location);
            const QString name = UserShellValueName(location);
            if (value.isEmpty() || plat::Registry::ValueExists(plat::HKEY_CURRENT_USER, kUserShellFolders, name))
                continue;
            plat::Registry::WriteExpandString(plat::HKEY_CURRENT_USER, kUserShellFolders, name, value);
        }
    } catch (const plat::EOSError&) {
        // A store that cannot be written leaves the values missing; readers then get "".
    }
}

QString GetUserShellLocation(TUserShellLocation ShellLocation)
{
    if (ShellLocation == shlUser)
        return ReplaceWinPath(QStringLiteral("%USERPROFILE%"));
    const QString name = UserShellValueName(ShellLocation);
    bool present = false;
    try {
        present = plat::Registry::ValueExists(plat::HKEY_CURRENT_USER, kUserShellFolders, name);
    } catch (const plat::EOSError&) {
    }
    if (!present)
        SeedUserShellFolders();
    return ReplaceWinPath(WinReg::GetStringValue(name, kUserShellFolders, plat::HKEY_CURRENT_USER, false));
}

QString ReplaceWinPath(const QString& SrcString)
{
    QString result = SrcString;
    for (const TokenRow& row : tokenTable())
        result.replace(row.token, row.expansion, Qt::CaseInsensitive);
    result.remove(QStringLiteral("%%"));
    return result;
}

}  // namespace kiv
