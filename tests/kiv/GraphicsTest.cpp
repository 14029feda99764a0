/*
 * Checks drawing and geometry helpers by painting into small in-memory bitmaps and reading pixels
 * back, and by comparing returned rectangles, points and font sizes with worked-out values. The
 * copy tests first fill the destination with a background colour, run the copy, then collect the
 * changed pixels as a set of coordinates, so whole shapes can be compared at once. Other copy
 * tests inspect the strip list itself, whose length and order do not show in the pixels. Bitmaps
 * are created inside the tests, so no canvas state passes from one test to another.
 */
#include "kiv/Graphics.h"

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kiv;
using plat::TColor;
using plat::TRect;

namespace {

// The two colours must differ: a copied pixel is recognised by no longer having the background
// colour.
constexpr TColor kSource = 0x2060A0;
constexpr TColor kBackground = 0x0000FF;

void fill(plat::Bitmap& bitmap, TColor color)
{
    bitmap.GetCanvas().Brush().SetColor(color);
    // The right and bottom edges of a rectangle are exclusive, so width and height cover the
    // bitmap exactly.
    bitmap.GetCanvas().FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
}

// The pixels of the bitmap that no longer show `background`.
QSet<QPair<int, int>> copiedPixels(plat::Bitmap& bitmap, TColor background)
{
    QSet<QPair<int, int>> copied;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            // A source pixel that happened to equal the background would count as not copied, so
            // test images must avoid that colour.
            if (bitmap.GetCanvas().Pixels(x, y) != background)
                copied.insert({x, y});
        }
    }
    return copied;
}

}  // namespace

// Right and Bottom are the exclusive edges of the rectangle, so the width is 12 - 2 = 10 and the
// height 23 - 3 = 20.
TEST(RoundRectRecord, CreateFormsAndAccessors)
{
    TRoundRect r(2, 3, 12, 23, 4, 6);
    EXPECT_EQ(r.Rect, TRect(2, 3, 12, 23));
    EXPECT_EQ(r.RoundX, 4);
    EXPECT_EQ(r.RoundY, 6);
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.Right(), 12);
    EXPECT_EQ(r.Bottom(), 23);
    // One value sets both radii fields, replacing the unequal 4 and 6 from the constructor.
    r.SetXYRoundness(9);
    EXPECT_EQ(r.RoundX, 9);
    EXPECT_EQ(r.RoundY, 9);

    const TRoundRect made = RoundRect(TRect(1, 1, 5, 5), 7, 8);
    EXPECT_EQ(made.Rect, TRect(1, 1, 5, 5));
    EXPECT_EQ(made.RoundX, 7);
    EXPECT_EQ(made.RoundY, 8);
}

// The rectangle 5..15 grows by one pixel on each side, so columns and rows 4 to 15 are expected:
// 12 x 12 pixels.
TEST(CopyRoundRect, SquareCornersCopyTheRectangleWithAOnePixelMargin)
{
    plat::Bitmap from(20, 20), to(20, 20);
    fill(from, kSource);
    fill(to, kBackground);
    CopyRoundRect(from.GetCanvas(), TRoundRect(5, 5, 15, 15, 0, 0), to.GetCanvas(), TRect(5, 5, 15, 15), 0);

    QSet<QPair<int, int>> expected;
    for (int y = 4; y < 16; ++y) {
        for (int x = 4; x < 16; ++x)
            expected.insert({x, y});
    }
    // Comparing whole sets catches missing pixels as well as pixels painted outside the margin.
    EXPECT_EQ(copiedPixels(to, kBackground), expected);
    EXPECT_EQ(to.GetCanvas().Pixels(10, 10), kSource);
}

TEST(CopyRoundRect, ShrinkMovesBothRectanglesInwards)
{
    plat::Bitmap from(20, 20), to(20, 20);
    fill(from, kSource);
    fill(to, kBackground);
    // Shrunk by 3: the copy covers (8, 8, 12, 12) plus the margin.
    CopyRoundRect(from.GetCanvas(), TRoundRect(5, 5, 15, 15, 0, 0), to.GetCanvas(), TRect(5, 5, 15, 15), 3);
    const QSet<QPair<int, int>> copied = copiedPixels(to, kBackground);
    // Shrinking leaves 4 x 4 pixels, and the margin adds one on each side: 7 to 12 in both
    // directions, hence 6 x 6.
    EXPECT_EQ(copied.size(), 6 * 6);
    EXPECT_TRUE(copied.contains({7, 7}));
    EXPECT_TRUE(copied.contains({12, 12}));
    EXPECT_FALSE(copied.contains({6, 6}));
}

