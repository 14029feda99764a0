// The canvas on pictures of more than one pixel per design unit: the pixel rules hold in
// units, with every edge on a whole image pixel.
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

using namespace plat;

namespace {

// A white bitmap of w x h units at the given scale.
std::unique_ptr<Bitmap> whiteBitmap(int w, int h, double scale)
{
    auto bitmap = std::make_unique<Bitmap>(w, h, scale);
    Canvas& c = bitmap->GetCanvas();
    c.Brush().SetColor(clWhite);
    c.FillRect({0, 0, w, h});
    return bitmap;
}

TColor at(const Bitmap& bitmap, int x, int y)
{
    const QRgb p = bitmap.Image().pixel(x, y);
    return RGB(quint8(qRed(p)), quint8(qGreen(p)), quint8(qBlue(p)));
}

// The image pixels of row y (or column x) in colour `color`, as [from, to) runs.
QList<QPair<int, int>> runs(const Bitmap& bitmap, int line, bool row, TColor color)
{
    QList<QPair<int, int>> result;
    const int length = row ? bitmap.PixelWidth() : bitmap.PixelHeight();
    int from = -1;
    for (int i = 0; i <= length; ++i) {
        const bool on = i < length && (row ? at(bitmap, i, line) : at(bitmap, line, i)) == color;
        if (on && from < 0)
            from = i;
        if (!on && from >= 0) {
            result.append({from, i});
            from = -1;
        }
    }
    return result;
}

using Drawing = std::function<void(Canvas&)>;

}  // namespace

TEST(CanvasScale, PicturesAreTheSizeInUnitsTimesTheScale)
{
    auto bitmap = whiteBitmap(30, 7, 2);
    EXPECT_EQ(bitmap->Width(), 30);
    EXPECT_EQ(bitmap->Height(), 7);
    EXPECT_EQ(bitmap->PixelWidth(), 60);
    EXPECT_EQ(bitmap->PixelHeight(), 14);
    EXPECT_EQ(bitmap->GetCanvas().ClipRect(), TRect(0, 0, 30, 7));

    Bitmap fractional(101, 25, 1.25);
    EXPECT_EQ(fractional.PixelWidth(), 126);  // 126.25, rounded as the edges are
    EXPECT_EQ(fractional.Width(), 101);
    EXPECT_EQ(fractional.Height(), 25);
    EXPECT_EQ(fractional.GetCanvas().ClipRect(), TRect(0, 0, 101, 25));
}

