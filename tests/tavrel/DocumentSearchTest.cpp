#include "tavrel/DocumentSearch.h"

#include "tavrel/EditorText.h"

#include "platform/Threading.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <memory>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace tavrel;

namespace {

document fromBytes(const QByteArray& bytes)
{
    return MakeDocument(QStringLiteral("/docs/x.doc"), bytes);
}

// An index as the folder would give it: a saved note, one without the word, a new document
// (title only), an unreadable file, and one whose word appears only in its text.
QList<document> sampleIndex()
{
    return {
        fromBytes("\xEF\xBB\xBFNote\r\n0\r\nfirst line\r\nsecond note here\r\n"),
        fromBytes("Other\r\n0\r\nnothing\r\n"),
        fromBytes("Notebook"),
        MakeDocument(QStringLiteral("/docs/bad.doc"), std::nullopt),
        fromBytes("Plain\n7\nA NOTE\nnote again"),
    };
}

struct Recorder {
    QStringList events;
    QList<searchitem> items;

    SearchCallbacks callbacks()
    {
        return {
            [this](int p) { events << QStringLiteral("progress %1").arg(p); },
            [this](const searchitem& item) {
                items << item;
                events << QStringLiteral("result %1").arg(item.mainindex);
            },
            [this](int count) { events << QStringLiteral("rows %1").arg(count); },
        };
    }
};

}  // namespace

TEST(DocumentSearchTest, ResultsAndEditorPositions)
{
    const DocumentIndexSnapshot snapshot = TakeSnapshot(sampleIndex());
    struct {
        const char* keyword;
        QList<searchitem> expected;
    } cases[] = {
        // Title first, then the text; the text position skips the title's earlier hit.
        {"NOTE", {{0, true, 0, {}}, {0, false, 19, {}}, {2, true, 0, {}}, {2, false, 0, {}}, {4, false, 2, {}}}},
        {"again", {{4, false, 13, {}}}},
        // The icon line is stored text: "0" finds every document with icon 0, at position 0.
        {"0", {{0, false, 0, {}}, {1, false, 0, {}}}},
        {"7", {{4, false, 0, {}}}},
        {"book", {{2, true, 0, {}}, {2, false, 0, {}}}},
        {"line\r\nsecond", {{0, false, 6, {}}}},  // spanning a line break inside the editor's text
        {"0\r\nfirst", {{0, false, 0, {}}}},      // spanning the icon line and the text
        {"absent", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        EXPECT_TRUE(SearchDocuments(snapshot, QString::fromUtf8(c.keyword), recorder.callbacks()));
        EXPECT_EQ(recorder.items, c.expected) << c.keyword;
    }
}

TEST(DocumentSearchTest, PositionsCountUtf16UnitsWithCrLfBreaks)
{
    // LF line ends in the file still count as CR LF in the editor's positions.
    const DocumentIndexSnapshot snapshot = TakeSnapshot({
        fromBytes("Caf\xC3\xA9\n0\nR\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80 CAF\xC3\x89\nx \xE2\x84\xAA\n"),
    });
    struct {
        const char* keyword;
        QList<searchitem> expected;
    } cases[] = {
        {"caf\xC3\xA9", {{0, true, 0, {}}, {0, false, 10, {}}}},
        {"k", {{0, false, 18, {}}}},  // the Kelvin sign lower-cases to k
        {"\xF0\x9F\x98\x80", {{0, false, 7, {}}}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        SearchDocuments(snapshot, QString::fromUtf8(c.keyword), recorder.callbacks());
        EXPECT_EQ(recorder.items, c.expected) << c.keyword;
    }
}

namespace {

// The search as it was first written: every text lower-cased into a copy, then searched there.
// The scan on the stored bytes must give exactly its results.
QList<searchitem> searchOnLowerCasedCopies(const DocumentIndexSnapshot& snapshot, const QString& keyword)
{
    QList<searchitem> results;
    if (keyword.isEmpty())
        return results;
    const QString key = LowerCaseText(keyword);
    bool textCanMatch = true;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i].isHighSurrogate() && i + 1 < key.size() && key[i + 1].isLowSurrogate())
            ++i;
        else if (key[i].isSurrogate())
            textCanMatch = false;
    }
    const QByteArray keyUtf8 = key.toUtf8();
    for (int i = 0; i < snapshot.size(); ++i) {
        const SearchEntry& entry = snapshot[i];
        // The whole line 0, which the entry's name may hold only the beginning of.
        const QString title = entry.data.isEmpty() ? entry.name : entry.data.at(0);
        if (LowerCaseText(title).contains(key))
            results.append({i, true, 0, {}});
        if (!textCanMatch || entry.data.isEmpty())
            continue;
        const QByteArray lower = entry.data.LowerUtf8();
        const qsizetype first = lower.indexOf(keyUtf8);
        if (first < 0)
            continue;
        qsizetype editorStart = lower.size();
        qsizetype editorEnd = lower.size();
        if (entry.data.size() >= 3) {
            editorStart = lower.indexOf('\n', lower.indexOf('\n') + 1) + 1;
            editorEnd = lower.size() - 2;
        }
        qsizetype hit = first;
        if (first < editorStart || first + keyUtf8.size() > editorEnd)
            hit = lower.left(editorEnd).indexOf(keyUtf8, editorStart);
        const int position = hit < 0 ? 0 : int(Utf16Length(QByteArrayView(lower).sliced(editorStart, hit - editorStart)));
        results.append({i, false, position, {}});
    }
    return results;
}

