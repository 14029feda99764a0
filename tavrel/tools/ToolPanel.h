#pragma once

// One tool's panel in the Tools page's holder: a scroll box whose content keeps the tool's
// designed extent, so a small window scrolls the tool instead of cutting it off.

#include <QScrollArea>
#include <QSize>

#include "platform/Color.h"

namespace plat {
class Label;
class Panel;
class TFont;
}
namespace kiv {
class TStateColors;
}

namespace tavrel {

struct TThemeColors;

class TToolPanel : public QScrollArea {
    Q_OBJECT
public:
    // `name` is the panel's design name; `extent` the area its controls take.
    TToolPanel(QWidget* parent, const QString& name, QSize extent);

    // The controls' parent.
    plat::Panel* Content;

    // The content takes the page colour; a tool adds its own controls' colours.
    virtual void UpdateTheme(const TThemeColors& theme);
};

// The three shades a themed button takes from one colour: at rest, under the mouse (-5 per
// channel) and pressed (-10).
void SetThemeShades(kiv::TStateColors* colors, plat::TColor color);

// A transparent caption at (left, top) in `font`, sized to its text.
plat::Label* AddToolLabel(QWidget* parent, int left, int top, const QString& caption, const plat::TFont& font);

}  // namespace tavrel
