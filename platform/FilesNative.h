#pragma once

// The system calls under Files.h, one implementation per system (FilesPosix.cpp here). Files.cpp
// builds everything else from these, so a Windows port only has to provide this file's functions.

#include "platform/Files.h"

#include <QString>

#include <functional>

namespace plat::native {

// Every entry of `folder` except "." and "..", in the system's order, links not followed.
// False with the system's reason when the folder cannot be opened.
bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit, QString* reason);

// The entry at `path` itself (a link is reported, not followed); false when nothing is there.
bool FindEntry(const QString& path, FileEntry& entry);

// Each answers an empty text on success, else the system's reason.
QString MakeDirectory(const QString& path);
QString RemoveFile(const QString& path);       // a file or a link
QString RemoveDirectory(const QString& path);  // an empty folder

}  // namespace plat::native
