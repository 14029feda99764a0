/*
 * Drives the Registry functions against real SQLite files, one per root key, in the folder that
 * KIV_REGISTRY_DIR names. Most tests write through one function and read back through another, so
 * names, types, order and views are checked on stored data. They count on that variable being set
 * and on a store without leftovers when a test starts. The later tests remove, block or damage the
 * files, then let threads and whole processes write to one key at once.
 */
#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

using namespace plat;
namespace Reg = plat::Registry;

namespace {

// Written to without creating it first: a write makes the missing keys of its path.
const QString kKey = QStringLiteral("Software\\Kivra\\Test");

// StoreFolder() ends in a slash, so the root's name is appended directly, as in
// HKEY_CURRENT_USER.sqlite. The folder is asked for on each call, so the result follows a changed
// environment.
QString storeFile(const QString& root)
{
    return Reg::StoreFolder() + root + ".sqlite";
}

// Puts arbitrary bytes at a path, bypassing the registry code; the folder must exist already. It
// returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this helper, not
// the calling test. The file is flushed and closed when the QFile goes out of scope.
void writeRawStore(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// The first half asks for things in a store that has no file yet. Each call must answer "nothing
// there" without raising and without leaving a file behind; only the write further down may create
// it.
TEST(Registry, MissingStoreReadsEmptyAndIsNotCreated)
{
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, ""));  // a root always exists
    EXPECT_FALSE(Reg::ReadValue(HKEY_CURRENT_USER, kKey, "Name").has_value());
    EXPECT_FALSE(Reg::ValueExists(HKEY_CURRENT_USER, kKey, "Name"));
    EXPECT_FALSE(Reg::ReadString(HKEY_CURRENT_USER, kKey, "Name").has_value());
    EXPECT_TRUE(Reg::KeyNames(HKEY_CURRENT_USER, "").isEmpty());
    EXPECT_TRUE(Reg::ValueNames(HKEY_CURRENT_USER, kKey).isEmpty());
    // Calls that would change the store also report false here, since there is nothing for them to
    // work on.
    EXPECT_FALSE(Reg::DeleteKey(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(Reg::DeleteValue(HKEY_CURRENT_USER, kKey, "Name"));
    EXPECT_FALSE(Reg::RenameKey(HKEY_CURRENT_USER, kKey, "Software\\Other"));
    EXPECT_FALSE(Reg::CopyKey(HKEY_CURRENT_USER, kKey, "Software\\Other"));
    EXPECT_FALSE(QFileInfo::exists(storeFile("HKEY_CURRENT_USER")));

    Reg::WriteString(HKEY_CURRENT_USER, kKey, "Name", "value");
    EXPECT_TRUE(QFileInfo::exists(storeFile("HKEY_CURRENT_USER")));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, kKey, "Name"), "value");
    // Every root is a database of its own.
    EXPECT_FALSE(Reg::KeyExists(HKEY_LOCAL_MACHINE, kKey));
    // The lookup just above must not have created this root's file.
    EXPECT_FALSE(QFileInfo::exists(storeFile("HKEY_LOCAL_MACHINE")));
}

// Switches folders between calls in one process, then removes the variables one by one to walk
// through the fallbacks: KIV_REGISTRY_DIR, then XDG_DATA_HOME, then the home folder.
TEST(Registry, StoreFolderFollowsTheEnvironmentOnEveryCall)
{
    // Kept so that the test can return to the first folder and find its value again.
    const QString first = qEnvironmentVariable("KIV_REGISTRY_DIR");
    EXPECT_EQ(Reg::StoreFolder(), first + "/");
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "Where", 1);

    QTemporaryDir other;
    qputenv("KIV_REGISTRY_DIR", QFile::encodeName(other.path()));
    // The value 1 lives in the first folder. A database still open from there must not answer for
    // the new one.
    EXPECT_FALSE(Reg::ReadDWord(HKEY_CURRENT_USER, kKey, "Where").has_value());
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "Where", 2);
    qputenv("KIV_REGISTRY_DIR", QFile::encodeName(first));
    // Back in the first folder the value is still 1, so the 2 went only to the other store.
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, kKey, "Where"), 1u);

    qunsetenv("KIV_REGISTRY_DIR");
    EXPECT_EQ(Reg::StoreFolder(), qEnvironmentVariable("XDG_DATA_HOME") + "/KivraSoftware/Registry/");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Reg::StoreFolder(), QDir::homePath() + "/.local/share/KivraSoftware/Registry/");
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directory rules demand, so the
    // result is the same as without it.
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Reg::StoreFolder(), QDir::homePath() + "/.local/share/KivraSoftware/Registry/");
}

