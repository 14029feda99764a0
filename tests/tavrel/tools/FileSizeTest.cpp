/*
 * Checks how the file size tool names, measures and shows a picked file or folder. A file is
 * measured at once, while a folder is walked in the background and its size is handed back through
 * the event loop, so tests must run events before they can see it. The free functions are tested
 * first on temporary trees, then the tool with scripted dialogs whose answers have to be queued
 * before the click that uses them. The last test destroys the tool in the middle of a walk.
 */
#include "tavrel/tools/FileSize.h"

#include "FakeToolHost.h"
#include "kiv/Button.h"
#include "kiv/Progress.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/Label.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using tavrel::TFileSizeTool;

namespace {

// The file is closed when the function returns, so its full size is on disk before anything
// measures it. A failed ASSERT leaves just this helper, and the calling test goes on.
void writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QByteArray(size, 'k'));
}

}  // namespace

// Takes what follows the last slash, cut to 255 characters. A path that ends in a slash therefore
// has an empty name, as the folder case "tree/sub/" further down shows in the window.
TEST(FileSizeTest, DisplayNameIsTheTextAfterTheLastSeparator)
{
    const struct {
        QString path;
        QString name;
    } cases[] = {
        {"/home/user/notes.txt", "notes.txt"},
        {"/home/user/folder", "folder"},
        {"/", ""},
        {"/home/user/", ""},
        {"plain", "plain"},
        {"/data/back\\slash", "back\\slash"},  // not a separator here
        {"/data/" + QString(300, u'n'), QString(255, u'n')},
        {QString(300, u'p'), QString(255, u'p')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::SizeDisplayName(c.path), c.name) << c.path.toStdString();
}

// Every character 10 pixels wide, the ellipsis too: the cut is easy to follow.
TEST(FileSizeTest, LongNamesAreCutInTheMiddleKeepingTheExtension)
{
    // Counts UTF-16 units, so one of the emoji below is 20 pixels wide and not 10.
    const auto width = [](const QString& text) { return int(text.size()) * 10; };
    // At 150 pixels 15 units fit. The ellipsis takes 1 and ".txt" takes 4, which leaves 10: five
    // from the start and five from before the extension. At 160 there are 11 left, and the odd one
    // goes to the start. 159 still gives 15 whole units.
    const struct {
        QString name;
        int maxWidth;
        QString shown;
    } cases[] = {
        {"notes.txt", 90, "notes.txt"},                             // fits
        {"a_very_long_file_name.txt", 150, "a_ver\u2026_name.txt"},
        {"a_very_long_file_name.txt", 159, "a_ver\u2026_name.txt"},
        {"a_very_long_file_name.txt", 160, "a_very\u2026_name.txt"},
        {"no_extension_at_all", 100, "no_ex\u2026_all"},
        {".hidden_file_name", 100, ".hidd\u2026name"},  // a leading dot is no extension
        {"name.extension", 50, "name\u2026"},     // not even the extension fits: cut at the end
        {"ab😀😀cd.txt", 90, "ab\u2026cd.txt"},    // a surrogate pair is never split
    };
    for (const auto& c : cases) {
        const QString shown = tavrel::ElideNameMiddle(c.name, c.maxWidth, width);
        EXPECT_EQ(shown, c.shown) << c.name.toStdString() << " " << c.maxWidth;
        // The limit holds for the result as a whole, ellipsis and extension included.
        EXPECT_LE(width(shown), c.maxWidth) << c.name.toStdString();
    }
}

TEST(FileSizeTest, WalkCountsEveryFileOnceAndFollowsNoLink)
{
    // Lies outside the walked tree and is far larger than everything in it, so following the link
    // to it would change the sum beyond doubt.
    QTemporaryDir outside;
    writeFile(outside.filePath("big"), 100000);
    QTemporaryDir temp;
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkpath("a/b/c"));
    ASSERT_TRUE(root.mkpath("empty"));
    writeFile(root.filePath("top"), 10);
    writeFile(root.filePath(".hidden"), 20);
    writeFile(root.filePath("a/one"), 300);
    writeFile(root.filePath("a/b/c/deep"), 4000);
    // A loop back to the root and a link to a big file elsewhere count as the links themselves.
    ASSERT_TRUE(QFile::link(temp.path(), root.filePath("a/loop")));
    ASSERT_TRUE(QFile::link(outside.filePath("big"), root.filePath("tobig")));
    // A link's own size is the length of the path it holds.
    const qint64 links = QFile::encodeName(temp.path()).size() + QFile::encodeName(outside.filePath("big")).size();
    const qint64 expected = 10 + 20 + 300 + 4000 + links;

    const plat::CancellationToken token;
    // The number of threads must not change the sum: no file may be missed or counted twice when
    // folders are shared out.
    for (int threads : {1, 2, 5})
        EXPECT_EQ(tavrel::WalkTreeSize(temp.path(), token, threads), expected) << threads;
    EXPECT_EQ(tavrel::FolderSizeCaption(temp.path(), token), QStringLiteral("Size: 4 KB"));
    // An empty folder has a size of zero, while a missing path or a plain file has none and shows
    // NaN.
    EXPECT_EQ(tavrel::FolderSizeCaption(root.filePath("empty"), token), QStringLiteral("Size: 0 B"));
    EXPECT_EQ(tavrel::FolderSizeCaption(root.filePath("missing"), token), QStringLiteral("Size: NaN"));
    EXPECT_EQ(tavrel::FolderSizeCaption(root.filePath("top"), token), QStringLiteral("Size: NaN"));

    const plat::CancellationToken cancelled;
    cancelled.Cancel();
    // A cancelled walk gives no value at all, so a partial sum cannot be taken for the real size.
    EXPECT_EQ(tavrel::WalkTreeSize(temp.path(), cancelled, 2), std::nullopt);
}

