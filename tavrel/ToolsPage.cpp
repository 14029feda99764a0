/*
 * Builds a page with a grid of buttons and, over it, a scroll box in which one tool panel is shown
 * at a time. The constructor creates both layers and the two slide timers, and the click handlers
 * then switch between the layers. A button's tag picks the panel in ToolClick, which also resets
 * the positions and starts ToolAnim; toolbackClick hides the holder and starts ToolBackAnim. Both
 * timers step through the counter toolanp, up to 10 on opening and down to 0 on going back. The
 * page passes itself to some of the tools as their host for banner messages and clipboard copies.
 */
#include "tavrel/ToolsPage.h"

#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/ColorWheel.h"
#include "kiv/FocusMark.h"
#include "platform/Align.h"
#include "platform/Bitmap.h"
#include "platform/Label.h"
#include "platform/Timer.h"
#include "tavrel/Looks.h"
#include "tavrel/PageHost.h"
#include "tavrel/Theme.h"
#include "tavrel/tools/ColorPicker.h"
#include "tavrel/tools/FileSize.h"
#include "tavrel/tools/IconConverter.h"
#include "tavrel/tools/KeyPressDetector.h"
#include "tavrel/tools/TextReplace.h"
#include "tavrel/tools/TimeConverter.h"
#include "tavrel/tools/ToolPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollArea>

#include <cstring>

namespace tavrel {

namespace {

// One grid button. Tag is the 1-based position of its panel in ToolPanels(), so the table's order,
// the tags and that list have to change together; Left and Top are relative to ToolIcons.
struct ToolButton {
    int Tag;
    const char* Name;
    const char* Caption;
    int Left;
    int Top;
};

// Two columns, three rows, in reading order.
constexpr ToolButton ToolButtonTable[] = {
    {1, "Tool_1", "Color Picker", 5, 0},
    {2, "Tool_2", "🌠 Icon Selector", 237, 0},
    {3, "Tool_3", "🅰 Keypress Detector", 5, 45},
    {4, "Tool_4", "⌚ Time Converter", 237, 45},
    {5, "Tool_5", "📁 File Folder Calc", 5, 91},
    {6, "Tool_6", "⌨ Smart Text Replace", 237, 91},
};

// Where the open tool sits at rest, and where its slide starts.
constexpr int HolderTop = 80;
constexpr int HolderRight = 20;
constexpr int HolderBottom = 40;
constexpr int HolderMaxWidth = 650;

// The colour picker's button shows a small hue disc instead of an emoji: the kit's wheel drawn
// at four times the size, scaled down and laid in a smooth round outline on a transparent
// ground, so it sits on the button's face in either theme.
plat::Picture hueDisc()
{
    constexpr int Size = 24;
    constexpr int Scale = 4;
    // The wheel is drawn wider than the part that is used, so the disc's rim shows hues only.
    constexpr int Margin = 2 * Scale;
    // With 24 pixels at scale 4 and a margin of 8, the wheel is 112 pixels square; the copy cuts
    // out the middle 96, and smooth scaling brings that down to 24.
    const std::unique_ptr<plat::Bitmap> wheel =
        kiv::ColorWheel(Size * Scale + 2 * Margin, Size * Scale + 2 * Margin, plat::clBlack);
    const QImage hues = wheel->ToImage()
                            .copy(Margin, Margin, Size * Scale, Size * Scale)
                            .scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage disc(Size, Size, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // rows are read below.
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(hues));
        painter.drawEllipse(QRectF(0.5, 0.5, Size - 1, Size - 1));
    }
    auto picture = std::make_unique<plat::Bitmap>(Size, Size);
    picture->SetAlphaFormat(plat::afPremultiplied);
    // Rows are copied one by one because the two images need not share a stride; each row is 24 *
    // 4 = 96 bytes. Both sides hold premultiplied alpha, so the bytes need no conversion.
    for (int y = 0; y < Size; ++y)
        std::memcpy(picture->ScanLine(y), disc.constScanLine(y), size_t(Size) * 4);
    plat::Picture result;
    result.SetGraphic(std::move(picture));
    return result;
}

// A scroll box that fills the page, with the panel its controls sit on.
QScrollArea* fillingScrollBox(QWidget* parent, const char* name, plat::Panel*& content)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size but does not go below its own minimum; past that
    // point the box scrolls.
    box->setWidgetResizable(true);
    content = new plat::Panel;
    box->setWidget(content);
    plat::SetAlign(box, plat::alClient);
    return box;
}

}  // namespace

