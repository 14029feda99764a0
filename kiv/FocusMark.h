#pragma once

// Keyboard help for the kit: the focus mark, a ring in the accent colour around the control
// that holds the keyboard focus (shown after Tab or an arrow, hidden again by a mouse press, as
// desktop toolkits do), and arrow-key movement within a group of buttons.

#include "platform/Color.h"

#include <QList>

class QWidget;

namespace kiv {

class CButton;

// The contrast of two colours, from 1 (same lightness) to 21 (black on white), by their
// relative luminance.
double ContrastRatio(plat::TColor a, plat::TColor b);

// The accent as it stands against `background`: unchanged when it reaches `minimum`, else
// moved toward black or white, whichever stands out more, until it does.
plat::TColor FocusMarkColor(plat::TColor accent, plat::TColor background, double minimum = 3.0);

// Starts the mark once per process (InstallAccessibility does it for every kit control).
void InstallFocusMark();

// The ring while it shows, null otherwise; tests read its place and colour.
QWidget* FocusMarkWidget();
// The colour the ring is drawn in.
plat::TColor FocusMarkRingColor();

// Up and Down (and Left and Right when the group is more than one column wide) move the focus
// between `buttons`, laid out `columns` wide in reading order; hidden and disabled ones are
// passed over. Keys the group does not use go on to the buttons' own OnKeyDown.
void MakeArrowGroup(const QList<CButton*>& buttons, int columns);

}  // namespace kiv
