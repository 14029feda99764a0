#include "kiv/Image.h"

#include "kiv/Accessible.h"
#include "kiv/VarHelpers.h"
#include "platform/Align.h"
#include "platform/Exceptions.h"

namespace kiv {

namespace {

// Sets a flag for the lifetime of a scope and puts the old value back.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

CImage::CImage(QWidget* parent)
    : plat::GraphicControl(parent),
      FPicture(std::make_unique<plat::Picture>()),
      FGifSettings(std::make_unique<CImageGif>(this))
{
    InstallAccessibility();
    FPicture->OnChange = [this] { PictureChanged(); };
    FPicture->OnProgress = [this](plat::TProgressStage stage, quint8 percentDone, bool redrawNow,
                                  const plat::TRect& rect, const QString& msg) {
        pictureProgress(stage, percentDone, redrawNow, rect, msg);
    };
    FPicture->OnFindGraphicClass = [this](const QString& extension, plat::TGraphicFactory& factory) {
        if (OnFindGraphicClass)
            OnFindGraphicClass(this, extension, factory);
    };
    SetBounds(Left(), Top(), 150, 100);
}

CImage::~CImage()
{
    // Nothing the picture or its GIF raises may reach a control being destroyed.
    FPicture->OnChange = nullptr;
    FPicture->OnProgress = nullptr;
    FPicture->OnFindGraphicClass = nullptr;
    if (auto* gif = dynamic_cast<plat::GifImage*>(FPicture->Graphic()))
        gif->OnFrameChange = nullptr;
}

void CImage::SetPicture(const plat::Picture& value)
{
    FPicture->Assign(value);
}

void CImage::SetDrawMode(TDrawMode value)
{
    FDrawMode = value;
    updateOpaque();
    Repaint();
}

void CImage::SetOpacity(quint8 value)
{
    FOpacity = value;
    updateOpaque();
    Repaint();
}

void CImage::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    PictureChanged();
}

void CImage::SetTransparentGraphic(bool value)
{
    FTransparentGraphic = value;
    PictureChanged();
}

void CImage::SetAutoSize(bool value)
{
    FAutoSize = value;
    if (!FAutoSize)
        return;
    int w = Width(), h = Height();
    if (CanAutoSize(w, h))
        SetBounds(Left(), Top(), w, h);
}

void CImage::SetGifSettings(const CImageGif& value)
{
    FGifSettings->FEnable = value.FEnable;
    FGifSettings->FSpeed = value.FSpeed;
    ApplyGif();
}

plat::TRect CImage::DestRect() const
{
    const plat::TRect whole(0, 0, Width(), Height());
    const plat::Graphic* graphic = FPicture->Graphic();
    if (!graphic)
        return whole;
    try {
        return GetDrawModeRect(whole, graphic, FDrawMode);
    } catch (const plat::EZeroDivide&) {
        // A picture without width or height has no placement in the fill and fit modes.
        return whole;
    }
}

void CImage::InvalidateControl()
{
    // The platform's invalidation already paints at once.
    Invalidate();
}

void CImage::Inflate(int up, int right, int down, int lft)
{
    SetBounds(Left() - lft, Top() - up, Width() + right + lft, Height() + up + down);
}

// There is no design time here, so an empty picture sizes the control to nothing, as it does
// at run time on the original platform.
bool CImage::CanAutoSize(int& NewWidth, int& NewHeight)
{
    const plat::TAlign align = plat::Align(this);
    if (align == plat::alNone || align == plat::alLeft || align == plat::alRight)
        NewWidth = FPicture->Width();
    if (align == plat::alNone || align == plat::alTop || align == plat::alBottom)
        NewHeight = FPicture->Height();
    return true;
}

void CImage::PictureChanged()
{
    paintBitmapValid_ = false;
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    if (plat::Graphic* graphic = FPicture->Graphic())
        graphic->SetTransparent(FTransparentGraphic);
    updateOpaque();
    if (!FDrawing)
        Invalidate();
    ApplyGif();
}

void CImage::ApplyGif()
{
    auto* gif = dynamic_cast<plat::GifImage*>(FPicture->Graphic());
    if (!gif)
        return;
    gif->OnFrameChange = [this] {
        paintBitmapValid_ = false;
        if (!FDrawing)
            Repaint();
    };
    gif->SetPaused(!isVisible());
    gif->SetAnimationSpeed(FGifSettings->FSpeed);
    gif->SetAnimate(FGifSettings->FEnable);
}

// Opaque only while the picture covers every pixel of the control with full colour; else the
// parent must be painted beneath it. An empty graphic or a lowered opacity leaves pixels
// that would show whatever was there before.
void CImage::updateOpaque()
{
    const plat::Graphic* graphic = FPicture->Graphic();
    bool opaque = false;
    if (graphic && !graphic->Empty() && !graphic->Transparent() && FOpacity == 255) {
        const plat::TRect r = DestRect();
        opaque = r.Left <= 0 && r.Top <= 0 && r.Right >= Width() && r.Bottom >= Height();
    }
    SetOpaque(opaque);
}

void CImage::pictureProgress(plat::TProgressStage stage, quint8 percentDone, bool redrawNow,
                             const plat::TRect& rect, const QString& msg)
{
    if (redrawNow && FIncrementalDisplay)
        Repaint();
    if (OnProgress)
        OnProgress(this, stage, percentDone, redrawNow, rect, msg);
}

// Both blending draws turn a graphic other than a bitmap into a bitmap the same way; doing
// it once instead of at every paint keeps a large picture cheap to repaint.
const plat::Bitmap* CImage::paintBitmap()
{
    const plat::Graphic* graphic = FPicture->Graphic();
    if (const auto* bitmap = dynamic_cast<const plat::Bitmap*>(graphic))
        return bitmap;
    if (!paintBitmapValid_) {
        GraphicAssignToBitmap(paintBitmap_, graphic);
        paintBitmapValid_ = true;
    }
    return &paintBitmap_;
}

void CImage::Paint()
{
    FlagScope drawing(FDrawing);
    const plat::Graphic* graphic = FPicture->Graphic();
    if (!graphic)
        return;
    plat::Canvas& canvas = GetCanvas();
    const plat::TRect rect = DestRect();
    if (FSmoothPicure)
        DrawHighQuality(canvas, rect, *paintBitmap(), FOpacity, false);
    else if (FOpacity == 255)
        canvas.StretchDraw(rect, *graphic);
    else
        StretchDraw(canvas, rect, paintBitmap(), FOpacity);
}

// The placement follows the size, and so does whether the picture covers the control.
void CImage::BoundsChanged()
{
    plat::GraphicControl::BoundsChanged();
    updateOpaque();
}

void CImage::resizeEvent(QResizeEvent* event)
{
    plat::GraphicControl::resizeEvent(event);
    updateOpaque();
}

// A GIF steps only while it can be seen, so hidden pages do not wake the program.
void CImage::showEvent(QShowEvent* event)
{
    plat::GraphicControl::showEvent(event);
    if (auto* gif = dynamic_cast<plat::GifImage*>(FPicture->Graphic())) {
        gif->SetPaused(false);
        Repaint();
    }
}

void CImage::hideEvent(QHideEvent* event)
{
    plat::GraphicControl::hideEvent(event);
    if (auto* gif = dynamic_cast<plat::GifImage*>(FPicture->Graphic()))
        gif->SetPaused(true);
}

}  // namespace kiv
