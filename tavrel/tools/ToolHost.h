#pragma once

// What a tool of the Tools page uses of the window around it: the banner, the clipboard and
// the key-code copy. The theme reaches the tools through their UpdateTheme.

#include "platform/Color.h"

#include <QString>

class QObject;

namespace tavrel {

// The banner that confirms a copy.
inline const QString CopiedMessage = QStringLiteral("📋Copied to clipboard");
constexpr plat::TColor CopiedColor = 0xC57517;

class TToolHost {
public:
    // The window's banner with `text` on `color`.
    virtual void InitMessage(const QString& text, plat::TColor color) = 0;
    // Puts plain text on the clipboard; without a clipboard nothing happens.
    virtual void CopyToClipboard(const QString& text) = 0;
    // Copies the key press detector's key code and confirms it with the banner, whichever
    // control was clicked.
    virtual void KeyIDClick(QObject* sender) = 0;

protected:
    ~TToolHost() = default;
};

}  // namespace tavrel
