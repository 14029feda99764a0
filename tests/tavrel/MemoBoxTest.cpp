#include "tavrel/MemoBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using tavrel::TMemoBox;

namespace {

// A text box holding `crlfText` (CR LF breaks) with the caret at the CR LF position `caret`.
std::unique_ptr<TMemoBox> boxWith(const QString& crlfText, int caret)
{
    auto box = std::make_unique<TMemoBox>();
    box->resize(300, 200);
    box->SetCrLfText(crlfText);
    box->SetSelection(caret, 0);
    // The editor's key-release rules, as the editor and the text replace tool wire them.
    TMemoBox* raw = box.get();
    box->OnKeyUp = [raw](QObject*, quint16& key, plat::TShiftState shift) { tavrel::MemoKeyUp(*raw, key, shift); };
    return box;
}

}  // namespace

TEST(MemoBoxTest, PositionsCountEveryBreakAsCrLf)
{
    auto box = boxWith(QStringLiteral("ab\r\n\r\ncde\r\nf"), 0);
    const QTextDocument& doc = *box->document();
    // Box "ab\n\ncde\nf": box position -> CR LF position.
    const int boxToCrLf[][2] = {{0, 0}, {2, 2}, {3, 4}, {4, 6}, {7, 9}, {8, 11}, {9, 12}, {99, 12}};
    for (const auto& [boxPos, crlfPos] : boxToCrLf)
        EXPECT_EQ(tavrel::CrLfPosition(doc, boxPos), crlfPos) << boxPos;
    // Between CR and LF is the break itself; past the end clamps.
    const int crlfToBox[][2] = {{0, 0}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {9, 7}, {10, 7}, {12, 9}, {50, 9}, {-4, 0}};
    for (const auto& [crlfPos, boxPos] : crlfToBox)
        EXPECT_EQ(tavrel::BoxPosition(doc, crlfPos), boxPos) << crlfPos;

    box->SetSelection(6, 3);
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("cde"));
    EXPECT_EQ(box->SelStart(), 6);
    EXPECT_EQ(box->SelLength(), 3);
    box->SetSelection(1, 6);  // across two breaks
    EXPECT_EQ(box->SelLength(), 6);
}

