/*
 * Tests the conversion between Unix seconds and readable dates, first in the free functions that
 * build formats, write and parse, then in the tool with its Time_Unix and Time_Normal boxes. Times
 * without a zone of their own count as UTC. A key press in the Unix box converts the text from
 * before that key, so the tests put a text in and then press Return. A failed conversion shows the
 * warning icon and text and leaves the other box alone; a good one hides them.
 */
#include "tavrel/tools/TimeConverter.h"

#include "FakeToolHost.h"
#include "kiv/Button.h"
#include "platform/Label.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <optional>

using tavrel::TTimeConverterTool;

namespace {

// The locales are passed in explicitly, so the expected texts do not depend on the settings of the
// machine. They differ in the order of day and month, in the separators and in the 12 or 24 hour
// clock.
const QLocale C = QLocale::c();
const QLocale US(QStringLiteral("en_US"));
const QLocale DE(QStringLiteral("de_DE"));

constexpr qint64 Max32 = 2147483647;
// Written as a subtraction because the literal 2147483648 does not fit a 32-bit int.
constexpr qint64 Min32 = -2147483647 - 1;

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Reduces the result to seconds so that a table can compare it, and keeps a failed parse as an
// empty optional, apart from the valid time 0.
std::optional<qint64> parsed(const QString& text, bool withTime, const QLocale& locale)
{
    const std::optional<QDateTime> time = tavrel::ParseReadableTime(text, withTime, locale);
    return time ? std::optional<qint64>(time->toSecsSinceEpoch()) : std::nullopt;
}

}  // namespace