QList<searchitem> search(const DocumentIndexSnapshot& snapshot, const QString& keyword)
{
    QList<searchitem> results;
    SearchDocuments(snapshot, keyword, {[](int) {}, [&](const searchitem& item) { results.append(item); }, [](int) {}});
    return results;
}

// Pieces whose cases differ in UTF-8 length, fold into ASCII (the Kelvin sign, dotted capital
// I), stay as they are (sharp s, ligatures, final sigma), lie outside the BMP, or break lines.
const char* const fuzzPieces[] = {
    "a", "B", "note", "NoTe", "stra\xC3\x9F" "e", "STRASSE", "\xE1\xBA\x9E", "\xC3\x9F", "ss", "\xC3\x84", "\xC3\xA4", "A",
    "\xEF\xAC\x81", "fi", "FI", "\xC4\xB0", "i", "I", "\xE2\x84\xAA", "k", "K", "\xCE\xA3", "\xCF\x83", "\xCF\x82",
    "\xC8\xBA", "\xE2\xB1\xA5", "\xF0\x9F\x98\x80", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "\xC3\xA9", "\xC3\x89",
    "\xE2\x97\x8F", "0", "7", " ", " ", "\r\n", "\n", "\r", "\r\n", "-", "xyz", "Caf\xC3\xA9",
    "\xC3\xA5", "\xC3\x85", "\xE2\x84\xAB", "\xCE\xA9", "\xE2\x84\xA6", "R\xC3\xA9sum\xC3\xA9 ", "\xC3\x89",
};

QByteArray fuzzText(QRandomGenerator& random, int pieces)
{
    QByteArray text;
    for (int p = 0; p < pieces; ++p)
        text += fuzzPieces[random.bounded(int(std::size(fuzzPieces)))];
    return text;
}

}  // namespace

