#pragma once

// The system settings the form kit follows: the kernel version, whether apps use the dark
// mode, and the accent colour, read from the registry. Off Windows the registry store may hold
// no light-or-dark value; the desktop's own colour-scheme preference then answers (see
// FXDesktopColorScheme in ThemeManager.h).

#include "platform/Color.h"

#include <optional>

class QVariant;

namespace kivfx {

// The system's major version plus its minor version / 10 (6.1, 10.0).
float GetNTKernelVersion();

// The value "AppsUseLightTheme" of HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Themes\Personalize\": nullopt when the key or
// the value is missing, is not an integer, or the store cannot be read.
std::optional<quint32> ReadAppsUseLightTheme();
// True when the store holds "AppsUseLightTheme" and it is not 1.
bool GetAppsUseDarkTheme();

// "AccentColor" of HKEY_CURRENT_USER "Software\Microsoft\Windows\DWM\" taken modulo 0xFF000000
// (an opaque alpha byte goes), 0xD77800 when it is missing or unreadable; with brightencolor
// lightened by 50 on every channel.
plat::TColor GetAccentColor(bool brightencolor);

// The desktop's colour-scheme answer ("color-scheme" of "org.freedesktop.appearance" from the
// settings portal: 1 prefers dark, 2 prefers light, 0 no preference), as it arrives over D-Bus:
// a number, possibly wrapped in variants. True for dark, false for light, nullopt for no
// preference or anything that is not such a number.
std::optional<bool> ParseColorScheme(const QVariant& answer);

}  // namespace kivfx