TEST(TimeConverterTest, FormatsHaveAFourDigitYearAndNoZone)
{
    EXPECT_EQ(tavrel::ShortDateFormat(C), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(tavrel::ShortDateFormat(US), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(tavrel::ShortDateFormat(DE), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(tavrel::LongTimeFormat(C), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(tavrel::LongTimeFormat(US), QStringLiteral("h:mm:ss AP"));
    EXPECT_EQ(tavrel::LongTimeFormat(DE), QStringLiteral("HH:mm:ss"));
    // Quoted literals stay; the zone goes also where it stood in brackets or first.
    for (const char* name : {"es_ES", "zh_CN", "bg_BG", "ko_KR", "ja_JP", "fa_IR"}) {
        const QLocale locale{QString::fromLatin1(name)};
        // Together these two ask for a year of exactly four digits: a two-digit year has to be
        // widened, and one that already has four must not grow.
        EXPECT_TRUE(tavrel::ShortDateFormat(locale).contains(QStringLiteral("yyyy"))) << name;
        EXPECT_FALSE(tavrel::ShortDateFormat(locale).contains(QStringLiteral("yyyyy"))) << name;
        const QString time = tavrel::LongTimeFormat(locale);
        // Taking the zone out must leave no trace: no letter t, no empty brackets, and no blank at
        // either end or doubled inside, which is what the comparison with simplified() finds.
        EXPECT_FALSE(time.contains(u't') || time.contains(QStringLiteral("()")) || time != time.simplified())
            << name << " " << time.toStdString();
    }
}

TEST(TimeConverterTest, ReadableFormOfUniversalTimes)
{
    // Only exact midnight drops the time: 86400 gives the bare date, while 86401 is written with
    // 00:00:01. Writing is not bound to 32 bits, as the year 2070 shows.
    const struct {
        const QLocale* locale;
        qint64 seconds;
        bool withTime;
        const char* text;
    } cases[] = {
        {&US, 0, false, "1/1/1970"},
        {&DE, 0, false, "01.01.1970"},
        {&C, 86400, false, "01/02/1970"},
        {&US, 86400, true, "1/2/1970"},  // midnight is not written
        {&DE, 86400, true, "02.01.1970"},
        {&US, Max32, false, "1/19/2038"},
        {&US, Max32, true, "1/19/2038 3:14:07 AM"},
        {&DE, Max32, true, "19.01.2038 03:14:07"},
        {&C, Max32, true, "01/19/2038 03:14:07"},
        {&US, Min32, true, "12/13/1901 8:45:52 PM"},
        {&US, 3155846400, false, "1/2/2070"},  // not the same text as 1970
        {&DE, 86401, true, "02.01.1970 00:00:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::ReadableTime(at(c.seconds), c.withTime, *c.locale), QString::fromUtf8(c.text)) << c.text;
}

TEST(TimeConverterTest, ParsingIsForgivingAboutDigitsAndSpacesButNotAboutDates)
{
    // The expected result of a text that is not a date, which is different from 0, the first
    // second of 1970.
    const std::optional<qint64> none;
    // The expected seconds can be worked out by hand: 2 January 1970 at 03:04:05 is 86400 + 10800
    // + 240 + 5 = 97445, and an offset of +01:00 takes off 3600. A time without seconds means
    // second 0, so 3:14 lies 7 seconds before Max32. Parsing does not enforce the 32-bit range
    // either, since a date in 2070 is accepted.
    const struct {
        const QLocale* locale;
        QString text;
        bool withTime;
        std::optional<qint64> seconds;
    } cases[] = {
        {&DE, QStringLiteral("02.01.1970"), false, 86400},
        {&DE, QStringLiteral("2.1.1970"), false, 86400},
        {&DE, QStringLiteral("  2.01.1970 "), false, 86400},
        {&US, QStringLiteral("1/2/1970"), false, 86400},
        {&US, QStringLiteral("01/02/1970"), false, 86400},
        {&C, QStringLiteral("01/02/1970"), false, 86400},
        {&C, QStringLiteral("1/2/1970"), false, 86400},
        {&US, QStringLiteral("1/19/2038 3:14:07 AM"), true, Max32},
        {&US, QStringLiteral("1/19/2038 3:14 am"), true, Max32 - 7},
        {&DE, QStringLiteral("19.01.2038 03:14:07"), true, Max32},
        {&DE, QStringLiteral("19.01.2038   3:14"), true, Max32 - 7},
        {&C, QStringLiteral("01/02/1970 00:00:01"), true, 86401},
        {&DE, QStringLiteral("02.01.1970"), true, 86400},  // the time is optional
        {&US, QStringLiteral("1/2/2070"), false, 3155846400},
        // Not a date here.
        {&US, QStringLiteral("1/19/2038 3:14:07 AM"), false, none},  // a time in date-only mode
        {&DE, QStringLiteral("19.01.2038 03:14:07"), false, none},
        {&DE, QStringLiteral("02.01.70"), false, none},  // two-digit years name two centuries
        {&US, QStringLiteral("1/2/70"), false, none},
        {&DE, QStringLiteral("1/2/1970"), false, none},  // another locale's separators
        {&US, QStringLiteral("02.01.1970"), false, none},
        {&US, QStringLiteral("2/30/1970"), false, none},
        {&US, QStringLiteral("13/1/1970"), false, none},
        {&DE, QStringLiteral("19.01.2038 25:00"), true, none},
        {&DE, QStringLiteral("19.01.2038 03:14:07 x"), true, none},
        {&DE, QStringLiteral("x 19.01.2038"), true, none},
        // ISO 8601 and English month names in every locale; a time only in date-and-time mode.
        {&US, QStringLiteral("1970-01-02"), false, 86400},
        {&DE, QStringLiteral("1970-01-02"), false, 86400},
        {&DE, QStringLiteral("1970-01-02T03:04:05Z"), true, 97445},
        {&DE, QStringLiteral("1970-01-02T03:04:05"), true, 97445},
        {&DE, QStringLiteral("1970-01-02T03:04:05+01:00"), true, 97445 - 3600},
        {&US, QStringLiteral("1970-01-02 03:04:05"), true, 97445},
        {&DE, QStringLiteral("1970-01-02T03:04:05Z"), false, none},
        {&DE, QStringLiteral("1970-13-02"), false, none},
        {&DE, QStringLiteral("1970-1-2"), false, none},
        {&DE, QStringLiteral("Jan 2, 1970"), false, 86400},
        {&C, QStringLiteral("January 2, 1970"), false, 86400},
        {&US, QStringLiteral("2 January 1970"), false, 86400},
        {&DE, QStringLiteral("2 Jan 1970"), false, 86400},
        {&US, QStringLiteral("Jan 2, 1970 3:04:05 AM"), true, 97445},
        {&US, QStringLiteral("Jan 2, 1970 03:04:05"), true, 97445},  // 24 hours cannot be misread
        {&US, QStringLiteral("Jan 2, 1970 3:04:05 AM"), false, none},
        {&US, QStringLiteral("Jan 32, 1970"), false, none},
        {&US, QStringLiteral("Foo 2, 1970"), false, none},
        {&DE, QStringLiteral("2 Januar 1970"), false, none},  // English names only
        {&US, QString(), false, none},
        {&US, QStringLiteral("   "), true, none},
        {&US, QStringLiteral("today"), true, none},
        {&US, QString(10000, u'1'), true, none},
        {&US, QStringLiteral("😀/😀/😀😀😀😀"), true, none},
        {&US, QStringLiteral("١/٢/١٩٧٠ שלום"), true, none},
    };
    // The texts are cut for the failure message because one of them has ten thousand characters.
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text, c.withTime, *c.locale), c.seconds) << c.text.left(30).toStdString();
}

TEST(TimeConverterTest, WrittenFormsReadBack)
{
    for (const QLocale* locale : {&C, &US, &DE}) {
        // The ends of the 32-bit range, both sides of the epoch, the last second of a day and 29
        // February 2000.
        for (qint64 seconds : {Min32, qint64(-1), qint64(0), qint64(86399), qint64(951782400), Max32}) {
            for (bool withTime : {false, true}) {
                const QString text = tavrel::ReadableTime(at(seconds), withTime, *locale);
                // Without the time only the date survives, so the expected value goes back to the
                // start of its day. In C++ the remainder of a negative number is negative, hence
                // the second step: for -1 it is -1, then 86399, and the result is -86400, the
                // start of 31 December 1969.
                const qint64 expected = withTime ? seconds : seconds - ((seconds % 86400) + 86400) % 86400;
                EXPECT_EQ(parsed(text, withTime, *locale), expected) << text.toStdString();
            }
        }
    }
}

TEST(TimeConverterTest, UnixTimeIsASigned32BitNumber)
{
    // Milliseconds are cut off, not rounded up: 1700000000999 gives 1700000000. The sign does not
    // count as a digit, so -100000000000 has 12 digits and is read as milliseconds. Eleven digits
    // are still seconds, and 21474836470 is too large for them.
    const struct {
        QString text;
        std::optional<qint64> seconds;
    } cases[] = {
        {QStringLiteral("0"), 0},
        {QStringLiteral("86400"), 86400},
        {QStringLiteral("2147483647"), Max32},
        {QStringLiteral("-2147483648"), Min32},
        {QStringLiteral("2147483648"), std::nullopt},
        {QStringLiteral("21474836470"), std::nullopt},
        // 12 or 13 digits: milliseconds (as seconds they would lie beyond the year 9999).
        {QStringLiteral("123456789012"), 123456789},
        {QStringLiteral("1700000000999"), 1700000000},
        {QStringLiteral("-100000000000"), -100000000},
        {QStringLiteral("12345678901234"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("12x"), std::nullopt},
        {QString(10000, u'9'), std::nullopt},
        {QStringLiteral("😀"), std::nullopt},
        {QStringLiteral("٣"), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> time = tavrel::ParseUnixTime(c.text);
        EXPECT_EQ(time ? std::optional<qint64>(time->toSecsSinceEpoch()) : std::nullopt, c.seconds)
            << c.text.left(20).toStdString();
    }
}

namespace {

struct TimeConverterFixture : ::testing::Test {
    // Declared before the window so that it is destroyed after it.
    FakeToolHost host;
    QWidget window;
    TTimeConverterTool* tool = nullptr;

    void SetUp() override
    {
        window.resize(500, 300);
        // The German locale is fixed here, so the readable box shows dates such as 19.01.2038.
        tool = new TTimeConverterTool(&window, host, DE);
        tool->setGeometry(0, 0, 500, 300);
        window.show();
    }

    // Sends one key press per character, and each of them can start a conversion of the text typed
    // so far.
    void type(tavrel::TToolEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    bool warned() const
    {
        // The icon and the text have to appear and vanish together, so each call checks the pair
        // before it answers for both. isVisible() is true only inside a shown window, which SetUp
        // provides.
        EXPECT_EQ(tool->warn_time_icon->isVisible(), tool->warn_time_text->isVisible());
        return tool->warn_time_text->isVisible();
    }
};

}  // namespace

TEST_F(TimeConverterFixture, UnixBoxConvertsTheTextBeforeEachKey)
{
    type(tool->Time_Unix, QStringLiteral("0"));
    // The first digit converted the empty text.
    EXPECT_TRUE(warned());
    EXPECT_TRUE(tool->Time_Normal->text().isEmpty());
    // Return adds no character, so it converts the complete text. The tests use it to bring the
    // other box up to date.
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    EXPECT_FALSE(warned());
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("01.01.1970"));

    tool->Time_Unix->clear();
    type(tool->Time_Unix, QStringLiteral("2147483647"));
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("19.01.2038"));
    // One more digit is too large: the warnings show at the next key and nothing changes.
    type(tool->Time_Unix, QStringLiteral("0"));
    // The 0 typed just before still converted 2147483647, which is valid; only this key sees the
    // eleven digits.
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    EXPECT_TRUE(warned());
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("19.01.2038"));

    // Letters are not typed into the Unix box; pasted text is, and only warns.
    type(tool->Time_Unix, QStringLiteral("ab"));
    EXPECT_EQ(tool->Time_Unix->text(), QStringLiteral("21474836470"));
    for (const QString& bad : {QString(10000, u'4'), QStringLiteral("😀"), QStringLiteral("שלום"), QString()}) {
        // setText() goes past the filter for typed keys, as a paste does, so the conversion itself
        // has to cope with such texts.
        tool->Time_Unix->setText(bad);
        QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
        EXPECT_TRUE(warned());
        // A failure does not clear the other box: the last good date stays.
        EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("19.01.2038"));
    }
}

TEST_F(TimeConverterFixture, MillisecondsAreReadAsSuchAndTheReadableBoxSaysSo)
{
    // Thirteen digits are milliseconds: divided by 1000 this is 1700000000, which falls on 14
    // November 2023.
    tool->Time_Unix->setText(QStringLiteral("1700000000000"));
    tool->Time_Unix->setFocus();
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    EXPECT_FALSE(warned());
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("14.11.2023"));
    EXPECT_TRUE(tool->Time_Normal->toolTip().contains(QStringLiteral("milliseconds"))) << tool->Time_Normal->toolTip().toStdString();
    // Seconds again, or a conversion the other way: no such hint.
    tool->Time_Unix->setText(QStringLiteral("86400"));
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("02.01.1970"));
    // The hint belongs to one conversion; if it stayed, it would describe a value that was given
    // in seconds.
    EXPECT_TRUE(tool->Time_Normal->toolTip().isEmpty());
}

// Delete as X11 delivers it, with the text U+007F: it edits the digits-only box like any box
// and raises no key press, so the readable box starts no conversion.
TEST_F(TimeConverterFixture, DeleteEditsAndRaisesNoKeyPress)
{
    // The event is built by hand to carry the text U+007F. That is not a digit, so a filter that
    // looked only at the text would drop the key and nothing would be deleted.
    const auto pressDelete = [](QWidget* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(box, &press);
    };
    tool->Time_Unix->setText(QStringLiteral("86400"));
    tool->Time_Unix->setFocus();
    tool->Time_Unix->setCursorPosition(0);
    pressDelete(tool->Time_Unix);
    EXPECT_EQ(tool->Time_Unix->text(), QStringLiteral("6400"));
    // A key press would have converted 86400 and written a date here.
    EXPECT_TRUE(tool->Time_Normal->text().isEmpty());

    tool->Time_Normal->setText(QStringLiteral("02.01.1970"));
    // A value that the date in the other box does not give: a conversion would turn this 0 into
    // 86400.
    tool->Time_Unix->setText(QStringLiteral("0"));
    tool->Time_Normal->setFocus();
    tool->Time_Normal->setCursorPosition(0);
    pressDelete(tool->Time_Normal);
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("2.01.1970"));
    EXPECT_EQ(tool->Time_Unix->text(), QStringLiteral("0"));
}