TEST(Registry, CreateExistsAndDeleteWithTheSubtree)
{
    // Empty parts from leading, doubled and trailing backslashes are dropped, which leaves
    // Software, Kivra, A and B. Missing parents are created on the way.
    EXPECT_TRUE(Reg::CreateKey(HKEY_CURRENT_USER, "\\Software\\Kivra\\\\A\\B\\"));
    for (const char* path : {"Software", "Software\\Kivra", "Software\\Kivra\\A", "Software\\Kivra\\A\\B",
                             "Software\\Kivra\\A\\B\\", "\\Software\\\\Kivra\\A"})
        EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, path)) << path;
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra\\B"));
    // Creating a key that is already there counts as success.
    EXPECT_TRUE(Reg::CreateKey(HKEY_CURRENT_USER, "Software\\Kivra\\A"));  // exists already

    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Kivra\\A", "Top", "t");
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Kivra\\A\\B\\C", "Deep", "d");
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Kivra\\Sibling", "Keep", "k");

    // Takes A with B, C and their values, but not Sibling, which shares only the parent. A second
    // deletion finds no key and returns false.
    EXPECT_TRUE(Reg::DeleteKey(HKEY_CURRENT_USER, "Software\\Kivra\\A"));
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra\\A"));
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra\\A\\B\\C"));
    EXPECT_FALSE(Reg::DeleteKey(HKEY_CURRENT_USER, "Software\\Kivra\\A"));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Kivra\\Sibling", "Keep"), "k");
    // Nothing of the deleted tree comes back with a key of the same name.
    Reg::CreateKey(HKEY_CURRENT_USER, "Software\\Kivra\\A\\B\\C");
    // Top and Deep would show up again here if the deletion had removed the keys but left their
    // values in the database.
    EXPECT_TRUE(Reg::ValueNames(HKEY_CURRENT_USER, "Software\\Kivra\\A").isEmpty());
    EXPECT_TRUE(Reg::ValueNames(HKEY_CURRENT_USER, "Software\\Kivra\\A\\B\\C").isEmpty());

    // A root is never deleted.
    EXPECT_FALSE(Reg::DeleteKey(HKEY_CURRENT_USER, ""));
    // A lone backslash has no parts, so it names the root just as the empty path does.
    EXPECT_FALSE(Reg::DeleteKey(HKEY_CURRENT_USER, "\\"));
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra\\Sibling"));
}