TEST(CopyRoundRect, CornersLargerThanTheRectangleAreClampedToIt)
{
    // Runs the same copy with different roundness on fresh bitmaps and returns the resulting
    // shape, so shapes can be compared with each other.
    const auto copy = [](int roundX, int roundY) {
        plat::Bitmap from(60, 40), to(60, 40);
        fill(from, kSource);
        fill(to, kBackground);
        CopyRoundRect(from.GetCanvas(), TRoundRect(10, 10, 50, 30, roundX, roundY), to.GetCanvas(),
                      TRect(10, 10, 50, 30), 0);
        return copiedPixels(to, kBackground);
    };
    const QSet<QPair<int, int>> clamped = copy(500, 300);
    // The rectangle is 40 x 20, so roundness 500 x 300 must give the same shape as 40 x 20.
    EXPECT_EQ(clamped, copy(40, 20));
    // An ellipse: the corners keep the background, the middle of every side is copied.
    EXPECT_FALSE(clamped.contains({10, 10}));
    EXPECT_FALSE(clamped.contains({49, 29}));
    EXPECT_TRUE(clamped.contains({30, 20}));
    EXPECT_TRUE(clamped.contains({10, 20}));
    EXPECT_TRUE(clamped.contains({49, 20}));
    EXPECT_TRUE(clamped.contains({30, 10}));
    EXPECT_TRUE(clamped.contains({30, 29}));
    // Guards against a copy that ignores roundness: the shapes above would then still equal each
    // other, but also the square-cornered one.
    EXPECT_NE(clamped, copy(0, 0));
}

TEST(CopyRoundRect, TwiceTheSizeScalesEveryStripAndKeepsTheOutside)
{
    // Each source pixel gets its own colour, so a strip taken from the wrong place shows up. 8 *
    // 29 = 232 still fits a byte, and the fixed 0x80 channel keeps the source colours apart from
    // the background.
    plat::Bitmap from(30, 30), to(60, 60);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x)
            from.GetCanvas().SetPixels(x, y, plat::RGB(quint8(8 * x), quint8(8 * y), 0x80));
    }
    fill(to, kBackground);
    CopyRoundRect(from.GetCanvas(), TRoundRect(0, 0, 30, 30, 12, 12), to.GetCanvas(), TRect(0, 0, 60, 60), 0);

    // At twice the size, destination pixel (x, y) must come from source pixel (x / 2, y / 2) in
    // integer division: columns 58 and 59 both show source column 29.
    const QSet<QPair<int, int>> copied = copiedPixels(to, kBackground);
    for (const auto& [x, y] : copied)
        ASSERT_EQ(to.GetCanvas().Pixels(x, y), from.GetCanvas().Pixels(x / 2, y / 2)) << x << "," << y;
    // Rounded corners stay the destination's, the straight edges and the middle are copied.
    for (const auto& corner : {QPair(0, 0), QPair(59, 0), QPair(0, 59), QPair(59, 59), QPair(1, 1)})
        EXPECT_FALSE(copied.contains(corner)) << corner.first << "," << corner.second;
    for (const auto& inside : {QPair(30, 30), QPair(0, 30), QPair(30, 0), QPair(59, 30), QPair(30, 59)})
        EXPECT_TRUE(copied.contains(inside)) << inside.first << "," << inside.second;
    // The shape is symmetric left to right and top to bottom.
    for (const auto& [x, y] : copied) {
        // Columns run from 0 to 59, so 59 - x is the mirrored column; rows work the same way.
        EXPECT_TRUE(copied.contains({59 - x, y})) << x << "," << y;
        EXPECT_TRUE(copied.contains({x, 59 - y})) << x << "," << y;
    }
}