TEST(MemoBoxTest, TextRoundTripsWithEveryKindOfLineBreak)
{
    TMemoBox box;
    box.SetCrLfText(QStringLiteral("one\r\ntwo\nthree\rfour\u00A0\r\n"));
    EXPECT_EQ(box.document()->blockCount(), 5);
    EXPECT_EQ(box.CrLfText(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\u00A0\r\n"));
    // A line the box only wraps on screen is still one line.
    box.resize(60, 200);
    box.SetCrLfText(QStringLiteral("a rather long line that must wrap on screen"));
    EXPECT_EQ(box.CrLfText(), QStringLiteral("a rather long line that must wrap on screen"));
}

// The key-release rules through real key presses: text and caret (CR LF counting) afterwards.
TEST(MemoBoxTest, KeyReleaseRulesThroughRealKeys)
{
    struct Case {
        const char* name;
        QString text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        int expectedCaret;
    };
    const Case cases[] = {
        {"ctrl+backspace at the end of hello world", "hello world", 11, Qt::Key_Backspace, Qt::ControlModifier,
         "hello", 5},
        {"ctrl+backspace after a word below a line with a space", "ab cd\r\nword", 11, Qt::Key_Backspace,
         Qt::ControlModifier, "ab", 2},
        {"ctrl+backspace with no space before the caret", "word\r\nmore", 8, Qt::Key_Backspace, Qt::ControlModifier,
         "re", 0},
        {"ctrl+delete removes the middle line", "one\r\ntwo\r\nthree", 6, Qt::Key_Delete, Qt::ControlModifier,
         "one\r\nthree", 3},
        {"ctrl+delete on the first line", "one\r\ntwo", 1, Qt::Key_Delete, Qt::ControlModifier, "two", 0},
        {"ctrl+delete on the last line", "one\r\ntwo", 6, Qt::Key_Delete, Qt::ControlModifier, "one\r\n", 3},
        {"ctrl+shift+delete is not the rule", "one\r\ntwo", 6, Qt::Key_Delete,
         Qt::ControlModifier | Qt::ShiftModifier, "one\r\ntwo", 6},
    };
    for (const Case& c : cases) {
        auto box = boxWith(c.text, c.caret);
        QTest::keyClick(box.get(), c.key, c.modifiers);
        EXPECT_EQ(box->CrLfText(), c.expected) << c.name;
        EXPECT_EQ(box->SelStart(), c.expectedCaret) << c.name;
    }
}

TEST(MemoBoxTest, EnterContinuesIndentsDashesAndBullets)
{
    struct Case {
        const char* name;
        QString text;
        int caret;
        Qt::KeyboardModifiers modifiers;
        QString expected;
    };
    const Case cases[] = {
        {"two spaces, a dash and its space", "  - item", 8, Qt::NoModifier, "  - item\r\n  - "},
        {"a bullet right before the word", "\u25CFitem", 5, Qt::NoModifier, "\u25CFitem\r\n\u25CF"},
        {"inside a line with two dashes", "--abcdef", 5, Qt::NoModifier, "--abc\r\ndef--"},
        {"a plain line", "plain", 5, Qt::NoModifier, "plain\r\n"},
        {"shift+enter starts a real line too", "\u25AA x", 3, Qt::ShiftModifier, "\u25AA x\r\n\u25AA "},
        {"ctrl+enter as well", " -x", 3, Qt::ControlModifier, " -x\r\n -"},
    };
    for (const Case& c : cases) {
        auto box = boxWith(c.text, c.caret);
        QTest::keyClick(box.get(), Qt::Key_Return, c.modifiers);
        EXPECT_EQ(box->CrLfText(), c.expected) << c.name;
        EXPECT_EQ(box->document()->toRawText().count(QChar::LineSeparator), 0) << c.name;
        // The caret ends at the end of the new line.
        const QTextCursor cursor = box->textCursor();
        EXPECT_TRUE(cursor.atBlockEnd()) << c.name;
        EXPECT_EQ(cursor.blockNumber(), 1) << c.name;
    }
}

TEST(MemoBoxTest, TheRulesTouchOnlyTheLinesAroundTheCaret)
{
    // Lines far from the caret keep their blocks (and with them the undo history and layout).
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1 - words\r\n").arg(i);
    auto box = boxWith(text + QStringLiteral("  - last"), int(text.size()) + 8);
    const QTextBlock farBlock = box->document()->findBlockByNumber(10);
    QTest::keyClick(box.get(), Qt::Key_Return);
    EXPECT_TRUE(box->CrLfText().endsWith(QStringLiteral("  - last\r\n  - ")));
    EXPECT_TRUE(farBlock.isValid());
    EXPECT_EQ(farBlock.text(), QStringLiteral("line 10 - words"));
    box->undo();
    box->undo();
    EXPECT_EQ(box->CrLfText(), text + QStringLiteral("  - last"));
}

TEST(MemoBoxTest, KeyUpReportsEveryReleaseAndCharacterKeysAreSeen)
{
    auto box = boxWith(QStringLiteral("x"), 1);
    QList<int> released;
    int characters = 0;
    box->OnKeyUp = [&](QObject*, quint16& key, plat::TShiftState) { released << key; };
    box->OnCharacterKey = [&] { ++characters; };
    QTest::keyClick(box.get(), Qt::Key_A);
    QTest::keyClick(box.get(), Qt::Key_Left);
    QTest::keyClick(box.get(), Qt::Key_Delete);
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(released, (QList<int>{'A', 37, 46, 8}));
    EXPECT_EQ(characters, 2);  // "a" and Backspace; the arrow and Delete type nothing
}

TEST(MemoBoxTest, APasteKeepsEveryBreakAsARealLine)
{
    TMemoBox box;
    QMimeData data;
    data.setText(QStringLiteral("a\r\nb\rc\u2029d"));
    box.insertPlainText(QString());
    QApplication::clipboard()->setMimeData(new QMimeData);
    box.setFocus();
    // insertFromMimeData is what a paste (keyboard, menu or drop) ends in.
    struct Paster : TMemoBox {
        using TMemoBox::insertFromMimeData;
    };
    static_cast<Paster&>(box).insertFromMimeData(&data);
    EXPECT_EQ(box.document()->blockCount(), 4);
    EXPECT_EQ(box.CrLfText(), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

TEST(MemoBoxTest, LinesAreTheLogicalLinesOfTheText)
{
    const QString texts[] = {QString(), QStringLiteral("one"), QStringLiteral("a\r\n"), QStringLiteral("\r\n\r\n"),
                             QStringLiteral("x\u00A0y\r\nlong line that wraps on a narrow box\r\nz")};
    TMemoBox box;
    box.resize(40, 100);
    for (const QString& text : texts) {
        box.SetCrLfText(text);
        EXPECT_EQ(box.Lines(), tavrel::MemoLines(text)) << text.toStdString();
    }
    EXPECT_EQ(box.Lines(), (QStringList{"x\u00A0y", "long line that wraps on a narrow box", "z"}));
}

namespace {

// A text long enough to reach the box in two steps: `lines` different CR LF lines and a final
// break (so an empty last line).
QString longCrLfText(int lines = 20000)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("line %1 of a long text that the box shows in two steps\r\n").arg(i);
    return text;
}

bool wholeTextArrives(TMemoBox& box)
{
    return QTest::qWaitFor([&] { return !box.Loading(); }, 20000);
}

}  // namespace

TEST(MemoBoxTest, ALongTextShowsItsBeginningAtOnceThenTheWholeText)
{
    const QString text = longCrLfText();
    TMemoBox box;
    box.resize(300, 200);
    box.show();
    box.SetCrLfText(text);
    ASSERT_TRUE(box.Loading());
    EXPECT_LE(box.document()->blockCount(), 500);
    EXPECT_EQ(box.document()->firstBlock().text(), QStringLiteral("line 0 of a long text that the box shows in two steps"));
    EXPECT_TRUE(box.isReadOnly());
    // A font chosen while the text is built is the whole text's font.
    QFont font = box.font();
    font.setPointSize(font.pointSize() + 5);
    box.setFont(font);

    ASSERT_TRUE(wholeTextArrives(box));
    EXPECT_EQ(box.document()->blockCount(), 20001);
    EXPECT_FALSE(box.isReadOnly());
    EXPECT_FALSE(box.document()->isUndoAvailable());
    EXPECT_FALSE(box.document()->isModified());
    EXPECT_EQ(box.document()->defaultFont().pointSize(), font.pointSize());
    EXPECT_EQ(box.CrLfText(), text);
    // The whole text edits and undoes as any other.
    QTest::keyClicks(&box, QStringLiteral("ab"));
    EXPECT_EQ(box.document()->firstBlock().text().left(3), QStringLiteral("abl"));
    box.undo();
    EXPECT_EQ(box.CrLfText(), text);
}

// Nothing reads, saves or edits the first part alone: each of these waits for the whole text.
TEST(MemoBoxTest, EveryWayOfReadingOrChangingALongTextWaitsForAllOfIt)
{
    const QString text = longCrLfText();
    const int line15000 = int(text.indexOf(QStringLiteral("line 15000 ")));
    struct Paster : TMemoBox {
        using TMemoBox::insertFromMimeData;
    };
    struct Case {
        const char* name;
        std::function<void(TMemoBox&)> act;
        std::function<void(TMemoBox&)> check;
    };
    QStringList lines;
    QString read;
    const Case cases[] = {
        {"lines", [&](TMemoBox& box) { lines = box.Lines(); },
         [&](TMemoBox&) { EXPECT_EQ(lines.size(), 20001); }},
        {"the text", [&](TMemoBox& box) { read = box.CrLfText(); },
         [&](TMemoBox&) { EXPECT_EQ(read, text); }},
        {"a key typed", [](TMemoBox& box) { QTest::keyClick(&box, Qt::Key_X); },
         [&](TMemoBox& box) { EXPECT_EQ(box.CrLfText(), u'x' + text); }},
        {"a paste",
         [](TMemoBox& box) {
             QMimeData data;
             data.setText(QStringLiteral("pasted "));
             static_cast<Paster&>(box).insertFromMimeData(&data);
         },
         [&](TMemoBox& box) { EXPECT_EQ(box.CrLfText(), QStringLiteral("pasted ") + text); }},
        {"a key rule", [](TMemoBox& box) { box.ApplyKeyRule(tavrel::mkrDeleteLine); },
         [&](TMemoBox& box) { EXPECT_EQ(box.CrLfText(), text.mid(text.indexOf(u'\n') + 1)); }},
        {"a selection past the first part", [&](TMemoBox& box) { box.SetSelection(line15000, 10); },
         [](TMemoBox& box) { EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("line 15000")); }},
        {"a click", [](TMemoBox& box) { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(4, 4)); },
         [](TMemoBox& box) { EXPECT_EQ(box.document()->blockCount(), 20001); }},
    };
    for (const Case& c : cases) {
        TMemoBox box;
        box.resize(300, 200);
        box.show();
        box.SetCrLfText(text);
        ASSERT_TRUE(box.Loading()) << c.name;
        c.act(box);
        EXPECT_FALSE(box.Loading()) << c.name;
        c.check(box);
    }
}

TEST(MemoBoxTest, TheCaretAndTheViewInTheFirstPartStayWhenTheWholeTextArrives)
{
    TMemoBox box;
    box.resize(300, 200);
    box.show();
    box.SetCrLfText(longCrLfText());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetSelection(70, 5);
    box.verticalScrollBar()->setValue(120);
    ASSERT_TRUE(box.Loading());
    const int topBlock = box.cursorForPosition(QPoint(0, 0)).blockNumber();
    EXPECT_GT(topBlock, 0);

    ASSERT_TRUE(wholeTextArrives(box));
    EXPECT_EQ(box.SelStart(), 70);
    EXPECT_EQ(box.SelLength(), 5);
    EXPECT_EQ(box.cursorForPosition(QPoint(0, 0)).blockNumber(), topBlock);
}

TEST(MemoBoxTest, ANewTextOrTheBoxClosingEndsALoad)
{
    TMemoBox box;
    box.SetCrLfText(longCrLfText());
    ASSERT_TRUE(box.Loading());
    box.SetCrLfText(QStringLiteral("short\r\ntext"));
    EXPECT_FALSE(box.Loading());
    EXPECT_FALSE(box.isReadOnly());
    // The abandoned load never comes back over the new text.
    QTest::qWait(600);
    EXPECT_EQ(box.CrLfText(), QStringLiteral("short\r\ntext"));

    // A second long text after a first one that arrived.
    box.SetCrLfText(longCrLfText(9000));
    ASSERT_TRUE(wholeTextArrives(box));
    box.SetCrLfText(longCrLfText(12000));
    ASSERT_TRUE(wholeTextArrives(box));
    EXPECT_EQ(box.Lines().size(), 12001);

    // A box that goes while its text is built waits for the builder, which then has no box.
    auto closing = std::make_unique<TMemoBox>();
    closing->SetCrLfText(longCrLfText());
    closing.reset();
    QTest::qWait(50);
    EXPECT_EQ(box.Lines().size(), 12001);
}
