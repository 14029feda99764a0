/*
 * Checks how window sizes, font options and flags are read from and written to small files, and
 * how window bounds are fitted to the screens. Parsing is tested on plain lines first, then
 * through files with various marks and line ends, then by the exact bytes written. A missing or
 * incomplete file gives no value, while something that cannot be read as a settings file, or a
 * write that fails, throws EInOutError. Tests that touch settings files work in a temporary folder
 * of their own.
 */
#include "tavrel/SettingsFiles.h"

#include "platform/Exceptions.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <limits>

#include <sys/stat.h>

using namespace tavrel;

namespace {

// The byte-order mark FF FE, then `text` in UTF-16 little-endian.
QByteArray utf16le(const char16_t* text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The encoder adds no mark unless asked, so it is put in front by hand. The encoded text
    // contains zero bytes and is therefore joined as a byte array with its length, not as a C
    // string.
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(QString::fromUtf16(text)));
}

}  // namespace

TEST(SettingsFilesTest, FormSizesAreAppliedWholeOrNotAtAll)
{
    // One number that is not a whole integer, or a missing fifth line, discards all the values.
    // The fifth line has to be exactly "maxed": "Maxed" and "maxed " count as not maximised. Lines
    // after the fifth are ignored.
    struct {
        QStringList lines;
        std::optional<TFormSizes> sizes;
    } cases[] = {
        {{"937", "547", "-8", "-31", "maxed"}, TFormSizes{937, 547, -8, -31, true}},
        {{"937", "547", "10", "20", "restored"}, TFormSizes{937, 547, 10, 20, false}},
        {{"937", "547", "10", "20", "Maxed"}, TFormSizes{937, 547, 10, 20, false}},
        {{"937", "547", "10", "20", "maxed "}, TFormSizes{937, 547, 10, 20, false}},
        {{"937", "547", "10", "20", "maxed", "extra"}, TFormSizes{937, 547, 10, 20, true}},
        {{"937", "547", "10", "20"}, std::nullopt},
        {{"937", "547", "10", "x20", "maxed"}, std::nullopt},
        {{"937.5", "547", "10", "20", "maxed"}, std::nullopt},
        {{"", "547", "10", "20", "maxed"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFormSizes(c.lines), c.sizes) << c.lines.join(u'|').toStdString();
}

TEST(SettingsFilesTest, FontOptionsKeepTheNameWhenTheSizeIsBad)
{
    // Name and size are judged apart, so either can be missing while the other is used. A size of
    // 0 or a word is dropped, but one above the range becomes MaxFontSize.
    struct {
        QStringList lines;
        TFontOptions options;
    } cases[] = {
        {{"Segoe UI", "11"}, {QStringLiteral("Segoe UI"), 11}},
        {{"Segoe UI", "eleven"}, {QStringLiteral("Segoe UI"), std::nullopt}},
        {{"Segoe UI", "0"}, {QStringLiteral("Segoe UI"), std::nullopt}},
        {{"Mono"}, {QStringLiteral("Mono"), std::nullopt}},
        {{}, {}},
        // Sizes the font picker does not offer come back into its range.
        {{"Mono", "100000"}, {QStringLiteral("Mono"), MaxFontSize}},
        {{"Mono", "2147483647"}, {QStringLiteral("Mono"), MaxFontSize}},
        {{"Mono", "96"}, {QStringLiteral("Mono"), 96}},
        {{"Mono", "1"}, {QStringLiteral("Mono"), 1}},
        // No font has a lone surrogate in its name, and the file could not keep one.
        {{QStringLiteral("Mono") + QChar(0xD800), "12"}, {std::nullopt, 12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFontOptions(c.lines), c.options) << c.lines.join(u'|').toStdString();
}

TEST(SettingsFilesTest, ReadsWithAnyMarkAndLineEnds)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Before any file exists, reading gives empty values and does not throw.
    EXPECT_EQ(ReadFormSizes(folder), std::nullopt);
    EXPECT_EQ(ReadFontOptions(folder), TFontOptions{});

    // The mark and the digits are separate literals, because a hex escape would otherwise take the
    // digits after it as part of itself.
    struct {
        QByteArray bytes;
        std::optional<TFormSizes> sizes;
    } cases[] = {
        {"900\r\n600\r\n10\r\n20\r\nmaxed\r\n", TFormSizes{900, 600, 10, 20, true}},
        {"\xEF\xBB\xBF" "900\n600\n10\n20\nrestored", TFormSizes{900, 600, 10, 20, false}},
        {utf16le(u"9\r\n8\r\n7\r\n6\r\nmaxed\r\n"), TFormSizes{9, 8, 7, 6, true}},
        {"900\r600\r10\r20\rmaxed\r", TFormSizes{900, 600, 10, 20, true}},
        {"900\r\n600\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        WriteBytes(folder + "/formset.ini", c.bytes);
        EXPECT_EQ(ReadFormSizes(folder), c.sizes) << c.bytes.toHex().constData();
    }

    WriteBytes(folder + "/fontoptions.ini", "Open Sans\r\nbig\r\n");
    EXPECT_EQ(ReadFontOptions(folder), (TFontOptions{QStringLiteral("Open Sans"), std::nullopt}));
    // An empty file gives the same as no file.
    WriteBytes(folder + "/fontoptions.ini", "");
    EXPECT_EQ(ReadFontOptions(folder), TFontOptions{});
}

TEST(SettingsFilesTest, WritesExactBytes)
{
    QTemporaryDir dir;
    // A negative Left is ordinary for a screen to the left of the main one and is written as it
    // is.
    WriteFormSizes(dir.path(), {1200, 700, -1920, 5, true});
    EXPECT_EQ(ReadBytes(dir.path() + "/formset.ini"), QByteArray("1200\r\n700\r\n-1920\r\n5\r\nmaxed\r\n"));
    WriteFormSizes(dir.path(), {800, 500, 0, 0, false});
    EXPECT_EQ(ReadBytes(dir.path() + "/formset.ini"), QByteArray("800\r\n500\r\n0\r\n0\r\nrestored\r\n"));
    // The folder is accepted with a slash at its end as well as without. The name is written in
    // UTF-8 with no mark in front.
    WriteFontOptions(dir.path() + "/", QStringLiteral("Caf\u00E9 Sans"), 12);
    EXPECT_EQ(ReadBytes(dir.path() + "/fontoptions.ini"), QByteArray("Caf\xC3\xA9 Sans\r\n12\r\n"));
    // The writer does not create a missing folder.
    EXPECT_THROW(WriteFormSizes(dir.path() + "/missing", {}), plat::EInOutError);
    EXPECT_EQ(ReadFormSizes(dir.path()), (TFormSizes{800, 500, 0, 0, false}));
    EXPECT_EQ(ReadFontOptions(dir.path()), (TFontOptions{QStringLiteral("Caf\u00E9 Sans"), 12}));
}

TEST(SettingsFilesTest, FlagsLiveInEmptyFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const struct {
        TSettingsFlag flag;
        const char* file;
    } flags[] = {{sfMinimiseMenu, "minimise_menu.dat"}, {sfThemeToggle, "theme_toggle.dat"},
                 {sfLegacyTitlebar, "legacy_titlebar.dat"}};
    for (const auto& f : flags) {
        const QString path = folder + "/" + f.file;
        EXPECT_EQ(FlagPath(folder, f.flag), path);
        EXPECT_FALSE(ReadFlag(folder, f.flag));
        // Switching off a flag that has no file must neither throw nor leave a file behind.
        WriteFlag(folder, f.flag, false);  // off and absent: nothing to do
        EXPECT_FALSE(QFileInfo::exists(path));

        WriteBytes(path, "left by someone");  // content is never read, and rewritten empty
        EXPECT_TRUE(ReadFlag(folder, f.flag));
        WriteFlag(folder, f.flag, true);
        EXPECT_EQ(QFileInfo(path).size(), 0);

        WriteFlag(folder, f.flag, false);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // A folder in the flag's place reads as off, and switching the flag on reports the failure.
    ASSERT_TRUE(QDir().mkpath(folder + "/theme_toggle.dat"));
    EXPECT_FALSE(ReadFlag(folder, sfThemeToggle));
    EXPECT_THROW(WriteFlag(folder, sfThemeToggle, true), plat::EInOutError);
}

// Bounds no screen can show (a hand-edited file, the integer limits) are brought to the
// screens' area before anything adds them up; usable ones stay as they are.
TEST(SettingsFilesTest, FormBoundsAreClampedToTheScreens)
{
    // Side by side the screens span 3200 by 1040, the area the sizes below are limited to.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QSize minimum(800, 500);
    // The designed size raises the limit on small screens: with one of 800 by 600, the largest
    // width is 937 instead of 800, while the height stays at 600.
    const QSize designed(937, 547);
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    // The position may run from the area's left or top minus the window's own size up to its right
    // or bottom edge. The smallest integers give the minimum size 800 by 500 and so the position
    // -800, -500; the largest give 3200, 1040. Sizes below the minimum are raised to it.
    const struct {
        TFormSizes sizes;
        QRect bounds;
    } cases[] = {
        {{937, 547, 100, 50, false}, QRect(100, 50, 937, 547)},
        {{1200, 700, -8, -31, true}, QRect(-8, -31, 1200, 700)},  // a little off the edge stays
        {{1200, 700, 2500, 200, false}, QRect(2500, 200, 1200, 700)},  // on the second screen
        {{40000, 40000, 0, 0, false}, QRect(0, 0, 3200, 1040)},
        {{big, big, big, big, false}, QRect(3200, 1040, 3200, 1040)},
        {{small, small, small, small, false}, QRect(-800, -500, 800, 500)},
        {{10, 10, 0, 0, false}, QRect(0, 0, 800, 500)},
        {{0, -5, 5, 5, false}, QRect(5, 5, 800, 500)},
    };
    for (const auto& c : cases) {
        const TFormSizes& s = c.sizes;
        EXPECT_EQ(ClampFormBounds(s, screens, minimum, designed), c.bounds) << s.Width << "x" << s.Height << "+" << s.Left << "+" << s.Top;
    }
    // Without screens there is no area to measure, so each side is limited to 4096.
    EXPECT_EQ(ClampFormBounds({big, big, 3, 4, false}, {}, minimum, designed), QRect(3, 4, 4096, 4096));
    // The size of a first start is always allowed, even on a smaller screen.
    EXPECT_EQ(ClampFormBounds({40000, 40000, 0, 0, false}, {QRect(0, 0, 800, 600)}, minimum, designed),
              QRect(0, 0, 937, 600));
}

// A settings file that is not a file (a pipe, a device) or is far too large is refused unread;
// a folder in its place reads as no file.
TEST(SettingsFilesTest, HostileSettingsFilesAreRefusedUnread)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Opening a pipe that nobody writes to would block, so the refusal has to come before the file
    // is opened in the usual way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/formset.ini").constData(), 0644), 0);
    EXPECT_THROW(ReadFormSizes(folder), plat::EInOutError);
    // The link leads to a device that never ends; reading it to its end would not finish.
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/fontoptions.ini"));
    EXPECT_THROW(ReadFontOptions(folder), plat::EInOutError);
    ASSERT_TRUE(QFile::remove(folder + "/fontoptions.ini"));
    // The first lines are valid, so the size alone, ten bytes over the limit, is the reason for
    // the refusal.
    WriteBytes(folder + "/fontoptions.ini", "Mono\r\n12\r\n" + QByteArray(MaxSettingsFileBytes, ' '));
    EXPECT_THROW(ReadFontOptions(folder), plat::EInOutError);

    // The pipe has to go first, as a folder cannot be made under a name in use.
    ASSERT_TRUE(QFile::remove(folder + "/formset.ini"));
    ASSERT_TRUE(QDir().mkdir(folder + "/formset.ini"));
    EXPECT_EQ(ReadFormSizes(folder), std::nullopt);
    EXPECT_THROW(WriteFormSizes(folder, {800, 500, 0, 0, false}), plat::EInOutError);
    EXPECT_TRUE(QFileInfo(folder + "/formset.ini").isDir());
}

// A settings or flag file that is a link is replaced by the file: what it led to keeps every
// byte, also when it is a file of the user's own in their home folder.
TEST(SettingsFilesTest, WritingReplacesALinkAndLeavesItsTargetAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The target lies outside the settings folder, so a write that followed the link would destroy
    // a file elsewhere.
    const QString precious = QDir::homePath() + "/precious.txt";
    const struct {
        QString name;
        std::function<void()> write;
        QByteArray written;
    } cases[] = {
        {"formset.ini", [&] { WriteFormSizes(folder, {900, 600, 10, 20, false}); }, "900\r\n600\r\n10\r\n20\r\nrestored\r\n"},
        {"fontoptions.ini", [&] { WriteFontOptions(folder, "Mono", 12); }, "Mono\r\n12\r\n"},
        {"minimise_menu.dat", [&] { WriteFlag(folder, sfMinimiseMenu, true); }, ""},
        {"theme_toggle.dat", [&] { WriteFlag(folder, sfThemeToggle, true); }, ""},
        {"legacy_titlebar.dat", [&] { WriteFlag(folder, sfLegacyTitlebar, true); }, ""},
    };
    for (const auto& c : cases) {
        const QString path = folder + "/" + c.name;
        WriteBytes(precious, "keep me\n");
        // The link stands in place before the write. Opening it for writing in the ordinary way
        // would empty the target.
        ASSERT_TRUE(QFile::link(precious, path)) << c.name.toStdString();
        c.write();
        EXPECT_EQ(ReadBytes(precious), QByteArray("keep me\n")) << c.name.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << c.name.toStdString();
        EXPECT_EQ(ReadBytes(path), c.written) << c.name.toStdString();
    }
    // A flag switched off takes its link away, not what the link leads to.
    ASSERT_TRUE(QFile::remove(folder + "/theme_toggle.dat"));
    ASSERT_TRUE(QFile::link(precious, folder + "/theme_toggle.dat"));
    WriteFlag(folder, sfThemeToggle, false);
    // exists() follows links and the target is still there, so a false answer means that the link
    // itself is gone.
    EXPECT_FALSE(QFileInfo::exists(folder + "/theme_toggle.dat"));
    EXPECT_EQ(ReadBytes(precious), QByteArray("keep me\n"));
}
