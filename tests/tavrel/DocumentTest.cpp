#include "tavrel/Document.h"

#include "tavrel/EditorText.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tavrel;

namespace {

const QByteArray bom("\xEF\xBB\xBF");

QStringList fileNames(const QList<document>& docs)
{
    QStringList names;
    for (const document& doc : docs)
        names << QFileInfo(doc.location).fileName();
    return names;
}

}  // namespace

TEST(DocumentTest, LinesOfAFileSkipTheMarkAndRejectInvalidUtf8)
{
    struct {
        QByteArray bytes;
        std::optional<QStringList> lines;
    } cases[] = {
        {"", QStringList{}},
        {bom, QStringList{}},
        {"a", QStringList{"a"}},
        {bom + "a\r\nb\r\n", QStringList{"a", "b"}},
        {"a\nb", QStringList{"a", "b"}},
        {"a\rb\r", QStringList{"a", "b"}},
        {"a\r\n\r\n", QStringList{"a", ""}},
        {"\r\n", QStringList{""}},
        {"a\n\rb", QStringList{"a", "", "b"}},
        {bom + "\xC3\xA9t\xC3\xA9 \xE2\x97\x8F", QStringList{QStringLiteral("\u00E9t\u00E9 \u25CF")}},
        {"a\xFF", std::nullopt},
        {"\xC0\x80", std::nullopt},          // overlong
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"abc\xE2\x82", std::nullopt},       // cut short at the end
        {bom + "ok\r\n\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<DocumentLines> lines = DocumentLines::FromFileBytes(c.bytes);
        ASSERT_EQ(lines.has_value(), c.lines.has_value()) << c.bytes.toHex().constData();
        if (!lines)
            continue;
        EXPECT_EQ(lines->toStringList(), *c.lines) << c.bytes.toHex().constData();
        EXPECT_EQ(lines->size(), c.lines->size());
        for (int i = 0; i < lines->size(); ++i)
            EXPECT_EQ(lines->at(i), c.lines->at(i));
        EXPECT_EQ(lines->JoinedFrom(1), JoinMemoLines(*c.lines, 1)) << c.bytes.toHex().constData();
    }
}

TEST(DocumentTest, EntryFieldsFromTheFileLines)
{
    // `text` is what the editor shows. A line 1 that is not an icon number as a save writes it
    // stays the first line of the text, under an icon line "0".
    struct {
        QByteArray bytes;
        QString name;
        int icon;
        qsizetype lines;
        bool unreadable;
        QString text;
    } cases[] = {
        {"", "Unnamed", 0, 0, false, ""},
        {"Title", "Title", 0, 1, false, ""},
        {"T\r\nx7\r\n", "T", 0, 3, false, "x7"},
        {bom + "T\r\n7\r\nbody", "T", 7, 3, false, "body"},
        {"T\n-3", "T", -3, 2, false, ""},
        {"\r\n5", "", 5, 2, false, ""},          // an empty title is a title, not "Unnamed"
        {"T\r\n99999999999", "T", 0, 3, false, "99999999999"},
        {"Shopping\nmilk\neggs\n", "Shopping", 0, 4, false, "milk\r\neggs"},
        {"T\r\n007\r\nx", "T", 0, 4, false, "007\r\nx"},
        {"T\r\n+5\r\nx", "T", 0, 4, false, "+5\r\nx"},
        {"T\r\n\r\nx", "T", 0, 4, false, "\r\nx"},
        {"T\r\n\xFF", "", 0, 0, true, ""},
    };
    for (const auto& c : cases) {
        const document doc = MakeDocument(QStringLiteral("/d/f.doc"), c.bytes);
        EXPECT_EQ(doc.name, c.name) << c.bytes.constData();
        EXPECT_EQ(doc.icon, c.icon) << c.bytes.constData();
        EXPECT_EQ(doc.data.size(), c.lines) << c.bytes.constData();
        EXPECT_EQ(doc.data.JoinedFrom(2), c.text) << c.bytes.constData();
        EXPECT_EQ(doc.unreadable, c.unreadable) << c.bytes.constData();
        EXPECT_EQ(doc.location, QStringLiteral("/d/f.doc"));
    }
    const document missing = MakeDocument(QStringLiteral("/d/g.doc"), std::nullopt);
    EXPECT_TRUE(missing.unreadable);
    EXPECT_TRUE(missing.name.isEmpty());
}

