/*
 * Loads picture files into graphics and plays animated GIFs. Picture picks a factory by file
 * extension, lets the new graphic load itself and then takes ownership of it. A decoded image
 * keeps the picture both as the decoder gave it and in a 32-bit form. The GIF class adds a frame
 * list stepped by a timer, and the PNG class adds header and palette details read straight from
 * the file's chunks. Loading replaces the old contents after the new data has been accepted, so a
 * failed load leaves the previous picture in place.
 */
#include "platform/Graphic.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace plat {

void Graphic::Draw(Canvas& canvas, const TRect& rect) const
{
    if (!Empty())
        canvas.DrawImage(rect, DrawingImage());
}

// ---- DecodedImage ------------------------------------------------------------------------

namespace {

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return file.readAll();
}

}  // namespace

void DecodedImage::LoadFromFile(const QString& path)
{
    loadFromData(readWholeFile(path), path);
}

// The origin serves just the error text. Decoding goes into a local image first, so the members
// stay as they were when it fails.
void DecodedImage::loadFromData(const QByteArray& bytes, const QString& origin)
{
    QImage decoded;
    if (!decoded.loadFromData(bytes, format_))
        throw EInvalidGraphic(QStringLiteral("\"%1\" is not a valid %2 image").arg(origin, QLatin1String(format_)));
    setDecoded(decoded);
}

// decoded_ keeps the source pixel format, which palette lookups need; image_ is the same picture
// in 32 bits, with an alpha channel only if the source has one.
void DecodedImage::setDecoded(const QImage& decoded)
{
    decoded_ = decoded;
    image_ = decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

bool DecodedImage::Transparent() const
{
    return Graphic::Transparent() || image_.hasAlphaChannel();
}

// ---- GifImage ----------------------------------------------------------------------------

GifImage::GifImage() : DecodedImage("GIF") {}

// The timer is left out because its callback is bound to the other object. syncTimer gives the
// copy a timer of its own when the copied settings call for animation.
GifImage::GifImage(const GifImage& other)
    : DecodedImage(other),
      frames_(other.frames_),
      delays_(other.delays_),
      frame_(other.frame_),
      animate_(other.animate_),
      paused_(other.paused_),
      speed_(other.speed_)
{
    syncTimer();
}

// Defined here, where Timer is a complete type, as deleting the owned timer requires.
GifImage::~GifImage() = default;

void GifImage::loadFromData(const QByteArray& bytes, const QString& origin)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "GIF");
    std::vector<QImage> frames;
    std::vector<int> delays;
    while (reader.canRead()) {
        QImage frame = reader.read();
        // A frame that cannot be read ends the list, but the frames before it are kept; the load
        // fails only when there are none.
        if (frame.isNull())
            break;
        frames.push_back(std::move(frame));
        delays.push_back(reader.nextImageDelay());
    }
    if (frames.empty())
        throw EInvalidGraphic(QStringLiteral("\"%1\" is not a valid GIF image").arg(origin));
    frames_ = std::move(frames);
    delays_ = std::move(delays);
    // Rewind before syncTimer, which takes its interval from the delay of frame_.
    frame_ = 0;
    setDecoded(frames_.front());
    syncTimer();
}

void GifImage::SetAnimate(bool animate)
{
    animate_ = animate;
    syncTimer();
}

// Speed is a percentage: at 200 a 100 ms frame lasts 50 ms. Zero, or a negative value, stops the
// animation.
void GifImage::SetAnimationSpeed(int speed)
{
    speed_ = qMax(0, speed);
    syncTimer();
}

// The flag is kept as well as passed on, because the timer may not exist yet; syncTimer applies it
// on creation.
void GifImage::SetPaused(bool paused)
{
    paused_ = paused;
    if (timer_)
        timer_->SetPaused(paused_);
}

bool GifImage::Animating() const
{
    return timer_ && timer_->Enabled();
}

// Wraps in both directions: with 4 frames, 4 gives 0 and -1 gives 3. It neither calls
// OnFrameChange nor adjusts the timer; NextFrame does both.
void GifImage::SetFrameIndex(int index)
{
    if (frames_.empty())
        return;
    const int count = FrameCount();
    frame_ = ((index % count) + count) % count;
    setDecoded(frames_[frame_]);
}

