/*
 * Drives the kivreg command line and checks its exit status, its two output streams and what ends
 * up in the registry store. runKivreg calls kivreg::Run inside this process with strings as
 * streams, while runProgram starts the built program where a memory limit or folder permissions
 * have to act on a separate process. Data is prepared and verified through plat::Registry, so the
 * tool's text is held against the library's view of the same store. The export tests compare whole
 * key trees, so the exported key must hold nothing left by another test.
 */
#include "tools/kivreg/KivReg.h"

#include "platform/Registry.h"

#include "support/FileBytes.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace Reg = plat::Registry;
using plat::HKEY_CURRENT_USER;
using plat::HKEY_LOCAL_MACHINE;

namespace {

// In a Result from runProgram, a status of -1 means that the program did not exit normally, which
// keeps a crash apart from the tool's own failure status of 1.
struct Result {
    int status;
    QString out;
    QString err;
};

// Runs one kivreg command line (split at spaces unless given as a list), answering questions with `answer`.
Result runKivreg(const QStringList& arguments, const QString& answer = {})
{
    // The line feed ends the answer as the Enter key would. With the default empty answer, a
    // question reads an empty line, not the end of the input.
    QString out, err, input = answer + "\n";
    QTextStream outStream(&out), errStream(&err), inStream(&input);
    const int status = kivreg::Run(arguments, outStream, errStream, inStream);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

const QString kKey = "HKCU\\Software\\Kivra\\Test";

}  // namespace

TEST(KivReg, AddThenQueryEveryType)
{
    // What is shown is the stored value written afresh, not the text typed in: decimal 10 comes
    // back as 0xa, hexadecimal numbers in lower case and binary digits in upper case. In
    // REG_MULTI_SZ data, a backslash and a zero, two plain characters, separate the strings.
    const struct {
        const char* type;
        const char* data;
        const char* shown;
    } rows[] = {
        {"REG_SZ", "hello world", "hello world"},
        {"REG_EXPAND_SZ", "%USERPROFILE%/Desktop", "%USERPROFILE%/Desktop"},
        {"REG_DWORD", "0xFFD77800", "0xffd77800"},
        {"REG_DWORD", "10", "0xa"},
        {"REG_QWORD", "0x100000000", "0x100000000"},
        {"REG_BINARY", "00ff10", "00FF10"},
        {"REG_MULTI_SZ", "a\\0b\\0c", "a\\0b\\0c"},
    };
    for (const auto& row : rows) {
        // The rows share one value name, so each row replaces the value of the row before, type
        // included. The /f keeps the overwrite question away.
        Result added = runKivreg({"add", kKey, "/v", "Value", "/t", row.type, "/d", row.data, "/f"});
        EXPECT_EQ(added.status, 0) << row.type << added.err.toStdString();
        EXPECT_EQ(added.out, "The operation completed successfully.\n");
        Result queried = runKivreg({"query", kKey, "/v", "Value"});
        EXPECT_EQ(queried.status, 0);
        // The blank lines before and after the key and the four spaces between the columns are
        // part of the format being checked.
        EXPECT_EQ(queried.out, QString("\nHKEY_CURRENT_USER\\Software\\Kivra\\Test\n    Value    %1    %2\n\n")
                                   .arg(row.type, row.shown))
            << row.type;
    }
    // The last row's value is still stored. Reading it as a list proves that the separators split
    // it into three strings instead of being kept as text.
    EXPECT_EQ(Reg::ReadMultiString(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "Value"), (QStringList{"a", "b", "c"}));
    // Long root names, lower-case switches with dashes, the default value.
    EXPECT_EQ(runKivreg({"add", "HKEY_CURRENT_USER\\Software\\Kivra\\Test", "-ve", "-d", "default", "-f"}).status, 0);
    // The default value is the one whose name is empty; /ve writes it, and query shows it as
    // (Default).
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Kivra\\Test", ""), "default");
    const Result whole = runKivreg({"query", kKey});
    EXPECT_TRUE(whole.out.contains("    (Default)    REG_SZ    default\n")) << whole.out.toStdString();
}

TEST(KivReg, MissingKeysAndValuesExitWithOneOnStandardError)
{
    // A missing key and a missing value give the same message and status, whichever verb meets
    // them, and nothing goes to standard output.
    for (const QStringList& arguments :
         {QStringList{"query", "HKCU\\No\\Such"}, QStringList{"query", kKey, "/v", "Nothing"},
          QStringList{"delete", "HKCU\\No\\Such", "/f"}, QStringList{"delete", "HKLM\\SOFTWARE", "/v", "X", "/f"},
          QStringList{"export", "HKCU\\No\\Such", QDir::home().filePath("never-written.reg")}}) {
        const Result result = runKivreg(arguments);
        EXPECT_EQ(result.status, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.err, "ERROR: The system was unable to find the specified registry key or value.\n");
        EXPECT_EQ(result.out, "");
    }
    // Export has to find the key before it creates the file, or a failed export would leave an
    // empty file behind.
    EXPECT_FALSE(QFile::exists(QDir::home().filePath("never-written.reg")));
}

TEST(KivReg, BadCommandLinesSayWhatIsWrong)
{
    // The number 0x1FFFFFFFF needs 33 bits, one more than a REG_DWORD has, and abc is half a byte
    // short. A lenient number parser would accept the pairs of +1+2 as 1 and 2. An empty string
    // ends a REG_MULTI_SZ list, so a doubled or trailing separator would cut the list short or be
    // lost.
    const struct {
        QStringList arguments;
        const char* message;
    } rows[] = {
        {{}, "Invalid syntax"},
        {{"frobnicate", kKey}, "unknown operation"},
        {{"query"}, "a key is needed"},
        {{"query", "HKXX\\Software"}, "Invalid key name"},
        {{"add", kKey, "/v", "D", "/t", "REG_DWORD", "/d", "twelve", "/f"}, "Invalid data"},
        {{"add", kKey, "/v", "D", "/t", "REG_DWORD", "/d", "0x1FFFFFFFF", "/f"}, "Invalid data"},
        {{"add", kKey, "/v", "D", "/t", "REG_BINARY", "/d", "abc", "/f"}, "Invalid data"},
        // Data the type would store as something else is refused, never stored changed.
        {{"add", kKey, "/v", "D", "/t", "REG_BINARY", "/d", "+1+2", "/f"}, "pairs of hexadecimal digits"},
        {{"add", kKey, "/v", "D", "/t", "REG_BINARY", "/d", "0x01", "/f"}, "pairs of hexadecimal digits"},
        {{"add", kKey, "/v", "D", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b", "/f"}, "cannot hold an empty string"},
        {{"add", kKey, "/v", "D", "/t", "REG_MULTI_SZ", "/d", "a\\0", "/f"}, "cannot hold an empty string"},
        {{"add", kKey, "/v", "T", "/t", "REG_FANCY"}, "Invalid type"},
        {{"add", kKey, "/v"}, "/v needs a value"},
        {{"add", kKey, "/x"}, "unknown switch"},
        {{"add", "HKCU", "/v", "X", "/d", "y", "/f"}, "directly under a root"},
        {{"delete", kKey, "/v", "A", "/va"}, "/va cannot be used"},
        {{"export", kKey}, "a file name is needed"},
    };
    for (const auto& row : rows) {
        const Result result = runKivreg(row.arguments);
        EXPECT_EQ(result.status, 1) << row.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(row.message)) << result.err.toStdString();
    }
    // The rows with bad data all name the value D, so its absence shows that they were refused
    // before anything was written.
    EXPECT_FALSE(Reg::ValueExists(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "D"));
}

TEST(KivReg, DeleteAsksUnlessForced)
{
    // The value lies in a subkey, so deleting Test has to take a whole tree with it.
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Kivra\\Test\\Sub", "A", "1");
    Result no = runKivreg({"delete", kKey}, "no");
    EXPECT_EQ(no.status, 1);
    EXPECT_TRUE(no.out.contains("Permanently delete the registry key HKEY_CURRENT_USER\\Software\\Kivra\\Test (Yes/No)?"));
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra\\Test\\Sub"));
    // This test answers with yes, y and Yes, and all three count as consent; no and n leave the
    // store as it was and exit with 1.
    EXPECT_EQ(runKivreg({"delete", kKey + "\\Sub", "/v", "A"}, "yes").status, 0);
    EXPECT_FALSE(Reg::ValueExists(HKEY_CURRENT_USER, "Software\\Kivra\\Test\\Sub", "A"));
    EXPECT_EQ(runKivreg({"delete", kKey}, "y").status, 0);
    EXPECT_FALSE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra\\Test"));
    // Only the named key and what lies below it goes; its parent stays.
    EXPECT_TRUE(Reg::KeyExists(HKEY_CURRENT_USER, "Software\\Kivra"));
    // A bare root is refused even with /f, so forcing cannot wipe everything below it.
    EXPECT_EQ(runKivreg({"delete", "HKCU", "/f"}).status, 1);

    // An existing value is overwritten only after a yes.
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Kivra", "V", "old");
    EXPECT_EQ(runKivreg({"add", "HKCU\\Software\\Kivra", "/v", "V", "/d", "new"}, "n").status, 1);
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Kivra", "V"), "old");
    EXPECT_EQ(runKivreg({"add", "HKCU\\Software\\Kivra", "/v", "V", "/d", "new"}, "Yes").status, 0);
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Kivra", "V"), "new");
}

TEST(KivReg, ViewsAndRecursiveQuery)
{
    // Both commands name the same path, and the view switch alone decides which of two separate
    // keys receives the value.
    const QString uninstall = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
    EXPECT_EQ(runKivreg({"add", uninstall, "/v", "DisplayName", "/d", "Demo 32", "/reg:32", "/f"}).status, 0);
    EXPECT_EQ(runKivreg({"add", uninstall, "/v", "DisplayName", "/d", "Demo 64", "/reg:64", "/f"}).status, 0);
    // The 32-bit view is kept under WOW6432Node, directly below SOFTWARE, so that /reg:32 turns
    // the plain path into this one.
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo", "DisplayName"),
              "Demo 32");
    EXPECT_TRUE(runKivreg({"query", uninstall, "/v", "DisplayName", "/reg:32"}).out.contains("Demo 32"));
    // Without a switch the 64-bit view is read.
    EXPECT_TRUE(runKivreg({"query", uninstall, "/v", "DisplayName"}).out.contains("Demo 64"));

    // Both views hold a DisplayName, yet one match is right: the 32-bit copy lies under
    // SOFTWARE\WOW6432Node, which is outside the key where this search starts.
    const Result all = runKivreg({"query", "HKLM\\SOFTWARE\\Microsoft", "/v", "DisplayName", "/s"});
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(all.out.contains("End of search: 1 match found.")) << all.out.toStdString();
    const Result tree = runKivreg({"query", "HKLM\\SOFTWARE\\Microsoft", "/s", "/reg:64"});
    EXPECT_TRUE(tree.out.contains("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo\n"
                                  "    DisplayName    REG_SZ    Demo 64\n"))
        << tree.out.toStdString();
}

TEST(KivReg, ExportWritesTheKeyTreeAsUtf16Text)
{
    Reg::WriteString(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "Path", "C:\\a \"b\"");
    Reg::WriteDWord(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "Count", 10);
    Reg::WriteBinary(HKEY_CURRENT_USER, "Software\\Kivra\\Test\\Sub", "Bytes", QByteArray("\x01\xAB", 2));
    const QString file = qEnvironmentVariable("HOME") + "/export.reg";
    ASSERT_EQ(runKivreg({"export", kKey, file}).status, 0);
    const QByteArray bytes = ReadBytes(file);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Skips the two-byte mark and halves the remaining byte count, since each UTF-16 unit takes
    // two bytes.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // Path stands before Count, so the values keep the order in which they were written, not the
    // alphabet's. Quotes and backslashes inside a string get a backslash in front, a number takes
    // eight digits (10 is 0000000a), and bytes are in lower case with commas, unlike in a query. A
    // blank line closes each key.
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Kivra\\Test]\r\n"
                    "\"Path\"=\"C:\\\\a \\\"b\\\"\"\r\n"
                    "\"Count\"=dword:0000000a\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Kivra\\Test\\Sub]\r\n"
                    "\"Bytes\"=hex:01,ab\r\n\r\n");
    // An existing file is replaced only after a yes or with /y.
    EXPECT_EQ(runKivreg({"export", kKey, file}, "no").status, 1);
    // Export takes /y to skip its question, where add and delete take /f.
    EXPECT_EQ(runKivreg({"export", kKey, file, "/y"}).status, 0);
}

