#pragma once

// The gallery's picture controls and panels: a PNG and an animated GIF in each of the eight
// placements, opacity and scaling, and panels with and without an accent colour.

#include "GalleryPage.h"

class QWidget;

namespace gallery {

class Sheet;

void AddImageSections(QWidget* page, Sheet& sheet, const PageTheme& theme);

}  // namespace gallery
