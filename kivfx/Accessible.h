#pragma once

// What screen readers see of the form kit: the themed form's caption strip as a title bar whose
// minimise, maximise-or-restore and close buttons are push buttons with a press action.

namespace kivfx {

// Registers the form kit's accessible faces (and the control kit's) once per process; the
// caption strip calls it when it is created.
void InstallFormAccessibility();

}  // namespace kivfx
