/*
 * Checks size texts, hexadecimal conversion, file and tree sizes, the system version and the
 * application-data folder. The size tests build real files and links in temporary folders and
 * compare the results with sums worked out by hand. The data-folder tests work in the folders
 * named by the XDG variables and expect no KivraSoftware folder there at the start. The default
 * locale and the system version are shared by the whole process, so a guard object and a fixture
 * put them back after use.
 */
#include "kiv/SysUtils.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace kiv;

namespace {

// Sets the default locale for as long as it lives.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }

private:
    // A default-constructed QLocale is a copy of the current default. Members are initialised
    // before the constructor's body, so this holds the old locale by the time the new one is set.
    QLocale saved_;
};

// Creates the missing parent folders too, so callers can name a deep path directly. A failed
// ASSERT leaves only this helper; the calling test carries on.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(QByteArray(size, 'x')), size);
}

// A link whose own size is the length of its target text, as the file system reports it.
qint64 makeLink(const QString& target, const QString& link)
{
    // The length is taken after encoding because a link's size counts bytes: in UTF-8 an "ä" adds
    // two.
    const std::string text = QFile::encodeName(target).toStdString();
    std::filesystem::create_symlink(text, QFile::encodeName(link).toStdString());
    return qint64(text.size());
}

// cleanPath drops a trailing slash if the variable has one, so exactly one ends the result.
QString xdgFolder(const char* variable)
{
    return QDir::cleanPath(qEnvironmentVariable(variable)) + u'/';
}

class SystemVersionTest : public ::testing::Test {
protected:
    // Runs even when a test stops at a fatal failure, so a forced version never reaches the next
    // test.
    void TearDown() override { plat::Shell::ResetSystemVersion(); }
};

}  // namespace

