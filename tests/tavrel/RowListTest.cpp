#include "tavrel/RowList.h"

#include "platform/Fonts.h"
#include "tavrel/Looks.h"

#include <gtest/gtest.h>

#include <QString>

using tavrel::ElideToWidth;

namespace {

// Every code unit 10 pixels wide; counts what was measured.
struct TenPixels {
    qsizetype longest = 0;
    int calls = 0;
    int operator()(const QString& text)
    {
        longest = std::max(longest, text.size());
        ++calls;
        return int(10 * text.size());
    }
};

}  // namespace

TEST(RowListTest, ElidesToTheLongestPrefixThatFits)
{
    const QString ellipsis(QChar(u'\u2026'));
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString text;
        int maxWidth;
        QString shown;
    } cases[] = {
        {"abcde", 50, "abcde"},                 // fits exactly
        {"abcdefghij", 55, "abcd" + ellipsis},  // four letters and the ellipsis make 50
        {"abcdefghij", 5, ellipsis},            // not even one letter
        {"", 0, ""},
        {"abc" + smile + "defgh", 50, "abc" + ellipsis},  // the cut would split the pair
    };
    for (const Case& c : cases) {
        TenPixels width;
        EXPECT_EQ(ElideToWidth(c.text, c.maxWidth, std::ref(width)), c.shown) << c.text.toStdString();
    }
}

TEST(RowListTest, MeasuresOnlyWhatCanShow)
{
    // Ten million characters: a handful of measurements, none much longer than what shows.
    const QString huge(10'000'000, u'x');
    TenPixels width;
    const QString shown = ElideToWidth(huge, 400, std::ref(width));
    EXPECT_EQ(shown, QString(39, u'x') + QChar(u'\u2026'));
    EXPECT_LE(width.longest, 128);
    EXPECT_LE(width.calls, 16);

    // Characters without width: cut where no more could show.
    int zeroCalls = 0;
    qsizetype zeroLongest = 0;
    const QString marks = ElideToWidth(QString(1'000'000, QChar(0x301)), 100, [&](const QString& text) {
        ++zeroCalls;
        zeroLongest = std::max(zeroLongest, text.size());
        return 0;
    });
    EXPECT_LT(marks.size(), 2000);
    EXPECT_LE(zeroLongest, 2000);
}

TEST(RowListTest, ElidedTitleFitsWithARealFont)
{
    const plat::FontRenderer renderer(tavrel::PixelFont(QStringLiteral("Segoe UI"), 19));
    const QString title = QString(20'000, u'W') + QStringLiteral("end");
    for (const int maxWidth : {1, 60, 300, 577}) {
        const QString shown = ElideToWidth(title, maxWidth, [&](const QString& text) { return renderer.Width(text); });
        EXPECT_TRUE(shown.endsWith(QChar(u'\u2026'))) << maxWidth;
        if (shown.size() > 1) {
            EXPECT_LE(renderer.Width(shown), maxWidth) << maxWidth;
            EXPECT_GT(renderer.Width(title.first(shown.size()) + QChar(u'\u2026')), maxWidth) << maxWidth;
        }
    }
}
