/*
 * Checks the WinReg functions against the registry store beneath them, mostly by writing on one
 * side and reading back on the other, so that an error shared by a WinReg writer and reader cannot
 * hide. View mode, message handler and clock are set through WinReg itself and outlast a single
 * call, so the fixture resets them around its tests. Several tests compare whole key listings or
 * the complete list of messages, which needs a store without leftovers from other tests. The last
 * test covers the conversion between date-times and day numbers on which the stored dates rest.
 */
#include "kiv/WinRegister.h"

#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>

using namespace kiv;
using plat::HKEY_CURRENT_USER;
using plat::HKEY_LOCAL_MACHINE;
namespace Reg = plat::Registry;

namespace {

// Collects the messages WinReg would show, and puts the view back after each test.
class WinRegTest : public testing::Test {
protected:
    // The handler captures this fixture object, so it must not outlive the test; TearDown takes it
    // away again. Mode 0 is set at both ends, so a test that stops early cannot pass its view on
    // to the next.
    void SetUp() override
    {
        WinReg::SetRegMode(0);
        WinReg::SetMessageHandler([this](const QString& text) { messages << text; });
    }
    void TearDown() override
    {
        WinReg::SetMessageHandler({});
        WinReg::SetClockForTesting({});
        WinReg::SetRegMode(0);
    }

    // Replaces HKEY_CURRENT_USER's database with bytes that are no database.
    void damageStore()
    {
        // A failed ASSERT here leaves only this helper, and the calling test goes on. The folder
        // may not exist yet if nothing has been stored.
        ASSERT_TRUE(QDir().mkpath(Reg::StoreFolder()));
        // The folder and file name are joined without a separator, so StoreFolder() has to end
        // with one.
        QFile file(Reg::StoreFolder() + "HKEY_CURRENT_USER.sqlite");
        file.remove();
    // SQLite keeps recent changes and shared state in these two side files. They go too, so
    // nothing of the former database is left beside the damaged file.
    QFile::remove(file.fileName() + "-wal");
    QFile::remove(file.fileName() + "-shm");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content matters: SQLite takes an empty file for a new, empty database, while 8192
        // bytes without its header are refused. The file is flushed and closed when the QFile goes
        // out of scope.
        file.write(QByteArray(8192, 'x'));
    }

    // Grows over the whole test in the order of the calls, so later counts include earlier
    // messages unless the test clears it.
    QStringList messages;
};

// Reads the raw bytes past WinReg, so the writers are checked without help from its readers. A
// missing value, a wrong type or a wrong length is recorded as a failure but does not stop the
// test. The bytes are copied only when there are exactly eight; otherwise the result is 0.
double storedDouble(const QString& path, const QString& name)
{
    const std::optional<plat::RegValue> value = Reg::ReadValue(HKEY_CURRENT_USER, path, name);
    EXPECT_TRUE(value && value->Type == plat::REG_BINARY && value->Data.size() == 8);
    double number = 0;
    if (value && value->Data.size() == 8)
        std::memcpy(&number, value->Data.constData(), 8);
    return number;
}

}  // namespace

// The parent keeps its closing backslash, so parent and last item joined give the path again:
// "A\B\" and "C" make "A\B\C". A path that ends in a backslash has an empty last item, which the
// listing functions depend on.
TEST_F(WinRegTest, ParentPathAndLastItem)
{
    const struct {
        const char* path;
        const char* parent;
        const char* last;
    } rows[] = {
        {"A\\B\\C", "A\\B\\", "C"}, {"C", "", "C"}, {"A\\B\\", "A\\B\\", ""}, {"", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WinReg::GetParentPath(row.path), row.parent) << row.path;
        EXPECT_EQ(WinReg::GetLastItem(row.path), row.last) << row.path;
    }
}

