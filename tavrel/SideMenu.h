#pragma once

// The side menu: the page buttons, the close button of the open document, the sliding
// indicator beside the current page's button, and the collapse and expand animation.

#include "platform/Align.h"
#include "platform/Panel.h"

#include <memory>

namespace plat {
class Timer;
}
namespace kiv {
class CButton;
}

namespace tavrel {

class TPageHost;
struct TThemeColors;
struct TThemeExtras;

class TSideMenu : public plat::Panel {
    Q_OBJECT
public:
    TSideMenu(TPageHost& host, QWidget* parent);
    ~TSideMenu() override;

    kiv::CButton* Menu_1;
    kiv::CButton* Logo_1;
    kiv::CButton* Home_1;
    kiv::CButton* Documents_1;
    kiv::CButton* Tools_1;
    kiv::CButton* Editor_1;
    kiv::CButton* About_1;
    kiv::CButton* Settings_1;
    kiv::CButton* Editor_Close;
    kiv::CButton* Indic;

    plat::Timer* AnimFast;  // indicator slide
    plat::Timer* MenuTg;    // menu width

    bool dirclose = true;  // menu expanded: the next toggle collapses it
    int MENU_EXTEND = 255;
    int MENU_COMPACT = 65;
    int angoto = 0;  // target top of the indicator

    // The eight page buttons, in their order on the menu.
    QList<kiv::CButton*> MenuButtons() const;

    void Menu_1Click();
    void AnimFastTimer();
    void MenuTgTimer();
    // Sends the indicator toward `button` with the anchors its page uses.
    void SlideIndicatorTo(const kiv::CButton* button, plat::TAnchors anchors);
    // Shows or hides the Editor button and its close button.
    void SetDocumentOpen(bool open);
    // Sets the menu and the title strip above it to `width` at once.
    void SetMenuWidth(int width);
    // The theme's colour behind the menu and the colours of the page buttons.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

signals:
    // The menu's width changed: the title strip above it follows.
    void menuWidthSet(int width);

private:
    kiv::CButton* makeButton(int top, int height, int tag, const QString& text, char16_t glyph);

    TPageHost& host_;
};

}  // namespace tavrel
