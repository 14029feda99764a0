#include "tavrel/ToolsPage.h"

namespace tavrel {

TToolsPage::TToolsPage(QWidget* parent) : plat::Panel(parent)
{
    setObjectName(QStringLiteral("UI_Tools"));
}

}  // namespace tavrel
