/*
 * Draws a progress bar off screen and runs its two animations. SetPosition, SetValue and the step
 * timer move FPosition and report it through raiseChange; a second timer only asks for repaints.
 * Paint refreshes the accent and preset values, builds the picture in work_ layer by layer,
 * stretches it into frame_, covers the corners there and copies the result to the control. The
 * highlight and the block advance while they are painted, not in the timer. Corner shapes are
 * computed for one size, radius, scale and phase and replayed until one of these changes.
 */
#include "kiv/Progress.h"

#include "kiv/Accessible.h"
#include "kiv/CPSharedLib.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Graphics.h"
#include "platform/Application.h"
#include "platform/Style.h"
#include "platform/Timer.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kiv {

namespace {

struct ProgressLook {
    CProgressPreset Preset;
    // When set, Foreground is not used and the bar keeps the colour it has, so such a row can hold
    // 0 there.
    bool KeepForeground;
    plat::TColor Foreground;
    plat::TColor Background;
    bool Animations;
    int AnimateIncSpeed;
    int FadeSizing;
    CProgressAnimTypes Selector;
    int TimerAnimateSpeed;
    int BorderRadius;
    bool FullPosition;
};

constexpr ProgressLook kPresets[] = {
    {cprStandard, false, 0x00D500, plat::clWhite, true, 2, 100, atyFade, 1, 16, false},
    {cprError, false, 0x0000FF, plat::clWhite, true, 2, 100, atyFade, 1, 16, false},
    {cprBlue, false, 0xBE5210, plat::clWhite, true, 2, 100, atyFade, 1, 16, false},
    {cprMarble, false, 0x00D500, plat::clWhite, true, 5, 100, atySolid, 1, 16, false},
    {cprModern, false, 0xBE5210, 0x3F3F3F, true, 2, 100, atyFade, 1, 16, false},
    {cprWindows, false, 0x00D500, plat::clWhite, true, 2, 100, atyFade, 1, 1, false},
    {cprBeacon, true, 0, plat::clWhite, false, 2, 200, atyFade, 10, 0, true},
};

// Sums are made in 64 bits and clamped here, so one past the int range stays at the limit instead
// of wrapping: 2147483647 + 2 gives 2147483647.
int saturate(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Converting NaN or a double outside the int range is undefined in C++, so NaN becomes 0 and the
// rest is clamped first. The fraction is cut towards zero: -2.7 gives -2.
int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

// The control's own visibility flag, whether or not its parents are shown.
bool ownVisible(const QWidget* widget)
{
    // A widget without a parent has no ancestor that could hide it, so isVisible already answers
    // for its own flag.
    return widget->parentWidget() ? widget->isVisibleTo(widget->parentWidget()) : widget->isVisible();
}

struct RowSpan {
    int Y;
    int From;
    int To;  // exclusive
};

// The runs of image pixels in colour `on`, row by row.
std::vector<RowSpan> spansOf(const QImage& image, plat::TColor on)
{
    const QRgb wanted = qRgb(plat::GetRValue(on), plat::GetGValue(on), plat::GetBValue(on));
    // The mask drops the alpha byte: red, green and blue alone decide a match.
    const auto is = [&](const QRgb* line, int x) { return (line[x] & 0xFFFFFFu) == (wanted & 0xFFFFFFu); };
    std::vector<RowSpan> spans;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs an image with 32 bits per pixel.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int width = image.width();
        int x = 0;
        while (x < width) {
            while (x < width && !is(line, x))
                ++x;
            const int from = x;
            while (x < width && is(line, x))
                ++x;
            // A row that ends in other colours leaves `from` at the width, an empty run that must
            // not be stored. With matches in columns 1, 2 and 4 of five, the row gives the spans 1
            // to 3 and 4 to 5.
            if (x > from)
                spans.push_back({y, from, x});
        }
    }
    return spans;
}

// An off-screen picture drawn like `canvas`, made again when the canvas's scale or phase changed
// (the window moved to another screen).
void drawnLike(std::unique_ptr<plat::Bitmap>& bitmap, const plat::Canvas& canvas)
{
    if (bitmap && bitmap->Scale() == canvas.Scale() && bitmap->GetCanvas().Phase() == canvas.Phase())
        return;
    // The new picture is 0 by 0, so it must be given its size before it is drawn on;
    // paintBackground does that for work_ and Paint for frame_.
    bitmap = std::make_unique<plat::Bitmap>(0, 0, canvas);
}

}  // namespace