// Each case writes through a typed function and compares the raw type and bytes, so that a
// matching mistake in writer and reader can't cancel out. The typed readers are checked afterwards
// on the same values.
TEST(Registry, TypedValuesKeepTheSystemBinaryForms)
{
    const struct {
        // Also serves as the value's name in the store, which is how the reads after the loop find
        // each case again.
        const char* label;
        std::function<void(const QString&)> write;
        quint32 type;
        // The bytes expected in the store, with explicit lengths because they contain zeros.
        // Numbers are little-endian, strings UTF-16 with a two-byte zero at the end. The list "a",
        // "bc" takes 4 + 6 bytes plus 2 that close the list, 12 in all. An empty line is left out,
        // since its lone zero would read as the end of the list, so "a", "", "b" takes 4 + 4 + 2 =
        // 10.
        QByteArray data;
    } cases[] = {
        {"string", [](const QString& n) { Reg::WriteString(HKEY_CURRENT_USER, kKey, n, QString::fromUtf16(u"A\u00F1\u20AC")); },
         REG_SZ, QByteArray("A\0\xF1\0\xAC\x20\0\0", 8)},
        {"empty string", [](const QString& n) { Reg::WriteString(HKEY_CURRENT_USER, kKey, n, ""); }, REG_SZ,
         QByteArray("\0\0", 2)},
        {"expandable string", [](const QString& n) { Reg::WriteExpandString(HKEY_CURRENT_USER, kKey, n, "%T%"); },
         REG_EXPAND_SZ, QByteArray("%\0T\0%\0\0\0", 8)},
        {"dword", [](const QString& n) { Reg::WriteDWord(HKEY_CURRENT_USER, kKey, n, 0x12345678u); }, REG_DWORD,
         QByteArray("\x78\x56\x34\x12", 4)},
        {"qword", [](const QString& n) { Reg::WriteQWord(HKEY_CURRENT_USER, kKey, n, 0x0102030405060708ull); },
         REG_QWORD, QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
        {"multi string", [](const QString& n) { Reg::WriteMultiString(HKEY_CURRENT_USER, kKey, n, {"a", "bc"}); },
         REG_MULTI_SZ, QByteArray("a\0\0\0b\0c\0\0\0\0\0", 12)},
        {"multi string with an empty line",
         [](const QString& n) { Reg::WriteMultiString(HKEY_CURRENT_USER, kKey, n, {"a", "", "b"}); }, REG_MULTI_SZ,
         QByteArray("a\0\0\0b\0\0\0\0\0", 10)},
        {"empty multi string", [](const QString& n) { Reg::WriteMultiString(HKEY_CURRENT_USER, kKey, n, {}); },
         REG_MULTI_SZ, QByteArray("\0\0", 2)},
        {"binary", [](const QString& n) { Reg::WriteBinary(HKEY_CURRENT_USER, kKey, n, QByteArray("\0\xFF\x01", 3)); },
         REG_BINARY, QByteArray("\0\xFF\x01", 3)},
        {"empty binary", [](const QString& n) { Reg::WriteBinary(HKEY_CURRENT_USER, kKey, n, {}); }, REG_BINARY,
         QByteArray()},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.label);
        c.write(name);
        const std::optional<RegValue> value = Reg::ReadValue(HKEY_CURRENT_USER, kKey, name);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(value.has_value()) << c.label;
        EXPECT_EQ(value->Type, c.type) << c.label;
        // Compared as hex so that a mismatch prints readable bytes.
        EXPECT_EQ(value->Data.toHex(' '), c.data.toHex(' ')) << c.label;
    }

    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, kKey, "string"), QString::fromUtf16(u"A\u00F1\u20AC"));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, kKey, "empty string"), "");
    // ReadString accepts the expandable type too and returns the text as stored, with %T% left
    // unexpanded.
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, kKey, "expandable string"), "%T%");
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, kKey, "dword"), 0x12345678u);
    EXPECT_EQ(Reg::ReadQWord(HKEY_CURRENT_USER, kKey, "qword"), 0x0102030405060708ull);
    EXPECT_EQ(Reg::ReadMultiString(HKEY_CURRENT_USER, kKey, "multi string"), QStringList({"a", "bc"}));
    // The empty line was lost on writing, so this list doesn't survive the round trip whole.
    EXPECT_EQ(Reg::ReadMultiString(HKEY_CURRENT_USER, kKey, "multi string with an empty line"),
              QStringList({"a", "b"}));
    EXPECT_EQ(Reg::ReadMultiString(HKEY_CURRENT_USER, kKey, "empty multi string"), QStringList());

    // Any value may be written in its raw form, the default (unnamed) value included.
    Reg::WriteValue(HKEY_CURRENT_USER, kKey, "", {REG_NONE, "raw"});
    EXPECT_EQ(Reg::ReadValue(HKEY_CURRENT_USER, kKey, "")->Data, "raw");
    // A value written again takes the new type.
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "string", 7);
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, kKey, "string"), 7u);
    // The old string is gone, not kept beside the number: a name holds one value with one type.
    EXPECT_FALSE(Reg::ReadString(HKEY_CURRENT_USER, kKey, "string").has_value());
}