// Writes through WinReg in each mode, then reads the place where the value must have landed by its
// explicit path in the default view. Mode 1 is redirected to WOW6432Node; a mode outside 0 to 2,
// such as 7, behaves like 0.
TEST_F(WinRegTest, RegModeChoosesTheViewOfLocalMachineSoftware)
{
    const struct {
        int mode;
        quint32 rights;
        const char* seenAt;
    } rows[] = {
        {0, KEY_READ, "SOFTWARE\\Kivra"},
        {1, KEY_READ | KEY_WOW64_32KEY, "SOFTWARE\\WOW6432Node\\Kivra"},
        {2, KEY_READ | KEY_WOW64_64KEY, "SOFTWARE\\Kivra"},
        {7, KEY_READ, "SOFTWARE\\Kivra"},
    };
    for (const auto& row : rows) {
        WinReg::SetRegMode(row.mode);
        EXPECT_EQ(WinReg::GetAppropriateRegMode(KEY_READ), row.rights) << row.mode;
        WinReg::WriteStringValue("Mode", "SOFTWARE\\Kivra", QString::number(row.mode), HKEY_LOCAL_MACHINE, false);
        EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE, row.seenAt, "Mode", plat::rvDefault), QString::number(row.mode))
            << row.mode;
        EXPECT_TRUE(WinReg::KeyExists("SOFTWARE\\Kivra", HKEY_LOCAL_MACHINE, false));
    }
    // What the 32-bit view wrote is not in the 64-bit view.
    WinReg::SetRegMode(2);
    // Modes 0, 2 and 7 write to the same key, so the last of them, 7, remains. The value of mode 1
    // lies in the other view and was not overwritten.
    EXPECT_EQ(WinReg::GetStringValue("Mode", "SOFTWARE\\Kivra", HKEY_LOCAL_MACHINE, false), "7");
    WinReg::SetRegMode(1);
    EXPECT_EQ(WinReg::GetStringValue("Mode", "SOFTWARE\\Kivra", HKEY_LOCAL_MACHINE, false), "1");
    EXPECT_TRUE(messages.isEmpty());
}

// A key that is already gone counts as deleted: the result is true either way, and the flag
// decides only whether a message appears.
TEST_F(WinRegTest, DeleteKeyOfAMissingKeySucceedsAndSaysSoWhenAsked)
{
    EXPECT_TRUE(WinReg::DeleteKey("Software\\Missing", HKEY_CURRENT_USER, false));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(WinReg::DeleteKey("Software\\Missing", HKEY_CURRENT_USER, true));
    EXPECT_EQ(messages, QStringList{"Could not delete registry key because the key does not exist."});

    // Deleting takes the subkeys along but leaves the parent. The message count stays at 1, so a
    // real deletion reports nothing.
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\App\\Sub", "Name", "x");
    EXPECT_TRUE(WinReg::DeleteKey("Software\\App", HKEY_CURRENT_USER, true));
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\App"));
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software"));
    EXPECT_EQ(messages.size(), 1);
}

// The key "C" under the root has the same last item as "A\B\C", whose parent does not exist. If a
// failed opening of the parent went unnoticed, the name "C" would be looked up relative to the
// root and the wrong key deleted, renamed or copied.
TEST_F(WinRegTest, NothingDirectlyUnderTheRootIsTouchedWhenTheParentIsMissing)
{
    Reg::WriteString(HKEY_CURRENT_USER, "C", "Keep", "me");
    EXPECT_FALSE(WinReg::KeyExists("A\\B\\C", HKEY_CURRENT_USER, false));
    EXPECT_TRUE(WinReg::DeleteKey("A\\B\\C", HKEY_CURRENT_USER, false));
    EXPECT_FALSE(WinReg::CloneKey("A\\B\\C", HKEY_CURRENT_USER, false));
    EXPECT_FALSE(WinReg::RenameKey("D", "A\\B\\C", HKEY_CURRENT_USER, false));
    EXPECT_FALSE(WinReg::CopyKey("E", "A\\B\\C", HKEY_CURRENT_USER, false));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "C", "Keep"), "me");
    // Shows that no D, E, A or numbered clone was left behind by the refused calls.
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, ""), QStringList{"C"});
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "A"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WinRegTest, CreateKeyMakesTheParentAndFailsForAnUnknownRoot)
{
    EXPECT_TRUE(WinReg::CreateKey("Software\\New\\Leaf", HKEY_CURRENT_USER, true));
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\New\\Leaf"));
    // Creating a key that already exists succeeds without a message, so callers need not check
    // first.
    EXPECT_TRUE(WinReg::CreateKey("Software\\New\\Leaf", HKEY_CURRENT_USER, true));
    EXPECT_TRUE(messages.isEmpty());
    // This number is not one of the known root keys, so creation fails with a message and does not
    // throw.
    EXPECT_FALSE(WinReg::CreateKey("Software\\X", 0x12345678, true));
    EXPECT_EQ(messages, QStringList{"Could not create registry key. Acess Denied"});
}

