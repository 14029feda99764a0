#pragma once

// The process-wide accent state: the system's accent colour, read from the registry at most
// every 30 seconds (and whenever the host switches theme), a copy moved into a comfortable
// lightness band, and a fixed custom colour. Every highlighting control asks GetAccentColor
// each time it applies its accent. Only the user-interface thread touches this state.

#include "platform/Color.h"

#include <QDateTime>
#include <QtGlobal>

#include <functional>

namespace kiv {

// Where a control takes its highlight colour from.
enum CAccentColor : quint8 { acNone, acAccent, acAccentAdjust, acAccentCustom };
// The theme the host program last declared.
enum CCurrentTheme : quint8 { ctAuto, ctLight, ctDark };

extern plat::TColor AccentColor;          // the system accent as last read
extern plat::TColor AdjustedAccentColor;  // the accent moved into the lightness band 110..155
extern plat::TColor CustomAccentColor;    // the fixed colour of acAccentCustom
extern QDateTime LastCheck;               // when the accent was last read; the zero date at start
extern CCurrentTheme CurrentTheme;

// The colour for an accent source, after re-reading the system accent when it is due.
plat::TColor GetAccentColor(CAccentColor accent);
// The system accent as the store holds it ("AccentColor" of HKEY_CURRENT_USER
// "Software\Microsoft\Windows\DWM\", an opaque alpha byte dropped), 0xD77800 when it is
// missing or unreadable; read now, past the 30-second gate. The one reader of that value.
plat::TColor ReadSystemAccentColor();
// Re-reads the system accent now.
void SyncAccentColor();
// Re-reads the system accent when more than 30 whole seconds have passed since the last read.
void CheckForUpdateAccent();
// Declares the host's theme; a change re-reads the system accent.
void SetTheme(CCurrentTheme changeto);

// This unit's own measure and shift. Unlike the ColorUtilities forms, GetColorSat works on the
// colour's raw bytes without resolving system colours.
namespace Components {
int GetColorSat(plat::TColor color, int ofing);
plat::TColor ChangeColorSat(plat::TColor clr, int perc);
}  // namespace Components

// Tests move the clock the 30-second gate reads (an empty function restores the real clock)
// and put the state back to its start values.
void SetAccentClockForTesting(std::function<QDateTime()> clock);
void ResetAccentStateForTesting();

}  // namespace kiv
