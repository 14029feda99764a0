#include "tavrel/MemoBox.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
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
    box->OnCharacterKey = [&](const QKeyEvent&) { ++characters; };
    QTest::keyClick(box.get(), Qt::Key_A);
    QTest::keyClick(box.get(), Qt::Key_Left);
    QTest::keyClick(box.get(), Qt::Key_Delete);
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(released, (QList<int>{'A', 37, 46, 8}));
    EXPECT_EQ(characters, 2);  // "a" and Backspace; the arrow and Delete type nothing
}

// Input methods talk to the box in events; one that brings nothing (sent by some as the box
// takes the focus) must not count as a change of the text, while a composition still does.
TEST(MemoBoxTest, OnlyInputMethodEventsThatBringTextChangeIt)
{
    auto box = boxWith(QStringLiteral("some text"), 0);
    int changes = 0;
    QObject::connect(box.get(), &QPlainTextEdit::textChanged, [&] { ++changes; });

    QInputMethodEvent empty;
    QApplication::sendEvent(box.get(), &empty);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box->CrLfText(), QStringLiteral("some text"));

    QInputMethodEvent composing(QStringLiteral("\u00E9"), {});
    QApplication::sendEvent(box.get(), &composing);
    QInputMethodEvent ending;  // clears the composition it started
    QApplication::sendEvent(box.get(), &ending);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00E9"));
    QApplication::sendEvent(box.get(), &commit);
    EXPECT_EQ(box->CrLfText(), QStringLiteral("\u00E9some text"));
    EXPECT_GT(changes, 0);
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
    // The paragraph separator is a character of the text like any other, kept as it came.
    EXPECT_EQ(box.document()->blockCount(), 3);
    EXPECT_EQ(box.CrLfText(), QStringLiteral("a\r\nb\r\nc\u2029d"));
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

