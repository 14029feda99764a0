/*
 * Checks a bitmap from two sides: bytes written straight into its rows and shapes drawn through
 * its canvas must describe the same picture. The tests cover memory layout, resizing, copying,
 * alpha formats, transparent colours, stretched drawing and loading. Small helpers read or write
 * one pixel as four bytes, or make a bitmap of one colour. Where alpha arithmetic rounds, the
 * checks allow a small tolerance.
 */
#include "PixelProbe.h"

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstring>

using namespace plat;

namespace {

// Returns a pixel as blue, green, red, alpha. The step of 4 bytes fits 32-bit rows, so do not use
// this after a change to pf24bit.
std::array<quint8, 4> bytesAt(const Bitmap& bitmap, int x, int y)
{
    const quint8* p = bitmap.ScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Writes around the canvas, with the bytes stored as given whatever the alpha format. The caller
// must keep x inside the row.
void setBytes(Bitmap& bitmap, int x, int y, std::array<quint8, 4> bgra)
{
    std::memcpy(bitmap.ScanLine(y) + 4 * x, bgra.data(), 4);
}

std::unique_ptr<Bitmap> filled(int w, int h, TColor color)
{
    auto bitmap = std::make_unique<Bitmap>(w, h);
    bitmap->GetCanvas().Brush().SetColor(color);
    // The rectangle is left, top, right, bottom, with the right and bottom edges left out, so this
    // covers the whole bitmap.
    bitmap->GetCanvas().FillRect({0, 0, w, h});
    return bitmap;
}

}  // namespace

TEST(Bitmap, ScanLinesAreBlueGreenRedAlphaRows)
{
    Bitmap bitmap(3, 2);
    EXPECT_FALSE(bitmap.Empty());
    bitmap.GetCanvas().SetPixels(1, 1, RGB(10, 20, 30));
    EXPECT_EQ(bytesAt(bitmap, 1, 1), (std::array<quint8, 4>{30, 20, 10, 255}));
    setBytes(bitmap, 2, 0, {1, 2, 3, 255});
    EXPECT_EQ(bitmap.GetCanvas().Pixels(2, 0), RGB(3, 2, 1));

    bitmap.SetPixelFormat(pf24bit);
    // With 3 bytes a pixel, pixel 1 starts at byte 3 and has blue, green and red at 3, 4 and 5.
    // The row pointer is fetched after the format change because the row layout differs.
    const quint8* row = bitmap.ScanLine(1);
    EXPECT_EQ(row[3], 30);  // blue of pixel 1
    EXPECT_EQ(row[5], 10);  // red of pixel 1
    // The positive step also shows that rows run from top to bottom in memory.
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 12);  // 9 bytes padded to 12
    EXPECT_EQ(bitmap.GetCanvas().Pixels(2, 0), RGB(3, 2, 1));

    // The height is 2, so rows 0 and 1 are valid and both neighbours must be refused.
    EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphic);
    EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphic);
    EXPECT_TRUE(Bitmap().Empty());
}

TEST(Bitmap, SetSizeKeepsTheTopLeftAndStartsNewPixelsBlackOrTransparent)
{
    auto bitmap = filled(2, 2, clRed);
    // Alpha is still ignored here, so new pixels start as opaque black. Under afDefined below they
    // start as four zero bytes, which is fully transparent.
    bitmap->SetSize(3, 3);
    EXPECT_EQ(bitmap->GetCanvas().Pixels(1, 1), clRed);
    EXPECT_EQ(bytesAt(*bitmap, 2, 2), (std::array<quint8, 4>{0, 0, 0, 255}));

    bitmap->SetAlphaFormat(afDefined);
    bitmap->SetSize(4, 4);
    EXPECT_EQ(bitmap->GetCanvas().Pixels(0, 0), clRed);
    EXPECT_EQ(bytesAt(*bitmap, 3, 3), (std::array<quint8, 4>{0, 0, 0, 0}));

    // One zero side is enough to make the bitmap empty, and its canvas must still accept calls.
    bitmap->SetSize(0, 5);
    EXPECT_TRUE(bitmap->Empty());
    bitmap->GetCanvas().Rectangle(0, 0, 5, 5);  // drawing on nothing does nothing
}

