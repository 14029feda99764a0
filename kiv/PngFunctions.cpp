/*
 * Adds TPNGObject to the picture-format registry and takes it out again with one object's
 * lifetime.
 */
#include "kiv/PngFunctions.h"

#include <QString>

namespace kiv {

TPNGObjectRegistration::TPNGObjectRegistration()
{
    plat::Picture::RegisterFileFormat(QString(), QString(), [] { return std::make_unique<TPNGObject>(); });
}

TPNGObjectRegistration::~TPNGObjectRegistration()
{
    plat::Picture::UnregisterFileFormat(QString());
}

}  // namespace kiv
