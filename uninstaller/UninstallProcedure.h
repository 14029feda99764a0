#pragma once

// The three timed stages of an uninstall (shortcuts, install folder, uninstall entry) and the
// final removal of what is left of the folder, without any window: the window's stage timer
// calls Tick once a second and shows Position.
//
// The only folder ever removed is the one the uninstaller runs from, where its report lies:
// the report's InstallPath must name that very folder (".." and links resolved), or the run
// removes nothing and fails at its first stage. The uninstaller's own program file and its
// report stay until the final removal after the program has ended, so a run cut short can
// always be run again.

#include "uninstaller/InstallReport.h"

#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace uninstaller {

constexpr int MAX_STEP = 3;

// The uninstall entry of a program below HKEY_LOCAL_MACHINE (64-bit view).
QString UninstallKeyPath(const QString& AppName);

// Where the uninstaller runs from: its folder (links resolved) and the names, directly in it,
// of its program file and its report.
struct TOwnFiles {
    QString Folder;
    QString Executable;
    QString Report;
};
// From the full paths of the program file and of the report; a file outside the folder of
// the program file is not one of its own.
TOwnFiles OwnFilesOf(const QString& executablePath, const QString& reportPath);

// What the report's InstallPath allows.
enum TFolderVerdict : quint8 {
    fvRemove,  // it is the uninstaller's own folder: Folder is removed
    fvSkip,    // nothing is there: no folder is removed, the run goes on (Note says so)
    fvRefuse,  // anything else: nothing is removed and the run fails (Note says why)
};
struct TFolderCheck {
    TFolderVerdict Verdict = fvRefuse;
    QString Folder;
    QString Note;
};
TFolderCheck CheckInstallFolder(const QString& installPath, const QString& ownFolder);

// Stage 1: the program's shortcut (AppName + the shortcut extension) in the programs folder
// when `CreateStartMenu`, then on the desktop when `CreateDesktop`. Only a regular file or a
// link with exactly that name directly in the shell folder is removed; a name that is no
// plain file name, a shell folder that is unknown and a missing shortcut are skipped. False
// with `reason` when a deletion failed.
bool RemoveShortcuts(const AppOptions& settings, QString* reason);

// Stage 3: deletes the uninstall entry in the 64-bit view. Nothing is deleted for an empty
// name or one holding a '\'. False with `reason` when the store refused the deletion (a
// missing entry is no error).
bool RemoveProgramFromRegistry(const QString& AppName, QString* reason);

// The final removal: `folder` two seconds from now, in a process that outlives the
// uninstaller. False, and nothing scheduled, for a protected folder or when it cannot start.
bool StartFinalRemoval(const QString& folder);

// Stage 2's work, which may run on any thread: everything in Folder but the names in Keep.
struct TFolderJob {
    QString Folder;
    QStringList Keep;
};
plat::Shell::TFolderRemoval RunFolderJob(const TFolderJob& job, const std::function<bool(qint64)>& progress = {});

class TUninstallProcedure {
public:
    TUninstallProcedure(AppOptions settings, TOwnFiles own) : Settings(std::move(settings)), Own(std::move(own)) {}

    // One tick of the stage timer. Sets the bar's position (UninstallStep / MAX_STEP of
    // `max`, halves to even), then runs the next stage; true when the run has finished and
    // the result page is due (no further stage ran). While the folder stage waits for its
    // work, a tick does nothing.
    bool Tick(int max = 100);

    // With this set, stage 2 does not run inside its tick: the procedure then waits
    // (FolderStageWaiting) until FinishFolderStage hands it the result of FolderJob.
    void SetFolderStageInBackground(bool background) { FBackground = background; }
    bool FolderStageWaiting() const { return FWaiting; }
    TFolderJob FolderJob() const;
    void FinishFolderStage(const plat::Shell::TFolderRemoval& removal);

    int Position() const { return FPosition; }
    int UninstallStep() const { return FUninstallStep; }
    bool UninstallError() const { return FUninstallError; }
    // What made the failed stage fail, for the failure page.
    QString FailureReason() const { return FFailureReason; }
    // What the success page adds (a folder that was not there), else empty.
    QString Note() const { return FNote; }
    // The run succeeded on the uninstaller's own folder: Close removes what is left of it.
    bool FinalRemovalDue() const;
    QString FinalRemovalFolder() const { return FCheck.Folder; }

    const AppOptions Settings;
    const TOwnFiles Own;

private:
    int FUninstallStep = 0;
    bool FUninstallError = false;
    bool FBackground = false;
    bool FWaiting = false;
    bool FFinished = false;
    int FPosition = 0;
    TFolderCheck FCheck;
    QString FFailureReason;
    QString FNote;
};

}  // namespace uninstaller
