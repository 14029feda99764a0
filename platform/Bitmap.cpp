/*
 * Keeps a QImage and the canvas that paints into it in step while size, scale, pixel format or
 * alpha format change. The canvas holds a pointer to image_, so a new picture assigned there needs
 * no new link, but the painter has to be released before the image is swapped or converted. Sizes
 * are given in units, and scale_ and phase_ turn them into pixels. On the way to drawing, Image
 * closes the painter, ToImage brings 24-bit rows to 32 bits and DrawingImage clears the pixels of
 * the key colour.
 */
#include "platform/Bitmap.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

Bitmap::Bitmap() : canvas_(&image_) {}

Bitmap::Bitmap(int width, int height) : Bitmap()
{
    SetSize(width, height);
}

Bitmap::Bitmap(int width, int height, double scale) : Bitmap()
{
    SetScale(scale);
    SetSize(width, height);
}

Bitmap::Bitmap(int width, int height, const Canvas& like) : Bitmap()
{
    // The phase and scale come before the size, because SetSize works out the pixel count from
    // both.
    phase_ = like.Phase();
    canvas_.SetPhase(phase_);
    SetScale(like.Scale());
    SetSize(width, height);
}

Bitmap::~Bitmap() = default;

int Bitmap::Width() const
{
    // Undoes the rounding of SetSize: at scale 1.5 without a phase, 3 units become floor(4.5 +
    // 0.5) = 5 pixels, and 5 / 1.5 = 3.33 rounds back to 3.
    return scale_ == 1.0 ? image_.width() : int(std::lround((image_.width() - phase_.x()) / scale_));
}

int Bitmap::Height() const
{
    return scale_ == 1.0 ? image_.height() : int(std::lround((image_.height() - phase_.y()) / scale_));
}

void Bitmap::SetScale(double scale)
{
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0) || scale == scale_)
        return;
    const int width = Width(), height = Height();
    canvas_.ReleasePainter();
    // With the old image dropped, the bitmap measures as empty, so SetSize does not stop at its
    // same-size check and has no old pixels to copy.
    image_ = QImage();
    scale_ = scale;
    SetSize(width, height);
}

QImage::Format Bitmap::imageFormat() const
{
    // 24-bit pixels have no alpha byte, so the alpha format is kept but has no effect until the
    // bitmap is 32-bit again.
    if (pixelFormat_ == pf24bit)
        return QImage::Format_BGR888;
    switch (alphaFormat_) {
    case afDefined:
        return QImage::Format_ARGB32;
    case afPremultiplied:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return QImage::Format_RGB32;
    }
}

void Bitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    canvas_.ReleasePainter();
    // Pixels: the size in units times the scale, rounded as the canvas rounds its edges.
    const int pixelWidth = scale_ == 1.0 ? width : int(std::floor(width * scale_ + phase_.x() + 0.5));
    const int pixelHeight = scale_ == 1.0 ? height : int(std::floor(height * scale_ + phase_.y() + 0.5));
    QImage resized;
    if (pixelWidth > 0 && pixelHeight > 0) {
        resized = QImage(pixelWidth, pixelHeight, imageFormat());
        resized.setDevicePixelRatio(scale_);
        if (resized.hasAlphaChannel())
            resized.fill(Qt::transparent);
        else
            resized.fill(Qt::black);
        // A null old image has height 0, so nothing is copied. The byte copy relies on the old
        // image already having imageFormat(), which reformat sees to whenever a format setting
        // changes.
        const int rows = std::min(pixelHeight, image_.height());
        const size_t bytes = size_t(std::min(pixelWidth, image_.width())) * size_t(resized.depth() / 8);
        for (int y = 0; y < rows; ++y)
            std::memcpy(resized.scanLine(y), image_.constScanLine(y), bytes);
    }
    image_ = resized;
}

quint8* Bitmap::ScanLine(int y)
{
    // Counts image pixel rows, not units: 10 units high at scale 2 gives rows 0 to 19.
    if (y < 0 || y >= image_.height())
        throw EInvalidGraphic(QStringLiteral("Scan line index out of range"));
    return image_.scanLine(y);
}

const quint8* Bitmap::ScanLine(int y) const
{
    if (y < 0 || y >= image_.height())
        throw EInvalidGraphic(QStringLiteral("Scan line index out of range"));
    return image_.constScanLine(y);
}

void Bitmap::forceOpaque()
{
    // Needs 4-byte pixels with alpha in the top byte; on 24-bit rows these writes would hit the
    // wrong bytes.
    for (int y = 0; y < image_.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x)
            line[x] |= 0xFF000000u;
    }
}

