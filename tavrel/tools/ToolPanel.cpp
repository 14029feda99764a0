#include "tavrel/tools/ToolPanel.h"

#include "kiv/ColorUtilities.h"
#include "kiv/ZiruvUrova.h"
#include "platform/Panel.h"
#include "tavrel/Theme.h"

namespace tavrel {

TToolPanel::TToolPanel(QWidget* parent, const QString& name, QSize extent) : QScrollArea(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    Content = new plat::Panel;
    Content->setMinimumSize(extent);
    setWidget(Content);
}

void TToolPanel::UpdateTheme(const TThemeColors& theme)
{
    Content->SetColor(theme.ctrlcolor);
}

void SetThemeShades(kiv::TStateColors* colors, plat::TColor color)
{
    colors->SetLeave(color);
    colors->SetEnter(kiv::ChangeColorSat(color, -5));
    colors->SetDown(kiv::ChangeColorSat(color, -10));
}

}  // namespace tavrel