// Calls the decoders directly on byte arrays, with no store involved.
TEST(Registry, DecodingToleratesDataOtherWritersLeave)
{
    EXPECT_EQ(Reg::DecodeString(QByteArray("a\0b\0", 4)), "ab");              // no terminating zero
    EXPECT_EQ(Reg::DecodeString(QByteArray("a\0\0\0b\0\0\0", 8)), "a");      // stops at the zero
    EXPECT_EQ(Reg::DecodeString(QByteArray("a\0b", 3)), "a");                // odd last byte
    // The last string has no terminating zero and is still taken.
    EXPECT_EQ(Reg::DecodeMultiString(QByteArray("a\0\0\0b\0", 6)), QStringList({"a", "b"}));
    // The zero unit right after the end of "a" is an empty string, which closes the list; the "b"
    // behind it is ignored.
    EXPECT_EQ(Reg::DecodeMultiString(QByteArray("a\0\0\0\0\0b\0\0\0", 10)), QStringList({"a"}));
    EXPECT_EQ(Reg::DecodeMultiString(QByteArray()), QStringList());
}

// Texts are stored as their UTF-16 code units, little-endian, exactly as they stand: what no
// converter would take as text (a lone surrogate, a leading byte-order mark) is kept too.
TEST(Registry, TextsAreStoredUnitForUnit)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QString::fromUtf16(u"\u00e9\u4e2d\U0001F600"),  // a letter, a CJK sign, a pair of surrogates
        QString(QChar(0xD800)) + u'x',                  // a lone high surrogate
        QString(u'x') + QChar(0xDC00),                  // a lone low surrogate
        QChar(0xFEFF) + QStringLiteral("bom"),          // a byte-order mark that is part of the text
        QString(QChar(0xFFFF)),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Built by hand from the code units, low byte first, so that no text converter has a part
        // in the expected value. U+4E2D, for example, gives 2D 4E.
        QByteArray expected;
        for (QChar c : text) {
            expected.append(char(c.unicode() & 0xFF));
            expected.append(char(c.unicode() >> 8));
        }
        // The terminator is one zero code unit, thus two bytes, and is there even for the empty
        // text.
        EXPECT_EQ(Reg::EncodeString(text), expected + QByteArray(2, '\0'));
        // Qt treats a null and an empty QString as equal, so the first text passes this as well.
        EXPECT_EQ(Reg::DecodeString(Reg::EncodeString(text)), text);
        // The same bytes without the terminator must decode to the same text.
        EXPECT_EQ(Reg::DecodeString(expected), text);
        // Empty texts are dropped from a multi string, so the doubled form below holds only for
        // the others.
        if (!text.isEmpty()) {
            // Of the four zero bytes at the end, two close the second text and two close the list.
            EXPECT_EQ(Reg::EncodeMultiString({text, text}), expected + QByteArray(2, '\0') + expected + QByteArray(4, '\0'));
            EXPECT_EQ(Reg::DecodeMultiString(Reg::EncodeMultiString({text, text})), QStringList({text, text}));
        }
    }
}

// The typed readers don't convert: type and size must both fit, otherwise the result is empty.
// Each loop below lists values its reader must refuse and leaves out the one it would accept.
TEST(Registry, TypedReadersAnswerNothingForAnotherType)
{
    Reg::WriteString(HKEY_CURRENT_USER, kKey, "Text", "42");
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "Number", 42);
    Reg::WriteQWord(HKEY_CURRENT_USER, kKey, "Wide", 42);
    // Four bytes would fit a DWORD, but the type is REG_BINARY, so size alone must not be enough.
    Reg::WriteBinary(HKEY_CURRENT_USER, kKey, "Four", QByteArray(4, '\x01'));
    Reg::WriteMultiString(HKEY_CURRENT_USER, kKey, "Lines", {"42"});
    // The opposite case: the type is right but the size is wrong, 3 bytes instead of 4 here and 9
    // instead of 8 in the next line.
    Reg::WriteValue(HKEY_CURRENT_USER, kKey, "ShortDWord", {REG_DWORD, QByteArray(3, '\x01')});
    Reg::WriteValue(HKEY_CURRENT_USER, kKey, "LongQWord", {REG_QWORD, QByteArray(9, '\x01')});

    for (const char* name : {"Number", "Wide", "Four", "Lines", "ShortDWord", "Missing"})
        EXPECT_FALSE(Reg::ReadString(HKEY_CURRENT_USER, kKey, name).has_value()) << name;
    for (const char* name : {"Text", "Wide", "Four", "Lines", "ShortDWord", "Missing"})
        EXPECT_FALSE(Reg::ReadDWord(HKEY_CURRENT_USER, kKey, name).has_value()) << name;
    for (const char* name : {"Text", "Number", "Four", "Lines", "LongQWord", "Missing"})
        EXPECT_FALSE(Reg::ReadQWord(HKEY_CURRENT_USER, kKey, name).has_value()) << name;
    for (const char* name : {"Text", "Number", "Four", "Missing"})
        EXPECT_FALSE(Reg::ReadMultiString(HKEY_CURRENT_USER, kKey, name).has_value()) << name;
    // A missing key gives the same empty answer as a missing value.
    EXPECT_FALSE(Reg::ReadDWord(HKEY_CURRENT_USER, "Software\\Missing", "Number").has_value());
}

