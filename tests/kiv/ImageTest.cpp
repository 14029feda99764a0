/*
 * Checks the image control by giving it small generated pictures and reading back the pixels it
 * draws, its placement rectangle and its opaque flag. The helpers at the top make coloured images
 * and pass them through encoded PNG bytes, so the control gets graphics that went through a
 * decoder. ImageTest holds the host widget, the control and a temporary folder, and GifTest adds
 * animated pictures on top of it. Tests that look at drawing set the options and the picture, then
 * probe through pixel(), which repaints first; tests of automatic repainting read Image() directly
 * instead.
 */
#include "kiv/Image.h"

#include "platform/Align.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/GifEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace kiv;
using plat::TRect;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
// Equal in all three channels and different from the probe colours, so the blending test can work
// out how much of the host shows through.
const QColor kHost(200, 200, 200);

// A picture whose left half is red and right half blue, so a probe tells which side it sees.
QImage halves(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    // The fill below writes a raw pixel value, which matches a QRgb only in 32-bit formats, so
    // pass RGB32 or ARGB32 here.
    QImage image(w, h, format);
    image.fill(kBlue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, kRed);
    return image;
}

QImage solid(int w, int h, QRgb color)
{
    // The format has an alpha channel even when the colour is fully opaque. A control showing such
    // a picture does not count as opaque, so coverage tests use halves() with its RGB32 default.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(color));
    return image;
}

QByteArray pngBytes(const QImage& image)
{
    // The buffer writes into this array through a pointer, so the array is declared first and
    // outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::unique_ptr<plat::PngImage> png(const QImage& image)
{
    auto graphic = std::make_unique<plat::PngImage>();
    graphic->LoadFromData(pngBytes(image));
    return graphic;
}

// A CImage of 100 x 100 on a grey host, with the files a test writes in a temporary folder.
class ImageTest : public testing::Test {
protected:
    ImageTest()
    {
        // Larger than the 100 x 100 control, so the control is never clipped by its host at that
        // size.
        host.resize(300, 200);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, kHost);
        host.setPalette(palette);
        // Makes the host paint its grey itself, which gives a half transparent picture a known
        // colour to blend with when the host is grabbed.
        host.setAutoFillBackground(true);
        image = new CImage(&host);
        image->SetBounds(0, 0, 100, 100);
    }

    // Returns the full path of the new file. The QFile closes when the function returns, so the
    // bytes are on disk before a test loads them.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Forces a repaint and reads the control's own image, not the host's, so uncovered places show
    // up as alpha 0 instead of grey. The repaint would hide a missing automatic one, so tests of
    // that must read Image() themselves.
    QRgb pixel(int x, int y)
    {
        image->Repaint();
        return image->Image().pixel(x, y);
    }

    QTemporaryDir dir;
    QWidget host;
    // A child of host, which deletes it; the fixture must not delete it as well.
    CImage* image;
};

TEST_F(ImageTest, StartsAsDesigned)
{
    CImage fresh;
    EXPECT_EQ(fresh.Width(), 150);
    EXPECT_EQ(fresh.Height(), 100);
    EXPECT_EQ(fresh.DrawMode(), dmCenterFit);
    EXPECT_EQ(fresh.Opacity(), 255);
    EXPECT_TRUE(fresh.Smooth());
    EXPECT_TRUE(fresh.Transparent());
    EXPECT_FALSE(fresh.TransparentGraphic());
    EXPECT_FALSE(fresh.GifSettings()->Enable());
    EXPECT_EQ(fresh.GifSettings()->AnimationSpeed(), 100);
    EXPECT_EQ(fresh.GifSettings()->Owner(), &fresh);
    EXPECT_FALSE(fresh.Opaque());
    // With no picture loaded the placement is the whole control.
    EXPECT_EQ(fresh.DestRect(), TRect(0, 0, 150, 100));
    EXPECT_TRUE(fresh.CanObserve(1));
    EXPECT_FALSE(fresh.CanObserve(2));
}

// One row of the placement table. Right and bottom in rect are exclusive edges, and the rect may
// reach outside the control: centring 200 in 100 gives left (100 - 200) / 2 = -50 and right 150.
struct Placement {
    TDrawMode mode;
    TRect rect;   // where a 200 x 100 picture lands in 100 x 100
    bool opaque;
    int probeY;   // a row inside the picture
    QRgb left;    // colour at x = 10 and x = 90 on that row
    QRgb right;
};

