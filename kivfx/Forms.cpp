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
constexpr int ResizeBorder = 5;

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
    FXForm& owner_;
};

// A glyph of a caption button, drawn with lines so it needs no icon font.
void drawGlyph(QPainter& painter, FXTitleBarPanel::Button button, const QRect& r, bool maximised)
{
    const QPoint c = r.center();
    switch (button) {
    case FXTitleBarPanel::btMinimize:
        painter.drawLine(c.x() - 5, c.y(), c.x() + 5, c.y());
        break;
    case FXTitleBarPanel::btMaximize:
        if (maximised) {
            painter.drawRect(c.x() - 5, c.y() - 3, 8, 8);
            painter.drawLine(c.x() - 3, c.y() - 5, c.x() + 5, c.y() - 5);
            painter.drawLine(c.x() + 5, c.y() - 5, c.x() + 5, c.y() + 3);
        } else {
            painter.drawRect(c.x() - 5, c.y() - 5, 10, 10);
        }
        break;
    case FXTitleBarPanel::btClose:
        painter.drawLine(c.x() - 5, c.y() - 5, c.x() + 5, c.y() + 5);
        painter.drawLine(c.x() - 5, c.y() + 5, c.x() + 5, c.y() - 5);
        break;
    case FXTitleBarPanel::btNone:
        break;
    }
}

}  // namespace

// --- the caption strip -----------------------------------------------------------------------

FXTitleBarPanel::FXTitleBarPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleBarPanel"));
    InstallFormAccessibility();
    setMouseTracking(true);
    setGeometry(0, 0, parent ? parent->width() : 0, DefaultHeight);
}

void FXTitleBarPanel::SetColors(const FXTitleBarColors& colors)
{
    if (colors == colors_)
        return;
    colors_ = colors;
    update();
}

QRect FXTitleBarPanel::ButtonRect(Button button) const
{
    const int index = button == btClose ? 0 : button == btMaximize ? 1 : button == btMinimize ? 2 : -1;
    if (index < 0)
        return {};
    return QRect(width() - (index + 1) * ButtonWidth, 0, ButtonWidth, height());
}

FXTitleBarPanel::Button FXTitleBarPanel::ButtonAt(const QPoint& pos) const
{
    for (Button button : {btMinimize, btMaximize, btClose})
        if (ButtonRect(button).contains(pos))
            return button;
    return btNone;
}

void FXTitleBarPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    painter.fillRect(rect(), plat::ToQColor(active ? colors_.BackgroundColor : colors_.InactiveBackgroundColor));
    painter.setFont(window()->font());
    painter.setPen(plat::ToQColor(active ? colors_.ForegroundColor : colors_.InactiveForegroundColor));
    const QRect caption(12, 0, width() - 3 * ButtonWidth - 12, height());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, caption.width()));
    for (Button button : {btMinimize, btMaximize, btClose})
        paintButton(painter, button, active);
}

void FXTitleBarPanel::paintButton(QPainter& painter, Button button, bool active)
{
    const QRect r = ButtonRect(button);
    plat::TColor back = active ? colors_.ButtonBackgroundColor : colors_.ButtonInactiveBackgroundColor;
    plat::TColor fore = active ? colors_.ButtonForegroundColor : colors_.ButtonInactiveForegroundColor;
    if (button == pressed_ && button == hover_) {
        back = colors_.ButtonPressedBackgroundColor;
        fore = colors_.ButtonPressedForegroundColor;
    } else if (button == hover_) {
        back = colors_.ButtonHoverBackgroundColor;
        fore = colors_.ButtonHoverForegroundColor;
    }
    painter.fillRect(r, plat::ToQColor(back));
    painter.setPen(QPen(plat::ToQColor(fore), 1));
    drawGlyph(painter, button, r, window()->isMaximized());
}

void FXTitleBarPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = ButtonAt(event->position().toPoint());
    if (pressed_ != btNone) {
        update();
        return;
    }
    QWidget* form = window();
    if (form->windowHandle() && form->windowHandle()->startSystemMove())
        return;
    // The desktop cannot move the window for us: follow the mouse by hand.
    dragging_ = !form->isMaximized();
    dragStart_ = event->globalPosition().toPoint();
    windowStart_ = form->pos();
}

void FXTitleBarPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        window()->move(windowStart_ + event->globalPosition().toPoint() - dragStart_);
        return;
    }
    const Button now = ButtonAt(event->position().toPoint());
    if (now != hover_) {
        hover_ = now;
        update();
    }
}

void FXTitleBarPanel::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    const Button was = pressed_;
    pressed_ = btNone;
    update();
    if (was != btNone && was == ButtonAt(event->position().toPoint()))
        press(was);
}

void FXTitleBarPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ButtonAt(event->position().toPoint()) == btNone)
        press(btMaximize);
}

void FXTitleBarPanel::leaveEvent(QEvent*)
{
    hover_ = btNone;
    update();
}

bool FXTitleBarPanel::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void FXTitleBarPanel::press(Button button)
{
    QWidget* form = window();
    switch (button) {
    case btMinimize:
        form->showMinimized();
        break;
    case btMaximize:
        if (form->isMaximized())
            form->showNormal();
        else
            form->showMaximized();
        break;
    case btClose:
        form->close();
        break;
    case btNone:
        break;
    }
}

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
        for (QObject* child : children()) {
            if (auto* panel = dynamic_cast<FXTitleBarPanel*>(child)) {
                TTlCtrl = panel;
                break;
            }
        }
        if (!TTlCtrl)
            TTlCtrl = new FXTitleBarPanel(this);
        setWindowFlag(Qt::FramelessWindowHint, true);
        setMouseTracking(true);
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
    if (FThemeChange)
        FThemeChange(this, reason, manager->DarkTheme(), manager->AccentColor());

    const quint64 generation = ++fadeGeneration_;
    if (isVisible() && FAllowThemeChangeAnim && previous != background) {
        auto* fade = new kiv::TIntAni(
            true, kiv::akIn, kiv::afkLinear, 0, 100,
            [this, generation, background, previous, foreground](int value) {
                if (generation == fadeGeneration_)
                    applyColors(ColorBlend(background, previous, quint8(value)), foreground);
            },
            [this, generation, background, foreground] {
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
    smokeAlpha_ = alpha;
    QPalette palette = Smoke->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, alpha));
    Smoke->setPalette(palette);
    Smoke->update();
}

void FXForm::SetSmokeEffect(bool Value)
{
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
    if (FSmokeEffect)
        CanClose = false;
}

void FXForm::ColorizationChanged()
{
    ThemeManager()->UpdateSettings();
    UpdateTheme(true);
}

bool FXForm::event(QEvent* event)
{
    const bool handled = plat::Form::event(event);
    switch (event->type()) {
    case QEvent::WindowActivate:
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
    if (TTlCtrl)
        TTlCtrl->setGeometry(0, 0, width(), TTlCtrl->height());
}

Qt::Edges FXForm::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (!FEnableTitlebar || isMaximized())
        return edges;
    if (pos.x() < ResizeBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - ResizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < ResizeBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - ResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void FXForm::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle() && windowHandle()->startSystemResize(edges))
        return;
    plat::Form::mousePressEvent(event);
}

void FXForm::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
    setCursor(shape);
    plat::Form::mouseMoveEvent(event);
}

}  // namespace kivfx