// Lookups ignore letter case, while listings show the spelling that was first written.
TEST(Registry, NamesIgnoreLetterCaseAndKeepTheWrittenCase)
{
    Reg::CreateKey(HKEY_CURRENT_USER, QString::fromUtf16(u"Software\\MyApp\\\u00C4rger"));
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\myapp"));
    // Beyond ASCII too, which SQLite's own NOCASE would not do.
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, QString::fromUtf16(u"software\\MYAPP\\\u00E4RGER")));
    // Lists direct children only, so the key below MyApp is not in it.
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, "software"), QStringList({"MyApp"}));
    // Finds the existing key under another spelling; it must neither add a second key nor change
    // the stored names.
    Reg::CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\MYAPP");
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, ""), QStringList({"Software"}));

    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\MyApp", "AccentColor", 1);
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\MyApp", "Second", 2);
    // Hits the existing AccentColor: the number changes from 1 to 3, while the name keeps its
    // spelling and its place before Second.
    Reg::WriteDWord(HKEY_CURRENT_USER, "software\\myapp", "ACCENTCOLOR", 3);
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, "Software\\MyApp", "accentcolor"), 3u);
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, "Software\\MyApp"), QStringList({"AccentColor", "Second"}));
    EXPECT_TRUE(Reg::ValueExists(HKEY_CURRENT_USER, "Software\\MyApp", "SECOND"));
    EXPECT_TRUE(Reg::DeleteValue(HKEY_CURRENT_USER, "Software\\MyApp", "second"));
    // The value went with the call above, so no spelling of its name finds it now.
    EXPECT_FALSE(Reg::DeleteValue(HKEY_CURRENT_USER, "Software\\MyApp", "Second"));
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, "Software\\MyApp"), QStringList({"AccentColor"}));
}

// Names come back in the order they were added, not sorted; the mixed letter case would reveal
// sorting of either kind.
TEST(Registry, ListingsKeepTheOrderOfCreation)
{
    for (const char* name : {"b", "A", "c"})
        Reg::CreateKey(HKEY_CURRENT_USER, kKey + "\\" + name);
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, kKey), QStringList({"b", "A", "c"}));
    Reg::DeleteKey(HKEY_CURRENT_USER, kKey + "\\A");
    // A key made again after its deletion is a new one: it goes to the end and takes its new
    // spelling.
    Reg::CreateKey(HKEY_CURRENT_USER, kKey + "\\a");
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, kKey), QStringList({"b", "c", "a"}));

    for (const char* name : {"z", "Y", "x"})
        Reg::WriteDWord(HKEY_CURRENT_USER, kKey, name, 0);
    // Overwriting must keep z in first place. An update done as delete and insert, as SQLite's
    // REPLACE works, could move it to the end.
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "z", 1);
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, kKey), QStringList({"z", "Y", "x"}));
    EXPECT_TRUE(Reg::KeyNames(HKEY_CURRENT_USER, kKey + "\\Missing").isEmpty());
}

