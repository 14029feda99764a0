#pragma once

// The colour picker: a hue wheel, a brightness bar and a swatch wired together; the colour as
// the platform's decimal number and as red, green and blue, each editable with Enter; its
// lightness; a button that copies the decimal number.

#include "platform/Color.h"
#include "tavrel/tools/ToolPanel.h"

#include <QChar>
#include <QString>

#include <optional>

namespace plat {
class Label;
}
namespace kiv {
class CButton;
class CColorBox;
class CColorBright;
class CColorWheel;
}  // namespace kiv

namespace tavrel {

class TToolEdit;
class TToolHost;

// The colour a decimal text names: a signed 32-bit number (as the platform converts it) that
// is a colour, 0 to 0xFFFFFF; none otherwise.
std::optional<plat::TColor> DecimalColor(const QString& text);
// The colour of three channel texts, each a signed 32-bit number kept as a byte (300 is 44);
// none when one of them does not convert.
std::optional<plat::TColor> ChannelColor(const QString& red, const QString& green, const QString& blue);
// "Color Lightness: " and the truncated mean of the channels on a scale of 0 to 100.
QString LightnessCaption(plat::TColor color);

class TColorPickerTool : public TToolPanel {
    Q_OBJECT
public:
    TColorPickerTool(QWidget* parent, TToolHost& host);

    kiv::CColorWheel* CColorWheel1;
    kiv::CColorBright* CColorBright1;
    kiv::CColorBox* ColorResult = nullptr;
    plat::Label* Label26;
    TToolEdit* ColorDEc;
    plat::Label* Label27;
    TToolEdit* ClrR;
    TToolEdit* ClrG;
    TToolEdit* ClrB;
    kiv::CButton* CopyColorBt;
    plat::Label* Label40;
    plat::Label* warn_color_icon;
    plat::Label* warn_color_text;

    void CColorBright1ChangeItemColor(kiv::CColorBright* sender, plat::TColor color, int x, int y);
    void ColorDecChange(QObject* sender, QChar& key);
    void RGBModifiColor(QObject* sender, QChar& key);
    void CopyColorBtClick(QObject* sender);

    void UpdateTheme(const TThemeColors& theme) override;

private:
    void showWarning(bool show);
    void loadColor(plat::TColor color);

    TToolHost& host_;
};

}  // namespace tavrel