// The canvas keeps one painter open; direct pixel writes in between and copies taken while
// it is open must all see the right pixels.
TEST(Bitmap, CopiesTakenWhileDrawingStayIndependent)
{
    auto bitmap = filled(20, 10, clWhite);
    Canvas& c = bitmap->GetCanvas();
    c.Brush().SetColor(clBlue);
    // Without an outline the polygons are just their blue fill, so the pixels probed between and
    // beside them stay untouched.
    c.Pen().SetStyle(psClear);
    c.Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});  // through the painter
    setBytes(*bitmap, 10, 5, {0, 0, 255, 255});   // straight into memory

    // Three kinds of copy are taken after both writes and before the next drawing. They must hold
    // the blue at 2, 2 and the red at 10, 5, yet stay white at 14, 2, which is painted later.
    const std::unique_ptr<Graphic> clone = bitmap->Clone();
    Bitmap assigned;
    assigned.Assign(*bitmap);
    const QImage snapshot = bitmap->Image();

    c.Polygon({{12, 0}, {16, 0}, {16, 4}, {12, 4}});
    c.SetPixels(18, 8, clLime);

    ASSERT_NE(dynamic_cast<const Bitmap*>(clone.get()), nullptr);
    for (const QImage& image : {clone->ToImage(), assigned.ToImage()}) {
        EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(10, 5), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(14, 2), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(18, 8), qRgb(255, 255, 255));
    }
    EXPECT_EQ(snapshot.pixel(14, 2), qRgb(255, 255, 255));
    EXPECT_EQ(c.Pixels(14, 2), clBlue);
    EXPECT_EQ(c.Pixels(18, 8), clLime);
}

TEST(Bitmap, AlphaFormatDecidesHowTheBytesCount)
{
    Bitmap bitmap(1, 1);
    bitmap.SetAlphaFormat(afDefined);
    setBytes(bitmap, 0, 0, {200, 100, 50, 128});

    // Here 200 * 128 / 255 is about 100 and 50 * 128 / 255 about 25, while alpha itself is not
    // scaled.
    bitmap.SetAlphaFormat(afPremultiplied);  // premultiplied: the colour bytes scale with alpha
    const auto premultiplied = bytesAt(bitmap, 0, 0);
    EXPECT_NEAR(premultiplied[0], 100, 1);
    EXPECT_NEAR(premultiplied[2], 25, 1);
    EXPECT_EQ(premultiplied[3], 128);

    bitmap.SetAlphaFormat(afDefined);
    const auto straight = bytesAt(bitmap, 0, 0);
    // Going back, 100 * 255 / 128 is about 199: the round trip loses a little, hence the wider
    // tolerance of 2.
    EXPECT_NEAR(straight[0], 200, 2);
    EXPECT_NEAR(straight[2], 50, 2);

    bitmap.SetAlphaFormat(afIgnored);  // the colour stays, alpha counts no more
    EXPECT_EQ(bytesAt(bitmap, 0, 0)[3], 255);
    EXPECT_NEAR(bytesAt(bitmap, 0, 0)[0], 200, 2);

    // Alpha became 255 in the step before, so the earlier 128 does not come back.
    bitmap.SetAlphaFormat(afDefined);  // from ignored: the bytes as they are
    EXPECT_EQ(bytesAt(bitmap, 0, 0)[3], 255);
}

TEST(Bitmap, DrawingHonoursTheAlphaFormat)
{
    // One black pixel with alpha 128 (colour bytes 0 in both alpha forms).
    const struct {
        TAlphaFormat format;
        // With alpha ignored the black pixel hides the white completely and gives 0. Otherwise 255
        // * (255 - 128) / 255 = 127 of the white shows through.
        int expectedGrey;
    } cases[] = {{afIgnored, 0}, {afDefined, 127}, {afPremultiplied, 127}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.format));
        Bitmap source(1, 1);
        source.SetAlphaFormat(k.format);
        setBytes(source, 0, 0, {0, 0, 0, 128});
        EXPECT_EQ(bytesAt(source, 0, 0)[3], 128);  // the bytes are what was written
        auto target = filled(2, 2, clWhite);
        target->GetCanvas().Draw(0, 0, source);
        EXPECT_NEAR(GetRValue(target->GetCanvas().Pixels(0, 0)), k.expectedGrey, 1);
        // The source is one pixel in size, so the opposite corner must stay white.
        EXPECT_EQ(target->GetCanvas().Pixels(1, 1), clWhite);
    }
}

TEST(Bitmap, DrawTransparentBlendsWithAConstantOpacity)
{
    auto black = filled(2, 2, clBlack);
    auto target = filled(2, 2, clWhite);
    // Black at opacity 64 out of 255 leaves 255 * (255 - 64) / 255 = 191 of the white.
    black->DrawTransparent(target->GetCanvas(), {0, 0, 2, 2}, 64);
    EXPECT_NEAR(GetRValue(target->GetCanvas().Pixels(1, 1)), 191, 1);
}