TEST_F(ImageTest, EightPlacementsOfAWidePicture)
{
    const Placement table[] = {
        {dmFill, TRect(0, 0, 200, 100), true, 50, kRed, kRed},
        {dmFit, TRect(0, 0, 100, 50), false, 25, kRed, kBlue},
        {dmStretch, TRect(0, 0, 100, 100), true, 50, kRed, kBlue},
        {dmCenter, TRect(-50, 0, 150, 100), true, 50, kRed, kBlue},
        {dmCenterFill, TRect(-50, 0, 150, 100), true, 50, kRed, kBlue},
        {dmCenterFit, TRect(0, 25, 100, 75), false, 50, kRed, kBlue},
        {dmNormal, TRect(0, 0, 200, 100), true, 50, kRed, kRed},
        {dmTile, TRect(0, 0, 100, 100), true, 50, kRed, kBlue},
    };
    image->Picture()->SetGraphic(png(halves(200, 100)));
    // Without smoothing no colours mix at the red and blue border or at the picture's edge, so the
    // exact comparisons below hold.
    image->SetSmooth(false);
    for (const Placement& p : table) {
        SCOPED_TRACE(int(p.mode));
        image->SetDrawMode(p.mode);
        EXPECT_EQ(image->DestRect(), p.rect);
        EXPECT_EQ(image->Opaque(), p.opaque);
        // With dmFill the control shows picture columns 0 to 99, all red, so both probes are red.
        // With dmCenter, x = 10 shows column 60 (red) and x = 90 shows column 140 (blue).
        EXPECT_EQ(pixel(10, p.probeY), p.left);
        EXPECT_EQ(pixel(90, p.probeY), p.right);
        // Drawn exactly inside the placement, transparent elsewhere.
        const QImage& shown = image->Image();
        // Counts the pixels where being fully opaque and lying inside the placement disagree, so
        // one number covers both gaps inside and paint outside.
        int misplaced = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                misplaced += (qAlpha(shown.pixel(x, y)) == 255) != p.rect.Contains(plat::TPoint(x, y));
        EXPECT_EQ(misplaced, 0);
    }
}

TEST_F(ImageTest, OpaqueOnlyWhenAFullColourPictureCoversTheControl)
{
    struct Case {
        QImage picture;
        TDrawMode mode;
        bool transparentGraphic;
        quint8 opacity;
        bool opaque;
    };
    // Each false row spoils one condition: the transparent flag, an alpha channel, an opacity just
    // below 255, or a placement that leaves strips free. The ARGB32 picture has no see-through
    // pixel, so the channel alone decides.
    const Case table[] = {
        {halves(200, 100), dmStretch, false, 255, true},
        {halves(200, 100), dmStretch, true, 255, false},
        {halves(200, 100, QImage::Format_ARGB32), dmStretch, false, 255, false},
        {halves(200, 100), dmStretch, false, 254, false},
        {halves(200, 100), dmCenterFit, false, 255, false},
        {halves(100, 100), dmCenterFit, false, 255, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.transparentGraphic << " " << int(c.opacity));
        image->SetDrawMode(c.mode);
        image->SetTransparentGraphic(c.transparentGraphic);
        image->SetOpacity(c.opacity);
        // Set after the options, so the new graphic has to pick up the transparent flag from the
        // control.
        image->Picture()->SetGraphic(png(c.picture));
        EXPECT_EQ(image->Opaque(), c.opaque);
        // A picture with an alpha channel reports itself transparent whatever the control asks;
        // otherwise it follows the control's flag.
        EXPECT_EQ(image->Picture()->Graphic()->Transparent(), !c.picture.hasAlphaChannel() ? c.transparentGraphic : true);
    }

    // The placement follows the size, and so does the coverage.
    image->SetTransparentGraphic(false);
    image->SetOpacity(255);
    image->SetDrawMode(dmCenterFit);
    image->Picture()->SetGraphic(png(halves(100, 100)));
    ASSERT_TRUE(image->Opaque());
    // The 100 x 100 picture still fits at full width but leaves 50 of the 150 rows free.
    image->SetBounds(0, 0, 100, 150);
    EXPECT_FALSE(image->Opaque());
    host.show();  // Qt tells a hidden widget of its new size only when it shows
    // Resizes through Qt instead of SetBounds, so the control must notice the new size by itself.
    // The square picture shrinks to 50 x 50 and covers it again.
    image->setGeometry(0, 0, 50, 50);
    EXPECT_TRUE(image->Opaque());
}