TEST(DocumentTest, LinesAreKeptWithCrLfAfterEachAndLowerCasedOnce)
{
    const char* inputs[] = {"A\r\nB\r\n", "A\nB", "A\rB\r", "A\r\nB"};
    for (const char* input : inputs) {
        const DocumentLines lines = *DocumentLines::FromFileBytes(input);
        EXPECT_EQ(lines.Utf8(), QByteArray("A\r\nB\r\n")) << input;
        EXPECT_EQ(lines.LowerUtf8(), QByteArray("a\r\nb\r\n")) << input;
    }
    EXPECT_EQ(DocumentLines::FromLines({"T", "0", "x\ny"}), *DocumentLines::FromFileBytes("T\r\n0\r\nx\r\ny\r\n"));
    EXPECT_TRUE(DocumentLines::FromLines({}).Utf8().isEmpty());
    EXPECT_EQ(DocumentLines().at(0), QString());
    EXPECT_EQ(DocumentLines::FromLines({"a", "b"}).JoinedFrom(2), QString());
}

// The beginning the editor shows first: a prefix of the joined text, never half a character.
TEST(DocumentTest, TheBeginningOfTheTextIsAPrefixThatCutsNoCharacter)
{
    // "T", "0", then "aé€😀" and "b": the text starts at byte 6; é is 2 bytes, € 3, 😀 4.
    const DocumentLines lines = *DocumentLines::FromFileBytes("T\r\n0\r\na\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\nb");
    const QString whole = lines.JoinedFrom(2);
    const struct {
        qsizetype maxBytes;
        qsizetype chars;
    } rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {9, 3}, {10, 5}, {11, 6}, {12, 7}, {13, 8}, {100, 8}};
    for (const auto& row : rows)
        EXPECT_EQ(lines.JoinedFrom(2, row.maxBytes), whole.left(row.chars)) << row.maxBytes;
    EXPECT_EQ(lines.JoinedFrom(5, 100), QString());
}

TEST(DocumentTest, LowerCasedUtf8MatchesTheTextBoxLowerCasing)
{
    // Letters whose lower case is shorter or longer in UTF-8, a letter outside the BMP, and
    // U+0130, whose full lower case would be two code units.
    const QString text = QStringLiteral("Ab \u00C9t\u00C9 \u212A \u023A \u0130 \u2C7E z") + QString::fromUcs4(U"\U00010400");
    const QByteArray lower = LowerCaseUtf8(text.toUtf8());
    EXPECT_EQ(QString::fromUtf8(lower), LowerCaseText(text));
    EXPECT_EQ(Utf16Length(lower), text.size());
    EXPECT_EQ(Utf16Length(text.toUtf8()), text.size());
    const QByteArray longAscii(1000, 'Q');
    EXPECT_EQ(LowerCaseUtf8(longAscii), QByteArray(1000, 'q'));
}

TEST(DocumentTest, Utf8CheckAgreesWithTheScalarOneOnFuzzedBytes)
{
    // Valid sequences of every length, the forms that are not (overlong, surrogates, beyond
    // U+10FFFF, cut short, stray continuation bytes), and ASCII runs so that the sixteen-byte
    // steps end at every offset.
    const char* const pieces[] = {"a", "0123456789abcdef", "\xC3\xA9", "\xE2\x97\x8F", "\xF0\x9F\x98\x80", "\xC4\xB0",
                                  "\xE2\x84\xAA", "\xEF\xBB\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                  "\xED\x9F\xBF", "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF5\x80\x80\x80", "\xF0\x8F\xBF\xBF",
                                  "\x80", "\xBF", "\xC3", "\xE2\x97", "\xF0\x9F\x98", "\xFF", "\xFE", "\r\n", "\x7F"};
    QRandomGenerator random(8);
    int valid = 0;
    int folding = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int count = int(random.bounded(1, 12));
        for (int p = 0; p < count; ++p) {
            // Mostly valid pieces, so that whole inputs are valid often enough.
            const int pick = int(random.bounded(int(std::size(pieces))));
            bytes += pieces[random.bounded(4) == 0 ? pick : pick % 8];
            if (random.bounded(3) == 0)
                bytes += QByteArray(int(random.bounded(40)), 'x');
        }
        if (random.bounded(50) == 0)  // a byte flipped anywhere
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        const Utf8Check check = CheckUtf8(bytes);
        ASSERT_EQ(check.valid, QByteArrayView(bytes).isValidUtf8()) << bytes.toHex().toStdString();
        if (!check.valid)
            continue;
        ++valid;
        bool folds = false;
        for (const char32_t cp : QString::fromUtf8(bytes).toUcs4())
            folds = folds || (cp >= 0x80 && LowerCodePoint(cp) < 0x80);
        folding += folds;
        ASSERT_EQ(check.foldsIntoAscii, folds) << bytes.toHex().toStdString();
    }
    // Both answers met often enough to mean something.
    EXPECT_GT(valid, 2000);
    EXPECT_GT(folding, 200);
    EXPECT_TRUE(CheckUtf8(QByteArray()).valid);
}

