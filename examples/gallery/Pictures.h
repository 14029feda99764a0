#pragma once

// The gallery's pictures, drawn at run time so the program carries no artwork files.

#include "platform/Graphic.h"

namespace gallery {

// A 64 x 64 note sheet with a folded corner and text lines, on a transparent ground.
plat::Picture NotePicture();
// A 160 x 90 landscape (sky, sun, two hills) with rounded, transparent corners, as a PNG.
plat::Picture LandscapePicture();
// The landscape at 28 x 16, for showing how enlarging scales.
plat::Picture SmallLandscapePicture();
// An animated 80 x 48 GIF of twelve frames: a ball that rolls along a bar and back.
plat::Picture RollingBallGif();

}  // namespace gallery