TEST_F(TimeConverterFixture, ToggleSwitchesBetweenDateAndDateAndTime)
{
    tool->Time_Unix->setText(QStringLiteral("2147483647"));
    // The click only flips enabletimeconvert, which the next conversion reads.
    QTest::mouseClick(tool->Time_TGTime, Qt::LeftButton, {}, QPoint(70, 16));
    EXPECT_TRUE(tool->enabletimeconvert);
    // Nothing changes until the next conversion.
    EXPECT_TRUE(tool->Time_Normal->text().isEmpty());
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("19.01.2038 03:14:07"));

    // The same readable text fails in date-only mode and converts with the time.
    tool->Time_Unix->clear();
    QTest::mouseClick(tool->Time_TGTime, Qt::LeftButton, {}, QPoint(70, 16));
    EXPECT_FALSE(tool->enabletimeconvert);
    tool->Time_Normal->setFocus();
    QTest::keyClick(tool->Time_Normal, Qt::Key_Return);
    EXPECT_TRUE(warned());
    // The text has a time that the date-only mode refuses, so nothing is written.
    EXPECT_TRUE(tool->Time_Unix->text().isEmpty());
    QTest::mouseClick(tool->Time_TGTime, Qt::LeftButton, {}, QPoint(70, 16));
    QTest::keyClick(tool->Time_Normal, Qt::Key_Return);
    EXPECT_FALSE(warned());
    // The way back ends at the number the test began with, so no second was lost.
    EXPECT_EQ(tool->Time_Unix->text(), QStringLiteral("2147483647"));
}