TEST(DocumentSearchTest, ScanOnStoredBytesGivesTheResultsOfTheLowerCasedCopy)
{
    QRandomGenerator random(26);
    DocumentIndexSnapshot snapshot;
    QList<QByteArray> texts;
    for (int d = 0; d < 400; ++d) {
        QByteArray bytes = fuzzText(random, int(random.bounded(1, 60)));
        // Long ASCII stretches too, so the sixteen-byte steps meet the keyword at every offset.
        if (d % 3 == 0)
            bytes.insert(int(random.bounded(bytes.size() + 1)), QByteArray(int(random.bounded(40)), 'x') + "Note");
        if (d % 4 == 0)
            bytes.prepend("\xEF\xBB\xBF");
        texts.append(bytes);
        snapshot.append(TakeSnapshot({MakeDocument(QStringLiteral("/docs/f.doc"), bytes)}));
    }
    snapshot.append(TakeSnapshot({MakeDocument(QStringLiteral("/docs/bad.doc"), std::nullopt)}));
    // Titles longer than the index holds decoded, searched in their bytes, a keyword across the
    // end of the part held decoded as well.
    for (int d = 0; d < 12; ++d) {
        QByteArray title;
        while (title.size() < 4100 + 300 * d)
            title += fuzzText(random, 1).replace('\r', ' ').replace('\n', ' ');
        QByteArray bytes = title + "\r\n0\r\n" + fuzzText(random, 20);
        texts.append(bytes);
        snapshot.append(TakeSnapshot({MakeDocument(QStringLiteral("/docs/long.doc"), bytes)}));
    }

    QStringList keywords{"note", "NOTE", "stra\u00DFe", "STRASSE", "\u1E9E", "\u00DF", "\u00C4", "\u00E4", "\uFB01", "fi",
                         "i", "\u0130", "k", "\u212A", "\u03C3", "\u03A3", "\u03C2", "\u023A", "\u2C65", "0\r\n",
                         "\r\n", "x", "xxxxxxxxxxxxxxxxxxxnote", "caf\u00C9", "absent",
                         // Forms of one length or of two, side by side in one keyword.
                         "r\u00E9sum\u00E9 ", "R\u00C9SUM\u00C9 stra\u00DFe", "\u00E5", "k\u00E5", "\u03C9 ",
                         "\u2C65a", "\u00E9\u00E9", "note\u00DF", "a\u03C3\u03C2"};
    keywords << QString::fromUcs4(U"\U0001F600") << QString::fromUcs4(U"\U00010400") << QString(QChar(0xD800))
             << QString(QChar(0xD83D)) << QString(QChar(0xDE00)) << QString(QChar(0xDE00)) + u' '
             << QStringLiteral("a") + QChar(0xD801);
    for (int k = 0; k < 300; ++k) {
        // A piece of a document's text, sometimes across a line end, in either case.
        const QByteArray& text = texts[int(random.bounded(texts.size()))];
        const QString decoded = QString::fromUtf8(text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text);
        if (decoded.isEmpty())
            continue;
        // Near the end of a long title now and then, where only its bytes hold it.
        const int titleEnd = int(decoded.indexOf(u'\r'));
        const qsizetype from = k % 5 == 0 && titleEnd > 4000 ? random.bounded(titleEnd - 300, titleEnd)
                                                             : random.bounded(decoded.size());
        QString piece = decoded.mid(from, random.bounded(1, 12));
        keywords << (k % 2 ? piece.toUpper() : piece);
    }
    keywords << QString::fromUtf8(fuzzText(random, 3)) << QString::fromUtf8(fuzzText(random, 2));

    for (const QString& keyword : keywords)
        ASSERT_EQ(search(snapshot, keyword), searchOnLowerCasedCopies(snapshot, keyword)) << keyword.toStdString();
}

