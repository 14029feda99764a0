/*
 * Checks the colour picker from its text conversions up to the whole tool. The free functions turn
 * decimal or channel texts into a colour, or into nothing when a text is bad. In the tool, Enter
 * in a box or a pick on the wheel or the bar sets one colour, and the four boxes, the lightness
 * caption and the result swatch must then agree on it. Other keys only check the text and switch
 * the warnings. A colour holds red in its low byte and blue in its high one, so 255 is red and
 * 16580608 is a blue of 253.
 */
#include "tavrel/tools/ColorPicker.h"

#include "FakeToolHost.h"
#include "kiv/Button.h"
#include "kiv/ColorBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorUtilities.h"
#include "kiv/ColorWheel.h"
#include "platform/Label.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

using tavrel::TColorPickerTool;

namespace {

// Too large for any integer type, so the conversion has to report failure and not a wrapped
// number.
const QString TenThousandDigits(10000, u'7');
const QString Emoji = QStringLiteral("😀🎨");
const QString RightToLeft = QStringLiteral("שלום עולם");

}  // namespace

// Accepts 0 to 16777215, which is 0xFFFFFF. One more needs a fourth byte and gives nothing, and so
// does 4294967296, which would wrap to 0 in 32 bits.
TEST(ColorPickerTest, DecimalTextToColour)
{
    const struct {
        QString text;
        std::optional<plat::TColor> color;
    } cases[] = {
        {QStringLiteral("255"), 255},
        {QStringLiteral("16580608"), 16580608},
        {QStringLiteral("16777215"), 0xFFFFFF},
        {QStringLiteral("0"), 0},
        {QStringLiteral("  42"), 42},   // the platform's conversion allows leading blanks
        {QStringLiteral("$FF"), 255},   // and its hexadecimal form
        {QStringLiteral("16777216"), std::nullopt},  // beyond a colour: a system colour's high byte
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("4294967296"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("12 "), std::nullopt},
        {TenThousandDigits, std::nullopt},
        {Emoji, std::nullopt},
        {RightToLeft, std::nullopt},
    };
    // The label is cut to 20 characters so that a failure on the ten thousand digits stays
    // readable.
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::DecimalColor(c.text), c.color) << c.text.left(20).toStdString();
}

