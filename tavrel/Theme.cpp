/*
 * Holds the colour values of the two themes and applies them to a tree of controls. ThemeControls
 * first recolours the glyph buttons below a root, then passes each descendant to themeComponent,
 * which chooses the treatment by type. ContrastRatio stands apart from that path and only compares
 * two colours. Nothing is remembered between calls, so a control created later is not themed until
 * ThemeControls runs again.
 */
#include "tavrel/Theme.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "platform/Label.h"
#include "tavrel/Looks.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace tavrel {

namespace {

// ColorToRGB first turns system colours such as clWindowText into plain values. The palette is
// copied, changed in one role and set back, so the other roles stay as they were.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, plat::TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, plat::ToQColor(plat::ColorToRGB(color)));
    widget->setPalette(palette);
}

void themeScrollBar(QScrollBar* bar, const TThemeExtras& extras)
{
    // The style's own bars draw groove and handle from the same button colour, whatever the
    // theme: a flat bar in the theme's colours instead, its handle standing out from its groove.
    const QString groove = plat::ToQColor(plat::ColorToRGB(extras.scrollGroove)).name();
    const QString handle = plat::ToQColor(plat::ColorToRGB(extras.scrollHandle)).name();
    const QString hover = plat::ToQColor(plat::ColorToRGB(extras.glyph)).name();
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar { background: %1; border: none; margin: 0; }"
        "QScrollBar:vertical { width: 12px; } QScrollBar:horizontal { height: 12px; }"
        "QScrollBar::handle { background: %2; border-radius: 4px; margin: 2px; }"
        "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::handle:hover { background: %3; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                           .arg(groove, handle, hover));
}

// Every component by kind; one that belongs to several kinds takes each of them in turn.
void themeComponent(QObject* component, const TThemeColors& theme, const TThemeExtras& extras)
{
    if (auto* bar = qobject_cast<QScrollBar*>(component))
        themeScrollBar(bar, extras);
    if (auto* label = qobject_cast<plat::Label*>(component))
        label->Font().SetColor(theme.fontcolor);
    if (auto* edit = qobject_cast<QLineEdit*>(component)) {
        setPaletteColor(edit, QPalette::Text, theme.fontcolor);
        setPaletteColor(edit, QPalette::Base, theme.ctrlcolor);
        setPaletteColor(edit, QPalette::PlaceholderText, extras.placeholder);
    }
    // Neither memo class derives from the other, so both are tried; the code below needs just
    // their common QFrame base.
    QFrame* memo = qobject_cast<QPlainTextEdit*>(component);
    if (!memo)
        memo = qobject_cast<QTextEdit*>(component);
    if (memo) {
        setPaletteColor(memo, QPalette::Text, theme.fontcolor);
        setPaletteColor(memo, QPalette::Base, theme.ctrlcolor);
        // A plain QFrame border is drawn in the WindowText colour, so this role colours the bevel
        // and not the text.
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
        // The rows are painted on the viewport, not on the view itself, so the viewport is what
        // needs the update.
        list->viewport()->update();
    }
    if (auto* box = qobject_cast<kiv::CCheckBox*>(component)) {
        box->Font().SetColor(theme.fontcolor);
        box->Invalidate();
    }
}

}  // namespace

// The values are positional: a field added to or moved in TThemeColors has to be matched in both
// rows.
TThemeColors ThemeColors(bool light)
{
    if (light)
        return {0xF4F4F4, 0xEDEDED, plat::clWindowText, 0x000000, true};
    return {0x202020, 0x1A1A1A, 0xFFFFFF, 0xCDCDCD, false};
}

TThemeExtras ThemeExtras(bool light)
{
    if (light)
        return {MenuTextColor, MenuTextHover, 0x6A6A6A, 0xE8E8E8, 0x707070};
    return {0x9E9E9E, 0xD6D6D6, 0x9A9A9A, 0x2B2B2B, 0x858585};
}

double ContrastRatio(plat::TColor a, plat::TColor b)
{
    // Red sits in the low byte of a TColor, so it is the first channel read. The weights add up to
    // 1, so a grey's luminance is simply its channel value: 0x6A6A6A gives about 0.144.
    const auto luminance = [](plat::TColor color) {
        const plat::TColor rgb = plat::ColorToRGB(color);
        const auto channel = [](quint32 value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(rgb & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) + 0.0722 * channel(rgb >> 16 & 0xFF);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant and the result
    // at least 1. The light theme's placeholder 0x6A6A6A on 0xF4F4F4 gives about 0.955 / 0.194 =
    // 4.9. The added 0.05 keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// findChildren goes through all levels but leaves out root itself, so a caller sets root's own
// colour, as the side menu does.
void ThemeControls(QWidget* root, const TThemeColors& theme, const TThemeExtras& extras)
{
    // The grey glyph buttons (the editor's tools, search, refresh, the menu's close button) draw
    // their glyph in their Colors.
    for (auto* button : root->findChildren<kiv::CButton*>()) {
        if (!button->FlatButton() || button->ShowCaption() || button->ButtonIcon() != kiv::cicSegoeFluent)
            continue;
        button->Colors()->SetLeave(extras.glyph);
        button->Colors()->SetEnter(extras.glyphHover);
        button->Invalidate();
    }
    // Asking for plain QObjects also finds the scroll bars that memos and lists create inside
    // themselves.
    for (QObject* component : root->findChildren<QObject*>())
        themeComponent(component, theme, extras);
}

}  // namespace tavrel
