/*
 * Checks the canvas pixel by pixel on pictures with one image pixel per unit. The drawing tests
 * set pen, brush or font, draw on a small bitmap and read the result back. They do so through
 * Pixels, through Art, which turns colours into rows of characters, or through Painted, which
 * lists the pixels that differ from a given colour. Pen, brush, font and pen position stay in the
 * canvas between calls, so settings must come before the drawing they are meant for, and several
 * tests rely on what an earlier step left behind. Text is compared with Qt's own font metrics
 * instead of fixed numbers.
 */
#include "PixelProbe.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRawFont>

#include <functional>

using namespace plat;
using pixelprobe::Art;
using pixelprobe::Painted;

namespace {

// A white bitmap of the given size.
std::unique_ptr<Bitmap> whiteBitmap(int w, int h)
{
    auto bitmap = std::make_unique<Bitmap>(w, h);
    Canvas& c = bitmap->GetCanvas();
    // New bitmaps start black, so this fill is what makes the background white. The brush stays
    // solid white afterwards: a figure drawn without setting the brush fills white on white, and
    // only its outline counts as painted.
    c.Brush().SetColor(clWhite);
    c.FillRect({0, 0, w, h});
    return bitmap;
}

}  // namespace

TEST(Canvas, FillRectCoversLeftToRightMinusOneAndTopToBottomMinusOne)
{
    auto bitmap = whiteBitmap(6, 5);
    Canvas& c = bitmap->GetCanvas();
    c.Brush().SetColor(clRed);
    // Right and bottom are exclusive: {1, 1, 4, 3} paints columns 1 to 3 of rows 1 and 2, six
    // pixels in all.
    c.FillRect({1, 1, 4, 3});
    c.FillRect({5, 4, 9, 9});     // clipped at the image's edge
    c.FillRect({-3, -3, -1, -1}); // entirely outside
    c.FillRect({3, 3, 2, 4});     // inverted: nothing
    // The brush is still red up to here, so if the clear style did not suppress the fill, the
    // whole picture would turn red.
    c.Brush().SetStyle(bsClear);
    c.FillRect({0, 0, 6, 5});     // a clear brush fills nothing
    EXPECT_EQ(Art(c, {{clWhite, '.'}, {clRed, '#'}}), QStringList({
                                                          "......",
                                                          ".###..",
                                                          ".###..",
                                                          "......",
                                                          ".....#",
                                                      }));
}

TEST(Canvas, RectangleOutlineWithPenWidthOneAndThree)
{
    auto bitmap = whiteBitmap(9, 8);
    Canvas& c = bitmap->GetCanvas();
    c.Pen().SetColor(clRed);
    c.Brush().SetColor(clBlue);
    // With exclusive right and bottom edges the outline runs along columns 1 and 7 and rows 1 and
    // 6, and the brush gets the 5 x 4 pixels between them.
    c.Rectangle(1, 1, 8, 7);
    EXPECT_EQ(Art(c, {{clWhite, '.'}, {clRed, '#'}, {clBlue, 'o'}}), QStringList({
                                                                         ".........",
                                                                         ".#######.",
                                                                         ".#ooooo#.",
                                                                         ".#ooooo#.",
                                                                         ".#ooooo#.",
                                                                         ".#ooooo#.",
                                                                         ".#######.",
                                                                         ".........",
                                                                     }));
    // Width 3 is centred on the 1-pixel outline: one pixel outward, one inward.
    c.Pen().SetWidth(3);
    c.Brush().SetStyle(bsClear);
    c.Brush().SetColor(clBlue);  // a colour makes the clear brush solid again
    // A fresh bitmap keeps the first rectangle out of the second picture. Pen and brush are handed
    // over by assignment, which has to carry the width of 3 and the solid style.
    auto wide = whiteBitmap(9, 8);
    Canvas& w = wide->GetCanvas();
    w.Pen() = c.Pen();
    w.Brush() = c.Brush();
    // The bands now take columns 0 to 2 and 6 to 8 and rows 0 to 2 and 5 to 7, which leaves 3 x 2
    // pixels for the brush.
    w.Rectangle(1, 1, 8, 7);
    EXPECT_EQ(Art(w, {{clWhite, '.'}, {clRed, '#'}, {clBlue, 'o'}}), QStringList({
                                                                         "#########",
                                                                         "#########",
                                                                         "#########",
                                                                         "###ooo###",
                                                                         "###ooo###",
                                                                         "#########",
                                                                         "#########",
                                                                         "#########",
                                                                     }));
}