TEST(DocumentSearchTest, ScanOnStoredBytesMatchesTheLowerCasedCopyOnTenThousandNotes)
{
    // The benchmarks' notes: 10,000 of about 5 KB, built in memory.
    static const char* const words[] = {"alpha", "Beta",  "gamma", "delta",  "Note",   "notebook",     "lorem",
                                        "ipsum", "dolor", "sit",   "amet",   "elit",   "Sed",          "tempor",
                                        "labore", "magna", "-",    "\xE2\x97\x8F", "caf\xC3\xA9", "r\xC3\xA9sum\xC3\xA9",
                                        "Stra\xC3\x9F" "e", "and", "the", "of"};
    QRandomGenerator random(20240501);
    QList<document> docs;
    for (int i = 1; i <= 10000; ++i) {
        QByteArray bytes("\xEF\xBB\xBF");
        bytes += "Document title " + QByteArray::number(i) + "\r\n0\r\n";
        while (bytes.size() < 5120) {
            const int wordsOnLine = 3 + int(random.bounded(14));
            for (int w = 0; w < wordsOnLine; ++w)
                bytes += QByteArray(w > 0 ? " " : "") + words[random.bounded(int(std::size(words)))];
            bytes += "\r\n";
        }
        docs.append(MakeDocument(QStringLiteral("/docs/document%1.doc").arg(i), bytes));
    }
    const DocumentIndexSnapshot snapshot = TakeSnapshot(docs);
    for (const char* keyword : {"zqxjv", "stone", "notebook", "title 9999", "R\xC3\x89SUM\xC3\x89 str", "STRASSE", "0"})
        EXPECT_EQ(search(snapshot, QString::fromUtf8(keyword)), searchOnLowerCasedCopies(snapshot, QString::fromUtf8(keyword)))
            << keyword;
}

TEST(DocumentSearchTest, SnapshotKeepsTheIndexAsItWasAtTheStart)
{
    QList<document> docs = sampleIndex();
    const DocumentIndexSnapshot snapshot = TakeSnapshot(docs);
    docs.clear();
    docs.append(fromBytes("note"));
    Recorder recorder;
    SearchDocuments(snapshot, QStringLiteral("note"), recorder.callbacks());
    EXPECT_EQ(recorder.items.size(), 5);
}

TEST(DocumentSearchTest, EntriesNotReadFromAFileAreSearchedToo)
{
    document doc;
    doc.name = QStringLiteral("Title");
    doc.data = DocumentLines::FromLines({"Title", "0", "Hello", "World"});
    Recorder recorder;
    SearchDocuments(TakeSnapshot({doc}), QStringLiteral("world"), recorder.callbacks());
    EXPECT_EQ(recorder.items, (QList<searchitem>{{0, false, 7, {}}}));
}

