#pragma once

// The complete looks a CButton can take in one setting, and the kit-wide switch that forces
// one look on every button that does not opt out. A button re-imposes its look at every
// paint (CButton::ApplyPreset, in ButtonPresets.cpp).

#include "kiv/ZiruvUrova.h"
#include "platform/Color.h"

#include <QtGlobal>

namespace kiv {

enum CButtonPreset : quint8 {
    cbprCustom,
    cbprFluent,
    cbprFluentFlat,
    cbprFluentRound,
    cbprMetro,
    cbprMetroLink,
    cbprMetroSimple,
    cbprMetroFade,
    cbprFluentGray,
    cbprClassic,
    cbprNewClassic,
    cbprGlobalApplyColor,
    cbprWin32,
    cbprAeroLink,
    cbprLink,
};

class CButtonPresets : public TMPersistent {
public:
    using TMPersistent::TMPersistent;

    // The base colour of the look.
    plat::TColor Color() const { return FrColor; }
    void SetColor(plat::TColor value) { FrColor = value; }
    // cbprCustom applies nothing.
    CButtonPreset Kind() const { return FpKind; }
    void SetKind(CButtonPreset value) { FpKind = value; }
    // Whether the look may set the background colour Pen.Color.
    bool PenColorAuto() const { return FAutoPen; }
    void SetPenColorAuto(bool value) { FAutoPen = value; }
    // Apply once, then fall back to cbprCustom.
    bool ApplyOnce() const { return FApplyOnce; }
    void SetApplyOnce(bool value) { FApplyOnce = value; }
    // This button ignores the kit-wide switch.
    bool IgnoreGlobalSync() const { return FIgnGbSync; }
    void SetIgnoreGlobalSync(bool value) { FIgnGbSync = value; }

    void AssignValues(const CButtonPresets& other)
    {
        FrColor = other.FrColor;
        FpKind = other.FpKind;
        FAutoPen = other.FAutoPen;
        FApplyOnce = other.FApplyOnce;
        FIgnGbSync = other.FIgnGbSync;
    }

private:
    plat::TColor FrColor = 0xFF0000;
    CButtonPreset FpKind = cbprCustom;
    bool FAutoPen = true;
    bool FApplyOnce = false;
    bool FIgnGbSync = false;
};

// The kit-wide switch: when GlobalSync is on, every button without IgnoreGlobalSync takes
// gspreset and gspresetcolor before each paint. gspresetcolor is also the colour of
// cbprGlobalApplyColor. User-interface thread only.
extern bool GlobalSync;
extern CButtonPreset gspreset;
extern plat::TColor gspresetcolor;

}  // namespace kiv