// Which pixels the corner outlines paint and which the rounded-shape copy carries over
// depend only on the size, the radius and how the picture lies on the screen's pixels. They
// are found once, by running the very drawing and copying on a marker picture, and replayed
// as row spans of image pixels at every paint.
struct CProgress::CornerMasks {
    // A control's width is not negative, so the first Matches fails and the masks get built.
    int Width = -1;
    int Height = -1;
    int Radius = std::numeric_limits<int>::min();
    double Scale = 0;
    QPointF Phase;
    std::vector<RowSpan> Border;
    // The rounded shape as rows; valid when every strip of the copy lands where it came from,
    // which holds for a source and destination of the same size.
    std::vector<RowSpan> Shape;
    bool ShapeIsIdentity = false;

    // The scale is compared exactly, which works because Build stores the canvas's value
    // unchanged.
    bool Matches(int w, int h, int r, const plat::Canvas& like) const
    {
        return Width == w && Height == h && Radius == r && Scale == like.Scale() && Phase == like.Phase();
    }

    void Build(int w, int h, int r, const plat::Canvas& like)
    {
        // The key is stored before the return for an empty size, so an empty control also matches
        // next time and is not rebuilt at every paint.
        Width = w;
        Height = h;
        Radius = r;
        Scale = like.Scale();
        Phase = like.Phase();
        Border.clear();
        Shape.clear();
        ShapeIsIdentity = false;
        if (w <= 0 || h <= 0)
            return;

        // Made like the control's canvas, so the outlines round to the same pixels here as they
        // would there.
        plat::Bitmap marker(w, h, like);
        plat::Canvas& canvas = marker.GetCanvas();
        canvas.Brush().SetColor(plat::clBlack);
        canvas.FillRect({0, 0, w, h});
        canvas.Brush().SetStyle(plat::bsClear);
        canvas.Pen().SetColor(plat::clWhite);
        // A radius of 3 draws three outlines, with corners 1, 2 and 3. A radius of 0 or less draws
        // none and leaves Border empty.
        for (int i = 1; i <= r; ++i)
            canvas.RoundRect(0, 0, w + 1, h + 1, i, i);
        Border = spansOf(marker.Image(), plat::clWhite);

        // The shape's strips are in image pixels: drawn on a marker of the picture's pixel size.
        const QList<TRoundRectStrip> strips = CopyRoundRectStripsAtDevice(like, plat::TRect(0, 0, w, h), r, r, 1);
        // One moved or inverted strip is enough to give up the row spans, since they can only say
        // which pixels stay in place.
        ShapeIsIdentity = std::all_of(strips.begin(), strips.end(), [](const TRoundRectStrip& s) {
            return s.Source == s.Dest && s.Source.Right >= s.Source.Left && s.Source.Bottom >= s.Source.Top;
        });
        // Shape stays empty in this case; copyToCanvas and copyShapeAtDevice test the flag and
        // copy strip by strip instead.
        if (!ShapeIsIdentity)
            return;
        plat::Bitmap pixels(marker.PixelWidth(), marker.PixelHeight());
        plat::Canvas& shape = pixels.GetCanvas();
        shape.Brush().SetColor(plat::clBlack);
        shape.FillRect({0, 0, pixels.Width(), pixels.Height()});
        shape.Brush().SetColor(plat::clWhite);
        for (const TRoundRectStrip& s : strips)
            shape.FillRect(s.Dest);
        // Reading the spans back from the picture merges strips that overlap, so a pixel is copied
        // once however many strips cover it.
        Shape = spansOf(pixels.Image(), plat::clWhite);
    }
};

