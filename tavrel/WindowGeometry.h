#pragma once

// Where a restored window may go: bounds saved on another desktop (a monitor since removed)
// are brought back onto the nearest screen.

#include <QList>
#include <QRect>

namespace tavrel {

// `bounds` as they are when at least a grab-able part of the top strip (`stripHeight` high)
// lies on one of `screens`; otherwise moved (and, when larger, shrunk) into the screen nearest
// to them. With no screens the bounds stay.
QRect PlaceOnScreens(const QRect& bounds, const QList<QRect>& screens, int stripHeight = 31);

}  // namespace tavrel

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace tavrel {

// The client rectangle whose window, with `frame` around it, has the outer bounds `outer`.
QRect ClientForOuter(const QRect& outer, const QMargins& frame);
// `frameRect` moved down just enough that its top edge (the caption) lies inside `area`.
QRect CaptionOnArea(const QRect& frameRect, const QRect& area);

// Keeps a top-level window's outer bounds right while the desktop frames it. A window manager
// adds its frame only after the window is shown, so the frame's size is unknown when the stored
// bounds are applied: this applies them again once the frame is known, so that a restart gives
// back the very bounds that were stored. And whenever the frame changes (the system title bar
// switched on), a caption that ends above the screen is moved down onto it, where it can be
// grabbed.
class TFrameKeeper : public QObject {
public:
    explicit TFrameKeeper(QWidget* window);

    // Gives the window the outer bounds `outer`, now and again when its frame becomes known.
    void ApplyOuterBounds(const QRect& outer);
    // The user changes the frame: the stored bounds are no longer wanted.
    void Forget() { outer_.reset(); }
    // The window's outer bounds to store: those applied, while the window still stands where
    // they put it and its frame is not yet known; else its frame's bounds.
    QRect OuterBounds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameMayHaveChanged();
    void place();

    QPointer<QWidget> window_;
    std::optional<QRect> outer_;
    QMargins applied_;  // the frame the window was last placed for
    bool placedForFrame_ = false;  // placed again once the real frame was known
};

}  // namespace tavrel
