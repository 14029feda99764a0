// The reading path of the index on longer files than DocumentTest's: the sixteen-byte steps of the
// line-end scan meet every kind of line end at every offset.

#include "tavrel/Document.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace tavrel;

namespace {

// The lines of `bytes` one by one, each then ended with CR LF: the stored form, built slowly.
QByteArray storedForm(const QByteArray& bytes, int& lines)
{
    QByteArray out;
    lines = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        out += bytes.mid(start, i - start) + "\r\n";
        ++lines;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size()) {
        out += bytes.mid(start) + "\r\n";
        ++lines;
    }
    return out;
}

TEST(DocumentReadingTest, LineEndsAtEveryOffsetOfALongFile)
{
    // Lines of every length from 0 to 20, CR LF after each: the file of a save.
    QByteArray saved;
    for (int length = 0; length <= 20; ++length)
        saved += QByteArray(length, char('a' + length % 26)) + "\r\n";
    // One line end changed or added at each offset.
    const char* const faults[] = {"\n", "\r", "\n\r", "\r\r\n", "\r\n\n"};
    for (const char* fault : faults) {
        for (qsizetype at = 0; at <= saved.size(); ++at) {
            QByteArray bytes = saved;
            bytes.insert(at, fault);
            int lines = 0;
            const QByteArray expected = storedForm(bytes, lines);
            const std::optional<DocumentLines> read = DocumentLines::FromFileBytes(bytes);
            ASSERT_TRUE(read.has_value());
            ASSERT_EQ(read->Utf8(), expected) << bytes.toHex().toStdString();
            ASSERT_EQ(read->size(), lines) << bytes.toHex().toStdString();
        }
    }
    // The file of a save is kept as it is, every line counted.
    const std::optional<DocumentLines> read = DocumentLines::FromFileBytes(saved);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Utf8(), saved);
    EXPECT_EQ(read->size(), 21);
    EXPECT_EQ(read->at(20), QString(20, u'u'));
}

// CheckUtf8 looks for the Kelvin sign's bytes alone to tell whether a text has a letter that
// lower-cases into ASCII; this holds the toolkit's case tables to that.
TEST(DocumentReadingTest, TheKelvinSignIsTheOnlyLetterThatLowerCasesIntoAscii)
{
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        ASSERT_EQ(LowerCodePoint(cp) < 0x80, cp == 0x212A) << std::hex << unsigned(cp);
    }
    EXPECT_TRUE(CheckUtf8("a \xE2\x84\xAA").foldsIntoAscii);
    EXPECT_FALSE(CheckUtf8("a \xE2\x84\xAB \xC4\xB0").foldsIntoAscii);
}

}  // namespace
