#include "kiv/Panels.h"

namespace kiv {

// The platform's panel draws no bevels, which is what this panel asks of it.
CPanel::CPanel(QWidget* parent) : plat::Panel(parent) {}

void CPanel::SetUseAccentColor(CAccentColor value)
{
    FAccent = value;
    if (FAccent != acNone)
        SetParentColor(false);
    Invalidate();
}

void CPanel::Invalidate()
{
    plat::Panel::Invalidate();
    if (FAccent != acNone)
        SetColor(GetAccentColor(FAccent));
}

}  // namespace kiv
