#pragma once

// The contents of the uninstaller's four pages as designed: pictures, heading panels, labels
// and the progress bar, placed relative to their page. Each builder fills a page and returns
// the controls the window works with.

#include <QString>

namespace kiv {
class CPanel;
class CProgress;
}  // namespace kiv

namespace plat {
class Label;
}

namespace uninstaller {

// Welcome: the picture, the heading "Uninstall" with the program's name below it, and the
// text. Returns Program_Title.
plat::Label* BuildWelcomePage(kiv::CPanel* page, const QString& picture);

// Progress: the picture, the heading "Uninstalling....", the three step labels and the bar.
// Returns Uninstall_Progress.
kiv::CProgress* BuildProgressPage(kiv::CPanel* page, const QString& picture);

// Success: the picture, the heading and the text, and below it a line for what the run left
// out (a folder that was not there). Returns that line.
plat::Label* BuildSuccessPage(kiv::CPanel* page, const QString& picture);

// Failure: the picture, the heading and the advice as high as its lines, and below it a line
// for what made the run fail. Returns that line.
plat::Label* BuildFailurePage(kiv::CPanel* page, const QString& picture);

// The width the program's name may take in the welcome page's heading.
int ProgramTitleRoom();

// The name shortened with an ellipsis (…) at its end until it fits `room` pixels in `label`'s
// font; as it is when it fits.
QString ElideForLabel(const plat::Label* label, const QString& text, int room);

}  // namespace uninstaller
