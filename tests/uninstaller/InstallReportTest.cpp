/*
 * Builds install reports as bytes and as files in a temporary folder, then checks how they are
 * found, split into lines and turned into settings. The tests go from the smallest piece outwards:
 * one line's value, the choice of file, the parsing of good and bad bytes, and last the reading
 * from disk. Parsing and reading answer with a message that is empty on success, so a test
 * compares it with "" or looks for a phrase in it. The settings are filled by the call, and a
 * failed parse must leave them as they were.
 */
#include "uninstaller/InstallReport.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace uninstaller;

namespace {

const QByteArray kGoodReport = "<?xml version=\"1.0\"?>\r\n<InstallReport>\r\nName:My App\r\n"
                               "Path:C:\\Program Files\\MyApp\r\nStartMenu:true\r\nDesktop: true\r\nExe:a:b:c\r\n"
                               "</InstallReport>\r\n";

}  // namespace

TEST(InstallReport, ExtractDataTakesEverythingAfterTheFirstColon)
{
    const struct {
        const char* line;
        const char* value;
    } rows[] = {
        {"Path:C:\\Program Files\\MyApp", "C:\\Program Files\\MyApp"},
        {"Name: spaced ", " spaced "},
        {"no colon here", "no colon here"},
        {":", ""},
        {"", ""},
        {"Key:", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ExtractData(row.line), row.value) << row.line;
}

TEST(InstallReport, TheExactNameWinsElseTheLastListedFileNamedLikeIt)
{
    QTemporaryDir dir;
    EXPECT_EQ(FindInstallReport(dir.path()), "");
    WriteBytes(dir.path() + "/InstallReport-1.xml", "x");
    WriteBytes(dir.path() + "/MyInstallReport.txt", "x");
    // It sorts after the other names, so a match that ignored case would return this file instead.
    WriteBytes(dir.path() + "/zz-installreport.txt", "x");  // the name is matched with its case
    QDir(dir.path()).mkdir("InstallReportFolder");
    EXPECT_EQ(FindInstallReport(dir.path()), dir.path() + "/MyInstallReport.txt");
    WriteBytes(dir.path() + "/InstallReport.xml", "x");
    // This name sorts before MyInstallReport.txt, so it can win only through the exact match.
    EXPECT_EQ(FindInstallReport(dir.path()), dir.path() + "/InstallReport.xml");
}

TEST(InstallReport, FieldsComeFromLinesThreeToSeven)
{
    // CRLF line ends, a UTF-8 mark in front and bare LF must all give equal settings. The replace
    // works in place, so it needs a copy of the constant.
    for (const QByteArray& bytes : {kGoodReport, QByteArray("\xEF\xBB\xBF") + kGoodReport,
                                    QByteArray(kGoodReport).replace("\r\n", "\n")}) {
        AppOptions settings;
        EXPECT_EQ(ParseInstallReport(bytes, "r", settings), "");
        EXPECT_EQ(settings.AppName, "My App");
        EXPECT_EQ(settings.InstallPath, "C:\\Program Files\\MyApp");
        EXPECT_TRUE(settings.CreateStartMenu);
        EXPECT_FALSE(settings.CreateDesktop);  // " true" is not true
        EXPECT_EQ(settings.ExeLocation, "a:b:c");
    }
    // UTF-16 with its mark.
    const QString text = QString::fromUtf8(kGoodReport).replace("My App", QString::fromUtf8("Programm \xC3\xA4"));
    QByteArray utf16("\xFF\xFE");
    // Low byte first, to match the FF FE mark: U+00E4 goes in as E4 00.
    for (QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    AppOptions settings;
    EXPECT_EQ(ParseInstallReport(utf16, "r", settings), "");
    EXPECT_EQ(settings.AppName, QString::fromUtf8("Programm \xC3\xA4"));
}

TEST(InstallReport, BadReportsEndInAClearMessageAndLeaveTheSettingsAlone)
{
    const struct {
        QByteArray bytes;
        const char* expected;
    } rows[] = {
        {"1\n2\nName:A\nPath:/tmp/x\nS:true\nD:true\n", "has 6 of the seven lines"},
        {"", "has 0 of the seven lines"},
        {"\xEF\xBB\xBF", "has 0 of the seven lines"},
        {"1\n2\nName:\xFF\xFE\nPath:/tmp/x\nS:true\nD:true\nE:x\n", "invalid byte at offset 9"},
        {"1\n2\nName:\xC0\xAF\nPath:/tmp/x\nS:true\nD:true\nE:x\n", "invalid byte at offset 9"},
    };
    for (const auto& row : rows) {
        AppOptions settings;
        settings.AppName = "unchanged";
        const QString message = ParseInstallReport(row.bytes, "/where/InstallReport.xml", settings);
        EXPECT_TRUE(message.contains(row.expected)) << message.toStdString() << " / " << row.expected;
        EXPECT_TRUE(message.contains("/where/InstallReport.xml")) << message.toStdString();
        EXPECT_TRUE(message.contains("Nothing was removed")) << message.toStdString();
        EXPECT_EQ(settings.AppName, "unchanged");
        EXPECT_EQ(settings.InstallPath, "");
    }
}

TEST(InstallReport, OnlyARegularFileOfASaneSizeIsRead)
{
    QTemporaryDir dir;
    AppOptions settings;
    EXPECT_TRUE(ReadInstallReport(dir.path() + "/missing.xml", settings).contains("not a file"));
    EXPECT_TRUE(ReadInstallReport(dir.path(), settings).contains("not a file"));

    // A pipe would never end; it is not even opened.
    const QString pipe = dir.path() + "/InstallReport.xml";
    ASSERT_EQ(QProcess::execute("mkfifo", {pipe}), 0);
    EXPECT_TRUE(ReadInstallReport(pipe, settings).contains("not a file"));

    // A single line of 100 MB (sparse, so the test stays cheap) is refused by its size.
    const QString huge = dir.path() + "/huge.xml";
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(100 * 1024 * 1024));
    }
    EXPECT_TRUE(ReadInstallReport(huge, settings).contains("too large"));

    // A link to a good report is followed.
    WriteBytes(dir.path() + "/real.xml", kGoodReport);
    ASSERT_TRUE(QFile::link(dir.path() + "/real.xml", dir.path() + "/link.xml"));
    EXPECT_EQ(ReadInstallReport(dir.path() + "/link.xml", settings), "");
    EXPECT_EQ(settings.AppName, "My App");
}