// A rename carries values and subkeys along and creates missing parents of the target, New in this
// case. Unlike CopyKey it never merges into an existing key.
TEST(Registry, RenameMovesTheWholeKey)
{
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Old", "Top", "t");
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Old\\Child", "Deep", "d");
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Taken", "Mine", "m");

    EXPECT_TRUE(Reg::RenameKey(HKEY_CURRENT_USER, "Software\\Old", "Software\\New\\Place"));
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Old"));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\New\\Place", "Top"), "t");
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\New\\Place\\Child", "Deep"), "d");

    // Each pair must return false and change nothing. The last two cover the root, which can be
    // neither the source nor the target.
    const struct {
        const char* from;
        const char* to;
    } refused[] = {
        {"Software\\New\\Place", "Software\\Taken"},                // the target exists
        {"Software\\New\\Place", "software\\TAKEN"},                // in any letter case
        {"Software\\New\\Place", "Software\\New\\Place\\Child\\X"}, // below itself
        {"Software\\Missing", "Software\\Elsewhere"},
        {"", "Software\\Root"},
        {"Software\\New\\Place", ""},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(Reg::RenameKey(HKEY_CURRENT_USER, r.from, r.to)) << r.from << " -> " << r.to;
    // From here on the test looks for traces of the refused renames: Taken has only its own value,
    // the moved tree is whole, and no target key was begun.
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Taken", "Mine"), "m");
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, "Software\\Taken"), QStringList({"Mine"}));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\New\\Place\\Child", "Deep"), "d");
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\New\\Place\\Child\\X"));
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Elsewhere"));

    // Renaming a key to its own name in other letter case changes the case.
    EXPECT_TRUE(Reg::RenameKey(HKEY_CURRENT_USER, "Software\\Taken", "Software\\TAKEN"));
    // TAKEN still comes before New, which was created later, so a change of case keeps the key's
    // place.
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, "Software"), QStringList({"TAKEN", "New"}));
}

// Source and target overlap on purpose: Shared meets shared with another text, and Sub meets SUB.
TEST(Registry, CopyMergesIntoTheTarget)
{
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Source", "Shared", "from source");
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\Source", "OnlySource", 1);
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Source\\Sub\\Deeper", "Deep", "d");
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Target", "shared", "from target");
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\Target", "OnlyTarget", 2);
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\Target\\SUB", "Kept", 3);

    EXPECT_TRUE(Reg::CopyKey(HKEY_CURRENT_USER, "Software\\Source", "Software\\Target"));
    // Where both sides have the value, the source's wins.
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Target", "Shared"), "from source");
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, "Software\\Target", "OnlySource"), 1u);
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, "Software\\Target", "OnlyTarget"), 2u);
    // Values that exist only in the target survive, in merged subkeys too.
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, "Software\\Target\\Sub", "Kept"), 3u);
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Target\\Sub\\Deeper", "Deep"), "d");
    // Sub was merged into the target's SUB, so there is one child and it keeps the target's
    // spelling.
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, "Software\\Target"), QStringList({"SUB"}));
    // The source stays as it was.
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, "Software\\Source"), QStringList({"Shared", "OnlySource"}));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Source", "Shared"), "from source");

    // A copy into a new place, then into the source's own subtree: the tree as it was.
    EXPECT_TRUE(Reg::CopyKey(HKEY_CURRENT_USER, "Software\\Source", "Software\\Fresh\\Copy"));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Fresh\\Copy\\Sub\\Deeper", "Deep"), "d");
    // The target lies inside the tree being copied. A copy that walked the tree while adding to it
    // would come upon Backup and copy it into itself, which the check for Backup\Backup would
    // catch.
    EXPECT_TRUE(Reg::CopyKey(HKEY_CURRENT_USER, "Software\\Source", "Software\\Source\\Backup"));
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, "Software\\Source\\Backup"), QStringList({"Sub"}));
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, "Software\\Source\\Backup", "OnlySource"), 1u);
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Source\\Backup\\Backup"));

    EXPECT_FALSE(Reg::CopyKey(HKEY_CURRENT_USER, "Software\\Missing", "Software\\Target"));
}

