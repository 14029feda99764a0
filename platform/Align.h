#pragma once

// Placement of the controls of a designed form, as the original platform does it (Qt layouts
// are not used for designed forms):
//
// - Align: on every resize of the parent, its visible children are placed in the order top,
//   bottom, left, right, client. Each takes the whole width (top, bottom) or height (left,
//   right) of what is left and keeps its own other size; client takes all that is left.
//   Children of one kind are placed by their current position (the topmost top child first,
//   the lowest bottom child first, ...), equal positions in creation order.
// - AlignWithMargins and Margins: the aligned child keeps its margins free around it.
// - Anchors (children that are not aligned): a right or bottom anchor keeps the distance to
//   that edge of the parent; left and right together stretch the child; with neither, the
//   child's centre keeps its proportional place. The distances are taken when the anchors
//   are set and whenever code moves or resizes the child, against the parent's size at that
//   moment, so size the parent before placing anchored children.
// - Constraints: minimum and maximum width and height (0: no limit), kept on every resize.
//   An aligned child held smaller than its place keeps the place's top-left corner, and the
//   space it leaves goes to the children placed after it.
//
// Alignment runs on every resize of the parent (from the moment it is shown) and whenever a
// child's settings, size or visibility change; hidden children take no space.

#include <QtGlobal>

class QWidget;

namespace plat {

enum TAlign : quint8 { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : quint8 { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
using TAnchors = quint8;  // a set of TAnchorKind
constexpr TAnchors akDefault = akLeft | akTop;

struct TMargins {
    int Left = 3;
    int Top = 3;
    int Right = 3;
    int Bottom = 3;
    friend constexpr bool operator==(const TMargins&, const TMargins&) = default;
};

struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;  // 0: no limit
    int MaxHeight = 0;
    friend constexpr bool operator==(const TSizeConstraints&, const TSizeConstraints&) = default;
};

void SetAlign(QWidget* control, TAlign align);
TAlign Align(const QWidget* control);

void SetAnchors(QWidget* control, TAnchors anchors);
TAnchors Anchors(const QWidget* control);

void SetAlignWithMargins(QWidget* control, bool on);
bool AlignWithMargins(const QWidget* control);
void SetMargins(QWidget* control, TMargins margins);
TMargins Margins(const QWidget* control);

void SetConstraints(QWidget* control, TSizeConstraints constraints);
TSizeConstraints Constraints(const QWidget* control);

// Places the children of `parent` now.
void Realign(QWidget* parent);

}  // namespace plat
