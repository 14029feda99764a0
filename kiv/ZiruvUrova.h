#pragma once

// The base of every option group of the kit's controls (colours, animations, pen, presets,
// sizes, texts): it remembers the control that owns it.

#include "platform/Color.h"
#include "platform/Persistent.h"

class QObject;

namespace kiv {

class TMPersistent : public plat::TPersistent {
public:
    // The owner is not owned: the control owns its option groups and outlives them.
    explicit TMPersistent(QObject* AOwner);

    QObject* Owner() const { return FOwner; }

protected:
    QObject* FOwner;
};

// The colours of a control part under the pointer, away from it and pressed.
class TStateColors : public TMPersistent {
public:
    TStateColors(QObject* AOwner, plat::TColor enter, plat::TColor leave, plat::TColor down)
        : TMPersistent(AOwner), FEnter(enter), FLeave(leave), FDown(down)
    {
    }

    plat::TColor Enter() const { return FEnter; }
    void SetEnter(plat::TColor value) { FEnter = value; }
    plat::TColor Leave() const { return FLeave; }
    void SetLeave(plat::TColor value) { FLeave = value; }
    plat::TColor Down() const { return FDown; }
    void SetDown(plat::TColor value) { FDown = value; }

protected:
    void AssignStates(const TStateColors& other)
    {
        FEnter = other.FEnter;
        FLeave = other.FLeave;
        FDown = other.FDown;
    }

    plat::TColor FEnter;
    plat::TColor FLeave;
    plat::TColor FDown;
};

}  // namespace kiv