// ---- option groups -------------------------------------------------------------------------

CProgressText::CProgressText(CProgress* AOwner) : TMPersistent(AOwner) {}

// The cast relies on the constructor, which accepts nothing but a CProgress as owner.
void CProgressText::repaintOwner()
{
    static_cast<CProgress*>(FOwner)->Repaint();
}

// The value is stored before the repaint because painting reads the field. There is no test for an
// unchanged value, so setting the same text paints again; the group's other setters work the same
// way.
void CProgressText::SetCaptionText(const QString& value)
{
    SText = value;
    repaintOwner();
}

void CProgressText::SetEnabled(bool value)
{
    FSEnable = value;
    repaintOwner();
}

void CProgressText::SetIncludePercent(bool value)
{
    FIncludePerc = value;
    repaintOwner();
}

// The fitting itself happens in paintTextOverlay, during the repaint asked for here: the control's
// width becomes the text's width plus 25.
void CProgressText::SetFitToText(bool value)
{
    FFitToTx = value;
    repaintOwner();
}

void CProgressText::SetFontColor(plat::TColor value)
{
    FTextCol = value;
    repaintOwner();
}

void CProgressText::SetFontSize(int value)
{
    FTextSz = value;
    repaintOwner();
}

// Above 0 this is a limit in canvas units and -2 stands for the control's width; 0 and the other
// negative values leave the text uncut.
void CProgressText::SetTextWidthLimit(int value)
{
    FWidLimit = value;
    repaintOwner();
}

void CProgressText::SetFontName(const QString& value)
{
    FTextNm = value;
    repaintOwner();
}

CProgressAnimate::CProgressAnimate(CProgress* AOwner) : TMPersistent(AOwner) {}

CProgress* CProgressAnimate::owner() const
{
    return static_cast<CProgress*>(FOwner);
}

// This sets how often the bar repaints; how far the highlight moves at each paint is aincspeed.
void CProgressAnimate::SetTimerAnimateSpeed(int value)
{
    timerspeed = value;
    owner()->FDrawAnim->SetInterval(value);
}

void CProgressAnimate::SetEnable(bool value)
{
    FAllowProgressAnimate = value;
    owner()->FDrawAnim->SetEnabled(value);
    owner()->Repaint();
}

// ---- CProgress ---------------------------------------------------------------------------

CProgress::CProgress(QWidget* parent)
    : plat::CustomControl(parent, true),
      FProgressText(std::make_unique<CProgressText>(this)),
      FColors(std::make_unique<CProgressColors>(this)),
      FAnimation(std::make_unique<CProgressAnimation>(this)),
      FProgAnim(std::make_unique<CProgressAnimate>(this)),
      FProgOptions(std::make_unique<CProgressOptions>(this)),
      FAnimationTimer(std::make_unique<plat::Timer>()),
      FDrawAnim(std::make_unique<plat::Timer>()),
      masks_(std::make_unique<CornerMasks>())
{
    // The step timer stays off until SetPosition gives it a target.
    FAnimationTimer->SetEnabled(false);
    FAnimationTimer->SetInterval(FAnimation->FInterval);
    FAnimationTimer->SetOnTimer([this] { AnimationTimerTick(); });
    InstallAccessibility();
    FDrawAnim->SetInterval(1);
    FDrawAnim->SetOnTimer([this] { DrawAnimTick(); });
    // Enabled and paused are separate: showEvent and hideEvent touch only the pause, so a timer
    // switched off through SetEnable stays off when the bar is shown again.
    FDrawAnim->SetEnabled(true);
    FDrawAnim->SetPaused(true);  // until shown
    applyAccent();
    SetBounds(Left(), Top(), 200, 20);
}

