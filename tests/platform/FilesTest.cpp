/*
 * Checks the file functions against a real file system: listings, links, deletion, reads that
 * refuse what is not a regular file or is too large, and atomic writes that leave either the old
 * content or the new. Trees are built with raw Qt and system calls, apart from the code under
 * test, and the disk is read back the same way after a call. Some tests change state of the whole
 * process, such as the file-size limit or the write fault, and put it back before they check
 * results. Permission tests must run as an ordinary user, since mode bits do not hold back root.
 */
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "support/ScopeExit.h"
#include "support/SmallDisk.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it, so the test runs on with
// the file missing or incomplete. WriteOnly empties a file that is already there.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readRaw(const QString& path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Keeps the order of the entries, so that comparing the result checks the sorting too.
QStringList names(const QList<FileEntry>& entries)
{
    QStringList result;
    for (const FileEntry& entry : entries)
        result.append(entry.Name);
    return result;
}

// The pointer leads into the caller's list and holds only while that list lives unchanged, so do
// not pass a temporary. nullptr means that no entry has the name.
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
    // Takes the write permission away and then tries to create a file, which fails only for a user
    // whom mode bits bind. Afterwards the owner has all rights, whatever they were before, so a
    // caller that wants the folder locked must lock it again.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + "/probe");
    const bool blocked = !probe.open(QIODevice::WriteOnly);
    // For a privileged user the open has created the probe, which would otherwise show up in later
    // listings of the folder.
    probe.remove();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return blocked;
}

}  // namespace

TEST(Files, CompareFileNamesUsesUpperCasedCodeUnits)
{
    // Digits are compared as characters, not as numbers: `document10.doc` comes before
    // `document2.doc` because '1' is below '2'.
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
        // Only the sign is promised, not the size. A result of -42, for example, gives 0 - 1 = -1.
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
    // Files and folders share one order: '.' (0x2E) comes before the letters and '_' (0x5F) after
    // the upper-cased ones, which end at 'Z' (0x5A). `sub` precedes `Sub2` as the shorter of two
    // names that begin alike.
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
    // A folder counts as 0 bytes; the size that the file system itself keeps for a folder is not
    // passed on.
    EXPECT_EQ(sub->Size, 0);

    // ListFiles keeps the same order and gives full paths, hidden files included, but leaves out
    // `sub` and `Sub2`.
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
    // CompareFileNames takes the three for equal, so a second, case-sensitive comparison must
    // settle them: 'O' (0x4F) is below 'o' (0x6F), and 'N' below 'n'. Without it the order could
    // depend on how the file system happens to return the entries.
    EXPECT_EQ(names(ListFolder(dir.path())), QStringList({"NOTE", "Note", "note"}));
}

TEST(Files, ListingWhatIsNotAFolderFails)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/plain.txt";
    writeRaw(file, "x");
    // The empty path must fail as well and not stand for the current folder.
    for (const QString& path : {dir.path() + "/missing", file, QString()}) {
        // Starts as the opposite of what is expected, so that the check proves ListFolder sets it
        // on failure.
        bool ok = true;
        EXPECT_TRUE(ListFolder(path, &ok).isEmpty());
        EXPECT_FALSE(ok) << path.toStdString();
        EXPECT_FALSE(EnumerateFolder(path, [](const FileEntry&) {}));
        EXPECT_TRUE(ListFiles(path).isEmpty());
    }
}

