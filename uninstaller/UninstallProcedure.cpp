/*
 * Checks the folder named in the install report, then removes shortcuts, folder contents and
 * registry entry, one stage per acting timer tick. Tick drives the run: the first stage stores
 * CheckInstallFolder's result in FCheck, which decides what the folder stage and the final removal
 * may touch. The folder stage either runs inside its tick or waits until FinishFolderStage
 * delivers a worker's result. A failed stage sets FUninstallError, and the next tick ends the run
 * before a further stage starts, so the registry entry goes last and stays after an earlier
 * failure.
 */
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
    // QFileInfo::isFile follows links and is false for one whose target is gone, so links are
    // recognised by the entry itself first.
    if (!entry.IsSymLink && !QFileInfo(path).isFile())
        return true;  // a pipe, a device or a socket
    // A failed deletion still counts as done when the entry has vanished meanwhile, for example
    // because another process removed it.
    if (plat::DeleteFile(path) || !plat::FindEntry(path, entry))
        return true;
    if (reason)
        *reason = QStringLiteral("The shortcut \"%1\" could not be removed.").arg(QDir::toNativeSeparators(path));
    return false;
}

// A path as the result page shows it: a long one keeps its start and its end, so the page's
// few lines still hold the whole message.
QString shownPath(const QString& path)
{
    constexpr qsizetype kShown = 64;
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= kShown)
        return native;
    // A path of 100 characters becomes its first 31, the ellipsis and its last 32, 64 in all.
    return native.left(kShown / 2 - 1) + QChar(0x2026) + native.right(kShown / 2);
}

}  // namespace

QString UninstallKeyPath(const QString& AppName)
{
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + AppName;
}

TOwnFiles OwnFilesOf(const QString& executablePath, const QString& reportPath)
{
    TOwnFiles own;
    const plat::Shell::TResolvedPath folder = plat::Shell::ResolveFolder(QFileInfo(executablePath).absolutePath());
    if (folder.Kind != plat::Shell::pkFolder)
        return own;
    own.Folder = folder.Path;
    const auto nameIn = [&](const QString& path) {
        const QFileInfo info(path);
        const plat::Shell::TResolvedPath parent = plat::Shell::ResolveFolder(info.absolutePath());
        // Both folders are compared with links resolved, so a path through a link still matches; a
        // file elsewhere gets an empty name, which FolderJob leaves out of its list.
        return parent.Kind == plat::Shell::pkFolder && parent.Path == own.Folder ? info.fileName() : QString();
    };
    own.Executable = nameIn(executablePath);
    own.Report = nameIn(reportPath);
    return own;
}

TFolderCheck CheckInstallFolder(const QString& installPath, const QString& ownFolder)
{
    const QString shown = shownPath(installPath);
    const auto refuse = [&](const QString& why) {
        return TFolderCheck{fvRefuse, {},
                            QStringLiteral("The install folder \"%1\" was left alone: %2. Nothing was removed.")
                                .arg(shown, why)};
    };
    const plat::Shell::TResolvedPath resolved = plat::Shell::ResolveFolder(installPath);
    switch (resolved.Kind) {
    case plat::Shell::pkMissing:
        return {fvSkip, {},
                QStringLiteral("The install folder \"%1\" was not there (%2), so no files were removed.")
                    .arg(shown, resolved.Reason)};
    case plat::Shell::pkOther:
    case plat::Shell::pkUnresolved:
        return refuse(resolved.Reason);
    case plat::Shell::pkFolder:
        break;
    }
    // The resolved paths must be equal as a whole, so a parent or a subfolder of the uninstaller's
    // folder is refused too.
    if (ownFolder.isEmpty() || resolved.Path != ownFolder)
        return refuse(QStringLiteral("it is not the folder this uninstaller is in"));
    // Even its own folder is never one the system or the user's other files need.
    for (const QString& path : {installPath, resolved.Path})
        if (const QString reason = plat::Shell::ProtectedFolderReason(path); !reason.isEmpty())
            return refuse(reason);
    return {fvRemove, resolved.Path, {}};
}

bool RemoveShortcuts(const AppOptions& settings, QString* reason)
{
    const QString name = settings.AppName + plat::Shell::ShortcutExtension();
    if (!isPlainFileName(settings.AppName))
        return true;
    bool ok = true;
    // The call stands before `&& ok`, so a failed start menu shortcut does not keep the desktop
    // one from being tried; if both fail, `reason` names the desktop one.
    if (settings.CreateStartMenu)
        ok = removeShortcut(kiv::GetUserShellLocation(kiv::shlPrograms), name, reason) && ok;
    if (settings.CreateDesktop)
        ok = removeShortcut(kiv::GetUserShellLocation(kiv::shlDesktop), name, reason) && ok;
    return ok;
}

