#pragma once

// The Settings page: the theme and title-bar check boxes and the feedback button.

#include "platform/Panel.h"

namespace kiv {
class CButton;
class CCheckBox;
}

namespace tavrel {

class TWindowActions;
struct TThemeColors;
struct TThemeExtras;

class TSettingsPage : public plat::Panel {
    Q_OBJECT
public:
    TSettingsPage(TWindowActions& actions, QWidget* parent);

    kiv::CCheckBox* ThemeOpt;
    kiv::CCheckBox* CustomTitleBarToggle;
    kiv::CButton* BtFeedback;

    void ThemeOptChange();
    // Opens a new e-mail to the author.
    void BtFeedbackClick();
    // The theme's colours on the page's controls.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

private:
    TWindowActions& actions_;
};

}  // namespace tavrel
