#include "tavrel/WindowGeometry.h"

#include "platform/Windowing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace tavrel {

namespace {

// Enough of the strip to take hold of with the mouse.
constexpr int MinimumGrab = 40;

qint64 distanceSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = qMax(0, qMax(a.left() - b.right(), b.left() - a.right()));
    const qint64 dy = qMax(0, qMax(a.top() - b.bottom(), b.top() - a.bottom()));
    return dx * dx + dy * dy;
}

}  // namespace

QRect PlaceOnScreens(const QRect& bounds, const QList<QRect>& screens, int stripHeight)
{
    if (screens.isEmpty())
        return bounds;
    const QRect strip(bounds.left(), bounds.top(), bounds.width(), qMin(stripHeight, bounds.height()));
    for (const QRect& screen : screens) {
        const QRect seen = strip.intersected(screen);
        if (seen.width() >= qMin(MinimumGrab, strip.width()) && seen.height() >= qMin(10, strip.height()))
            return bounds;
    }
    const QRect* nearest = &screens.first();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const qint64 d = distanceSquared(bounds, screen);
        if (d < best) {
            best = d;
            nearest = &screen;
        }
    }
    QRect placed(bounds.topLeft(), bounds.size().boundedTo(nearest->size()));
    placed.moveLeft(qBound(nearest->left(), placed.left(), nearest->right() - placed.width() + 1));
    placed.moveTop(qBound(nearest->top(), placed.top(), nearest->bottom() - placed.height() + 1));
    return placed;
}

QRect ClientForOuter(const QRect& outer, const QMargins& frame)
{
    return outer.marginsRemoved(frame);
}

QRect CaptionOnArea(const QRect& frameRect, const QRect& area)
{
    if (area.isEmpty() || frameRect.top() >= area.top())
        return frameRect;
    return frameRect.translated(0, area.top() - frameRect.top());
}

TFrameKeeper::TFrameKeeper(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

void TFrameKeeper::ApplyOuterBounds(const QRect& outer)
{
    outer_ = outer;
    applied_ = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
    place();
}

QRect TFrameKeeper::OuterBounds() const
{
    if (outer_ && (placedForFrame_ || ((!plat::WindowPositionsKnown() || window_->pos() == outer_->topLeft()) &&
                                       window_->size() == ClientForOuter(*outer_, applied_).size())))
        return *outer_;
    return window_->frameGeometry();
}

void TFrameKeeper::place()
{
    // A top-level widget's move() places its frame, resize() its client area. Where the
    // compositor places windows itself, only the size is the program's.
    const QRect client = ClientForOuter(*outer_, applied_);
    if (!plat::WindowPositionsKnown()) {
        window_->resize(client.size());
    } else if (applied_.isNull()) {
        window_->move(outer_->topLeft());
        window_->resize(client.size());
    } else {
        // The client rectangle for the frame just read: move() would work from the widget's
        // own copy of the frame, which can still be the old one at this point, and then leaves
        // the window where it was, its caption above the screen.
        window_->setGeometry(client);
    }
}

bool TFrameKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            frameMayHaveChanged();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TFrameKeeper::frameMayHaveChanged()
{
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (!handle || !window_->isVisible())
        return;
    const QMargins frame = handle->frameMargins();
    if (frame == applied_)
        return;
    applied_ = frame;
    const bool normal = !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    if (outer_ && normal) {
        place();
        if (!frame.isNull() && !placedForFrame_) {
            // Placed for the real frame. The desktop may take a moment to report where the frame
            // went, so the applied bounds stand for the window's until then; after that the
            // window is the user's.
            placedForFrame_ = true;
            QTimer::singleShot(1500, this, [this] { outer_.reset(); });
        }
        return;
    }
    if (!normal || !plat::WindowPositionsKnown())
        return;
    const QScreen* screen = handle->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect outer = window_->frameGeometry();
    const QRect onArea = CaptionOnArea(outer, area);
    if (onArea != outer)
        window_->move(onArea.topLeft());
}

}  // namespace tavrel
