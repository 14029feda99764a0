#pragma once

// Pictures of the original platform: the abstract Graphic, the decoded file formats (PNG,
// JPEG, GIF; bitmaps are in Bitmap.h), and Picture, which holds one graphic and loads files
// through a registry of formats by extension.

#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class Canvas;
class Timer;

// A file that is not a picture of its format, or a picture file of unknown extension.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

class Graphic {
public:
    virtual ~Graphic() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }

    // For a bitmap, whether its transparent colour is left out when drawn; decoded formats
    // carry their own transparency and only remember the flag.
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool transparent) { transparent_ = transparent; }

    // Draws the graphic stretched into `rect` (nearest pixel), honouring its transparency.
    virtual void Draw(Canvas& canvas, const TRect& rect) const;

    // Raises EInOutError when the file cannot be read and EInvalidGraphic when it is not a
    // picture of this kind.
    virtual void LoadFromFile(const QString& path) = 0;
    virtual std::unique_ptr<Graphic> Clone() const = 0;

    // The pixels, in a format that says how they draw: RGB32 opaque, ARGB32 straight alpha,
    // ARGB32_Premultiplied premultiplied alpha.
    virtual QImage ToImage() const = 0;
    // The pixels as Draw puts them down (a bitmap's transparent colour made transparent).
    virtual QImage DrawingImage() const { return ToImage(); }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    Graphic& operator=(const Graphic&) = default;

private:
    bool transparent_ = false;
};

// A picture decoded from a file by Qt's image readers; drawn with its own alpha.
class DecodedImage : public Graphic {
public:
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void LoadFromFile(const QString& path) override;
    // Decodes bytes of this format, as read from a file; raises EInvalidGraphic.
    void LoadFromData(const QByteArray& bytes) { loadFromData(bytes, QStringLiteral("data")); }
    QImage ToImage() const override { return image_; }
    // The pixels carry their own transparency: a picture with an alpha channel (or a
    // transparent colour, which the reader turns into alpha) is transparent whatever the
    // flag says; the flag can only add to it.
    bool Transparent() const override;

    // The image as the reader gave it (palette images stay indexed).
    const QImage& Decoded() const { return decoded_; }

protected:
    explicit DecodedImage(const char* format) : format_(format) {}
    // Decodes `bytes`; raises EInvalidGraphic when they are not this format.
    virtual void loadFromData(const QByteArray& bytes, const QString& origin);
    void setDecoded(const QImage& decoded);

private:
    const char* format_;
    QImage decoded_;
    QImage image_;  // decoded_ in a drawable format (RGB32 or ARGB32)
};

class JpegImage : public DecodedImage {
public:
    JpegImage() : DecodedImage("JPEG") {}
    std::unique_ptr<Graphic> Clone() const override { return std::make_unique<JpegImage>(*this); }
};

// A GIF with all its frames. It shows its first frame; with Animate on it steps through the
// frames on a timer at the delays the file gives, scaled by AnimationSpeed (percent), and
// calls OnFrameChange after every step. A frame that cannot be decoded ends the animation at
// the frames before it; a file whose first frame cannot be decoded is invalid.
class GifImage : public DecodedImage {
public:
    static constexpr int DefaultAnimationSpeed = 100;

    GifImage();
    // A copy has the same frames and settings, runs its own timer and has no OnFrameChange.
    GifImage(const GifImage& other);
    GifImage& operator=(const GifImage&) = delete;
    ~GifImage() override;
    std::unique_ptr<Graphic> Clone() const override { return std::make_unique<GifImage>(*this); }

    bool Animate() const { return animate_; }
    void SetAnimate(bool animate);
    // 100 plays at the file's pace, 200 twice as fast; 0 holds the current frame.
    int AnimationSpeed() const { return speed_; }
    void SetAnimationSpeed(int speed);
    // Whether the animation is on (Animate on, more than one frame, speed above 0).
    bool Animating() const;
    // A paused animation stays on but does not step, for a picture that is not shown.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);

    int FrameCount() const { return int(frames_.size()); }
    int FrameIndex() const { return frame_; }
    // Shows frame `index` (taken modulo the frame count).
    void SetFrameIndex(int index);
    // The file's delay after a frame in milliseconds, before the speed is applied; a delay
    // the file leaves at 0 counts as 100 ms, as people expect of an animated picture.
    int FrameDelay(int index) const;
    // One step of the animation: the next frame, then OnFrameChange. The timer calls it.
    void NextFrame();

