#include "uninstaller/UninstallProcedure.h"

#include "kiv/Rounding.h"
#include "kiv/SysUtils.h"
#include "kiv/WinRegister.h"

#include "platform/Files.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>

namespace uninstaller {

namespace {

// A name that stays directly in the folder it is joined to.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

// Removes the shortcut `name` directly in `folder`: true when it is gone or was never there
// (or is something other than a file or a link, which is not ours to remove).
bool removeShortcut(const QString& folder, const QString& name, QString* reason)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return true;
    const QString path = folder.endsWith(plat::PathDelim) ? folder + name : folder + plat::PathDelim + name;
    plat::FileEntry entry;
    if (!plat::FindEntry(path, entry) || entry.IsDirectory)
        return true;
    if (!entry.IsSymLink && !QFileInfo(path).isFile())
        return true;  // a pipe, a device or a socket
    if (plat::DeleteFile(path) || !plat::FindEntry(path, entry))
        return true;
    if (reason)
        *reason = QStringLiteral("The shortcut \"%1\" could not be removed.").arg(QDir::toNativeSeparators(path));
    return false;
}

}  // namespace

QString UninstallKeyPath(const QString& AppName)
{
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + AppName;
}

bool RemoveShortcuts(const AppOptions& settings, QString* reason)
{
    const QString name = settings.AppName + plat::Shell::ShortcutExtension();
    if (!isPlainFileName(settings.AppName))
        return true;
    bool ok = true;
    if (settings.CreateStartMenu)
        ok = removeShortcut(kiv::GetUserShellLocation(kiv::shlPrograms), name, reason) && ok;
    if (settings.CreateDesktop)
        ok = removeShortcut(kiv::GetUserShellLocation(kiv::shlDesktop), name, reason) && ok;
    return ok;
}

bool RemoveInstallFolder(const QString& installPath, QString* reason)
{
    const QString protectedReason = plat::Shell::ProtectedFolderReason(installPath);
    if (!protectedReason.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("The install folder \"%1\" was left alone: %2.")
                          .arg(QDir::toNativeSeparators(installPath), protectedReason);
        return false;
    }
    const QString folder = QDir::cleanPath(installPath);
    // Only a folder (or a link to one, which goes as a link) is removed; a file of that
    // name is not what the report names.
    plat::FileEntry entry;
    if (!plat::FindEntry(folder, entry) || !plat::DirectoryExists(folder))
        return true;
    // What cannot be deleted now (files in use) is left for the final removal.
    plat::DeleteTree(folder);
    return true;
}

bool RemoveProgramFromRegistry(const QString& AppName, QString* reason)
{
    kiv::WinReg::SetRegMode(2);
    if (AppName.isEmpty() || AppName.contains(u'\\'))
        return true;
    if (kiv::WinReg::DeleteKey(UninstallKeyPath(AppName), plat::HKEY_LOCAL_MACHINE, false))
        return true;
    if (reason)
        *reason = QStringLiteral("The program's entry in the registry could not be removed.");
    return false;
}

bool StartFinalRemoval(const QString& installPath)
{
    if (!plat::DirectoryExists(installPath))
        return plat::Shell::ProtectedFolderReason(installPath).isEmpty();
    return plat::Shell::StartDelayedFolderRemoval(installPath, 2);
}

bool TUninstallProcedure::Tick(int max)
{
    FPosition = int(kiv::RoundHalfEven(double(FUninstallStep) / MAX_STEP * max));
    ++FUninstallStep;
    if (FUninstallStep > MAX_STEP || FUninstallError)
        return true;
    bool ok = true;
    switch (FUninstallStep) {
    case 1:
        ok = RemoveShortcuts(Settings, &FFailureReason);
        break;
    case 2:
        ok = RemoveInstallFolder(Settings.InstallPath, &FFailureReason);
        break;
    case 3:
        ok = RemoveProgramFromRegistry(Settings.AppName, &FFailureReason);
        break;
    }
    FUninstallError = !ok;
    return false;
}

}  // namespace uninstaller