TEST(Bitmap, StretchDrawUsesNearestPixels)
{
    Bitmap source(2, 2);
    source.GetCanvas().SetPixels(0, 0, clRed);
    source.GetCanvas().SetPixels(1, 0, clLime);
    source.GetCanvas().SetPixels(0, 1, clBlue);
    source.GetCanvas().SetPixels(1, 1, clYellow);
    auto target = filled(6, 4, clWhite);
    // The destination runs from x 1 up to, but not including, 5. That makes it 4 by 4, so each
    // source pixel becomes a 2 by 2 block with no mixed colours at the seams, and columns 0 and 5
    // stay white.
    target->GetCanvas().StretchDraw({1, 0, 5, 4}, source);
    EXPECT_EQ(pixelprobe::Art(target->GetCanvas(), {{clWhite, '.'}, {clRed, 'r'}, {clLime, 'l'}, {clBlue, 'b'}, {clYellow, 'y'}}),
              QStringList({".rrll.", ".rrll.", ".bbyy.", ".bbyy."}));
}

TEST(Bitmap, TransparentColourIsLeftOutWhenDrawn)
{
    Bitmap source(2, 2);
    source.GetCanvas().SetPixels(0, 0, clRed);
    source.GetCanvas().SetPixels(1, 0, clLime);
    source.GetCanvas().SetPixels(0, 1, clBlue);  // bottom-left: the automatic key
    source.GetCanvas().SetPixels(1, 1, clBlue);
    EXPECT_EQ(source.TransparentMode(), tmAuto);
    EXPECT_EQ(source.TransparentColor(), clBlue);

    // Draws on a fresh white target, so pixels that are left out show as dots and nothing carries
    // over from an earlier call.
    auto draw = [&] {
        auto target = filled(2, 2, clWhite);
        target->GetCanvas().Draw(0, 0, source);
        return pixelprobe::Art(target->GetCanvas(), {{clWhite, '.'}, {clRed, 'r'}, {clLime, 'l'}, {clBlue, 'b'}});
    };
    EXPECT_EQ(draw(), QStringList({"rl", "bb"}));  // not transparent: all drawn
    source.SetTransparent(true);
    EXPECT_EQ(draw(), QStringList({"rl", ".."}));
    // Choosing a colour fixes the key: red drops out and the blue row is drawn again. Passing
    // clDefault below returns to the automatic key.
    source.SetTransparentColor(clRed);
    EXPECT_EQ(source.TransparentMode(), tmFixed);
    EXPECT_EQ(draw(), QStringList({".l", "bb"}));
    source.SetTransparentColor(clDefault);
    EXPECT_EQ(source.TransparentMode(), tmAuto);
    EXPECT_EQ(draw(), QStringList({"rl", ".."}));
}

TEST(Bitmap, AssignTakesFormatsAndTransparencyOrADecodedPicture)
{
    Bitmap source(2, 1);
    source.SetAlphaFormat(afPremultiplied);
    source.SetTransparent(true);
    source.SetTransparentColor(clLime);
    Bitmap copy;
    copy.Assign(source);
    EXPECT_EQ(copy.AlphaFormat(), afPremultiplied);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentColor(), clLime);
    EXPECT_EQ(copy.Width(), 2);

    QImage withAlpha(2, 1, QImage::Format_ARGB32);
    withAlpha.setPixel(0, 0, qRgba(255, 0, 0, 40));
    withAlpha.setPixel(1, 0, qRgba(0, 0, 255, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(withAlpha.save(&buffer, "PNG"));
    PngImage image;
    image.LoadFromData(png);
    // The copy was premultiplied until now, and the decoded picture replaces that with straight
    // alpha. Red therefore stays 255 at alpha 40; premultiplied it would be 255 * 40 / 255 = 40.
    copy.Assign(image);
    EXPECT_EQ(copy.AlphaFormat(), afDefined);
    EXPECT_EQ(copy.PixelFormat(), pf32bit);
    EXPECT_EQ(bytesAt(copy, 0, 0), (std::array<quint8, 4>{0, 0, 255, 40}));
}

TEST(Bitmap, LoadFromFileReadsBitmapsAndReportsFailures)
{
    QTemporaryDir dir;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 0, 0));
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(picture.save(path, "BMP"));

    Bitmap bitmap;
    bitmap.LoadFromFile(path);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    // The saved picture has no alpha channel, so it loads with alpha ignored.
    EXPECT_EQ(bitmap.AlphaFormat(), afIgnored);
    EXPECT_EQ(bitmap.GetCanvas().Pixels(2, 1), RGB(200, 0, 0));
    EXPECT_EQ(bitmap.GetCanvas().Pixels(0, 0), RGB(10, 20, 30));

    // A file that is missing and a file that cannot be decoded raise different exceptions, so
    // callers can tell them apart.
    EXPECT_THROW(bitmap.LoadFromFile(dir.filePath(QStringLiteral("missing.bmp"))), EInOutError);
    QFile text(dir.filePath(QStringLiteral("text.bmp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes out the buffered text, so the load below meets real content that is no
    // picture, not an empty file.
    text.close();
    EXPECT_THROW(bitmap.LoadFromFile(text.fileName()), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 3);  // the failed load left the picture alone
}