// Nothing reads or saves the first part alone, and nothing edits it where a line may go on
// beyond it: each of these waits for the whole text.
TEST(MemoBoxTest, EveryWayOfReadingOrChangingALongTextWaitsForAllOfIt)
{
    const QString text = longCrLfText();
    const int line15000 = int(text.indexOf(QStringLiteral("line 15000 ")));
    struct Paster : TMemoBox {
        using TMemoBox::insertFromMimeData;
    };
    // The caret on the last line of the part shown.
    const auto nearPartEnd = [](TMemoBox& box) {
        box.SetSelection(tavrel::CrLfPosition(*box.document(), box.document()->lastBlock().position()), 0);
    };
    struct Case {
        const char* name;
        std::function<void(TMemoBox&)> act;
        std::function<void(TMemoBox&)> check;
    };
    QStringList lines;
    QString read;
    int partEnd = 0;
    const Case cases[] = {
        {"lines", [&](TMemoBox& box) { lines = box.Lines(); },
         [&](TMemoBox&) { EXPECT_EQ(lines.size(), 20001); }},
        {"the text", [&](TMemoBox& box) { read = box.CrLfText(); },
         [&](TMemoBox&) { EXPECT_EQ(read, text); }},
        {"a key typed near the part's end",
         [&](TMemoBox& box) {
             nearPartEnd(box);
             partEnd = box.SelStart();
             QTest::keyClick(&box, Qt::Key_X);
         },
         [&](TMemoBox& box) { EXPECT_EQ(box.CrLfText(), QString(text).insert(partEnd, u'x')); }},
        {"ctrl+end", [](TMemoBox& box) { QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier); },
         [&](TMemoBox& box) { EXPECT_EQ(box.SelStart(), text.size()); }},
        {"a paste",
         [](TMemoBox& box) {
             QMimeData data;
             data.setText(QStringLiteral("pasted "));
             static_cast<Paster&>(box).insertFromMimeData(&data);
         },
         [&](TMemoBox& box) { EXPECT_EQ(box.CrLfText(), QStringLiteral("pasted ") + text); }},
        {"a key rule near the part's end",
         [&](TMemoBox& box) {
             nearPartEnd(box);
             partEnd = box.SelStart();
             box.ApplyKeyRule(tavrel::mkrDeleteLine);
         },
         [&](TMemoBox& box) { EXPECT_EQ(box.CrLfText(), QString(text).remove(partEnd, text.indexOf(u'\n', partEnd) + 1 - partEnd)); }},
        {"a selection past the first part", [&](TMemoBox& box) { box.SetSelection(line15000, 10); },
         [](TMemoBox& box) { EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("line 15000")); }},
        {"a click near the part's end",
         [](TMemoBox& box) {
             box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
             QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
         },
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

// Keys, key rules and clicks well inside the part act on it at once; the whole text arrives
// with them made again, and each undoes as it would have.
TEST(MemoBoxTest, EditsInsideThePartShownDoNotWaitAndReachTheWholeText)
{
    const QString text = longCrLfText();
    for (const bool displayBlocks : {false, true}) {
        TMemoBox box;
        box.SetDisplayBlocks(displayBlocks);
        box.resize(300, 200);
        box.show();
        box.OnKeyUp = [&box](QObject*, quint16& key, plat::TShiftState shift) { tavrel::MemoKeyUp(box, key, shift); };
        box.SetCrLfText(text);
        ASSERT_TRUE(box.Loading());
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        box.SetSelection(0, 0);
        QTest::keyClicks(&box, QStringLiteral("- go"));
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_TRUE(box.Loading());
        // Enter carries "- " to the end of the line moved down; Backspace takes its space, and
        // Ctrl+Backspace the last word with the dash.
        QString expected = text;
        const int lineEnd = int(text.indexOf(u'\r'));
        expected.insert(lineEnd, u'-');
        expected.insert(0, QStringLiteral("- go\r\n"));
        const int caret = lineEnd + 7;
        const int space = int(expected.lastIndexOf(u' ', caret - 1));
        expected.remove(space, caret - space);

        ASSERT_TRUE(wholeTextArrives(box));
        EXPECT_EQ(box.CrLfText(), expected) << displayBlocks;
        EXPECT_EQ(box.SelStart(), space) << displayBlocks;
        while (box.document()->isUndoAvailable())
            box.undo();
        EXPECT_EQ(box.CrLfText(), text) << displayBlocks;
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
    // The abandoned load never comes back over the new text: its worker has ended (the new text
    // waits for it), and what it may have queued before is delivered here.
    DeliverPosted();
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
    DeliverPosted();
    EXPECT_EQ(box.Lines().size(), 12001);
}

namespace {

// A line of `length` characters that names its positions: letters without spaces, or words.
QString longLine(int length, bool spaces)
{
    QString line;
    line.reserve(length);
    for (int i = 0; line.size() < length; ++i)
        line += spaces && i % 9 == 8 ? QChar(u' ') : QChar(u'a' + i % 26);
    return line;
}

// The editor's box: display blocks on.
std::unique_ptr<TMemoBox> displayBox(const QString& crlfText)
{
    auto box = std::make_unique<TMemoBox>();
    box->SetDisplayBlocks(true);
    box->resize(400, 300);
    box->SetCrLfText(crlfText);
    box->FinishLoading();
    TMemoBox* raw = box.get();
    box->OnKeyUp = [raw](QObject*, quint16& key, plat::TShiftState shift) { tavrel::MemoKeyUp(*raw, key, shift); };
    return box;
}

// The CR LF positions where display breaks sit.
QList<int> displayBreaks(const TMemoBox& box)
{
    QList<int> breaks;
    const QTextDocument& doc = *box.document();
    for (QTextBlock block = doc.begin().next(); block.isValid(); block = block.next()) {
        if (block.blockFormat().boolProperty(QTextFormat::UserProperty + 1))
            breaks << tavrel::CrLfPosition(doc, block.position());
    }
    return breaks;
}

// No block longer than a display block may be, none that starts inside a character.
void expectBoundedBlocks(const TMemoBox& box, const char* name)
{
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        EXPECT_LE(text.size(), tavrel::MaxDisplayBlockChars) << name << " block " << block.blockNumber();
        if (!text.isEmpty()) {
            EXPECT_FALSE(text.front().isLowSurrogate()) << name << " block " << block.blockNumber();
            EXPECT_FALSE(text.front().isMark()) << name << " block " << block.blockNumber();
        }
    }
}

// Long texts compared with a short report: the lengths and where they first differ.
void expectSameText(const QString& actual, const QString& expected, const char* name)
{
    if (actual == expected)
        return;
    const qsizetype n = std::min(actual.size(), expected.size());
    qsizetype at = 0;
    while (at < n && actual[at] == expected[at])
        ++at;
    ADD_FAILURE() << name << ": lengths " << actual.size() << " and " << expected.size() << ", first difference at "
                  << at << ": \"" << actual.mid(at, 12).toStdString() << "\" against \""
                  << expected.mid(at, 12).toStdString() << "\"";
}

QString copied(TMemoBox& box)
{
    box.copy();
    return QApplication::clipboard()->text();
}

struct Paster : TMemoBox {
    using TMemoBox::insertFromMimeData;
};

void paste(TMemoBox& box, const QString& text)
{
    QMimeData data;
    data.setText(text);
    static_cast<Paster&>(box).insertFromMimeData(&data);
}

}  // namespace

TEST(MemoBoxDisplayBlocks, LongLinesComeBackAsTheyWent)
{
    QString pairs;  // U+1F600 pairs from an odd start, so display breaks fall inside pairs
    for (int i = 0; i < 6001; ++i)
        pairs += i == 0 ? QStringLiteral("x") : QStringLiteral("\U0001F600");
    QString marks;  // a letter and a combining acute, over and over
    for (int i = 0; i < 5000; ++i)
        marks += QStringLiteral("e\u0301");
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"without spaces", longLine(25000, false)},
        {"with spaces", longLine(25000, true)},
        {"several long lines with CR LF and a final break",
         longLine(9000, false) + "\r\nshort\r\n" + longLine(12000, true) + "\r\n"},
        {"U+FEFF at the start of lines", QStringLiteral("\uFEFF") + longLine(9000, false) + "\r\n\uFEFF" + longLine(7000, true)},
        {"surrogate pairs across the breaks", pairs + "\r\n" + pairs.mid(1)},
        {"combining marks across the breaks", marks},
        {"over the length that loads in two steps", longLine(700000, false) + "\r\n" + longLine(300000, true)},
    };
    for (const Case& c : cases) {
        auto box = displayBox(c.text);
        EXPECT_GT(box->document()->blockCount(), int(tavrel::MemoLines(c.text).size())) << c.name;
        expectBoundedBlocks(*box, c.name);
        expectSameText(box->CrLfText(), c.text, c.name);
        EXPECT_TRUE(box->Lines() == tavrel::MemoLines(c.text)) << c.name;
        box->selectAll();
        expectSameText(copied(*box), tavrel::ToBoxText(c.text), c.name);
        // Positions count the document's characters only.
        box->moveCursor(QTextCursor::End);
        EXPECT_EQ(box->SelStart(), c.text.size()) << c.name;
    }
}

