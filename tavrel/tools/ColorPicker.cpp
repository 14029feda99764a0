/*
 * Runs a colour picking panel in which a wheel, a bar, a decimal box and three channel boxes share
 * one colour. Once the panel is built, a report from the bar updates the swatch, the boxes and the
 * lightness caption together. Typed values go the other way: a key press parses the text, and
 * Enter hands the result to loadColor, which sets the bar and the wheel. The boxes react to key
 * presses and not to text changes, so filling them from a report does not start another load.
 */
#include "tavrel/tools/ColorPicker.h"

#include "kiv/Button.h"
#include "kiv/ColorBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorUtilities.h"
#include "kiv/ColorWheel.h"
#include "platform/Convert.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Looks.h"
#include "tavrel/Theme.h"
#include "tavrel/tools/ToolEdit.h"
#include "tavrel/tools/ToolHost.h"

namespace tavrel {

namespace {

constexpr plat::TColor SwatchFrame = 3223857;
// Blue is the high byte: 253 * 65536 = 16580608. The decimal box and the swatch start from this
// constant, but the channel boxes' starting texts 0, 0 and 253 are written out separately and have
// to be changed with it.
constexpr plat::TColor DesignColor = 16580608;  // red 0, green 0, blue 253
const QString WarningText = QStringLiteral("Something didn't work properly. Please try again...");

plat::Label* addLabel(QWidget* parent, int left, int top, const QString& caption)
{
    auto* label = new plat::Label(parent);
    label->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetBounds(left, top, label->Width(), label->Height());
    return label;
}

TToolEdit* addNumberEdit(QWidget* parent, const char* name, int left, int width, const QString& text)
{
    auto* edit = new TToolEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetBounds(left, 195, width, 29);
    edit->setFont(PixelFont(QStringLiteral("Segoe UI"), 15).toQFont());
    edit->SetNumbersOnly(true);
    edit->setText(text);
    return edit;
}

}  // namespace

// 16777215 is accepted, while 16777216, a negative number or text that is not an integer gives no
// colour, which ColorDecChange shows as a warning.
std::optional<plat::TColor> DecimalColor(const QString& text)
{
    int value = 0;
    // A number outside 0..0xFFFFFF would be read as a system colour: it names no colour here.
    if (!plat::TryStrToInt(text, value) || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return plat::TColor(value);
}

// Needs all three texts to be integers; one that does not parse leaves the whole colour empty.
std::optional<plat::TColor> ChannelColor(const QString& red, const QString& green, const QString& blue)
{
    int r = 0, g = 0, b = 0;
    if (!plat::TryStrToInt(red, r) || !plat::TryStrToInt(green, g) || !plat::TryStrToInt(blue, b))
        return std::nullopt;
    return plat::RGB(quint8(r), quint8(g), quint8(b));
}

QString LightnessCaption(plat::TColor color)
{
    return QStringLiteral("Color Lightness: ") + QString::number(kiv::GetColorSat(kiv::GetRGB(color), 100));
}

TColorPickerTool::TColorPickerTool(QWidget* parent, TToolHost& host)
    : TToolPanel(parent, QStringLiteral("ColorPick"), QSize(410, 310)), host_(host)
{
    // The bar first: the wheel links to it, and its first report comes before the swatch
    // exists, so the boxes keep their design values.
    CColorBright1 = new kiv::CColorBright(Content);
    CColorBright1->setObjectName(QStringLiteral("CColorBright1"));
    CColorBright1->SetBounds(169, 30, 232, 23);
    CColorBright1->ChangeItemColor = [this](kiv::CColorBright* sender, plat::TColor color, int x, int y) {
        CColorBright1ChangeItemColor(sender, color, x, y);
    };
    CColorBright1->SetFormSyncedColor(false);
    CColorBright1->SetTransparent(false);
    CColorBright1->SetBackGroundColor(plat::clWhite);
    // Blue sits in the high byte, so 0xFF0000 is full blue here and not red.
    CColorBright1->SetMainColor(0xFF0000);
    CColorBright1->SetColor(0xFF0000);

    CColorWheel1 = new kiv::CColorWheel(Content);
    CColorWheel1->setObjectName(QStringLiteral("CColorWheel1"));
    CColorWheel1->SetBounds(19, 20, 123, 123);
    CColorWheel1->SetColorBright(CColorBright1);
    CColorWheel1->SetFormSyncedColor(false);
    CColorWheel1->SetTrueTransparency(true);
    CColorWheel1->SetEnableRadiusCoordonation(true);
    CColorWheel1->SetEnableLineCoordonation(true);
    CColorWheel1->SetTransparent(false);
    CColorWheel1->SetColor(plat::clBlack);

    Label26 = addLabel(Content, 19, 164, QStringLiteral("Decimal Color"));
    ColorDEc = addNumberEdit(Content, "ColorDEc", 19, 144, QString::number(DesignColor));
    ColorDEc->OnKeyPress = [this](QObject* sender, QChar& key) { ColorDecChange(sender, key); };
    Label27 = addLabel(Content, 231, 159, QStringLiteral("R         G         B"));
    ClrR = addNumberEdit(Content, "ClrR", 231, 40, QStringLiteral("0"));
    ClrG = addNumberEdit(Content, "ClrG", 276, 40, QStringLiteral("0"));
    ClrB = addNumberEdit(Content, "ClrB", 320, 40, QStringLiteral("253"));
    // One handler serves the three boxes, since a change to one channel needs the other two as
    // well.
    for (TToolEdit* channel : {ClrR, ClrG, ClrB})
        channel->OnKeyPress = [this](QObject* sender, QChar& key) { RGBModifiColor(sender, key); };
    // One label stands over the three boxes: each gets its own name.
    ClrR->setAccessibleName(QStringLiteral("Red"));
    ClrG->setAccessibleName(QStringLiteral("Green"));
    ClrB->setAccessibleName(QStringLiteral("Blue"));

    CopyColorBt = new kiv::CButton(Content);
    CopyColorBt->setObjectName(QStringLiteral("CopyColorBt"));
    CopyColorBt->SetBounds(164, 195, 33, 30);
    CopyColorBt->SetUseAccentColor(kiv::acNone);
    CopyColorBt->SetFlatButton(true);
    CopyColorBt->UnderLine()->SetEnable(false);
    CopyColorBt->SetShowCaption(false);
    CopyColorBt->SetButtonIcon(kiv::cicSegoeFluent);
    CopyColorBt->SetBSegoeIcon(Glyph(0xE8C8));
    CopyColorBt->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    CopyColorBt->OnClick = [this](QObject* sender) { CopyColorBtClick(sender); };

    Label40 = addLabel(Content, 19, 234, QStringLiteral("Color Lightness: 0"));
    warn_color_icon = addLabel(Content, 15, 284, Glyph(0xE8C9));
    warn_color_icon->setObjectName(QStringLiteral("warn_color_icon"));
    // addLabel gives the text face; the glyph needs the icon face.
    warn_color_icon->SetFont(PixelFont(QString::fromLatin1(IconFace), 18));
    warn_color_text = addLabel(Content, 40, 283, WarningText);
    warn_color_text->setObjectName(QStringLiteral("warn_color_text"));
    for (plat::Label* warning : {warn_color_icon, warn_color_text}) {
        warning->SetCursor(plat::crHandPoint);
        warning->OnClick = [this](QObject* sender) { host_.KeyIDClick(sender); };
        warning->setVisible(false);
    }

    // Stays last: CColorBright1ChangeItemColor returns early while this pointer is null, and once
    // it is set the handler writes to the boxes, the warning labels and Label40, which must all
    // exist by then.
    ColorResult = new kiv::CColorBox(Content);
    ColorResult->setObjectName(QStringLiteral("ColorResult"));
    ColorResult->SetBounds(179, 97, 40, 40);
    ColorResult->SetTransparent(true);
    ColorResult->Preset()->SetKind(kiv::clpNone);
    ColorResult->Preset()->SetColor(SwatchFrame);
    ColorResult->SetPenRound(10);
    ColorResult->SetPenInnerRound(10);
    ColorResult->SetPenThick(5);
    ColorResult->SetPenColor(SwatchFrame);
    ColorResult->SetItemColor(DesignColor);
}

void TColorPickerTool::showWarning(bool show)
{
    warn_color_icon->setVisible(show);
    warn_color_text->setVisible(show);
}

void TColorPickerTool::CColorBright1ChangeItemColor(kiv::CColorBright*, plat::TColor color, int, int)
{
    // The bar reports while the panel is still being built.
    if (!ColorResult)
        return;
    ColorResult->SetItemColor(color);
    // Read back from the swatch, so the texts describe the colour it holds. For 16580608 the
    // channel boxes get 0, 0 and 253.
    const plat::TColor shown = ColorResult->ItemColor();
    ColorDEc->setText(QString::number(shown));
    const kiv::CRGB channels = kiv::GetRGB(shown);
    ClrR->setText(QString::number(channels.R));
    ClrG->setText(QString::number(channels.G));
    ClrB->setText(QString::number(channels.B));
    showWarning(false);
    Label40->SetCaption(LightnessCaption(shown));
}

// The bar reports the colour back to the boxes; the wheel's marker follows.
void TColorPickerTool::loadColor(plat::TColor color)
{
    CColorBright1->SetMainColor(color);
    CColorWheel1->SetColor(color);
}

// With 1677721 in the box, typing 6 checks 1677721 and raises no warning; the next key finds
// 16777216 and does. The key itself is left unchanged, so the box goes on to handle it.
void TColorPickerTool::ColorDecChange(QObject*, QChar& key)
{
    // The text as it was before this key: the warning describes it, Enter loads it.
    const std::optional<plat::TColor> color = DecimalColor(ColorDEc->text());
    showWarning(!color);
    // Enter on text that names no colour loads 0, black, in its place.
    if (key == QChar(13))
        loadColor(color.value_or(0));
}

void TColorPickerTool::RGBModifiColor(QObject*, QChar& key)
{
    const std::optional<plat::TColor> color = ChannelColor(ClrR->text(), ClrG->text(), ClrB->text());
    showWarning(!color);
    if (key == QChar(13))
        loadColor(color.value_or(0));
}

void TColorPickerTool::CopyColorBtClick(QObject*)
{
    // Copies the text as it stands in the box, so a number typed but not yet loaded with Enter is
    // what gets copied, whatever the swatch shows.
    host_.CopyToClipboard(ColorDEc->text());
    host_.InitMessage(CopiedMessage, CopiedColor);
}

void TColorPickerTool::UpdateTheme(const TThemeColors& theme)
{
    TToolPanel::UpdateTheme(theme);
    SetThemeShades(CopyColorBt->Colors(), theme.fontcolor);
    CopyColorBt->Invalidate();
    // The bar is not transparent, so it has to be given the theme's ground colour in place of the
    // white set in the constructor.
    CColorBright1->SetBackGroundColor(theme.ctrlcolor);
}

}  // namespace tavrel
