/*
 * Checks how a PNG or other graphic becomes a bitmap, and how bitmaps and graphics are drawn with
 * scaling and opacity. Small PNGs are described as raw samples, encoded in memory and decoded
 * again, so the code under test gets a real decoded image. Conversion results are compared byte by
 * byte in the scan lines, drawing results through canvas pixels. Exact comparison is kept for
 * copies and opaque areas; blended colours get a small tolerance.
 */
#include "kiv/VarHelpers.h"

#include "PngFixture.h"

#include "platform/Bitmap.h"
#include "platform/Graphic.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kiv;
using plat::TColor;
using plat::TRect;

namespace {

using pngfixture::bytes;

// Goes through the encoder and the PNG loader, so transparency mode and palette come from decoding
// and not from the fixture. The caller owns the image and must keep it alive while raw pointers
// from get() are in use.
std::unique_ptr<plat::PngImage> decode(const pngfixture::Png& png)
{
    auto image = std::make_unique<plat::PngImage>();
    image->LoadFromData(pngfixture::Encode(png));
    return image;
}

// A 3 x 1 palette image: entry 0 opaque, entry 1 half transparent, entry 2 invisible.
pngfixture::Png paletteWithPartialAlpha()
{
    pngfixture::Png png;
    png.Width = 3;
    png.ColorType = 3;
    // RGB triples, one per entry. Entry 1 differs from entry 0 by only one per channel, so their
    // results differ almost entirely through alpha.
    png.PaletteRgb = {200, 100, 50, 201, 101, 51, 10, 20, 30};
    png.Transparency = bytes({255, 128, 0});
    png.Samples = bytes({0, 1, 2});
    return png;
}

// Members follow the byte order of a 32-bit scan line. They are int so that a failed comparison
// prints numbers; bytes would be streamed as characters.
struct Bgra {
    int B, G, R, A;
    friend bool operator==(const Bgra&, const Bgra&) = default;
};

std::ostream& operator<<(std::ostream& out, const Bgra& p)
{
    return out << "BGRA(" << p.B << "," << p.G << "," << p.R << "," << p.A << ")";
}

// Valid only for a 32-bit bitmap, since the offset assumes four bytes per pixel: x = 2 reads bytes
// 8 to 11.
Bgra pixelBytes(const plat::Bitmap& bitmap, int x, int y)
{
    const quint8* p = bitmap.ScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

void fillWith(plat::Bitmap& bitmap, TColor color)
{
    bitmap.GetCanvas().Brush().SetColor(color);
    bitmap.GetCanvas().FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
}

// Compares red, green and blue separately, since blending may round a channel either way. The rest
// of the colour value is not looked at.
bool near(TColor actual, TColor expected, int tolerance = 2)
{
    const auto diff = [](int a, int b) { return std::abs(a - b); };
    return diff(plat::GetRValue(actual), plat::GetRValue(expected)) <= tolerance
        && diff(plat::GetGValue(actual), plat::GetGValue(expected)) <= tolerance
        && diff(plat::GetBValue(actual), plat::GetBValue(expected)) <= tolerance;
}

}  // namespace

TEST(PngImageAssignToBitmap, PartialTransparencyIsCopiedPixelByPixel)
{
    pngfixture::Png rgba;
    rgba.Width = 2;
    rgba.ColorType = 6;
    rgba.Samples = bytes({255, 128, 0, 128, 10, 20, 30, 255});
    // Two bytes per pixel, grey then alpha: grey 200 at alpha 100, then grey 7 at alpha 0.
    pngfixture::Png greyAlpha;
    greyAlpha.Width = 2;
    greyAlpha.ColorType = 4;
    greyAlpha.Samples = bytes({200, 100, 7, 0});

    // Straight rows keep the colour of an invisible pixel, as in {7, 7, 7, 0}; premultiplied rows
    // turn it to zero. Grey 200 at alpha 100 gives 200 * 100 / 255 = 78.4, stored as 78, and
    // palette blue 51 at alpha 128 gives 25.6, stored as 25, so rounding to nearest would fail.
    const struct {
        const char* name;
        pngfixture::Png png;
        bool premultiplied;
        QList<Bgra> expected;
    } cases[] = {
        {"palette straight", paletteWithPartialAlpha(), false, {{50, 100, 200, 255}, {51, 101, 201, 128}, {30, 20, 10, 0}}},
        // Half transparent: every colour byte halved, truncated.
        {"palette premultiplied", paletteWithPartialAlpha(), true, {{50, 100, 200, 255}, {25, 50, 100, 128}, {0, 0, 0, 0}}},
        {"rgba straight", rgba, false, {{0, 128, 255, 128}, {30, 20, 10, 255}}},
        {"rgba premultiplied", rgba, true, {{0, 64, 128, 128}, {30, 20, 10, 255}}},
        {"grey straight", greyAlpha, false, {{200, 200, 200, 100}, {7, 7, 7, 0}}},
        {"grey premultiplied", greyAlpha, true, {{78, 78, 78, 100}, {0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = decode(c.png);
        ASSERT_EQ(png->TransparencyMode(), plat::ptmPartial);
        // Starts with another size and a 24-bit format, so the checks below pass only if the call
        // replaces both.
        plat::Bitmap bitmap(5, 5);
        bitmap.SetPixelFormat(plat::pf24bit);
        PngImageAssignToBitmap(bitmap, png.get(), c.premultiplied);
        EXPECT_EQ(bitmap.Width(), c.png.Width);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(bitmap.PixelFormat(), plat::pf32bit);
        EXPECT_EQ(bitmap.AlphaFormat(), c.premultiplied ? plat::afPremultiplied : plat::afDefined);
        for (int x = 0; x < c.expected.size(); ++x)
            EXPECT_EQ(pixelBytes(bitmap, x, 0), c.expected[x]) << "pixel " << x;
    }
}

// These rows pass true for premultiplied, yet the expected alpha format is never afPremultiplied.
// The 16-bit row shows it in the bytes too: red stays 255 at alpha 128, where premultiplying would
// give 128.
TEST(PngImageAssignToBitmap, OtherPngsAreAssignedAsThePlatformConverts)
{
    pngfixture::Png rgb;
    rgb.ColorType = 2;
    rgb.Samples = bytes({10, 20, 30});
    pngfixture::Png onOff = paletteWithPartialAlpha();
    onOff.Transparency = bytes({255, 0, 0});  // whole entries only
    pngfixture::Png deep;
    deep.ColorType = 6;
    deep.BitDepth = 16;
    // PNG stores 16-bit samples high byte first, so the alpha 0x8000 comes out as 128 in eight
    // bits.
    deep.Samples = bytes({0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x00});  // red at half alpha

    const struct {
        const char* name;
        pngfixture::Png png;
        plat::TAlphaFormat alpha;
        Bgra first;
    } cases[] = {
        {"rgb", rgb, plat::afIgnored, {30, 20, 10, 255}},
        {"palette with on/off transparency", onOff, plat::afDefined, {50, 100, 200, 255}},
        {"16 bits per sample", deep, plat::afDefined, {0, 0, 255, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = decode(c.png);
        plat::Bitmap bitmap;
        PngImageAssignToBitmap(bitmap, png.get(), true);
        EXPECT_EQ(bitmap.Width(), c.png.Width);
        EXPECT_EQ(bitmap.AlphaFormat(), c.alpha);
        EXPECT_EQ(pixelBytes(bitmap, 0, 0), c.first);
    }
}

TEST(PngImageAssignToBitmap, AbsentOrEmptyPngLeavesAnEmptyBitmap)
{
    plat::Bitmap bitmap(4, 4);
    PngImageAssignToBitmap(bitmap, nullptr, true);
    EXPECT_TRUE(bitmap.Empty());

    // The first call emptied the bitmap. It gets a size again, or the second check would pass
    // without the call doing anything.
    bitmap.SetSize(4, 4);
    plat::PngImage never;
    PngImageAssignToBitmap(bitmap, &never, false);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(GraphicAssignToBitmap, PngsArePremultipliedAndOtherGraphicsCopied)
{
    const auto png = decode(paletteWithPartialAlpha());
    plat::Bitmap fromPng;
    GraphicAssignToBitmap(fromPng, png.get());
    EXPECT_EQ(fromPng.AlphaFormat(), plat::afPremultiplied);
    EXPECT_EQ(pixelBytes(fromPng, 1, 0), (Bgra{25, 50, 100, 128}));

    plat::Bitmap source(2, 2), copy;
    fillWith(source, 0x336699);
    GraphicAssignToBitmap(copy, &source);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.GetCanvas().Pixels(1, 1), 0x336699u);

    // The copy still holds the 2 x 2 picture here, so a null graphic has to clear it and not
    // merely be ignored.
    GraphicAssignToBitmap(copy, nullptr);
    EXPECT_TRUE(copy.Empty());
}

// The target rectangle is 4 x 4 like the picture, so nothing is resampled and exact colours can be
// expected. Right and bottom edges are exclusive: (5, 5) stays white.
TEST(DrawHighQuality, SameSizeCopiesAndOpacityBlends)
{
    plat::Bitmap picture(4, 4);
    fillWith(picture, 0x000000);
    // One marked pixel off the diagonal shows a swap of x and y or a wrong offset. Drawn at (1,
    // 1), it must land at (2, 3).
    picture.GetCanvas().SetPixels(1, 2, 0x0000FF);

    plat::Bitmap target(6, 6);
    fillWith(target, 0xFFFFFF);
    DrawHighQuality(target.GetCanvas(), TRect(1, 1, 5, 5), picture);
    EXPECT_EQ(target.GetCanvas().Pixels(0, 0), 0xFFFFFFu);
    EXPECT_EQ(target.GetCanvas().Pixels(1, 1), 0x000000u);
    EXPECT_EQ(target.GetCanvas().Pixels(2, 3), 0x0000FFu);
    EXPECT_EQ(target.GetCanvas().Pixels(5, 5), 0xFFFFFFu);

    // Black at opacity 100 over white: 255 - 100 = 155 left of the white.
    fillWith(target, 0xFFFFFF);
    DrawHighQuality(target.GetCanvas(), TRect(1, 1, 5, 5), picture, 100);
    EXPECT_TRUE(near(target.GetCanvas().Pixels(1, 1), 0x9B9B9B)) << std::hex << target.GetCanvas().Pixels(1, 1);
}

// A 2 x 2 picture is enlarged fourfold. The centre of target pixel (0, 0) maps to 0.125 in the
// source, outside the first source pixel's centre at 0.5, so interpolation there reaches past the
// picture's edge. Pixel (4, 4) lies far enough inside to be pure picture colour either way.
TEST(DrawHighQuality, EdgeFillDecidesWhatTheBorderSamples)
{
    plat::Bitmap picture(2, 2);
    fillWith(picture, 0x0000FF);
    for (const bool edgeFill : {false, true}) {
        plat::Bitmap target(8, 8);
        fillWith(target, 0xFFFFFF);
        DrawBitmapHighQuality(target.GetCanvas(), TRect(0, 0, 8, 8), picture, 255, false, edgeFill);
        EXPECT_EQ(target.GetCanvas().Pixels(4, 4), 0x0000FFu) << edgeFill;
        if (edgeFill)
            EXPECT_EQ(target.GetCanvas().Pixels(0, 0), 0x0000FFu);
        else
            EXPECT_NE(target.GetCanvas().Pixels(0, 0), 0x0000FFu);  // mixed with the transparent border
    }
}

TEST(DrawHighQuality, OtherGraphicsGoThroughAPremultipliedBitmap)
{
    const auto png = decode(paletteWithPartialAlpha());
    plat::Bitmap target(3, 1);
    fillWith(target, 0xFFFFFF);
    DrawHighQuality(target.GetCanvas(), TRect(0, 0, 3, 1), png.get());
    EXPECT_EQ(target.GetCanvas().Pixels(0, 0), plat::RGB(200, 100, 50));
    // Half of (201, 101, 51) over half of white.
    EXPECT_TRUE(near(target.GetCanvas().Pixels(1, 0), plat::RGB(228, 178, 152))) << std::hex << target.GetCanvas().Pixels(1, 0);
    EXPECT_EQ(target.GetCanvas().Pixels(2, 0), 0xFFFFFFu);

    // The cast picks the overload taking a graphic pointer. Null draws nothing, so the pixel from
    // the previous call must still be there.
    DrawHighQuality(target.GetCanvas(), TRect(0, 0, 3, 1), static_cast<const plat::Graphic*>(nullptr));
    EXPECT_EQ(target.GetCanvas().Pixels(0, 0), plat::RGB(200, 100, 50));
}

TEST(StretchDraw, OpacityChoosesTheWayTheGraphicIsDrawn)
{
    const auto png = decode(paletteWithPartialAlpha());
    plat::Bitmap black(3, 1);
    fillWith(black, 0x000000);
    // The PNG's own alpha and the opacity multiply: 128 * 128 / 255 is about 64, a quarter, so red
    // becomes 201 / 4 + 255 * 3 / 4, about 241. The opaque black bitmap at 128 leaves 255 - 128 =
    // 127 of the white. The graphic pointers are borrowed, so png and black must outlive the loop.
    const struct {
        const char* name;
        const plat::Graphic* graphic;
        quint8 opacity;
        TColor expected;  // of the half-transparent palette entry, or of black
    } cases[] = {
        {"png, opaque", png.get(), 255, plat::RGB(228, 178, 152)},
        {"png, half", png.get(), 128, plat::RGB(241, 216, 204)},  // a quarter of the colour
        {"bitmap, half", &black, 128, plat::RGB(127, 127, 127)},
        {"bitmap, opaque", &black, 255, plat::RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        plat::Bitmap target(6, 2);
        fillWith(target, 0xFFFFFF);
        StretchDraw(target.GetCanvas(), TRect(0, 0, 6, 2), c.graphic, c.opacity);
        // Stretched twice: column 2 and 3 show the second source column.
        const TColor actual = target.GetCanvas().Pixels(3, 1);
        EXPECT_TRUE(near(actual, c.expected)) << c.name << ": " << std::hex << actual;
    }

    plat::Bitmap target(2, 2);
    fillWith(target, 0x123456);
    // A null graphic with partial opacity must leave the target untouched as well.
    StretchDraw(target.GetCanvas(), TRect(0, 0, 2, 2), nullptr, 128);
    EXPECT_EQ(target.GetCanvas().Pixels(1, 1), 0x123456u);
}
