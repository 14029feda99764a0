#pragma once

// One background's worth of the kit: every control built so far, in its settings and states,
// laid out in sections on a panel of the given colour.

#include "platform/Color.h"
#include "platform/Panel.h"

namespace plat {
class Label;
}

namespace gallery {

struct PageTheme {
    QString Name;
    plat::TColor Background;
    plat::TColor Text;
};

class GalleryPage : public plat::Panel {
public:
    // With imagesOnly, the page holds only the picture controls and panels.
    GalleryPage(QWidget* parent, const PageTheme& theme, int width, bool imagesOnly = false);

private:
    void addButtons(class Sheet& sheet);
    void addIconLayouts(Sheet& sheet);
    void addDisabledAndAccents(Sheet& sheet);
    void addStandardIcons(Sheet& sheet);
    void addCheckBoxes(Sheet& sheet);
    void addProgressBars(Sheet& sheet);
    void addColourPicker(Sheet& sheet);
    void addDialogs(Sheet& sheet);
    void showAnswer(const QString& answer);

    PageTheme theme_;
    plat::Label* answer_ = nullptr;
};

}  // namespace gallery