// The expected counts follow 180 * n + 3, where n is 1 up to a largest dimension of 90 and 1 +
// round(largest / 90) above it. For 91 that is n = 2 and 363 copies; for 200 it is n = 3 and 543.
TEST(CopyRoundRect, CopyCountGrowsWithTheLargestDimension)
{
    const struct {
        TRoundRect from;
        TRect dest;
        // The same type as QList's size(), so the comparison below mixes no signed and unsigned
        // values.
        qsizetype copies;
    } cases[] = {
        {TRoundRect(0, 0, 90, 20, 10, 10), TRect(0, 0, 90, 20), 183},
        {TRoundRect(0, 0, 10, 10, 4, 4), TRect(0, 0, 10, 10), 183},
        {TRoundRect(0, 0, 91, 20, 10, 10), TRect(0, 0, 91, 20), 363},
        {TRoundRect(0, 0, 100, 20, 10, 10), TRect(0, 0, 134, 20), 363},
        {TRoundRect(0, 0, 200, 20, 10, 10), TRect(0, 0, 200, 20), 543},  // 200/90 rounds to 2
        {TRoundRect(0, 0, 50, 20, 10, 10), TRect(0, 0, 20, 134), 363},    // the destination counts too
        {TRoundRect(0, 0, 135, 20, 10, 10), TRect(0, 0, 135, 20), 543},   // 1.5 rounds to 2
        {TRoundRect(0, 0, 0, 20, 10, 10), TRect(0, 0, 50, 20), 0},        // no source width
        {TRoundRect(0, 0, 50, 0, 10, 10), TRect(0, 0, 50, 20), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyRoundRectStrips(c.from, c.dest, 0).size(), c.copies)
            << c.from.Width() << "x" << c.from.Height() << " -> " << c.dest.Width() << "x" << c.dest.Height();
    }
    // A shrink that eats the whole rectangle copies nothing.
    EXPECT_TRUE(CopyRoundRectStrips(TRoundRect(0, 0, 10, 10, 0, 0), TRect(0, 0, 10, 10), 5).isEmpty());
}

TEST(CopyRoundRect, MiddleBandSpansBothArcsEquators)
{
    // 40 x 20 with 10 x 10 corners: the band runs from the top equator (row 4) to the bottom
    // one, one pixel beyond each side.
    const QList<TRoundRectStrip> strips = CopyRoundRectStrips(TRoundRect(0, 0, 40, 20, 10, 10), TRect(0, 0, 40, 20), 0);
    // An assertion that stops the test, because front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(strips.size(), 183);
    EXPECT_EQ(strips.back().Source, TRect(-1, 4, 41, 16));
    // Source and destination have the same size here, so the strip must be identical on both
    // sides.
    EXPECT_EQ(strips.back().Dest, TRect(-1, 4, 41, 16));
    // The first strip of the upper sweep is the top row's span between the corners.
    EXPECT_EQ(strips.front().Source, TRect(4, -1, 36, 1));
}

// A ramp over 256 columns moves 255/256 per column and rounds up. Going up, column 1 is 0.996,
// which gives 1, and column 255 is 254.004, which gives 255. Going down, column 1 is 254.004,
// which gives 255 again, and column 255 is 0.996, which gives 1, so black is not reached.
TEST(GradHorizontal, RampsUseTheCeilingOfEachStep)
{
    const struct {
        TColor from;
        TColor to;
        int (*expected)(int column);
    } cases[] = {
        {0x000000, 0xFFFFFF, [](int i) { return i; }},
        {0xFFFFFF, 0x000000, [](int i) { return i == 0 ? 255 : 256 - i; }},
    };
    for (const auto& c : cases) {
        // The bitmap is larger than the gradient's rectangle, leaving green columns and rows
        // around it that reveal painting outside.
        plat::Bitmap bitmap(260, 6);
        fill(bitmap, 0x00FF00);
        GradHorizontal(bitmap.GetCanvas(), TRect(2, 1, 258, 5), c.from, c.to);
        for (int i = 0; i < 256; ++i) {
            const quint8 v = quint8(c.expected(i));
            // Rows 1 and 4 are the first and last rows of the rectangle, whose bottom edge 5 is
            // exclusive.
            ASSERT_EQ(bitmap.GetCanvas().Pixels(2 + i, 1), plat::RGB(v, v, v)) << "column " << i;
            ASSERT_EQ(bitmap.GetCanvas().Pixels(2 + i, 4), plat::RGB(v, v, v)) << "column " << i;
            // The end point of each line is not painted.
            ASSERT_EQ(bitmap.GetCanvas().Pixels(2 + i, 5), 0x00FF00u) << "column " << i;
        }
        EXPECT_EQ(bitmap.GetCanvas().Pixels(1, 2), 0x00FF00u);
        EXPECT_EQ(bitmap.GetCanvas().Pixels(258, 2), 0x00FF00u);
        // The gradient changes the canvas's pen and leaves it in the colour of the last column,
        // which callers that draw afterwards will see.
        const quint8 last = quint8(c.expected(255));
        EXPECT_EQ(bitmap.GetCanvas().Pen().Color(), plat::RGB(last, last, last));
    }
}

