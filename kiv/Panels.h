#pragma once

// The platform's panel without bevels, whose colour can follow the accent colour.

#include "kiv/Components.h"
#include "platform/Panel.h"

namespace kiv {

class CPanel : public plat::Panel {
    Q_OBJECT
public:
    explicit CPanel(QWidget* parent = nullptr);

    // Unless acNone, the panel stops following its parent's colour and takes the accent
    // colour at every Invalidate.
    CAccentColor UseAccentColor() const { return FAccent; }
    void SetUseAccentColor(CAccentColor value);

    void Invalidate() override;

private:
    CAccentColor FAccent = acNone;
};

}  // namespace kiv