// A solid pen of width w is centred on the 1-pixel outline: w div 2 pixels outward and
// (w - 1) div 2 inward, on every kind of figure; the brush fills what the pen leaves inside.
TEST(Canvas, WidePensAreCentredOnTheOutline)
{
    struct Shape {
        const char* name;
        std::function<void(Canvas&)> draw;
        bool straightSides;  // the middle row and column cross straight edges
    };
    // The bounds are 17 x 13 pixels, columns 6 to 22 and rows 7 to 19. Both sizes are odd, so
    // there is one exact middle column, 14, and one exact middle row, 13, for the probes below.
    const TRect bounds{6, 7, 23, 20};
    const Shape shapes[] = {
        {"Rectangle", [&](Canvas& c) { c.Rectangle(bounds); }, true},
        {"RoundRect", [&](Canvas& c) { c.RoundRect(bounds, 8, 6); }, true},
        {"Ellipse", [&](Canvas& c) { c.Ellipse(bounds); }, true},
        {"Polygon as rectangle", [&](Canvas& c) { c.Polygon({{6, 7}, {23, 7}, {23, 20}, {6, 20}}); }, true},
        {"Triangle", [&](Canvas& c) { c.Polygon({{6, 20}, {23, 20}, {14, 7}}); }, false},
    };
    const int midX = 14, midY = 13;
    for (const Shape& shape : shapes) {
        for (int penWidth : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", pen width " << penWidth);
            auto withPen = whiteBitmap(30, 27);
            Canvas& c = withPen->GetCanvas();
            c.Pen().SetColor(clRed);
            c.Pen().SetWidth(penWidth);
            c.Brush().SetColor(clBlue);
            shape.draw(c);

            // The same figure without a pen gives the pixels the brush alone covers. This is the
            // reference for judging how far the pen reaches outside the figure.
            auto brushOnly = whiteBitmap(30, 27);
            Canvas& reference = brushOnly->GetCanvas();
            reference.Pen().SetStyle(psClear);
            reference.Brush().SetColor(clBlue);
            shape.draw(reference);

            // A pen width of 0 counts as 1. Widths 1, 2, 3 and 4 give out = 0, 1, 1, 2 and in = 0,
            // 0, 1, 1, so an even width puts its extra pixel outside.
            const int w = std::max(1, penWidth);
            const int out = w / 2, in = (w - 1) / 2;
            const QList<QPoint> footprint = Painted(reference, clWhite);
            // An empty footprint would let the loop below pass without checking a single pixel.
            ASSERT_FALSE(footprint.isEmpty());
            const QList<QPoint> painted = Painted(c, clWhite);
            for (const QPoint& p : footprint)
                EXPECT_NE(c.Pixels(p.x(), p.y()), clWhite) << p.x() << "," << p.y();
            // The pen may widen the bounds by no more than `out` on each side: at width 4 they
            // grow from {6, 7, 23, 20} to {4, 5, 25, 22}.
            const TRect grown(bounds.Left - out, bounds.Top - out, bounds.Right + out, bounds.Bottom + out);
            for (const QPoint& p : painted)
                EXPECT_TRUE(grown.Contains(TPoint(p))) << p.x() << "," << p.y();
            EXPECT_EQ(c.Pixels(midX, midY), clBlue);  // the middle is filled by the brush
            // Together with the loop over the footprint, equal counts mean that a pen reaching no
            // pixel outward paints exactly the pixels of the brush-only figure.
            if (out > 0)
                EXPECT_GT(painted.size(), footprint.size());
            else
                EXPECT_EQ(painted.size(), footprint.size());

            // The triangle's other two sides are slanted, so only its base can be probed with
            // fixed offsets. At width 3 rows 18 to 20 are red, row 21 is white and row 17 is blue.
            if (!shape.straightSides) {
                // The base is a straight edge too: out pixels below its 1-pixel outline.
                for (int y = bounds.Bottom - 1 - in; y < bounds.Bottom + out; ++y)
                    EXPECT_EQ(c.Pixels(midX, y), clRed) << y;
                EXPECT_EQ(c.Pixels(midX, bounds.Bottom + out), clWhite);
                EXPECT_EQ(c.Pixels(midX, bounds.Bottom - 2 - in), clBlue);
                continue;
            }
            // Negative i lies outside the 1-pixel outline and positive i inside. At width 4 the
            // left band is columns 4 to 7 and the right band columns 21 to 24.
            for (int i = -out; i <= in; ++i) {
                EXPECT_EQ(c.Pixels(bounds.Left + i, midY), clRed) << "left " << i;
                EXPECT_EQ(c.Pixels(bounds.Right - 1 - i, midY), clRed) << "right " << i;
                EXPECT_EQ(c.Pixels(midX, bounds.Top + i), clRed) << "top " << i;
                EXPECT_EQ(c.Pixels(midX, bounds.Bottom - 1 - i), clRed) << "bottom " << i;
            }
            // One pixel beyond the band on either side must already be background or fill, which
            // pins the width exactly. At width 4 the row through the middle is white at 3 and 25
            // and blue at 8 and 20.
            EXPECT_EQ(c.Pixels(bounds.Left - out - 1, midY), clWhite);
            EXPECT_EQ(c.Pixels(bounds.Right + out, midY), clWhite);
            EXPECT_EQ(c.Pixels(midX, bounds.Top - out - 1), clWhite);
            EXPECT_EQ(c.Pixels(midX, bounds.Bottom + out), clWhite);
            EXPECT_EQ(c.Pixels(bounds.Left + in + 1, midY), clBlue);
            EXPECT_EQ(c.Pixels(bounds.Right - 2 - in, midY), clBlue);
            EXPECT_EQ(c.Pixels(midX, bounds.Top + in + 1), clBlue);
            EXPECT_EQ(c.Pixels(midX, bounds.Bottom - 2 - in), clBlue);
        }
    }
}

