#pragma once

// An off-screen image with its canvas, as the original's 32-bit (or 24-bit) device-independent
// bitmap: rows of blue, green, red (and alpha) bytes. The alpha format decides how the bytes
// count when the bitmap is drawn: ignored (opaque), straight alpha, or premultiplied.

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Graphic.h"

#include <QImage>

namespace plat {

enum TPixelFormat : quint8 { pf24bit, pf32bit };
enum TAlphaFormat : quint8 { afIgnored, afDefined, afPremultiplied };
enum TTransparentMode : quint8 { tmAuto, tmFixed };

class Bitmap : public Graphic {
public:
    Bitmap();
    Bitmap(int width, int height);
    // A bitmap in design units for a canvas of the given scale (image pixels per unit, see
    // Canvas): its pixels are the size times the scale, and its canvas draws in units.
    Bitmap(int width, int height, double scale);
    // A picture in units drawn like `canvas`: its scale and its place on the pixel grid, for
    // drawing off-screen what is then copied onto that canvas pixel for pixel.
    Bitmap(int width, int height, const Canvas& like);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap() override;

    // In units; the pixels are PixelWidth() x PixelHeight().
    int Width() const override;
    int Height() const override;
    int PixelWidth() const { return image_.width(); }
    int PixelHeight() const { return image_.height(); }
    // Image pixels per unit, 1 unless set. Changing it starts a blank picture of the same size
    // in units.
    double Scale() const { return scale_; }
    void SetScale(double scale);
    // Keeps the top-left content; new pixels are black (transparent with an alpha format).
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    Canvas& GetCanvas() { return canvas_; }

    // Pixel row y (0 .. PixelHeight() - 1): 4 bytes a pixel (blue, green, red, alpha) in pf32bit, 3 (blue, green, red) in
    // pf24bit; rows are padded to 4 bytes. With afIgnored keep the alpha bytes at 255.
    quint8* ScanLine(int y);
    const quint8* ScanLine(int y) const;

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat format);
    // Switching between straight and premultiplied converts the pixels so they keep their
    // look; switching from afIgnored takes the bytes as they are.
    TAlphaFormat AlphaFormat() const { return alphaFormat_; }
    void SetAlphaFormat(TAlphaFormat format);

    // The transparent-colour mode: with tmAuto the key is the bottom-left pixel's colour;
    // setting a colour switches to tmFixed.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }

    // Takes a copy of another graphic: a bitmap with its formats and transparency settings;
    // a decoded picture as 32 bits, with straight alpha when it has an alpha channel.
    void Assign(const Graphic& source);
    void LoadFromFile(const QString& path) override;
    std::unique_ptr<Graphic> Clone() const override;

    // Draws stretched into `rect` (nearest pixel) with a constant opacity, honouring the
    // alpha format and the transparent colour.
    void DrawTransparent(Canvas& canvas, const TRect& rect, quint8 opacity) const;

    // The pixels as they are (the canvas's painter is closed first).
    const QImage& Image() const;
    QImage ToImage() const override;
    QImage DrawingImage() const override;

private:
    QImage::Format imageFormat() const;
    void reformat(QImage::Format format);
    void forceOpaque();

    QImage image_;
    mutable Canvas canvas_;
    TPixelFormat pixelFormat_ = pf32bit;
    TAlphaFormat alphaFormat_ = afIgnored;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
    double scale_ = 1.0;
    QPointF phase_;
};

}  // namespace plat
