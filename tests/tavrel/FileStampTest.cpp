#include "tavrel/FileStamp.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace tavrel;

namespace {

// Writes `bytes` the way sync tools do: a temporary file renamed over the target.
void RenameOverFile(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".incoming");
    WriteBytes(temporary, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

// Writes `bytes` into the file itself, as an editor saving in place does.
void WriteInPlace(const QString& path, const QByteArray& bytes)
{
    WriteBytes(path, bytes);
}

}  // namespace

TEST(FileStampTest, WhatOtherProgramsDoToTheFileIsToldApartFromWhatWasLoaded)
{
    const QByteArray loaded("\xEF\xBB\xBFNotes\r\n0\r\nfirst line\r\n");
    struct Case {
        const char* what;
        std::function<void(const QString& path)> outside;
        TOutsideChange expected;
    };
    const Case cases[] = {
        {"left alone", [](const QString&) {}, ocNone},
        {"the same bytes renamed over it", [&](const QString& p) { RenameOverFile(p, loaded); }, ocNone},
        {"the same bytes written in place", [&](const QString& p) { WriteInPlace(p, loaded); }, ocNone},
        {"other bytes of the same size in place",
         [&](const QString& p) { WriteInPlace(p, QByteArray(loaded).replace("first", "FIRST")); }, ocChanged},
        {"a longer text renamed over it", [&](const QString& p) { RenameOverFile(p, loaded + "more\r\n"); }, ocChanged},
        {"emptied", [](const QString& p) { WriteInPlace(p, {}); }, ocChanged},
        {"deleted", [](const QString& p) { QFile::remove(p); }, ocDeleted},
        {"moved away", [](const QString& p) { QFile::rename(p, p + QStringLiteral(".moved")); }, ocDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = WriteFileIn(dir, QStringLiteral("document1.doc"), loaded);
        QByteArray read;
        const TFileStamp stamp = ReadStamped(path, read);
        EXPECT_EQ(read, loaded);
        EXPECT_EQ(stamp.hash, ContentHash(loaded));
        c.outside(path);
        const TOutsideCheck check = CheckOutside(stamp, path);
        EXPECT_EQ(check.change, c.expected);
        if (check.read) {
            EXPECT_EQ(check.stamp.hash, ContentHash(check.bytes));
        }
    }
}

// A file written just before it was read is read again to tell (a write within the same tick of
// the file system's clock keeps its times); untouched, it is unchanged.
TEST(FileStampTest, AnUntouchedFileIsUnchangedAndAFileWhereNoneWasCountsAsChanged)
{
    QTemporaryDir dir;
    const QString path = WriteFileIn(dir, QStringLiteral("a.doc"), "text");
    QByteArray read;
    const TFileStamp stamp = ReadStamped(path, read);
    const TOutsideCheck same = CheckOutside(stamp, path);
    EXPECT_EQ(same.change, ocNone);
    EXPECT_TRUE(same.read);

    // Opened while its file could not be read, then a file appears: a save must ask.
    EXPECT_EQ(CheckOutside(TFileStamp(), path).change, ocChanged);
    EXPECT_EQ(CheckOutside(TFileStamp(), dir.filePath(QStringLiteral("none.doc"))).change, ocNone);
}

// Stamps kept in recovery files were written with SHA-256 and must still compare.
TEST(FileStampTest, ContentHashIsSha256)
{
    EXPECT_EQ(ContentHash(QByteArray()).toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ContentHash("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const QByteArray big(3 * 1024 * 1024 + 7, 'x');
    EXPECT_EQ(ContentHash(big), QCryptographicHash::hash(big, QCryptographicHash::Sha256));
}