// The kit draws its discs and boxes inset by pw div 2 so that the outline meets the edge of
// the control: the figure then fills exactly the control's rectangle.
TEST(Canvas, FigureInsetByHalfThePenTouchesTheEdge)
{
    for (int pw : {1, 2, 3, 4, 6}) {
        SCOPED_TRACE(testing::Message() << "pen width " << pw);
        // The margin leaves room around the control's 20 x 20 square, so a pen that reached too
        // far would show up instead of being cut off by the bitmap.
        const int size = 20, margin = 5;
        auto bitmap = whiteBitmap(size + 2 * margin, size + 2 * margin);
        Canvas& c = bitmap->GetCanvas();
        c.Pen().SetColor(clRed);
        c.Pen().SetWidth(pw);
        c.Brush().SetColor(clBlue);
        // For a width of 4, h is 2 and the figure spans 7 to 23, with its outline on columns 7 and
        // 22. The pen adds two pixels outward, giving 5 to 24, which is the whole square.
        const int h = pw / 2;
        c.Rectangle(margin + h, margin + h, margin + size - h, margin + size - h);
        // Uniting with an empty QRect gives the other rectangle, so this grows into the bounding
        // box of all painted pixels.
        QRect ink;
        for (const QPoint& p : Painted(c, clWhite))
            ink |= QRect(p, QSize(1, 1));
        EXPECT_EQ(ink, QRect(margin, margin, size, size));

        // The disc needs its own bitmap, because the square drawn before already reaches the same
        // bounds and would hide a disc that falls short.
        auto disc = whiteBitmap(size + 2 * margin, size + 2 * margin);
        Canvas& d = disc->GetCanvas();
        d.Pen() = c.Pen();
        d.Brush() = c.Brush();
        d.Ellipse(margin + h, margin + h, margin + size - h, margin + size - h);
        QRect discInk;
        for (const QPoint& p : Painted(d, clWhite))
            discInk |= QRect(p, QSize(1, 1));
        EXPECT_EQ(discInk, QRect(margin, margin, size, size));
    }
}

// A solid pen of width 3 would spill one pixel over the bounds. The inside-frame style moves the
// whole band inward instead: the ink stays on columns 2 to 9, with the pen on 2 to 4 and the fill
// from 5.
TEST(Canvas, InsideFramePenKeepsTheOutlineInsideTheBounds)
{
    auto bitmap = whiteBitmap(12, 12);
    Canvas& c = bitmap->GetCanvas();
    c.Pen().SetColor(clRed);
    c.Pen().SetWidth(3);
    c.Pen().SetStyle(psInsideFrame);
    c.Brush().SetColor(clBlue);
    c.Rectangle(2, 2, 10, 10);
    QRect ink;
    for (const QPoint& p : Painted(c, clWhite))
        ink |= QRect(p, QSize(1, 1));
    EXPECT_EQ(ink, QRect(2, 2, 8, 8));
    for (int x : {2, 3, 4})
        EXPECT_EQ(c.Pixels(x, 6), clRed) << x;
    EXPECT_EQ(c.Pixels(5, 6), clBlue);
}

