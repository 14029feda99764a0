#include "kiv/SysUtils.h"

#include "platform/Convert.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/Style.h"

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
    return plat::ActiveStyleName() == u"Mountain_Mist";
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