TEST(Files, UnreadableFolderIsNotListed)
{
    RUN_WITHOUT_PRIVILEGES();
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkdir(locked));
    writeRaw(locked + "/inside.txt", "x");
    // No permission is left at all, so even the owner cannot read the folder.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    bool ok = true;
    const QList<FileEntry> entries = ListFolder(locked, &ok);
    // Given back before the checks, because QTemporaryDir could not clear away a folder it may not
    // enter.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ok);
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
    // Each link is a trap for code that follows links: `loop` leads back to its own folder, so a
    // walk would go round in it, and through `to-folder` a deletion would reach keep.txt.
    const std::pair<const char*, QString> links[] = {
        {"to-folder", outside}, {"to-file", tree + "/file.txt"}, {"dangling", root + "/nowhere"}, {"loop", tree}};
    for (const auto& [name, target] : links)
        ASSERT_TRUE(QFile::link(target, tree + "/" + name));

    QList<FileEntry> entries;
    ASSERT_TRUE(EnumerateFolder(tree, [&](const FileEntry& entry) { entries.append(entry); }));
    // file.txt and the four links; `.` and `..` are not reported.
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
    // FindEntry describes the path itself, not what a link leads to. So `to-folder` is no
    // directory here, and `dangling` is found below although its target does not exist.
    ASSERT_TRUE(FindEntry(tree + "/to-folder", entry));
    EXPECT_EQ(entry.Name, "to-folder");
    EXPECT_TRUE(entry.IsSymLink);
    EXPECT_FALSE(entry.IsDirectory);
    // The trailing slash must be dropped before the name is taken, or the name would come out
    // empty.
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
    // The dangling link stays in the list although FileExists denies it, so a caller cannot count
    // on every listed path being readable.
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

    // Removes the link and leaves its target alone, as the next check shows.
    EXPECT_TRUE(DeleteFile(root + "/link"));
    EXPECT_EQ(readRaw(root + "/target.txt"), "target");
    // What is already gone gives false, and so does a folder, which stays in place: folders are
    // left to DeleteTree.
    EXPECT_FALSE(DeleteFile(root + "/link"));
    EXPECT_FALSE(DeleteFile(root + "/a"));
    EXPECT_TRUE(QFileInfo::exists(root + "/a"));
    EXPECT_TRUE(DeleteFile(root + "/target.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/target.txt"));

    // A folder can be removed only once it is empty, so DeleteTree has to find `.hidden` and go
    // down to deep.txt before `a` itself can go. The trailing slash makes no difference.
    EXPECT_TRUE(DeleteTree(root + "/a/"));
    EXPECT_FALSE(QFileInfo::exists(root + "/a"));
    EXPECT_FALSE(DeleteTree(root + "/a"));
}

TEST(Files, ForceDirectoriesCreatesParentsOrRaises)
{
    QTemporaryDir dir;
    // Neither the doubled nor the trailing slash adds a level: the folders made are one, two and
    // three.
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
    // An empty path raises and does not pass for a folder that already exists.
    EXPECT_THROW(ForceDirectories(QString()), EInOutError);
}

TEST(Files, ReadFileBytesRaisesForWhatIsNotAReadableFile)
{
    QTemporaryDir dir;
    // The length has to be given: the data begins with a zero byte, where a plain C string would
    // end with nothing in it.
    writeRaw(dir.path() + "/data.bin", QByteArray("\0\x01\xFF", 3));
    EXPECT_EQ(ReadFileBytes(dir.path() + "/data.bin"), QByteArray("\0\x01\xFF", 3));
    // Linux lets a folder be opened for reading and fails only the read itself, so a reader that
    // checked no more than the open would take the folder for an empty file.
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
    // On a path that exists this empties the file: its 14 bytes become 0.
    CreateEmptyFile(path);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // Hidden entries are asked for because the temporary files of a write have names that begin
    // with a dot.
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
            // The error has to name the path the caller gave, not that of a temporary file the
            // user has never heard of.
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
    // Only the soft limit is lowered. An ordinary process cannot raise its hard limit again, so
    // lowering that one would make the restore below fail.
    limited.rlim_cur = 4096;
    // A write beyond the limit sends SIGXFSZ, which ends the process by default. While the signal
    // is ignored, the write fails with an error instead, and that error is what the test is after.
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
    // The limit holds for every file this process writes, a test log included. So limit and
    // handler are put back first, and the outcome waits in `raised` and `message` for the checks.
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
    RUN_WITHOUT_PRIVILEGES();
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkdir(locked));
    writeRaw(locked + "/formset.ini", "800\r\n");
    // Makes sure that a locked folder really refuses this user, as the test would prove nothing
    // otherwise. The call leaves the folder writable, hence the locking on the next line.
    ASSERT_TRUE(permissionsApply(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The file itself could be written, but an atomic write puts a new file in its place, and for
    // that the folder must be writable.
    EXPECT_THROW(WriteFileAtomic(locked + "/formset.ini", "900\r\n"), EInOutError);
    // Reading is no business of the folder's write permission.
    EXPECT_EQ(ReadFileBytes(locked + "/formset.ini"), "800\r\n");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readRaw(locked + "/formset.ini"), "800\r\n");
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList({"formset.ini"}));
}

