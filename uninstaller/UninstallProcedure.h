#pragma once

// The three timed stages of an uninstall (shortcuts, install folder, uninstall entry) and the
// final removal of what is left of the folder, without any window: the window's stage timer
// calls Tick once a second and shows Position.

#include "uninstaller/InstallReport.h"

#include <QString>

namespace uninstaller {

constexpr int MAX_STEP = 3;

// The uninstall entry of a program below HKEY_LOCAL_MACHINE (64-bit view).
QString UninstallKeyPath(const QString& AppName);

// Stage 1: the program's shortcut (AppName + the shortcut extension) in the programs folder
// when `CreateStartMenu`, then on the desktop when `CreateDesktop`. Only a regular file or a
// link with exactly that name directly in the shell folder is removed; a name that is no
// plain file name, a shell folder that is unknown and a missing shortcut are skipped. False
// with `reason` when a deletion failed.
bool RemoveShortcuts(const AppOptions& settings, QString* reason);

// Stage 2: the install folder with everything in it, as far as it can be removed (links are
// removed as links, never followed). A missing folder is no error. False with `reason`, and
// nothing touched, when the folder is protected (see plat::Shell::ProtectedFolderReason).
bool RemoveInstallFolder(const QString& installPath, QString* reason);

// Stage 3: deletes the uninstall entry in the 64-bit view. Nothing is deleted for an empty
// name or one holding a '\'. False with `reason` when the store refused the deletion (a
// missing entry is no error).
bool RemoveProgramFromRegistry(const QString& AppName, QString* reason);

// The final removal: the install folder two seconds from now, in a process that outlives the
// uninstaller. False, and nothing scheduled, for a protected folder or when it cannot start.
bool StartFinalRemoval(const QString& installPath);

class TUninstallProcedure {
public:
    explicit TUninstallProcedure(AppOptions settings) : Settings(std::move(settings)) {}

    // One tick of the stage timer. Sets the bar's position (UninstallStep / MAX_STEP of
    // `max`, halves to even), then runs the next stage; true when the run has finished and
    // the result page is due (no further stage ran).
    bool Tick(int max = 100);

    int Position() const { return FPosition; }
    int UninstallStep() const { return FUninstallStep; }
    bool UninstallError() const { return FUninstallError; }
    // What made the failed stage fail, for the failure page.
    QString FailureReason() const { return FFailureReason; }

    const AppOptions Settings;

private:
    int FUninstallStep = 0;
    bool FUninstallError = false;
    int FPosition = 0;
    QString FFailureReason;
};

}  // namespace uninstaller