TEST(FileSizeTest, UnreadableFolderCountsAsEmptyAndTheWalkGoesOn)
{
    // Root can read a folder without any permissions, so the locked one would be counted and the
    // test would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    QTemporaryDir temp;
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkpath("locked/inner"));
    ASSERT_TRUE(root.mkpath("open"));
    writeFile(root.filePath("locked/inner/secret"), 5000);
    writeFile(root.filePath("open/seen"), 700);
    QFile::setPermissions(root.filePath("locked"), QFileDevice::Permissions());
    const std::optional<qint64> size = tavrel::WalkTreeSize(temp.path(), plat::CancellationToken(), 2);
    // Restored before the check, so that the temporary folder can be removed at the end whatever
    // the result.
    QFile::setPermissions(root.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Just the readable file: the 5000 bytes under the locked folder are left out, and the walk
    // still returns a size instead of failing.
    EXPECT_EQ(size, 700);
}

namespace {

struct FileSizeFixture : ::testing::Test {
    FakeToolHost host;
    QWidget window;
    // Becomes null when the tool is deleted. The window normally deletes it as its child, but one
    // test does so earlier, and deleting a child also takes it out of its parent.
    QPointer<TFileSizeTool> tool;
    std::shared_ptr<plat::ScriptedFileDialogs> dialogs = std::make_shared<plat::ScriptedFileDialogs>();
    QTemporaryDir temp;

    void SetUp() override
    {
        // The dialog provider is shared by the whole process, so TearDown has to take it out again
        // or later tests would get this fixture's answers.
        plat::SetFileDialogProvider(dialogs);
        window.resize(480, 220);
        tool = new TFileSizeTool(&window, host);
        tool->setGeometry(0, 0, 480, 220);
        window.show();
    }
    void TearDown() override { plat::SetFileDialogProvider(nullptr); }

    QString path(const QString& name) const { return temp.filePath(name); }
    // Runs the event loop while it waits, which is what lets the worker's result reach the tool.
    // It needs both the end of the walk and the enabled button, and gives false after ten seconds.
    bool walkEnded() const
    {
        return QTest::qWaitFor([&] { return !tool->Walking() && tool->Size_Folder_Open->Enabled(); }, 10000);
    }
};

}  // namespace

TEST_F(FileSizeFixture, PickedFileShowsItsNameAndSizeAtOnce)
{
    writeFile(path("two.bin"), 2048);
    writeFile(path("empty.txt"), 0);
    // A file that does not exist can still be picked: its name is shown, and its size becomes NaN
    // rather than 0 B, which is kept for an empty file.
    const struct {
        QString name;
        const char* size;
    } cases[] = {{"two.bin", "Size: 2 KB"}, {"empty.txt", "Size: 0 B"}, {"gone.txt", "Size: NaN"}};
    for (const auto& c : cases) {
        dialogs->Answer(path(c.name));
        tool->Size_File_Open->Click();
        EXPECT_EQ(tool->Size_File_Name->Caption(), "Name: " + c.name);
        EXPECT_EQ(tool->Size_File_Size->Caption(), QString::fromUtf8(c.size));
    }
    // Cancel leaves the captions.
    dialogs->Cancel();
    tool->Size_File_Open->Click();
    EXPECT_EQ(tool->Size_File_Name->Caption(), QStringLiteral("Name: gone.txt"));
    // Three picks and one cancel: a cancelled dialog counts as a request too.
    ASSERT_EQ(dialogs->Requests().size(), 4);
    EXPECT_EQ(dialogs->Requests().last().Kind, plat::ScriptedFileDialogs::dkOpen);
    EXPECT_TRUE(dialogs->Requests().last().Filter.isEmpty());

    // The size line copies the key detector's code, as designed.
    QTest::mouseClick(tool->Size_File_Size, Qt::LeftButton);
    EXPECT_EQ(host.keyIdClicks.size(), 1);
}