CProgress::~CProgress()
{
    // Both timers call back into this object, so they are stopped before its members are
    // destroyed.
    FAnimationTimer->SetEnabled(false);
    FDrawAnim->SetEnabled(false);
}

// The handler runs last because it may destroy the control. A caller that goes on afterwards must
// check a QPointer taken before the call.
void CProgress::raiseChange(int position)
{
    AnnounceValueChange(this, position);
    if (FOnChange)
        FOnChange(this, position, FMax);
}

// A value outside FMin to FMax is ignored, not clamped: in a range of 0 to 100, 120 changes
// nothing. With animations on, this only sets the target and starts the step timer, which reports
// each step; otherwise the position changes and is reported at once.
void CProgress::SetPosition(int Value)
{
    if (Value < FMin || Value > FMax)
        return;
    const QPointer<CProgress> self(this);
    if (FAnimation->FAnimations) {
        // An equal value keeps the old direction, which does no harm: the next tick counts as
        // arrived either way.
        if (Value < FPosition)
            stepUp_ = false;
        else if (Value > FPosition)
            stepUp_ = true;
        FAnimation->FAnimateTo = Value;
        FAnimationTimer->SetInterval(FAnimation->FInterval);
        FAnimationTimer->SetEnabled(true);
    } else {
        FPosition = Value;
        raiseChange(Value);
        if (!self)
            return;
    }
    Repaint();
}

// Arrival is tested before stepping, and the arriving tick puts the position exactly on the target
// and stops the timer. From 0 to 4 with a step of 2 the ticks give 2, 4 and 4 again, and each of
// the three is reported.
void CProgress::AnimationTimerTick()
{
    const int target = FAnimation->FAnimateTo;
    const int step = FAnimation->FStep;
    bool arrived;
    if (stepUp_)
        arrived = !(FPosition < target);
    else
        arrived = !(target < FPosition);
    if (arrived) {
        FPosition = target;
        FAnimationTimer->SetEnabled(false);
    } else {
        // Widened first, because in int both the sum and the negated step could overflow.
        FPosition = saturate(qint64(FPosition) + (stepUp_ ? step : -qint64(step)));
    }
    const QPointer<CProgress> self(this);
    raiseChange(FPosition);
    if (self)
        Repaint();
}

// A maximum below the position pulls the position down: 80 becomes 50 when the maximum is set to
// 50. This does not go through raiseChange, so the handler is not called.
void CProgress::SetMax(int value)
{
    FMax = value;
    if (FMax < FPosition)
        FPosition = FMax;
    Repaint();
}

// Mirrors SetMax: a position of 10 becomes 20 when the minimum is set to 20, again without a call
// to the handler.
void CProgress::SetMin(int value)
{
    FMin = value;
    if (FMin > FPosition)
        FPosition = FMin;
    Repaint();
}

// A jump stores `pos` as given, without the range test SetPosition makes, so the caller has to
// keep it between FMin and FMax.
void CProgress::SetValue(int pos, bool jump)
{
    if (!jump) {
        SetPosition(pos);
        return;
    }
    // A step towards an older target would undo the jump on the next tick.
    FAnimationTimer->SetEnabled(false);
    FAnimation->FAnimateTo = pos;
    FPosition = pos;
    const QPointer<CProgress> self(this);
    raiseChange(pos);
    if (self)
        Repaint();
}

// Does not repaint by itself; the new looks appear with the next paint.
void CProgress::SetPresets(CProgressPreset Value)
{
    FPreset = Value;
    applyPreset();
}

void CProgress::SetAccentColor(CAccentColor value)
{
    FAccent = value;
    applyAccent();
    Repaint();
}

void CProgress::SetTrueTransparency(bool value)
{
    FTrueTransparency = value;
    if (value)
        Invalidate();
}

void CProgress::Invalidate()
{
    plat::CustomControl::Invalidate();
    applyAccent();
}

