/*
 * Replaces Qt's tool tips with self-painted hint windows. An event filter on the application
 * catches tool-tip events, makes a window through the registered class when it has none, places it
 * near the cursor, and hides it on a timeout or on user input. The window draws fill, border and
 * wrapped caption into an off-screen image, and its paint event copies that image. The canvas and
 * a plain QPainter take turns on the image, so the canvas's painter is released before the other
 * one starts. The free functions share one filter object, created when a non-null class is first
 * set.
 */
#include "kivfx/ToolTip.h"

#include "kivfx/Colors.h"
#include "kivfx/Graphics.h"
#include "kivfx/ThemeManager.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

namespace kivfx {

namespace {

// How long a hint stays when the mouse rests, as the original platform's default.
constexpr int HintHidePauseMs = 2500;
// Below the cursor, as hints usually appear.
const QPoint HintOffset(2, 20);

constexpr int TextFlags = Qt::TextWordWrap;  // '&' shows as typed: no mnemonic flag

// Shows every tool tip of the application in a window of the current hint class.
class HintShower : public QObject {
public:
    explicit HintShower(QObject* parent) : QObject(parent)
    {
        // Show starts the timer again for each hint, so a hint that replaces another after 2000 ms
        // still gets its full 2500 ms.
        hideTimer_.setSingleShot(true);
        hideTimer_.setInterval(HintHidePauseMs);
        QObject::connect(&hideTimer_, &QTimer::timeout, this, [this] { Hide(); });
    }
    // The window is made with a null owner, so no parent deletes it. If it has already gone, the
    // QPointer is null and the delete does nothing.
    ~HintShower() override { delete window_; }

    FXHintWindowClass windowClass = nullptr;

    bool Show(QWidget* widget, const QPoint& screenPos)
    {
        const QString hint = widget ? widget->toolTip() : QString();
        // A hint already on screen would no longer belong to what is under the cursor, so it is
        // closed as well.
        if (!windowClass || hint.isEmpty()) {
            Hide();
            return false;
        }
        // The window is kept and reused for later hints until Reset drops it.
        if (!window_)
            window_ = windowClass(nullptr);
        owner_ = widget;
        QScreen* screen = QGuiApplication::screenAt(screenPos);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        QPoint at = screenPos + HintOffset;
        const plat::TRect size = window_->CalcHintRect(area.width(), hint);
        // The right limit is applied first and the left one last, so a hint wider than the screen
        // still shows its beginning. On a screen 0 to 1919 with the cursor at 1900, a hint 120
        // wide moves from 1902 to 1800.
        at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - size.Width())));
        // With the screen ending at 1080 and the cursor at 1070, a hint 25 high would reach 1115.
        // It goes to 1041 instead and ends 4 above the cursor.
        if (at.y() + size.Height() > area.bottom() + 1)
            at.setY(screenPos.y() - size.Height() - 4);  // above the cursor near the bottom
        // The same width limit as for CalcHintRect above, so the window takes the size its
        // position was worked out for.
        window_->ActivateHint(at, hint, area.width());
        hideTimer_.start();
        return true;
    }

    void Hide()
    {
        hideTimer_.stop();
        // A null owner tells the event filter that there is no hint to close on later input.
        owner_ = nullptr;
        if (window_)
            window_->hide();
    }

    void Reset()
    {
        Hide();
        if (window_)
            window_->deleteLater();  // may be reached from the window's own events
        // Cleared at once, though the old window lives until the event loop deletes it, so the
        // next Show makes one of the new class.
        window_ = nullptr;
    }

    FXCustomTooltip* Window() const { return window_ && window_->isVisible() ? window_.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            // An application-wide filter also sees events of objects that are not widgets, so the
            // type is checked before the cast.
            if (windowClass && watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                Show(widget, static_cast<QHelpEvent*>(event)->globalPos());
                return true;  // not Qt's own tool tip
            }
            break;
        case QEvent::Leave:
            if (watched == owner_)
                Hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            // The owner is set just while a hint is up. Input anywhere in the application closes
            // it, and the event still goes on to its receiver.
            if (owner_)
                Hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<FXCustomTooltip> window_;
    QPointer<QWidget> owner_;
    QTimer hideTimer_;
};

