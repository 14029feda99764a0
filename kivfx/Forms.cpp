/*
 * Sets up a themed window, recolours it when the theme changes and lays a dark overlay on it.
 * InitForm builds the overlay and the title strip once, then calls UpdateTheme, which picks the
 * colours, informs the handler, and paints through applyColors at once or in a timed fade. The
 * overlay is a window of its own or a child widget, depending on the platform; SmokeAlpha and
 * setSmokeAlpha hide the difference. Each fade carries a generation number and does nothing once a
 * newer one exists.
 */
#include "kivfx/Forms.h"

#include "kiv/Animations.h"
#include "kiv/Rounding.h"
#include "kivfx/Accessible.h"
#include "kivfx/ThemeManager.h"
#include "kivfx/ToolTip.h"
#include "kivfx/Utilities.h"
#include "platform/Fonts.h"
#include "platform/Windowing.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace kivfx {

namespace {

constexpr quint32 ThemeFadeMs = 80;
constexpr quint32 SmokeFadeMs = 100;

// The overlay window: refuses to close while its form's smoke is on.
class SmokeForm : public plat::Form {
public:
    explicit SmokeForm(FXForm& owner) : owner_(owner) {}

    bool CloseQuery() override
    {
        bool canClose = true;
        owner_.FormCloseIgnore(this, canClose);
        return canClose;
    }

private:
    // Stays valid because ~FXForm deletes the overlay before the form's own members go.
    FXForm& owner_;
};

}  // namespace

// --- the form --------------------------------------------------------------------------------

FXForm::FXForm(QWidget* aOwner) : FXForm(aOwner, DeferInit{})
{
    InitForm();
}

FXForm::FXForm(QWidget* aOwner, DeferInit) : plat::Form(aOwner)
{
    // Before any control of the form exists: readers keep the first face they are given.
    InstallFormAccessibility();
}

FXForm::~FXForm()
{
    delete Smoke;  // a window of its own, without owner (or a child, which leaves its parent)
    Smoke = nullptr;
}

void FXForm::InitForm()
{
    // A second run would create another overlay and lose the pointer to the first.
    if (initialised_)
        return;
    initialised_ = true;

    FCustomColors = std::make_unique<FXColorSets>(false, this);
    setFont(plat::TFont(QString::fromLatin1(FORM_FONT_NAME), FORM_FONT_SIZE).toQFont());
    SetMicaEffect(true);
    CreateSmokeSettings();
    FAllowThemeChangeAnim = true;

    FEnableTitlebar = GetNTKernelVersion() >= 6.0f;
    if (FEnableTitlebar) {
        // Takes over a strip that a derived constructor has already made, which is why such a form
        // calls InitForm after building its children. Only direct children are searched.
        for (QObject* child : children()) {
            if (auto* panel = dynamic_cast<FXTitleBarPanel*>(child)) {
                TTlCtrl = panel;
                break;
            }
        }
        if (!TTlCtrl)
            TTlCtrl = new FXTitleBarPanel(this);
        // Qt hides a visible window when its flags change, so this belongs before the first show.
        setWindowFlag(Qt::FramelessWindowHint, true);
        grips_ = std::make_unique<plat::WindowResizeGrips>(this);
        TTlCtrl->setGeometry(0, 0, width(), TTlCtrl->height());
        TTlCtrl->raise();
        FXTitleBarColors placeholder;
        PrepareCustomTitleBar(placeholder, plat::clRed, plat::clWhite);  // replaced by the theme below
        TTlCtrl->SetColors(placeholder);
    }

    ThemeManager();
    UpdateTheme(true);
}

void FXForm::CreateSmokeSettings()
{
    Smoke = new SmokeForm(*this);
    Smoke->setObjectName(QStringLiteral("Smoke"));
    Smoke->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Smoke->SetCaption(QString());
    Smoke->SetBorderIcons(0);
    if (!plat::WindowPositionsKnown() || !plat::WindowOpacitySupported()) {
        // A window of its own could neither be laid over the form nor faded here: the overlay
        // is a translucent child covering the form instead.
        Smoke->setParent(this, Qt::Widget);
        Smoke->hide();
    }
    // A window is placed in screen coordinates, a child in the form's own.
    Smoke->setGeometry(Smoke->isWindow() ? geometry() : rect());
    SmokePicture = new QLabel(Smoke);
    SmokePicture->setGeometry(Smoke->rect());
    Smoke->SetColor(plat::clBlack);
    setSmokeAlpha(FORM_SMOKE_BLEND_VALUE);
}