TEST_F(TimeConverterFixture, ReadableBoxTakesAnyTextAndWarnsOnWhatIsNotADate)
{
    // A marker that a failed conversion must leave in place.
    tool->Time_Unix->setText(QStringLiteral("5"));
    // 31.02.2020 has the right form but names a day that does not exist, so checking the pattern
    // alone would not be enough.
    for (const QString& bad : {QString(), QStringLiteral("morgen"), QString(10000, u'1'), QStringLiteral("😀"),
                               QStringLiteral("مرحبا"), QStringLiteral("31.02.2020")}) {
        tool->Time_Normal->setText(bad);
        QTest::keyClick(tool->Time_Normal, Qt::Key_Return);
        EXPECT_TRUE(warned()) << bad.left(10).toStdString();
        EXPECT_EQ(tool->Time_Unix->text(), QStringLiteral("5"));
    }
    tool->Time_Normal->setText(QStringLiteral("2.1.1970"));
    QTest::keyClick(tool->Time_Normal, Qt::Key_Return);
    EXPECT_FALSE(warned());
    EXPECT_EQ(tool->Time_Unix->text(), QStringLiteral("86400"));
}

TEST_F(TimeConverterFixture, TodayWritesTheLocalClockAsUniversalTime)
{
    // Replaces the tool's clock with a fixed local time, so the test does not depend on the moment
    // it runs.
    tool->Now = [] { return QDateTime(QDate(2024, 3, 10), QTime(15, 30, 45, 600), Qt::LocalTime); };
    QTest::mouseClick(tool->Time_Now, Qt::LeftButton, {}, QPoint(70, 16));
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("10.03.2024"));
    // Built as UTC from the same date: the clock's figures are taken over as they are, without a
    // shift by the time zone. That is why the expected value holds in whatever zone the test runs.
    const qint64 midnight = QDateTime(QDate(2024, 3, 10), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(tool->Time_Unix->text(), QString::number(midnight));

    // Calls the click handler itself, with the toggle as the sender, to switch the time on.
    tool->Time_TGTimeClick(tool->Time_TGTime);
    QTest::mouseClick(tool->Time_Now, Qt::LeftButton, {}, QPoint(70, 16));
    EXPECT_EQ(tool->Time_Normal->text(), QStringLiteral("10.03.2024 15:30:45"));
    // 15:30:45 is 55845 seconds after midnight; the clock's 600 milliseconds are dropped, not
    // rounded up.
    EXPECT_EQ(tool->Time_Unix->text(), QString::number(midnight + 15 * 3600 + 30 * 60 + 45));
    EXPECT_FALSE(warned());
}

TEST_F(TimeConverterFixture, WarningLinesCopyTheKeyCode)
{
    tool->Time_Unix->setFocus();
    // Return on the empty box fails and so brings up the two warnings that are clicked next.
    QTest::keyClick(tool->Time_Unix, Qt::Key_Return);
    ASSERT_TRUE(warned());
    QTest::mouseClick(tool->warn_time_icon, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(tool->warn_time_text, Qt::LeftButton, {}, QPoint(5, 5));
    // The host receives the clicked object itself, once per click and in the order of the clicks.
    EXPECT_EQ(host.keyIdClicks, QList<QObject*>({tool->warn_time_icon, tool->warn_time_text}));
}