TEST(GradHorizontal, ChannelsMoveIndependentlyAndSystemColoursResolve)
{
    plat::Bitmap bitmap(4, 1);
    GradHorizontal(bitmap.GetCanvas(), TRect(0, 0, 4, 1), plat::RGB(0, 200, 100), plat::RGB(40, 0, 100));
    // Steps: red +10, green -50, blue 0.
    EXPECT_EQ(bitmap.GetCanvas().Pixels(0, 0), plat::RGB(0, 200, 100));
    // The difference is divided by the number of columns, 4, so the last column is three steps in:
    // 0 + 30, 200 - 150, 100. The end colour itself does not appear.
    EXPECT_EQ(bitmap.GetCanvas().Pixels(3, 0), plat::RGB(30, 50, 100));

    // With the same system colour at both ends the ramp is flat, so any column shows whether the
    // colour was turned into its real RGB value.
    GradHorizontal(bitmap.GetCanvas(), TRect(0, 0, 4, 1), plat::clBtnFace, plat::clBtnFace);
    EXPECT_EQ(bitmap.GetCanvas().Pixels(2, 0), plat::ColorToRGB(plat::clBtnFace));
}

TEST(GradHorizontal, EmptyOrInvertedWidthDrawsNothing)
{
    // Widths of 0 and -4. The marker colour set on the pen below shows that the pen is left alone
    // as well.
    for (const TRect& r : {TRect(5, 0, 5, 4), TRect(6, 0, 2, 4)}) {
        plat::Bitmap bitmap(8, 4);
        fill(bitmap, kBackground);
        bitmap.GetCanvas().Pen().SetColor(0x123456);
        GradHorizontal(bitmap.GetCanvas(), r, 0, 0xFFFFFF);
        EXPECT_TRUE(copiedPixels(bitmap, kBackground).isEmpty());
        EXPECT_EQ(bitmap.GetCanvas().Pen().Color(), 0x123456u);
    }
}

TEST(GetMaxFontSize, FindsTheLargestSizeThatFits)
{
    const QString text = QStringLiteral("Hello");
    plat::Bitmap scratch(1, 1);
    scratch.GetCanvas().Font() = plat::TFont(QStringLiteral("Segoe UI"), 8);
    // Measures on a separate canvas, so that changing the size here does not disturb the font of
    // the canvas under test.
    const auto extentAt = [&](int size) {
        scratch.GetCanvas().Font().SetSize(size);
        return scratch.GetCanvas().TextExtent(text);
    };

    plat::Bitmap bitmap(1, 1);
    plat::Canvas& canvas = bitmap.GetCanvas();
    canvas.Font() = plat::TFont(QStringLiteral("Segoe UI"), 8);
    // The box is the text's extent at size 30 plus two pixels, so 30 is known to fit and the
    // result may not be smaller.
    const QSize at30 = extentAt(30);
    const int size = GetMaxFontSize(canvas, text, at30.width() + 2, at30.height() + 2);
    // The size found is also left set on the canvas's font.
    EXPECT_EQ(canvas.Font().Size(), size);
    const QSize fits = extentAt(size);
    EXPECT_LE(fits.width(), at30.width() + 2);
    EXPECT_LE(fits.height(), at30.height() + 2);
    const QSize next = extentAt(size + 1);
    // One size more must reach or pass the box in some direction. Merely touching the edge counts
    // too, so the search may stop at an exact match.
    EXPECT_TRUE(next.width() >= at30.width() + 2 || next.height() >= at30.height() + 2) << size;
    EXPECT_GE(size, 30);
}

TEST(GetMaxFontSize, SmallBoxesEmptyTextAndTheFloor)
{
    plat::Bitmap bitmap(1, 1);
    plat::Canvas& canvas = bitmap.GetCanvas();
    canvas.Font() = plat::TFont(QStringLiteral("Segoe UI"), 7);

    // Empty text returns 0 and leaves the font at 7, whereas a box that is too small ends at size
    // 1 and sets it.
    EXPECT_EQ(GetMaxFontSize(canvas, QString(), 100, 100), 0);
    EXPECT_EQ(canvas.Font().Size(), 7);

    EXPECT_EQ(GetMaxFontSize(canvas, QStringLiteral("Wide text"), 1, 1), 1);
    EXPECT_EQ(canvas.Font().Size(), 1);

    // Too small for 11 points: the first size measured. The result shrinks below it.
    canvas.Font().SetSize(11);
    const QSize at11 = canvas.TextExtent(QStringLiteral("Text"));
    // One pixel narrower than the text at size 11, so 11 cannot fit and the result must be 10 or
    // less.
    const int size = GetMaxFontSize(canvas, QStringLiteral("Text"), at11.width() - 1, at11.height());
    EXPECT_LE(size, 10);
    EXPECT_GE(size, 1);
    EXPECT_EQ(canvas.Font().Size(), size);
    EXPECT_LE(canvas.TextWidth(QStringLiteral("Text")), at11.width() - 1);
}

