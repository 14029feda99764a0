#include "kiv/StandardIcons.h"

#include "platform/Bitmap.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;
using plat::TPoint;

namespace {

constexpr TColor kTickPen = 0x16F900;
constexpr TColor kTickBrush = 0x00E900;
constexpr TColor kErrorBrush = 0x240EFF;
constexpr TColor kQuestionBrush = 0xFF3E13;
constexpr TColor kWarningBrush = 0x00F6FF;
constexpr TColor kStarRim = 0x01BAF8;
constexpr TColor kIconBackground = 0x123456;

TColor pixel(CStandardIcon& icon, int x, int y)
{
    const QRgb p = icon.Image().pixel(x, y);
    return plat::RGB(quint8(qRed(p)), quint8(qGreen(p)), quint8(qBlue(p)));
}

bool transparentAt(CStandardIcon& icon, int x, int y)
{
    return qAlpha(icon.Image().pixel(x, y)) == 0;
}

int countOf(CStandardIcon& icon, TColor color)
{
    int n = 0;
    const QImage& image = icon.Image();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255 && pixel(icon, x, y) == color)
                ++n;
        }
    }
    return n;
}

// An icon on a parent of a known colour; the icon fills with that colour unless told to let
// the parent show.
struct Host {
    QWidget parent;
    CStandardIcon* icon;
    Host()
    {
        parent.resize(120, 120);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, plat::ToQColor(kIconBackground));
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        icon = new CStandardIcon(&parent);
        parent.show();
    }
    TColor screenPixel(int x, int y)
    {
        const QImage shot = parent.grab().toImage();
        const QRgb p = shot.pixel(icon->x() + x, icon->y() + y);
        return plat::RGB(quint8(qRed(p)), quint8(qGreen(p)), quint8(qBlue(p)));
    }
};

}  // namespace

TEST(StandardIcon, StartsAsASixtyPixelTickWithTheParentsColourAround)
{
    Host host;
    CStandardIcon& icon = *host.icon;
    EXPECT_EQ(icon.Width(), 60);
    EXPECT_EQ(icon.Height(), 60);
    EXPECT_EQ(icon.SelectedIcon(), ciconCheckmark);
    EXPECT_TRUE(icon.Proportional());
    EXPECT_EQ(icon.PenWidth(), 10);
    EXPECT_FALSE(icon.ParentBackground());

    icon.Repaint();
    EXPECT_EQ(pixel(icon, 0, 0), kIconBackground);  // outside the disc: the Color fill
    EXPECT_EQ(pixel(icon, 30, 15), kTickBrush);
    EXPECT_EQ(pixel(icon, 3, 30), kTickPen);
    // On the tick's first stroke, from (12, 31) to (24, 42).
    EXPECT_EQ(pixel(icon, 18, 36), plat::clWhite);
}

TEST(StandardIcon, ProportionalCutsTheLongerSideAtTheNextPaint)
{
    const struct {
        int w, h;
        bool proportional;
        int expectW, expectH;
    } cases[] = {
        {60, 80, true, 60, 60},
        {80, 60, true, 60, 60},
        {60, 80, false, 60, 80},
    };
    for (const auto& c : cases) {
        Host host;
        CStandardIcon& icon = *host.icon;
        icon.SetProportional(c.proportional);
        icon.SetBounds(0, 0, c.w, c.h);
        icon.Repaint();
        EXPECT_EQ(icon.Width(), c.expectW) << c.w << "x" << c.h << " " << c.proportional;
        EXPECT_EQ(icon.Height(), c.expectH) << c.w << "x" << c.h << " " << c.proportional;
        EXPECT_EQ(icon.Image().size(), QSize(c.expectW, c.expectH));
        // The disc follows the control: its centred outline reaches the bottom edge.
        EXPECT_EQ(pixel(icon, c.expectW / 2, c.expectH - 1), kTickPen);
        EXPECT_EQ(pixel(icon, c.expectW / 2, c.expectH - 6), kTickPen);
        EXPECT_EQ(pixel(icon, c.expectW / 2, c.expectH - 7), kTickBrush);
    }
    // Off, the disc is an ellipse: the middle row is as wide as the control, the top row of a
    // 60 x 80 ellipse near its corners is not part of it.
    Host host;
    host.icon->SetProportional(false);
    host.icon->SetBounds(0, 0, 60, 80);
    host.icon->Repaint();
    EXPECT_EQ(pixel(*host.icon, 3, 40), kTickPen);
    EXPECT_EQ(pixel(*host.icon, 8, 10), kIconBackground);
}

TEST(StandardIcon, PenWidthIsAPercentageOfTheWidth)
{
    // The outline's thickness down the middle column: the disc is inset by pw div 2 and its
    // outline centred on that, so the outline starts at the control's top edge.
    const struct {
        int size;
        int penWidth;
        int start;
        int thickness;
    } cases[] = {
        {60, 10, 0, 6},
        {9, 10, 0, 1},  // 0 pixels: the thinnest pen
        {60, 0, 0, 1},
        {100, 20, 0, 20},
        {60, 5, 0, 3},
    };
    for (const auto& c : cases) {
        Host host;
        CStandardIcon& icon = *host.icon;
        icon.SetBounds(0, 0, c.size, c.size);
        icon.SetPenWidth(c.penWidth);
        const int x = c.size / 2;
        int y = 0;
        while (y < c.size && pixel(icon, x, y) == kIconBackground)
            ++y;
        const int start = y;
        while (y < c.size && pixel(icon, x, y) == kTickPen)
            ++y;
        EXPECT_EQ(start, c.start) << c.size << " " << c.penWidth;
        EXPECT_EQ(y - start, c.thickness) << c.size << " " << c.penWidth;
        EXPECT_EQ(pixel(icon, x, y), kTickBrush) << c.size << " " << c.penWidth;
    }
}