// With rv32, paths below SOFTWARE in HKEY_LOCAL_MACHINE lead to SOFTWARE\WOW6432Node, so one path
// can name two separate keys.
TEST(Registry, ThirtyTwoBitViewOfLocalMachineSoftware)
{
    const QString uninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyApp");
    Reg::WriteString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName", "64", rv64);
    // Same path and name as the line before; only the view differs, and the first text must not be
    // overwritten.
    Reg::WriteString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName", "32", rv32);

    // A call without a view finds the 64-bit entry.
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"), "64");
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName", rv32), "32");
    // The 32-bit entry can also be reached without a view, by spelling out the node.
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE,
                              "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyApp",
                              "DisplayName"),
              "32");
    // A path that already names the node is not redirected twice.
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE,
                              "software\\wow6432node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyApp",
                              "DisplayName", rv32),
              "32");
    // SOFTWARE itself is redirected as well, so this lists the node's children and not the node.
    EXPECT_EQ(Reg::KeyNames(HKEY_LOCAL_MACHINE, "SOFTWARE", rv32), QStringList({"Microsoft"}));

    // The uninstaller's deletion in the 64-bit view leaves the 32-bit entry alone.
    EXPECT_TRUE(Reg::DeleteKey(HKEY_LOCAL_MACHINE, uninstall, rv64));
    EXPECT_FALSE(Reg::KeyExists(HKEY_LOCAL_MACHINE, uninstall, rv64));
    EXPECT_TRUE(Reg::KeyExists(HKEY_LOCAL_MACHINE, uninstall, rv32));

    // Only HKEY_LOCAL_MACHINE\SOFTWARE is redirected.
    Reg::WriteDWord(HKEY_LOCAL_MACHINE, "SYSTEM\\Setting", "V", 1, rv32);
    // Written in one view and found in the other: outside SOFTWARE both share the same keys.
    EXPECT_TRUE(Reg::KeyExists(HKEY_LOCAL_MACHINE, "SYSTEM\\Setting", rv64));
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\Setting", "V", 1, rv32);
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Setting", rv64));
    // The rv32 write above must not have created a node in this root.
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\WOW6432Node"));
}

// On Unix a deleted file lives on for whoever has it open. A database handle kept from the first
// write would go on reading and writing there, and the new data would be lost once it closed.
TEST(Registry, StoreDeletedWhileOpenIsNotWrittenIntoTheDeletedFile)
{
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "Before", 1);
    // The folder goes too, so the next write has to create it again along with the file.
    ASSERT_TRUE(QDir(Reg::StoreFolder()).removeRecursively());
    // A stale handle could still answer 1 here.
    EXPECT_FALSE(Reg::ReadDWord(HKEY_CURRENT_USER, kKey, "Before").has_value());
    Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "After", 2);
    EXPECT_TRUE(QFileInfo::exists(storeFile("HKEY_CURRENT_USER")));

    // Another thread opens the store afresh and sees what this one wrote.
    std::optional<quint32> seen;
    std::thread reader([&] { seen = Reg::ReadDWord(HKEY_CURRENT_USER, kKey, "After"); });
    // Joining first makes it certain that the reader has finished with seen before the comparison.
    reader.join();
    EXPECT_EQ(seen, 2u);
}

