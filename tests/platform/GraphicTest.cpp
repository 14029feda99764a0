/*
 * Exercises PNG decoding and the Picture class that chooses a graphic by file extension. PNG input
 * is assembled in memory: a PngSpec goes through makePng, which hands header, palette,
 * transparency and compressed rows to chunk for their length and checksum. The PngImage tests load
 * those bytes directly, while the Picture tests write them to a temporary directory and load them
 * by path. The format registry is static and outlives a single test, so the test that changes it
 * also restores it.
 */
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Graphic.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace plat;

namespace {

// PNG files built chunk by chunk, so every header, palette and transparency case is exact.
quint32 crc32(const QByteArray& data)
{
    // Bitwise CRC-32 in the reflected form PNG uses: start from all ones, shift right, complement
    // at the end. The term 0u - (crc & 1u) is a mask, all ones when the low bit is set and zero
    // otherwise, so the polynomial is applied without a branch.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& body)
{
    // The checksum covers type and body but not the length, so those two are joined first. The
    // length field counts the body alone.
    const QByteArray typed = QByteArray(type) + body;
    return bigEndian(quint32(body.size())) + typed + bigEndian(crc32(typed));
}

// The defaults describe one 8-bit RGBA pixel. Nothing checks that rows fits the size, depth and
// colour type, so a caller that changes one must keep the others in step.
struct PngSpec {
    int width = 1;
    int height = 1;
    quint8 bitDepth = 8;
    quint8 colorType = 6;
    QByteArray palette;       // PLTE body
    QByteArray transparency;  // tRNS body
    QByteArray rows;          // raw pixel bytes, one filter byte (0) before each row
};

QByteArray makePng(const PngSpec& spec)
{
    // The header body must come to 13 bytes: two 4-byte sizes, depth, colour type, and three zeros
    // for compression, filter and interlace method.
    QByteArray header = bigEndian(quint32(spec.width)) + bigEndian(quint32(spec.height));
    header += char(spec.bitDepth);
    header += char(spec.colorType);
    header += QByteArray(3, '\0');
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", header);
    // PNG wants the palette before the transparency and both before the image data. An empty body
    // leaves its chunk out, which is how a case asks for an image without one.
    if (!spec.palette.isEmpty())
        png += chunk("PLTE", spec.palette);
    if (!spec.transparency.isEmpty())
        png += chunk("tRNS", spec.transparency);
    png += chunk("IDAT", qCompress(spec.rows).mid(4));  // a zlib stream without Qt's length prefix
    return png + chunk("IEND", {});
}

// Two pixels of a palette of red, green and blue: entry 1 half transparent, entry 2 not listed.
PngSpec palettePng()
{
    PngSpec spec;
    spec.width = 2;
    spec.colorType = PngImage::ColorPalette;
    spec.palette = QByteArray::fromHex("ff000000ff000000ff");
    spec.transparency = QByteArray::fromHex("ff80");
    // One row: filter byte 0, then the indices 1 and 2. Entry 0 is not used by a pixel, so a
    // decoder that mixed up the filter byte and the first index would show red.
    spec.rows = QByteArray::fromHex("000102");
    return spec;
}


}  // namespace

TEST(PngImage, PaletteImageTellsItsEntriesTransparencyAndIndices)
{
    PngImage png;
    png.LoadFromData(makePng(palettePng()));
    EXPECT_EQ(png.Width(), 2);
    EXPECT_EQ(png.Height(), 1);
    EXPECT_EQ(png.ColorType(), PngImage::ColorPalette);
    EXPECT_EQ(png.BitDepth(), 8);
    EXPECT_EQ(png.Palette(), QList<QRgb>({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}));
    EXPECT_EQ(png.PaletteAlpha(0), 255);
    EXPECT_EQ(png.PaletteAlpha(1), 128);
    EXPECT_EQ(png.PaletteAlpha(2), 255);  // beyond the transparency chunk
    // An index below the palette gets the same answer as one past the transparency list: opaque.
    EXPECT_EQ(png.PaletteAlpha(-1), 255);
    EXPECT_EQ(png.PaletteIndex(0, 0), 1);
    EXPECT_EQ(png.PaletteIndex(1, 0), 2);
    // The image is 2 pixels wide, so x = 2 is the first column outside it and yields -1 rather
    // than an index.
    EXPECT_EQ(png.PaletteIndex(2, 0), -1);
    // Alpha 0x80 is neither 0 nor 255, so on/off transparency can't express it and the mode is
    // partial.
    EXPECT_EQ(png.TransparencyMode(), ptmPartial);
    // The decoded pixels carry the entries' alpha.
    EXPECT_EQ(png.ToImage().pixel(0, 0), qRgba(0, 255, 0, 128));
    EXPECT_EQ(png.ToImage().pixel(1, 0), qRgba(0, 0, 255, 255));
}

TEST(PngImage, TransparencyModeFollowsColourTypeAndTransparencyChunk)
{
    // The mode follows what the file can express, not the pixels shown. An alpha channel gives
    // ptmPartial. A single transparent colour gives ptmBit; its six bytes are three 16-bit
    // samples, 00ff 0000 0000 for red. A palette whose listed alphas are just 00 and ff also gives
    // ptmBit.
    const struct {
        const char* name;
        quint8 colorType;
        QByteArray palette;
        QByteArray transparency;
        QByteArray rows;
        TPngTransparencyMode expected;
    } cases[] = {
        {"RGB with alpha", PngImage::ColorRGBAlpha, {}, {}, QByteArray::fromHex("00ff000080"), ptmPartial},
        {"grey with alpha", PngImage::ColorGrayscaleAlpha, {}, {}, QByteArray::fromHex("008040"), ptmPartial},
        {"RGB", PngImage::ColorRGB, {}, {}, QByteArray::fromHex("00ff0000"), ptmNone},
        {"RGB with a transparent colour", PngImage::ColorRGB, {}, QByteArray::fromHex("00ff00000000"),
         QByteArray::fromHex("00ff0000"), ptmBit},
        {"grey", PngImage::ColorGrayscale, {}, {}, QByteArray::fromHex("0080"), ptmNone},
        {"palette", PngImage::ColorPalette, QByteArray::fromHex("ff0000"), {}, QByteArray::fromHex("0000"), ptmNone},
        {"palette with whole entries transparent", PngImage::ColorPalette, QByteArray::fromHex("ff000000ff00"),
         QByteArray::fromHex("00ff"), QByteArray::fromHex("0001"), ptmBit},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Width, height and bit depth keep their defaults, so the rows of each case hold one
        // filter byte and one pixel.
        PngSpec spec;
        spec.colorType = k.colorType;
        spec.palette = k.palette;
        spec.transparency = k.transparency;
        spec.rows = k.rows;
        PngImage png;
        png.LoadFromData(makePng(spec));
        EXPECT_EQ(png.ColorType(), k.colorType);
        EXPECT_EQ(png.TransparencyMode(), k.expected);
        // For a palette image the byte after the filter byte is the index itself, 1 in the last
        // case. Other colour types have no index and report -1.
        EXPECT_EQ(png.PaletteIndex(0, 0), k.colorType == PngImage::ColorPalette ? quint8(k.rows.at(1)) : -1);
    }
}

TEST(PngImage, MalformedDataIsAnInvalidGraphicAndLeavesTheImageAlone)
{
    PngImage png;
    // A good image is loaded first so that the failed loads below have something to spoil.
    png.LoadFromData(makePng(palettePng()));
    const QByteArray good = makePng(palettePng());
    // The signature, length and type take 16 bytes, so 20 leaves 4 of the 13 header bytes. The
    // last case keeps the letters IDAT and 6 bytes after them.
    const QByteArray bad[] = {
        QByteArray("not a png at all"),
        good.left(20),                                    // header chunk cut short
        QByteArray::fromHex("89504e470d0a1a0a") + chunk("IEND", {}),  // no header
        good.left(good.indexOf("IDAT") + 10),              // image data cut short
    };
    for (const QByteArray& bytes : bad) {
        EXPECT_THROW(png.LoadFromData(bytes), EInvalidGraphic);
        EXPECT_EQ(png.ColorType(), PngImage::ColorPalette);
        EXPECT_EQ(png.Width(), 2);
    }
}

TEST(PngImage, DrawsWithItsAlpha)
{
    PngImage png;
    png.LoadFromData(makePng(palettePng()));
    Bitmap target(2, 1);
    target.GetCanvas().Brush().SetColor(clWhite);
    target.GetCanvas().FillRect({0, 0, 2, 1});
    target.GetCanvas().Draw(0, 0, png);
    // Alpha 128 leaves 127/255 of the white in red: 255 * 127 / 255 = 127. The tolerance of 1
    // allows for rounding. Green is 255 in both source and background, so it must stay exact.
    EXPECT_NEAR(GetRValue(target.GetCanvas().Pixels(0, 0)), 127, 1);  // half green over white
    EXPECT_EQ(GetGValue(target.GetCanvas().Pixels(0, 0)), 255);
    EXPECT_EQ(target.GetCanvas().Pixels(1, 0), clBlue);
}

TEST(Picture, LoadsThroughTheFormatRegisteredForTheExtension)
{
    QTemporaryDir dir;
    // The upper-case extension checks that the lookup ignores case.
    const QString png = WriteFileIn(dir, QStringLiteral("icon.PNG"), makePng(palettePng()));
    // A 1 x 1 red GIF.
    const QString gif = WriteFileIn(
        dir, QStringLiteral("dot.gif"),
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAAAAACH5BAAAAAAALAAAAAABAAEAAAICRAEAOw=="));
    // The saved images differ in size, so the width and height checks show that a new graphic
    // replaced the previous one.
    QImage photo(4, 3, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpeg"));
    ASSERT_TRUE(photo.save(jpeg, "JPEG"));
    QImage drawing(5, 2, QImage::Format_RGB32);
    drawing.fill(Qt::green);
    const QString bmp = dir.filePath(QStringLiteral("drawing.bmp"));
    ASSERT_TRUE(drawing.save(bmp, "BMP"));

    Picture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);

    picture.LoadFromFile(png);
    EXPECT_NE(dynamic_cast<PngImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 2);

    picture.LoadFromFile(gif);
    // A fatal check, because the next line dereferences the graphic.
    ASSERT_NE(dynamic_cast<GifImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->ToImage().pixel(0, 0), qRgb(255, 0, 0));

    picture.LoadFromFile(jpeg);
    EXPECT_NE(dynamic_cast<JpegImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Height(), 3);

    picture.LoadFromFile(bmp);
    EXPECT_NE(dynamic_cast<Bitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 5);

    // Failures leave the loaded graphic in place.
    EXPECT_THROW(picture.LoadFromFile(dir.filePath(QStringLiteral("picture.xyz"))), EInvalidGraphic);
    // An unreadable file is reported as an I/O error, whereas an unknown extension or wrong
    // contents is an invalid graphic.
    EXPECT_THROW(picture.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))), EInOutError);
    EXPECT_THROW(picture.LoadFromFile(WriteFileIn(dir, QStringLiteral("fake.png"), "text")), EInvalidGraphic);
    // Still the 5-pixel-wide bitmap from the last successful load.
    EXPECT_EQ(picture.Width(), 5);
}

