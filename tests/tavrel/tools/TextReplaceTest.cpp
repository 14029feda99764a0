/*
 * Tests a search and replace tool whose replacement can count upwards, from the single step to the
 * whole memo. AdvanceReplace gives the text that follows a replacement, ReplaceInLine applies it
 * to one line, and the tool runs that over the lines of ReplMemo. The replacement is passed in and
 * changed, so a count runs on from line to line and ends up in the ToolReplace_New box. The check
 * box picks the mode: unchecked does not count, checked counts per line, grey counts per
 * occurrence. ReplaceLine is the zero-based line for working line by line, and replacing all sets
 * it back to 0.
 */
#include "tavrel/tools/TextReplace.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "platform/Panel.h"
#include "platform/Label.h"
#include "tavrel/MemoBox.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QTest>

using tavrel::TTextReplaceTool;

TEST(TextReplaceTest, AdvanceCountsNumbersAndCharacters)
{
    // An integer goes up by one and loses its leading zeros, so "007" gives "8". Other text gives
    // only the character after its first one, so "Item" gives "J". A number too long to be read as
    // an integer falls under the second rule: "99999999999" starts with "9", and ":" follows "9"
    // in the character table.
    const struct {
        const char* text;
        const char* next;
    } cases[] = {
        {"7", "8"},     {"007", "8"},  {"-1", "0"},   {"2147483647", "2147483648"},
        {"a", "b"},     {"Item", "J"}, {"z", "{"},    {"", ""},
        {"1.5", "2"},  // not an integer: the character after "1"
        {"99999999999", ":"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::AdvanceReplace(QString::fromUtf8(c.text)), QString::fromUtf8(c.next)) << c.text;
}

TEST(TextReplaceTest, OneLineInEachMode)
{
    // Per line, one value serves the whole line and advances once after it; per occurrence, it
    // advances after each match. In the last row the first "x" becomes "xa", the value moves on to
    // "y" for the second match, and "z" is left for the next line.
    const struct {
        const char* line;
        const char* search;
        const char* replacement;
        tavrel::TIncrementMode mode;
        const char* result;
        const char* nextReplacement;
    } cases[] = {
        {"a-a", "a", "b", tavrel::imNone, "b-b", "b"},
        {"a-a", "a", "b", tavrel::imPerLine, "b-b", "c"},
        {"x x x", "x", "1", tavrel::imPerOccurrence, "1 2 3", "4"},
        {"x x x", "x", "a", tavrel::imPerOccurrence, "a b c", "d"},
        {"abc", "A", "1", tavrel::imPerOccurrence, "abc", "1"},  // case-sensitive
        {"abc", "A", "1", tavrel::imPerLine, "abc", "2"},        // a line advances even without a match
        {"xxx", "xx", "1", tavrel::imNone, "1x", "1"},           // non-overlapping, left to right
        {"xxx", "xx", "1", tavrel::imPerOccurrence, "1x", "2"},
        {"x", "", "1", tavrel::imPerOccurrence, "x", "1"},       // empty search changes nothing
        {"x", "", "1", tavrel::imPerLine, "x", "2"},             // ... but the line still counts
        {"x", "", "1", tavrel::imNone, "x", "1"},
        {"x", "longer than the line", "1", tavrel::imPerOccurrence, "x", "1"},
        {"x x", "x", "", tavrel::imPerOccurrence, " ", ""},      // empty replacement stays empty
        {"1 1", "1", "1", tavrel::imPerOccurrence, "1 1", "1"},  // replaced by itself: stops
        // What was put in is not searched again.
        {"x x", "x", "xa", tavrel::imPerOccurrence, "xa y", "z"},
    };
    for (const auto& c : cases) {
        // A new variable for each row, because the call changes it.
        QString replacement = QString::fromUtf8(c.replacement);
        EXPECT_EQ(tavrel::ReplaceInLine(QString::fromUtf8(c.line), QString::fromUtf8(c.search), replacement, c.mode),
                  QString::fromUtf8(c.result))
            << c.line << " / " << c.search << " / " << c.replacement << " / " << int(c.mode);
        // The second result: the value the next line would start with.
        EXPECT_EQ(replacement, QString::fromUtf8(c.nextReplacement)) << c.line << " / " << int(c.mode);
    }
}

TEST(TextReplaceTest, AHugeLineIsReplacedInOnePass)
{
    // One occurrence per character of a ten-megabyte line: linear, not a pass per occurrence.
    const QString line(10'000'000, u'x');
    QString replacement = QStringLiteral("1");
    const QString result = tavrel::ReplaceInLine(line, "x", replacement, tavrel::imPerOccurrence);
    // The numbers 1 to 9, then 10, then the first digit of 11 make up these twelve characters.
    EXPECT_EQ(result.left(12), QStringLiteral("123456789101"));
    // The last two numbers, 9999999 and 10000000, written one after the other.
    EXPECT_TRUE(result.endsWith(QStringLiteral("999999910000000")));
    EXPECT_EQ(replacement, QStringLiteral("10000001"));
}

namespace {

struct TextReplaceFixture : ::testing::Test {
    QWidget window;
    TTextReplaceTool* tool = nullptr;

    void SetUp() override
    {
        window.resize(660, 330);
        tool = new TTextReplaceTool(&window);
        tool->setGeometry(0, 0, 660, 330);
        window.show();
    }
    // Fills the inputs and is called by the tests themselves, unlike SetUp, which the framework
    // runs. It leaves ReplaceLine alone, so a test that needs another line sets it.
    void setUp(const QString& text, const QString& search, const QString& replacement, plat::TCheckBoxState state)
    {
        tool->ReplMemo->setPlainText(text);
        tool->ToolReplace_Old->setText(search);
        tool->ToolReplace_New->setText(replacement);
        tool->IncRepl->SetState(state);
    }
    QString memo() const { return tool->ReplMemo->toPlainText(); }
    QString counter() const { return tool->ReplStatut->Caption(); }
};

// The expected counter caption: the character U+E71D, a blank and the zero-based line, so the
// first line shows as 0.
QString counterOf(int line)
{
    return QString(QChar(0xE71D)) + u' ' + QString::number(line);
}

}  // namespace

TEST_F(TextReplaceFixture, DesignedStart)
{
    EXPECT_EQ(memo(), QStringLiteral("Paste the text you want to work with here"));
    EXPECT_EQ(counter(), counterOf(0));
    EXPECT_EQ(tool->IncRepl->State(), plat::cbUnchecked);
    // Without the grey state, counting per occurrence could not be reached by clicking.
    EXPECT_TRUE(tool->IncRepl->AllowGrayed());
}

// "Incremental Replace" shows whole: the box's last pixel column is clear of its caption, and
// the tool's content reaches past the box.
TEST_F(TextReplaceFixture, TheCheckBoxIsAsWideAsItsCaption)
{
    kiv::CCheckBox& box = *tool->IncRepl;
    box.Repaint();
    const QImage picture = box.Image();
    // The top right pixel is taken as the background colour, which holds as long as the caption
    // does not reach that corner.
    const QRgb ground = picture.pixel(picture.width() - 1, 0);
    const auto columnIsClear = [&](int x) {
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != ground)
                return false;
        return true;
    };
    EXPECT_TRUE(columnIsClear(picture.width() - 1));
    // Walks left from the edge to the last column with something drawn in it; the test for 0 ends
    // the walk on an empty picture.
    int lastInk = picture.width() - 1;
    while (lastInk > 0 && columnIsClear(lastInk))
        --lastInk;
    EXPECT_GT(lastInk, box.Width() / 2);  // the caption is there
    EXPECT_LE(box.geometry().right(), tool->Content->minimumWidth());
}

