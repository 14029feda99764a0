#pragma once

// TPNGObject: the kit's name for the platform's PNG image. Programs register it with the
// picture-format registry (under an empty extension and description) for as long as they
// run, by holding one TPNGObjectRegistration in main():
//
//     kiv::TPNGObjectRegistration pngObject;
//
// An empty extension never matches a file name, so loading by extension is unchanged; the
// registration only makes the class known to the registry, as the programs expect.

#include "platform/Graphic.h"

#include <memory>

namespace kiv {

class TPNGObject : public plat::PngImage {
public:
    std::unique_ptr<plat::Graphic> Clone() const override { return std::make_unique<TPNGObject>(*this); }
};

// Register at construction, unregister at destruction.
class TPNGObjectRegistration {
public:
    TPNGObjectRegistration();
    ~TPNGObjectRegistration();
    TPNGObjectRegistration(const TPNGObjectRegistration&) = delete;
    TPNGObjectRegistration& operator=(const TPNGObjectRegistration&) = delete;
};

}  // namespace kiv