TEST_F(WinRegTest, CloneKeyNumbersTheCopiesAndKeepsRawValues)
{
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end. A copy made by way of text would lose it.
    const QByteArray odd("\x01\x00\xFF", 3);
    Reg::WriteValue(HKEY_CURRENT_USER, "Software\\Settings", "Odd", {plat::REG_BINARY, odd});
    // A type with no reader of its own in WinReg, placed in a subkey: the clone has to carry type
    // number and bytes unchanged, at depth as well.
    Reg::WriteValue(HKEY_CURRENT_USER, "Software\\Settings\\Deep", "Type9", {9, QByteArray("abc")});
    ASSERT_TRUE(WinReg::CloneKey("Software\\Settings", HKEY_CURRENT_USER, false));
    // Cloning the same source twice must find the next free number. Counting starts at 2, as the
    // original stands for the first, and "(2)" is taken by the second call.
    ASSERT_TRUE(WinReg::CloneKey("Software\\Settings", HKEY_CURRENT_USER, false));
    EXPECT_EQ(Reg::KeyNames(HKEY_CURRENT_USER, "Software"),
              (QStringList{"Settings", "Settings(2)", "Settings(3)"}));
    for (const char* copy : {"Software\\Settings(2)", "Software\\Settings(3)"}) {
        EXPECT_EQ(Reg::ReadValue(HKEY_CURRENT_USER, copy, "Odd")->Data, odd);
        const std::optional<plat::RegValue> deep = Reg::ReadValue(HKEY_CURRENT_USER, QString(copy) + "\\Deep", "Type9");
        ASSERT_TRUE(deep);
        EXPECT_EQ(deep->Type, 9u);
        EXPECT_EQ(deep->Data, "abc");
    }
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Settings\\Deep"));
    // A missing source gives false without a message, even though messages were asked for.
    EXPECT_FALSE(WinReg::CloneKey("Software\\Nothing", HKEY_CURRENT_USER, true));
    EXPECT_TRUE(messages.isEmpty());
}

