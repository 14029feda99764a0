// Draws KivsUninstaller's pictures (the side picture, the four page pictures and the animated
// busy indicator) into the current folder. The pictures are drawn at twice their size and
// scaled down smoothly to the size they have in the window, which draws them unscaled and so
// cheaply; the pictures as drawn are kept too ("name@2x.png"), for screens at twice the scale.
// The busy indicator stays at twice its size (its frames are tiny). Run once when the artwork
// changes, from the build folder:
//   cmake --build . --target make_uninstaller_artwork
//   cd ../resources/uninstaller && QT_QPA_PLATFORM=offscreen <build>/make_uninstaller_artwork
//
// Qt reads GIF but does not write it, so the busy indicator goes through the platform's GIF
// writer (plat::EncodeGif: index 0 transparent, endless loop); every frame is read back through
// Qt and compared before the file counts as written.
#include "platform/GifEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <vector>

namespace {

// The navigation buttons' olive (leave, enter and down colours), so the pictures belong to
// the window.
const QColor Olive(140, 149, 86);
const QColor OliveLight(180, 189, 126);
const QColor OliveDark(100, 109, 46);
const QColor Deep(46, 54, 22);
const QColor Success(0x2E, 0xA0, 0x5A);
const QColor Failure(0xD2, 0x3C, 0x32);
const QColor Paper(0xFA, 0xFA, 0xFA);

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Saves the picture drawn at twice its size at its size in the window, and as drawn beside it
// ("name@2x.png") for screens of twice the design scale and more.
bool save(const QImage& image, const char* name)
{
    const QString file = QString::fromLatin1(name);
    const QString twice = file.left(file.lastIndexOf(QLatin1Char('.'))) + QStringLiteral("@2x.png");
    const QImage shown = image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (shown.save(file) && image.save(twice))
        return true;
    std::fprintf(stderr, "could not write %s\n", name);
    return false;
}

// An open carton seen slightly from above, its flaps folded out: the installed program.
void drawBox(QPainter& p, const QRectF& r, const QColor& face, const QColor& side)
{
    const qreal w = r.width(), h = r.height();
    const QPointF topLeft(r.left(), r.top() + h * 0.32), topRight(r.right(), r.top() + h * 0.32);
    const QPointF mid(r.left() + w * 0.5, r.top() + h * 0.46);
    QPainterPath left;
    left.moveTo(topLeft);
    left.lineTo(mid);
    left.lineTo(mid.x(), r.bottom());
    left.lineTo(r.left(), r.bottom() - h * 0.14);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(mid);
    right.lineTo(topRight);
    right.lineTo(r.right(), r.bottom() - h * 0.14);
    right.lineTo(mid.x(), r.bottom());
    right.closeSubpath();
    QPainterPath inside;
    inside.moveTo(topLeft);
    inside.lineTo(r.left() + w * 0.5, r.top() + h * 0.18);
    inside.lineTo(topRight);
    inside.lineTo(mid);
    inside.closeSubpath();
    QPainterPath flaps;
    flaps.moveTo(topLeft);
    flaps.lineTo(r.left() - w * 0.08, r.top() + h * 0.5);
    flaps.lineTo(r.left() + w * 0.36, r.top() + h * 0.64);
    flaps.lineTo(mid);
    flaps.closeSubpath();
    flaps.moveTo(topRight);
    flaps.lineTo(r.right() + w * 0.08, r.top() + h * 0.5);
    flaps.lineTo(r.right() - w * 0.36, r.top() + h * 0.64);
    flaps.lineTo(mid);
    flaps.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(side.darker(140));
    p.drawPath(inside);
    p.setBrush(side);
    p.drawPath(left);
    p.setBrush(face);
    p.drawPath(right);
    p.setBrush(face.lighter(112));
    p.drawPath(flaps);
}

// An arrow pointing up, centred on x, from `bottom` to `top`.
void drawUpArrow(QPainter& p, qreal x, qreal top, qreal bottom, qreal width, const QColor& colour)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(x, bottom), QPointF(x, top + width));
    p.drawPolyline(QPolygonF({QPointF(x - width * 2.2, top + width * 2.4), QPointF(x, top + width * 0.2),
                              QPointF(x + width * 2.2, top + width * 2.4)}));
}

