#pragma once

// Where the window's pictures come from: the artwork compiled into the program (see
// resources/uninstaller), or other files a test names. A picture that cannot be read leaves
// its place empty; the window is drawn all the same.

#include <QString>

namespace kiv {
class CImage;
}

namespace uninstaller {

struct UninstallerArtwork {
    QString Side;   // beside the pages, 193 x 343
    QString Page1;  // the welcome page, 95 x 75
    QString Page2;  // the progress page, 72 x 60
    QString Page3;  // success, 45 x 45
    QString Page4;  // failure, 45 x 45
    QString Busy;   // the animated busy indicator, 36 x 36
};

// The program's own pictures, as Qt resource paths.
UninstallerArtwork DefaultArtwork();

// Loads `path` into the image's picture (on a screen above the design scale, its twice-size
// drawing where there is one); false, and the picture left empty, when the file is missing,
// unreadable or no picture.
bool LoadArtwork(kiv::CImage* image, const QString& path);

}  // namespace uninstaller
