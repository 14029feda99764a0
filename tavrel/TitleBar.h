#pragma once

// The caption strip the program draws itself on its frameless window: the fills behind it,
// the logo with its menu, and the minimise, maximise-or-restore and close labels. Dragging the
// strip moves the window.

#include "platform/Color.h"
#include "platform/FramelessWindow.h"
#include "platform/Panel.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>

class QMenu;
class QAction;

namespace plat {
class Form;
class Label;
class Timer;
}

namespace tavrel {

class TWindowActions;
struct TThemeColors;
struct TThemeExtras;
class TPictureBox;

class TTitleBar : public plat::Panel {
    Q_OBJECT
public:
    static constexpr int BarHeight = 31;

    TTitleBar(plat::Form& form, TWindowActions& actions, QWidget* parent);
    ~TTitleBar() override;

    plat::Label* Titlebar_Fill;
    plat::Label* Titlebar_Menu;
    TPictureBox* Menu_Logo;
    plat::Label* Menu_M;
    plat::Label* Menu_MA;
    plat::Label* Menu_C;
    QMenu* CornerAbout;
    QAction* MaximiseItem;  // the logo menu's first item
    plat::Timer* Blender;   // label colour fade

    // The label colour fade.
    plat::Label* toblend = nullptr;
    plat::TColor orgcolor = 0;
    plat::TColor newcolor = 0;
    int blendprg = 0;

    // The resize check: adapts the maximise label and the logo to the window's state.
    void FormCanResize();
    // After a size change: the fill and the strip follow the window's width.
    void OnResize();
    // Mouse movement over the fills: a held left button drags the window.
    void MoveClick(Qt::MouseButtons buttons);
    void Menu_LogoClick();
    // Where the logo menu unrolls, in screen coordinates: just below the logo.
    QPoint LogoMenuPoint() const;

    void MenuToLight(plat::Label* label);
    void MenuToRed(plat::Label* label);
    void MenuToTitle(plat::Label* label);
    void BlendLabelColor(plat::Label* labelcomp, plat::TColor fromcolor, plat::TColor tocolor);
    void BlenderTimer();
    // The theme's colours on the fills and the caption labels; the strip above the side menu
    // takes the menu's colour.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    plat::Label* makeCaptionLabel(int left, char16_t glyph, int pixels, const QString& hint);
    void hookMouse(plat::Label* label);

    plat::Form& form_;
    TWindowActions& actions_;
    plat::TColor titleColor_ = plat::clWindowText;  // the page title's, which a caption label takes back
    plat::WindowDrag drag_;
    QElapsedTimer logoClicked_;  // since the click that opened the logo menu
};

}  // namespace tavrel