// A round badge with a white glyph drawn by `glyph` inside `r`.
template <typename Glyph>
void drawBadge(QPainter& p, const QRectF& r, const QColor& colour, Glyph glyph)
{
    QRadialGradient fill(r.center() - QPointF(r.width() * 0.2, r.height() * 0.25), r.width() * 0.75);
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
    QPen pen(Qt::white, r.width() * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    glyph(r);
}

// 193 x 343 in the window: a tall card in the buttons' olive, the carton giving up its content.
QImage side()
{
    const int w = 386, h = 686;
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, w, h), 24, 24);
    QLinearGradient back(0, 0, w * 0.3, h);
    back.setColorAt(0, Olive.lighter(108));
    back.setColorAt(0.55, OliveDark);
    back.setColorAt(1, Deep);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawPath(card);
    p.setClipPath(card);

    // Soft rings behind the picture.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 22 - i * 4), 26));
        const qreal radius = 120 + i * 70;
        p.drawEllipse(QPointF(w * 0.5, h * 0.4), radius, radius);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(w * 0.95, h * 0.05), 140, 140);
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QPointF(w * 0.05, h * 1.0), 190, 190);

    drawBox(p, QRectF(w * 0.24, h * 0.38, w * 0.52, h * 0.26), Paper, QColor(0xD6, 0xE4, 0xE2));
    // What leaves the carton: three pieces rising, the arrow above them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawRoundedRect(QRectF(w * 0.40, h * 0.33, 26, 26), 6, 6);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(w * 0.53, h * 0.285, 20, 20), 5, 5);
    p.setBrush(QColor(255, 255, 255, 95));
    p.drawRoundedRect(QRectF(w * 0.44, h * 0.245, 15, 15), 4, 4);
    drawUpArrow(p, w * 0.5, h * 0.1, h * 0.22, 12, Paper);

    // Three steps along the bottom, as the uninstall goes through them.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(255, 255, 255, 200 - i * 60));
        p.drawRoundedRect(QRectF(w * 0.2 + i * w * 0.22, h * 0.86, w * 0.16, 10), 5, 5);
    }
    return image;
}

// 95 x 75: the carton with a round minus badge.
QImage page1()
{
    QImage image = canvas(190, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBox(p, QRectF(22, 8, 120, 128), OliveLight, Olive);
    drawBadge(p, QRectF(118, 84, 62, 62), Failure, [&](const QRectF& r) {
        p.drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y()),
                   QPointF(r.right() - r.width() * 0.28, r.center().y()));
    });
    return image;
}

// 72 x 60: a bin taking the carton's pieces.
QImage page2()
{
    QImage image = canvas(144, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath bin;
    bin.moveTo(38, 40);
    bin.lineTo(106, 40);
    bin.lineTo(98, 116);
    bin.lineTo(46, 116);
    bin.closeSubpath();
    QLinearGradient body(38, 0, 106, 0);
    body.setColorAt(0, Olive);
    body.setColorAt(1, OliveDark);
    p.setBrush(body);
    p.drawPath(bin);
    p.setPen(QPen(OliveLight.lighter(120), 5, Qt::SolidLine, Qt::RoundCap));
    for (int x : {58, 72, 86})
        p.drawLine(QPointF(x, 54), QPointF(x, 102));
    // The lid, lifted and tilted.
    p.save();
    p.translate(72, 30);
    p.rotate(-14);
    p.setPen(Qt::NoPen);
    p.setBrush(OliveLight);
    p.drawRoundedRect(QRectF(-40, -6, 80, 12), 5, 5);
    p.drawRoundedRect(QRectF(-12, -15, 24, 12), 4, 4);
    p.restore();
    // A piece on its way in.
    p.setBrush(QColor(0xE0, 0x8E, 0x1B));
    p.save();
    p.translate(118, 18);
    p.rotate(25);
    p.drawRoundedRect(QRectF(-10, -10, 20, 20), 4, 4);
    p.restore();
    return image;
}

// 45 x 45: the success page's check mark.
QImage page3()
{
    QImage image = canvas(90, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBadge(p, QRectF(3, 3, 84, 84), Success, [&](const QRectF& r) {
        p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52),
                                  QPointF(r.left() + r.width() * 0.44, r.top() + r.height() * 0.68),
                                  QPointF(r.left() + r.width() * 0.74, r.top() + r.height() * 0.35)}));
    });
    return image;
}