bool RemoveProgramFromRegistry(const QString& AppName, QString* reason)
{
    kiv::WinReg::SetRegMode(2);
    // An empty name would leave the path of the key that holds the uninstall entries, and a '\'
    // would reach below a single entry.
    if (AppName.isEmpty() || AppName.contains(u'\\'))
        return true;
    if (kiv::WinReg::DeleteKey(UninstallKeyPath(AppName), plat::HKEY_LOCAL_MACHINE, false))
        return true;
    if (reason)
        *reason = QStringLiteral("The program's entry in the registry could not be removed.");
    return false;
}

bool StartFinalRemoval(const QString& folder)
{
    return plat::Shell::StartDelayedFolderRemoval(folder, 2);
}

plat::Shell::TFolderRemoval RunFolderJob(const TFolderJob& job, const std::function<bool(qint64)>& progress)
{
    return plat::Shell::RemoveFolderContents(job.Folder, job.Keep, progress);
}

TFolderJob TUninstallProcedure::FolderJob() const
{
    TFolderJob job{FCheck.Folder, {}};
    for (const QString& name : {Own.Executable, Own.Report})
        if (!name.isEmpty())
            job.Keep << name;
    return job;
}

void TUninstallProcedure::FinishFolderStage(const plat::Shell::TFolderRemoval& removal)
{
    // Cleared for every outcome, as Tick does nothing while it is set: on success the next tick
    // runs stage 3, on failure it ends the run.
    FWaiting = false;
    if (removal.LeftCount == 0 && !removal.Stopped)
        return;
    FUninstallError = true;
    const QString folder = shownPath(FCheck.Folder);
    if (removal.LeftCount == 0) {
        FFailureReason = QStringLiteral("The removal of \"%1\" was stopped; the program's entry was kept.").arg(folder);
        return;
    }
    // The first of them: "path: reason".
    const QString first = removal.Left.value(0);
    // The last ": " separates the reason, so a path such as "a: b.txt" stays whole; only the path
    // part is shortened for display.
    const qsizetype colon = first.lastIndexOf(QStringLiteral(": "));
    FFailureReason = QStringLiteral("%1 in \"%2\" could not be removed, so the program's entry was kept. %3")
                         .arg(removal.LeftCount == 1 ? QStringLiteral("1 item")
                                                     : QStringLiteral("%1 items").arg(removal.LeftCount),
                              folder, colon < 0 ? first : shownPath(first.left(colon)) + first.mid(colon));
    if (removal.LeftCount > 1)
        FFailureReason += QStringLiteral(" (and %1 more)").arg(removal.LeftCount - 1);
}

bool TUninstallProcedure::FinalRemovalDue() const
{
    // A run that skipped a missing folder ends in success as well, but FCheck then names no folder
    // to remove.
    return FFinished && !FUninstallError && FCheck.Verdict == fvRemove;
}

bool TUninstallProcedure::Tick(int max)
{
    if (FWaiting)
        return false;
    // With `max` 100 the four acting ticks of a full run set 0, 33, 67 and 100, as the position
    // counts the stages begun before this tick. The conversion to double keeps 1 / 3 from becoming
    // 0.
    FPosition = int(kiv::RoundHalfEven(double(FUninstallStep) / MAX_STEP * max));
    ++FUninstallStep;
    // The caller must stop ticking once this returns true: another tick after a full run would set
    // 4 / 3 of `max`, 133.
    if (FUninstallStep > MAX_STEP || FUninstallError) {
        FFinished = true;
        return true;
    }
    bool ok = true;
    switch (FUninstallStep) {
    case 1:
        // The report is checked before anything is removed: a report that names another
        // folder removes neither shortcuts nor folder nor entry.
        FCheck = CheckInstallFolder(Settings.InstallPath, Own.Folder);
        if (FCheck.Verdict == fvRefuse) {
            FFailureReason = FCheck.Note;
            ok = false;
        } else {
            ok = RemoveShortcuts(Settings, &FFailureReason);
        }
        break;
    case 2:
        if (FCheck.Verdict == fvSkip) {
            FNote = FCheck.Note;
            break;
        }
        // Set before the job runs, because FinishFolderStage clears it; with a background worker
        // it stays set and holds the ticks back.
        FWaiting = true;
        if (!FBackground)
            FinishFolderStage(RunFolderJob(FolderJob()));
        return false;
    case 3:
        ok = RemoveProgramFromRegistry(Settings.AppName, &FFailureReason);
        break;
    }
    if (!ok)
        FUninstallError = true;
    return false;
}

}  // namespace uninstaller
