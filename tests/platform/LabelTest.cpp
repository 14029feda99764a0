/*
 * Checks how a Label sizes, wraps, places and paints its text, and how it reacts to clicks.
 * Expected sizes are measured with a FontRenderer for the same font rather than written as
 * numbers, so they follow the fonts of the machine. Painting is judged by grabbing the widget into
 * an image and looking at single pixels or at the bounds of the ink.
 */
#include "PixelProbe.h"
#include "QtPrinters.h"

#include "platform/Label.h"
#include "platform/Panel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

using namespace plat;

namespace {

TFont textFont(int points = 12)
{
    return TFont(QStringLiteral("Segoe UI"), points, clBlack);
}

// A white label of a fixed size showing `caption`.
std::unique_ptr<Label> fixedLabel(const QString& caption, int w, int h)
{
    auto label = std::make_unique<Label>();
    // Auto-size is turned off before the font and caption are set, so they cannot change the size
    // and the final resize holds.
    label->SetAutoSize(false);
    label->SetFont(textFont());
    label->SetColor(clWhite);
    label->SetCaption(caption);
    label->resize(w, h);
    return label;
}

}  // namespace

TEST(Label, AutoSizeFitsTheText)
{
    Label label;
    label.SetFont(textFont());
    const FontRenderer font(textFont());

    label.SetCaption(QStringLiteral("Hello"));
    EXPECT_EQ(label.size(), QSize(font.Width(QStringLiteral("Hello")), font.LineHeight()));

    label.SetCaption(QStringLiteral("a\nbbbb\r\ncc"));
    // A bare newline and a carriage return with newline each count as one break, giving three
    // lines; the widest, "bbbb", sets the width.
    EXPECT_EQ(label.size(), QSize(font.Width(QStringLiteral("bbbb")), 3 * font.LineHeight()));

    label.SetCaption(QString());
    // An empty label keeps the size of a single space, so it does not collapse to nothing.
    EXPECT_EQ(label.size(), QSize(font.Width(QStringLiteral(" ")), font.LineHeight()));

    // Changing the font through the reference resizes the label.
    label.SetCaption(QStringLiteral("Hello"));
    label.Font().SetSize(24);
    EXPECT_EQ(label.height(), FontRenderer(label.Font()).LineHeight());

    label.SetAutoSize(false);
    // A height of 5 is too small for the text on purpose: with auto-size off, a new caption must
    // leave even that alone.
    label.resize(300, 5);
    label.SetCaption(QStringLiteral("Hello, world"));
    EXPECT_EQ(label.size(), QSize(300, 5));
}

TEST(Label, RightAlignedAutoSizeKeepsTheRightEdge)
{
    Label label;
    label.SetFont(textFont());
    label.SetAlignment(taRightJustify);
    // The right edge is 100 + 50 = 150. Fitting the shorter text has to move x, not just reduce
    // the width.
    label.setGeometry(100, 10, 50, 20);
    label.SetCaption(QStringLiteral("Hi"));
    EXPECT_EQ(label.x() + label.width(), 150);
    EXPECT_EQ(label.width(), FontRenderer(textFont()).Width(QStringLiteral("Hi")));
}

TEST(Label, WordWrapBreaksAtSpacesKeepsTheWidthAndGrowsInHeight)
{
    const QString caption = QStringLiteral("The quick brown fox jumps over the lazy dog again and again");
    Label label;
    label.SetFont(textFont());
    label.resize(120, 10);
    label.SetWordWrap(true);
    label.SetCaption(caption);
    const FontRenderer font(textFont());

    const QStringList lines = label.Lines();
    EXPECT_GT(lines.size(), 2);
    EXPECT_EQ(label.width(), 120);
    EXPECT_EQ(label.height(), lines.size() * font.LineHeight());
    // Joining the lines with single spaces restores the caption, so wrapping drops just the space
    // at each break and loses no word.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), caption);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_LE(font.Width(lines[i]), 120) << lines[i].toStdString();
        // Greedy: the next line's first word would not have fitted.
        if (i + 1 < lines.size()) {
            const QString longer = lines[i] + QLatin1Char(' ') + lines[i + 1].section(QLatin1Char(' '), 0, 0);
            EXPECT_GT(font.Width(longer), 120) << longer.toStdString();
        }
    }

    // Narrower: more lines, taller, at once although the label is not shown.
    label.SetWidth(70);
    // The earlier list is a copy, so it still holds the line count for a width of 120.
    EXPECT_GT(label.Lines().size(), lines.size());
    EXPECT_EQ(label.height(), label.Lines().size() * font.LineHeight());

    // A word wider than the label keeps a line of its own; line breaks always break.
    label.SetCaption(QStringLiteral("a Incomprehensibilities b\nc"));
    // The long word exceeds the 70-pixel width but is not split. Neither neighbour shares its
    // line, and c starts a new one because of the newline, although it would fit after b.
    EXPECT_EQ(label.Lines(), QStringList({"a", "Incomprehensibilities", "b", "c"}));
}