// With acNone the foreground is left as it is, even if an accent colour was written there earlier.
// Paint and Invalidate ask for the colour again, so a changed accent colour is picked up without a
// setter call.
void CProgress::applyAccent()
{
    if (FAccent != acNone)
        FColors->FForeground = GetAccentColor(FAccent);
}

// The corners are painted over in this colour, so it has to match what surrounds the bar: the
// form's colour for a style listed in `nothemes`, else the style's button face.
void CProgress::syncBorderColor()
{
    if (StrInArray(plat::ActiveStyleName(), nothemes))
        FProgOptions->FBordColor = plat::ParentFormColor(this);
    else
        FProgOptions->FBordColor = plat::StyleSystemColor(plat::clBtnFace);
}

// Runs at every paint, so while a preset is chosen its values replace whatever was written to
// these fields in between. The fields are set directly because setters such as
// CProgressAnimate::SetEnable repaint, which must not happen from inside Paint.
void CProgress::applyPreset()
{
    const auto look = std::find_if(std::begin(kPresets), std::end(kPresets),
                                   [this](const ProgressLook& p) { return p.Preset == FPreset; });
    if (look == std::end(kPresets))
        return;  // cprNone
    if (!look->KeepForeground)
        FColors->FForeground = look->Foreground;
    FColors->FBackground = look->Background;
    FAnimation->FAnimations = look->Animations;
    FProgAnim->aincspeed = look->AnimateIncSpeed;
    FProgAnim->fadesize = look->FadeSizing;
    FProgAnim->FSelectAnimation = look->Selector;
    FProgAnim->timerspeed = look->TimerAnimateSpeed;
    FProgOptions->FRoundInt = look->BorderRadius;
    if (look->FullPosition)
        FPosition = 100;
    FProgAnim->FCustomRez = false;
    FProgAnim->FCustomX = 0;
    FProgAnim->FCustomY = 0;
    FProgAnim->FAllowProgressAnimate = true;
}

// Drops characters from the end until text and percent suffix together measure at most the limit
// less 10, so a limit of 100 leaves 90. The suffix is only measured here; paintTextOverlay appends
// it after the dots. Each pass drops at most one character, and there is one pass more than there
// are characters, so the loop can empty the text and still ends.
QString CProgress::TruncToLimit(QString tx)
{
    const QString suffix =
        FProgressText->FIncludePerc ? QStringLiteral(" ") + QString::number(FPosition) + QStringLiteral("%") : QString();
    const int limit = FProgressText->FWidLimit == -2 ? Width() : FProgressText->FWidLimit;
    plat::Canvas& canvas = GetCanvas();
    bool dropped = false;
    for (qsizetype i = tx.size() + 1; i > 0; --i) {
        if (canvas.TextWidth(tx + suffix) > limit - 10 && !tx.isEmpty()) {
            tx.chop(1);
            dropped = true;
        }
    }
    return dropped ? tx + QStringLiteral("...") : tx;
}

// The moving block's ticks would only find a hidden bar: they pause until it shows.
void CProgress::showEvent(QShowEvent* event)
{
    plat::CustomControl::showEvent(event);
    FDrawAnim->SetPaused(false);
}

void CProgress::hideEvent(QHideEvent* event)
{
    plat::CustomControl::hideEvent(event);
    FDrawAnim->SetPaused(true);
}

// Only asks for a repaint, since the paint methods move the highlight on. A hidden parent (unless
// AnimateInIDE is set), a hidden bar or an inactive application skips the tick, and the highlight
// then waits where it is.
void CProgress::DrawAnimTick()
{
    const QWidget* parent = parentWidget();
    if (!parent || !(ownVisible(parent) || AnimateInIDE) || !Visible() || !plat::ApplicationActive())
        return;
    Repaint();
}