TEST_F(FileSizeFixture, ALongNameIsCutToTheLineWithItsExtension)
{
    const QString name = QStringLiteral("a_very_long_file_name_that_goes_on_and_on_and_on.txt");
    writeFile(path(name), 10);
    dialogs->Answer(path(name));
    tool->Size_File_Open->Click();
    const QString caption = tool->Size_File_Name->Caption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Name: a_very"))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QChar(0x2026))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral("on.txt"))) << caption.toStdString();
    // Measures with the label's own font, because the cut depends on real glyph widths and not on
    // a number of characters.
    const plat::FontRenderer renderer(tool->Size_File_Name->Font());
    // The whole caption has to fit, so "Name: " takes its share of the width before the name is
    // cut.
    EXPECT_LE(renderer.Width(caption), tool->Size_File_Name->Width());
    // The hint keeps the full name, the one place where the user can still read what the cut
    // removed.
    EXPECT_EQ(tool->Size_File_Name->Hint(), name);
}

TEST_F(FileSizeFixture, PickedFolderIsCalculatingUntilTheWalkHandsItsSizeBack)
{
    QDir(temp.path()).mkpath("tree/sub");
    // 3 * 1024 * 1024 bytes, exactly 3 MB in steps of 1024.
    writeFile(path("tree/sub/f"), 3 * 1024 * 1024);
    const struct {
        QString folder;
        const char* name;
        const char* size;
    } cases[] = {
        {path("tree"), "Name: tree", "Size: 3 MB"},
        {path("tree/sub/"), "Name: ", "Size: 3 MB"},
        {path("missing"), "Name: missing", "Size: NaN"},
    };
    EXPECT_FALSE(tool->Size_Anim_1->isVisible());
    for (const auto& c : cases) {
        dialogs->Answer(c.folder);
        tool->Size_Folder_Open->Click();
        // The name is set by the click itself and does not wait for the walk.
        EXPECT_EQ(tool->Size_Folder_Name->Caption(), QString::fromUtf8(c.name));
        // Nothing reaches the window before this thread runs its events.
        EXPECT_EQ(tool->Size_Folder_Size->Caption(), QStringLiteral("Size: Calculating..."));
        // The button is disabled during a walk, so a second one cannot be started from it before
        // the first has ended.
        EXPECT_FALSE(tool->Size_Folder_Open->Enabled());
        EXPECT_TRUE(tool->Size_Anim_1->isVisible());
        ASSERT_TRUE(walkEnded());
        EXPECT_EQ(tool->Size_Folder_Size->Caption(), QString::fromUtf8(c.size));
        EXPECT_FALSE(tool->Size_Anim_1->isVisible());
    }
    EXPECT_EQ(dialogs->Requests().last().Kind, plat::ScriptedFileDialogs::dkFolder);

    dialogs->Cancel();
    tool->Size_Folder_Open->Click();
    // Cancel starts no walk: the button stays enabled, and the NaN of the missing folder stays on
    // show.
    EXPECT_TRUE(tool->Size_Folder_Open->Enabled());
    EXPECT_EQ(tool->Size_Folder_Size->Caption(), QStringLiteral("Size: NaN"));
}

TEST_F(FileSizeFixture, FileWorksWhileAFolderIsWalkedAndClosingStopsTheWalk)
{
    const QDir root(temp.path());
    // Many small folders keep the walk busy for a while, and one byte in each makes the expected
    // total 400.
    for (int i = 0; i < 400; ++i) {
        root.mkpath(QStringLiteral("big/%1/a/b").arg(i));
        writeFile(root.filePath(QStringLiteral("big/%1/a/b/f").arg(i)), 1);
    }
    writeFile(path("small"), 5);
    // Answers are used in the order they are queued: the folder button takes the first and the
    // file button the second.
    dialogs->Answer(path("big"));
    dialogs->Answer(path("small"));
    tool->Size_Folder_Open->Click();
    ASSERT_FALSE(tool->Size_Folder_Open->Enabled());
    tool->Size_File_Open->Click();
    // Checked without running events, so the file's size must come straight from the click while
    // the folder still waits for its result.
    EXPECT_EQ(tool->Size_File_Size->Caption(), QStringLiteral("Size: 5 B"));
    ASSERT_TRUE(walkEnded());
    EXPECT_EQ(tool->Size_Folder_Size->Caption(), QStringLiteral("Size: 400 B"));

    // Destroyed in the middle of a walk: the walk ends and its hand-over gives up (were it to
    // wait for the dead tool, the delete would never return), and nothing queued reaches the
    // dead tool afterwards (the sanitizer builds see a use after free).
    dialogs->Answer(path("big"));
    tool->Size_Folder_Open->Click();
    // Makes sure the delete really happens during a walk; had it already ended, the rest would
    // test nothing.
    ASSERT_TRUE(tool->Walking());
    delete tool.data();
    // Delivers whatever was still queued, since a late result would otherwise not be noticed
    // inside this test.
    QCoreApplication::processEvents();
}
