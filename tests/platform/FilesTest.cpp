#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <utility>

#include <sys/resource.h>

using namespace plat;

namespace {

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList names(const QList<FileEntry>& entries)
{
    QStringList result;
    for (const FileEntry& entry : entries)
        result.append(entry.Name);
    return result;
}

const FileEntry* byName(const QList<FileEntry>& entries, const QString& name)
{
    for (const FileEntry& entry : entries) {
        if (entry.Name == name)
            return &entry;
    }
    return nullptr;
}

// Permissions do not hold for a privileged user (tests may run as root); such cases skip.
bool permissionsApply(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + "/probe");
    const bool blocked = !probe.open(QIODevice::WriteOnly);
    probe.remove();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return blocked;
}

}  // namespace

TEST(Files, CompareFileNamesUsesUpperCasedCodeUnits)
{
    const struct {
        QString a;
        QString b;
        int sign;
    } cases[] = {
        {"document10.doc", "document2.doc", -1},
        {"a", "B", -1},
        {"B", "a", 1},
        {"Readme.TXT", "README.txt", 0},
        {"a", "ab", -1},
        {"", "a", -1},
        // Upper-casing, not lower-casing: '_' (0x5F) sorts after 'A' (0x41).
        {"_a", "a", 1},
        {"é", "z", 1},
        // Code units, not code points: a surrogate (D83D) sorts before U+FF21.
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xBC\xA1"), -1},
    };
    for (const auto& c : cases) {
        const int result = CompareFileNames(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
}

TEST(Files, ListFolderGivesEntriesInFileSystemOrder)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name : {"document2.doc", "document10.doc", "b.txt", "A.txt", "_under", ".hidden", "Zeta"})
        writeRaw(root + "/" + name, "12345");
    ASSERT_TRUE(QDir(root).mkdir("sub"));
    ASSERT_TRUE(QDir(root).mkdir("Sub2"));

    bool ok = false;
    const QList<FileEntry> entries = ListFolder(root, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(names(entries), QStringList({".hidden", "A.txt", "b.txt", "document10.doc", "document2.doc", "sub",
                                           "Sub2", "Zeta", "_under"}));

    const FileEntry* hidden = byName(entries, ".hidden");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->IsHidden);
    EXPECT_FALSE(hidden->IsDirectory);
    EXPECT_EQ(hidden->Size, 5);
    const FileEntry* sub = byName(entries, "sub");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->IsDirectory);
    EXPECT_FALSE(sub->IsHidden);
    EXPECT_EQ(sub->Size, 0);

    EXPECT_EQ(ListFiles(root), QStringList({root + "/.hidden", root + "/A.txt", root + "/b.txt",
                                            root + "/document10.doc", root + "/document2.doc", root + "/Zeta",
                                            root + "/_under"}));
    // A trailing delimiter on the folder changes nothing.
    EXPECT_EQ(ListFiles(root + "/"), ListFiles(root));
}

TEST(Files, NamesDifferingOnlyInCaseKeepAStableOrder)
{
    QTemporaryDir dir;
    for (const char* name : {"note", "NOTE", "Note"})
        writeRaw(dir.path() + "/" + name, "");
    EXPECT_EQ(names(ListFolder(dir.path())), QStringList({"NOTE", "Note", "note"}));
}

TEST(Files, ListingWhatIsNotAFolderFails)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/plain.txt";
    writeRaw(file, "x");
    for (const QString& path : {dir.path() + "/missing", file, QString()}) {
        bool ok = true;
        EXPECT_TRUE(ListFolder(path, &ok).isEmpty());
        EXPECT_FALSE(ok) << path.toStdString();
        EXPECT_FALSE(EnumerateFolder(path, [](const FileEntry&) {}));
        EXPECT_TRUE(ListFiles(path).isEmpty());
    }
}

TEST(Files, UnreadableFolderIsNotListed)
{
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkdir(locked));
    writeRaw(locked + "/inside.txt", "x");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    bool ok = true;
    const QList<FileEntry> entries = ListFolder(locked, &ok);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (ok)
        GTEST_SKIP() << "a folder with no permissions is still readable here (running as root)";
    EXPECT_TRUE(entries.isEmpty());
}

TEST(Files, LinksAreReportedAndNeverFollowed)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString outside = root + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    writeRaw(outside + "/keep.txt", "precious");
    const QString tree = root + "/tree";
    ASSERT_TRUE(QDir().mkpath(tree));
    writeRaw(tree + "/file.txt", "0123456789");
    const std::pair<const char*, QString> links[] = {
        {"to-folder", outside}, {"to-file", tree + "/file.txt"}, {"dangling", root + "/nowhere"}, {"loop", tree}};
    for (const auto& [name, target] : links)
        ASSERT_TRUE(QFile::link(target, tree + "/" + name));

    QList<FileEntry> entries;
    ASSERT_TRUE(EnumerateFolder(tree, [&](const FileEntry& entry) { entries.append(entry); }));
    ASSERT_EQ(entries.size(), 5);
    for (const auto& [name, target] : links) {
        const FileEntry* link = byName(entries, name);
        ASSERT_TRUE(link) << name;
        EXPECT_TRUE(link->IsSymLink) << name;
        EXPECT_FALSE(link->IsDirectory) << name;
        // A link's own size is the length of the path it holds.
        EXPECT_EQ(link->Size, QFile::encodeName(target).size()) << name;
    }
    const FileEntry* file = byName(entries, "file.txt");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsSymLink);
    EXPECT_EQ(file->Size, 10);

    FileEntry entry;
    ASSERT_TRUE(FindEntry(tree + "/to-folder", entry));
    EXPECT_EQ(entry.Name, "to-folder");
    EXPECT_TRUE(entry.IsSymLink);
    EXPECT_FALSE(entry.IsDirectory);
    ASSERT_TRUE(FindEntry(tree + "/", entry));
    EXPECT_EQ(entry.Name, "tree");
    EXPECT_TRUE(entry.IsDirectory);
    EXPECT_TRUE(FindEntry(tree + "/dangling", entry));
    EXPECT_FALSE(FindEntry(root + "/nowhere", entry));

    // Existence looks through a link; the file list leaves out links to folders.
    EXPECT_TRUE(FileExists(tree + "/to-file"));
    EXPECT_FALSE(FileExists(tree + "/dangling"));
    EXPECT_TRUE(DirectoryExists(tree + "/to-folder"));
    EXPECT_FALSE(FileExists(tree + "/to-folder"));
    EXPECT_EQ(ListFiles(tree), QStringList({tree + "/dangling", tree + "/file.txt", tree + "/to-file"}));

    // Deleting the tree removes the links themselves, never what they point to.
    EXPECT_TRUE(DeleteTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(readRaw(outside + "/keep.txt"), "precious");
}

