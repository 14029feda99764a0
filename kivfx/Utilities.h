#pragma once

// The system settings the form kit follows: the kernel version, whether apps use the dark
// mode, and the accent colour, read from the registry. Off Windows the registry store may hold
// no light-or-dark value; the desktop's own colour-scheme preference then answers (see
// plat::DesktopColorScheme).

#include "platform/Color.h"

#include <optional>

namespace kivfx {

// The system's major version plus its minor version / 10 (6.1, 10.0).
float GetNTKernelVersion();

// The value "AppsUseLightTheme" of HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Themes\Personalize\": nullopt when the key or
// the value is missing, is not an integer, or the store cannot be read.
std::optional<quint32> ReadAppsUseLightTheme();

// "AccentColor" of HKEY_CURRENT_USER "Software\Microsoft\Windows\DWM\" taken modulo 0xFF000000
// (an opaque alpha byte goes), 0xD77800 when it is missing or unreadable; with brightencolor
// lightened by 50 on every channel.
plat::TColor GetAccentColor(bool brightencolor);

}  // namespace kivfx