TEST_F(ImageTest, HalfOpacityBlendsWithWhatIsBeneath)
{
    image->Picture()->SetGraphic(png(solid(50, 50, kRed)));
    image->SetDrawMode(dmStretch);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        image->SetSmooth(smooth);
        image->SetOpacity(128);
        const QRgb own = pixel(50, 50);
        EXPECT_NEAR(qAlpha(own), 128, 1);
        // Full red times the opacity: 255 * 128 / 255 = 128.
        EXPECT_NEAR(qRed(own), 128, 1);  // premultiplied
        const QColor shown = host.grab().toImage().pixelColor(50, 50);
        // Half the picture plus half the host: red is about 128 + 200 * 127 / 255 = 228, while
        // green and blue get only the host's share, about 100.
        EXPECT_NEAR(shown.red(), (255 + 200) / 2, 2);
        EXPECT_NEAR(shown.green(), 100, 2);
        EXPECT_NEAR(shown.blue(), 100, 2);
    }
}

TEST_F(ImageTest, SmoothScalingAveragesWherePlainScalingPicks)
{
    // One-pixel stripes, 200 columns wide, so each of the control's 100 columns covers one black
    // and one white column.
    QImage stripes(200, 10, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 10; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    image->Picture()->SetGraphic(png(stripes));
    image->SetDrawMode(dmStretch);

    image->SetSmooth(false);
    const int plain = qRed(pixel(40, 50));
    // Plain scaling takes one source column, and either is acceptable; only a mixed grey would be
    // wrong.
    EXPECT_TRUE(plain == 0 || plain == 255) << plain;
    image->SetSmooth(true);
    EXPECT_NEAR(qRed(pixel(40, 50)), 128, 24);
}

TEST_F(ImageTest, AGraphicWithoutWidthTakesTheWholeControlAndDrawsNothing)
{
    auto empty = std::make_unique<plat::Bitmap>();
    // Zero width with a real height: the modes that keep proportions have no usable ratio here and
    // must fall back to the whole control.
    empty->SetSize(0, 40);
    image->Picture()->SetGraphic(std::move(empty));
    for (TDrawMode mode : {dmFill, dmFit, dmCenterFill, dmCenterFit}) {
        SCOPED_TRACE(int(mode));
        image->SetDrawMode(mode);
        EXPECT_EQ(image->DestRect(), TRect(0, 0, 100, 100));
        for (bool smooth : {false, true}) {
            image->SetSmooth(smooth);
            EXPECT_EQ(qAlpha(pixel(50, 50)), 0);
        }
        // The placement covers the control, yet nothing is drawn, so coverage by rectangle alone
        // must not make it opaque.
        EXPECT_FALSE(image->Opaque());
    }
}

class GifTest : public ImageTest {
protected:
    // Three frames: red, green, blue.
    QString threeFrames()
    {
        return write(QStringLiteral("rgb.gif"),
                     plat::EncodeGif({solid(20, 20, kRed), solid(20, 20, kGreen), solid(20, 20, kBlue)}, {50, 50, 50}));
    }
    // Null when the current graphic is not a GIF. It looks the graphic up at each call, so tests
    // need not keep a pointer across a load that may replace it.
    plat::GifImage* gif() { return dynamic_cast<plat::GifImage*>(image->Picture()->Graphic()); }
};

TEST_F(GifTest, SettingsTakeEffectAtTheNextPictureOrWhenTheGroupIsAssigned)
{
    image->SetDrawMode(dmStretch);
    image->Picture()->LoadFromFile(threeFrames());
    ASSERT_NE(gif(), nullptr);
    EXPECT_EQ(gif()->FrameCount(), 3);
    EXPECT_FALSE(gif()->Animating());

    image->GifSettings()->SetEnable(true);
    image->GifSettings()->SetAnimationSpeed(250);
    EXPECT_FALSE(gif()->Animating());

    // Assigning the group to itself is enough to push its settings to the picture already loaded,
    // so the assignment must not skip equal or identical sources.
    image->SetGifSettings(*image->GifSettings());
    EXPECT_TRUE(gif()->Animating());
    EXPECT_EQ(gif()->AnimationSpeed(), 250);

    image->GifSettings()->SetEnable(false);
    EXPECT_TRUE(gif()->Animating());
    image->Picture()->LoadFromFile(threeFrames());
    EXPECT_FALSE(gif()->Animating());

    // A copied picture takes the control's settings too.
    CImageGif playing(nullptr);
    playing.SetEnable(true);
    image->SetGifSettings(playing);
    plat::Picture copy;
    copy.Assign(image->Picture()->Graphic());
    // Changes only the stored setting; the loaded picture plays on until SetPicture brings in the
    // copy.
    image->GifSettings()->SetEnable(false);
    EXPECT_TRUE(gif()->Animating());
    image->SetPicture(copy);
    EXPECT_FALSE(gif()->Animating());
}

TEST_F(GifTest, EveryFrameStepRepaintsTheControl)
{
    image->SetDrawMode(dmStretch);
    image->GifSettings()->SetEnable(true);
    image->Picture()->LoadFromFile(threeFrames());
    ASSERT_TRUE(gif()->Animating());
    // Read without pixel(), whose forced repaint would hide a frame step that failed to repaint
    // the control.
    EXPECT_EQ(image->Image().pixel(50, 50), kRed);
    gif()->NextFrame();
    EXPECT_EQ(image->Image().pixel(50, 50), kGreen);
    gif()->NextFrame();
    // The second of these steps wraps round: green, blue, then red again.
    gif()->NextFrame();
    EXPECT_EQ(image->Image().pixel(50, 50), kRed);
}

TEST_F(GifTest, StepsOnlyWhileShown)
{
    image->GifSettings()->SetEnable(true);
    image->Picture()->LoadFromFile(threeFrames());
    EXPECT_TRUE(gif()->Animating());
    // The host is not shown yet, so the animation is switched on but held.
    EXPECT_TRUE(gif()->Paused());
    host.show();
    EXPECT_FALSE(gif()->Paused());
    int steps = 0;
    gif()->OnFrameChange = [&] { ++steps; };
    // Runs the event loop until the first step, for at most ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps >= 1; }, 10000));
    image->hide();
    EXPECT_TRUE(gif()->Paused());
    image->show();
    image->Picture()->LoadFromFile(threeFrames());
    EXPECT_FALSE(gif()->Paused());
}

TEST_F(GifTest, ABrokenFrameLeavesAPictureThatDraws)
{
    const QByteArray whole =
        plat::EncodeGif({solid(20, 20, kRed), solid(20, 20, kGreen), solid(20, 20, kBlue)}, {50, 50, 50});
    // The second frame's codes turned into ones no table holds, and the file cut inside the
    // third frame.
    QByteArray broken = whole;
    // 0x2C opens each frame's descriptor in a GIF. The inner search finds the first one, the outer
    // search starts a byte later.
    const qsizetype second = broken.indexOf(char(0x2C), broken.indexOf(char(0x2C)) + 1);
    ASSERT_GT(second, 0);
    // The 10 descriptor bytes include the 0x2C, and the 768 are a table of 256 colours at 3 bytes
    // each.
    const qsizetype codes = second + 10 + 768 + 2;  // descriptor, local table, code size, block length
    // Replaces 40 bytes with 40, so everything after them keeps its position.
    broken.replace(codes, 40, QByteArray(40, char(0xFF)));
    broken.truncate(broken.size() - 30);
    const QString path = write(QStringLiteral("broken.gif"), broken);

    image->SetDrawMode(dmStretch);
    image->GifSettings()->SetEnable(true);
    image->Picture()->LoadFromFile(path);
    ASSERT_NE(gif(), nullptr);
    EXPECT_TRUE(gif()->Animating() || gif()->FrameCount() == 1);
    EXPECT_EQ(pixel(50, 50), kRed);
    // Whatever Qt could make of the broken frames plays, and the round comes back to the first.
    for (int i = 0; i < gif()->FrameCount(); ++i)
        gif()->NextFrame();
    EXPECT_EQ(image->Image().pixel(50, 50), kRed);
}

TEST_F(ImageTest, BadFilesRaiseAClearErrorAndKeepThePicture)
{
    QByteArray zeroWide = pngBytes(solid(4, 4, kBlue));
    // Width sits at offset 16, after the 8-byte signature, the 4-byte chunk length and the 4-byte
    // chunk type.
    zeroWide.replace(16, 4, QByteArray(4, '\0'));  // the header's width
    const QByteArray good = pngBytes(solid(10, 10, kBlue));
    QByteArray brokenGif = plat::EncodeGif({solid(20, 20, kRed)}, {});
    brokenGif.truncate(brokenGif.indexOf(char(0x2C)) + 3);  // ends inside the first frame's header

    struct Case {
        const char* name;
        // A function, so each file is written only when its case runs.
        std::function<QString()> file;
        bool inOutError;
    };
    const Case table[] = {
        {"missing", [&] { return dir.filePath(QStringLiteral("nothing.png")); }, true},
        {"truncated png", [&] { return write(QStringLiteral("cut.png"), good.left(good.size() / 2)); }, false},
        {"not a picture", [&] { return write(QStringLiteral("text.png"), "just some words\n"); }, false},
        {"broken gif", [&] { return write(QStringLiteral("broken.gif"), brokenGif); }, false},
        {"zero width", [&] { return write(QStringLiteral("zero.png"), zeroWide); }, false},
        {"unknown kind", [&] { return write(QStringLiteral("picture.xyz"), good); }, false},
    };
    image->SetDrawMode(dmStretch);
    image->Picture()->SetGraphic(png(solid(10, 10, kRed)));
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        try {
            image->Picture()->LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const plat::EInOutError& e) {
            EXPECT_TRUE(c.inOutError) << e.what();
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("nothing.png")), -1) << e.what();
        } catch (const plat::EInvalidGraphic& e) {
            EXPECT_FALSE(c.inOutError) << e.what();
            EXPECT_STRNE(e.what(), "");
        }
        // The red picture set before the loop must still draw after every failed load.
        EXPECT_EQ(pixel(50, 50), kRed);
    }
}

