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