TEST(Files, AnUnreadableFileRaisesAndIsNotTakenForEmpty)
{
    RUN_WITHOUT_PRIVILEGES();
    QTemporaryDir dir;
    const QString path = dir.path() + "/document1.doc";
    writeRaw(path, "secret");
    // Write permission alone leaves the file in place with its size visible and makes only the
    // reading fail. A reader that swallowed the failure would show an empty document, and saving
    // that would destroy the text.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    EXPECT_THROW(ReadFileBytes(path), EInOutError);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadFileBytes(path), "secret");
}

namespace {

// Every entry of `folder`, hidden ones included: a leftover temporary file shows here.
QStringList allEntries(const QString& folder)
{
    // QDir::System adds pipes and broken links, which the other filters pass over. Sorting by name
    // lets the result be compared with a fixed list.
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// The sizes a save may have, from one byte to a megabyte, around the buffer sizes that hid the
// failure before.
const qint64 SaveSizes[] = {1, 2, 100, 4095, 4096, 4097, 16383, 16384, 16385, 65536, 1024 * 1024};

QByteArray content(qint64 size)
{
    // The loop sets every byte, so none needs to be cleared first. The letters start over every 26
    // bytes (byte 25 is 'z', byte 26 'a' again), which tells real content from a cut-off or
    // zero-filled copy.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// A process number that is not in use: a child that has ended.
qint64 goneProcess()
{
    const pid_t child = ::fork();
    // _exit and not exit: the child must not run the exit handlers of the test program or flush
    // its copy of the output buffers.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // Until waitpid collects it, the ended child remains as a zombie that still occupies its
    // number. Only now is the number out of use.
    return child;
}

}  // namespace

// A listing tells which entries are regular files without a look at each; a read trusting that
// still checks what it opened, so an entry swapped since the listing is refused all the same.
TEST(Files, ListedFilesKeepTheirKindAndAReadStillChecksWhatItOpens)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeRaw(root + "/note.txt", "a note");
    writeRaw(root + "/empty.txt", "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(root + "/note.txt", root + "/linked-note"));
    ASSERT_TRUE(QDir().mkdir(root + "/folder"));

    QStringList regular, other;
    // Cuts off the folder and its slash, so that bare names remain.
    for (const ListedFile& file : ListFileKinds(root))
        (file.Regular ? regular : other).append(file.Path.mid(root.size() + 1));
    EXPECT_EQ(regular, QStringList({"empty.txt", "note.txt"}));
    // The kind is that of the entry itself: a link is not Regular even when it leads to a regular
    // file, and has to be looked at when it is read. `folder` appears in neither list.
    EXPECT_EQ(other, QStringList({"linked-note", "pipe"}));
    EXPECT_EQ(ListFiles(root), QStringList({root + "/empty.txt", root + "/linked-note", root + "/note.txt", root + "/pipe"}));

    // `a note` is 6 bytes long, so 6 is the lowest limit that lets it through; the table below
    // refuses it at 5.
    EXPECT_EQ(ReadListedFile({root + "/note.txt", true}, 6), "a note");
    EXPECT_EQ(ReadListedFile({root + "/empty.txt", true}, 6), "");
    EXPECT_EQ(ReadListedFile({root + "/linked-note", false}, 6), "a note");
    const struct {
        const char* name;
        qint64 limit;
        const char* kind;
    } swapped[] = {
        {"pipe", 100, "a named pipe"},  // must not block although taken for a regular file
        {"folder", 100, "a folder"},
        {"note.txt", 5, "larger than 5 bytes"},
    };
    for (const auto& c : swapped) {
        try {
            // `true` claims a regular file, as a listing made before the swap would have.
            ReadListedFile({root + "/" + c.name, true}, c.limit);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const ERefusedFile& error) {
            EXPECT_EQ(error.Kind(), QString::fromUtf8(c.kind)) << c.name;
        }
    }
}

// Files read by their name within the open folder give what a read by path gives, refusals
// included; a path not directly in the folder is read by its path.
TEST(Files, ReadingWithinAnOpenFolderIsReadingByPath)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeRaw(root + "/note.txt", "a note");
    ASSERT_TRUE(QDir().mkdir(root + "/folder"));
    writeRaw(root + "/folder/inner.txt", "inner");
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(root + "/note.txt", root + "/linked-note"));