void FXForm::UpdateTheme(bool UpdateChildren)
{
    FXThemeManager* manager = ThemeManager();
    plat::TColor background;
    plat::TColor foreground;
    if (FCustomColors && FCustomColors->Enabled()) {
        background = ExtractColor(*FCustomColors, fctBackGround);
        foreground = ExtractColor(*FCustomColors, fctForeground);
    } else {
        background = manager->ControlColors->BackGround;
        foreground = manager->ControlColors->ForeGround;
    }

    const plat::TColor previous = Color();
    const FXThemeType reason = previous == background ? fttRedraw : fttAppTheme;
    // Runs after the new colours were chosen but before they are applied: custom colours the
    // handler changes here are not picked up by this call.
    if (FThemeChange)
        FThemeChange(this, reason, manager->DarkTheme(), manager->AccentColor());

    // Advanced even when no fade follows, because an older fade still running would otherwise
    // paint its colours over the ones set now.
    const quint64 generation = ++fadeGeneration_;
    if (isVisible() && FAllowThemeChangeAnim && previous != background) {
        auto* fade = new kiv::TIntAni(
            true, kiv::akIn, kiv::afkLinear, 0, 100,
            [this, generation, background, previous, foreground](int value) {
                // The value is the percentage of the new background over the old: from 0xF3 to
                // 0x20, 50 gives 243 - 106 = 137 in each channel. The text colour isn't mixed and
                // changes with the first step.
                if (generation == fadeGeneration_)
                    applyColors(ColorBlend(background, previous, quint8(value)), foreground);
            },
            [this, generation, background, foreground] {
                // A blend at 100 percent can end one below the target in a rising channel, so the
                // exact colour is set here.
                if (generation == fadeGeneration_)
                    applyColors(background, foreground);
            });
        fade->SetDuration(ThemeFadeMs);
        fade->SetTarget(this);
        fade->Start();
    } else {
        applyColors(background, foreground);
    }

    SetHintWindowClass(manager->DarkTheme() ? HintWindowClassOf<FXDarkTooltip>() : HintWindowClassOf<FXLightTooltip>());

    if (UpdateChildren && IsContainer()) {
        // Painting is held back until the children have their colours, so they change in one
        // repaint. The loop reaches direct children only; deeper ones depend on each child passing
        // the call on.
        setUpdatesEnabled(false);
        for (QObject* child : children())
            if (auto* themed = dynamic_cast<FXControl*>(child))
                themed->UpdateTheme(UpdateChildren);
        setUpdatesEnabled(true);
    }
}

void FXForm::applyColors(plat::TColor background, plat::TColor foreground)
{
    SetColor(background);
    if (FEnableTitlebar && TTlCtrl) {
        FXTitleBarColors colors;
        PrepareCustomTitleBar(colors, background, foreground);
        TTlCtrl->SetColors(colors);
    }
}

void FXForm::SetMicaEffect(bool Value)
{
    FMicaEffect = Value;
    if (plat::WindowOpacitySupported())
        setWindowOpacity(Value ? FORM_MICA_ALPHA / 255.0 : 1.0);
}

int FXForm::SmokeAlpha() const
{
    if (!Smoke)
        return 0;
    return Smoke->isWindow() ? int(kiv::RoundHalfEven(Smoke->windowOpacity() * 255.0)) : smokeAlpha_;
}

void FXForm::setSmokeAlpha(int alpha)
{
    if (!Smoke)
        return;
    alpha = qBound(0, alpha, 255);
    if (Smoke->isWindow()) {
        Smoke->setWindowOpacity(alpha / 255.0);
        return;
    }
    // A child widget has no window opacity, so the alpha goes into the black of its palette, and
    // the number is kept for SmokeAlpha to return.
    smokeAlpha_ = alpha;
    QPalette palette = Smoke->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, alpha));
    Smoke->setPalette(palette);
    Smoke->update();
}