TEST_F(ImageTest, LoadingReportsProgressAndAsksForUnknownKinds)
{
    const QString path = write(QStringLiteral("picture.pic"), pngBytes(solid(30, 20, kGreen)));
    QList<plat::TProgressStage> stages;
    image->OnProgress = [&](QObject* sender, plat::TProgressStage stage, quint8, bool, const TRect&, const QString&) {
        EXPECT_EQ(sender, image);
        stages << stage;
    };
    QString asked;
    image->OnFindGraphicClass = [&](QObject* sender, const QString& extension, plat::TGraphicFactory& factory) {
        EXPECT_EQ(sender, image);
        asked = extension;
        // The bytes are a PNG under an extension the loader does not know, so the load succeeds
        // only if this factory is used.
        factory = [] { return std::make_unique<plat::PngImage>(); };
    };
    image->SetIncrementalDisplay(true);
    image->SetDrawMode(dmStretch);
    image->Picture()->LoadFromFile(path);
    EXPECT_EQ(asked, QStringLiteral("pic"));
    EXPECT_EQ(stages, (QList<plat::TProgressStage>{plat::psStarting, plat::psEnding}));
    EXPECT_EQ(image->Picture()->Width(), 30);
    EXPECT_EQ(image->Image().pixel(50, 50), kGreen);
}