    const OpenFolder folder(root);
    // A name comes back only for a path directly in the folder. `folder/inner.txt` lies one level
    // deeper, and in the last case the path merely begins with the same characters as the root
    // without being in it, so both give an empty name.
    EXPECT_EQ(folder.NameOf(root + "/note.txt"), "note.txt");
    EXPECT_EQ(folder.NameOf(root + "/folder/inner.txt"), QString());
    EXPECT_EQ(folder.NameOf(root + "x/note.txt"), QString());
    // Lends the open folder to each read and lets exceptions through, so that refusals can be
    // compared with those of a read by path.
    const auto read = [&](const ListedFile& file, qint64 limit) {
        QByteArray bytes;
        ReadListedFileInto(file, limit, nullptr, bytes, &folder);
        return bytes;
    };
    EXPECT_EQ(read({root + "/note.txt", true}, 100), "a note");
    EXPECT_EQ(read({root + "/linked-note", false}, 100), "a note");
    EXPECT_EQ(read({root + "/folder/inner.txt", true}, 100), "inner");
    const struct {
        const char* name;
        qint64 limit;
        const char* kind;
    } refused[] = {{"pipe", 100, "a named pipe"}, {"folder", 100, "a folder"}, {"note.txt", 5, "larger than 5 bytes"}};
    for (const auto& c : refused) {
        try {
            read({root + "/" + c.name, true}, c.limit);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const ERefusedFile& error) {
            EXPECT_EQ(error.Kind(), QString::fromUtf8(c.kind)) << c.name;
        }
    }
    EXPECT_THROW(read({root + "/gone.txt", true}, 100), EInOutError);

    // A folder that cannot be opened reads every file by its path.
    const OpenFolder missing(root + "/nowhere");
    // No folder is open here, so even a path that lies directly in it gets no name.
    EXPECT_EQ(missing.NameOf(root + "/nowhere/note.txt"), QString());
}

// A released block is handed out again, so that the next index fills memory already cleared.
TEST(Files, ReleasedTextBlocksAreHandedOutAgain)
{
    const qsizetype size = 8 * 1024 * 1024;
    std::shared_ptr<char[]> block = AllocateTextBlock(size);
    // Kept only to compare addresses; once the block is released, nothing may be read or written
    // through it.
    char* const first = block.get();
    // Writes the last byte, since the block has to be usable over its whole length.
    block[size - 1] = 'x';
    // Must come before the next allocation. The assignment alone would allocate the second block
    // while the first was still held, and the two could never share an address.
    block.reset();
    block = AllocateTextBlock(size);
    EXPECT_EQ(block.get(), first);
}