// The two ellipses share one bitmap on purpose. The second, with brush only, has to cover each
// pixel of the first one's outline, which shows that the fill without a pen reaches the full
// bounds.
TEST(Canvas, ClearPenOrClearBrushLeavesThatPartOut)
{
    auto bitmap = whiteBitmap(8, 8);
    Canvas& c = bitmap->GetCanvas();
    c.Pen().SetColor(clRed);
    c.Brush().SetStyle(bsClear);
    c.Ellipse(0, 0, 8, 8);
    EXPECT_EQ(c.Pixels(4, 4), clWhite);
    EXPECT_EQ(c.Pixels(0, 4), clRed);

    c.Pen().SetStyle(psClear);
    // Setting a colour also makes the brush solid again, so the clear style from above needs no
    // separate reset.
    c.Brush().SetColor(clBlue);
    c.Ellipse(0, 0, 8, 8);
    EXPECT_EQ(c.Pixels(4, 4), clBlue);
    EXPECT_EQ(c.Pixels(0, 4), clBlue);
    // Painted is given red as the background here, so it lists the pixels that are not red, and 64
    // is the whole 8 x 8 picture.
    EXPECT_EQ(Painted(c, clRed).size(), 64);  // nothing red is left
}

// The corner is given as the full width and height of its ellipse, not as a radius.
TEST(Canvas, RoundRectCornerIsTheFullEllipseSize)
{
    // Returns the first blue column of a row, or -1 if the row has none, which matches no expected
    // value.
    const auto firstColumn = [](const Canvas& c, int row) {
        for (int x = 0; x < c.ClipRect().Right; ++x) {
            if (c.Pixels(x, row) == clBlue)
                return x;
        }
        return -1;
    };
    // The expected columns follow from counting a pixel as inside when its centre is. For a 10 x
    // 10 corner in row 0 the centre is 4.5 above the ellipse's middle, so the edge lies at 5 -
    // sqrt(25 - 20.25), about 2.8, and column 3 is the first inside. Were 10 taken as the radius,
    // the answer would be 7, as in the 20 x 20 case.
    const struct {
        int w, h, ellipseW, ellipseH;
        int row;
        int expectedFirstColumn;
    } cases[] = {
        {20, 20, 10, 10, 0, 3}, {20, 20, 10, 10, 2, 1}, {20, 20, 10, 10, 3, 0},
        {20, 20, 20, 20, 0, 7},   // 20 x 20 corner ellipse: the whole shape is a circle
        {20, 10, 10, 4, 0, 2},    {20, 10, 10, 4, 1, 0},  // width and height count separately
        {20, 20, 0, 0, 0, 0},     // no corner: a rectangle
        {10, 10, 40, 40, 0, 3},   // larger than the shape: clamped to an ellipse
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " corner " << k.ellipseW << "x" << k.ellipseH
                                        << " row " << k.row);
        auto bitmap = whiteBitmap(k.w, k.h);
        Canvas& c = bitmap->GetCanvas();
        // Without the pen the row starts with the brush's own blue, so the column found is the
        // edge of the fill.
        c.Pen().SetStyle(psClear);
        c.Brush().SetColor(clBlue);
        c.RoundRect(0, 0, k.w, k.h, k.ellipseW, k.ellipseH);
        EXPECT_EQ(firstColumn(c, k.row), k.expectedFirstColumn);
        // Every corner is the mirror image of the top-left one.
        for (int y = 0; y < k.h; ++y) {
            for (int x = 0; x < k.w; ++x)
                ASSERT_EQ(c.Pixels(x, y), c.Pixels(k.w - 1 - x, k.h - 1 - y)) << x << "," << y;
        }
    }
    // Pen and brush are left as they come, so the white fill does not count and the comparison is
    // between the two outlines.
    auto clamped = whiteBitmap(10, 10);
    auto ellipse = whiteBitmap(10, 10);
    clamped->GetCanvas().RoundRect(0, 0, 10, 10, 40, 40);
    ellipse->GetCanvas().Ellipse(0, 0, 10, 10);
    EXPECT_EQ(Painted(clamped->GetCanvas(), clWhite), Painted(ellipse->GetCanvas(), clWhite));
}

// The lines run in both directions along the axes, diagonally and at other slopes, since leaving
// out the end point must not depend on direction. Every end point lies inside the 12 x 10 bitmap,
// so it can be read back as white.
TEST(Canvas, LineToLeavesTheEndPointUnpainted)
{
    const struct {
        TPoint from, to;
    } lines[] = {
        {{1, 1}, {9, 1}}, {{10, 9}, {5, 9}}, {{3, 0}, {3, 7}}, {{4, 9}, {4, 2}},
        {{0, 0}, {5, 5}}, {{9, 9}, {2, 2}},  {{2, 0}, {4, 9}}, {{11, 3}, {0, 8}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::Message() << line.from.X << "," << line.from.Y << " -> " << line.to.X << "," << line.to.Y);
        auto bitmap = whiteBitmap(12, 10);
        Canvas& c = bitmap->GetCanvas();
        c.MoveTo(line.from.X, line.from.Y);
        c.LineTo(line.to.X, line.to.Y);
        EXPECT_EQ(c.PenPos(), line.to);
        EXPECT_EQ(c.Pixels(line.from.X, line.from.Y), clBlack);
        EXPECT_EQ(c.Pixels(line.to.X, line.to.Y), clWhite);
        // A 1-pixel line paints one pixel per step along its longer axis. From (2, 0) to (4, 9)
        // that is 9 pixels, rows 0 to 8, with the end point not counted.
        const int length = std::max(std::abs(line.to.X - line.from.X), std::abs(line.to.Y - line.from.Y));
        EXPECT_EQ(Painted(c, clWhite).size(), length);
    }
}

