#include "tavrel/MemoLoad.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Application.h"
#include "support/EventLoop.h"
#include "tavrel/EditorPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/MemoPositions.h"
#include "tavrel/WindowState.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <atomic>
#include <new>

using tavrel::TMemoBox;
using namespace windowtest;

namespace {

QString repeated(const QString& piece, qsizetype times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

// The box shows the first part of a text's beginning: that part must be the one the whole text
// gives, wherever the beginning ends (in a CR LF, in a line, in a surrogate pair).
TEST(MemoLoadTest, AnyLongEnoughBeginningGivesTheFirstPartOfTheWhole)
{
    const QString pair = QStringLiteral("\U0001F600");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"short lines", repeated(QStringLiteral("a line\r\n"), 40000)},
        {"lines longer than the part", repeated(QString(70000, u'x') + QStringLiteral("\r\n"), 4)},
        {"one line", QString(300000, u'y')},
        {"pairs across the cut", repeated(pair, 150000)},
        {"a few lines, then one long line", QStringLiteral("a\r\nb\r\n") + QString(300000, u'z')},
    };
    for (const auto& c : cases) {
        const QString whole = tavrel::WithBoxBreaks(c.text);
        for (const qsizetype cut : {tavrel::FirstPartSourceChars, tavrel::FirstPartSourceChars + 1}) {
            const QString head = tavrel::WithBoxBreaks(c.text.left(cut));
            EXPECT_EQ(tavrel::FirstPartLength(head), tavrel::FirstPartLength(whole)) << c.name << " " << cut;
        }
        const qsizetype part = tavrel::FirstPartLength(whole);
        EXPECT_GT(part, 0) << c.name;
        EXPECT_LE(part, tavrel::FirstPartChars) << c.name;
        EXPECT_FALSE(whole[part - 1].isHighSurrogate()) << c.name;
    }
}

// A text given as its beginning and a way to make the whole: the whole is made off the
// window's thread, and a CR LF cut between its CR and its LF comes out as one break.
TEST(MemoLoadTest, AWholeTextMadeOnTheWorkerArrivesAsIfGivenAtOnce)
{
    // "xx" then "a\r\n": the beginning ends right after a CR.
    const QString text = QStringLiteral("xx") + repeated(QStringLiteral("a\r\n"), 100000) + QStringLiteral("end");
    ASSERT_EQ(text[tavrel::FirstPartSourceChars - 1], u'\r');
    std::atomic<bool> madeOffTheWindow{false};
    QThread* const window = QThread::currentThread();
    TMemoBox box;
    box.resize(300, 200);
    box.show();
    box.SetCrLfText(text.left(tavrel::FirstPartSourceChars), [&, text] {
        if (QThread::currentThread() != window)
            madeOffTheWindow = true;
        return text;
    });
    ASSERT_TRUE(box.Loading());
    EXPECT_EQ(box.document()->firstBlock().text(), QStringLiteral("xxa"));
    ASSERT_TRUE(RunUntil([&] { return !box.Loading(); }));
    EXPECT_TRUE(madeOffTheWindow);
    EXPECT_EQ(box.document()->blockCount(), 100001);
    EXPECT_EQ(box.CrLfText(), text);
    EXPECT_FALSE(box.document()->isModified());

    // A beginning shorter than a part's source is the whole text, set at once.
    box.SetCrLfText(QStringLiteral("short\r\ntext"), [] { return QStringLiteral("short\r\ntext"); });
    EXPECT_FALSE(box.Loading());
    EXPECT_EQ(box.CrLfText(), QStringLiteral("short\r\ntext"));
}

// The whole text's document cannot be built (memory runs out): the error is said, the box keeps
// its part and stays loading, a save writes nothing over the file, and the edit made meanwhile
// is still there once the document can be built.
TEST(MemoLoadTest, AFailedLoadLeavesTheBoxAndTheFileAsTheyWere)
{
    QByteArray bytes = "\xEF\xBB\xBFLong\r\n0\r\n";
    for (int i = 0; i < 30000; ++i)
        bytes += "line " + QByteArray::number(i) + " of a document too long to show at once\r\n";
    auto form = WindowOver({{"document1.doc", bytes}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    int failures = 3;
    std::atomic<int> attempts{0};
    editor.Memo->SetDocumentBuilder([&](const QString& boxText, const tavrel::TMemoDocumentSettings& settings,
                                        bool displayBlocks, const std::function<bool()>& cancelled) {
        if (attempts++ < failures)
            throw std::bad_alloc();
        return tavrel::BuildMemoDocument(boxText, settings, displayBlocks, cancelled);
    });
    QStringList errors;
    static_cast<plat::Application*>(qApp)->SetErrorBox([&](const QString& message) { errors << message; });

    editor.OpenDocument(0, 0);
    // The worker fails, then the window's own attempt, which is reported.
    ASSERT_TRUE(RunUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(attempts, 2);
    ASSERT_TRUE(editor.Memo->Loading());
    EXPECT_EQ(editor.Memo->document()->firstBlock().text(), QStringLiteral("line 0 of a document too long to show at once"));
    editor.Memo->SetSelection(0, 0);
    QTest::keyClicks(editor.Memo, QStringLiteral("new "));
    EXPECT_FALSE(editor.saved);

    // The save needs the whole text: it fails again, and the file stays byte for byte.
    QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), bytes);
    EXPECT_TRUE(editor.Memo->Loading());
    EXPECT_FALSE(editor.saved);

    // Built at last, the whole text carries the edit, and the save writes both.
    QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(editor.Memo->Loading());
    QByteArray expected = bytes;
    expected.insert(int(qstrlen("\xEF\xBB\xBFLong\r\n0\r\n")), "new ");
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), expected);
    static_cast<plat::Application*>(qApp)->SetErrorBox({});
}