// buildGrid and buildHolder have to run before anything that calls ToolButtons() or ToolPanels(),
// since the pointers those lists read are set there and have no initial value.
TToolsPage::TToolsPage(TPageHost& host, QWidget* parent) : plat::Panel(parent), host_(host)
{
    setObjectName(QStringLiteral("UI_Tools"));
    buildGrid();
    buildHolder();

    ToolAnim = new plat::Timer(this);
    ToolAnim->SetEnabled(false);
    ToolAnim->SetInterval(10);
    ToolAnim->SetOnTimer([this] { ToolAnimTimer(); });
    ToolBackAnim = new plat::Timer(this);
    ToolBackAnim->SetEnabled(false);
    ToolBackAnim->SetInterval(10);
    ToolBackAnim->SetOnTimer([this] { ToolBackAnimTimer(); });

    host_.HookScrollBox(ToolsMenu);
    host_.HookScrollBox(ToolsHolder);
    for (TToolPanel* panel : ToolPanels())
        host_.HookScrollBox(panel);
}

void TToolsPage::buildGrid()
{
    ToolsMenu = fillingScrollBox(this, "ToolsMenu", menuContent_);
    // The grid scrolls once the page is smaller than it.
    menuContent_->setMinimumSize(500, 372);

    tooltitle = new plat::Label(menuContent_);
    tooltitle->setObjectName(QStringLiteral("tooltitle"));
    tooltitle->SetFont(PixelFont(QStringLiteral("Segoe UI Semilight"), 19));
    tooltitle->SetTransparent(true);
    tooltitle->SetCaption(QStringLiteral("Program Tools"));
    tooltitle->SetBounds(40, 25, tooltitle->Width(), tooltitle->Height());

    ToolIcons = new plat::Panel(menuContent_);
    ToolIcons->setObjectName(QStringLiteral("ToolIcons"));
    // The right edge is 35 + 462 = 497 and the bottom 64 + 305 = 369, which just fits the
    // content's minimum of 500 by 372; enlarging this panel means raising that minimum too.
    ToolIcons->SetBounds(35, 64, 462, 305);

    QList<kiv::CButton*> buttons;
    for (const ToolButton& entry : ToolButtonTable) {
        auto* button = new kiv::CButton(ToolIcons);
        button->setObjectName(QString::fromLatin1(entry.Name));
        button->SetBounds(entry.Left, entry.Top, 207, 40);
        button->SetTag(entry.Tag);
        button->SetUseAccentColor(kiv::acNone);
        button->SetAllignment(plat::taLeftJustify);
        button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
        button->SetText(QString::fromUtf8(entry.Caption));
        button->OnClick = [this](QObject* sender) { ToolClick(sender); };
        buttons.append(button);
    }
    Tool_1 = buttons[0];
    Tool_2 = buttons[1];
    Tool_3 = buttons[2];
    Tool_4 = buttons[3];
    Tool_5 = buttons[4];
    Tool_6 = buttons[5];
    Tool_1->SetBPicture(hueDisc());
    kiv::MakeArrowGroup(buttons, 2);
}