TEST(Canvas, LineStylesAndWidths)
{
    auto bitmap = whiteBitmap(40, 12);
    Canvas& c = bitmap->GetCanvas();
    c.Pen().SetStyle(psClear);
    c.MoveTo(0, 0);
    c.LineTo(39, 0);
    EXPECT_TRUE(Painted(c, clWhite).isEmpty());

    c.Pen().SetStyle(psDash);
    c.MoveTo(0, 2);
    c.LineTo(39, 2);
    EXPECT_EQ(c.Pixels(0, 2), clBlack);
    EXPECT_EQ(c.Pixels(20, 2), clWhite);  // a gap after the first dash
    // The clear line on row 0 left nothing, so this counts the dashed line alone. A solid one
    // would paint 39 pixels, and the gaps must bring it below that.
    const qsizetype dashed = Painted(c, clWhite).size();
    EXPECT_GT(dashed, 20);
    EXPECT_LT(dashed, 39);

    // A wide pen is centred on the line as on a figure's outline: w div 2 rows above it and
    // (w - 1) div 2 below, and as many columns left and right of a vertical one.
    c.Pen().SetStyle(psSolid);
    // This canvas draws nothing more; its pen serves as the template that is copied to each bitmap
    // in the loop.
    c.Pen().SetColor(clRed);
    for (int w : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "width " << w);
        auto wide = whiteBitmap(40, 40);
        Canvas& l = wide->GetCanvas();
        l.Pen() = c.Pen();
        l.Pen().SetWidth(w);
        // The two lines do not touch, and the probes at column 15 and row 25 lie well away from
        // the line ends, so only the thickness is measured.
        l.MoveTo(5, 10);
        l.LineTo(30, 10);
        l.MoveTo(20, 15);
        l.LineTo(20, 35);
        // Integer division truncates towards zero, so -w / 2 is -1 for a width of 3. A width of 4
        // covers rows 8 to 11 and columns 18 to 21, with 7, 12, 17 and 22 still white.
        for (int i = -w / 2; i <= (w - 1) / 2; ++i) {
            EXPECT_EQ(l.Pixels(15, 10 + i), clRed) << i;
            EXPECT_EQ(l.Pixels(20 + i, 25), clRed) << i;
        }
        EXPECT_EQ(l.Pixels(15, 10 - w / 2 - 1), clWhite);
        EXPECT_EQ(l.Pixels(15, 10 + (w - 1) / 2 + 1), clWhite);
        EXPECT_EQ(l.Pixels(20 - w / 2 - 1, 25), clWhite);
        EXPECT_EQ(l.Pixels(20 + (w - 1) / 2 + 1, 25), clWhite);
    }
}

// Each segment leaves out its own end point, but the next one starts there, so the corner at (8,
// 1) is painted and only (8, 6) stays white.
TEST(Canvas, PolylinePaintsEveryPointButTheLast)
{
    auto bitmap = whiteBitmap(10, 8);
    Canvas& c = bitmap->GetCanvas();
    c.Polyline({{1, 1}, {8, 1}, {8, 6}});
    EXPECT_EQ(Art(c, {{clWhite, '.'}, {clBlack, '#'}}), QStringList({
                                                            "..........",
                                                            ".########.",
                                                            "........#.",
                                                            "........#.",
                                                            "........#.",
                                                            "........#.",
                                                            "..........",
                                                            "..........",
                                                        }));
}