// A file of one huge line is all title: the index holds only its beginning decoded, and the
// search still finds a keyword at its very end.
TEST(DocumentSearchTest, ALongTitleIsSearchedWholeAndARenameNotYetSavedByItsNewName)
{
    const QByteArray title = QByteArray(300000, '\0') + "Needle \xE2\x82\xAC \xF0\x9F\x98\x80";
    document doc = fromBytes(title + "\r\n0\r\nbody\r\n");
    ASSERT_LT(doc.name.size(), 5000);
    struct {
        QString keyword;
        QList<searchitem> expected;
    } cases[] = {
        // The title line is stored text too: a text result at the editor's start follows.
        {QStringLiteral("NEEDLE \u20AC"), {{0, true, 0, {}}, {0, false, 0, {}}}},
        {QString::fromUcs4(U"\U0001F600"), {{0, true, 0, {}}, {0, false, 0, {}}}},
        // Half of a pair, as the title in UTF-16 holds it; the text is never searched for it.
        {QString(QChar(0xD83D)), {{0, true, 0, {}}}},
        {QString(QChar(0xDE00)), {{0, true, 0, {}}}},
        {QString(QChar(0xDE01)), {}},
        {QStringLiteral("body"), {{0, false, 0, {}}}},
        {QStringLiteral("needles"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(TakeSnapshot({doc}), c.keyword), c.expected) << c.keyword.toStdString();

    // The editor renames the entry until the save rebuilds the index.
    doc.name = QStringLiteral("Renamed");
    EXPECT_EQ(search(TakeSnapshot({doc}), QStringLiteral("renamed")), (QList<searchitem>{{0, true, 0, {}}}));
    EXPECT_EQ(search(TakeSnapshot({doc}), QStringLiteral("needle")), (QList<searchitem>{{0, false, 0, {}}}));
}

TEST(DocumentSearchTest, ProgressRoundsHalvesToEven)
{
    struct {
        int i, n, expected;
    } cases[] = {
        {0, 9, 0},   {1, 9, 12},  {3, 9, 38},    {5, 9, 62},      {7, 9, 88}, {8, 9, 100},
        {1, 3, 50},  {1, 4, 33},  {2, 4, 67},    {1, 201, 0},     {3, 201, 2},  // 0.5 -> 0, 1.5 -> 2
        {0, 1, 0},   {1, 2, 100}, {99999, 100000, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchProgress(c.i, c.n), c.expected) << c.i << "/" << c.n;
}

TEST(DocumentSearchTest, CallbacksComeInOrderWithProgressOnlyOnChange)
{
    Recorder recorder;
    SearchDocuments(TakeSnapshot(sampleIndex()), QStringLiteral("note"), recorder.callbacks());
    EXPECT_EQ(recorder.events, (QStringList{"result 0", "rows 1", "result 0", "rows 2", "progress 25", "progress 50",
                                            "result 2", "rows 3", "result 2", "rows 4", "progress 75", "progress 100",
                                            "result 4", "rows 5"}));

    Recorder single;
    SearchDocuments(TakeSnapshot({fromBytes("note")}), QStringLiteral("note"), single.callbacks());
    EXPECT_EQ(single.events, (QStringList{"result 0", "rows 1", "result 0", "rows 2"}));

    Recorder none;
    EXPECT_TRUE(SearchDocuments({}, QStringLiteral("note"), none.callbacks()));
    EXPECT_TRUE(none.events.isEmpty());
}

TEST(DocumentSearchTest, StopEndsTheSearchAtTheNextDocument)
{
    plat::CancellationToken token;
    Recorder recorder;
    SearchCallbacks callbacks = recorder.callbacks();
    const auto record = callbacks.result;
    callbacks.result = [&](const searchitem& item) {
        record(item);
        token.Cancel();  // the rest of this document still comes, nothing after it
    };
    EXPECT_FALSE(SearchDocuments(TakeSnapshot(sampleIndex()), QStringLiteral("note"), callbacks, token));
    EXPECT_EQ(recorder.events, (QStringList{"result 0", "rows 1", "result 0", "rows 2"}));
}

namespace {

// Records what a search task hands to the user-interface thread, and where it ran.
struct TaskRecorder {
    QStringList events;
    bool finished = false;
    bool allOnUiThread = true;
    // Runs once, right after the first event that starts with `triggerPrefix`.
    QString triggerPrefix;
    std::function<void()> trigger;

    DocumentSearchTask::Handlers handlers()
    {
        const auto note = [this](const QString& event) {
            allOnUiThread = allOnUiThread && plat::IsUiThread();
            events << event;
            if (trigger && event.startsWith(triggerPrefix))
                std::exchange(trigger, nullptr)();
        };
        return {
            [note](int p) { note(QStringLiteral("progress %1").arg(p)); },
            [note](const searchitem& item) {
                note(QStringLiteral("result %1 %2 %3").arg(item.mainindex).arg(item.fromname).arg(item.positioninmemo));
            },
            [note](int count) { note(QStringLiteral("rows %1").arg(count)); },
            [this, note] {
                note(QStringLiteral("end"));
                finished = true;
            },
        };
    }
};

// What the body produces on the calling thread, as the task's recorder would note it.
QStringList expectedEvents(const DocumentIndexSnapshot& snapshot, const QString& keyword)
{
    QStringList events;
    SearchDocuments(snapshot, keyword,
                    {[&](int p) { events << QStringLiteral("progress %1").arg(p); },
                     [&](const searchitem& item) {
                         events << QStringLiteral("result %1 %2 %3").arg(item.mainindex).arg(item.fromname).arg(item.positioninmemo);
                     },
                     [&](int count) { events << QStringLiteral("rows %1").arg(count); }});
    events << QStringLiteral("end");
    return events;
}

// Many documents, sharing their texts, so a search over them takes a while.
DocumentIndexSnapshot largeSnapshot(int count)
{
    const DocumentIndexSnapshot few = TakeSnapshot(sampleIndex());
    DocumentIndexSnapshot snapshot;
    snapshot.reserve(count);
    for (int i = 0; i < count; ++i)
        snapshot.append(few[i % few.size()]);
    return snapshot;
}

}  // namespace

TEST(DocumentSearchTaskTest, HandsEverythingOverInOrderThenTheEndStep)
{
    DocumentSearchTask task;
    const DocumentIndexSnapshot snapshot = largeSnapshot(3000);
    struct {
        const char* keyword;
    } cases[] = {{"note"}, {"absent"}, {"0"}};
    for (const auto& c : cases) {
        TaskRecorder recorder;
        task.Start(snapshot, QString::fromUtf8(c.keyword), recorder.handlers());
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished; }, 60000)) << c.keyword;
        EXPECT_TRUE(task.Wait(60000));
        EXPECT_FALSE(task.Running());
        EXPECT_EQ(recorder.events, expectedEvents(snapshot, QString::fromUtf8(c.keyword))) << c.keyword;
        EXPECT_TRUE(recorder.allOnUiThread);
    }

    TaskRecorder empty;
    task.Start({}, QStringLiteral("note"), empty.handlers());
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty.finished; }, 60000));
    EXPECT_EQ(empty.events, QStringList{"end"});
}