TEST(GetDrawModeRect, PlacesTheImageForEveryMode)
{
    // For the 200 x 100 image, fitting scales by 0.5 to 100 x 50, and centring adds (100 - 50) / 2
    // = 25 to the top: 45. Filling keeps 200 x 100, and centring moves the left edge to 10 - 50 =
    // -40. The 50 x 100 image fills at twice its size, 100 x 200, with the top at 20 - 50 = -30.
    plat::Bitmap wide(200, 100), odd(51, 51), tall(50, 100);
    const TRect target(10, 20, 110, 120);  // 100 x 100
    const struct {
        const plat::Graphic* image;
        TDrawMode mode;
        TRect expected;
    } cases[] = {
        {&wide, dmFit, TRect(10, 20, 110, 70)},
        {&wide, dmCenterFit, TRect(10, 45, 110, 95)},
        {&wide, dmFill, TRect(10, 20, 210, 120)},
        {&wide, dmCenterFill, TRect(-40, 20, 160, 120)},
        {&wide, dmStretch, target},
        {&wide, dmTile, target},
        {&wide, dmNormal, TRect(10, 20, 210, 120)},
        {&wide, dmCenter, TRect(-40, 20, 160, 120)},
        {&odd, dmCenter, TRect(35, 45, 85, 95)},  // 51 loses one pixel: 50 x 50
        {&tall, dmFit, TRect(10, 20, 60, 120)},
        {&tall, dmCenterFit, TRect(35, 20, 85, 120)},
        {&tall, dmFill, TRect(10, 20, 110, 220)},
        {&tall, dmCenterFill, TRect(10, -30, 110, 170)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDrawModeRect(target, c.image, c.mode), c.expected)
            << "mode " << int(c.mode) << " image " << c.image->Width() << "x" << c.image->Height();
    }
}

TEST(GetDrawModeRect, ZeroSizedImagesFailInTheScalingModesOnly)
{
    plat::Bitmap empty(0, 0), flat(40, 0);
    const TRect target(0, 0, 100, 100);
    // Scaling modes divide by the image's dimensions, so a zero size raises a math error instead
    // of giving a rectangle.
    for (TDrawMode mode : {dmFill, dmFit, dmCenterFill, dmCenterFit})
        EXPECT_THROW(GetDrawModeRect(target, &empty, mode), plat::EMathError) << int(mode);
    EXPECT_THROW(GetDrawModeRect(target, &flat, dmFill), plat::EZeroDivide);
    // Modes that do not scale accept an empty image: centring gives an empty rectangle at the
    // target's middle, and stretching returns the target. A null image gives an empty rectangle
    // even in a scaling mode.
    EXPECT_EQ(GetDrawModeRect(target, &empty, dmCenter), TRect(50, 50, 50, 50));
    EXPECT_EQ(GetDrawModeRect(target, &empty, dmStretch), target);
    EXPECT_EQ(GetDrawModeRect(target, nullptr, dmFit), TRect());
}

// The distance is a 3-4-5 triangle, taken in both directions because the order of the points must
// not matter.
TEST(PointHelpers, DistanceAndRotation)
{
    EXPECT_DOUBLE_EQ(DistancePoints(1, 2, 4, 6), 5.0);
    EXPECT_DOUBLE_EQ(DistancePoints(4, 6, 1, 2), 5.0);

    const struct {
        plat::TPoint point;
        plat::TPoint centre;
        double degrees;
        // Given separately from the point, whose real distance from the centre is 10 in these
        // cases, or 0 where it lies on the centre.
        double radius;
        plat::TPoint expected;
    } cases[] = {
        {{110, 50}, {100, 50}, 90, -1, {100, 60}},  // clockwise on screen: right turns down
        {{110, 50}, {100, 50}, 180, -1, {90, 50}},
        {{110, 50}, {100, 50}, -90, -1, {100, 40}},
        {{110, 50}, {100, 50}, 90, 3, {100, 60}},   // any radius gives the same point
        {{110, 50}, {100, 50}, 45, -1, {107, 57}},  // 7.07 rounds to 7
        {{100, 50}, {100, 50}, 30, -1, {100, 50}},  // on the centre
        {{110, 50}, {100, 50}, 90, 0, {100, 60}},   // a radius of 0 given
    };
    for (const auto& c : cases) {
        const plat::TPoint p = RotatePointAroundPoint(c.point, c.centre, c.degrees, c.radius);
        EXPECT_EQ(p, c.expected) << c.degrees << " r " << c.radius << " -> " << p.X << "," << p.Y;
    }
}