TEST(StandardIcon, EachIconHasItsColoursAndMarks)
{
    Host host;
    CStandardIcon& icon = *host.icon;

    icon.SetIcon(ciconError);
    EXPECT_EQ(pixel(icon, 12, 30), kErrorBrush);
    EXPECT_EQ(pixel(icon, 30, 30), plat::clWhite);  // where the two strokes cross
    EXPECT_EQ(pixel(icon, 30, 22), kErrorBrush);    // between the arms

    for (const KivIconType glyphIcon : {ciconQuestion, ciconInformation}) {
        icon.SetIcon(glyphIcon);
        EXPECT_EQ(pixel(icon, 10, 30), kQuestionBrush) << glyphIcon;
        // White glyph ink, roughly centred horizontally.
        int minX = 60, maxX = -1;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (pixel(icon, x, y) == plat::clWhite) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        ASSERT_GE(maxX, 0) << glyphIcon;
        EXPECT_NEAR((minX + maxX) / 2.0, 30, 4) << glyphIcon;
    }
    const int questionInk = [&] {
        icon.SetIcon(ciconQuestion);
        return countOf(icon, plat::clWhite);
    }();
    icon.SetIcon(ciconInformation);
    EXPECT_NE(countOf(icon, plat::clWhite), questionInk);  // a different glyph

    icon.SetIcon(ciconWarning);
    EXPECT_EQ(pixel(icon, 20, 50), kWarningBrush);
    EXPECT_EQ(pixel(icon, 30, 54), plat::clBlack);  // the base's outline reaches the bottom edge
    EXPECT_EQ(pixel(icon, 30, 59), plat::clBlack);
    EXPECT_EQ(pixel(icon, 30, 52), kWarningBrush);
    EXPECT_EQ(pixel(icon, 5, 10), kIconBackground);
    EXPECT_GT(countOf(icon, plat::clBlack), 0);

    icon.SetIcon(ciconStar);
    EXPECT_EQ(pixel(icon, 15, 23), kStarRim);        // between the outer and inner upper edges
    EXPECT_EQ(pixel(icon, 15, 24), plat::clYellow);  // inside the inner star
    EXPECT_EQ(pixel(icon, 30, 35), plat::clYellow);  // the centre, filled with the winding rule
    EXPECT_EQ(pixel(icon, 2, 50), kIconBackground);

    icon.SetIcon(ciconNone);
    EXPECT_EQ(countOf(icon, kIconBackground), 60 * 60);
    icon.SetParentBackground(true);
    for (const TPoint p : {TPoint(0, 0), TPoint(30, 30), TPoint(59, 59)})
        EXPECT_TRUE(transparentAt(icon, p.X, p.Y)) << p.X << "," << p.Y;
}

TEST(StandardIcon, StarCornersAndWindingFill)
{
    // The 60 x 60 star: outer L = 34 from (30, 4), inner L = 31 from (30, 6).
    const TPent outer = CStandardIcon::MakePent(30, 4, 34);
    const TPent expectOuter = {TPoint(30, 4), TPoint(3, 23), TPoint(13, 56), TPoint(47, 56), TPoint(57, 23)};
    EXPECT_EQ(outer, expectOuter);
    const TPent inner = CStandardIcon::MakePent(30, 6, 31);
    const TPent expectInner = {TPoint(30, 6), TPoint(5, 24), TPoint(15, 53), TPoint(45, 53), TPoint(55, 24)};
    EXPECT_EQ(inner, expectInner);

    // Without a border one star in Colour; the pentagon in the middle is filled too.
    plat::Bitmap bitmap(60, 60);
    plat::Canvas& canvas = bitmap.GetCanvas();
    canvas.Brush().SetColor(plat::clBlack);
    canvas.FillRect({0, 0, 60, 60});
    CStandardIcon::MakeStar(canvas, 30, 4, 34, plat::clYellow, 0, plat::clRed);
    EXPECT_EQ(canvas.Pixels(30, 35), plat::clYellow);
    EXPECT_EQ(canvas.Pixels(15, 23), plat::clYellow);
    EXPECT_EQ(canvas.Pixels(30, 58), plat::clBlack);
    EXPECT_EQ(canvas.Pixels(2, 2), plat::clBlack);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x)
            ASSERT_NE(canvas.Pixels(x, y), plat::clRed) << x << "," << y;
    }
}

TEST(StandardIcon, SwitchingToAnOpenShapeLeavesNoDiscBehind)
{
    // Inside the disc, outside the triangle, the star and the cross.
    const int x = 12, y = 20;
    for (const bool parentBackground : {true, false}) {
        Host host;
        CStandardIcon& icon = *host.icon;
        icon.SetParentBackground(parentBackground);
        if (!parentBackground)
            icon.SetColor(plat::clRed);
        const TColor around = parentBackground ? kIconBackground : plat::clRed;
        QApplication::processEvents();
        EXPECT_EQ(host.screenPixel(x, y), kTickBrush) << parentBackground;

        for (const KivIconType next : {ciconWarning, ciconError, ciconStar, ciconNone}) {
            icon.SetIcon(next);
            QApplication::processEvents();
            const TColor shown = host.screenPixel(x, y);
            if (next == ciconError)
                EXPECT_EQ(shown, kErrorBrush) << parentBackground;
            else
                EXPECT_EQ(shown, around) << parentBackground << " " << next;
        }
    }
}