TEST_F(ImageTest, AutoSizeFollowsThePictureAlongTheFreeSides)
{
    struct Case {
        plat::TAlign align;
        int width, height;
    };
    const Case table[] = {
        {plat::alNone, 40, 30}, {plat::alLeft, 40, 77}, {plat::alRight, 40, 77},
        {plat::alTop, 66, 30},  {plat::alBottom, 66, 30}, {plat::alClient, 66, 77},
    };
    image->Picture()->SetGraphic(png(solid(40, 30, kRed)));
    for (const Case& c : table) {
        SCOPED_TRACE(int(c.align));
        plat::SetAlign(image, c.align);
        // Neither number matches the 40 x 30 picture, so the result tells which sides were
        // replaced: alLeft takes the width 40 and keeps the height 77.
        int w = 66, h = 77;
        EXPECT_TRUE(image->CanAutoSize(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    plat::SetAlign(image, plat::alNone);

    image->SetBounds(7, 8, 100, 100);
    image->SetAutoSize(true);
    EXPECT_EQ(image->geometry(), QRect(7, 8, 40, 30));
    image->Picture()->SetGraphic(png(solid(25, 15, kRed)));
    EXPECT_EQ(image->geometry(), QRect(7, 8, 25, 15));
    // Clearing the picture leaves the size; switching AutoSize on again takes the empty size.
    image->Picture()->SetGraphic(nullptr);
    EXPECT_EQ(image->geometry(), QRect(7, 8, 25, 15));
    image->SetAutoSize(true);
    EXPECT_EQ(image->geometry(), QRect(7, 8, 0, 0));
}

TEST_F(ImageTest, InflateGrowsOutwardOnEachSide)
{
    image->SetBounds(20, 30, 100, 50);
    image->Inflate(1, 2, 3, 4);
    // The arguments run top, right, bottom, left: x = 20 - 4, y = 30 - 1, width = 100 + 4 + 2,
    // height = 50 + 1 + 3.
    EXPECT_EQ(image->geometry(), QRect(16, 29, 106, 54));
}

}  // namespace
