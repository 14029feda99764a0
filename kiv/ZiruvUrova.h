#pragma once

// The base of every option group of the kit's controls (colours, animations, pen, presets,
// sizes, texts): it remembers the control that owns it.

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

}  // namespace kiv