TEST_F(TextReplaceFixture, ReplaceAllInEachMode)
{
    // An empty memo has no line to count, so its replacement stays "1" even in the per-line mode,
    // where an empty line between others would advance it.
    const struct {
        const char* text;
        const char* replacement;
        plat::TCheckBoxState state;
        const char* result;
        const char* nextReplacement;
    } cases[] = {
        {"x\nx\nx", "1", plat::cbChecked, "1\n2\n3", "4"},
        {"x\nx\nx", "a", plat::cbChecked, "a\nb\nc", "d"},
        {"x\nx\nx\n", "1", plat::cbChecked, "1\n2\n3\n", "4"},  // a final break starts no line
        {"x x\nx", "1", plat::cbGrayed, "1 2\n3", "4"},
        {"x x\n\nx", "1", plat::cbGrayed, "1 2\n\n3", "4"},  // an empty line carries the count on
        {"x-x\nyx", "z", plat::cbUnchecked, "z-z\nyz", "z"},
        {"", "1", plat::cbChecked, "", "1"},
    };
    for (const auto& c : cases) {
        setUp(QString::fromUtf8(c.text), "x", QString::fromUtf8(c.replacement), c.state);
        // Starts away from the first line to show that replacing all ignores the counter, works
        // from the top and then resets it.
        tool->ReplaceLine = 1;
        tool->ToolReplace_All->Click();
        EXPECT_EQ(memo(), QString::fromUtf8(c.result)) << c.text;
        EXPECT_EQ(tool->ToolReplace_New->text(), QString::fromUtf8(c.nextReplacement)) << c.text;
        EXPECT_EQ(tool->ReplaceLine, 0);
        EXPECT_EQ(counter(), counterOf(0));
    }
}