// Every byte value, and a value longer than the pieces the output is written in, come out as
// the same two digits per byte whichever piece they fall in.
TEST(KivReg, BinaryDataIsShownAndExportedByteForByte)
{
    // 260 rounds of 256 bytes make 66,560 bytes, which is 1,024 more than 64 KiB.
    QByteArray data;
    for (int round = 0; round < 260; ++round)  // past 64 KiB, so the pieces meet inside the value
        for (int byte = 0; byte < 256; ++byte)
            data.append(char(byte));
    Reg::WriteBinary(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "Bytes", data);
    QString upper, lowerWithCommas;
    for (qsizetype i = 0; i < data.size(); ++i) {
        // The cast matters where char is signed: without it a byte of 0xFF would be -1 and not
        // come out as the two digits ff.
        const QString digits = QStringLiteral("%1").arg(quint8(data[i]), 2, 16, QLatin1Char('0'));
        upper += digits.toUpper();
        lowerWithCommas += (i > 0 ? QStringLiteral(",") : QString()) + digits;
    }

    const Result queried = runKivreg({"query", kKey, "/v", "Bytes"});
    ASSERT_EQ(queried.status, 0) << queried.err.toStdString();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, each with more than
    // 133,000 digits.
    EXPECT_TRUE(queried.out == "\nHKEY_CURRENT_USER\\Software\\Kivra\\Test\n    Bytes    REG_BINARY    " + upper + "\n\n");

    const QString file = qEnvironmentVariable("HOME") + "/bytes.reg";
    ASSERT_EQ(runKivreg({"export", kKey, file}).status, 0);
    QString expected = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivra\\Test]\r\n"
                       "\"Bytes\"=hex:" + lowerWithCommas + "\r\n\r\n";
    QByteArray expectedBytes("\xFF\xFE", 2);
    // Lays the text out as UTF-16 with the low byte first, to match the FF FE mark, without
    // depending on the byte order of the machine.
    for (QChar c : expected) {
        expectedBytes.append(char(c.unicode() & 0xFF));
        expectedBytes.append(char(c.unicode() >> 8));
    }
    EXPECT_TRUE(ReadBytes(file) == expectedBytes);
}

