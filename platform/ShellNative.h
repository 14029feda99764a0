#pragma once

// The system calls under Shell.h, one implementation per system (ShellPosix.cpp here).

#include "platform/Shell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace plat::native {

// The real user's entry in the user database; Error holds the system's error when it has none.
struct UserEntry {
    QString Name;
    QString Home;
    int Error = 0;
};
UserEntry CurrentUser();

// `bytes` resolved by the system, every link followed; pkMissing when nothing is there.
Shell::TResolvedPath ResolveBytes(const QByteArray& bytes);

// The mount points below `folder` (not the folder itself), from the kernel's table.
QStringList MountsInside(const QString& folder);

// Starts a detached removal of the folder `path` (already checked) after `delaySeconds`, staying
// on its file system; false when it could not be started.
bool StartDelayedRemoval(const QString& path, int delaySeconds);

// Removes (or with `remove` false only counts) what is inside `folder` but the `keep` names,
// staying on the mount it starts on; `visited` counts the entries handled. `progress` is asked
// every few hundred entries and stops the walk when it answers false.
Shell::TFolderRemoval WalkFolder(const QString& folder, const QStringList& keep, bool remove,
                                 const std::function<bool(qint64)>& progress, qint64& visited);

}  // namespace plat::native
