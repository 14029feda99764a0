#pragma once

// The Settings page: the theme and title-bar check boxes and the feedback button.

#include "platform/Panel.h"

namespace kiv {
class CButton;
class CCheckBox;
}

namespace tavrel {

class TForm1;

class TSettingsPage : public plat::Panel {
    Q_OBJECT
public:
    TSettingsPage(TForm1& form, QWidget* parent);

    kiv::CCheckBox* ThemeOpt;
    kiv::CCheckBox* CustomTitleBarToggle;
    kiv::CButton* BtFeedback;

    void ThemeOptChange();
    // Opens a new e-mail to the author.
    void BtFeedbackClick();

private:
    TForm1& form_;
};

}  // namespace tavrel
