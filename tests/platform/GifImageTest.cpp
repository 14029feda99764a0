/*
 * Writes small GIF files with EncodeGif and loads them back through GifImage and Picture, checking
 * pixels, delays, animation, failed loads and change events. Encoder and reader are tested as a
 * pair, so a failure in the first test may come from either. Animation needs a running event loop,
 * which the test supplies by waiting. The last test covers the defaults of GraphicControl.
 */
#include "platform/Exceptions.h"
#include "platform/GifEncoder.h"
#include "platform/Graphic.h"
#include "platform/GraphicControl.h"
#include "support/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace plat;

namespace {

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}


}  // namespace

TEST(GifEncoder, WritesFramesDelaysAndTransparencyThatReadBack)
{
    QImage first = solid(6, 4, Qt::red);
    first.setPixel(5, 3, qRgba(0, 0, 0, 0));
    // More than 255 colours: reduced, still close to the original.
    QImage many(32, 32, QImage::Format_RGB32);
    // This gives 1024 different colours, far more than a GIF palette of 256 can hold, so the
    // comparison below allows a tolerance for each channel.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            many.setPixel(x, y, qRgb(x * 8, y * 8, 100));
    QTemporaryDir dir;
    GifImage gif;
    gif.LoadFromFile(WriteFileIn(dir, QStringLiteral("a.gif"), EncodeGif({first, many}, {30, 0})));

    EXPECT_EQ(gif.FrameCount(), 2);
    EXPECT_EQ(gif.FrameDelay(0), 30);
    EXPECT_EQ(gif.FrameDelay(1), 100);  // a delay of 0 plays at 100 ms
    EXPECT_EQ(gif.ToImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(gif.ToImage().pixel(5, 3)), 0);
    EXPECT_TRUE(gif.Transparent());

    gif.SetFrameIndex(1);
    for (QPoint p : {QPoint(0, 0), QPoint(31, 31), QPoint(17, 9)}) {
        const QRgb shown = gif.ToImage().pixel(p);
        EXPECT_NEAR(qRed(shown), p.x() * 8, 32);
        EXPECT_NEAR(qGreen(shown), p.y() * 8, 32);
        EXPECT_NEAR(qBlue(shown), 100, 64);
    }
    // No frames give no bytes rather than a file without pictures.
    EXPECT_TRUE(EncodeGif({}, {}).isEmpty());
}

TEST(GifImage, AnimatesOnlyWhenAskedAndWithMoreThanOneFrame)
{
    QTemporaryDir dir;
    const QString two = WriteFileIn(dir, QStringLiteral("two.gif"),
                                  EncodeGif({solid(2, 2, Qt::red), solid(2, 2, Qt::blue)}, {20, 20}));
    const QString one = WriteFileIn(dir, QStringLiteral("one.gif"), EncodeGif({solid(2, 2, Qt::red)}, {20}));

    GifImage gif;
    gif.LoadFromFile(two);
    EXPECT_FALSE(gif.Animating());
    int steps = 0;
    gif.OnFrameChange = [&] { ++steps; };
    gif.SetAnimate(true);
    EXPECT_TRUE(gif.Animating());
    // The timer steps through the frames and back to the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps >= 2; }, 10000));
    // Speed 0 stops the timer but leaves the request to animate in place, so setting a speed again
    // is enough to resume.
    gif.SetAnimationSpeed(0);
    EXPECT_FALSE(gif.Animating());
    gif.SetAnimationSpeed(100);
    EXPECT_TRUE(gif.Animating());

    // A copy plays on its own timer and tells nobody.
    GifImage copy(gif);
    EXPECT_TRUE(copy.Animating());
    EXPECT_FALSE(copy.OnFrameChange);
    gif.SetAnimate(false);
    EXPECT_TRUE(copy.Animating());

    GifImage still;
    // The request may come before the file is loaded; it has no effect on a single frame, and
    // NextFrame stays at 0.
    still.SetAnimate(true);
    still.LoadFromFile(one);
    EXPECT_FALSE(still.Animating());
    still.NextFrame();
    EXPECT_EQ(still.FrameIndex(), 0);
}

TEST(GifImage, AFileWithoutADecodableFirstFrameIsInvalid)
{
    QByteArray bytes = EncodeGif({solid(8, 8, Qt::red)}, {});
    QTemporaryDir dir;
    GifImage gif;
    // A GIF begins with 13 bytes of header and screen description, and an image descriptor takes
    // 10 more, so 20 bytes can't contain a whole frame.
    EXPECT_THROW(gif.LoadFromFile(WriteFileIn(dir, QStringLiteral("head.gif"), bytes.left(20))), EInvalidGraphic);
    EXPECT_THROW(gif.LoadFromFile(WriteFileIn(dir, QStringLiteral("text.gif"), "GIF? no")), EInvalidGraphic);
    EXPECT_EQ(gif.FrameCount(), 0);
    EXPECT_TRUE(gif.Empty());
}

TEST(Picture, RaisesChangeAfterEverySuccessfulChangeOnly)
{
    QTemporaryDir dir;
    const QString gif = WriteFileIn(dir, QStringLiteral("dot.gif"), EncodeGif({solid(3, 2, Qt::red)}, {}));
    Picture picture;
    QList<int> widths;
    // Reading the width inside the handler shows that the event comes after the new graphic is in
    // place.
    picture.OnChange = [&] { widths << picture.Width(); };
    picture.LoadFromFile(gif);
    EXPECT_THROW(picture.LoadFromFile(dir.filePath(QStringLiteral("missing.gif"))), EInOutError);
    Picture other;
    other.SetGraphic(std::make_unique<GifImage>());
    picture.Assign(other);
    picture.SetGraphic(nullptr);
    // The load gives 3, the failed load nothing, and the empty GIF and the null graphic 0 each.
    EXPECT_EQ(widths, (QList<int>{3, 0, 0}));

    // A copy of the picture does not take the handler.
    Picture copy(picture);
    EXPECT_FALSE(copy.OnChange);
}

TEST(GraphicControl, StartsTransparentAndTakesNoFocus)
{
    GraphicControl control;
    EXPECT_TRUE(control.IsTransparent());
    EXPECT_FALSE(control.TabStop());
    EXPECT_FALSE(control.Opaque());
    control.SetOpaque(true);
    EXPECT_TRUE(control.Opaque());
    // With this attribute Qt doesn't erase the background before painting, so an opaque control
    // has to fill its whole area itself.
    EXPECT_TRUE(control.testAttribute(Qt::WA_OpaquePaintEvent));
}