// Each edit at a display break, against the same edit made on the document's text.
TEST(MemoBoxDisplayBlocks, EditsAtADisplayBreakChangeTheDocumentsText)
{
    const QString line = longLine(9000, false);
    const QString text = QStringLiteral("first\r\n") + line + QStringLiteral("\r\nlast");
    struct Case {
        const char* name;
        int offset;  // from the first display break
        std::function<void(TMemoBox&)> act;
        std::function<QString(QString, int)> expected;  // from the text and the break's position
    };
    const Case cases[] = {
        {"type", 0, [](TMemoBox& b) { QTest::keyClicks(&b, QStringLiteral("xy")); },
         [](QString t, int p) { return t.insert(p, QStringLiteral("xy")); }},
        {"backspace", 0, [](TMemoBox& b) { QTest::keyClick(&b, Qt::Key_Backspace); },
         [](QString t, int p) { return t.remove(p - 1, 1); }},
        {"delete", 0, [](TMemoBox& b) { QTest::keyClick(&b, Qt::Key_Delete); },
         [](QString t, int p) { return t.remove(p, 1); }},
        {"enter", 0, [](TMemoBox& b) { QTest::keyClick(&b, Qt::Key_Return); },
         [](QString t, int p) { return t.insert(p, QStringLiteral("\r\n")); }},
        {"right then type", -1, [](TMemoBox& b) {
             QTest::keyClick(&b, Qt::Key_Right);
             QTest::keyClick(&b, Qt::Key_Right);
             QTest::keyClicks(&b, QStringLiteral("z"));
         },
         [](QString t, int p) { return t.insert(p + 1, u'z'); }},
        {"left then type", 1, [](TMemoBox& b) {
             QTest::keyClick(&b, Qt::Key_Left);
             QTest::keyClick(&b, Qt::Key_Left);
             QTest::keyClicks(&b, QStringLiteral("z"));
         },
         [](QString t, int p) { return t.insert(p - 1, u'z'); }},
        {"backspace three times from just after", 2, [](TMemoBox& b) {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(&b, Qt::Key_Backspace);
         },
         [](QString t, int p) { return t.remove(p - 1, 3); }},
        {"paste lines and a long piece", 0,
         [&](TMemoBox& b) { paste(b, QStringLiteral("p\r\nq") + longLine(6000, false)); },
         [&](QString t, int p) { return t.insert(p, QStringLiteral("p\r\nq") + longLine(6000, false)); }},
        {"a selection over the break typed over", -3, [](TMemoBox& b) {
             QTest::keyClick(&b, Qt::Key_Right, Qt::ShiftModifier);
             for (int i = 0; i < 5; ++i)
                 QTest::keyClick(&b, Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClicks(&b, QStringLiteral("!"));
         },
         [](QString t, int p) { return t.replace(p - 3, 6, QStringLiteral("!")); }},
        {"cut over the break", -2, [](TMemoBox& b) {
             for (int i = 0; i < 4; ++i)
                 QTest::keyClick(&b, Qt::Key_Right, Qt::ShiftModifier);
             b.cut();
         },
         [](QString t, int p) { return t.remove(p - 2, 4); }},
    };
    for (const Case& c : cases) {
        auto box = displayBox(text);
        const QList<int> breaks = displayBreaks(*box);
        ASSERT_GE(breaks.size(), 3) << c.name;
        const int at = breaks.first();
        box->SetSelection(at + c.offset, 0);
        c.act(*box);
        const QString edited = c.expected(text, at);
        expectSameText(box->CrLfText(), edited, c.name);
        expectBoundedBlocks(*box, c.name);
        // Undone and redone, the steps give back both texts (the box was filled without history).
        while (box->document()->isUndoAvailable())
            box->undo();
        expectSameText(box->CrLfText(), text, c.name);
        while (box->document()->isRedoAvailable())
            box->redo();
        expectSameText(box->CrLfText(), edited, c.name);
    }
    // What a cut takes is the document's text.
    auto box = displayBox(text);
    const int at = displayBreaks(*box).first();
    box->SetSelection(at - 2, 4);
    EXPECT_EQ(copied(*box), text.mid(at - 2, 4));
}

TEST(MemoBoxDisplayBlocks, SelectionAndFindSeeTheDocumentsPositions)
{
    const QString text = QStringLiteral("top\r\n") + longLine(20000, true);
    auto box = displayBox(text);
    const QList<int> breaks = displayBreaks(*box);
    ASSERT_GE(breaks.size(), 5);
    for (const int at : breaks) {
        box->SetSelection(at - 4, 9);
        EXPECT_EQ(box->SelStart(), at - 4);
        EXPECT_EQ(box->SelLength(), 9);
        EXPECT_EQ(copied(*box), text.mid(at - 4, 9));
    }
    // A word that a display break cuts is found whole, and found again after it.
    const int at = breaks[2];
    const QString word = text.mid(at - 3, 7).toUpper();
    box->SetSelection(at - 100, 0);
    const std::optional<tavrel::FindNextResult> found =
        tavrel::FindNext({box->CrLfText(), box->SelStart(), box->SelLength()}, word);
    ASSERT_TRUE(found && found->found);
    box->SetSelection(found->selStart, found->selLength);
    EXPECT_EQ(copied(*box).toUpper(), word);
    EXPECT_EQ(box->SelStart(), int(text.toUpper().indexOf(word, at - 100)));
}

TEST(MemoBoxDisplayBlocks, KeyRulesWorkOnWholeLines)
{
    const QString line = longLine(9000, true);
    const QString spaceless = longLine(9000, false);
    struct Case {
        const char* name;
        QString text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
    };
    const Case cases[] = {
        {"ctrl+delete removes the whole long line", "a\r\n" + line + "\r\nb", 3 + 5000, Qt::Key_Delete,
         Qt::ControlModifier, "a\r\nb"},
        {"ctrl+backspace reaches back over display blocks", "x y" + spaceless, 3 + 7000, Qt::Key_Backspace,
         Qt::ControlModifier, "x" + spaceless.mid(7000)},
        {"enter after a long line carries its run", "  - " + line, 4 + 9000, Qt::Key_Return, Qt::NoModifier,
         "  - " + line + "\r\n  - "},
        {"enter inside a long line moves its rest down and continues", "--" + spaceless, 2 + 4500,
         Qt::Key_Return, Qt::NoModifier, "--" + spaceless.left(4500) + "\r\n" + spaceless.mid(4500) + "--"},
    };
    for (const Case& c : cases) {
        auto box = displayBox(c.text);
        box->SetSelection(c.caret, 0);
        QTest::keyClick(box.get(), c.key, c.modifiers);
        expectSameText(box->CrLfText(), c.expected, c.name);
        expectBoundedBlocks(*box, c.name);
    }
}