void CProgress::Paint()
{
    plat::CustomControl::Paint();
    applyAccent();
    if (FColors->FSyncBgColor)
        syncBorderColor();
    // Comes after applyAccent, so a preset with its own foreground wins over the accent colour,
    // while a row with KeepForeground lets the accent through.
    applyPreset();

    const int W = Width(), H = Height();
    // Read after applyPreset, which switches the custom size off. The layers are drawn at this
    // size and stretched to the control later: 50 units on a control 200 wide come out four times
    // as wide.
    const int bw = FProgAnim->FCustomRez ? FProgAnim->FCustomX : W;
    const int bh = FProgAnim->FCustomRez ? FProgAnim->FCustomY : H;
    drawnLike(work_, GetCanvas());
    drawnLike(frame_, GetCanvas());
    paintBackground(bw, bh);
    paintPositionFill(bw, bh);
    if (FProgAnim->FAllowProgressAnimate) {
        if (FProgAnim->FSelectAnimation == atyFade)
            paintFadeHighlight(bw, bh);
        else if (FProgAnim->FSelectAnimation == atySolid)
            paintSolidBlock(bw, bh);
    }
    // Drawn after the highlight or block, which would otherwise cover the text.
    if (FProgressText->FSEnable)
        paintTextOverlay(W, H);

    // The working picture stretched to the control's size.
    frame_->SetSize(W, H);
    if (work_->Width() > 0 && work_->Height() > 0) {
        frame_->GetCanvas().CopyRect({0, 0, W, H}, work_->GetCanvas(), {0, 0, work_->Width(), work_->Height()});
    } else {
        // Nothing to stretch: the picture a fresh bitmap has.
        frame_->GetCanvas().Brush().SetColor(plat::clBlack);
        frame_->GetCanvas().FillRect({0, 0, W, H});
    }
    // Done on frame_ and not on work_, so that stretching cannot distort the corners.
    paintCorners(W, H);
    copyToCanvas(W, H);
}

void CProgress::paintBackground(int bw, int bh)
{
    // The picture is kept between paints, so the whole of it is filled first to wipe the last one;
    // later layers may cover only a part.
    work_->SetSize(bw, bh);
    plat::Canvas& canvas = work_->GetCanvas();
    canvas.Brush().SetColor(FColors->FBackground);
    canvas.FillRect({0, 0, bw, bh});
}

void CProgress::paintPositionFill(int bw, int bh)
{
    // No range, nothing to fill.
    if (FMax == FMin)
        return;
    // Multiplied before dividing: 200 wide at position 25 of 0 to 100 gives 5000 / 100 = 50,
    // whereas 25 / 100 in whole numbers would give 0. The 64 bits keep the product from
    // overflowing.
    const qint64 filled = qint64(bw) * (qint64(FPosition) - FMin) / (qint64(FMax) - FMin);
    plat::Canvas& canvas = work_->GetCanvas();
    canvas.Brush().SetColor(FColors->FForeground);
    canvas.FillRect({0, 0, saturate(filled), bh});
}