TEST(DocumentTest, LineEndsRewrittenInPlaceAsByAForwardCopy)
{
    // The copy line by line that the stored form is defined by.
    const auto forward = [](const QByteArray& bytes) {
        QByteArray out;
        qsizetype start = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n')
                continue;
            out += bytes.mid(start, i - start) + "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (start < bytes.size())
            out += bytes.mid(start) + "\r\n";
        return out;
    };
    const char* const pieces[] = {"a", "bc", "\r", "\n", "\r\n", "\n\r", "\r\r", "\n\n", "\xC3\xA9"};
    QRandomGenerator random(5);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        for (int p = int(random.bounded(12)); p > 0; --p)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        const std::optional<DocumentLines> lines = DocumentLines::FromFileBytes(bytes);
        ASSERT_TRUE(lines.has_value());
        const QByteArray expected = forward(bytes);
        ASSERT_EQ(lines->Utf8(), expected) << bytes.toHex().toStdString();
        ASSERT_EQ(lines->size(), expected.count('\n')) << bytes.toHex().toStdString();
    }
}

TEST(DocumentTest, EncodingGivesExactBytes)
{
    EXPECT_EQ(EncodeDocumentSave(QStringLiteral("Title"), 0, {}), bom + "Title\r\n0\r\n");
    EXPECT_EQ(EncodeDocumentSave(QStringLiteral("T"), -4, {"a", "", QStringLiteral("\u00E9")}),
              bom + "T\r\n-4\r\na\r\n\r\n\xC3\xA9\r\n");
    // Four-byte characters, and a lone surrogate written as '?' without touching its neighbours.
    EXPECT_EQ(EncodeDocumentSave(QStringLiteral("\U0001F600"), 1, {QString(QChar(0xD83D)), QString(QChar(0xDE00)) + u'b'}),
              bom + "\xF0\x9F\x98\x80\r\n1\r\n?\r\n?b\r\n");
    EXPECT_EQ(EncodeNewDocument(QStringLiteral("N\u00FC")), QByteArray("N\xC3\xBC"));
    EXPECT_EQ(EncodeNewDocument(QString()), QByteArray());

    const QStringList text{"line one", "", "  - dash"};
    const document doc = MakeDocument(QString(), EncodeDocumentSave(QStringLiteral("Name"), 12, text));
    EXPECT_EQ(doc.data.toStringList(), QStringList({"Name", "12"}) + text);
    EXPECT_EQ(doc.icon, 12);
}

// The index holds a long title decoded only in its beginning, never cutting a character, and
// the whole line 0 still reaches a save unchanged.
TEST(DocumentTest, ALongTitleIsHeldCutForShowAndWrittenWholeAtTheSave)
{
    const QByteArray euro("\xE2\x82\xAC");
    const QByteArray face("\xF0\x9F\x98\x80");
    struct {
        QByteArray title;
        qsizetype shownBytes;
    } cases[] = {
        {QByteArray(TitleShownBytes, 'a'), TitleShownBytes},
        {QByteArray(TitleShownBytes + 1, 'a'), TitleShownBytes},
        {QByteArray(TitleShownBytes - 1, 'a') + euro, TitleShownBytes - 1},
        {QByteArray(TitleShownBytes - 2, 'a') + face + "tail", TitleShownBytes - 2},
        {QByteArray(300000, '\0') + "end", TitleShownBytes},
    };
    for (const auto& c : cases) {
        const QByteArray file = "\xEF\xBB\xBF" + c.title + "\r\n3\r\ntext\r\n";
        const document doc = MakeDocument(QStringLiteral("/d/f.doc"), file);
        EXPECT_EQ(doc.name, QString::fromUtf8(c.title.first(c.shownBytes))) << c.title.size();
        EXPECT_EQ(TitleIsCut(doc.name, doc.data), c.shownBytes < c.title.size()) << c.title.size();
        EXPECT_EQ(EncodeDocumentSave(FullTitle(doc), doc.icon, doc.data.toStringList().mid(2)), file) << c.title.size();
    }

    // A rename not yet saved is what a save writes.
    document renamed = MakeDocument(QStringLiteral("/d/f.doc"), QByteArray(10000, 'a') + "\r\n0\r\n");
    renamed.name = QStringLiteral("Renamed");
    EXPECT_FALSE(TitleIsCut(renamed.name, renamed.data));
    EXPECT_EQ(FullTitle(renamed), QStringLiteral("Renamed"));
}

