#include "tavrel/Theme.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/Components.h"
#include "platform/Exceptions.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/AboutPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/SideMenu.h"
#include "tavrel/TitleBar.h"
#include "tavrel/ToolsPage.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tavrel {

namespace {

// An error inside a guarded step ends that step only; the theme goes on with the next.
template <typename Step>
void guarded(Step step)
{
    try {
        step();
    } catch (const plat::Exception&) {
    }
}

void setPaletteColor(QWidget* widget, QPalette::ColorRole role, plat::TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, plat::ToQColor(plat::ColorToRGB(color)));
    widget->setPalette(palette);
}

void themeTitleBar(TForm1& form, const TThemeColors& theme)
{
    TTitleBar& bar = *form.TitleBar;
    bar.Titlebar_Menu->SetColor(form.MenuBar->Color());
    bar.Titlebar_Fill->SetColor(theme.ctrlcolor);
    bar.update();
    for (plat::Label* label : {bar.Menu_M, bar.Menu_MA, bar.Menu_C})
        label->SetColor(theme.ctrlcolor);
}

void themeMenuButtons(TForm1& form, const TThemeColors& theme)
{
    for (auto* button : form.MenuBar->findChildren<kiv::CButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->objectName().contains(u'1'))
            button->Colors()->SetDown(theme.menuitempress);
    }
}

// Every component by kind; one that belongs to several kinds takes each of them in turn.
void themeComponent(QObject* component, const TThemeColors& theme)
{
    if (auto* label = qobject_cast<plat::Label*>(component))
        label->Font().SetColor(theme.fontcolor);
    if (auto* edit = qobject_cast<QLineEdit*>(component)) {
        setPaletteColor(edit, QPalette::Text, theme.fontcolor);
        setPaletteColor(edit, QPalette::Base, theme.ctrlcolor);
    }
    QFrame* memo = qobject_cast<QPlainTextEdit*>(component);
    if (!memo)
        memo = qobject_cast<QTextEdit*>(component);
    if (memo) {
        setPaletteColor(memo, QPalette::Text, theme.fontcolor);
        setPaletteColor(memo, QPalette::Base, theme.ctrlcolor);
        setPaletteColor(memo, QPalette::WindowText, MemoBevelColor);
        memo->setFrameShadow(QFrame::Plain);
        memo->setLineWidth(1);
        memo->setFrameShape(theme.memobevel ? QFrame::Box : QFrame::NoFrame);
    }
    // A control list: its colour shows around the rows, its item colour fills them, and the
    // row templates write in the labels' colour.
    if (auto* list = qobject_cast<QAbstractItemView*>(component)) {
        setPaletteColor(list, QPalette::Base, theme.ctrlcolor);
        setPaletteColor(list, QPalette::AlternateBase, theme.ctrlcolor);
        setPaletteColor(list, QPalette::Text, theme.fontcolor);
        list->viewport()->update();
    }
    if (auto* box = qobject_cast<kiv::CCheckBox*>(component)) {
        box->Font().SetColor(theme.fontcolor);
        box->Invalidate();
    }
}

}  // namespace

TThemeColors ThemeColors(bool light)
{
    if (light)
        return {0xF4F4F4, 0xEDEDED, plat::clWindowText, 0x000000, true};
    return {0x202020, 0x1A1A1A, 0xFFFFFF, 0xCDCDCD, false};
}

void ApplyTheme(TForm1& form, bool light)
{
    const TThemeColors theme = ThemeColors(light);
    form.MainInterface->SetColor(theme.ctrlcolor);
    // The scroll box's content sits on the box's viewport, not on the content panel.
    form.UI_About->ScrollContent->SetColor(theme.ctrlcolor);
    form.MenuBar->SetColor(theme.buttoncolor);

    guarded([&] { themeTitleBar(form, theme); });
    themeMenuButtons(form, theme);
    guarded([&] { form.UI_Tools->UpdateTheme(theme); });

    for (QObject* component : form.findChildren<QObject*>())
        themeComponent(component, theme);

    kiv::SetTheme(light ? kiv::ctLight : kiv::ctDark);
    form.update();
}

}  // namespace tavrel