// RenameKey takes a bare new name and stays under the same parent, while CopyKey and MoveKey take
// a full target path. In all three the target comes before the source.
TEST_F(WinRegTest, RenameMoveAndCopy)
{
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Old\\Sub", "A", "1");
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Taken", "T", "t");
    // The name is taken, so the rename is refused with a message. The source must survive this,
    // since the next rename uses it.
    EXPECT_FALSE(WinReg::RenameKey("Taken", "Software\\Old", HKEY_CURRENT_USER, true));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(WinReg::RenameKey("Renamed", "Software\\Old", HKEY_CURRENT_USER, true));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Renamed\\Sub", "A"), "1");
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Old"));

    // Copy merges: values of the same name are overwritten, others kept.
    Reg::WriteString(HKEY_CURRENT_USER, "Other\\Sub", "A", "old");
    Reg::WriteString(HKEY_CURRENT_USER, "Other\\Sub", "B", "kept");
    EXPECT_TRUE(WinReg::CopyKey("Other", "Software\\Renamed", HKEY_CURRENT_USER, false));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Other\\Sub", "A"), "1");
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Other\\Sub", "B"), "kept");
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Renamed"));

    // The target's parent "Moved" does not exist yet, so the move has to create it. The source
    // disappears only here, not after the copy above.
    EXPECT_TRUE(WinReg::MoveKey("Moved\\Here", "Software\\Renamed", HKEY_CURRENT_USER, false, true));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Moved\\Here\\Sub", "A"), "1");
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Renamed"));

    // A move into its own subtree would delete the copy with the source: refused, nothing lost.
    EXPECT_FALSE(WinReg::MoveKey("Moved\\Here\\Sub\\Inner", "Moved\\Here", HKEY_CURRENT_USER, false, true));
    // Registry key names ignore case, so this is a move onto itself. A case-sensitive comparison
    // of the paths would miss it, and deleting the source would then delete the target.
    EXPECT_FALSE(WinReg::MoveKey("moved\\HERE", "Moved\\Here", HKEY_CURRENT_USER, false, true));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Moved\\Here\\Sub", "A"), "1");
    // Copying into its own subtree copies the tree as it was, once.
    EXPECT_TRUE(WinReg::CopyKey("Moved\\Here\\Sub\\Inner", "Moved\\Here", HKEY_CURRENT_USER, false));
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Moved\\Here\\Sub\\Inner\\Sub", "A"), "1");
    // Inner is created inside the tree being copied. If the copy listed subkeys while writing, it
    // would meet its own output and descend into it again.
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Moved\\Here\\Sub\\Inner\\Sub\\Inner"));
}