TEST(Label, AlignmentAndLayoutPlaceTheText)
{
    const struct {
        TAlignment alignment;
        TTextLayout layout;
        // The limits are loose because ink is smaller than its line: glyphs have side bearings,
        // and there is space above and below the letters.
        std::function<bool(const QRect& ink, const QSize& size)> placed;
        const char* where;
    } cases[] = {
        {taLeftJustify, tlTop, [](const QRect& ink, const QSize&) { return ink.left() <= 2 && ink.top() <= 8; }, "top left"},
        {taRightJustify, tlBottom,
         [](const QRect& ink, const QSize& size) { return ink.right() >= size.width() - 4 && ink.bottom() >= size.height() - 12; },
         "bottom right"},
        {taCenter, tlCenter,
         [](const QRect& ink, const QSize& size) {
             return std::abs(ink.center().x() - size.width() / 2) <= 2 && std::abs(ink.center().y() - size.height() / 2) <= 4;
         },
         "centre"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        auto label = fixedLabel(QStringLiteral("HH"), 120, 70);
        label->SetAlignment(k.alignment);
        label->SetLayout(k.layout);
        const QImage shown = label->grab().toImage();
        const QRect ink = pixelprobe::InkBounds(shown);
        ASSERT_TRUE(ink.isValid());
        EXPECT_TRUE(k.placed(ink, shown.size())) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // A point in a corner away from the text: bottom right for the top-left case, top left for
        // the other two.
        const QPoint empty = k.layout == tlTop ? QPoint(115, 65) : QPoint(2, 2);
        EXPECT_EQ(shown.pixel(empty), qRgb(255, 255, 255));  // the background where there is no text
    }
}

TEST(Label, TransparentLabelsLetTheParentShow)
{
    Panel parent;
    parent.resize(100, 40);
    parent.SetColor(clRed);
    // Declared after its parent so that it is destroyed first; otherwise the panel would delete a
    // label that lives on the stack.
    Label label(&parent);
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 100, 40);
    label.SetColor(clBlue);
    label.SetCaption(QStringLiteral("x"));
    // The label covers the whole panel, and this pixel lies clear of the short caption, so it
    // shows a background and not text.
    EXPECT_EQ(parent.grab().toImage().pixel(80, 30), qRgb(0, 0, 255));
    label.SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixel(80, 30), qRgb(255, 0, 0));
    // Transparency is switched off again so that the red below can come only from the label taking
    // its parent's colour.
    label.SetTransparent(false);
    label.SetParentColor(true);
    EXPECT_EQ(parent.grab().toImage().pixel(80, 30), qRgb(255, 0, 0));
}

TEST(Label, DisabledTextIsGrey)
{
    auto label = fixedLabel(QStringLiteral("HHH"), 80, 30);
    label->Font().SetColor(clBlack);
    // Finds the smallest red value in the image. For black or grey text on white, that is the
    // colour of the solid strokes, since smoothed edges are lighter.
    const auto darkest = [&] {
        const QImage shown = label->grab().toImage();
        int least = 255;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                least = std::min(least, qRed(shown.pixel(x, y)));
        }
        return least;
    };
    EXPECT_EQ(darkest(), 0);
    label->setEnabled(false);
    EXPECT_EQ(darkest(), GetRValue(ColorToRGB(clGrayText)));
}

TEST(Label, IconFacesDrawTheTranslatedGlyph)
{
    Label label;
    label.SetFont(TFont(QStringLiteral("Segoe Fluent Icons"), 12, clBlack));
    label.SetColor(clWhite);
    label.SetCaption(QString(QChar(0xE711)));
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(16);
    // The caption's code E711 is drawn as E5CD from the other icon font. A size of 12 points is 16
    // pixels at 96 dpi (12 * 96 / 72), so the label must be as wide as that glyph.
    EXPECT_EQ(label.width(), QFontMetrics(icons).horizontalAdvance(QChar(0xE5CD)));
    EXPECT_TRUE(pixelprobe::InkBounds(label.grab().toImage()).isValid());
}

TEST(Label, ClicksHintsCursorAndCaptionForScreenReaders)
{
    QWidget window;
    window.resize(200, 100);
    Label label(&window);
    label.SetCaption(QStringLiteral("Delete"));
    label.SetCursor(crHandPoint);
    label.SetHint(QStringLiteral("Delete this document"));
    label.SetShowHint(true);
    label.SetTag(7);
    window.show();
    int clicks = 0;
    label.OnClick = [&](QObject* sender) {
        // The handler receives the label itself as sender, and the tag set above identifies it.
        EXPECT_EQ(static_cast<Label*>(sender)->Tag(), 7);
        ++clicks;
    };
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label.toolTip(), QStringLiteral("Delete this document"));
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Delete"));
}
