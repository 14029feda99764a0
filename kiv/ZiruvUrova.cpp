/*
 * Keeps the owning control's pointer for every option group built on it.
 */
#include "kiv/ZiruvUrova.h"

namespace kiv {

TMPersistent::TMPersistent(QObject* AOwner) : plat::TPersistent(), FOwner(AOwner) {}

}  // namespace kiv