HintShower* shower(bool create)
{
    // The application object owns the shower, and the QPointer turns null when it is destroyed.
    // With create false a query has no side effect and may return null.
    static QPointer<HintShower> instance;
    if (!instance && create && qApp) {
        instance = new HintShower(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

}  // namespace

// --- the hint window -------------------------------------------------------------------------

FXCustomTooltip::FXCustomTooltip(QWidget* aOwner)
    : QWidget(aOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      font_(QString::fromLatin1(TOOLTIP_FONT_NAME), TOOLTIP_FONT_SIZE)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FXCustomTooltip::~FXCustomTooltip()
{
    // The canvas may still hold a painter on image_, which has to end while the image exists.
    canvas_.ReleasePainter();
}

plat::TRect FXCustomTooltip::CalcHintRect(int MaxWidth, const QString& AHint)
{
    const QFontMetrics metrics(font_.toQFont());
    // The height of 0 is no limit, since the bounding rectangle grows past it as lines wrap.
    // MaxWidth bounds the text alone: with the default border, text of 100 by 15 gives a window of
    // 118 by 29.
    const QRect text = metrics.boundingRect(QRect(0, 0, qMax(MaxWidth, 1), 0), TextFlags, AHint);
    return plat::TRect(0, 0, text.width() + 2 * (HORZ_SPACE + BorderThickness),
                       text.height() + 2 * (VERT_SPACE + BorderThickness));
}

void FXCustomTooltip::SetCaption(const QString& caption)
{
    caption_ = caption;
    setAccessibleName(caption);
    // Painting at once keeps Image() current even while the window is hidden; update then brings
    // the new picture to the screen.
    Paint();
    update();
}

void FXCustomTooltip::ActivateHint(const QPoint& screenPos, const QString& hint, int maxWidth)
{
    // Changing a window flag hides a visible window in Qt, so this has to come before show.
    setWindowFlag(Qt::NoDropShadowWindowHint, !ShowShadow);
    const plat::TRect size = CalcHintRect(maxWidth, hint);
    // The size is set before the caption because SetCaption paints immediately and would otherwise
    // lay the text out in the old size.
    setGeometry(screenPos.x(), screenPos.y(), size.Width(), size.Height());
    SetCaption(hint);
    show();
    raise();
}

void FXCustomTooltip::Paint()
{
    // Drawn at the screen's own resolution; the canvas keeps working in design units.
    const double ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    // The painter is ended before its image is replaced, and the canvas is then attached to the
    // new one. A window of 100 by 30 at ratio 1.5 gets 150 by 45 pixels.
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        canvas_.ReleasePainter();
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        canvas_.SetImage(&image_);
    }
    if (image_.isNull())
        return;
    const plat::TRect client(0, 0, width(), height());
    canvas_.Brush().SetColor(BackColor);
    canvas_.FillRect(client);
    DrawBorder(canvas_, client, BorderColor, TOOLTIP_ROUND, BorderThickness);
    // The same insets as CalcHintRect adds, so the text area is as large as the text it measured.
    const int dx = HORZ_SPACE + BorderThickness;
    const int dy = VERT_SPACE + BorderThickness;
    paintText(QRect(dx, dy, width() - 2 * dx, height() - 2 * dy), GetTextColorFromBackground(BackColor));
}

void FXCustomTooltip::paintText(const QRect& area, plat::TColor color)
{
    if (area.width() <= 0 || area.height() <= 0 || caption_.isEmpty())
        return;
    // An image takes one active painter at a time, so the canvas has to let go after the fill and
    // border.
    canvas_.ReleasePainter();
    QPainter painter(&image_);
    const QFont font = font_.toQFont();
    painter.setFont(font);
    painter.setPen(plat::ToQColor(color));
    const QFontMetrics metrics(font);

    // Wrapped at words; the last line that fits ends in an ellipsis when text remains.
    QTextLayout layout(caption_, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const int lineHeight = metrics.height();
    const int bottom = area.top() + area.height();
    for (int y = area.top();; y += lineHeight) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        const int end = line.textStart() + line.textLength();
        if (y + 2 * lineHeight > bottom && end < caption_.size()) {
            // Takes everything from this line's start, not just the line, so there is something to
            // cut off; line breaks become spaces to keep it on one line.
            const QString rest = caption_.mid(line.textStart()).simplified();
            painter.drawText(area.left(), y + metrics.ascent(), metrics.elidedText(rest, Qt::ElideRight, area.width()));
            break;
        }
        painter.drawText(area.left(), y + metrics.ascent(), caption_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
}

void FXCustomTooltip::paintEvent(QPaintEvent*)
{
    // Catches a changed pixel ratio, for example after a move to another screen, which need not
    // come with a resize.
    if (image_.size() != QSize(qRound(width() * devicePixelRatioF()), qRound(height() * devicePixelRatioF())))
        Paint();
    canvas_.ReleasePainter();
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void FXCustomTooltip::resizeEvent(QResizeEvent*)
{
    Paint();
}

FXLightTooltip::FXLightTooltip(QWidget* aOwner) : FXCustomTooltip(aOwner)
{
    // The colours are copied at construction. Paint derives the text colour from BackColor, so
    // none is set here.
    const FXCompleteColorSets& colors = *ThemeManager()->ToolTip;
    BackColor = colors.LightBackGround;
    BorderColor = colors.LightBackGroundInterior;
}

FXDarkTooltip::FXDarkTooltip(QWidget* aOwner) : FXCustomTooltip(aOwner)
{
    const FXCompleteColorSets& colors = *ThemeManager()->ToolTip;
    BackColor = colors.DarkBackGround;
    BorderColor = colors.DarkBackGroundInterior;
}

// --- the application's hint window class ---------------------------------------------------

void SetHintWindowClass(FXHintWindowClass windowClass)
{
    HintShower* hints = shower(windowClass != nullptr);
    // Setting the current class again leaves a hint on screen alone.
    if (!hints || hints->windowClass == windowClass)
        return;
    // Reset comes before the new class is stored, because Show would go on using an existing
    // window of the old class.
    hints->Reset();
    hints->windowClass = windowClass;
}

FXHintWindowClass HintWindowClass()
{
    HintShower* hints = shower(false);
    return hints ? hints->windowClass : nullptr;
}

FXCustomTooltip* ActiveHintWindow()
{
    HintShower* hints = shower(false);
    return hints ? hints->Window() : nullptr;
}

bool ShowHint(QWidget* widget, const QPoint& screenPos)
{
    HintShower* hints = shower(false);
    return hints && hints->Show(widget, screenPos);
}

void HideHint()
{
    if (HintShower* hints = shower(false))
        hints->Hide();
}

}  // namespace kivfx