void FXForm::SetSmokeEffect(bool Value)
{
    // Set before anything else, so FormCloseIgnore obeys the new value at once, even while the
    // overlay is still fading out.
    FSmokeEffect = Value;
    if (!Smoke)
        return;
    const quint64 generation = ++smokeGeneration_;
    if (Value && !Smoke->isWindow()) {
        Smoke->setGeometry(rect());
        SmokePicture->setGeometry(Smoke->rect());
        setSmokeAlpha(FORM_SMOKE_BLEND_VALUE);
        Smoke->show();
        Smoke->raise();
        Smoke->setFocus();
        return;
    }
    if (Value) {
        const QRect frame = frameGeometry();
        int w = int(kiv::RoundHalfEven((frame.width() - width()) / 2.0));
        // A frameless form has no border to leave uncovered.
        if (windowFlags() & Qt::FramelessWindowHint)
            w = 0;
        // Half of each side border stays uncovered: a frame 816 wide around a client area of 800
        // gives w = 8 and half = 4, so the overlay starts 4 in, is 808 wide and ends 4 above the
        // frame's bottom.
        const int half = int(kiv::RoundHalfEven(w / 2.0));
        Smoke->setGeometry(frame.left() + half, frame.top(), frame.width() - w, frame.height() - half);
        SmokePicture->setGeometry(Smoke->rect());
        setSmokeAlpha(FORM_SMOKE_BLEND_VALUE);
        Smoke->show();
        Smoke->raise();
        Smoke->activateWindow();
        return;
    }
    if (!Smoke->isVisible())
        return;
    // A smoke shown again during the fade stops this fade from touching it.
    auto* fade = new kiv::TIntAni(
        true, kiv::akIn, kiv::afkLinear, SmokeAlpha(), -SmokeAlpha(),
        [this, generation](int value) {
            // The fade starts from the overlay's present alpha, so switching off again in mid-fade
            // goes on from there instead of jumping back to 150.
            if (generation == smokeGeneration_)
                setSmokeAlpha(value);
        },
        [this, generation] {
            if (generation == smokeGeneration_)
                Smoke->hide();
        });
    fade->SetDuration(SmokeFadeMs);
    fade->SetTarget(Smoke);
    fade->Start();
}

void FXForm::FormCloseIgnore(QObject*, bool& CanClose)
{
    // Can only refuse; with the smoke off, the caller's value is left as it was.
    if (FSmokeEffect)
        CanClose = false;
}

void FXForm::ColorizationChanged()
{
    // UpdateSettings reaches top-level widgets only, so a form placed inside another widget may
    // depend on the second call for its new colours.
    ThemeManager()->UpdateSettings();
    UpdateTheme(true);
}

bool FXForm::event(QEvent* event)
{
    const bool handled = plat::Form::event(event);
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The overlay takes activation and focus back whenever the form is activated, so keyboard
        // input doesn't go to the covered form.
        if (Smoke && Smoke->isVisible()) {
            Smoke->raise();
            Smoke->activateWindow();
            Smoke->setFocus();
        }
        break;
    case QEvent::ThemeChange:
        if (initialised_)
            ColorizationChanged();
        break;
    case QEvent::Show:
    case QEvent::WindowStateChange:
        // Children made since the last placing lie above the grips.
        placeResizeGrips();
        break;
    case QEvent::WindowTitleChange:
        if (TTlCtrl)
            TTlCtrl->update();
        break;
    default:
        break;
    }
    return handled;
}

void FXForm::resizeEvent(QResizeEvent* event)
{
    plat::Form::resizeEvent(event);
    // The strip follows the form's width and keeps its own height; a resize before InitForm finds
    // no strip.
    if (TTlCtrl)
        TTlCtrl->setGeometry(0, 0, width(), TTlCtrl->height());
    placeResizeGrips();
}

void FXForm::placeResizeGrips()
{
    // A form of fixed size (the uninstaller's) gets none.
    if (grips_)
        grips_->Place(!isMaximized() && !isFullScreen() && minimumSize() != maximumSize());
}

}  // namespace kivfx