// Straight and premultiplied alpha convert into each other; every other change keeps the
// colour bytes as they are, the way the original reads the same bits another way.
void Bitmap::reformat(QImage::Format target)
{
    canvas_.ReleasePainter();
    if (image_.isNull() || image_.format() == target)
        return;
    const QImage::Format from = image_.format();
    const bool withAlpha = [](QImage::Format f) {
        return f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
    }(from);
    if (withAlpha && (target == QImage::Format_ARGB32 || target == QImage::Format_ARGB32_Premultiplied)) {
        image_.convertTo(target);
        return;
    }
    if (from == QImage::Format_BGR888) {
        image_.convertTo(QImage::Format_RGB32);
    } else if (withAlpha) {
        // The new label leaves the old alpha values in place, while RGB32 expects 255 there, hence
        // the pass that follows.
        image_.reinterpretAsFormat(QImage::Format_RGB32);
        forceOpaque();
    }
    // By now the image is RGB32. Only the 24-bit target has another row layout; the alpha formats
    // share the 4-byte pixels and need just a new label.
    if (target == QImage::Format_BGR888)
        image_.convertTo(target);
    else
        image_.reinterpretAsFormat(target);
}

void Bitmap::SetPixelFormat(TPixelFormat format)
{
    if (pixelFormat_ == format)
        return;
    pixelFormat_ = format;
    // On an empty bitmap this converts nothing; the stored setting takes effect when SetSize next
    // creates an image.
    reformat(imageFormat());
}

void Bitmap::SetAlphaFormat(TAlphaFormat format)
{
    if (alphaFormat_ == format)
        return;
    alphaFormat_ = format;
    reformat(imageFormat());
}

TColor Bitmap::TransparentColor() const
{
    if (transparentMode_ == tmFixed)
        return transparentColor_;
    // Read afresh on each call, so in this mode the key follows whatever is painted in that
    // corner. An empty bitmap yields 0xFFFFFFFF, the answer of Pixels when there is no image.
    return canvas_.Pixels(0, Height() - 1);
}

void Bitmap::SetTransparentColor(TColor color)
{
    transparentColor_ = color;
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
}

void Bitmap::Assign(const Graphic& source)
{
    if (&source == this)
        return;
    canvas_.ReleasePainter();
    if (const auto* bitmap = dynamic_cast<const Bitmap*>(&source)) {
        // Image() closes the source's painter first, so the two bitmaps can share pixel data until
        // one of them is written to.
        image_ = bitmap->Image();
        scale_ = bitmap->scale_;
        phase_ = bitmap->phase_;
        canvas_.SetPhase(phase_);
        pixelFormat_ = bitmap->pixelFormat_;
        alphaFormat_ = bitmap->alphaFormat_;
        transparentMode_ = bitmap->transparentMode_;
        transparentColor_ = bitmap->transparentColor_;
    } else {
        const QImage picture = source.ToImage();
        pixelFormat_ = pf32bit;
        // Set before the conversion below, because imageFormat() reads both format fields.
        alphaFormat_ = picture.hasAlphaChannel() ? afDefined : afIgnored;
        image_ = picture.convertToFormat(imageFormat());
        // The canvas takes its scale from the image's ratio, so a ratio brought along by the
        // picture would disagree with scale_.
        image_.setDevicePixelRatio(1.0);
        scale_ = 1.0;
        transparentMode_ = tmAuto;
        transparentColor_ = clDefault;
    }
    SetTransparent(source.Transparent());
}

void Bitmap::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QImage picture;
    // Decoding goes into a local image, so a file that cannot be opened or read as BMP leaves the
    // bitmap unchanged.
    if (!picture.loadFromData(file.readAll(), "BMP"))
        throw EInvalidGraphic(QStringLiteral("\"%1\" is not a valid bitmap").arg(path));
    canvas_.ReleasePainter();
    pixelFormat_ = pf32bit;
    alphaFormat_ = picture.hasAlphaChannel() ? afDefined : afIgnored;
    image_ = picture.convertToFormat(imageFormat());
    scale_ = 1.0;
}

std::unique_ptr<Graphic> Bitmap::Clone() const
{
    auto copy = std::make_unique<Bitmap>();
    copy->Assign(*this);
    return copy;
}

void Bitmap::DrawTransparent(Canvas& canvas, const TRect& rect, quint8 opacity) const
{
    if (!Empty())
        canvas.DrawImage(rect, DrawingImage(), opacity);
}

const QImage& Bitmap::Image() const
{
    // Ending the painter first matters because a caller may copy the image, and the canvas writes
    // to it directly on the understanding that nobody shares it while painting. The canvas is
    // mutable for this.
    canvas_.ReleasePainter();
    return image_;
}

QImage Bitmap::ToImage() const
{
    const QImage& image = Image();
    return image.format() == QImage::Format_BGR888 ? image.convertToFormat(QImage::Format_RGB32) : image;
}

QImage Bitmap::DrawingImage() const
{
    QImage image = ToImage();
    if (!Transparent() || image.isNull())
        return image;
    const TColor key = ColorToRGB(TransparentColor());
    // Packs the key in the pixel layout 0x00RRGGBB: red 255, green 0, blue 128 gives 0x00FF0080.
    const quint32 keyRgb = (quint32(GetRValue(key)) << 16) | (quint32(GetGValue(key)) << 8) | GetBValue(key);
    // Straight alpha lets premultiplied pixels be compared by their real colour. The work is done
    // on a copy, so the bitmap keeps its own pixels.
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is masked out, so a pixel of the key colour is cleared whatever its opacity;
            // the match must be exact.
            if ((line[x] & 0x00FFFFFFu) == keyRgb)
                line[x] = 0;
        }
    }
    return image;
}

}  // namespace plat