// 45 x 45: the failure page's cross.
QImage page4()
{
    QImage image = canvas(90, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBadge(p, QRectF(3, 3, 84, 84), Failure, [&](const QRectF& r) {
        const qreal a = r.width() * 0.32;
        p.drawLine(r.topLeft() + QPointF(a, a), r.bottomRight() - QPointF(a, a));
        p.drawLine(r.topRight() + QPointF(-a, a), r.bottomLeft() + QPointF(a, -a));
    });
    return image;
}

// --- the busy indicator: frames and palette ---------------------------------------------------

constexpr int SpinnerSize = 72;
constexpr int SpinnerFrames = 12;
constexpr int SpinnerDelayCs = 8;  // hundredths of a second per frame

// Palette index 0 is transparent; 1..SpinnerFrames are the dots from the leading one back.
QList<QRgb> spinnerPalette()
{
    QList<QRgb> palette{qRgb(0x80, 0x80, 0x80)};
    for (int age = 0; age < SpinnerFrames; ++age) {
        const qreal t = qreal(age) / (SpinnerFrames - 1);
        // The head in the buttons' olive, which reads on light and dark forms; the tail paler.
        palette << qRgb(int(Olive.red() + (OliveLight.red() - Olive.red()) * t),
                        int(Olive.green() + (OliveLight.green() - Olive.green()) * t),
                        int(Olive.blue() + (OliveLight.blue() - Olive.blue()) * t));
    }
    while (palette.size() < 16)
        palette << qRgb(0, 0, 0);
    return palette;
}

// One frame as palette indices: twelve dots on a ring, the leading one largest, the ones
// behind it smaller and darker; no anti-aliasing, so every pixel is a palette entry.
std::vector<quint8> spinnerFrame(int frame, const QList<QRgb>& palette)
{
    QImage image(SpinnerSize, SpinnerSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    const QPointF centre(SpinnerSize / 2.0, SpinnerSize / 2.0);
    for (int dot = 0; dot < SpinnerFrames; ++dot) {
        const int age = (frame - dot + SpinnerFrames) % SpinnerFrames;
        const qreal angle = 2 * M_PI * dot / SpinnerFrames - M_PI / 2;
        const qreal radius = 7.5 - age * 0.42;
        p.setBrush(QColor::fromRgb(palette[1 + age]));
        p.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * 26, radius, radius);
    }
    p.end();
    std::vector<quint8> indices(SpinnerSize * SpinnerSize, 0);
    for (int y = 0; y < SpinnerSize; ++y)
        for (int x = 0; x < SpinnerSize; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 128)
                continue;
            const int index = palette.indexOf(pixel | 0xFF000000);
            indices[y * SpinnerSize + x] = quint8(index > 0 ? index : 1);
        }
    return indices;
}

// The frame as a picture: index 0 transparent, every other index its palette colour.
QImage frameImage(const std::vector<quint8>& indices, const QList<QRgb>& palette)
{
    QImage image(SpinnerSize, SpinnerSize, QImage::Format_ARGB32);
    for (int i = 0; i < SpinnerSize * SpinnerSize; ++i)
        image.setPixel(i % SpinnerSize, i / SpinnerSize,
                       indices[i] == 0 ? qRgba(0, 0, 0, 0) : palette[indices[i]] | 0xFF000000);
    return image;
}

// Reads the GIF back through Qt: every frame must come back pixel for pixel.
bool verifyGif(const QByteArray& gif, const QList<std::vector<quint8>>& frames, const QList<QRgb>& palette)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    if (reader.imageCount() != frames.size() || reader.loopCount() != -1) {
        std::fprintf(stderr, "GIF: %d frames, loop count %d\n", reader.imageCount(), reader.loopCount());
        return false;
    }
    for (int f = 0; f < frames.size(); ++f) {
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (image.size() != QSize(SpinnerSize, SpinnerSize) || reader.nextImageDelay() != SpinnerDelayCs * 10) {
            std::fprintf(stderr, "GIF frame %d: wrong size or delay\n", f);
            return false;
        }
        for (int i = 0; i < SpinnerSize * SpinnerSize; ++i) {
            const QRgb pixel = image.pixel(i % SpinnerSize, i / SpinnerSize);
            const quint8 index = frames[f][i];
            const bool ok = index == 0 ? qAlpha(pixel) == 0 : pixel == (palette[index] | 0xFF000000);
            if (!ok) {
                std::fprintf(stderr, "GIF frame %d differs at pixel %d\n", f, i);
                return false;
            }
        }
    }
    return true;
}

bool busy()
{
    const QList<QRgb> palette = spinnerPalette();
    QList<std::vector<quint8>> frames;
    QList<QImage> images;
    for (int f = 0; f < SpinnerFrames; ++f) {
        frames << spinnerFrame(f, palette);
        images << frameImage(frames.last(), palette);
    }
    const QByteArray gif = plat::EncodeGif(images, QList<int>(SpinnerFrames, SpinnerDelayCs * 10));
    if (!verifyGif(gif, frames, palette))
        return false;
    QFile file(QStringLiteral("busy.gif"));
    if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size()) {
        std::fprintf(stderr, "could not write busy.gif\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bool ok = save(side(), "side.png");
    ok = save(page1(), "page1.png") && ok;
    ok = save(page2(), "page2.png") && ok;
    ok = save(page3(), "page3.png") && ok;
    ok = save(page4(), "page4.png") && ok;
    ok = busy() && ok;
    return ok ? 0 : 1;
}
