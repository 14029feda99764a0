#pragma once

// What screen readers see of the kit: an accessible face for every kit control (role, a clean
// name, state, value, actions), registered once for the whole process, and the calls the
// controls and the programs use to name things and to announce changes.

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractItemView;
class QObject;
class QWidget;

namespace plat {
class Control;
}

namespace kiv {

// Registers the kit's accessible faces and the keyboard focus mark once per process; every kit
// control calls it when it is created, so no program has to.
void InstallAccessibility();

// A caption as a name to be read out: icon-font glyphs (private-use characters), decorative
// symbols at either end and padding removed, inner runs of spaces made one.
QString CleanAccessibleName(const QString& text);

// The name of a control that shows no caption and has no hint (an icon, a picture, a bar);
// screen readers take it after the caption and the hint.
void SetAccessibleLabel(QWidget* control, const QString& name);
QString AccessibleLabel(const QWidget* control);

// Shows a clickable platform control (a caption label, a picture) as a push button named
// `name`; its press action runs the control's Click. Calling it again renames it.
void ExposeAsButton(plat::Control* control, const QString& name);

// Marks a kit button as checkable and checked or not (the current entry of a menu of pages),
// announcing a change of the checked state.
void SetAccessibleChecked(QWidget* control, bool checked);

// A button painted on every row of a list view (a row's delete glyph): readers find it as a
// push button inside the row, named for the row, whose press action runs `Press` for the row
// after the call returns. Call it before the view is first shown.
struct RowButton {
    std::function<QString(int row)> Name;
    // Where the button sits within a row's rectangle, in the view's viewport.
    std::function<QRect(const QRect& row)> Place;
    std::function<void(int row)> Press;
};
void ExposeRowButtons(QAbstractItemView* view, RowButton button);

// Gives every line edit and text box under `root` that has no name one: its hint, else the
// caption of the nearest label on its left or above it, else its placeholder.
void NameEditsByLabels(QWidget* root);

// True when `widget` is shown but nothing of it lies inside its parents (scrolled or clipped
// away), or another widget lies over the middle of what does: a reader must not call it
// "showing".
bool IsCoveredOrClipped(const QWidget* widget);

// Announcements to assistive technology; cheap when none listens.
void AnnounceNameChange(QObject* object);
void AnnounceStateChange(QObject* object, const QAccessible::State& changed);
void AnnounceValueChange(QObject* object, double value);
// Sees every announcement first; the platform reports none while no reader listens, so tests
// watch here.
void SetAnnouncementObserverForTesting(std::function<void(QAccessibleEvent*)> observer);

}  // namespace kiv
