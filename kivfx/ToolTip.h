#pragma once

// The form kit's hint windows: a flat rectangle with a rounded border in the theme's tooltip
// colours and text coloured for contrast, in a light and a dark variant. SetHintWindowClass
// makes every hint of the application (every widget's tool tip) show in one of them.

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Fonts.h"
#include "platform/Types.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace kivfx {

constexpr quint8 TOOLTIP_WIDTH = 2;
constexpr int TOOLTIP_ROUND = 5;
inline constexpr char TOOLTIP_FONT_NAME[] = "Segoe UI";
constexpr int TOOLTIP_FONT_SIZE = 8;

class FXCustomTooltip : public QWidget {
public:
    static constexpr int HORZ_SPACE = 7;
    static constexpr int VERT_SPACE = 5;

    explicit FXCustomTooltip(QWidget* aOwner = nullptr);
    ~FXCustomTooltip() override;

    // Keeps the system's drop shadow; takes effect when the window is next shown.
    bool ShowShadow = true;
    quint8 BorderThickness = TOOLTIP_WIDTH;
    plat::TColor BorderColor = 0;
    plat::TColor BackColor = 0;
    plat::TFont& Font() { return font_; }

    // The window's size for `AHint` wrapped at words within `MaxWidth`, padding and border
    // included; the rectangle starts at (0, 0).
    plat::TRect CalcHintRect(int MaxWidth, const QString& AHint);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Shows `hint` with the window's top-left at `screenPos`, sized by CalcHintRect.
    void ActivateHint(const QPoint& screenPos, const QString& hint, int maxWidth);

    // The picture as the last Paint left it.
    const QImage& Image() const { return image_; }
    // Draws the window on its picture: fill, border, caption.
    void Paint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintText(const QRect& area, plat::TColor color);

    plat::TFont font_;
    QString caption_;
    QImage image_;
    plat::Canvas canvas_;
};

class FXLightTooltip : public FXCustomTooltip {
public:
    explicit FXLightTooltip(QWidget* aOwner = nullptr);
};

class FXDarkTooltip : public FXCustomTooltip {
public:
    explicit FXDarkTooltip(QWidget* aOwner = nullptr);
};

// The application's hint window class: makes the window every hint is shown in.
using FXHintWindowClass = FXCustomTooltip* (*)(QWidget* owner);

template <typename T>
FXCustomTooltip* MakeHintWindow(QWidget* owner)
{
    return new T(owner);
}

template <typename T>
FXHintWindowClass HintWindowClassOf()
{
    return &MakeHintWindow<T>;
}

// From now on every tool tip of the application shows in a window of `windowClass` (null
// gives the hints back to Qt). A hint on screen is closed, so the next one takes the new class.
void SetHintWindowClass(FXHintWindowClass windowClass);
FXHintWindowClass HintWindowClass();

// The hint window on screen, or null.
FXCustomTooltip* ActiveHintWindow();
// Shows `widget`'s tool tip as a hint at `screenPos`, as hovering does; false when the widget
// has no tool tip or no class is set.
bool ShowHint(QWidget* widget, const QPoint& screenPos);
void HideHint();

}  // namespace kivfx
