#include "tavrel/DocumentSearch.h"

#include <gtest/gtest.h>

#include <QStringList>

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
        {"NOTE", {{0, true, 0}, {0, false, 19}, {2, true, 0}, {2, false, 0}, {4, false, 2}}},
        {"again", {{4, false, 13}}},
        // The icon line is stored text: "0" finds every document with icon 0, at position 0.
        {"0", {{0, false, 0}, {1, false, 0}}},
        {"7", {{4, false, 0}}},
        {"book", {{2, true, 0}, {2, false, 0}}},
        {"line\r\nsecond", {{0, false, 6}}},  // spanning a line break inside the editor's text
        {"0\r\nfirst", {{0, false, 0}}},      // spanning the icon line and the text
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
        {"caf\xC3\xA9", {{0, true, 0}, {0, false, 10}}},
        {"k", {{0, false, 18}}},  // the Kelvin sign lower-cases to k
        {"\xF0\x9F\x98\x80", {{0, false, 7}}},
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
    EXPECT_EQ(recorder.items, (QList<searchitem>{{0, false, 7}}));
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
    std::stop_source source;
    Recorder recorder;
    SearchCallbacks callbacks = recorder.callbacks();
    const auto record = callbacks.result;
    callbacks.result = [&](const searchitem& item) {
        record(item);
        source.request_stop();  // the rest of this document still comes, nothing after it
    };
    EXPECT_FALSE(SearchDocuments(TakeSnapshot(sampleIndex()), QStringLiteral("note"), callbacks, source.get_token()));
    EXPECT_EQ(recorder.events, (QStringList{"result 0", "rows 1", "result 0", "rows 2"}));
}