TEST(Canvas, CopyRectCopiesAndStretchesWithNearestPixels)
{
    // Source: a 4 x 2 bitmap of eight different colours.
    Bitmap source(4, 2);
    // No colour occurs twice, so each letter in the expected pictures names exactly one source
    // pixel.
    const TColor colors[2][4] = {{clRed, clLime, clBlue, clYellow}, {clAqua, clFuchsia, clGray, clMaroon}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            source.GetCanvas().SetPixels(x, y, colors[y][x]);
    }
    const QList<QPair<TColor, char>> legend = {{clWhite, '.'}, {clRed, 'r'},    {clLime, 'l'}, {clBlue, 'b'},
                                               {clYellow, 'y'}, {clAqua, 'a'}, {clFuchsia, 'f'}, {clGray, 'g'},
                                               {clMaroon, 'm'}};
    // When halving, the centre of destination pixel 0 falls on source position (1, 1) and that of
    // pixel 1 on (3, 1), hence "fm". A left edge greater than the right one mirrors the copy, and
    // destination pixels whose source lies outside the picture keep their old colour.
    const struct {
        const char* name;
        TRect dest;
        TRect from;
        QStringList expected;
    } cases[] = {
        {"same size", {1, 1, 5, 3}, {0, 0, 4, 2}, {"........", ".rlby...", ".afgm...", "........"}},
        {"part", {0, 0, 2, 1}, {1, 1, 3, 2}, {"fg......", "........", "........", "........"}},
        {"double", {0, 0, 8, 4}, {0, 0, 4, 2}, {"rrllbbyy", "rrllbbyy", "aaffggmm", "aaffggmm"}},
        {"half: the pixel under each centre", {0, 0, 2, 1}, {0, 0, 4, 2}, {"fm......", "........", "........", "........"}},
        {"mirrored", {4, 0, 0, 1}, {0, 0, 4, 1}, {"yblr....", "........", "........", "........"}},
        {"partly outside the source", {0, 0, 4, 1}, {2, 0, 6, 1}, {"by......", "........", "........", "........"}},
        {"clipped by the destination", {6, 3, 10, 5}, {0, 0, 4, 2}, {"........", "........", "........", "......rl"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto dest = whiteBitmap(8, 4);
        dest->GetCanvas().CopyRect(k.dest, source.GetCanvas(), k.from);
        EXPECT_EQ(Art(dest->GetCanvas(), legend), k.expected);
    }
}

TEST(Canvas, CopyRectWithinOneImageReadsTheOriginalPixels)
{
    Bitmap bitmap(10, 1);
    Canvas& c = bitmap.GetCanvas();
    for (int x = 0; x < 10; ++x)
        c.SetPixels(x, 0, RGB(quint8(x * 20), 0, 0));
    // Source and destination overlap, shifted by one pixel. A copy that went from left to right
    // and read pixels it had just written would spread the 0 of the first pixel over the whole
    // row.
    c.CopyRect({1, 0, 10, 1}, c, {0, 0, 9, 1});
    for (int x = 1; x < 10; ++x)
        EXPECT_EQ(c.Pixels(x, 0), RGB(quint8((x - 1) * 20), 0, 0)) << x;
}

TEST(Canvas, CopyRectReplacesDestinationPixelsIncludingAlpha)
{
    // A straight-alpha source with one fully transparent and one opaque pixel.
    Bitmap source(2, 1);
    // With this format the fourth byte of a pixel counts as alpha; the opaque bitmap further down
    // does without it and shows the difference.
    source.SetAlphaFormat(afDefined);
    quint8* bytes = source.ScanLine(0);
    const quint8 pixels[8] = {0, 0, 255, 0, /* red, alpha 0 */ 255, 0, 0, 255 /* blue, opaque */};
    std::memcpy(bytes, pixels, 8);

    // Destination: an opaque premultiplied picture, like a control's.
    QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    Canvas canvas(&picture);
    canvas.CopyRect({0, 0, 2, 1}, source.GetCanvas(), {0, 0, 2, 1});
    // The result is read straight from the QImage, so the canvas first lets go of its painter. It
    // can still draw afterwards, as the next CopyRect does.
    canvas.ReleasePainter();
    // Blending a fully transparent pixel would have left the opaque green in place. An alpha of 0
    // shows that the pixel was replaced.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 255));

    // An alpha-ignored source lands opaque.
    Bitmap opaque(1, 1);
    opaque.GetCanvas().SetPixels(0, 0, clRed);
    // The target is the pixel that just became transparent, so the opaque red expected below also
    // proves that the copy restores its alpha.
    canvas.CopyRect({0, 0, 1, 1}, opaque.GetCanvas(), {0, 0, 1, 1});
    canvas.ReleasePainter();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(Canvas, TextIsMeasuredWithTheCurrentFont)
{
    auto bitmap = whiteBitmap(10, 10);
    Canvas& c = bitmap->GetCanvas();
    c.Font() = TFont(QStringLiteral("Segoe UI"), 12);
    // The expected values come from the same QFont that the canvas font converts to, so the test
    // does not depend on which font the machine really supplies.
    const QFontMetrics metrics(c.Font().toQFont());
    EXPECT_EQ(c.TextHeight(QStringLiteral("Hello")), metrics.height());
    EXPECT_EQ(c.TextWidth(QStringLiteral("Hello")), metrics.horizontalAdvance(QStringLiteral("Hello")));
    EXPECT_EQ(c.TextExtent(QStringLiteral("Hello")), QSize(c.TextWidth(QStringLiteral("Hello")), metrics.height()));
    EXPECT_EQ(c.TextWidth(QString()), 0);

    const int small = c.TextWidth(QStringLiteral("Hello"));
    // The size is changed in place on the canvas's font, and the next measurement must already
    // follow it. Height does not depend on the text: an empty string has no width but still the
    // full line height.
    c.Font().SetSize(24);
    EXPECT_GT(c.TextWidth(QStringLiteral("Hello")), small);
    EXPECT_EQ(c.TextHeight(QString()), QFontMetrics(c.Font().toQFont()).height());

    // Icon codes measure as the icon-font glyph that stands in for them.
    c.Font().SetName(QStringLiteral("Segoe Fluent Icons"));
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(c.Font().Height());
    EXPECT_EQ(c.TextWidth(QString(QChar(0xE711))), QFontMetrics(icons).horizontalAdvance(QChar(0xE5CD)));
}

TEST(Canvas, TextOutPutsTheCellTopLeftAtThePointAndFillsItOnlyWithASolidBrush)
{
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "solid brush" : "clear brush");
        auto bitmap = whiteBitmap(80, 40);
        Canvas& c = bitmap->GetCanvas();
        c.Font() = TFont(QStringLiteral("Segoe UI"), 12, clBlack);
        // The colour has to be set before the style, because setting a colour makes the brush
        // solid and would undo bsClear.
        c.Brush().SetColor(clYellow);
        if (!opaque)
            c.Brush().SetStyle(bsClear);
        const QString text = QStringLiteral("HH");
        const QSize cell = c.TextExtent(text);
        const int x = 5, y = 4;
        c.TextOut(x, y, text);
        // TextOut moves the pen position to the right end of the cell at the same y, so a
        // following text could continue from there.
        EXPECT_EQ(c.PenPos(), TPoint(x + cell.width(), y));

        // Counts the cell's pixels that still show the expected background. The glyphs of "HH"
        // cover the smaller part, so more than half must be yellow with the solid brush and
        // untouched white with the clear one.
        int background = 0;
        for (int row = y; row < y + cell.height(); ++row) {
            for (int col = x; col < x + cell.width(); ++col)
                background += c.Pixels(col, row) == (opaque ? clYellow : clWhite);
        }
        EXPECT_GT(background, cell.width() * cell.height() / 2);  // the cell's empty parts
        EXPECT_EQ(c.Pixels(x + cell.width(), y), clWhite);
        EXPECT_EQ(c.Pixels(x, y + cell.height()), clWhite);
        EXPECT_EQ(c.Pixels(x - 1, y), clWhite);

        // The ink lies in the cell and "H" stands on the baseline, ascent pixels below y.
        const QRect ink = pixelprobe::InkBounds(bitmap->Image());
        ASSERT_TRUE(ink.isValid());
        EXPECT_TRUE(QRect(x, y, cell.width(), cell.height()).contains(ink));
        // "H" has no descender, so its lowest row is the last one above the baseline. With y = 4
        // and an ascent of 15, for example, that is row 18.
        EXPECT_EQ(ink.bottom(), y + QFontMetrics(c.Font().toQFont()).ascent() - 1);
    }
}

TEST(Canvas, PathsFillWithTheWindingRuleAndPolygonsWithTheAlternateRule)
{
    // A pentagram drawn as one figure: the pentagon in its middle is inside by the winding
    // rule and outside by the alternate rule.
    const QList<TPoint> star = {{20, 1}, {32, 38}, {1, 15}, {39, 15}, {8, 38}};
    auto path = whiteBitmap(40, 40);
    Canvas& c = path->GetCanvas();
    c.Brush().SetColor(clBlue);
    c.BeginPath();
    // Between BeginPath and EndPath, MoveTo and LineTo only record. The last LineTo returns to the
    // first point and closes the star.
    c.MoveTo(star[0].X, star[0].Y);
    for (int i = 1; i < 5; ++i)
        c.LineTo(star[i].X, star[i].Y);
    c.LineTo(star[0].X, star[0].Y);
    c.EndPath();
    EXPECT_TRUE(Painted(c, clWhite).isEmpty());  // recording draws nothing
    c.FillPath();
    EXPECT_EQ(c.Pixels(20, 22), clBlue);  // the middle
    EXPECT_EQ(c.Pixels(20, 6), clBlue);   // a point of the star
    EXPECT_EQ(c.Pixels(3, 35), clWhite);  // outside

    auto polygon = whiteBitmap(40, 40);
    Canvas& p = polygon->GetCanvas();
    // Polygon would also draw its outline, so the pen is cleared to leave the fill rule alone to
    // decide the colours.
    p.Pen().SetStyle(psClear);
    p.Brush().SetColor(clBlue);
    p.Polygon(star);
    // The star's outline runs twice around the middle. Two is not zero, so the winding rule fills
    // it, while the alternate rule sees an even number of crossings and leaves it out.
    EXPECT_EQ(p.Pixels(20, 22), clWhite);
    EXPECT_EQ(p.Pixels(20, 6), clBlue);

    // A second FillPath has nothing left to fill.
    c.Brush().SetColor(clRed);
    // FillPath used up the recorded path the first time. If it were still there, the middle would
    // now turn red.
    c.FillPath();
    EXPECT_EQ(c.Pixels(20, 22), clBlue);
}

TEST(Canvas, PixelsReadAndWriteColours)
{
    Bitmap bitmap(4, 3);
    Canvas& c = bitmap.GetCanvas();
    c.SetPixels(2, 1, RGB(10, 20, 30));
    // A system colour is resolved when it is written, so reading it back gives the plain RGB value
    // and not clBtnFace itself.
    c.SetPixels(0, 0, clBtnFace);
    c.SetPixels(9, 9, clRed);  // outside: ignored
    EXPECT_EQ(c.Pixels(2, 1), RGB(10, 20, 30));
    EXPECT_EQ(c.Pixels(0, 0), ColorToRGB(clBtnFace));
    // Reading outside the picture returns this value instead of failing. Column 4 is the first one
    // past a width of 4, so the limit itself is tested too.
    EXPECT_EQ(c.Pixels(-1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.Pixels(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.ClipRect(), TRect(0, 0, 4, 3));

    // A canvas without an image has an empty clip rectangle, ignores drawing and answers each read
    // as if it were outside the picture.
    Canvas empty;
    EXPECT_EQ(empty.ClipRect(), TRect());
    empty.Rectangle(0, 0, 5, 5);  // no image: nothing happens
    EXPECT_EQ(empty.Pixels(0, 0), 0xFFFFFFFFu);
}

TEST(Canvas, DrawSmoothBlendsWithConstantOpacity)
{
    Bitmap black(4, 4);  // new pixels are black
    auto target = whiteBitmap(4, 4);
    // An opacity of 128 out of 255 leaves 255 - 128 = 127 of the white under the black; the
    // tolerance of 1 allows for rounding. The last two arguments, high quality and edge fill, are
    // off.
    target->GetCanvas().DrawSmooth({0, 0, 4, 4}, black, 128, false, false);
    const TColor grey = target->GetCanvas().Pixels(2, 2);
    EXPECT_NEAR(GetRValue(grey), 127, 1);
    EXPECT_EQ(GetRValue(grey), GetBValue(grey));
}

TEST(Canvas, DrawSmoothTakesEdgeSamplesFromTheMirroredEdgeOnlyWithEdgeFill)
{
    Bitmap black(2, 2);
    for (bool edgeFill : {true, false}) {
        SCOPED_TRACE(edgeFill ? "edge fill" : "no edge fill");
        auto target = whiteBitmap(8, 8);
        // Enlarging 2 pixels to 8 puts the centre of destination pixel 0 at 0.125 in the source,
        // outside the first pixel's centre at 0.5. Linear interpolation would take 0.375 of its
        // value from beyond the edge and let about 96 of the white through, well above the limit
        // of 40.
        target->GetCanvas().DrawSmooth({0, 0, 8, 8}, black, 255, false, edgeFill);
        const Canvas& c = target->GetCanvas();
        // Pixel 4 samples at 1.125, between the two source centres, so it is black whatever
        // happens at the edges.
        EXPECT_EQ(c.Pixels(4, 4), clBlack);
        if (edgeFill)
            EXPECT_EQ(c.Pixels(0, 4), clBlack);
        else
            EXPECT_GT(GetRValue(c.Pixels(0, 4)), 40);  // blended with the transparent border
    }
}

// Each target pixel stands for 4 x 4 source pixels, 8 white and 8 black, with a mean of 127.5.
// Picking a single nearest pixel would give 0 or 255, far outside the tolerance of 20, which
// leaves room for the filter's weighting.
TEST(Canvas, DrawSmoothHighQualityAveragesWhenShrinking)
{
    Bitmap checker(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            checker.GetCanvas().SetPixels(x, y, (x + y) % 2 ? clWhite : clBlack);
    }
    auto target = whiteBitmap(2, 2);
    target->GetCanvas().DrawSmooth({0, 0, 2, 2}, checker, 255, true, false);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x)
            EXPECT_NEAR(GetRValue(target->GetCanvas().Pixels(x, y)), 128, 20) << x << "," << y;
    }
}