TEST(SysUtils, SizeInStringTruncatesPerUnit)
{
    // Fixes the decimal separator as a point, whatever the machine's own locale is.
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Bytes, KB and MB are cut to whole numbers; GB keeps one decimal, also cut, and drops it when
    // it is 0. So 2047 is "1 KB" and 5.0999 GiB is "5 GB". The largest qint64 lies just below
    // 8589934592 GiB; the whole number is expected because a double rounds it up to 2^63.
    const struct {
        qint64 size;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {2047, "1 KB"},
        {2048, "2 KB"},
        {1048575, "1023 KB"},
        {1048576, "1 MB"},
        {1073741823, "1023 MB"},
        {1073741824, "1 GB"},
        {1610612736, "1.5 GB"},
        {2136746229, "1.9 GB"},  // 1.99 GiB truncates
        {3221225472, "3 GB"},
        {5368709120 + 107374182, "5 GB"},    // 5.0999... GiB
        {1325534453760, "1234.5 GB"},        // no grouping
        {std::numeric_limits<qint64>::max(), "8589934592 GB"},
        {-1, "Err"},
        {std::numeric_limits<qint64>::min(), "Err"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeInString(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST(SysUtils, SizeInStringUsesTheLocaleDecimalSeparator)
{
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    // Only the separator changes: four digits still get no grouping mark, and whole numbers show
    // no comma.
    EXPECT_EQ(SizeInString(1610612736), "1,5 GB");
    EXPECT_EQ(SizeInString(1325534453760), "1234,5 GB");
    EXPECT_EQ(SizeInString(3221225472), "3 GB");
    EXPECT_EQ(SizeInString(2048), "2 KB");
}

TEST(SysUtils, HexadecimalBothWays)
{
    // Negative numbers are written as their 64-bit two's complement, so -1 is sixteen Fs, and
    // reading those digits gives -1 back. Positive numbers are not padded.
    const struct {
        qint64 value;
        const char* hex;
    } cases[] = {
        {0, "0"},
        {255, "FF"},
        {4096, "1000"},
        {-1, "FFFFFFFFFFFFFFFF"},
        {std::numeric_limits<qint64>::max(), "7FFFFFFFFFFFFFFF"},
        {std::numeric_limits<qint64>::min(), "8000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecToHex(c.value), QString::fromLatin1(c.hex)) << c.value;
        EXPECT_EQ(HexToDec(QString::fromLatin1(c.hex)), c.value) << c.hex;
    }
    // Reading accepts lower case and leading zeros, though writing produces neither.
    EXPECT_EQ(HexToDec("ff"), 255);
    EXPECT_EQ(HexToDec("00fF"), 255);
}

TEST(SysUtils, HexToDecRaisesForWhatIsNotHexadecimal)
{
    // Prefixes, signs and blanks are refused, not skipped. The last text is made of valid digits
    // but needs more than 64 bits.
    for (const char* text : {"", "xyz", "$ff", "0x10", " ff", "ff ", "-1", "+1", "1.5", "1FFFFFFFFFFFFFFFF"})
        EXPECT_THROW(HexToDec(QString::fromLatin1(text)), plat::EConvertError) << text;
}

TEST(SysUtils, FileSizes)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    writeFile(folder + "two-k.bin", 2048);
    writeFile(folder + "empty", 0);
    writeFile(folder + ".hidden", 1500);
    writeFile(folder + "ä ö.txt", 7);
    QDir().mkpath(folder + "sub");
    // Links are not followed: a link is its own size, and one that leads nowhere is no file.
    const qint64 link = makeLink(folder + "two-k.bin", folder + "link");
    const qint64 dangling = makeLink(folder + "gone", folder + "dangling");

    // The number and the text differ for what is no file: a missing name gives -1, a folder 0 and
    // a dangling link its own size, yet all three read "NaN".
    const struct {
        QString name;
        qint64 size;
        QString text;
    } cases[] = {
        {"two-k.bin", 2048, "2 KB"},
        {"empty", 0, "0 B"},
        {".hidden", 1500, "1 KB"},
        {"ä ö.txt", 7, "7 B"},
        {"missing", -1, "NaN"},
        {"sub", 0, "NaN"},  // found, but a folder is not a file
        {"link", link, QString::number(link) + " B"},
        {"dangling", dangling, "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileSize(folder + c.name), c.size) << c.name.toStdString();
        EXPECT_EQ(GetFileSizeInStr(folder + c.name), c.text) << c.name.toStdString();
    }
}

TEST(SysUtils, FileSizeBeyondFourGigabytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sparse");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The size, 5368710144, does not fit in 32 bits; cut to them it would come out as 1073742848.
    ASSERT_TRUE(file.resize(5368709120 + 1024));  // sparse: takes no room on disk
    file.close();
    EXPECT_EQ(GetFileSize(path), 5368709120 + 1024);
    EXPECT_EQ(GetFileSizeInStr(path), QString("5") + " GB");
    EXPECT_EQ(GetTreeSize(dir.path()), 5368709120 + 1024);
}

TEST(SysUtils, TreeSizeCountsEveryFileBelowOnce)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    writeFile(root + "a.txt", 100);
    writeFile(root + ".hidden", 20);
    writeFile(root + "one/b.bin", 3000);
    writeFile(root + "one/two/c", 5);
    writeFile(root + "one/two/three/ä ö", 7);
    writeFile(root + ".secret/d", 11);
    QDir().mkpath(root + "empty/emptier");
    // A loop back to the root, a link up one level and a link to a big file outside: each
    // counts only as its own size.
    const qint64 loop = makeLink(root, root + "one/loop");
    // The target is two characters long, so this link adds 2 bytes.
    const qint64 up = makeLink("..", root + "one/two/up");
    // A separate folder keeps the big file out of the tree; following the link would add 1000000
    // to the sum.
    QTemporaryDir outside;
    writeFile(outside.filePath("big"), 1000000);
    const qint64 bigLink = makeLink(outside.filePath("big"), root + "big-link");

    const qint64 one = 3000 + 5 + 7 + loop + up;
    const qint64 all = 100 + 20 + 11 + bigLink + one;
    // The root gives the same sum with and without its trailing slash.
    EXPECT_EQ(GetTreeSize(dir.path()), all);
    EXPECT_EQ(GetTreeSize(root), all);
    EXPECT_EQ(GetTreeSize(root + "one"), one);
    EXPECT_EQ(GetTreeSize(root + "empty"), 0);
    EXPECT_EQ(GetTreeSizeInString(root + "empty"), "0 B");
    // The loop link lies one level higher and is not counted here: 5 + 7 + 2 gives "14 B".
    EXPECT_EQ(GetTreeSizeInString(root + "one/two"), QString::number(5 + 7 + up) + " B");
}

TEST(SysUtils, TreeSizeOfWhatIsNoFolder)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("file"), 10);
    // The number alone cannot tell a missing folder from an empty one, as both are 0; the text
    // can, with "NaN" against "0 B".
    EXPECT_EQ(GetTreeSize(dir.filePath("missing")), 0);
    EXPECT_EQ(GetTreeSizeInString(dir.filePath("missing")), "NaN");
    EXPECT_EQ(GetTreeSizeInString(dir.filePath("file")), "NaN");
}

TEST(SysUtils, UnreadableFolderAddsNothingAndTheWalkGoesOn)
{
    // Permission bits do not keep root from reading a folder, so the locked one would be counted.
    RUN_WITHOUT_PRIVILEGES();
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    writeFile(root + "a/locked/inside", 500);
    writeFile(root + "a/open", 40);
    writeFile(root + "z/after", 2);
    const QString locked = root + "a/locked";
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // Probes the lock while it is in force; without this, a file system that ignores permissions
    // would make the sum misleading.
    const bool stillReadable = plat::EnumerateFolder(locked, [](const plat::FileEntry&) {});
    const qint64 size = GetTreeSize(root);
    // The rights come back before the checks, so the temporary folder can be removed whatever they
    // find.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(stillReadable);
    EXPECT_EQ(size, 40 + 2);
}

TEST_F(SystemVersionTest, KernelVersionIsMajorPlusMinorTenths)
{
    // The minor number counts as tenths: 6 and 1 give 6 + 0.1. Most tenths have no exact float,
    // hence the tolerant comparison.
    const struct {
        int major;
        int minor;
        float version;
    } cases[] = {{10, 0, 10.0f}, {6, 1, 6.1f}, {6, 0, 6.0f}, {5, 1, 5.1f}};
    for (const auto& c : cases) {
        plat::Shell::SetSystemVersionForTesting({c.major, c.minor});
        EXPECT_FLOAT_EQ(NTKernelVersion(), c.version) << c.major << "." << c.minor;
    }
    plat::Shell::ResetSystemVersion();
    EXPECT_FLOAT_EQ(NTKernelVersion(), 10.0f);
}

TEST_F(SystemVersionTest, DataFolderFollowsTheBranch)
{
    const struct {
        int major;
        CAddDataType type;
        const char* variable;
    } cases[] = {
        {10, adtLocal, "XDG_DATA_HOME"},     {10, adtRoaming, "XDG_CONFIG_HOME"},
        {10, adtLocalLow, "XDG_STATE_HOME"}, {6, adtLocalLow, "XDG_STATE_HOME"},
        // Old systems have one application-data folder, whatever the type says.
        {5, adtLocal, "XDG_CONFIG_HOME"},    {5, adtRoaming, "XDG_CONFIG_HOME"},
        {5, adtLocalLow, "XDG_CONFIG_HOME"},
    };
    for (const auto& c : cases) {
        // The minor number stays 1 throughout, so the major number alone decides between the
        // separate folders and the single one.
        plat::Shell::SetSystemVersionForTesting({c.major, 1});
        const QString base = xdgFolder(c.variable);
        EXPECT_EQ(GetPathInAppData("Tavrel", true, false, c.type), base + "KivraSoftware/Tavrel/") << c.major << " " << int(c.type);
        EXPECT_EQ(GetPathInAppData("Tavrel", false, false, c.type), base + "Tavrel/") << c.major << " " << int(c.type);
    }
}

TEST(SysUtils, DataFolderIsCreatedOnlyWhenAsked)
{
    const QString maker = xdgFolder("XDG_DATA_HOME") + "KivraSoftware/";
    const QString app = maker + "Tavrel/";

    EXPECT_EQ(GetPathInAppData("Tavrel", true, false, adtLocal), app);
    // Checks the maker's folder, not just the application's, so a half-created path would be
    // noticed too.
    EXPECT_FALSE(QFileInfo::exists(maker));

    EXPECT_EQ(GetPathInAppData("Tavrel", true, true, adtLocal), app);
    EXPECT_TRUE(QFileInfo(app).isDir());
    writeFile(app + "Documents/document1.doc", 12);

    // Asking again for an existing folder must succeed and leave its contents alone; the file
    // written above is the witness.
    EXPECT_EQ(GetPathInAppData("Tavrel", true, true, adtLocal), app);
    EXPECT_EQ(QDir(app).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Documents"});
    EXPECT_EQ(QFileInfo(app + "Documents/document1.doc").size(), 12);

    const QString bare = xdgFolder("XDG_CONFIG_HOME") + "Other/";
    EXPECT_EQ(GetPathInAppData("Other", false, true, adtRoaming), bare);
    EXPECT_TRUE(QFileInfo(bare).isDir());
    // Without the maker's name, no folder for it may appear beside the new one.
    EXPECT_FALSE(QFileInfo::exists(xdgFolder("XDG_CONFIG_HOME") + "KivraSoftware"));
}

TEST(SysUtils, DataFolderThatCannotBeCreatedRaises)
{
    // A plain file where the maker's folder belongs blocks every folder below it.
    writeFile(xdgFolder("XDG_DATA_HOME") + "KivraSoftware", 1);
    // The maker's name is taken by a file, so no folder can be made below it, and the caller gets
    // an exception instead of an unusable path.
    EXPECT_THROW(GetPathInAppData("Tavrel", true, true, adtLocal), plat::EInOutError);
}
