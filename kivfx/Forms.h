#pragma once

// The themed form: a window that follows the system's light or dark mode and accent colour.
// It colours its background and its caption strip from the theme manager, fades between the
// old and the new colour, tells its owner about every theme update (OnThemeChange) and passes
// the update on to the children that take part in theming (FXControl). It carries a slight
// transparency (MicaEffect) and a dark smoke overlay that can be laid over it.
//
// The custom title bar is a frameless window with a caption strip the form paints itself
// (FXTitleBarPanel): dragging it moves the window through the desktop, its buttons minimise,
// maximise and close, and the window's edges resize it.

#include "kivfx/Colors.h"
#include "kivfx/TitleBarPanel.h"
#include "platform/Form.h"
#include "platform/FramelessWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace kivfx {

// Implemented by every themed form and control.
class FXControl {
public:
    virtual ~FXControl() = default;
    virtual bool IsContainer() const = 0;
    virtual void UpdateTheme(bool UpdateChildren) = 0;
};

enum FXThemeType : quint8 { fttRedraw, fttColorization, fttAppTheme };
using FXThemeChange = std::function<void(QObject* Sender, FXThemeType ThemeChange, bool DarkTheme, plat::TColor Accent)>;

inline constexpr char FORM_FONT_NAME[] = "Segoe UI";
constexpr int FORM_FONT_SIZE = 12;
constexpr quint8 FORM_SMOKE_BLEND_VALUE = 150;
// The "Mica" transparency: the window's alpha value.
constexpr quint8 FORM_MICA_ALPHA = 251;

class FXForm : public plat::Form, public FXControl {
public:
    // A form without designed children: built and themed at once.
    explicit FXForm(QWidget* aOwner = nullptr);
    ~FXForm() override;

    // Sets the form up (font, transparency, overlay, title bar, theme). Runs from the plain
    // constructor; a form that builds designed children passes DeferInit and calls it at the
    // end of its own constructor, so the title bar and the theme find those children.
    void InitForm();

    bool IsContainer() const override { return true; }
    // Recolours from the current theme, fading when visible; see the source for the steps.
    void UpdateTheme(bool UpdateChildren) override;

    bool MicaEffect() const { return FMicaEffect; }
    void SetMicaEffect(bool Value);
    bool SmokeEffect() const { return FSmokeEffect; }
    void SetSmokeEffect(bool Value);
    FXColorSets* CustomColors() const { return FCustomColors.get(); }
    bool AllowThemeChangeAnimation() const { return FAllowThemeChangeAnim; }
    void SetAllowThemeChangeAnimation(bool v) { FAllowThemeChangeAnim = v; }
    const FXThemeChange& OnThemeChange() const { return FThemeChange; }
    void SetOnThemeChange(FXThemeChange handler) { FThemeChange = std::move(handler); }

    // The overlay's close query: refused while SmokeEffect is on.
    void FormCloseIgnore(QObject* Sender, bool& CanClose);
    // The system's colours changed: the manager re-reads them for every form, then this one.
    void ColorizationChanged();

    bool EnableTitlebar() const { return FEnableTitlebar; }
    // The caption strip (null without the custom title bar) and the overlay window.
    FXTitleBarPanel* TTlCtrl = nullptr;
    plat::Form* Smoke = nullptr;
    // Where the overlay's picture goes (created empty).
    QLabel* SmokePicture = nullptr;
    // The overlay's alpha value, 0..255.
    int SmokeAlpha() const;

protected:
    struct DeferInit {};
    FXForm(QWidget* aOwner, DeferInit);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateSmokeSettings();
    void setSmokeAlpha(int alpha);
    void applyColors(plat::TColor background, plat::TColor foreground);
    void placeResizeGrips();

    std::unique_ptr<FXColorSets> FCustomColors;
    bool FMicaEffect = false;
    bool FSmokeEffect = false;
    int smokeAlpha_ = 0;  // the overlay's alpha where it is a child of the form
    FXThemeChange FThemeChange;
    bool FAllowThemeChangeAnim = true;
    bool FEnableTitlebar = false;
    bool initialised_ = false;
    // Only the newest colour fade paints: an older one still running gives way to it.
    quint64 fadeGeneration_ = 0;
    quint64 smokeGeneration_ = 0;
    std::unique_ptr<plat::WindowResizeGrips> grips_;  // with the themed title bar only
};

}  // namespace kivfx
