#pragma once

// The form kit's page of the gallery: a themed window with a few kit controls and hints,
// buttons that force the dark or the light mode or go back to the system's, and one that lays
// the smoke overlay over the window (a click on the smoke takes it away).

#include "kivfx/Forms.h"

#include <memory>

namespace plat {
class Label;
}

namespace gallery {

class ThemedFormWindow : public kivfx::FXForm {
public:
    ThemedFormWindow();

    // The line that names the current mode.
    plat::Label* Status = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStatus(bool dark);
};

}  // namespace gallery
