#include "tavrel/EditorText.h"

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

// Texts in the tables mark the caret with '|' and breaks with '\n'; the state they stand for
// has CR LF breaks, so positions count a break as two.
MemoState memo(QString marked)
{
    marked.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const int caret = int(marked.indexOf(u'|'));
    marked.remove(caret, 1);
    return {marked, caret, 0};
}

std::string show(const MemoState& s)
{
    QString t = s.text;
    t.insert(s.selStart, u'|');
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    return t.toStdString() + " len " + std::to_string(s.selLength);
}

struct RuleCase {
    const char* before;
    const char* after;
};

void expectRule(MemoState (*rule)(const MemoState&), const std::vector<RuleCase>& cases)
{
    for (const auto& c : cases) {
        const MemoState got = rule(memo(QString::fromUtf8(c.before)));
        EXPECT_EQ(show(got), show(memo(QString::fromUtf8(c.after)))) << "from " << c.before;
    }
}

}  // namespace

TEST(EditorTextTest, CtrlDeleteRemovesTheCaretLineAndGoesToTheEndOfThePreviousLine)
{
    expectRule(DeleteCaretLine, {
        {"one\ntw|o\nthree", "one|\nthree"},
        {"one\ntwo\nth|ree", "one\ntwo|\n"},   // the last line has no break of its own
        {"o|ne\ntwo", "|two"},                 // first line: the caret stays where the removal left it
        {"only|", "|"},
        {"one\n|\nthree", "one|\nthree"},      // an empty line
        {"|", "|"},
    });
}

TEST(EditorTextTest, CtrlBackspaceRemovesBackToTheLastSpace)
{
    expectRule(DeleteToLastSpace, {
        {"hello world|", "hello|"},
        {"hello world|\nnext", "hello|\nnext"},
        {"ab cd\nword|", "ab|"},               // the space lies on an earlier line
        {"abc|def", "|def"},                   // no space: everything before the caret goes
        {"ab |", "ab|"},
        {"|ab cd", "|ab cd"},
        {"a b wo|rd", "a b|rd"},
    });
}

TEST(EditorTextTest, EnterContinuesIndentsDashesAndBullets)
{
    expectRule(ContinueLineOnEnter, {
        {"  - word\n|", "  - word\n  - |"},
        {"  -word\n|", "  -word\n  -|"},
        {"\u25CFword\n|", "\u25CFword\n\u25CF|"},
        {"\u25AA item\n|", "\u25AA item\n\u25AA |"},
        // Enter inside a line: the part moved down gets the run appended at its end.
        {"--ab\n|cd", "--ab\ncd--|"},
        {"plain\n|rest", "plain\nrest|"},      // nothing to continue, the caret still goes to the end
        {"a|bc", "a|bc"},                      // first line: nothing happens
        {"x\n  \n|", "x\n  \n  |"},
    });
}

TEST(EditorTextTest, TabTypesThreeSpacesOverTheSelection)
{
    EXPECT_EQ(show(InsertTabSpaces(memo("ab|cd"))), show(memo("ab   |cd")));
    EXPECT_EQ(show(InsertTabSpaces({QStringLiteral("abcdef"), 1, 3})), show(memo("a   |ef")));
}

TEST(EditorTextTest, KeyRulesNeedExactlyCtrlExceptEnter)
{
    struct {
        int key;
        bool ctrlOnly;
        TMemoKeyRule rule;
    } cases[] = {
        {46, true, mkrDeleteLine}, {46, false, mkrNone},       {8, true, mkrDeleteWord},
        {8, false, mkrNone},       {13, false, mkrContinueLine}, {13, true, mkrContinueLine},
        {65, true, mkrNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoKeyUpRule(c.key, c.ctrlOnly), c.rule) << c.key << " " << c.ctrlOnly;
    EXPECT_EQ(ApplyMemoKeyRule(mkrDeleteWord, memo("a b|")), memo("a|"));
    EXPECT_EQ(ApplyMemoKeyRule(mkrNone, memo("a b|")), memo("a b|"));
}

TEST(EditorTextTest, FindNextStepsThroughHitsAndStartsOverAfterTheLast)
{
    MemoState state{QStringLiteral("Word one\r\nword two WORD"), 0, 0};
    const int expected[] = {0, 10, 19};
    for (int hit : expected) {
        const auto r = FindNext(state, QStringLiteral("WoRd"));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, (FindNextResult{true, hit, 4}));
        state.selStart = r->selStart;
        state.selLength = r->selLength;
    }
    const auto past = FindNext(state, QStringLiteral("word"));
    EXPECT_EQ(*past, (FindNextResult{false, 0, 0}));
    state.selStart = 0;
    state.selLength = 0;
    EXPECT_EQ(FindNext(state, QStringLiteral("word"))->selStart, 0);

    EXPECT_FALSE(FindNext(state, QString()).has_value());
    EXPECT_FALSE(FindNext({QStringLiteral("abc"), 5, 0}, QStringLiteral("a"))->found);
}