TEST_F(TextReplaceFixture, LineByLineMovesTheCounterAndWraps)
{
    // Counting per occurrence, the first line uses up 1, 2 and 3 and leaves "4" in the box for
    // whichever line comes next.
    setUp("x x x\nx\nx", "x", "1", plat::cbGrayed);
    tool->ReplaceLineBt->Click();
    EXPECT_EQ(memo(), QStringLiteral("1 2 3\nx\nx"));
    EXPECT_EQ(tool->ToolReplace_New->text(), QStringLiteral("4"));
    EXPECT_EQ(counter(), counterOf(1));

    tool->ToolReplace_NextLine->Click();
    EXPECT_EQ(counter(), counterOf(2));
    tool->ReplaceLineBt->Click();
    EXPECT_EQ(memo(), QStringLiteral("1 2 3\nx\n4"));
    EXPECT_EQ(counter(), counterOf(0));  // past the last line

    tool->ToolReplace_NextLine->Click();
    tool->ResetReplaceCount->Click();
    EXPECT_EQ(counter(), counterOf(0));

    // Lines deleted under the counter: no line to work on, then it wraps.
    tool->ReplaceLine = 2;
    tool->ReplMemo->setPlainText(QStringLiteral("x"));
    tool->ReplaceLineBt->Click();
    EXPECT_EQ(memo(), QStringLiteral("x"));
    // The last replacement put in 4 and left 5; with no line to work on, the value does not
    // advance.
    EXPECT_EQ(tool->ToolReplace_New->text(), QStringLiteral("5"));
    EXPECT_EQ(counter(), counterOf(0));
}

TEST_F(TextReplaceFixture, LinesAreTheTextsOwnNotTheWrappedOnes)
{
    // A paragraph far wider than the memo is one line.
    const QString longLine = QStringList(QList<QString>(200, QStringLiteral("x"))).join(u' ');
    // Per line, all 200 matches of the paragraph get "1" and the second line gets "2". Counting
    // the wrapped rows would put higher numbers inside the paragraph.
    setUp(longLine + QStringLiteral("\nx"), "x", "1", plat::cbChecked);
    EXPECT_EQ(tool->MemoLineCount(), 2);
    tool->ToolReplace_All->Click();
    EXPECT_EQ(memo(), QStringList(QList<QString>(200, QStringLiteral("1"))).join(u' ') + QStringLiteral("\n2"));
}

TEST_F(TextReplaceFixture, ReplaceAllIsOneUndoStep)
{
    setUp("x\nx", "x", "1", plat::cbChecked);
    // Leaves the replacement as the only thing to undo.
    tool->ReplMemo->document()->clearUndoRedoStacks();
    tool->ToolReplace_All->Click();
    ASSERT_EQ(memo(), QStringLiteral("1\n2"));
    // A single undo has to bring back both lines; an edit per line would restore only one of them.
    tool->ReplMemo->undo();
    EXPECT_EQ(memo(), QStringLiteral("x\nx"));
}

TEST_F(TextReplaceFixture, ClickingTheCheckBoxCyclesThroughGrey)
{
    // The kit's three-state cycle: grey comes between unchecked and checked.
    QList<int> states;
    for (int i = 0; i < 3; ++i) {
        tool->IncRepl->Click();
        states << int(tool->IncRepl->State());
    }
    // From unchecked, the clicks lead through counting per occurrence, counting per line and back
    // to no counting.
    EXPECT_EQ(states, QList<int>({plat::cbGrayed, plat::cbChecked, plat::cbUnchecked}));
}

TEST_F(TextReplaceFixture, MemoKeepsTheEditorsKeyRules)
{
    // Ctrl+Backspace takes the word and its space; Ctrl+Delete the caret's line.
    tool->ReplMemo->setPlainText(QStringLiteral("zero\none two"));
    tool->ReplMemo->setFocus();
    tool->ReplMemo->moveCursor(QTextCursor::End);
    QTest::keyClick(tool->ReplMemo, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(memo(), QStringLiteral("zero\none"));
    QTest::keyClick(tool->ReplMemo, Qt::Key_Delete, Qt::ControlModifier);
    // Only the text of the last line goes; the break before it stays, so the memo ends in an empty
    // line.
    EXPECT_EQ(memo(), QStringLiteral("zero\n"));
}

TEST_F(TextReplaceFixture, TenMegabytePasteIsReplacedWhole)
{
    // 100,000 lines of 100 characters, given to the memo the way a long text arrives.
    const QString line = QStringLiteral("x ") + QString(98, u'.');
    // The breaks arrive as CR LF, and each pair has to count as one: 100,000 lines, not twice
    // that.
    tool->ReplMemo->SetCrLfText(QStringList(QList<QString>(100000, line)).join(QStringLiteral("\r\n")));
    tool->ToolReplace_Old->setText(QStringLiteral("x"));
    tool->ToolReplace_New->setText(QStringLiteral("1"));
    // Each line has a single "x" and counting is per line, so line n gets the number n and 100001
    // is left over.
    tool->IncRepl->SetState(plat::cbChecked);
    tool->ToolReplace_All->Click();
    const QStringList lines = tool->ReplMemo->Lines();
    ASSERT_EQ(lines.size(), 100000);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("1 .")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("100000 .")));
    EXPECT_EQ(tool->ToolReplace_New->text(), QStringLiteral("100001"));
}