    std::function<void()> OnFrameChange;

protected:
    void loadFromData(const QByteArray& bytes, const QString& origin) override;

private:
    void syncTimer();

    std::vector<QImage> frames_;
    std::vector<int> delays_;
    int frame_ = 0;
    bool animate_ = false;
    bool paused_ = false;
    int speed_ = DefaultAnimationSpeed;
    std::unique_ptr<Timer> timer_;
};

// How a PNG's transparency is given: none, whole entries or colours that are either shown or
// not (bit), or an alpha channel or palette entries with partial alpha (partial).
enum TPngTransparencyMode : quint8 { ptmNone, ptmBit, ptmPartial };

// A PNG image. Besides the decoded pixels it tells what its file says in the header,
// palette and transparency chunks.
class PngImage : public DecodedImage {
public:
    // The PNG colour types.
    static constexpr quint8 ColorGrayscale = 0;
    static constexpr quint8 ColorRGB = 2;
    static constexpr quint8 ColorPalette = 3;
    static constexpr quint8 ColorGrayscaleAlpha = 4;
    static constexpr quint8 ColorRGBAlpha = 6;

    PngImage() : DecodedImage("PNG") {}
    std::unique_ptr<Graphic> Clone() const override { return std::make_unique<PngImage>(*this); }

    quint8 ColorType() const { return colorType_; }
    quint8 BitDepth() const { return bitDepth_; }
    TPngTransparencyMode TransparencyMode() const;
    // The palette entries (opaque RGB) of a palette image, in file order.
    const QList<QRgb>& Palette() const { return palette_; }
    // The transparency chunk's alpha of a palette entry: 255 for entries it does not list.
    quint8 PaletteAlpha(int index) const;
    // The palette entry of a pixel of a palette image; -1 for other images.
    int PaletteIndex(int x, int y) const;

protected:
    void loadFromData(const QByteArray& bytes, const QString& origin) override;

private:
    void readChunks(const QByteArray& bytes, const QString& origin);

    quint8 colorType_ = 0;
    quint8 bitDepth_ = 0;
    QList<QRgb> palette_;
    QByteArray transparency_;  // the tRNS chunk's data
};

using TGraphicFactory = std::function<std::unique_ptr<Graphic>()>;

// Loading progress: a load reports its start and its end; there is nothing in between here,
// files are decoded at once.
enum TProgressStage : quint8 { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TProgressStage stage, quint8 percentDone, bool redrawNow,
                                          const TRect& rect, const QString& msg)>;
// Asked for a graphic class when a file's extension has no registered format; a handler that
// sets `factory` has the file loaded by it.
using TFindGraphicClassEvent = std::function<void(const QString& extension, TGraphicFactory& factory)>;

// Holds at most one graphic. Copies take the graphic, never the events.
class Picture {
public:
    Picture() = default;
    Picture(const Picture& other) { Assign(other); }
    Picture& operator=(const Picture& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    // The graphic, or null when the picture is empty.
    plat::Graphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<plat::Graphic> graphic);
    // Copies of the other picture's graphic (or of `graphic`; null empties the picture).
    void Assign(const Picture& other) { Assign(other.graphic_.get()); }
    void Assign(const plat::Graphic* graphic);

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Loads through the format registered for the file's extension (or the one
    // OnFindGraphicClass names for an unknown extension); raises EInvalidGraphic for an
    // unknown extension, and what the format raises. The old graphic stays when loading
    // fails. Paths of Qt resources (":/...") load like files.
    void LoadFromFile(const QString& path);

    // Raised after every change of the graphic (set, assigned or loaded), for the control
    // that shows the picture.
    std::function<void()> OnChange;
    TProgressEvent OnProgress;
    TFindGraphicClassEvent OnFindGraphicClass;

    // The format registry. Extensions are given without the dot and compare without regard
    // to case; the latest registration of an extension wins. PNG, BMP, JPEG and GIF are
    // registered from the start.
    static void RegisterFileFormat(const QString& extension, const QString& description, TGraphicFactory factory);
    // Removes every registration of the extension.
    static void UnregisterFileFormat(const QString& extension);
    // The registered extensions, in registration order.
    static QStringList FileFormatExtensions();

private:
    void changed();

    std::unique_ptr<plat::Graphic> graphic_;
};

}  // namespace plat