// Unlike the decimal text, a channel outside 0 to 255 is not refused: its low byte is taken. 300
// becomes 300 - 256 = 44, or 0x2C, and -1 becomes 255. A text that is no number makes the whole
// colour fail.
TEST(ColorPickerTest, ChannelTextsWrapToBytes)
{
    const struct {
        const char* r;
        const char* g;
        const char* b;
        std::optional<plat::TColor> color;
    } cases[] = {
        {"255", "0", "0", 0x0000FF},   {"0", "0", "253", 0xFD0000}, {"300", "0", "0", 0x00002C},
        {"256", "256", "256", 0},      {"1", "2", "3", 0x030201},   {"-1", "0", "0", 0x0000FF},
        {"", "0", "0", std::nullopt}, {"0", "x", "0", std::nullopt}, {"0", "0", "1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tavrel::ChannelColor(QString::fromUtf8(c.r), QString::fromUtf8(c.g), QString::fromUtf8(c.b)), c.color)
            << c.r << "," << c.g << "," << c.b;
    }
    // Wrapping applies to numbers that can be converted; digits beyond the integer range count as
    // bad text.
    EXPECT_EQ(tavrel::ChannelColor(TenThousandDigits, QStringLiteral("0"), QStringLiteral("0")), std::nullopt);
}

// Pure red has a mean of 255 / 3 = 85, and 85 of 255 is 33.3 percent, shown as 33. For 0x808080 it
// is 128 of 255, or 50.2, shown as 50.
TEST(ColorPickerTest, LightnessIsTheTruncatedMeanOnAHundred)
{
    const struct {
        plat::TColor color;
        const char* caption;
    } cases[] = {
        {0x000000, "Color Lightness: 0"},  {0xFFFFFF, "Color Lightness: 100"}, {0x0000FF, "Color Lightness: 33"},
        {0x808080, "Color Lightness: 50"}, {0xFD0000, "Color Lightness: 33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::LightnessCaption(c.color), QString::fromUtf8(c.caption)) << c.color;
}

namespace {

// The window is the tool's parent and deletes it. The host is declared first, so it is destroyed
// last and outlives the tool that refers to it.
struct ColorPickerFixture : ::testing::Test {
    FakeToolHost host;
    QWidget window;
    TColorPickerTool* tool = nullptr;

    void SetUp() override
    {
        window.resize(500, 400);
        tool = new TColorPickerTool(&window, host);
        tool->setGeometry(0, 0, 500, 400);
        window.show();
    }

    // Replaces the box's text and presses Enter in it, as a user who selected all and typed.
    void enter(tavrel::TToolEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QStringList boxes() const
    {
        // Decimal first, then red, green and blue; the expected lists in the tests follow this
        // order.
        return {tool->ColorDEc->text(), tool->ClrR->text(), tool->ClrG->text(), tool->ClrB->text()};
    }
    bool warned() const
    {
        // Icon and text must come and go together, so each call checks that as well as giving the
        // answer.
        EXPECT_EQ(tool->warn_color_icon->isVisible(), tool->warn_color_text->isVisible());
        return tool->warn_color_text->isVisible();
    }
};

}  // namespace

TEST_F(ColorPickerFixture, DesignValuesBeforeTheFirstInteraction)
{
    // These are fixed start values, not results: the boxes name the blue 0xFD0000, whose lightness
    // would be 33, yet the caption says 0 and the wheel holds 0. Computing them at start-up would
    // break this test.
    EXPECT_EQ(boxes(), QStringList({"16580608", "0", "0", "253"}));
    EXPECT_EQ(tool->Label40->Caption(), QStringLiteral("Color Lightness: 0"));
    EXPECT_EQ(tool->ColorResult->ItemColor(), 16580608u);
    EXPECT_EQ(tool->CColorBright1->PureColor(), 0xFF0000u);
    EXPECT_EQ(tool->CColorWheel1->CurrentColor(), 0u);
    EXPECT_FALSE(warned());
}

TEST_F(ColorPickerFixture, EnterInTheDecimalBoxLoadsTheColour)
{
    enter(tool->ColorDEc, QStringLiteral("255"));
    EXPECT_EQ(boxes(), QStringList({"255", "255", "0", "0"}));
    EXPECT_EQ(tool->Label40->Caption(), QStringLiteral("Color Lightness: 33"));
    EXPECT_EQ(tool->ColorResult->ItemColor(), 255u);
    // Red lies left of the disc's centre.
    const plat::TPoint red = tool->CColorWheel1->MarkerPosition();
    // 61 is the middle of the wheel, so a strong red has to lie more than 30 pixels to its left
    // and at about the same height.
    EXPECT_LT(red.X, 61 - 30);
    EXPECT_NEAR(red.Y, 61, 3);

    enter(tool->ColorDEc, QStringLiteral("8421504"));
    EXPECT_EQ(boxes(), QStringList({"8421504", "128", "128", "128"}));
    EXPECT_EQ(tool->Label40->Caption(), QStringLiteral("Color Lightness: 50"));
    // 8421504 is 0x808080, a grey. It has no hue, so the marker sits exactly in the centre.
    EXPECT_EQ(tool->CColorWheel1->MarkerPosition(), plat::TPoint(61, 61));
}

TEST_F(ColorPickerFixture, WarningDescribesTheTextBeforeTheKey)
{
    tool->ColorDEc->setFocus();
    tool->ColorDEc->clear();
    // The check runs before the digit goes in and still sees the empty box, hence a warning beside
    // a valid 4. The next key sees that 4 and clears it.
    QTest::keyClick(tool->ColorDEc, Qt::Key_4);
    EXPECT_TRUE(warned());
    EXPECT_EQ(tool->ColorDEc->text(), QStringLiteral("4"));
    QTest::keyClick(tool->ColorDEc, Qt::Key_2);
    EXPECT_FALSE(warned());
    EXPECT_EQ(tool->ColorDEc->text(), QStringLiteral("42"));
    // Letters do not go in, but the key still checks the text.
    QTest::keyClicks(tool->ColorDEc, QStringLiteral("ab"));
    EXPECT_EQ(tool->ColorDEc->text(), QStringLiteral("42"));
}

TEST_F(ColorPickerFixture, BadTextWarnsAndEnterLoadsBlack)
{
    for (const QString& bad : {QString(), QStringLiteral("abc"), TenThousandDigits, Emoji, RightToLeft,
                               QStringLiteral("16777216")}) {
        // Loads red first, so the zeros below must come from this round's Enter and not from the
        // round before.
        enter(tool->ColorDEc, QStringLiteral("255"));
        // Setting the text directly gets letters into the box, which typing does not. It is set
        // again before Enter because the 1 typed in between may have changed it, turning the empty
        // text into a valid 1.
        tool->ColorDEc->setText(bad);
        QTest::keyClick(tool->ColorDEc, Qt::Key_1);
        EXPECT_TRUE(warned()) << bad.left(10).toStdString();
        // Enter loads black; the bar reports it back and the warnings go.
        tool->ColorDEc->setText(bad);
        QTest::keyClick(tool->ColorDEc, Qt::Key_Return);
        EXPECT_EQ(boxes(), QStringList({"0", "0", "0", "0"})) << bad.left(10).toStdString();
        EXPECT_EQ(tool->Label40->Caption(), QStringLiteral("Color Lightness: 0"));
        EXPECT_FALSE(warned());
    }
}

TEST_F(ColorPickerFixture, EnterInAChannelBoxLoadsTheThreeChannels)
{
    tool->ClrR->setText(QStringLiteral("300"));
    tool->ClrG->setText(QStringLiteral("0"));
    enter(tool->ClrB, QStringLiteral("0"));
    // The 300 in the red box is written back as 44: after loading, the boxes show the wrapped
    // channels and not what was typed.
    EXPECT_EQ(boxes(), QStringList({"44", "44", "0", "0"}));

    tool->ClrG->setText(QStringLiteral("128"));
    enter(tool->ClrB, QStringLiteral("256"));
    // Green counts 256 times and blue has wrapped to 0, so the decimal value is 44 + 128 * 256 =
    // 32812.
    EXPECT_EQ(boxes(), QStringList({"32812", "44", "128", "0"}));

    tool->ClrG->setText(RightToLeft);
    // The key goes to the blue box while the bad text is in the green one: the check covers the
    // three channels together.
    QTest::keyClick(tool->ClrB, Qt::Key_5);
    EXPECT_TRUE(warned());
    QTest::keyClick(tool->ClrB, Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList({"0", "0", "0", "0"}));
}

TEST_F(ColorPickerFixture, BarEndsGiveShadesNearBlackAndWhite)
{
    enter(tool->ColorDEc, QStringLiteral("255"));
    const auto channels = [&] {
        return QList<int>{tool->ClrR->text().toInt(), tool->ClrG->text().toInt(), tool->ClrB->text().toInt()};
    };
    // A click near the left end gives a shade close to black and one near the right end a shade
    // close to white, in every channel. The limits leave some room because the clicks are not on
    // the very last pixel.
    QTest::mouseClick(tool->CColorBright1, Qt::LeftButton, {}, QPoint(3, 11));
    for (int channel : channels())
        EXPECT_LT(channel, 40);
    EXPECT_EQ(tool->ColorResult->ItemColor(), tool->ColorDEc->text().toUInt());
    QTest::mouseClick(tool->CColorBright1, Qt::LeftButton, {}, QPoint(228, 11));
    for (int channel : channels())
        EXPECT_GT(channel, 215);
}

TEST_F(ColorPickerFixture, WheelPickGoesThroughTheBarToTheBoxes)
{
    // Left of the centre lies red: the bar takes the hue and reports its middle, the hue itself.
    QTest::mouseClick(tool->CColorWheel1, Qt::LeftButton, {}, QPoint(8, 61));
    const plat::TColor hue = tool->CColorBright1->PureColor();
    // The wheel hands its hue to the bar, and the bar's report fills the boxes. Comparing the two
    // shows that the hue was not altered on the way.
    EXPECT_EQ(hue, tool->CColorWheel1->CurrentColor());
    EXPECT_EQ(kiv::GetRGB(hue).R, 255);
    EXPECT_EQ(tool->ColorResult->ItemColor(), hue);
    EXPECT_EQ(tool->ColorDEc->text(), QString::number(hue));
    EXPECT_EQ(tool->ClrR->text(), QStringLiteral("255"));
    EXPECT_EQ(tool->Label40->Caption(), tavrel::LightnessCaption(hue));
}

TEST_F(ColorPickerFixture, CopyPutsTheDecimalTextOnTheClipboardWithTheBanner)
{
    enter(tool->ColorDEc, QStringLiteral("255"));
    QTest::mouseClick(tool->CopyColorBt, Qt::LeftButton, {}, QPoint(16, 15));
    // The tool passes text and banner to its host, so the fake's lists show both requests without
    // touching the real clipboard.
    EXPECT_EQ(host.copied, QStringList({"255"}));
    EXPECT_EQ(host.banners, QStringList({QStringLiteral("📋Copied to clipboard")}));
    EXPECT_EQ(host.bannerColors, QList<plat::TColor>({12940567}));
}

TEST_F(ColorPickerFixture, WarningLinesCopyTheKeyCode)
{
    tool->ColorDEc->clear();
    QTest::keyClick(tool->ColorDEc, Qt::Key_1);
    ASSERT_TRUE(warned());
    QTest::mouseClick(tool->warn_color_text, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(tool->warn_color_icon, Qt::LeftButton, {}, QPoint(5, 5));
    // The sender is passed on, in click order, so the host can tell the text from the icon.
    EXPECT_EQ(host.keyIdClicks, QList<QObject*>({tool->warn_color_text, tool->warn_color_icon}));
    // The tool does not know the key code and leaves that copy to the host; a text here would mean
    // it had copied something itself.
    EXPECT_TRUE(host.copied.isEmpty());
}