void TToolsPage::buildHolder()
{
    ToolsHolder = fillingScrollBox(this, "ToolsHolder", holderContent_);

    ToolName = new plat::Label(holderContent_);
    ToolName->setObjectName(QStringLiteral("ToolName"));
    ToolName->SetFont(PixelFont(QStringLiteral("Segoe UI Semilight"), 19));
    ToolName->SetTransparent(true);
    ToolName->SetCaption(QStringLiteral("Tool Name Goes Here"));
    ToolName->SetBounds(60, 33, ToolName->Width(), ToolName->Height());

    toolback = new kiv::CButton(holderContent_);
    toolback->setObjectName(QStringLiteral("toolback"));
    toolback->SetBounds(20, 30, 35, 35);
    toolback->SetUseAccentColor(kiv::acNone);
    toolback->SetFlatButton(true);
    toolback->UnderLine()->SetEnable(false);
    toolback->SetShowCaption(false);
    toolback->SetButtonIcon(kiv::cicSegoeFluent);
    toolback->SetBSegoeIcon(Glyph(0xE72B));
    toolback->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    toolback->OnClick = [this](QObject* sender) { toolbackClick(sender); };
    // Escape closes the open tool, as the back button does.
    toolback->SetCancel(true);
    kiv::SetAccessibleLabel(toolback, QStringLiteral("Back to the tools"));

    ToolHolder = new plat::Panel(holderContent_);
    ToolHolder->setObjectName(QStringLiteral("ToolHolder"));
    ToolHolder->SetBounds(20, HolderTop, 642, 311);
    plat::SetConstraints(ToolHolder, {0, 0, HolderMaxWidth, 0});
    plat::SetAlignWithMargins(ToolHolder, true);
    setHolderLeftMargin(20);
    plat::SetAlign(ToolHolder, plat::alClient);

    // Four of the six tools get this page as their TToolHost. The page is still being built here,
    // so a tool's constructor should keep the reference for later and not call back through it
    // yet.
    ColorPick = new TColorPickerTool(ToolHolder, *this);
    IconSelect = new TIconConverterTool(ToolHolder);
    KeyPress = new TKeyPressTool(ToolHolder, *this);
    kiv::ExposeAsButton(KeyPress->KeyID, QStringLiteral("Copy the key code"));
    TimeConverter = new TTimeConverterTool(ToolHolder, *this);
    FileFolderSize = new TFileSizeTool(ToolHolder, *this);
    SmartTextReplace = new TTextReplaceTool(ToolHolder);
    // Buttons that show only a glyph or a symbol get a name for readers.
    kiv::SetAccessibleLabel(ColorPick->CopyColorBt, QStringLiteral("Copy the color"));
    kiv::SetAccessibleLabel(SmartTextReplace->ResetReplaceCount, QStringLiteral("Reset the count"));
    for (TToolPanel* panel : ToolPanels()) {
        plat::SetAlign(panel, plat::alClient);
        panel->setVisible(false);
    }
    ToolsHolder->setVisible(false);
}

QList<TToolPanel*> TToolsPage::ToolPanels() const
{
    return {ColorPick, IconSelect, KeyPress, TimeConverter, FileFolderSize, SmartTextReplace};
}

void TToolsPage::setHolderLeftMargin(int left)
{
    plat::SetMargins(ToolHolder, {left, HolderTop, HolderRight, HolderBottom});
}

void TToolsPage::HideAllTools()
{
    for (TToolPanel* panel : ToolPanels())
        panel->setVisible(false);
}

void TToolsPage::ToolClick(QObject* sender)
{
    const auto* control = qobject_cast<plat::Control*>(sender);
    if (!control)
        return;
    HideAllTools();
    const qint64 tag = control->Tag();
    // Tag 3, for example, shows index 2, the key press panel. A tag outside 1 to 6 leaves the
    // panels hidden.
    if (tag >= 1 && tag <= ToolPanels().size())
        ToolPanels()[int(tag - 1)]->setVisible(true);
    // Starting positions for the slide. Ten ticks add 2, 4 and 2 per tick, so the back button goes
    // from 5 to 25, the name from 30 to 70 and the holder's left margin from 0 to 20.
    toolback->SetLeft(5);
    ToolName->SetLeft(30);
    setHolderLeftMargin(0);
    toolanp = 0;
    ToolAnim->SetEnabled(true);
    const auto* button = dynamic_cast<const kiv::CButton*>(control);
    ToolName->SetCaption(button ? button->Text() : QString());
    // Focus is read before the grid is covered and loses its tab stops, so those steps cannot
    // change the answer. With no focus widget, isAncestorOf gets null and returns false, and the
    // focus is left alone.
    const bool hadFocus = ToolsMenu->isAncestorOf(QApplication::focusWidget());
    ToolsHolder->setVisible(true);
    ToolsMenu->lower();
    // The grid under the open tool is out of reach: no Tab stop (readers see it covered).
    for (kiv::CButton* grid : ToolButtons())
        grid->SetTabStop(false);
    openedBy_ = const_cast<plat::Control*>(control);
    if (hadFocus)
        toolback->setFocus(Qt::TabFocusReason);
}

