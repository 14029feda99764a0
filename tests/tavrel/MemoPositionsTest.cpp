#include "tavrel/MemoPositions.h"

#include "tavrel/EditorText.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <vector>

using namespace tavrel;

namespace {

// A document held the box's way: "ab", a line of `longLineLength` x's in display blocks, an empty
// line, "cd" (CR LF text "ab\r\n" + x... + "\r\n\r\ncd").
const int longLineLength = 3 * MaxDisplayBlockChars + 123;

std::unique_ptr<QTextDocument> boxDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    std::vector<int> soft;
    doc->setPlainText(WithDisplayBreaks(QStringLiteral("ab\n") + QString(longLineLength, u'x') + QStringLiteral("\n\ncd"), soft));
    MarkSoftBlocks(*doc, soft);
    return doc;
}

}  // namespace

TEST(MemoPositionsTest, DisplayBlocksHoldLongLinesAndCountNothing)
{
    const auto doc = boxDocument();
    const QTextDocument& d = *doc;
    // The long line is several blocks, each after the first marked, none over the limit.
    const QTextBlock line = d.findBlockByNumber(1);
    const QTextBlock last = LineLastBlock(line);
    ASSERT_GT(last.blockNumber(), line.blockNumber());
    EXPECT_EQ(LineFirstBlock(last), line);
    EXPECT_FALSE(IsSoftStart(line));
    EXPECT_FALSE(IsSoftStart(last.next()));
    int xs = 0;
    for (QTextBlock block = line;; block = block.next()) {
        EXPECT_EQ(IsSoftStart(block), block != line);
        EXPECT_LE(block.length() - 1, MaxDisplayBlockChars);
        // Every block start, CR LF counting: "ab\r\n" and the x's before it.
        EXPECT_EQ(CrLfPosition(d, block.position()), 4 + xs) << block.blockNumber();
        EXPECT_EQ(BoxPosition(d, 4 + xs), block.position()) << block.blockNumber();
        // Its end is the same CR LF position as the next block's start, a display break being none.
        xs += block.length() - 1;
        EXPECT_EQ(CrLfPosition(d, BlockEnd(block)), 4 + xs);
        if (block == last)
            break;
    }
    EXPECT_EQ(xs, longLineLength);

    // The ends: line breaks count two, between CR and LF is the break, beyond clamps.
    const int crlfEnd = 4 + longLineLength + 4 + 2;
    const int boxEnd = d.characterCount() - 1;
    const int rows[][2] = {{0, 0}, {2, 2}, {boxEnd, crlfEnd}, {boxEnd + 50, crlfEnd}, {-3, 0}};
    for (const auto& [box, crlf] : rows)
        EXPECT_EQ(CrLfPosition(d, box), crlf) << box;
    EXPECT_EQ(BoxPosition(d, 3), 2);
    EXPECT_EQ(BoxPosition(d, crlfEnd + 9), boxEnd);

    // The text between two positions leaves every display break out and counts the line breaks.
    const QString crlfText = QStringLiteral("ab\r\n") + QString(longLineLength, u'x') + QStringLiteral("\r\n\r\ncd");
    EXPECT_EQ(TextBetween(d, 0, boxEnd, u"\r\n"), crlfText);
    EXPECT_EQ(TextBetween(d, 1, line.next().position() + 1, u"\n"), QStringLiteral("b\n") + QString(line.length(), u'x'));
    // Counting characters of the text from a box position steps over display breaks for free.
    EXPECT_EQ(BoxPositionAfter(d, 1, 2 + line.length()), line.next().position() + 1);
    EXPECT_EQ(BoxPositionAfter(d, 0, 100000), boxEnd);
    EXPECT_TRUE(OverDisplayBreak(d, BlockEnd(line), line.next().position()));
    EXPECT_TRUE(OverDisplayBreak(d, line.next().position(), BlockEnd(line)));
    EXPECT_FALSE(OverDisplayBreak(d, 2, 3));
    EXPECT_FALSE(OverDisplayBreak(d, line.position(), line.position() + 1));
}

TEST(MemoPositionsTest, TextsEnterAndLeaveTheBoxWithTheirOwnCharacters)
{
    const struct {
        QString in;
        QString box;
        QString out;
    } rows[] = {
        {QStringLiteral("a\r\nb\nc\rd\r"), QStringLiteral("a\nb\nc\nd\n"), QStringLiteral("a\nb\nc\nd\n")},
        {QStringLiteral("\r\r\n\n"), QStringLiteral("\n\n\n"), QStringLiteral("\n\n\n")},
        // The paragraph separator and the two frame marks become stand-ins of one unit each.
        {QStringLiteral("x\u2029y\uFDD0\uFDD1"), QString(QChar(u'x')) + QChar(0xDC00) + u'y' + QChar(0xDC01) + QChar(0xDC02),
         QStringLiteral("x\u2029y\uFDD0\uFDD1")},
        // A pair whose low half looks like a stand-in stays a pair.
        {QStringLiteral("\U00010000"), QStringLiteral("\U00010000"), QStringLiteral("\U00010000")},
    };
    for (const auto& row : rows) {
        const QString box = WithBoxBreaks(row.in);
        EXPECT_EQ(box, row.box) << row.in.toStdString();
        EXPECT_EQ(box.size(), row.box.size());
        EXPECT_EQ(WithHeldCharacters(box), row.out) << row.in.toStdString();
    }
}

TEST(MemoPositionsTest, TheLastSpaceBeforeTheCaretIsFoundAcrossBlocks)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("one two\nthree\nfour"));
    const int four = int(doc.findBlockByNumber(2).position());
    EXPECT_EQ(BlockOfLastSpace(doc, four + 2).blockNumber(), 0);
    EXPECT_EQ(BlockOfLastSpace(doc, 3).blockNumber(), 0);  // none before: the first block
    doc.setPlainText(QStringLiteral("one\nt wo\nfour"));
    EXPECT_EQ(BlockOfLastSpace(doc, int(doc.findBlockByNumber(2).position()) + 1).blockNumber(), 1);
}
