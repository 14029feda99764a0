#pragma once

// The values Tavrel's window keeps for all its parts while it runs; what only one page or
// region uses lives in that page or region.

#include <QString>

namespace tavrel {

struct TWindowState {
    QString AppData;  // data folder, with a trailing delimiter

    QString DocumentsFolder() const { return AppData + QStringLiteral("Documents/"); }
    QString SettingsFolder() const { return AppData + QStringLiteral("Settings/"); }
};

}  // namespace tavrel
