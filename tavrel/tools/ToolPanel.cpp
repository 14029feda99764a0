/*
 * Builds the scroll box a tool sits in and recolours it. The constructor makes Content, the parent
 * for a tool's controls, and UpdateTheme later colours it and the edits found below it.
 */
#include "tavrel/tools/ToolPanel.h"

#include "kiv/ColorUtilities.h"
#include "kiv/ZiruvUrova.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Theme.h"
#include "tavrel/tools/ToolEdit.h"

#include <QPalette>

namespace tavrel {

TToolPanel::TToolPanel(QWidget* parent, const QString& name, QSize extent) : QScrollArea(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    // Content grows with the viewport but never below its minimum size; past that point the scroll
    // bars take over.
    setWidgetResizable(true);
    Content = new plat::Panel;
    Content->setMinimumSize(extent);
    setWidget(Content);
}

void TToolPanel::UpdateTheme(const TThemeColors& theme)
{
    Content->SetColor(theme.ctrlcolor);
    // The boxes' hints halfway between the text and the background, readable in both themes.
    const plat::TColor hint = kiv::ColorBlend(plat::ColorToRGB(theme.fontcolor), plat::ColorToRGB(theme.ctrlcolor), 50);
    // The search goes through all levels below Content, so nested edits are reached too; one added
    // later keeps its own hint colour until the next call.
    for (TToolEdit* edit : Content->findChildren<TToolEdit*>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::PlaceholderText, plat::ToQColor(hint));
        edit->setPalette(palette);
    }
}

void SetThemeShades(kiv::TStateColors* colors, plat::TColor color)
{
    colors->SetLeave(color);
    colors->SetEnter(kiv::ChangeColorSat(color, -5));
    colors->SetDown(kiv::ChangeColorSat(color, -10));
}

plat::Label* AddToolLabel(QWidget* parent, int left, int top, const QString& caption, const plat::TFont& font)
{
    auto* label = new plat::Label(parent);
    label->SetFont(font);
    label->SetTransparent(true);
    label->SetCaption(caption);
    // Font and caption are set first, because the size read back here depends on both.
    label->SetBounds(left, top, label->Width(), label->Height());
    return label;
}

}  // namespace tavrel