// The listings work on the parent part of the path and ignore the last item. "Software\Foo"
// therefore lists Software, and only the closing backslash in "Software\Foo\" lists Foo itself.
TEST_F(WinRegTest, ListingsTakeTheParentPath)
{
    Reg::CreateKey(HKEY_CURRENT_USER, "Software\\Foo\\Inner");
    Reg::CreateKey(HKEY_CURRENT_USER, "Software\\Bar");
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software", "Top", 1);
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\Foo", "Low", 1);
    // Foo stands before Bar, the order in which they were created; a sorted listing would reverse
    // them.
    EXPECT_EQ(*WinReg::GetKeyNames("Software\\Foo", HKEY_CURRENT_USER, false), (QStringList{"Foo", "Bar"}));
    EXPECT_EQ(*WinReg::GetKeyNames("Software\\Foo\\", HKEY_CURRENT_USER, false), QStringList{"Inner"});
    EXPECT_EQ(*WinReg::GetValueNames("Software\\Foo", HKEY_CURRENT_USER, false), QStringList{"Top"});
    EXPECT_EQ(*WinReg::GetValueNames("Software\\Foo\\", HKEY_CURRENT_USER, false), QStringList{"Low"});
    // A missing key gives an empty list, not a null result, so callers can dereference without a
    // check. No message appears, even when asked for.
    EXPECT_TRUE(WinReg::GetKeyNames("Missing\\Key\\", HKEY_CURRENT_USER, true)->isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WinRegTest, WritersStoreTheDesignedFormsAndReadersReadThemBack)
{
    const QString key = "Software\\Values";
    // QStringLiteral is needed to reach the string overload: a plain literal is a char pointer,
    // which C++ converts to bool in preference to a QString.
    WinReg::WriteValue("S", key, QStringLiteral("text"), HKEY_CURRENT_USER, false);
    WinReg::WriteValue("I", key, -5, HKEY_CURRENT_USER, false);
    WinReg::WriteValue("B", key, true, HKEY_CURRENT_USER, false);
    WinReg::WriteValue("F", key, 2.25, HKEY_CURRENT_USER, false);
    WinReg::WriteCurrency("C", key, 12.3456, HKEY_CURRENT_USER, false);
    WinReg::WriteValue("DT", key, QDateTime(QDate(2000, 1, 1), QTime(12, 0)), HKEY_CURRENT_USER, false);
    WinReg::WriteValue("D", key, QDate(1899, 12, 31), HKEY_CURRENT_USER, false);
    WinReg::WriteValue("T", key, QTime(18, 0), HKEY_CURRENT_USER, false);
    WinReg::WriteDateTimeValue("Before", key, QDateTime(QDate(1899, 12, 29), QTime(6, 0)), HKEY_CURRENT_USER, false);

    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, key, "S"), "text");
    // The integer is stored as an unsigned 32-bit value, so -5 becomes 2^32 - 5 = 0xFFFFFFFB.
    // GetIntValue has to turn it back into a signed number.
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, key, "I"), 0xFFFFFFFBu);
    EXPECT_EQ(Reg::ReadDWord(HKEY_CURRENT_USER, key, "B"), 1u);
    EXPECT_EQ(storedDouble(key, "F"), 2.25);
    const std::optional<plat::RegValue> currency = Reg::ReadValue(HKEY_CURRENT_USER, key, "C");
    ASSERT_TRUE(currency && currency->Data.size() == 8);
    qint64 amount;
    std::memcpy(&amount, currency->Data.constData(), 8);
    // Currency is a 64-bit integer counting ten-thousandths: 12.3456 * 10000 = 123456.
    EXPECT_EQ(amount, 123456);
    // Dates are doubles counting days from 30 December 1899, with the time as a fraction: noon is
    // .5 and 18:00 is 18 / 24 = .75.
    EXPECT_EQ(storedDouble(key, "DT"), 36526.5);
    EXPECT_EQ(storedDouble(key, "D"), 1.0);
    EXPECT_EQ(storedDouble(key, "T"), 0.75);
    // Before day zero the sign belongs to the day only, and the time still counts forward. 29
    // December is day -1 and 06:00 is .25, written together as -1.25, not as -1 + .25 = -0.75.
    EXPECT_EQ(storedDouble(key, "Before"), -1.25);

    EXPECT_EQ(WinReg::GetStringValue("S", key, HKEY_CURRENT_USER, true), "text");
    EXPECT_EQ(WinReg::GetIntValue("I", key, HKEY_CURRENT_USER, true), -5);
    EXPECT_TRUE(WinReg::GetBooleanValue("B", key, HKEY_CURRENT_USER, true));
    EXPECT_EQ(WinReg::GetFloatValue("F", key, HKEY_CURRENT_USER, true), 2.25);
    EXPECT_DOUBLE_EQ(WinReg::GetCurrencyValue("C", key, HKEY_CURRENT_USER, true), 12.3456);
    EXPECT_EQ(WinReg::GetDateTimeValue("DT", key, HKEY_CURRENT_USER, true), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    // GetDateValue does not cut off the time: 06:00 comes back with the date.
    EXPECT_EQ(WinReg::GetDateValue("Before", key, HKEY_CURRENT_USER, true),
              QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(WinReg::GetValueType("S", key, HKEY_CURRENT_USER, true), rdString);
    EXPECT_EQ(WinReg::GetValueType("I", key, HKEY_CURRENT_USER, true), rdInteger);
    EXPECT_EQ(WinReg::GetValueType("F", key, HKEY_CURRENT_USER, true), rdBinary);
    EXPECT_EQ(WinReg::GetValueAsString("I", key, HKEY_CURRENT_USER, true), "-5");
    EXPECT_EQ(WinReg::GetValueAsString("S", key, HKEY_CURRENT_USER, true), "text");
    // Floats are stored as plain binary, which does not tell a double from other bytes, so there
    // is no text form for them. A missing value gives an empty text instead, as the next check
    // shows.
    EXPECT_EQ(WinReg::GetValueAsString("F", key, HKEY_CURRENT_USER, true), "Unknown");
    EXPECT_EQ(WinReg::GetValueAsString("Missing", key, HKEY_CURRENT_USER, true), "");
    EXPECT_TRUE(WinReg::GetValueExists("S", key, HKEY_CURRENT_USER, false));
    WinReg::DeleteValue("S", key, HKEY_CURRENT_USER, false);
    EXPECT_FALSE(WinReg::GetValueExists("S", key, HKEY_CURRENT_USER, false));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// The key is opened read-only: one that is not there raises the system's "file not found" to
// the caller, with or without emessage and without a message; a key without the value is false.
TEST_F(WinRegTest, ValueExistsRaisesForAMissingKey)
{
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Present", "S", "text");
    EXPECT_TRUE(WinReg::GetValueExists("S", "Software\\Present", HKEY_CURRENT_USER, false));
    EXPECT_FALSE(WinReg::GetValueExists("Other", "Software\\Present", HKEY_CURRENT_USER, true));
    for (const bool emessage : {false, true}) {
        // Caught by hand and not with EXPECT_THROW, because the error code has to be checked as
        // well. ADD_FAILURE is reached only if the call returns normally.
        try {
            WinReg::GetValueExists("S", "Software\\Absent", HKEY_CURRENT_USER, emessage);
            ADD_FAILURE() << "no error for a missing key";
        } catch (const plat::EOSError& error) {
            EXPECT_EQ(error.ErrorCode(), 2);
        }
    }
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Absent"));  // nothing was created
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(WinRegTest, MissingValuesAndWrongTypesGiveTheDefaults)
{
    const QString key = "Software\\Values";
    Reg::WriteString(HKEY_CURRENT_USER, key, "Text", "12");
    Reg::WriteDWord(HKEY_CURRENT_USER, key, "Number", 7);
    // Binary like a stored double, but with four bytes where eight are needed, so checking the
    // type alone would not be enough.
    Reg::WriteBinary(HKEY_CURRENT_USER, key, "Short", QByteArray("\x01\x02\x03\x04", 4));
    Reg::WriteQWord(HKEY_CURRENT_USER, key, "Wide", 9);
    // Has the right type and length for a date, so it is turned down only when the number itself
    // is converted.
    Reg::WriteBinary(HKEY_CURRENT_USER, key, "NaN", QByteArray("\x00\x00\x00\x00\x00\x00\xF8\x7F", 8));

    // A missing string is empty without a message; every other reader says so.
    EXPECT_EQ(WinReg::GetStringValue("Missing", key, HKEY_CURRENT_USER, true), "");
    EXPECT_EQ(WinReg::GetStringValue("Missing", "No\\Such\\Key", HKEY_CURRENT_USER, true), "");
    EXPECT_TRUE(messages.isEmpty());

    // A clock just before midnight: the answer is the whole date-time, not the time alone.
    const QDateTime clock(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    WinReg::SetClockForTesting([clock] { return clock; });
    EXPECT_EQ(WinReg::GetTimeValue("Missing", key, HKEY_CURRENT_USER, true), clock);
    EXPECT_EQ(WinReg::GetDateTimeValue("NaN", key, HKEY_CURRENT_USER, true), clock);

    EXPECT_EQ(WinReg::GetStringValue("Number", key, HKEY_CURRENT_USER, true), "");
    EXPECT_EQ(WinReg::GetStringValue("Wide", key, HKEY_CURRENT_USER, true), "");
    // The text "12" is not parsed as a number: a value of the wrong type counts as unreadable and
    // gives 0.
    EXPECT_EQ(WinReg::GetIntValue("Text", key, HKEY_CURRENT_USER, true), 0);
    EXPECT_EQ(WinReg::GetIntValue("Missing", key, HKEY_CURRENT_USER, true), 0);
    EXPECT_FALSE(WinReg::GetBooleanValue("Text", key, HKEY_CURRENT_USER, true));
    EXPECT_EQ(WinReg::GetFloatValue("Short", key, HKEY_CURRENT_USER, true), 0);
    EXPECT_EQ(WinReg::GetCurrencyValue("Number", key, HKEY_CURRENT_USER, true), 0);
    // One message for each of the nine reads since the list was last seen empty, counting the two
    // date reads above.
    EXPECT_EQ(messages.size(), 9);
    for (const QString& message : messages)
        EXPECT_EQ(message, "Error. Could not read from Windows Registry.");

    messages.clear();
    // The default is the same without the flag; only the message is left out.
    EXPECT_EQ(WinReg::GetIntValue("Text", key, HKEY_CURRENT_USER, false), 0);
    // Asking for the type of a value WinReg has no reader for is not an error, so it gives no
    // message, unlike reading it.
    EXPECT_EQ(WinReg::GetValueType("Wide", key, HKEY_CURRENT_USER, true), rdUnknown);
    EXPECT_EQ(WinReg::GetValueAsString("Wide", key, HKEY_CURRENT_USER, true), "Unknown");
    EXPECT_TRUE(messages.isEmpty());
}

// A broken store must not be mistaken for a missing key. DeleteKey returns true for a missing key
// but false here, and CloneKey and GetStringValue, silent about missing things, now report.
TEST_F(WinRegTest, AStoreThatIsNoDatabaseEndsInDefaultsAndMessages)
{
    damageStore();
    EXPECT_FALSE(WinReg::KeyExists("Software\\X", HKEY_CURRENT_USER, true));
    EXPECT_FALSE(WinReg::CreateKey("Software\\X", HKEY_CURRENT_USER, true));
    EXPECT_FALSE(WinReg::DeleteKey("Software\\X", HKEY_CURRENT_USER, true));
    EXPECT_FALSE(WinReg::CloneKey("Software\\X", HKEY_CURRENT_USER, true));
    EXPECT_TRUE(WinReg::GetKeyNames("Software\\", HKEY_CURRENT_USER, true)->isEmpty());
    EXPECT_EQ(WinReg::GetStringValue("V", "Software\\X", HKEY_CURRENT_USER, true), "");
    EXPECT_EQ(WinReg::GetIntValue("V", "Software\\X", HKEY_CURRENT_USER, true), 0);
    EXPECT_EQ(WinReg::GetValueAsString("V", "Software\\X", HKEY_CURRENT_USER, true), "Unknown");
    // One message for each of the eight calls above, in the same order, so a call that reported
    // twice or not at all would show.
    EXPECT_EQ(messages, (QStringList{"A READ error occured.", "Could not create registry key. Acess Denied",
                                     "Could not delete registry key. Acess Denied",
                                     "Could not create rename key. Acess Denied or Key does not exist",
                                     "A READ error occured.", "Error. Could not read from Windows Registry.",
                                     "Error. Could not read from Windows Registry.",
                                     "Error. Could not read from Windows Registry."}));
    // These let the store's error reach the caller.
    EXPECT_THROW(WinReg::WriteIntValue("V", "Software\\X", 1, HKEY_CURRENT_USER, true), plat::EOSError);
    EXPECT_THROW(WinReg::GetValueExists("V", "Software\\X", HKEY_CURRENT_USER, true), plat::EOSError);
    EXPECT_THROW(WinReg::DeleteValue("V", "Software\\X", HKEY_CURRENT_USER, true), plat::EOSError);
}

// The fractions used are sums of powers of two and exact in a double, so days can be compared for
// equality. Day 2.75 is two days after 30 December 1899, at 18:00. The row -1.25 holds the rule
// for negative days in both directions.
TEST(DaysSince1899, ConvertBothWaysAndRefuseWhatIsNoDate)
{
    const struct {
        double days;
        QDateTime value;
    } rows[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {36526.5, QDateTime(QDate(2000, 1, 1), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0))},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DateTimeToDays(row.value), row.days);
        EXPECT_EQ(DaysToDateTime(row.days), row.value) << row.days;
    }
    // What cannot be a date gives an empty result and no clamped one: not a number, a value far
    // too large, and one that falls before year 1. The registry readers can then fall back to the
    // clock, as they do for a stored NaN.
    EXPECT_FALSE(DaysToDateTime(std::nan("")));
    EXPECT_FALSE(DaysToDateTime(1e300));
    EXPECT_FALSE(DaysToDateTime(-700000));
}