TEST(KivReg, AStoreThatIsNoDatabaseIsReportedNotCrashedOn)
{
    QFile::remove(Reg::StoreFolder() + "HKEY_CURRENT_USER.sqlite");
    // Each root has a store file of its own. An SQLite database starts with a fixed header, so
    // 4096 times the letter x cannot pass for one, and reading, writing and deleting all have to
    // report that in place of a result.
    WriteBytes(Reg::StoreFolder() + "HKEY_CURRENT_USER.sqlite", QByteArray(4096, 'x'));
    for (const QStringList& arguments : {QStringList{"query", kKey}, QStringList{"add", kKey, "/v", "A", "/d", "b", "/f"},
                                         QStringList{"delete", kKey, "/f"}}) {
        const Result result = runKivreg(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.startsWith("ERROR: The registry store")) << result.err.toStdString();
    }
}

TEST(KivReg, HelpNamesEveryVerb)
{
    const Result help = runKivreg({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* verb : {"kivreg query", "kivreg add", "kivreg delete", "kivreg export", "/reg:32", "Exit status"})
        EXPECT_TRUE(help.out.contains(verb)) << verb;
    // The help switch is answered before the missing key is complained about, so the status is 0.
    EXPECT_EQ(runKivreg({"add", "/?"}).status, 0);
}

TEST(KivReg, ArgumentsThatAreNotUtf8AreRefusedNotStoredChanged)
{
    QString out, err, input;
    QTextStream outStream(&out), errStream(&err), inStream(&input);
    // The byte E9 opens a three-byte sequence in UTF-8, but the text ends right after it, so the
    // argument cannot be decoded. It is the sixth, counting add as the first.
    const QList<QByteArray> bad = {"add", kKey.toUtf8(), "/v", "Name", "/d", "caf\xE9", "/f"};
    // RunArguments takes the raw bytes. Run gets decoded strings, where a bad byte would already
    // have been replaced and could no longer be noticed.
    EXPECT_EQ(kivreg::RunArguments(bad, outStream, errStream, inStream), 1);
    errStream.flush();
    EXPECT_TRUE(err.contains("Argument 6 is not UTF-8 text")) << err.toStdString();
    EXPECT_FALSE(Reg::ValueExists(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "Name"));
    const QList<QByteArray> good = {"add", kKey.toUtf8(), "/v", "Name", "/d", "caf\xC3\xA9", "/f"};
    EXPECT_EQ(kivreg::RunArguments(good, outStream, errStream, inStream), 0);
    EXPECT_EQ(Reg::ReadString(HKEY_CURRENT_USER, "Software\\Kivra\\Test", "Name"), QString::fromUtf8("caf\xC3\xA9"));
}

namespace {

// The kivreg program itself, as a terminal runs it, with its address space limited to `limitMb`.
Result runProgram(const QStringList& arguments, int limitMb = 0)
{
    QProcess process;
    QStringList command{KIVREG_PROGRAM};
    command += arguments;
    // prlimit puts the limit on the program it starts, so the test process keeps its own; 0 means
    // no limit. The product is taken in 64 bits because 4096 MB in bytes does not fit an int.
    if (limitMb > 0)
        command = QStringList{"prlimit", QString("--as=%1").arg(qint64(limitMb) * 1024 * 1024), "--"} + command;
    // start() takes the list by reference and reads it only after takeFirst() has removed the
    // program's name, whichever argument is evaluated first.
    process.start(command.takeFirst(), command);
    // With its input closed, a program that asks a question reads the end of the input instead of
    // waiting until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(KivReg, ALargeValueIsQueriedAndExportedInBoundedMemory)
{
    // What the program takes to run at all, measured the same way, plus a few times the value.
    int baseline = 0;
    // Doubles the limit until a small query succeeds. A program needing 100 MB fails at 64 and
    // passes at 128, so the baseline is 128.
    for (int mb = 64; mb <= 4096 && baseline == 0; mb *= 2)
        if (runProgram({"query", "HKCU"}, mb).status == 0)
            baseline = mb;
    ASSERT_GT(baseline, 0);
    const int valueMb = 16;
    QByteArray data(valueMb * 1024 * 1024, '\0');
    // The bytes go up in steps of 7 and wrap at 256, starting 00 07 0E 15 1C. Neighbouring bytes
    // differ, so a lost or repeated one would show in the checks of the start and the end.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    Reg::WriteBinary(HKEY_CURRENT_USER, "Software\\Kivra\\Big", "Blob", data);
    // This allows 96 MB on top of the baseline. The exported text takes three characters of two
    // bytes for each byte, 96 MB for this value, so text and value held together would need 112
    // MB; the output has to be written in pieces.
    const int limit = baseline + 6 * valueMb;

    const QString file = qEnvironmentVariable("HOME") + "/big.reg";
    const Result exported = runProgram({"export", "HKCU\\Software\\Kivra\\Big", file, "/y"}, limit);
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    QFile reg(file);
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    // Two bytes for the mark, then two per character: the fixed text, two digits and a comma for
    // each data byte without a comma after the last, and four characters of line ends.
    EXPECT_EQ(reg.size(), 2 + 2 * (QString("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivra\\Big]\r\n\"Blob\"=hex:").size() +
                                   3 * data.size() - 1 + 4));
    // Only the tail is read: two bytes of data with their comma and two line ends are 5 + 4 = 9
    // characters, or 18 bytes.
    reg.seek(reg.size() - 2 * 9);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(reg.read(18).constData()), 9),
              QStringLiteral("%1,%2\r\n\r\n")
                  .arg(quint8(data[data.size() - 2]), 2, 16, QChar('0'))
                  .arg(quint8(data[data.size() - 1]), 2, 16, QChar('0')));

    const Result queried = runProgram({"query", "HKCU\\Software\\Kivra\\Big", "/v", "Blob"}, limit);
    EXPECT_EQ(queried.status, 0) << queried.err.toStdString();
    // Query writes two digits per byte with nothing between them, so the length alone shows
    // whether a piece was dropped or doubled.
    EXPECT_EQ(queried.out.size(), QString("\nHKEY_CURRENT_USER\\Software\\Kivra\\Big\n    Blob    REG_BINARY    \n\n").size() +
                                      2 * data.size());
    EXPECT_TRUE(queried.out.contains("    Blob    REG_BINARY    00070E151C"));
}

TEST(KivReg, AStoreFolderThatCannotBeWrittenCanStillBeRead)
{
    // Root is not held back by folder permissions, so the refusal can be seen only as an ordinary
    // user.
    RUN_WITHOUT_PRIVILEGES();
    ASSERT_EQ(runProgram({"add", kKey, "/v", "Name", "/d", "value", "/f"}).status, 0);
    const QString folder = Reg::StoreFolder();
    // Without write permission on the folder, files in it can still be opened, but none can be
    // created beside them. The value therefore has to be stored beforehand.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const Result queried = runProgram({"query", kKey, "/v", "Name"});
    const Result written = runProgram({"add", kKey, "/v", "Other", "/d", "x", "/f"});
    // Write permission comes back before the results are checked, so the folder can be cleaned up
    // whatever they are.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(queried.status, 0) << queried.err.toStdString();
    EXPECT_TRUE(queried.out.contains("    Name    REG_SZ    value")) << queried.out.toStdString();
    EXPECT_EQ(written.status, 1);
    EXPECT_TRUE(written.err.startsWith("ERROR: ")) << written.err.toStdString();
}
