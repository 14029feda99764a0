/*
 * Checks that a recovery record survives the way to bytes and back, that the writer carries out
 * writes and removals in the order asked, and how recovery files and kept copies are named. The
 * writer works apart from its caller, so tests call Flush before they look at the disk or at
 * LastError.
 */
#include "tavrel/Recovery.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tavrel;

TEST(RecoveryTest, ARecordComesBackAsItWasWrittenAndOtherBytesAreRefused)
{
    TRecoveryRecord record;
    record.location = QStringLiteral("/home/u/.local/share/KivraSoftware/Tavrel/Documents/document 7.doc");
    // Quotes and a line break inside the title must not end the record's header early.
    record.title = QStringLiteral("Quotes \" and\nbreaks ● in a title");
    record.icon = 3;
    // The two large numbers need more than 32 bits and differ from each other, so a cut or swapped
    // field is noticed.
    record.loaded = {true, 123, 1700000000123, 1700000000456, ContentHash("old bytes")};
    record.text = QStringLiteral("line one\r\n\r\n  – ünïcode ✓\r\nlast");
    const std::optional<TRecoveryRecord> back = DecodeRecovery(EncodeRecovery(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->location, record.location);
    EXPECT_EQ(back->title, record.title);
    EXPECT_EQ(back->icon, record.icon);
    EXPECT_EQ(back->loaded, record.loaded);
    EXPECT_EQ(back->text, record.text);

    // Refused are empty bytes, plain text, a header with the number 2 instead of 1, and a header
    // with the right number but no location.
    for (const QByteArray& other : {QByteArray(), QByteArray("just text\nmore"), QByteArray("{\"tavrelRecovery\":2,\"location\":\"x\"}\n"),
                                    QByteArray("{\"tavrelRecovery\":1}\ntext")})
        EXPECT_FALSE(DecodeRecovery(other)) << other.constData();
}

TEST(RecoveryTest, TheWriterKeepsTheOrderAskedSoARemovalIsNeverUndoneByAnOlderWrite)
{
    QTemporaryDir dir;
    // This only forms a path. The folder does not exist yet, and the writer has to make it.
    const QString folder = dir.filePath(QStringLiteral("Recovery"));
    const QString path = RecoveryPathFor(folder, QStringLiteral("/docs/document1.doc"));
    EXPECT_TRUE(path.startsWith(folder + u'/'));
    EXPECT_NE(path, RecoveryPathFor(folder, QStringLiteral("/docs/document2.doc")));
    {
        TRecoveryWriter writer;
        // Whether or not the writes in between reach the disk, the last one asked, "49", has to be
        // what remains.
        for (int i = 0; i < 50; ++i)
            writer.Write(path, QByteArray::number(i));
        writer.Flush();
        EXPECT_EQ(ReadBytes(path), QByteArray("49"));
        EXPECT_TRUE(writer.LastError().isEmpty());
        EXPECT_EQ(PendingRecoveries(folder), QStringList{path});

        writer.Write(path, QByteArray("late"));
        writer.Remove(path);
        writer.Flush();
        EXPECT_FALSE(QFileInfo::exists(path));
        // The folder holds no leftover of the atomic writes.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // A write asked just before the writer goes is still done.
        writer.Write(path, QByteArray("last words"));
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("last words"));
}

TEST(RecoveryTest, AWriteThatFailsIsToldAndTheNextOneThatWorksClearsIt)
{
    QTemporaryDir dir;
    // A file where the folder should be.
    WriteFileIn(dir, QStringLiteral("Recovery"), "in the way");
    TRecoveryWriter writer;
    // A file in place of the folder stops the write whatever rights the user has, unlike a folder
    // made read-only.
    writer.Write(dir.filePath(QStringLiteral("Recovery/a.recovery")), QByteArray("text"));
    writer.Flush();
    EXPECT_FALSE(writer.LastError().isEmpty());
    writer.Write(dir.filePath(QStringLiteral("b.recovery")), QByteArray("text"));
    writer.Flush();
    EXPECT_TRUE(writer.LastError().isEmpty());
}

TEST(RecoveryTest, AKeptCopyIsNamedAfterTheDocumentAndNeverReplacesAnother)
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString first = KeptCopyPathFor(dir.path(), QStringLiteral("/docs/document3.doc"), when);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("document3 (my edits 2026-03-04 05.06.07).doc"));
    // The name is taken by a real file, because KeptCopyPathFor looks on disk for a free one. The
    // same time then has to give a different name.
    WriteBytes(first, "taken");
    const QString second = KeptCopyPathFor(dir.path(), QStringLiteral("/docs/document3.doc"), when);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.endsWith(QStringLiteral(".doc")));
}
