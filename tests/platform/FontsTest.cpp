/*
 * Checks how fonts described by Windows face names, point sizes and styles turn into Qt fonts, and
 * how text in them is measured and drawn. A TFont is set up first and then read back through
 * toQFont or handed to a FontRenderer, whose widths are compared with those of plain Qt metrics.
 * The expectations name real families, so Open Sans, DejaVu Sans, Material Icons and Noto Color
 * Emoji must be available to Qt when the tests run. Icon codes take one extra step: they are
 * translated to Material Icons code points before they are measured.
 */
#include "platform/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>

using namespace plat;

namespace {

// Builds the icon font directly, without TFont, so that the expected widths and glyph lookups
// don't depend on the conversion under test.
QFont materialIcons(int pixels)
{
    QFont font(QString::fromLatin1(Fonts::IconFamily));
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

TEST(Fonts, PointsAndPixelsConvertAt96Dpi)
{
    // A point is 4/3 of a pixel at 96 dpi, rounded to the nearest whole: 8 points give 10.67, so
    // 11, and 10 give 13.33, so 13. The sign is kept.
    const struct {
        int points, pixels;
    } toPixels[] = {{12, 16}, {8, 11}, {9, 12}, {10, 13}, {1, 1}, {0, 0}, {-12, -16}};
    for (const auto& k : toPixels)
        EXPECT_EQ(PointsToPixels(k.points), k.pixels) << k.points;
    // The way back multiplies by 3/4 and rounds as well: 19 pixels are 14.25 points, so 14, while
    // 21 are 15.75, so 16.
    const struct {
        int pixels, points;
    } toPoints[] = {{16, 12}, {19, 14}, {27, 20}, {21, 16}, {11, 8}, {13, 10}, {15, 11}};
    for (const auto& k : toPoints)
        EXPECT_EQ(PixelsToPoints(k.pixels), k.points) << k.pixels;

    // Rounding to whole pixels shifts a size by at most half a pixel, or 0.375 point, so each
    // whole point size must survive the round trip.
    TFont font;
    for (int size = 1; size <= 72; ++size) {
        font.SetSize(size);
        ASSERT_EQ(font.Size(), size);
        ASSERT_EQ(font.toQFont().pixelSize(), PointsToPixels(size));
    }
    font.SetHeight(19);
    EXPECT_EQ(font.Size(), 14);
    // A negative height reads back as its absolute value, unlike PointsToPixels, which keeps the
    // sign.
    font.SetHeight(-16);
    EXPECT_EQ(font.Height(), 16);
}

TEST(Fonts, DefaultFontIsTahomaEightPointInWindowText)
{
    const TFont font;
    EXPECT_EQ(font.Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_TRUE(font.Style().Empty());
}

// Face names match without regard to case. A weight in the face name picks the style of the
// substitute family, but fsBold overrides it: "Segoe UI Semibold" with fsBold becomes Bold, not
// Semibold.
TEST(Fonts, FacesResolveToTheInstalledStandIns)
{
    const struct {
        const char* face;
        TFontStyles style;
        const char* family;
        const char* styleName;
    } cases[] = {
        {"Segoe UI", {}, "Open Sans", "Regular"},
        {"segoe ui semibold", {}, "Open Sans", "Semibold"},
        {"Segoe UI Semilight", {}, "Open Sans", "Light"},
        {"Segoe UI Semibold", {fsBold}, "Open Sans", "Bold"},
        {"Segoe UI", {fsItalic}, "Open Sans", "Italic"},
        {"Tahoma", {}, "DejaVu Sans", ""},
        {"Segoe Fluent Icons", {}, "Material Icons", ""},
        {"Segoe MDL2 Assets", {}, "Material Icons", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.face);
        const QFontInfo info(TFont(QString::fromLatin1(k.face), 12, clBlack, k.style).toQFont());
        EXPECT_TRUE(info.family().startsWith(QLatin1String(k.family))) << info.family().toStdString();
        EXPECT_TRUE(info.styleName().contains(QLatin1String(k.styleName))) << info.styleName().toStdString();
    }
    // A face without a substitute comes back under its own name.
    EXPECT_EQ(Fonts::SubstituteFace(QStringLiteral("Consolas")).Family, QStringLiteral("Consolas"));
    EXPECT_TRUE(Fonts::IsIconFace(QStringLiteral("segoe fluent icons")));
    EXPECT_FALSE(Fonts::IsIconFace(QStringLiteral("Segoe UI")));

    const QFont styled = TFont(QStringLiteral("Segoe UI"), 10, clBlack, {fsUnderline, fsStrikeOut}).toQFont();
    EXPECT_TRUE(styled.underline());
    EXPECT_TRUE(styled.strikeOut());
    EXPECT_FALSE(styled.italic());
}

TEST(Fonts, EveryIconCodeOfTheProgramsMapsToAGlyphOfTheIconFont)
{
    const char16_t codes[] = {0xE700, 0xE70F, 0xE710, 0xE711, 0xE713, 0xE71B, 0xE71D, 0xE71E, 0xE72B, 0xE72C, 0xE734,
                              0xE738, 0xE73F, 0xE74E, 0xE787, 0xE78C, 0xE7C3, 0xE80F, 0xE894, 0xE897, 0xE8A5, 0xE8AC,
                              0xE8AF, 0xE8BC, 0xE8C8, 0xE8C9, 0xE8D2, 0xE8DA, 0xE8E5, 0xE8EF, 0xE90F, 0xEA37};
    const QRawFont icons = QRawFont::fromFont(materialIcons(24));
    // Stops here if the icon font can't be loaded, since the glyph checks below would then mean
    // nothing.
    ASSERT_TRUE(icons.isValid());
    QSet<char16_t> glyphs;
    for (char16_t code : codes) {
        const char16_t glyph = Fonts::TranslateIconGlyph(code);
        EXPECT_NE(glyph, code) << std::hex << int(code);
        EXPECT_TRUE(icons.supportsCharacter(QChar(glyph))) << std::hex << int(code);
        glyphs.insert(glyph);
    }
    EXPECT_EQ(glyphs.size(), qsizetype(std::size(codes)));  // no two meanings share a glyph
    // The table must hold exactly the codes listed above, so a mapping added to it needs its code
    // added here too.
    EXPECT_EQ(Fonts::IconGlyphs().size(), qsizetype(std::size(codes)));

    // Unmapped codes and ordinary text stay as they are.
    EXPECT_EQ(Fonts::TranslateIconGlyph(0xE001), 0xE001);
    EXPECT_EQ(Fonts::TranslateIconText(QStringLiteral("a\uE711 b\uE001")), QStringLiteral("a\uE5CD b\uE001"));
}

TEST(Fonts, FontFamiliesAreSortedAlphabetically)
{
    const QStringList families = Fonts::FontFamilies();
    for (const char* family : {"Open Sans", "DejaVu Sans", "Material Icons", "Noto Color Emoji"})
        EXPECT_TRUE(families.contains(QLatin1String(family))) << family;
    // Neighbours may compare equal, so names that differ only in case are accepted in either
    // order.
    for (qsizetype i = 1; i < families.size(); ++i)
        EXPECT_LE(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0) << families[i].toStdString();
}

TEST(Fonts, ChangesAreReportedToTheOwnerOnly)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    font.SetSize(12);
    font.SetSize(12);  // no change
    font.SetName(QStringLiteral("Segoe UI"));
    font.SetStyle({fsBold});
    font.SetColor(clRed);
    // Size, name, style and colour count once each; the repeated SetSize(12) adds nothing.
    EXPECT_EQ(changes, 4);

    TFont copy = font;
    EXPECT_FALSE(copy.OnChange);
    EXPECT_TRUE(copy.SameShape(font));
    EXPECT_EQ(copy.Color(), clRed);
    // Replacing the whole font raises a single change, although name, size, style and colour may
    // all differ.
    font = TFont(QStringLiteral("Tahoma"), 8);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(font.OnChange);  // assignment keeps the owner's handler
    EXPECT_EQ(font.Name(), QStringLiteral("Tahoma"));
}

TEST(Fonts, IconFacesTakeTheirOtherCharactersFromTheTextFace)
{
    const FontRenderer icons(TFont(QStringLiteral("Segoe Fluent Icons"), 14));
    QFont text(QString::fromLatin1(Fonts::TextFamily));
    text.setPixelSize(PointsToPixels(14));
    const QFontMetrics iconMetrics(materialIcons(PointsToPixels(14)));
    // The string is measured in two runs: U+E71D becomes U+E896 in the icon font, and " 10" is
    // measured in the text font at the same 19 pixels.
    EXPECT_EQ(icons.Width(QStringLiteral("\uE71D 10")),
              iconMetrics.horizontalAdvance(QChar(0xE896)) + QFontMetrics(text).horizontalAdvance(QStringLiteral(" 10")));
    EXPECT_EQ(icons.LineHeight(), iconMetrics.height());

    // An icon code inside a caption of a text face is drawn from the icon font.
    const FontRenderer caption(TFont(QStringLiteral("Segoe UI"), 14));
    EXPECT_EQ(caption.Width(QStringLiteral("\uE710")), iconMetrics.horizontalAdvance(QChar(0xE145)));
}

// Emoji come in colour; symbols the text face lacks (the editor's bullets, check marks) come
// from the monochrome symbol font.
TEST(Fonts, EmojiAreDrawnInColourAndSymbolsInTheTextColour)
{
    const FontRenderer font(TFont(QStringLiteral("Segoe UI"), 20));
    // Draws the text in black on white and counts strongly coloured and dark pixels. Black blended
    // with white gives greys, whose saturation is 0, so only a colour glyph can raise the first
    // count.
    const auto colourfulPixels = [&](const QString& text) {
        QImage image(font.Width(text) + 4, font.LineHeight() + 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            font.Draw(painter, 2, 2, text, Qt::black);
        }
        int colourful = 0, dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                colourful += c.saturation() > 100 && c.value() > 60;
                dark += c.value() < 100;
            }
        }
        return std::pair(colourful, dark);
    };
    EXPECT_GT(colourfulPixels(QStringLiteral("\U0001F320")).first, 10);
    for (const char16_t symbol : {u'\u25AA', u'\u25CF', u'\u2714'}) {
        const auto [colourful, dark] = colourfulPixels(QString(QChar(symbol)));
        EXPECT_EQ(colourful, 0) << std::hex << int(symbol);
        EXPECT_GT(dark, 4) << std::hex << int(symbol);
    }
}
