#include "platform/FolderWatcher.h"

#include "support/EventLoop.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

TEST(FolderWatcherTest, AddedRemovedAndRenamedFilesAndTheWatchedFileAreReported)
{
    QTemporaryDir dir;
    const QString watched = WriteFileIn(dir, QStringLiteral("open.doc"), "v1");
    plat::FolderWatcher watcher;
    int folderChanges = 0;
    QStringList fileChanges;
    watcher.OnFolderChanged = [&] { ++folderChanges; };
    watcher.OnFileChanged = [&](const QString& path) { fileChanges.append(path); };
    ASSERT_TRUE(watcher.WatchFolder(dir.path()));
    watcher.WatchFile(watched);

    WriteFileIn(dir, QStringLiteral("new.doc"), "added");
    EXPECT_TRUE(RunUntil([&] { return folderChanges > 0; }));

    folderChanges = 0;
    QFile::remove(dir.filePath(QStringLiteral("new.doc")));
    EXPECT_TRUE(RunUntil([&] { return folderChanges > 0; }));

    // The open file replaced by a rename over it, as sync tools write: the folder changes, and the
    // new file is watched by its path from then on.
    folderChanges = 0;
    WriteFileIn(dir, QStringLiteral(".open.doc.tmp"), "v2");
    ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath(QStringLiteral(".open.doc.tmp"))).constData(),
                          QFile::encodeName(watched).constData()),
              0);
    EXPECT_TRUE(RunUntil([&] { return folderChanges > 0; }));
    fileChanges.clear();
    WriteBytes(watched, "v3 written in place");
    EXPECT_TRUE(RunUntil([&] { return fileChanges.contains(watched); }));

    // A folder that does not exist cannot be watched.
    EXPECT_FALSE(watcher.WatchFolder(dir.filePath(QStringLiteral("missing"))));
}