// A store that is missing reads as empty, but one that can't be created or read raises EOSError,
// so that callers don't mistake it for an empty registry.
TEST(Registry, StoreThatCannotBeUsedRaises)
{
    // The store folder cannot be made: a file is in its way.
    QTemporaryDir dir;
    writeRawStore(dir.path() + "/file", "x");
    qputenv("KIV_REGISTRY_DIR", QFile::encodeName(dir.path() + "/file/registry"));
    // Reading doesn't need the folder, so even here it just finds no key.
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, kKey));
    try {
        Reg::WriteString(HKEY_CURRENT_USER, kKey, "Name", "value");
        // Reached only if the write did not raise; FAIL then ends the test.
        FAIL() << "no error for a store that cannot be created";
    } catch (const EOSError& error) {
        EXPECT_TRUE(error.Message().contains("registry")) << error.what();
    }
    // CreateKey raises as well here instead of returning false.
    EXPECT_THROW(Reg::CreateKey(HKEY_CURRENT_USER, kKey), EOSError);

    // A damaged database file.
    qputenv("KIV_REGISTRY_DIR", QFile::encodeName(dir.path() + "/damaged"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/damaged"));
    // An SQLite file starts with a fixed header, which these bytes lack. The content matters:
    // SQLite would take a file of zero length for a new, empty database.
    writeRawStore(storeFile("HKEY_CURRENT_USER"), QByteArray(8192, 'x'));
    try {
        Reg::ReadValue(HKEY_CURRENT_USER, kKey, "Name");
        FAIL() << "no error for a damaged store";
    } catch (const EOSError& error) {
        // The message has to name the file, so that a user can tell which store is damaged.
        EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(storeFile("HKEY_CURRENT_USER"))))
            << error.what();
    }
    EXPECT_THROW(Reg::WriteDWord(HKEY_CURRENT_USER, kKey, "Name", 1), EOSError);
    // Listings raise too; an empty list would hide the damage.
    EXPECT_THROW(Reg::KeyNames(HKEY_CURRENT_USER, kKey), EOSError);

    // An unknown root holds nothing and takes nothing.
    EXPECT_FALSE(Reg::CreateKey(0x12345678, kKey));
    EXPECT_THROW(Reg::WriteDWord(0x12345678, kKey, "Name", 1), EOSError);
    // A known root exists even with an empty path; an unknown one doesn't.
    EXPECT_FALSE(Reg::KeyExists(0x12345678, ""));
}

// Both threads write to one key under names of their own, so every value must be there afterwards
// and none may be changed by the other thread.
TEST(Registry, ThreadsWriteTheSameKeyTogether)
{
    constexpr int perThread = 100;
    // Atomic because both writers may count at the same time.
    std::atomic<int> failures = 0;
    // Reads back each value right after writing it. A missing value counts as a failure too, since
    // an empty optional never equals a number.
    const auto writer = [&](const QString& prefix) {
        try {
            for (int i = 0; i < perThread; ++i) {
                Reg::WriteDWord(HKEY_CURRENT_USER, kKey, prefix + QString::number(i), quint32(i));
                if (Reg::ReadDWord(HKEY_CURRENT_USER, kKey, prefix + QString::number(i)) != quint32(i))
                    ++failures;
            }
        } catch (const std::exception&) {
            // An exception that left the thread's function would end the whole program through
            // std::terminate. It is counted instead, and this writer stops.
            ++failures;
        }
    };
    std::thread first(writer, QStringLiteral("first"));
    std::thread second(writer, QStringLiteral("second"));
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    // 100 names from each prefix make 200; fewer would mean that a write was lost.
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, kKey).size(), 2 * perThread);
}

// The same contest between two separate programs, where only the database file itself can keep the
// writers apart.
TEST(Registry, TwoProcessesWriteTheSameKeyTogether)
{
    constexpr int perProcess = 300;
    // The helper program has to lie beside the test program; without it the test stops at the next
    // line.
    const QString helper = QCoreApplication::applicationDirPath() + "/registry_writer";
    ASSERT_TRUE(QFileInfo(helper).isExecutable()) << helper.toStdString();
    const QString folder = qEnvironmentVariable("KIV_REGISTRY_DIR");
    QTemporaryDir scratch;
    const QString goFile = scratch.path() + "/go";

    QProcess first;
    QProcess second;
    first.start(helper, {folder, "first", QString::number(perProcess), goFile});
    second.start(helper, {folder, "second", QString::number(perProcess), goFile});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(second.waitForStarted());
    // Both helpers were given this path, but the file appears only after both have started.
    writeRawStore(goFile, "");
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    for (QProcess* process : {&first, &second}) {
        // Checked before the exit code, which means nothing after a crash.
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    const QString key = QStringLiteral("Software\\Kivra\\Shared");
    EXPECT_EQ(Reg::ValueNames(HKEY_CURRENT_USER, key).size(), 2 * perProcess);
    // Counted rather than checked one by one, so that a broken store gives one failure instead of
    // up to 600.
    int missing = 0;
    for (const char* prefix : {"first", "second"}) {
        for (int i = 0; i < perProcess; ++i) {
            if (Reg::ReadDWord(HKEY_CURRENT_USER, key, prefix + QString::number(i)) != quint32(i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}
