/*
 * Checks loading and saving of text files against real files in a temporary directory. Tests write
 * raw bytes, load them leniently (malformed UTF-8 becomes U+FFFD) or strictly (malformed UTF-8
 * throws), and compare the decoded text; saving is judged the other way round, by reading the raw
 * bytes back. The later tests join both directions, saving over a file just loaded, to pin down
 * which marks, line ends and surrogates survive. Tables of inputs carry a label that is printed
 * when a case fails.
 */
#include "platform/TextFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace plat;

namespace {

// googletest builds a new fixture object for each test, so each one starts with an empty directory
// of its own and a counter at zero; QTemporaryDir removes the directory with the fixture.
class TextFilesTest : public testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        // The counter gives each call a new name, file1.txt first, so files written in one table
        // loop do not overwrite each other.
        const QString path = dir_.path() + "/file" + QString::number(++count_) + ".txt";
        QFile file(path);
        // An ASSERT macro returns void and would not compile in a function with a result, hence
        // EXPECT here and in read().
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile is closed as it goes out of scope, which flushes the bytes before the caller
        // opens the path again.
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Only builds the name and creates nothing, which lets the same helper name a missing file.
    QString path(const char* name) const { return dir_.path() + "/" + name; }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

// Without a size the text ends at its first zero byte. UTF-16 input needs the explicit count: FF
// FE 68 00 would otherwise shrink to three bytes.
QByteArray bytes(const char* text, qsizetype size = -1)
{
    return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

const QString kReplacement(QChar::ReplacementCharacter);

}  // namespace

TEST_F(TextFilesTest, LoadLinesSplitsAndDecodes)
{
    // A line end closes a line and does not open another: "a\r\n" is one line, "\n\n" two empty
    // ones, and an empty file has none. CR LF counts as one end, LF CR as two. In the surrogate
    // case the bytes 3D D8 00 DE are the units D83D DE00, which is U+1F600.
    const struct {
        const char* label;
        QByteArray input;
        QStringList lines;
    } cases[] = {
        {"empty file", "", {}},
        {"one line without end", "a", {"a"}},
        {"CR LF at the end", "a\r\n", {"a"}},
        {"CR LF between", "a\r\nb", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"lone CR at the end", "a\r", {"a"}},
        {"only a line end", "\r\n", {""}},
        {"two LF", "\n\n", {"", ""}},
        {"empty line by LF", "a\n\nb", {"a", "", "b"}},
        {"empty line by CR", "a\r\rb", {"a", "", "b"}},
        {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty last line", "a\r\n\r\n", {"a", ""}},
        {"mixed", "1\r\n2\n3\r4", {"1", "2", "3", "4"}},
        {"UTF-8 without mark", "caf\xC3\xA9\r\n", {QString::fromUtf8("caf\xC3\xA9")}},
        {"UTF-8 mark", "\xEF\xBB\xBFT\xC3\xAFtle\r\n0\r\n", {QString::fromUtf8("T\xC3\xAFtle"), "0"}},
        {"UTF-8 mark only", "\xEF\xBB\xBF", {}},
        {"mark later in the text stays", "a\xEF\xBB\xBF", {QString::fromUtf16(u"a\uFEFF")}},
        {"UTF-16 LE", bytes("\xFF\xFEh\0i\0\r\0\n\0x\0", 12), {"hi", "x"}},
        {"UTF-16 BE", bytes("\xFE\xFF\0h\0i\0\n", 8), {"hi"}},
        {"UTF-16 LE surrogate pair", bytes("\xFF\xFE\x3D\xD8\x00\xDE", 6), {QString::fromUtf8("\xF0\x9F\x98\x80")}},
        {"UTF-16 odd last byte", bytes("\xFF\xFE" "a\0b", 5), {"a" + kReplacement}},
        // Lenient reading: every stray byte becomes one U+FFFD.
        {"stray byte", "caf\xE9\r\n", {"caf" + kReplacement}},
        {"overlong form", "\xC0\x80x", {kReplacement + kReplacement + "x"}},
        {"cut-off sequence", "\xE2\x82", {kReplacement + kReplacement}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadLines(write(c.input)), c.lines) << c.label;
}

TEST_F(TextFilesTest, LoadTextKeepsLineEndsAndDropsTheMark)
{
    // The literal is split after the mark because a following "a" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(LoadText(write("\xEF\xBB\xBF" "a\r\nb\r\n")), "a\r\nb\r\n");
    EXPECT_EQ(LoadText(write(bytes("\xFF\xFE" "a\0\r\0", 6))), "a\r");
    EXPECT_EQ(LoadTextStrictUtf8(write("\xEF\xBB\xBF" "a\nb")), "a\nb");
    EXPECT_EQ(LoadText(write("")), "");
    // A missing file must throw, so that callers can tell it from an empty one, which loads as "".
    EXPECT_THROW(LoadText(path("missing.txt")), EInOutError);
    EXPECT_THROW(LoadLinesStrictUtf8(path("missing.txt")), EInOutError);
}

TEST_F(TextFilesTest, StrictLoadingRefusesMalformedUtf8)
{
    // The offset names the start of the bad sequence, not the byte that breaks it: in "ok
    // \xE2\x82x" the x at 5 ends the sequence too early, but 3 is reported, where E2 stands.
    const struct {
        const char* label;
        QByteArray input;
        qsizetype offset;  // of the first bad byte; -1 when the input is well-formed
    } cases[] = {
        {"ASCII", "plain text\r\n", -1},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1},
        {"last code point", "\xF4\x8F\xBF\xBF", -1},
        {"just below surrogates", "\xED\x9F\xBF", -1},
        {"just above surrogates", "\xEE\x80\x80", -1},
        {"noncharacter U+FFFF", "\xEF\xBF\xBF", -1},
        {"overlong two bytes", "ok \xC0\x80", 3},
        {"overlong C1", "ok \xC1\xBF", 3},
        {"overlong three bytes", "ok \xE0\x80\x80", 3},
        {"overlong four bytes", "ok \xF0\x80\x80\x80", 3},
        {"high surrogate", "ok \xED\xA0\x80", 3},
        {"low surrogate", "ok \xED\xBF\xBF", 3},
        {"above U+10FFFF", "ok \xF4\x90\x80\x80", 3},
        {"F5 lead byte", "ok \xF5\x80\x80\x80", 3},
        {"FF byte", "ok \xFF", 3},
        {"lone continuation byte", "ok \x80", 3},
        {"cut off at the end", "ok \xE2\x82", 3},
        {"cut off before ASCII", "ok \xE2\x82x", 3},
        {"four-byte cut off", "ok \xF0\x9F\x98", 3},
        {"bad byte after good ones", "\xC3\xA9\xC3", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindInvalidUtf8(c.input), c.offset) << c.label;
        const QString file = write(c.input);
        if (c.offset < 0) {
            EXPECT_EQ(LoadTextStrictUtf8(file), QString::fromUtf8(c.input)) << c.label;
            continue;
        }
        try {
            LoadLinesStrictUtf8(file);
            // Reached only when the load did not throw. ADD_FAILURE records it without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.label;
        } catch (const EEncodingError& error) {
            EXPECT_TRUE(error.Message().contains(file)) << error.what();
            EXPECT_TRUE(error.Message().contains(QStringLiteral("offset %1").arg(c.offset))) << error.what();
        }
    }

    // The offset counts from the file's start, mark included; a UTF-16 mark is no UTF-8.
    try {
        // Three bytes of mark and two letters put the stray 80 at offset 5; counting from after
        // the mark would give 2.
        LoadTextStrictUtf8(write("\xEF\xBB\xBF" "ab\x80"));
        ADD_FAILURE() << "accepted a stray byte after the mark";
    } catch (const EEncodingError& error) {
        EXPECT_TRUE(error.Message().contains("offset 5")) << error.what();
    }
    EXPECT_THROW(LoadLinesStrictUtf8(write(bytes("\xFF\xFEh\0", 4))), EInOutError);
}

TEST_F(TextFilesTest, SaveWritesExactBytes)
{
    const QStringList document = {QString::fromUtf8("Caf\xC3\xA9 notes"), "0", "", QString::fromUtf8("\xF0\x9F\x98\x80 end")};
    const QByteArray body = "Caf\xC3\xA9 notes\r\n0\r\n\r\n\xF0\x9F\x98\x80 end\r\n";
    // teAnsi is expected to give the same bytes as teUtf8, with no conversion to a code page; only
    // teUtf8Bom differs, by its three leading bytes.
    const struct {
        const char* label;
        TextEncoding encoding;
        QByteArray expected;
    } cases[] = {
        {"ANSI", teAnsi, body},
        {"UTF-8", teUtf8, body},
        {"UTF-8 with mark", teUtf8Bom, "\xEF\xBB\xBF" + body},
    };
    for (const auto& c : cases) {
        // The name is the same in each round, so a save also has to replace what the round before
        // left.
        const QString file = path("doc.txt");
        SaveLines(file, document, c.encoding);
        EXPECT_EQ(read(file), c.expected) << c.label;
        EXPECT_EQ(LoadLines(file), document) << c.label;
        EXPECT_EQ(LoadLinesStrictUtf8(file), document) << c.label;
    }

    // No lines means no line end either: the file is empty, or holds the mark alone when one is
    // asked for.
    SaveLines(path("empty.ini"), {});
    EXPECT_EQ(read(path("empty.ini")), "");
    SaveLines(path("marked.doc"), {}, teUtf8Bom);
    EXPECT_EQ(read(path("marked.doc")), "\xEF\xBB\xBF");
    EXPECT_TRUE(LoadLines(path("marked.doc")).isEmpty());
    SaveLines(path("unix.txt"), {"a", "b"}, teUtf8, "\n");
    EXPECT_EQ(read(path("unix.txt")), "a\nb\n");

    // SaveText, unlike SaveLines, adds no final line end and leaves a bare LF as it is.
    SaveText(path("title.doc"), QString::fromUtf8("T\xC3\xAFtle"));
    EXPECT_EQ(read(path("title.doc")), "T\xC3\xAFtle");
    SaveText(path("title.doc"), "a\nb", true);
    EXPECT_EQ(read(path("title.doc")), "\xEF\xBB\xBF" "a\nb");
    SaveText(path("title.doc"), "");
    EXPECT_EQ(read(path("title.doc")), "");
}

TEST_F(TextFilesTest, LoadThenSaveGivesTheSameBytes)
{
    const QByteArray original = "\xEF\xBB\xBFTitle\r\n0\r\n\xE2\x82\xAC 5\r\n\r\n  indented\r\n";
    const QString file = write(original);
    // The load is an argument, so it is complete before SaveLines starts to overwrite the same
    // file. The bytes can only match because the original has a mark and ends each line, the last
    // included, with CR LF.
    SaveLines(file, LoadLinesStrictUtf8(file), teUtf8Bom);
    EXPECT_EQ(read(file), original);
}

// A U+FEFF that is text (a second mark, or one at the start of a line) survives a load and a
// save; only the one mark at the very start is the encoding's.
TEST_F(TextFilesTest, ZeroWidthNoBreakSpacesAreKept)
{
    const QString bom = QString(QChar(0xFEFF));
    const struct {
        const char* label;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"second mark", "\xEF\xBB\xBF\xEF\xBB\xBFTitle\r\n", {bom + "Title"}},
        {"one mark only", "\xEF\xBB\xBFTitle\r\n", {"Title"}},
        {"at the start of a later line", "\xEF\xBB\xBFT\r\n\xEF\xBB\xBFline\r\n", {"T", bom + "line"}},
        {"two at the start", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBFx\r\n", {bom + bom + "x"}},
    };
    for (const auto& c : cases) {
        const QString file = write(c.bytes);
        EXPECT_EQ(LoadLines(file), c.lines) << c.label;
        EXPECT_EQ(LoadLinesStrictUtf8(file), c.lines) << c.label;
        // Loading takes one mark off and teUtf8Bom puts one back: three marks before "x" load as
        // two characters and are saved as three marks again.
        SaveLines(file, LoadLinesStrictUtf8(file), teUtf8Bom);
        EXPECT_EQ(read(file), c.bytes.startsWith("\xEF\xBB\xBF") ? c.bytes : "\xEF\xBB\xBF" + c.bytes) << c.label;
    }
    // Utf8ToString decodes bytes, not a file, so even a leading mark stays in the text.
    EXPECT_EQ(Utf8ToString("\xEF\xBB\xBF" "a\xEF\xBB\xBF"), bom + "a" + bom);
}

// UTF-8 cannot carry a lone surrogate: a UTF-16 file keeps it on reading, and a save refuses it
// rather than writing "?" in its place.
TEST_F(TextFilesTest, LoneSurrogatesAreKeptOnReadingAndRefusedOnSaving)
{
    const QString lone = QString(QChar(0xD800));
    // In little-endian order 00 D8 is the unit D800; with "b" after it no pair can form.
    EXPECT_EQ(LoadLines(write(QByteArray("\xFF\xFE" "a\0\x00\xD8" "b\0", 8))), QStringList({"a" + lone + "b"}));
    const QString file = write("old\r\n");
    // Covers a lone surrogate by itself, in the middle, at the start (a low one) and at the end.
    // The valid line "first" comes before it, so a save that wrote as it went would show up in the
    // file check below.
    for (const QString& text : {lone, "x" + lone + "y", QString(QChar(0xDC00)) + "z", "y" + lone})
        EXPECT_THROW(SaveLines(file, {"first", text}), EEncodingError);
    EXPECT_THROW(SaveText(file, lone), EEncodingError);
    EXPECT_EQ(read(file), "old\r\n");
    EXPECT_EQ(FindLoneSurrogate(QString::fromUtf8("\xF0\x9F\x98\x80 ok")), -1);
    // The result is an index in UTF-16 units, while a proper pair, as in the line above, counts as
    // no finding.
    EXPECT_EQ(FindLoneSurrogate("ab" + lone), 2);
}
