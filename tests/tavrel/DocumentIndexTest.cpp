#include "tavrel/DocumentIndex.h"

#include "FakePageHost.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace windowtest;

TEST(DocumentIndexTest, ABackgroundBuildRunsOnceAndTellsWhoWaits)
{
    tavrel::TDocumentIndex index;
    FillIndex(index, {{"a.doc", "Alpha"}, {"b.doc", "Beta"}}, false);
    QSignalSpy rebuilt(&index, &tavrel::TDocumentIndex::rebuilt);
    QSignalSpy indexed(&index, &tavrel::TDocumentIndex::indexed);
    QObject waiter;
    auto gone = std::make_unique<QObject>();
    int told = 0;
    int toldGone = 0;
    index.WhenIndexed(&waiter, [&] { ++told; });
    index.WhenIndexed(gone.get(), [&] { ++toldGone; });
    gone.reset();  // a waiter that goes before the build ends is not told
    index.StartIndexing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.Indexed(); }));
    EXPECT_EQ(index.docs().size(), 2);
    EXPECT_EQ(index.docs().first().name, QStringLiteral("Alpha"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldGone, 0);
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(indexed.size(), 1);

    // Built: starting again does nothing, a waiter is told at once, a rebuild is no first build.
    index.StartIndexing();
    index.WhenIndexed(&waiter, [&] { ++told; });
    EXPECT_EQ(told, 2);
    WriteBytes(Documents("c.doc"), "Gamma");
    index.IndexDocuments();
    EXPECT_EQ(index.docs().size(), 3);
    EXPECT_EQ(rebuilt.size(), 2);
    EXPECT_EQ(indexed.size(), 1);
}
