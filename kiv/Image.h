#pragma once

// A picture control: the platform's image control with the eight placements of the draw
// modes, a constant opacity, smooth (high-quality) or plain scaling, GIF animation settings
// and a switch for the picture's own transparency.
//
// Load a picture through the picture it holds: `image->Picture()->LoadFromFile(path)` (a
// file or a Qt resource path); every change of the picture repaints the control.

#include "kiv/Graphics.h"
#include "kiv/ZiruvUrova.h"
#include "platform/Bitmap.h"
#include "platform/Graphic.h"
#include "platform/GraphicControl.h"

#include <functional>
#include <memory>

namespace kiv {

class CImage;

// How an animated GIF plays. Writing these changes nothing by itself: the control applies
// them when its picture changes or when the group is assigned with SetGifSettings.
class CImageGif : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    bool Enable() const { return FEnable; }
    void SetEnable(bool value) { FEnable = value; }
    // Percent of the file's pace.
    int AnimationSpeed() const { return FSpeed; }
    void SetAnimationSpeed(int value) { FSpeed = value; }

private:
    friend class CImage;
    bool FEnable = false;
    int FSpeed = plat::GifImage::DefaultAnimationSpeed;
};

using TImageProgressEvent = std::function<void(QObject* sender, plat::TProgressStage stage, quint8 percentDone,
                                               bool redrawNow, const plat::TRect& rect, const QString& msg)>;
using TImageFindGraphicClassEvent =
    std::function<void(QObject* sender, const QString& extension, plat::TGraphicFactory& factory)>;

class CImage : public plat::GraphicControl {
    Q_OBJECT
public:
    explicit CImage(QWidget* parent = nullptr);
    ~CImage() override;

    // The picture the control shows; load into it or set its graphic, the control follows.
    plat::Picture* Picture() const { return FPicture.get(); }
    // Copies the given picture's graphic.
    void SetPicture(const plat::Picture& value);

    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode value);
    quint8 Opacity() const { return FOpacity; }
    void SetOpacity(quint8 value);
    // High-quality scaling; plain scaling takes the nearest pixel.
    bool Smooth() const { return FSmoothPicure; }
    void SetSmooth(bool value) { FSmoothPicure = value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The value given to the picture's own transparent flag.
    bool TransparentGraphic() const { return FTransparentGraphic; }
    void SetTransparentGraphic(bool value);
    // Repaint as a load reports progress.
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool value) { FIncrementalDisplay = value; }
    // The control takes the picture's size.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    CImageGif* GifSettings() const { return FGifSettings.get(); }
    // Takes the group's values and applies them to a GIF picture at once.
    void SetGifSettings(const CImageGif& value);

    // Where the picture is drawn: its placement in the whole control for DrawMode; the whole
    // control without a graphic or when the placement cannot be computed.
    plat::TRect DestRect() const;
    // Invalidates and paints at once.
    void InvalidateControl();
    // Grows the control outward by the given amounts on each side.
    void Inflate(int up, int right, int down, int lft);
    // The size AutoSize gives: the picture's width unless aligned top, bottom or client, its
    // height unless aligned left, right or client. Always true.
    virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
    // Only the edit-link observer (1) can observe the control.
    virtual bool CanObserve(int ID) const { return ID == 1; }

    TImageProgressEvent OnProgress;
    TImageFindGraphicClassEvent OnFindGraphicClass;

protected:
    void Paint() override;
    void BoundsChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void PictureChanged();
    void ApplyGif();
    void updateOpaque();
    // The graphic as the blending draws take it, converted once per picture or frame.
    const plat::Bitmap* paintBitmap();
    void pictureProgress(plat::TProgressStage stage, quint8 percentDone, bool redrawNow, const plat::TRect& rect,
                         const QString& msg);

    std::unique_ptr<plat::Picture> FPicture;
    bool FIncrementalDisplay = false;
    bool FTransparent = true;
    bool FDrawing = false;
    TDrawMode FDrawMode = dmCenterFit;
    std::unique_ptr<CImageGif> FGifSettings;
    quint8 FOpacity = 255;
    bool FSmoothPicure = true;
    bool FTransparentGraphic = false;
    bool FAutoSize = false;

    plat::Bitmap paintBitmap_;
    bool paintBitmapValid_ = false;
};

}  // namespace kiv