TEST(EditorTextTest, LowerCasingKeepsEveryPosition)
{
    // U+0130 lower-cases to two code units in full case mapping; here it must stay one.
    const QString text = QStringLiteral("A\u0130B\u00C4") + QString::fromUcs4(U"\U00010400") + QStringLiteral("Z");
    QString lower = LowerCaseText(text);
    ASSERT_EQ(lower.size(), text.size());
    lower.remove(1, 1);
    EXPECT_EQ(lower, QStringLiteral("b\u00E4").prepend(u'a') + QString::fromUcs4(U"\U00010428") + QStringLiteral("z"));
    EXPECT_EQ(FindNext({QStringLiteral("\u0130\u0130x"), 0, 0}, QStringLiteral("X"))->selStart, 2);
}

TEST(EditorTextTest, PositionsConvertBetweenCrLfAndTheTextBox)
{
    const QString box = QStringLiteral("ab\ncd\n\nef");
    const QString crlf = QStringLiteral("ab\r\ncd\r\n\r\nef");
    EXPECT_EQ(ToCrLfText(box), crlf);
    EXPECT_EQ(ToBoxText(crlf), box);
    const int boxPositions[] = {0, 2, 3, 5, 6, 7, 9};
    const int crlfPositions[] = {0, 2, 4, 6, 8, 10, 12};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ToCrLfPosition(box, boxPositions[i]), crlfPositions[i]);
        EXPECT_EQ(ToBoxPosition(crlf, crlfPositions[i]), boxPositions[i]);
    }
    EXPECT_EQ(ToBoxPosition(crlf, 3), 2);  // between CR and LF
    EXPECT_EQ(ToCrLfPosition(box, 99), int(crlf.size()));

    const BoxState selected{box, 1, 5};  // "b\ncd\n"
    const MemoState asMemo = ToMemoState(selected);
    EXPECT_EQ(asMemo, (MemoState{crlf, 1, 7}));
    EXPECT_EQ(ToBoxState(asMemo), selected);
}

TEST(EditorTextTest, LogicalLinesRoundTrip)
{
    struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo\rthree", {"one", "two", "three"}},
        {"one\r\n", {"one", ""}},
        {"\r\n", {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemoLines(QString::fromUtf8(c.text)), c.lines) << c.text;
        EXPECT_EQ(MemoLines(JoinMemoLines(c.lines)), c.lines) << c.text;
    }
    // A very long line stays one line, however a text box wraps it on screen.
    EXPECT_EQ(MemoLines(QString(5000, u'x')).size(), 1);
    EXPECT_EQ(JoinMemoLines({"title", "0", "a", "b"}, 2), QStringLiteral("a\r\nb"));
}

TEST(EditorTextTest, DisplayBlocksEndAtASpaceOrBetweenCharacters)
{
    const int n = tavrel::DisplayBlockChars;
    const QString letters(3 * n, u'a');
    QString spaced = letters;
    spaced[n - 50] = u' ';
    QString farSpace = letters;
    farSpace[n - 400] = u' ';
    QString pair = letters;  // a surrogate pair right across the length
    pair[n - 1] = QChar(0xD83D);
    pair[n] = QChar(0xDE00);
    QString mark = letters;  // a combining acute right after the length
    mark[n] = QChar(0x0301);
    struct {
        const char* name;
        QString line;
        qsizetype from;
        qsizetype end;
    } cases[] = {
        {"a short rest ends the line", letters, 2 * n, 3 * n},
        {"a rest one longer than a block", letters, 2 * n - 1, 3 * n - 1},
        {"no space: at the length", letters, 0, n},
        {"from inside the line", letters, 7, 7 + n},
        {"after a space near the end", spaced, 0, n - 49},
        {"a space far back is not used", farSpace, 0, n},
        {"a surrogate pair stays whole", pair, 0, n - 1},
        {"a mark stays with its letter", mark, 0, n - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::DisplayBlockEnd(c.line, c.from), c.end) << c.name;
}