TEST(DocumentSearchTaskTest, ASecondSearchCancelsTheFirstMidway)
{
    DocumentSearchTask task;
    const DocumentIndexSnapshot snapshot = largeSnapshot(200000);
    TaskRecorder first;
    TaskRecorder second;
    int firstEventsAtCancel = -1;
    // Started from inside a hand-off of the first search, as a window handler might: the rest
    // of that hand-off (the row count after the result) and everything after it must not arrive.
    first.triggerPrefix = QStringLiteral("result");
    first.trigger = [&] {
        firstEventsAtCancel = int(first.events.size());
        task.Start(snapshot, QStringLiteral("again"), second.handlers());
    };
    task.Start(snapshot, QStringLiteral("note"), first.handlers());
    EXPECT_TRUE(task.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished; }, 120000));
    task.Wait(60000);
    QCoreApplication::processEvents();

    ASSERT_GT(firstEventsAtCancel, 0);
    EXPECT_EQ(first.events.size(), firstEventsAtCancel);
    EXPECT_EQ(first.events, QStringList{"result 0 1 0"});
    EXPECT_FALSE(first.finished);
    EXPECT_EQ(second.events, expectedEvents(snapshot, QStringLiteral("again")));
}

TEST(DocumentSearchTaskTest, CancelOrDestroyingTheTaskDeliversNothingFurther)
{
    const DocumentIndexSnapshot snapshot = largeSnapshot(20000);
    {
        DocumentSearchTask task;
        TaskRecorder recorder;
        task.Start(snapshot, QStringLiteral("note"), recorder.handlers());
        task.Cancel();
        EXPECT_FALSE(task.Running());
        EXPECT_TRUE(task.Wait(60000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.events.isEmpty());
    }
    {
        auto task = std::make_unique<DocumentSearchTask>();
        TaskRecorder recorder;
        recorder.triggerPrefix = QStringLiteral("progress");
        recorder.trigger = [&] { task.reset(); };  // the window closes mid-way
        task->Start(snapshot, QStringLiteral("note"), recorder.handlers());
        ASSERT_TRUE(QTest::qWaitFor([&] { return task == nullptr; }, 60000));
        QCoreApplication::processEvents();
        QStringList expected = expectedEvents(snapshot, QStringLiteral("note"));
        expected.resize(expected.indexOf(QStringLiteral("progress 1")) + 1);
        EXPECT_EQ(recorder.events, expected);
    }
}
