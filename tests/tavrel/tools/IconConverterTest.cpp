/*
 * Tests the icon code converter at two levels: ReadIconCode and IconTexts as plain functions
 * between text and a 16-bit code, then the TIconConverterTool widget that puts them to work. In
 * the widget a Go button reads its own box, and the code found there rewrites all four boxes. Text
 * that does not convert raises plat::EConvertError and leaves the boxes as they stand. The fixture
 * builds a new tool in a shown window for each test, so no text carries over.
 */
#include "tavrel/tools/IconConverter.h"

#include "kiv/Button.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

using tavrel::TIconConverterTool;

TEST(IconConverterTest, EachFormReadsToTheLow16Bits)
{
    // A larger number loses its upper bits: 65601 is 0x10041 and leaves 0x41, and -1 leaves
    // 0xFFFF. A reference without "x" is decimal, so "&#65" gives 0x41 and not 0x65.
    const struct {
        int form;
        const char* text;
        quint16 code;
    } cases[] = {
        {tavrel::ifPoint, "#$E734", 0xE734},
        {tavrel::ifPoint, "$E734", 0xE734},
        {tavrel::ifPoint, "0xE734", 0xE734},
        {tavrel::ifPoint, "&#xE734", 0xE734},
        {tavrel::ifPoint, "E734", 0xE734},
        {tavrel::ifPoint, "e7x3$4", 0xE734},  // removed wherever they stand
        {tavrel::ifPoint, "1F600", 0xF600},
        {tavrel::ifPoint, "&#xE734;", 0xE734},  // the HTML references, ";" optional
        {tavrel::ifPoint, "&#XE734;", 0xE734},
        {tavrel::ifPoint, "&#59188;", 0xE734},
        {tavrel::ifPoint, "&#59188", 0xE734},
        {tavrel::ifPoint, "&#65", 0x41},
        {tavrel::ifPoint, "&#65601;", 0x41},     // low 16 bits, as every form
        {tavrel::ifCharacter, "A", 0x41},
        {tavrel::ifCharacter, "Abc", 0x41},
        {tavrel::ifCharacter, "😀", 0xD83D},  // the high surrogate
        {tavrel::ifInteger, "0", 0},
        {tavrel::ifInteger, "59188", 0xE734},
        {tavrel::ifInteger, "-1", 0xFFFF},
        {tavrel::ifInteger, "65601", 65},
        {tavrel::ifInteger, "2147483647", 0xFFFF},
        {tavrel::ifHex, "E734", 0xE734},
        {tavrel::ifHex, "e734", 0xE734},
        {tavrel::ifHex, "1F600", 0xF600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::ReadIconCode(c.form, QString::fromUtf8(c.text)), c.code) << c.form << " " << c.text;
}

TEST(IconConverterTest, TextsThatDoNotConvertRaise)
{
    // The limits of each form: the plain point form drops a small "x" but not a capital one, the
    // hex form takes no prefix, and the integer form ends at 2147483647 and reads ASCII digits
    // only.
    const struct {
        int form;
        const char* text;
    } cases[] = {
        {tavrel::ifPoint, ""},          {tavrel::ifPoint, "#$"},       {tavrel::ifPoint, "0XE734"},
        {tavrel::ifPoint, "E7 34"},     {tavrel::ifPoint, "😀"},        {tavrel::ifCharacter, ""},
        {tavrel::ifInteger, ""},        {tavrel::ifInteger, "abc"},    {tavrel::ifInteger, "2147483648"},
        {tavrel::ifInteger, "١٢٣"},      {tavrel::ifHex, ""},            {tavrel::ifHex, "$E734"},
        {tavrel::ifHex, "0xE734"},      {tavrel::ifHex, "G1"},         {tavrel::ifPoint, "&#59188;;"},
        {tavrel::ifPoint, "&#;"},       {tavrel::ifPoint, "&#x;"},     {tavrel::ifPoint, "&#99999999999;"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(tavrel::ReadIconCode(c.form, QString::fromUtf8(c.text)), plat::EConvertError)
            << c.form << " " << c.text;
    // Ten thousand digits overflow rather than hang or wrap.
    EXPECT_THROW(tavrel::ReadIconCode(tavrel::ifInteger, QString(10000, u'9')), plat::EConvertError);
    // The cut to 16 bits applies only to a number that could be read: 1F600 leaves F600, but this
    // one raises instead of giving FFFF.
    EXPECT_THROW(tavrel::ReadIconCode(tavrel::ifHex, QString(10000, u'F')), plat::EConvertError);
}

TEST(IconConverterTest, FourTextsOfACode)
{
    const tavrel::TIconTexts e734 = tavrel::IconTexts(0xE734);
    EXPECT_EQ(e734.Point, QStringLiteral("#$E734"));
    EXPECT_EQ(e734.Character, QString(QChar(0xE734)));
    EXPECT_EQ(e734.Integer, QStringLiteral("59188"));
    EXPECT_EQ(e734.Hex, QStringLiteral("E734"));
    // Code 0 still has a character, a string of length 1 that holds U+0000, so the size is checked
    // as well to tell it from an empty text.
    const tavrel::TIconTexts zero = tavrel::IconTexts(0);
    EXPECT_EQ(zero.Point, QStringLiteral("#$0"));
    EXPECT_EQ(zero.Character, QString(QChar(0)));
    EXPECT_EQ(zero.Character.size(), 1);
    EXPECT_EQ(zero.Integer, QStringLiteral("0"));
    EXPECT_EQ(zero.Hex, QStringLiteral("0"));
    // Hex digits are not padded: the text is "#$41", not "#$0041".
    EXPECT_EQ(tavrel::IconTexts(0x41).Point, QStringLiteral("#$41"));
}

namespace {

struct IconConverterFixture : ::testing::Test {
    QWidget window;
    TIconConverterTool* tool = nullptr;

    void SetUp() override
    {
        window.resize(520, 220);
        tool = new TIconConverterTool(&window);
        tool->setGeometry(0, 0, 520, 220);
        window.show();
    }
    // The boxes in the order of the TIconTexts fields: point, character, integer, hex. The numbers
    // in the member names do not follow that order.
    QStringList boxes() const
    {
        return {tool->Edit2->text(), tool->Edit1->text(), tool->Edit4->text(), tool->Edit3->text()};
    }
};

}  // namespace

TEST_F(IconConverterFixture, EachGoReadsItsBoxAndRewritesAll)
{
    // Only the first character counts, so "AB" gives the code of "A", and the box that was read is
    // itself rewritten to "A".
    tool->Edit1->setText(QStringLiteral("AB"));
    tool->CButton2->Click();
    EXPECT_EQ(boxes(), QStringList({"#$41", "A", "65", "41"}));

    tool->Edit3->setText(QStringLiteral("1F600"));
    tool->CButton4->Click();
    EXPECT_EQ(boxes(), QStringList({"#$F600", QString(QChar(0xF600)), "62976", "F600"}));

    // The integer box accepts a negative number but shows the unsigned code: -1 becomes 0xFFFF and
    // comes back as 65535.
    tool->Edit4->setText(QStringLiteral("-1"));
    tool->CButton3->Click();
    EXPECT_EQ(boxes(), QStringList({"#$FFFF", QString(QChar(0xFFFF)), "65535", "FFFF"}));

    tool->Edit2->setText(QStringLiteral("&#xE734"));
    tool->CButton1->Click();
    EXPECT_EQ(boxes(), QStringList({"#$E734", QString(QChar(0xE734)), "59188", "E734"}));

    // Enter in a box is its Go.
    tool->Edit4->setFocus();
    tool->Edit4->setText(QStringLiteral("65"));
    QTest::keyClick(tool->Edit4, Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList({"#$41", "A", "65", "41"}));
}

TEST_F(IconConverterFixture, AFailureRaisesAndChangesNoBox)
{
    // A good conversion fills all four boxes first, so a failure that cleared or rewrote one of
    // them would show.
    tool->Edit3->setText(QStringLiteral("E734"));
    tool->CButton4->Click();
    const struct {
        tavrel::TToolEdit* box;
        kiv::CButton* go;
        const char* text;
    } cases[] = {
        {tool->Edit2, tool->CButton1, "0XE734"},
        {tool->Edit1, tool->CButton2, ""},
        {tool->Edit4, tool->CButton3, "twelve"},
        {tool->Edit3, tool->CButton4, "xyz"},
    };
    for (const auto& c : cases) {
        QStringList expected = boxes();
        c.box->setText(QString::fromUtf8(c.text));
        // Taken after the bad text is in its box, because that text has to survive the failure
        // too.
        expected = boxes();
        // Called directly with the button as its argument, so the error arrives here. When Enter
        // starts the conversion, it ends in the error box.
        EXPECT_THROW(tool->ConvertIcon(c.go), plat::EConvertError) << c.text;
        EXPECT_EQ(boxes(), expected) << c.text;
    }
}

TEST_F(IconConverterFixture, ButtonsCarryTheDesignedIconAndTags)
{
    const QList<kiv::CButton*> buttons{tool->CButton1, tool->CButton2, tool->CButton3, tool->CButton4};
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->Tag(), i + 1);
        EXPECT_EQ(buttons[i]->ButtonIcon(), kiv::cicNext);
        EXPECT_EQ(buttons[i]->Text(), QStringLiteral("Go"));
    }
    // The first box and the last button pin the layout in pixels; moving the rows means changing
    // these numbers.
    EXPECT_EQ(tool->Edit2->geometry(), QRect(19, 86, 79, 27));
    EXPECT_EQ(tool->CButton4->geometry(), QRect(424, 159, 78, 28));
}

// Enter in a box runs its Go inside the box's key handling: a text that does not convert is
// reported at the handler's edge, as every handler's error is, and never unwinds through the
// line edit's event code. The key is delivered straight to the box, past the application's own
// net, so an escaping error would reach this test.
TEST_F(IconConverterFixture, AFailureByEnterIsReportedAtTheHandlersEdge)
{
    QStringList messages;
    auto* app = plat::Application::Instance();
    ASSERT_NE(app, nullptr);
    // The lambda holds a reference to the local list, so the error box is reset below before the
    // list goes out of scope.
    app->SetErrorBox([&messages](const QString& message) { messages << message; });
    tool->Edit3->setText(QStringLiteral("E734"));
    tool->CButton4->Click();
    tool->Edit2->setText(QStringLiteral("0XE734"));
    const QStringList before = boxes();

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // QWidget makes event() protected while QObject has it public, hence the cast. The call is
    // virtual, so the box's own handling still runs.
    EXPECT_NO_THROW(static_cast<QObject*>(tool->Edit2)->event(&enter));
    app->SetErrorBox(nullptr);
    // One message exactly: the error is neither swallowed nor reported twice.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(boxes(), before);
}
