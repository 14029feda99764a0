#include "tavrel/DocumentSearch.h"

#include "platform/Threading.h"

#include <gtest/gtest.h>

#include <QObject>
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