void TToolsPage::ToolAnimTimer()
{
    ++toolanp;
    toolback->SetLeft(toolback->Left() + 2);
    ToolName->SetLeft(ToolName->Left() + 4);
    setHolderLeftMargin(plat::Margins(ToolHolder).Left + 2);
    // Checked after the moves, so the tenth tick still shifts the controls before the timer stops.
    if (toolanp > 9)
        ToolAnim->SetEnabled(false);
}

void TToolsPage::toolbackClick(QObject*)
{
    // The slide-in may still run: the shared counter ends it after one more step.
    toolanp = 10;
    // The title takes over where the tool's name stands. After a full slide-in that is 70, and ten
    // steps of 3 bring it to 40; the buttons go from 45 to 35 in steps of 1. Both end at the
    // positions set in buildGrid.
    tooltitle->SetLeft(ToolName->Left());
    ToolBackAnim->SetEnabled(true);
    ToolIcons->SetLeft(45);
    // Read before the holder is hidden, because Qt takes the focus away from a widget that
    // disappears. The tab stops come back before that too, so the grid can take part in focus
    // changes again.
    const bool hadFocus = ToolsHolder->isAncestorOf(QApplication::focusWidget());
    for (kiv::CButton* grid : ToolButtons())
        grid->SetTabStop(true);
    ToolsHolder->setVisible(false);
    // Back by keyboard lands on the tool that was open.
    if (hadFocus && openedBy_ && openedBy_->isVisible())
        openedBy_->setFocus(Qt::TabFocusReason);
}

void TToolsPage::ToolBackAnimTimer()
{
    --toolanp;
    tooltitle->SetLeft(tooltitle->Left() - 3);
    ToolIcons->SetLeft(ToolIcons->Left() - 1);
    if (toolanp <= 0)
        ToolBackAnim->SetEnabled(false);
}

void TToolsPage::InitMessage(const QString& text, plat::TColor color)
{
    host_.InitMessage(text, color);
}

void TToolsPage::CopyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text);
    // Where the desktop has a selection as well (X11), a middle click pastes the copy too.
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

void TToolsPage::KeyIDClick(QObject*)
{
    CopyToClipboard(KeyPress->KeyCode());
    InitMessage(CopiedMessage, CopiedColor);
}

void TToolsPage::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    // The general pass goes first and the rest refines it; moved to the end, it could overwrite
    // the colours set below.
    ThemeControls(this, theme, extras);
    menuContent_->SetColor(theme.ctrlcolor);
    holderContent_->SetColor(theme.ctrlcolor);
    SetThemeShades(toolback->Colors(), theme.fontcolor);
    toolback->Invalidate();
    // Hidden panels are themed too, so a tool opened later already has the current colours.
    for (TToolPanel* panel : ToolPanels())
        panel->UpdateTheme(theme);

    for (kiv::CButton* button : ToolButtons()) {
        button->SetColor(theme.ctrlcolor);
        button->Pen()->SetColor(theme.ctrlcolor);
        SetThemeShades(button->TextColors(), theme.fontcolor);
        SetThemeShades(button->Colors(), theme.buttoncolor);
        button->Invalidate();
    }
}

}  // namespace tavrel