int GifImage::FrameDelay(int index) const
{
    if (index < 0 || index >= int(delays_.size()))
        return 0;
    // A frame with no delay of its own is shown for 100 ms, so it does not flash past.
    return delays_[index] > 0 ? delays_[index] : 100;
}

void GifImage::NextFrame()
{
    SetFrameIndex(frame_ + 1);
    // Frames may have different delays, so the interval is set anew for the one now showing. The
    // inner qMax avoids dividing by zero when this is called directly at speed 0.
    if (timer_)
        timer_->SetInterval(qMax(1, FrameDelay(frame_) * 100 / qMax(1, speed_)));
    if (OnFrameChange)
        OnFrameChange();
}

// Brings the timer in line with the settings; call it after changing the frames, the animate flag
// or the speed. The timer is created when first needed and afterwards just switched on and off.
void GifImage::syncTimer()
{
    const bool run = animate_ && speed_ > 0 && frames_.size() > 1;
    if (!run) {
        if (timer_)
            timer_->SetEnabled(false);
        return;
    }
    if (!timer_) {
        timer_ = std::make_unique<Timer>();
        timer_->SetEnabled(false);
        timer_->SetPaused(paused_);
        timer_->SetOnTimer([this] { NextFrame(); });
    }
    // speed_ is above zero here because of the test for run. Very short results are raised to 1
    // ms.
    timer_->SetInterval(qMax(1, FrameDelay(frame_) * 100 / speed_));
    timer_->SetEnabled(true);
}

// ---- PngImage ----------------------------------------------------------------------------

namespace {

// Values as they stand in the file, kept because the decoder may deliver the pixels in another
// format.
struct PngChunks {
    quint8 ColorType = 0;
    quint8 BitDepth = 0;
    QList<QRgb> Palette;
    QByteArray Transparency;
};

// Reads the header, palette and transparency chunks, which all come before the image data.
PngChunks readPngChunks(const QByteArray& bytes, const QString& origin)
{
    const auto invalid = [&origin] {
        return EInvalidGraphic(QStringLiteral("\"%1\" is not a valid PNG image").arg(origin));
    };
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (bytes.size() < 8 || !bytes.startsWith(QByteArray::fromRawData(signature, 8)))
        throw invalid();

    PngChunks chunks;
    bool header = false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype pos = 8;
    // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte checksum, so 12 bytes
    // surround each body. A 13-byte header chunk at 8 puts the next chunk at 33.
    while (pos + 8 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(data + pos);
        const QByteArray type = bytes.mid(pos + 4, 4);
        // Body and checksum must both fit in what is left; this check is what allows the branches
        // below to read the body directly.
        if (qsizetype(length) > bytes.size() - pos - 12)
            throw invalid();
        const uchar* body = data + pos + 8;
        if (type == "IHDR") {
            if (length < 13)
                throw invalid();
            chunks.BitDepth = body[8];
            chunks.ColorType = body[9];
            header = true;
        } else if (type == "PLTE") {
            // Whole colour triples keep body[i + 2] inside the chunk.
            if (length % 3 != 0)
                throw invalid();
            for (quint32 i = 0; i < length; i += 3)
                chunks.Palette.append(qRgb(body[i], body[i + 1], body[i + 2]));
        } else if (type == "tRNS") {
            chunks.Transparency = QByteArray(reinterpret_cast<const char*>(body), length);
        } else if (type == "IDAT" || type == "IEND") {
            break;
        }
        pos += 12 + qsizetype(length);
    }
    if (!header)
        throw invalid();
    return chunks;
}

}  // namespace

void PngImage::loadFromData(const QByteArray& bytes, const QString& origin)
{
    // Both steps can throw, so the chunk values are stored after the decoder has accepted the
    // image, and pixels and details stay in step.
    PngChunks chunks = readPngChunks(bytes, origin);
    DecodedImage::loadFromData(bytes, origin);
    colorType_ = chunks.ColorType;
    bitDepth_ = chunks.BitDepth;
    palette_ = std::move(chunks.Palette);
    transparency_ = std::move(chunks.Transparency);
}