void CProgress::paintFadeHighlight(int bw, int bh)
{
    // Without a range the filled part has no width to run along: no highlight, and it
    // waits where it is.
    if (FMax == FMin)
        return;
    const int F = truncToInt(double(bw) / (double(FMax) - FMin) * (double(FPosition) - FMin));
    const qint64 c = FProgAnim->currentp;
    const qint64 s = FProgAnim->fadesize;
    // Both runs (c up to c + s, c down to c - s) give column x the amount s - |x - c|; only
    // columns inside the filled part (x + 1 <= F) and the picture are drawn. Each is a
    // one-unit line from (x, 0) to (x, bh), written straight into the image rows it covers
    // instead of through a call per pixel.
    const qint64 first = std::max<qint64>(c - s, 0);
    // With c = 30, s = 100 and F = 50 in a picture 200 wide, `first` is max(-70, 0) = 0 and `last`
    // is min(130, 49, 199) = 49: just the 50 filled columns.
    const qint64 last = std::min<qint64>({c + s, qint64(F) - 1, qint64(bw) - 1});
    if (first <= last && bh > 0) {
        const plat::Canvas& canvas = work_->GetCanvas();
        // Column positions become image pixels here and are held inside the picture, because the
        // row writes below do no bounds checks of their own.
        const int left = std::max(canvas.ToDevice({int(first), 0, int(first) + 1, bh}).Left, 0);
        const int right = std::min(canvas.ToDevice({int(last), 0, int(last) + 1, bh}).Right, work_->PixelWidth());
        columnColours_.resize(size_t(std::max(right - left, 0)));
        for (qint64 x = first; x <= last; ++x) {
            // The amount peaks at the centre and falls by one per column: with c = 30 and s = 100,
            // column 30 gets 100, column 49 gets 81 and column 0 gets 70.
            const plat::TColor rgb = ChangeColorSat(FColors->FForeground, int(s - std::abs(x - c)));
            const plat::TRect column = canvas.ToDevice({int(x), 0, int(x) + 1, bh});
            const int from = std::max(column.Left, left), to = std::min(column.Right, right);
            if (to > from)
                std::fill(columnColours_.begin() + (from - left), columnColours_.begin() + (to - left),
                          qRgb(plat::GetRValue(rgb), plat::GetGValue(rgb), plat::GetBValue(rgb)));
        }
        // The colour does not change down a column, so one computed row serves for every image
        // row.
        for (int y = 0; y < work_->PixelHeight(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(work_->ScanLine(y));
            std::copy(columnColours_.begin(), columnColours_.end(), row + left);
        }
    }
    FProgAnim->currentp = saturate(c + FProgAnim->aincspeed);
    // Starts over once the trailing edge has passed the filled part. With s = 100, F = 50 and a
    // step of 2, c = 150 still stays, 152 goes back to -100, and from there the leading edge just
    // reaches column 0.
    if (qint64(FProgAnim->currentp) - s > F)
        FProgAnim->currentp = saturate(-s);
}

void CProgress::paintSolidBlock(int bw, int bh)
{
    plat::Canvas& canvas = work_->GetCanvas();
    canvas.Brush().SetColor(FColors->FBackground);
    // Covers the position fill painted before, so this style shows a travelling block and not the
    // position.
    canvas.FillRect({0, 0, bw, bh});
    const qint64 c = FProgAnim->currentp;
    const qint64 s = FProgAnim->fadesize;
    canvas.Brush().SetColor(FColors->FForeground);
    canvas.FillRect({saturate(c - s), 0, saturate(c + s), bh});
    FProgAnim->currentp = saturate(c + FProgAnim->aincspeed);
    // The block is 2 * s wide and crosses the whole picture, not just the filled part. With s =
    // 100, a width of 200 and a step of 5, c = 305 puts its left edge at 205, so it goes back to
    // -100, wholly off the left side.
    if (qint64(FProgAnim->currentp) - s > bw)
        FProgAnim->currentp = saturate(-s);
}

void CProgress::paintTextOverlay(int W, int H)
{
    const CProgressText& overlay = *FProgressText;
    QString text = (overlay.FWidLimit > 0 || overlay.FWidLimit == -2) ? TruncToLimit(overlay.SText) : overlay.SText;
    if (overlay.FIncludePerc)
        text += QStringLiteral(" ") + QString::number(qint64(FPosition) - FMin) + QStringLiteral("%");
    if (overlay.FFitToTx) {
        const int fitted = GetCanvas().TextWidth(text) + 25;
        // Without this test a bar that already fits would ask for another paint each time it is
        // painted.
        if (fitted != Width()) {
            SetWidth(fitted);
            Repaint();  // the picture still has the old width: paint again at the new one
        }
    }
    plat::Canvas& canvas = work_->GetCanvas();
    canvas.Pen().SetStyle(plat::psClear);
    canvas.Brush().SetStyle(plat::bsClear);
    canvas.Font() = plat::TFont(overlay.FTextNm, overlay.FTextSz, overlay.FTextCol);
    // Centred both ways: a text 60 wide on a control 200 wide starts at 100 - 30 = 70.
    canvas.TextOut(W / 2 - canvas.TextWidth(text) / 2, H / 2 - canvas.TextHeight(text) / 2, text);
    // The canvas lives on with work_ from paint to paint, so the pen is put back for whatever
    // draws next.
    canvas.Pen().SetStyle(plat::psSolid);
}

void CProgress::paintCorners(int W, int H)
{
    // The outlines of rounded rectangles (0, 0, W + 1, H + 1) with corners 1..BorderRadius in
    // BorderColor, which cover what lies outside a BorderRadius corner.
    const int radius = FProgOptions->FRoundInt;
    if (!masks_->Matches(W, H, radius, GetCanvas()))
        masks_->Build(W, H, radius, GetCanvas());
    const plat::TColor border = plat::ColorToRGB(FProgOptions->FBordColor);
    const QRgb argb = qRgb(plat::GetRValue(border), plat::GetGValue(border), plat::GetBValue(border));
    // The spans are pixel positions on a W by H marker made like this canvas. They fit frame_
    // because it is made the same way and Paint has just given it the same size.
    for (const RowSpan& span : masks_->Border) {
        auto* row = reinterpret_cast<QRgb*>(frame_->ScanLine(span.Y));
        std::fill(row + span.From, row + span.To, argb);
    }
}

void CProgress::copyToCanvas(int W, int H)
{
    plat::Canvas& canvas = GetCanvas();
    const plat::Canvas& source = frame_->GetCanvas();
    // Without true transparency the full rectangle goes over, covered corners included; with it
    // only the rounded shape is copied and the control's own picture stays in the corners.
    if (!FTrueTransparency) {
        canvas.CopyRect({0, 0, W, H}, source, {0, 0, W, H});
        return;
    }
    const int radius = FProgOptions->FRoundInt;
    if (!masks_->Matches(W, H, radius, canvas))
        masks_->Build(W, H, radius, canvas);
    // The stored spans count image pixels, which equal canvas units only at a scale of 1.
    if (canvas.Scale() != 1.0) {
        copyShapeAtDevice(W, H, radius);
        return;
    }
    const plat::TRect clip = canvas.ClipRect();
    // Replaying the rows takes no account of a clip, so a partly clipped paint goes through
    // CopyRoundRect, which is given the clip rectangle.
    if (!masks_->ShapeIsIdentity || clip != plat::TRect(0, 0, W, H)) {
        CopyRoundRect(source, TRoundRect(plat::TRect(0, 0, W, H), radius, radius), canvas, clip, 1);
        return;
    }
    for (const RowSpan& span : masks_->Shape) {
        const plat::TRect row(span.From, span.Y, span.To, span.Y + 1);
        canvas.CopyRect(row, source, row);
    }
}

// The rounded shape at the image's pixels: the frame's rows within it over a transparent
// picture, drawn onto the control's (transparent) one.
void CProgress::copyShapeAtDevice(int W, int H, int radius)
{
    plat::Canvas& canvas = GetCanvas();
    if (!masks_->ShapeIsIdentity) {
        CopyRoundRectAtDevice(*frame_, canvas, {0, 0, W, H}, radius, radius, 1);
        return;
    }
    const QImage& frame = frame_->Image();
    if (cutOut_.size() != frame.size())
        cutOut_ = QImage(frame.size(), QImage::Format_ARGB32_Premultiplied);
    // The picture is reused while the size stays the same, so the last paint's rows must go; after
    // a change to a larger radius they would still show outside the new shape.
    cutOut_.fill(Qt::transparent);
    for (const RowSpan& span : masks_->Shape) {
        // An opaque picture's pixels are premultiplied as they are.
        const auto* from = reinterpret_cast<const QRgb*>(frame.constScanLine(span.Y));
        std::copy(from + span.From, from + span.To, reinterpret_cast<QRgb*>(cutOut_.scanLine(span.Y)) + span.From);
    }
    canvas.DrawImage({0, 0, W, H}, cutOut_);
}

}  // namespace kiv