TEST(Files, ReadRegularFileRefusesWhatIsNotANoteWithoutReadingIt)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeRaw(root + "/note.txt", "a note");
    writeRaw(root + "/big.txt", QByteArray(100, 'x'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", root + "/zero"));
    ASSERT_TRUE(QFile::link(root + "/note.txt", root + "/linked-note"));
    ASSERT_TRUE(QFile::link(root + "/pipe", root + "/linked-pipe"));
    ASSERT_TRUE(QDir().mkdir(root + "/folder"));

    // Followed links to regular files are read; a file of exactly the limit is too.
    EXPECT_EQ(ReadRegularFile(root + "/note.txt", 6), "a note");
    EXPECT_EQ(ReadRegularFile(root + "/linked-note", 100), "a note");
    EXPECT_EQ(ReadRegularFile(root + "/big.txt", 100), QByteArray(100, 'x'));

    // A link is judged by what it leads to, so `linked-pipe` is refused as a pipe and `zero` as a
    // device. The limit is inclusive: the 100 bytes of big.txt pass at 100 above and fail at 99
    // here.
    const struct {
        const char* name;
        qint64 limit;
        const char* kind;
    } refused[] = {
        {"pipe", 100, "a named pipe"},  // would block for good if opened for reading
        {"linked-pipe", 100, "a named pipe"},
        {"zero", 100, "a device"},  // would read until memory runs out
        {"folder", 100, "a folder"},
        {"big.txt", 99, "larger than 99 bytes"},
    };
    for (const auto& c : refused) {
        try {
            ReadRegularFile(root + "/" + c.name, c.limit);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const ERefusedFile& error) {
            EXPECT_EQ(error.Kind(), QString::fromUtf8(c.kind)) << c.name;
            // The message gives the path as it was asked for, so for a link the link's own path
            // and not its target.
            EXPECT_TRUE(error.Message().contains(root + "/" + c.name)) << error.what();
        }
    }
    // A missing file is an error of its own, not a refusal.
    try {
        ReadRegularFile(root + "/missing", 100);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const ERefusedFile&) {
        ADD_FAILURE() << "a missing file taken for a refused one";
    } catch (const EInOutError&) {
    }
}

// The write fails at each stage, for every size: the old file stays byte for byte and no
// temporary file is left.
TEST(Files, FailedWritesAtEveryStageKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/document1.doc";
    const QByteArray old = "\xEF\xBB\xBFold title\r\n0\r\nold text\r\n";
    writeRaw(path, old);
    struct Stage {
        const char* name;
        TWriteFault fault;
    };
    for (const qint64 size : SaveSizes) {
        // The number is the byte at which the write fails, with -1 for no such failure; the two
        // flags fail the sync and the rename. For 100 bytes the first three stages fail at 0, 99
        // and 50, while for 1 byte all three come to 0.
        const Stage stages[] = {
            {"first byte", {0, false, false}},
            {"last byte", {size - 1, false, false}},
            {"half way", {size / 2, false, false}},
            {"sync", {-1, true, false}},
            {"rename", {-1, false, true}},
        };
        for (const Stage& stage : stages) {
            SetWriteFaultForTesting(stage.fault);
            bool raised = false;
            {
                // The fault applies to every later write of the process. This clears it however
                // the block is left, so that neither the checks below nor other tests run into it.
                const testsupport::ScopeExit noFault([] { SetWriteFaultForTesting({}); });
                try {
                    WriteFileAtomic(path, content(size));
                } catch (const EInOutError& error) {
                    raised = true;
                    EXPECT_TRUE(error.Message().contains(path)) << error.what();
                }
            }
            EXPECT_TRUE(raised) << stage.name << ", " << size << " bytes";
            EXPECT_EQ(readRaw(path), old) << stage.name << ", " << size << " bytes";
            EXPECT_EQ(allEntries(dir.path()), QStringList({"document1.doc"})) << stage.name << ", " << size << " bytes";
        }
    }
    // And without a fault the same write goes through.
    WriteFileAtomic(path, content(1024 * 1024));
    EXPECT_EQ(readRaw(path), content(1024 * 1024));
}

TEST(Files, AFullDiskFailsEverySaveAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    // Declared after `dir` and therefore destroyed before it, so the disk is dealt with before the
    // folder that holds its mount point is cleared away. Not every system lets a test mount one,
    // hence the skip.
    testsupport::SmallDisk disk(dir.path() + "/disk", 256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    const QString folder = dir.path() + "/disk";
    const QString path = folder + "/document1.doc";
    const QByteArray old = "\xEF\xBB\xBFold\r\n0\r\n";
    // Has to be written before the filler takes the remaining room.
    writeRaw(path, old);
    ASSERT_GT(disk.Fill("filler"), 0);

    for (const qint64 size : SaveSizes) {
        // Even a single byte fails, although the old file is longer: the new content needs a file
        // of its own beside the old one, whose room comes free only after the replacement.
        EXPECT_THROW(WriteFileAtomic(path, content(size)), EInOutError) << size << " bytes";
        EXPECT_EQ(readRaw(path), old) << size << " bytes";
        EXPECT_EQ(allEntries(folder), QStringList({"document1.doc", "filler"})) << size << " bytes";
    }
    // A new document and a flag file fail the same way; a flag of zero bytes needs no room.
    EXPECT_THROW(WriteFileAtomic(folder + "/document2.doc", "title"), EInOutError);
    EXPECT_FALSE(QFile::exists(folder + "/document2.doc"));

    // With room again the same save succeeds, so the failed attempts have left nothing in its way.
    ASSERT_TRUE(QFile::remove(folder + "/filler"));
    WriteFileAtomic(path, content(16384));
    EXPECT_EQ(readRaw(path), content(16384));
}

TEST(Files, ReplacingKeepsTheFilesPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/private.doc";
    writeRaw(path, "old");
    // New files usually get wider permissions than 0600. A replacement that kept such a default
    // would show here, and in use it would open a private document to other users.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    WriteFileAtomic(path, "new");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits alone, as in 0100600 &
    // 07777 = 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readRaw(path), "new");
}

// A link stays a link: a note of the user's that it points to is replaced; anything else is
// refused and left as it was.
TEST(Files, WritingThroughLinks)
{
    // Lies outside the home folder, which is what sets `to-outside` apart from `to-mine`.
    QTemporaryDir outside;
    const QString home = QDir::homePath();
    const QString docs = home + "/Documents";
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(QDir().mkpath(home + "/notes"));
    writeRaw(home + "/notes/mine.txt", "mine");
    writeRaw(outside.path() + "/system.conf", "system");
    ASSERT_TRUE(QDir().mkpath(home + "/folder"));

    // Only a link to an existing regular file under the home folder is written through. A dangling
    // link is refused too, so that saving does not create a file at a place the user never chose.
    const struct {
        const char* link;
        QString target;
        bool written;
    } cases[] = {
        {"to-mine", home + "/notes/mine.txt", true},
        {"to-outside", outside.path() + "/system.conf", false},
        {"to-device", "/dev/null", false},
        {"to-folder", home + "/folder", false},
        {"dangling", home + "/notes/nothing.txt", false},
    };
    for (const auto& c : cases) {
        const QString link = docs + "/" + c.link;
        ASSERT_TRUE(QFile::link(c.target, link)) << c.link;
        // For the folder and the missing target readRaw gives its marker before and after, so the
        // comparison below holds for them as well.
        const QByteArray before = readRaw(c.target);
        bool raised = false;
        try {
            WriteFileAtomic(link, "new text");
        } catch (const EInOutError& error) {
            raised = true;
            EXPECT_TRUE(error.Message().contains(link)) << error.what();
        }
        EXPECT_EQ(raised, !c.written) << c.link;
        // A rename onto the link's own path would have put a plain file in its place and left the
        // target with the old text.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), c.target) << c.link;
        EXPECT_EQ(readRaw(c.target), c.written ? QByteArray("new text") : before) << c.link;
        EXPECT_FALSE(QFileInfo::exists(home + "/notes/nothing.txt")) << c.link;
    }
    // A write through a link may put its temporary file beside the target, so the targets' folders
    // are searched for leftovers too.
    EXPECT_EQ(allEntries(home + "/notes"), QStringList({"mine.txt"}));
    EXPECT_EQ(allEntries(outside.path()), QStringList({"system.conf"}));

    // A named pipe in the folder is never replaced either.
    ASSERT_EQ(::mkfifo(QFile::encodeName(docs + "/pipe").constData(), 0644), 0);
    EXPECT_THROW(WriteFileAtomic(docs + "/pipe", "x"), EInOutError);
    struct stat st;
    // lstat looks at the entry without opening it; opening a pipe that has no other end could
    // block.
    ASSERT_EQ(::lstat(QFile::encodeName(docs + "/pipe").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Files, ALinkToAnotherUsersFileIsNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user to point at";
    const QString home = QDir::homePath();
    const QString theirs = home + "/theirs.txt";
    writeRaw(theirs, "theirs");
    // Root may write to this file whatever its mode says, so mode bits cannot cause the refusal
    // below; the owner has to be compared.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::link(theirs, home + "/link"));
    EXPECT_THROW(WriteFileAtomic(home + "/link", "root's text"), EInOutError);
    EXPECT_EQ(readRaw(theirs), "theirs");
    EXPECT_TRUE(QFileInfo(home + "/link").isSymLink());
}

TEST(Files, TemporaryFilesAreNeverListedAndStaleOnesAreCleared)
{
    // A temporary name is a dot, the target's name, a dot, a process number in digits only, a
    // hyphen, six letters or digits, and `.kivsave` at the very end. Every part is checked,
    // because a file that matches is hidden from listings and may be deleted.
    const struct {
        const char* name;
        bool temporary;
    } names[] = {
        {".document1.doc.1234-aB3xY9.kivsave", true},
        {".x.1-000000.kivsave", true},
        {"document1.doc.1234-aB3xY9.kivsave", false},  // not hidden
        {".document1.doc.1234-aB3xY.kivsave", false},  // five letters
        {".document1.doc.12a4-aB3xY9.kivsave", false},
        {".document1.doc.1234-aB3xY9.kivsave.txt", false},
        {"document1.doc.XXXXXX", false},
        {".kivsave", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(IsTemporaryFileName(QString::fromUtf8(c.name)), c.temporary) << c.name;

    QTemporaryDir dir;
    const QString root = dir.path();
    const qint64 gone = goneProcess();
    // The parent process outlives this test and is not the test itself, so it serves as a
    // different writer that is still running.
    const qint64 running = ::getppid();
    const qint64 own = QCoreApplication::applicationPid();
    const QString deadWriter = QStringLiteral(".document1.doc.%1-abcdef.kivsave").arg(gone);
    const QString liveWriter = QStringLiteral(".document2.doc.%1-abcdef.kivsave").arg(running);
    const QString oldLiveWriter = QStringLiteral(".document3.doc.%1-abcdef.kivsave").arg(running);
    const QString ownWriter = QStringLiteral(".document4.doc.%1-abcdef.kivsave").arg(own);
    for (const QString& name : {deadWriter, liveWriter, oldLiveWriter, ownWriter, QStringLiteral("document1.doc"),
                                QStringLiteral(".document1.doc.1-abc.kivsave")})
        writeRaw(root + "/" + name, "x");
    QFile old(root + "/" + oldLiveWriter);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // 7200 seconds make the file two hours old. At that age it counts as stale even though its
    // process number is in use, since a number can pass to another process.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    old.close();

    // Temporary files are left out whether their writer lives or not.
    // `.document1.doc.1-abc.kivsave` has three characters where six are needed, so it is an
    // ordinary file and is listed.
    EXPECT_EQ(ListFiles(root), QStringList({root + "/.document1.doc.1-abc.kivsave", root + "/document1.doc"}));
    // The two are the file of the ended process and the two-hour-old one. The fresh files of the
    // parent and of this process stay, as a save may still be using them.
    EXPECT_EQ(RemoveStaleTemporaryFiles(root), 2);
    EXPECT_EQ(allEntries(root), QStringList({".document1.doc.1-abc.kivsave", liveWriter, ownWriter, "document1.doc"}));
}