// Judged from the header and tRNS chunk, without looking at pixels: an image with an alpha channel
// counts as partial even if it is fully opaque.
TPngTransparencyMode PngImage::TransparencyMode() const
{
    switch (colorType_) {
    case ColorGrayscaleAlpha:
    case ColorRGBAlpha:
        return ptmPartial;
    case ColorPalette:
        if (transparency_.isEmpty())
            return ptmNone;
        // A palette image has one alpha byte per entry: 255, 0 gives ptmBit, while 255, 128 gives
        // ptmPartial. The cast matters where char is signed and 255 would read as -1.
        for (char alpha : transparency_) {
            if (quint8(alpha) != 0 && quint8(alpha) != 255)
                return ptmPartial;
        }
        return ptmBit;
    default:
        // For greyscale and RGB images the chunk names a single transparent colour, so a pixel is
        // either fully clear or opaque.
        return transparency_.isEmpty() ? ptmNone : ptmBit;
    }
}

// The chunk may be shorter than the palette; entries beyond its end are opaque. The result is
// meaningful for palette images only.
quint8 PngImage::PaletteAlpha(int index) const
{
    return index >= 0 && index < transparency_.size() ? quint8(transparency_[index]) : 255;
}

int PngImage::PaletteIndex(int x, int y) const
{
    const QImage& decoded = Decoded();
    // The colour count is checked too, since the decoder may have expanded a palette image to
    // direct colours, which have no indices.
    if (colorType_ != ColorPalette || decoded.colorCount() == 0 || !decoded.valid(x, y))
        return -1;
    return decoded.pixelIndex(x, y);
}

// ---- Picture -----------------------------------------------------------------------------

namespace {

struct FileFormat {
    QString Extension;
    QString Description;
    TGraphicFactory Factory;
};

// One list shared by all pictures. Its order matters, because lookups run from the end.
QList<FileFormat>& fileFormats()
{
    static QList<FileFormat> formats = {
        {QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), [] { return std::make_unique<PngImage>(); }},
        {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), [] { return std::make_unique<Bitmap>(); }},
        {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), [] { return std::make_unique<JpegImage>(); }},
        {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), [] { return std::make_unique<JpegImage>(); }},
        {QStringLiteral("gif"), QStringLiteral("GIF Image"), [] { return std::make_unique<GifImage>(); }},
    };
    return formats;
}

bool sameExtension(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

void Picture::SetGraphic(std::unique_ptr<plat::Graphic> graphic)
{
    graphic_ = std::move(graphic);
    changed();
}

void Picture::Assign(const plat::Graphic* graphic)
{
    // The clone is made before the old graphic is released, so assigning a picture's own graphic
    // works.
    graphic_ = graphic ? graphic->Clone() : nullptr;
    changed();
}

void Picture::changed()
{
    if (OnChange)
        OnChange();
}

void Picture::LoadFromFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    TGraphicFactory factory;
    const QList<FileFormat>& formats = fileFormats();
    // Searching backwards lets a later registration for "png" win over the built-in one.
    for (auto it = formats.crbegin(); it != formats.crend(); ++it) {
        if (!extension.isEmpty() && sameExtension(it->Extension, extension)) {
            factory = it->Factory;
            break;
        }
    }
    // The last chance to supply a factory, also reached when the file has no extension.
    if (!factory && OnFindGraphicClass)
        OnFindGraphicClass(extension, factory);
    if (!factory)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    std::unique_ptr<plat::Graphic> graphic = factory();
    if (OnProgress)
        OnProgress(psStarting, 0, false, TRect(), QString());
    // Loads into the new object while graphic_ still holds the old one. If this throws, neither
    // psEnding nor OnChange follows.
    graphic->LoadFromFile(path);
    graphic_ = std::move(graphic);
    if (OnProgress)
        OnProgress(psEnding, 100, true, TRect(0, 0, graphic_->Width(), graphic_->Height()), QString());
    changed();
}

// The extension is given without a dot, as QFileInfo::suffix returns it; letter case does not
// matter.
void Picture::RegisterFileFormat(const QString& extension, const QString& description, TGraphicFactory factory)
{
    fileFormats().append({extension, description, std::move(factory)});
}

// Removes every entry for the extension, built-in ones included, not just the latest.
void Picture::UnregisterFileFormat(const QString& extension)
{
    fileFormats().removeIf([&](const FileFormat& f) { return sameExtension(f.Extension, extension); });
}

// In registration order; an extension registered twice appears twice.
QStringList Picture::FileFormatExtensions()
{
    QStringList extensions;
    for (const FileFormat& f : fileFormats())
        extensions.append(f.Extension);
    return extensions;
}

}  // namespace plat
