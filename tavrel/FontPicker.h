#pragma once

// The font picker popup: a borderless window next to the mouse pointer with the installed
// fonts, a size slider, a live preview and Done. Its top strip is see-through except for the
// arrow that points at the mouse; the body has rounded corners. Done (or Enter) hands the
// choice to OnDone; losing the activation closes it without applying anything.

#include "platform/Color.h"
#include "platform/Form.h"
#include "platform/Fonts.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>

class QListWidget;
class QSlider;

namespace plat {
class Label;
}
namespace kiv {
class CButton;
}

namespace tavrel {

class TForm2 : public plat::Form {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 500;
    static constexpr int ClientHeight = 250;
    static constexpr int StripHeight = 25;
    static constexpr plat::TColor BodyColor = 0xEDEDED;
    // Pixels of this colour are see-through.
    static constexpr plat::TColor KeyColor = 0xFF0083;
    static constexpr int CornerRadius = 10;

    explicit TForm2(QWidget* parent = nullptr);

    plat::Label* labcorn;  // see-through corner of the strip; 100 wide hides the arrow
    QWidget* arrow;        // points up at the mouse
    plat::Label* Label1;   // see-through rest of the strip
    plat::Label* info_3;
    QListWidget* fontsname;
    plat::Label* info;
    QSlider* FontSize;
    plat::Label* info_2;
    plat::Label* preview;
    kiv::CButton* CButton1;

    // The chosen font: the selected list item (empty when none) and the size in points.
    std::function<void(const QString& name, int size)> OnDone;

    void FormCreate();
    void fontsnameClick();
    void FontSizeChange();
    void CButton1Click();
    void FormDeactivate();

    // Puts the popup 10 pixels right of and below the mouse, held inside `screen` on every side
    // (the arrow then hides, since it no longer points at the mouse).
    void Place(QPoint mouse, const QRect& screen);
    // Selects the editor font's face in the list (case-insensitively, none when it is not
    // installed), sets the slider to its size, shows and activates the popup.
    void Open(const plat::TFont& editorFont);

    // The window's visible shape: the rounded body and the arrow where the strip shows it.
    QRegion ShapeRegion() const;

protected:
    void changeEvent(QEvent* event) override;
    // Escape that the focused control let pass closes the popup too.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateShape();

    bool opening_ = false;
};

// The usable area of the screen that holds `widget`'s window: where its popups must lie. Where
// the window's place on its screen is unknown (Wayland), the window's own area.
QRect ScreenAreaOf(const QWidget* widget);

}  // namespace tavrel
