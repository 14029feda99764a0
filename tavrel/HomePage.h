#pragma once

// The Home page: the welcome line, the search heading, and the way to the tools.

#include "platform/Panel.h"

namespace plat {
class Label;
}
namespace kiv {
class CButton;
}

namespace tavrel {

class TForm1;

class THomePage : public plat::Panel {
    Q_OBJECT
public:
    THomePage(TForm1& form, QWidget* parent);

    plat::Label* WelcomeText;
    plat::Label* SearchText;
    plat::Label* ToolsText;
    kiv::CButton* ViewTools;
};

// A glyph of the icon face and a caption beside it, `pixels` high; returns the caption.
plat::Label* AddHeading(QWidget* parent, int left, int top, char16_t glyph, const QString& caption, int pixels,
                        const QString& face = QStringLiteral("Segoe UI Semilight"));

}  // namespace tavrel
