#pragma once

// The gallery's pictures, drawn at run time so the program carries no artwork files.

#include "platform/Graphic.h"

namespace gallery {

// A 64 x 64 note sheet with a folded corner and text lines, on a transparent ground.
plat::Picture NotePicture();

}  // namespace gallery