TEST(Picture, FormatRegistryAddsReplacesAndRemovesExtensions)
{
    // Kept for the comparison at the end, which also covers the order of the list.
    const QStringList defaults = Picture::FileFormatExtensions();
    for (const char* extension : {"png", "bmp", "jpg", "jpeg", "gif"})
        EXPECT_TRUE(defaults.contains(QLatin1String(extension))) << extension;

    QTemporaryDir dir;
    const QString path = WriteFileIn(dir, QStringLiteral("image.kivpic"), makePng(palettePng()));
    Picture picture;
    EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic);

    int firstFactoryCalls = 0, secondFactoryCalls = 0;
    // The factories capture local counters by reference, so they must be unregistered before this
    // test returns, or the registry would hold dangling references.
    Picture::RegisterFileFormat(QStringLiteral("kivpic"), QStringLiteral("Test pictures"), [&] {
        ++firstFactoryCalls;
        return std::make_unique<PngImage>();
    });
    picture.LoadFromFile(path);
    EXPECT_EQ(firstFactoryCalls, 1);
    Picture::RegisterFileFormat(QStringLiteral("KIVPIC"), QStringLiteral("Test pictures"), [&] {
        ++secondFactoryCalls;
        return std::make_unique<PngImage>();
    });
    picture.LoadFromFile(path);
    EXPECT_EQ(secondFactoryCalls, 1);  // the latest registration wins
    EXPECT_EQ(firstFactoryCalls, 1);

    // A format registered without an extension (for its class only) never matches a file.
    Picture::RegisterFileFormat(QString(), QString(), [] { return std::make_unique<PngImage>(); });
    EXPECT_THROW(picture.LoadFromFile(WriteFileIn(dir, QStringLiteral("noextension"), makePng(palettePng()))),
                 EInvalidGraphic);

    // One call removes both registrations of this extension: the load below fails instead of
    // falling back to the first factory.
    Picture::UnregisterFileFormat(QStringLiteral("kivpic"));
    Picture::UnregisterFileFormat(QString());
    EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic);
    EXPECT_EQ(Picture::FileFormatExtensions(), defaults);
}

TEST(Picture, CopiesOwnTheirGraphic)
{
    Picture original;
    auto bitmap = std::make_unique<Bitmap>(3, 2);
    // The pixel is set before the move, since SetGraphic takes over the pointer and leaves the
    // local one null.
    bitmap->GetCanvas().SetPixels(0, 0, clRed);
    original.SetGraphic(std::move(bitmap));

    Picture copy = original;
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_NE(copy.Graphic(), original.Graphic());
    // Painting the original blue after the copy shows that the pixels are separate too: the copy
    // stays red.
    static_cast<Bitmap*>(original.Graphic())->GetCanvas().SetPixels(0, 0, clBlue);
    EXPECT_EQ(copy.Graphic()->ToImage().pixel(0, 0), qRgb(255, 0, 0));

    // The cast gives the null an exact pointer type for Assign. A null graphic empties the
    // picture, which then has no size.
    copy.Assign(static_cast<const Graphic*>(nullptr));
    EXPECT_EQ(copy.Graphic(), nullptr);
    EXPECT_EQ(copy.Height(), 0);
}