TEST(DocumentTest, IndexListsEveryFileInNameOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Documents/");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(IndexDocuments(folder).isEmpty());

    WriteBytes(folder + "document2.doc", bom + "Second\r\n0\r\ntext\r\n");
    WriteBytes(folder + "document10.doc", "Tenth");
    WriteBytes(folder + "Document1.doc", "");
    WriteBytes(folder + "notes.txt", "Other file\nx7\n");
    WriteBytes(folder + "broken.doc", "Bad \xFF bytes");
    ASSERT_TRUE(QDir().mkpath(folder + "sub"));
    WriteBytes(folder + "sub/inner.doc", "Not listed");

    const QList<document> docs = IndexDocuments(folder.chopped(1));  // with or without the delimiter
    EXPECT_EQ(fileNames(docs), (QStringList{"broken.doc", "Document1.doc", "document10.doc", "document2.doc", "notes.txt"}));
    QStringList names;
    QList<int> icons;
    for (const document& doc : docs) {
        names << doc.name;
        icons << doc.icon;
    }
    EXPECT_EQ(names, (QStringList{"", "Unnamed", "Tenth", "Second", "Other file"}));
    EXPECT_EQ(icons, (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(docs[0].unreadable);
    EXPECT_TRUE(docs[0].data.isEmpty());
    EXPECT_FALSE(docs[1].unreadable);
    EXPECT_EQ(docs[3].data.toStringList(), (QStringList{"Second", "0", "text"}));
    EXPECT_EQ(docs[3].location, folder + "document2.doc");

    // Read afresh every time: a changed file shows at once.
    WriteBytes(folder + "document2.doc", "Renamed\n3");
    const QList<document> again = IndexDocuments(folder);
    EXPECT_EQ(again[3].name, QStringLiteral("Renamed"));
    EXPECT_EQ(again[3].icon, 3);
}

TEST(DocumentTest, ALargeFolderReadTogetherGivesWhatEachFileReadAloneGives)
{
    // Enough files for the shared blocks and the second thread; saved, new, LF-ended, invalid,
    // empty and larger-than-a-block-slot files among them.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Documents/");
    const QByteArray kinds[] = {bom + "Saved\r\n0\r\ntext\r\n", "Title only", "Lf\n4\nline\n", "Bad \xC3 byte", "",
                                bom + "Big\r\n0\r\n" + QByteArray(2 * 1024 * 1024, 'b') + "\r\n", "Cr\r5\rx"};
    for (int i = 0; i < 300; ++i)
        WriteBytes(folder + QStringLiteral("document%1.doc").arg(i),
                   kinds[i % std::size(kinds)] + QByteArray::number(i) + (i % std::size(kinds) == 0 ? "\r\n" : ""));
    QList<document> docs = IndexDocuments(folder);
    ASSERT_EQ(docs.size(), 300);
    for (const document& doc : docs) {
        const document alone = ReadDocument(doc.location);
        EXPECT_EQ(doc.name, alone.name) << doc.location.toStdString();
        EXPECT_EQ(doc.icon, alone.icon) << doc.location.toStdString();
        EXPECT_EQ(doc.unreadable, alone.unreadable) << doc.location.toStdString();
        EXPECT_EQ(doc.data.Utf8(), alone.data.Utf8()) << doc.location.toStdString();
        EXPECT_EQ(doc.data.size(), alone.data.size()) << doc.location.toStdString();
    }
    // A document outlives the index that read it (a search's snapshot keeps it).
    const DocumentLines kept = docs[0].data;
    docs.clear();
    EXPECT_EQ(kept.Utf8(), QByteArray("Saved\r\n0\r\ntext\r\n0\r\n"));
    EXPECT_EQ(kept.toStringList(), (QStringList{"Saved", "0", "text", "0"}));
}

TEST(DocumentTest, NewDocumentsFillTheFirstGap)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");

    const QString first = CreateNewDocument(folder, QStringLiteral("My note \u25CF"));
    EXPECT_EQ(first, folder + "document1.doc");
    EXPECT_EQ(ReadBytes(first), QByteArray("My note \xE2\x97\x8F"));

    WriteBytes(folder + "document3.doc", "Three");
    EXPECT_EQ(CreateNewDocument(folder, QString()), folder + "document2.doc");
    EXPECT_EQ(ReadBytes(folder + "document2.doc"), QByteArray());
    ASSERT_TRUE(QDir().mkpath(folder + "document4.doc"));  // a folder takes the name too
    EXPECT_EQ(FirstFreeDocumentPath(folder), folder + "document5.doc");

    const QList<document> docs = IndexDocuments(folder);
    const int index = FindDocument(docs, folder + "document2.doc");
    ASSERT_EQ(index, 1);
    EXPECT_EQ(docs[index].name, QStringLiteral("Unnamed"));
    EXPECT_EQ(FindDocument(docs, folder + "DOCUMENT2.doc"), -1);
}

TEST(DocumentTest, SavingATitleOnlyDocumentWithoutTyping)
{
    QTemporaryDir dir;
    const QString path = CreateNewDocument(dir.path(), QStringLiteral("Title"));
    const document doc = IndexDocuments(dir.path()).first();
    // The editor shows the stored lines from the third on; saving writes its logical lines.
    const QString editorText = doc.data.JoinedFrom(2);
    EXPECT_TRUE(editorText.isEmpty());
    SaveDocument(doc, MemoLines(editorText));
    EXPECT_EQ(ReadBytes(path), bom + "Title\r\n0\r\n");

    document saved = IndexDocuments(dir.path()).first();
    saved.name = QStringLiteral("Renamed");
    SaveDocument(saved, MemoLines(QStringLiteral("one\r\n\r\nthree")));
    EXPECT_EQ(ReadBytes(path), bom + "Renamed\r\n0\r\none\r\n\r\nthree\r\n");
}

TEST(DocumentTest, SaveRefusesUnreadableFilesAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/document1.doc");
    const QByteArray original("Precious \xFF data");
    WriteBytes(path, original);
    const document doc = IndexDocuments(dir.path()).first();
    ASSERT_TRUE(doc.unreadable);
    EXPECT_THROW(SaveDocument(doc, {}), plat::EInOutError);
    EXPECT_EQ(ReadBytes(path), original);

    document elsewhere = MakeDocument(dir.path() + QStringLiteral("/missing/document1.doc"), QByteArray("T"));
    EXPECT_THROW(SaveDocument(elsewhere, {"x"}), plat::EInOutError);
    EXPECT_THROW(CreateNewDocument(dir.path() + QStringLiteral("/missing"), QStringLiteral("T")), plat::EInOutError);
}

// Whatever sits in the folder, the index is built without blocking or reading without end;
// what is not a note is listed under a name that says so and can never be saved over.
TEST(DocumentTest, IndexRefusesPipesDevicesAndLeftoversOfASave)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    WriteBytes(folder + "document1.doc", "Note\r\n0\r\ntext");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "document2.doc").constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "document3.doc"));
    ASSERT_TRUE(QFile::link(folder + "document1.doc", folder + "document4.doc"));
    // What a save killed between its write and its rename leaves.
    WriteBytes(folder + ".document1.doc.99999-Ab12Cd.kivsave", "Half a save");

    const QList<document> docs = IndexDocuments(folder);
    EXPECT_EQ(fileNames(docs), (QStringList{"document1.doc", "document2.doc", "document3.doc", "document4.doc"}));
    const struct {
        const char* name;
        bool unreadable;
    } expected[] = {
        {"Note", false},
        {"Not a document (a named pipe)", true},
        {"Not a document (a device)", true},
        {"Note", false},  // a link the user made to a note is read through
    };
    for (int i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(docs[i].name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(docs[i].unreadable, expected[i].unreadable) << i;
    }
    EXPECT_THROW(SaveDocument(docs[1], {"x"}), plat::EInOutError);
    EXPECT_THROW(SaveDocument(docs[2], {"x"}), plat::EInOutError);
}

// A document's bytes survive an open and a save unchanged, U+FEFF at the start of a line
// (or of the title) included, when they already are in the saved form.
TEST(DocumentTest, OpenAndSaveKeepEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/document1.doc");
    const QByteArray zwnbsp("\xEF\xBB\xBF");
    const QByteArray cases[] = {
        bom + zwnbsp + "Title\r\n0\r\ntext\r\n",
        bom + "Title\r\n7\r\n" + zwnbsp + "line\r\n" + zwnbsp + zwnbsp + "\r\n\r\n",
        bom + "T\r\n0\r\n\xE2\x80\x8B\xC2\xA0\t tabs and spaces \r\n",
    };
    for (const QByteArray& bytes : cases) {
        WriteBytes(path, bytes);
        const document doc = IndexDocuments(dir.path()).first();
        SaveDocument(doc, MemoLines(doc.data.JoinedFrom(2)));
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(doc.data.toStringList().join(u'\n').toUtf8(), bytes.mid(3).replace("\r\n", "\n").chopped(1));
    }
}