TEST(Files, DeleteFileAndDeleteTree)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeRaw(root + "/target.txt", "target");
    ASSERT_TRUE(QFile::link(root + "/target.txt", root + "/link"));
    ASSERT_TRUE(QDir().mkpath(root + "/a/b/c"));
    writeRaw(root + "/a/b/c/deep.txt", "x");
    writeRaw(root + "/a/.hidden", "x");

    EXPECT_TRUE(DeleteFile(root + "/link"));
    EXPECT_EQ(readRaw(root + "/target.txt"), "target");
    EXPECT_FALSE(DeleteFile(root + "/link"));
    EXPECT_FALSE(DeleteFile(root + "/a"));
    EXPECT_TRUE(QFileInfo::exists(root + "/a"));
    EXPECT_TRUE(DeleteFile(root + "/target.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/target.txt"));

    EXPECT_TRUE(DeleteTree(root + "/a/"));
    EXPECT_FALSE(QFileInfo::exists(root + "/a"));
    EXPECT_FALSE(DeleteTree(root + "/a"));
}

TEST(Files, ForceDirectoriesCreatesParentsOrRaises)
{
    QTemporaryDir dir;
    const QString deep = dir.path() + "/one/two//three/";
    ForceDirectories(deep);
    EXPECT_TRUE(DirectoryExists(dir.path() + "/one/two/three"));
    ForceDirectories(deep);  // existing: nothing to do

    const QString file = dir.path() + "/blocker";
    writeRaw(file, "x");
    try {
        ForceDirectories(file + "/sub/folder");
        FAIL() << "no error for a file in the way";
    } catch (const EInOutError& error) {
        // The folder asked for and what is in its way.
        EXPECT_TRUE(error.Message().contains(file + "/sub/folder")) << error.what();
        EXPECT_TRUE(error.Message().contains("\"" + file + "\" exists")) << error.what();
    }
    EXPECT_THROW(ForceDirectories(QString()), EInOutError);
}

TEST(Files, ReadFileBytesRaisesForWhatIsNotAReadableFile)
{
    QTemporaryDir dir;
    writeRaw(dir.path() + "/data.bin", QByteArray("\0\x01\xFF", 3));
    EXPECT_EQ(ReadFileBytes(dir.path() + "/data.bin"), QByteArray("\0\x01\xFF", 3));
    for (const QString& path : {dir.path() + "/missing", dir.path()}) {
        try {
            ReadFileBytes(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const EInOutError& error) {
            EXPECT_TRUE(error.Message().contains(path)) << error.what();
        }
    }
}

TEST(Files, WriteFileAtomicReplacesContent)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/settings.ini";
    WriteFileAtomic(path, "first");
    EXPECT_EQ(readRaw(path), "first");
    WriteFileAtomic(path, "second, longer");
    EXPECT_EQ(readRaw(path), "second, longer");
    CreateEmptyFile(path);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList({"settings.ini"}));
}

TEST(Files, FailedAtomicWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path();

    // The target is a folder, or its folder does not exist.
    ASSERT_TRUE(QDir().mkdir(folder + "/taken"));
    for (const QString& path : {folder + "/taken", folder + "/missing/file.txt"}) {
        try {
            WriteFileAtomic(path, "data");
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const EInOutError& error) {
            EXPECT_TRUE(error.Message().contains(path)) << error.what();
        }
    }
    EXPECT_TRUE(DirectoryExists(folder + "/taken"));

    // The write itself fails half-way: the file-size limit stops it after 4 KB.
    const QString path = folder + "/document1.doc";
    writeRaw(path, "old content");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    QString message;
    try {
        WriteFileAtomic(path, QByteArray(64 * 1024, 'n'));
    } catch (const EInOutError& error) {
        raised = true;
        message = error.Message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(readRaw(path), "old content");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"document1.doc"}));
}

TEST(Files, AtomicWriteIntoAReadOnlyFolderFails)
{
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkdir(locked));
    writeRaw(locked + "/formset.ini", "800\r\n");
    if (!permissionsApply(locked))
        GTEST_SKIP() << "a read-only folder is still writable here (running as root)";
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(WriteFileAtomic(locked + "/formset.ini", "900\r\n"), EInOutError);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readRaw(locked + "/formset.ini"), "800\r\n");
}