// Figures without curves: at 2 every unit is exactly a 2 x 2 block of the picture drawn at 1.
TEST(CanvasScale, StraightFiguresAtTwoAreTheOneUnitRulesInBlocksOfTwo)
{
    const struct {
        const char* Name;
        Drawing Draw;
    } cases[] = {
        {"fill", [](Canvas& c) { c.FillRect({2, 1, 9, 6}); }},
        {"rectangle, 1-unit pen", [](Canvas& c) { c.Rectangle(1, 1, 10, 8); }},
        {"rectangle, 3-unit pen", [](Canvas& c) {
             c.Pen().SetWidth(3);
             c.Rectangle(3, 3, 11, 9);
         }},
        {"rectangle, 2-unit inside-frame pen", [](Canvas& c) {
             c.Pen().SetWidth(2);
             c.Pen().SetStyle(psInsideFrame);
             c.Rectangle(1, 2, 12, 9);
         }},
        {"lines along the axes", [](Canvas& c) {
             c.MoveTo(1, 1);
             c.LineTo(11, 1);
             c.LineTo(11, 9);
             c.MoveTo(9, 5);
             c.LineTo(2, 5);
         }},
        {"dotted line", [](Canvas& c) {
             c.Pen().SetStyle(psDot);
             c.MoveTo(0, 3);
             c.LineTo(13, 3);
         }},
        {"pixels", [](Canvas& c) {
             c.SetPixels(4, 4, clRed);
             c.SetPixels(0, 9, clBlue);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        auto one = whiteBitmap(14, 10, 1);
        auto two = whiteBitmap(14, 10, 2);
        for (Bitmap* b : {one.get(), two.get()}) {
            Canvas& c = b->GetCanvas();
            c.Pen().SetColor(clRed);
            c.Brush().SetColor(clBlue);
            test.Draw(c);
        }
        int differences = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 28; ++x)
                differences += at(*two, x, y) != at(*one, x / 2, y / 2);
        }
        EXPECT_EQ(differences, 0);
        // Reading in units gives the picture at 1 back.
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 14; ++x)
                differences += two->GetCanvas().Pixels(x, y) != one->GetCanvas().Pixels(x, y);
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST(CanvasScale, OneUnitPenIsTwoPixelsAndTheFillMeetsItAtTwo)
{
    auto bitmap = whiteBitmap(20, 20, 2);
    Canvas& c = bitmap->GetCanvas();
    c.Pen().SetColor(clRed);
    c.Brush().SetColor(clBlue);
    c.Ellipse(1, 1, 19, 19);
    // Across the middle row: 2 pen pixels, the fill, 2 pen pixels, nothing in between.
    const int middle = 20;
    using Runs = QList<QPair<int, int>>;
    EXPECT_EQ(runs(*bitmap, middle, true, clRed), Runs({{2, 4}, {36, 38}}));
    EXPECT_EQ(runs(*bitmap, middle, true, clBlue), Runs({{4, 36}}));
    // Every row and column of the figure: pen, fill and pen meet without a white pixel.
    for (bool row : {true, false}) {
        for (int line = 0; line < 40; ++line) {
            const Runs red = runs(*bitmap, line, row, clRed);
            const Runs blue = runs(*bitmap, line, row, clBlue);
            if (blue.isEmpty())
                continue;
            ASSERT_EQ(blue.size(), 1) << line;
            ASSERT_FALSE(red.isEmpty()) << line;
            EXPECT_EQ(red.first().second, blue.first().first) << (row ? "row " : "column ") << line;
            EXPECT_EQ(red.last().first, blue.first().second) << (row ? "row " : "column ") << line;
        }
    }

    // A wide-pen rounded figure: the pen's band is 2 x 3 pixels on the straight sides.
    auto wide = whiteBitmap(20, 20, 2);
    Canvas& w = wide->GetCanvas();
    w.Pen().SetColor(clRed);
    w.Pen().SetWidth(3);
    w.Brush().SetColor(clBlue);
    w.RoundRect(2, 2, 18, 18, 8, 8);
    EXPECT_EQ(runs(*wide, 20, true, clRed), Runs({{2, 8}, {32, 38}}));
    EXPECT_EQ(runs(*wide, 20, true, clBlue), Runs({{8, 32}}));
    EXPECT_EQ(runs(*wide, 20, false, clRed), Runs({{2, 8}, {32, 38}}));
}

TEST(CanvasScale, DiagonalLinesAndWidePensKeepTheirWidthInUnits)
{
    auto bitmap = whiteBitmap(20, 20, 2);
    Canvas& c = bitmap->GetCanvas();
    c.Pen().SetColor(clRed);
    c.MoveTo(2, 3);
    c.LineTo(17, 9);  // mostly along x: two pixels high in every column it covers
    for (int x = 4; x < 34; ++x) {
        const auto column = runs(*bitmap, x, false, clRed);
        ASSERT_EQ(column.size(), 1) << x;
        EXPECT_EQ(column.first().second - column.first().first, 2) << x;
    }
    EXPECT_TRUE(runs(*bitmap, 34, false, clRed).isEmpty());  // the end point stays unpainted
    EXPECT_TRUE(runs(*bitmap, 3, false, clRed).isEmpty());

    // A 3-unit pen along x is 6 pixels high, centred on the 1-unit line.
    auto wide = whiteBitmap(20, 12, 2);
    Canvas& w = wide->GetCanvas();
    w.Pen().SetColor(clRed);
    w.Pen().SetWidth(3);
    w.MoveTo(4, 5);
    w.LineTo(16, 5);
    EXPECT_EQ(runs(*wide, 20, false, clRed), (QList<QPair<int, int>>{{8, 14}}));
    // A polygon's 2-unit outline lies 4 pixels deep inside its edge.
    auto polygon = whiteBitmap(20, 20, 2);
    Canvas& p = polygon->GetCanvas();
    p.Pen().SetColor(clRed);
    p.Pen().SetWidth(2);
    p.Brush().SetColor(clBlue);
    p.Polygon({{2, 2}, {18, 2}, {18, 18}, {2, 18}});
    EXPECT_EQ(runs(*polygon, 20, true, clRed), (QList<QPair<int, int>>{{2, 6}, {34, 38}}));
    EXPECT_EQ(runs(*polygon, 20, true, clBlue), (QList<QPair<int, int>>{{6, 34}}));
}

TEST(CanvasScale, NeighbouringFillsMeetOnWholePixelsAtFractionalScales)
{
    for (double scale : {1.25, 1.5}) {
        SCOPED_TRACE(scale);
        auto bitmap = whiteBitmap(40, 4, scale);
        Canvas& c = bitmap->GetCanvas();
        // Strips of 3 units in turn red and blue: no white between them, no mixed colours.
        for (int x = 0; x < 39; x += 3) {
            c.Brush().SetColor(x % 2 ? clBlue : clRed);
            c.FillRect({x, 0, x + 3, 4});
        }
        for (int px = 0; px < c.ToDevice({0, 0, 39, 4}).Right; ++px) {
            const TColor pixel = at(*bitmap, px, 1);
            EXPECT_TRUE(pixel == clRed || pixel == clBlue) << px;
        }
        EXPECT_EQ(runs(*bitmap, 1, true, clRed).first(), qMakePair(0, c.ToDevice({0, 0, 3, 4}).Right));
    }
}

TEST(CanvasScale, CopyRectBetweenScaledPicturesCopiesPixelForPixel)
{
    auto source = whiteBitmap(10, 10, 2);
    Canvas& s = source->GetCanvas();
    s.Pen().SetColor(clRed);
    s.MoveTo(0, 0);
    s.LineTo(9, 7);  // a diagonal: half-unit steps only a picture at 2 has
    auto dest = whiteBitmap(10, 10, 2);
    dest->GetCanvas().CopyRect({0, 0, 10, 10}, s, {0, 0, 10, 10});
    EXPECT_EQ(dest->Image(), source->Image());

    // A picture at 1 copied onto one at 2 is stretched into the same units.
    auto plain = whiteBitmap(4, 4, 1);
    plain->GetCanvas().SetPixels(1, 2, clBlue);
    auto scaled = whiteBitmap(4, 4, 2);
    scaled->GetCanvas().CopyRect({0, 0, 4, 4}, plain->GetCanvas(), {0, 0, 4, 4});
    EXPECT_EQ(at(*scaled, 2, 4), clBlue);
    EXPECT_EQ(at(*scaled, 3, 5), clBlue);
    EXPECT_EQ(at(*scaled, 4, 4), clWhite);
}

TEST(CanvasScale, TextKeepsItsMetricsAndIsDrawnAtTheImageResolution)
{
    auto one = whiteBitmap(120, 24, 1);
    auto two = whiteBitmap(120, 24, 2);
    const QString caption = QStringLiteral("Incremental Replace");
    for (Bitmap* b : {one.get(), two.get()}) {
        Canvas& c = b->GetCanvas();
        c.Font() = TFont(QStringLiteral("Segoe UI"), 9, clBlack);
        c.Brush().SetColor(clYellow);
        c.TextOut(3, 2, caption);
    }
    EXPECT_EQ(two->GetCanvas().TextWidth(caption), one->GetCanvas().TextWidth(caption));
    EXPECT_EQ(two->GetCanvas().PenPos(), one->GetCanvas().PenPos());

    // The cell is filled over the same units.
    const int width = one->GetCanvas().TextWidth(caption), height = one->GetCanvas().TextHeight(caption);
    EXPECT_EQ(at(*two, 6, 4), clYellow);
    EXPECT_EQ(at(*two, 2 * (3 + width) - 1, 2 * (2 + height) - 1), clYellow);
    EXPECT_EQ(at(*two, 2 * (3 + width), 4), clWhite);

    // Drawn at 2, not the picture at 1 doubled: many pixels differ from their 2 x 2 block's
    // counterpart at 1.
    int differences = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 240; ++x)
            differences += at(*two, x, y) != at(*one, x / 2, y / 2);
    }
    EXPECT_GT(differences, 100);
}

TEST(CanvasScale, SmoothPicturesAreFilteredStraightToTheImageResolution)
{
    // A 40 x 40 picture with a one-pixel checkerboard, drawn into 20 x 20 units at 2: every
    // source pixel lands on one image pixel, so the checkerboard survives.
    Bitmap picture(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            picture.GetCanvas().SetPixels(x, y, (x + y) % 2 ? clBlack : clWhite);
    }
    auto dest = whiteBitmap(30, 30, 2);
    dest->GetCanvas().DrawSmooth({5, 5, 25, 25}, picture, 255, true, true);
    for (int y = 10; y < 50; y += 7) {
        for (int x = 10; x < 50; x += 5)
            EXPECT_EQ(at(*dest, x, y), (x + y) % 2 ? clBlack : clWhite) << x << "," << y;
    }
    EXPECT_EQ(at(*dest, 9, 20), clWhite);
    EXPECT_EQ(at(*dest, 50, 20), clWhite);
}
