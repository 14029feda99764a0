#pragma once

// KivsUninstaller's window: a themed form with the side picture, four pages that slide in from
// the right (welcome, progress, success, failure), the two navigation buttons and the busy
// indicator. The stages run on the one-second UninstallTick (TUninstallProcedure); Close starts
// the final removal and ends the program. Labels are white in the dark theme and black in the
// light one, recoloured whenever the theme changes.

#include "uninstaller/Artwork.h"
#include "uninstaller/UninstallProcedure.h"

#include "kivfx/Forms.h"

#include "platform/Color.h"
#include "platform/Threading.h"

namespace kiv {
class CButton;
class CImage;
class CPanel;
class CProgress;
}  // namespace kiv

namespace plat {
class Label;
class Timer;
}  // namespace plat

namespace uninstaller {

// The window's pages in their order; each value is its panel's Tag.
enum TUninstallPage : quint8 { upWelcome = 1, upProgress, upSuccess, upFailure };

class TForm1 : public kivfx::FXForm {
public:
    // `own`: where the uninstaller runs from, the only folder it removes.
    TForm1(const AppOptions& settings, const TOwnFiles& own, const UninstallerArtwork& artwork = DefaultArtwork(),
           QWidget* parent = nullptr);
    ~TForm1() override;

    static constexpr int kClientWidth = 694;
    static constexpr int kClientHeight = 371;
    static constexpr TUninstallPage MIN_PAGE = upWelcome;
    static constexpr TUninstallPage MAX_PAGE = upFailure;
    static constexpr int kSlideMs = 250;

    // The progress page starts the stage timer; the new page slides in over the old one.
    void SetPage(TUninstallPage Page);
    // Slides `Panel` in from the right edge to the pages' resting place; `PrevPanel` is hidden
    // once it has arrived.
    void StartAnimation(kiv::CPanel* Panel, kiv::CPanel* PrevPanel);
    // By the sender's Tag: 2 the next page, 3 the final removal and the end of the program.
    void NavClicker(QObject* Sender);
    // The form's OnThemeChange: the labels' colour for the new theme, applied at once.
    void ThemeChange(QObject* Sender, kivfx::FXThemeType ThemeChange, bool DarkTheme, plat::TColor Accent);
    // Gives every label below `AControl` the current TextColor.
    void SetFontColor(QWidget* AControl);
    // One tick of the stage timer; public so that tests can drive the stages. The folder stage
    // runs on a worker while the bar and the busy indicator move; ticks wait for it.
    void UninstallTickTimer();
    void FinishUninstall();

    TUninstallPage CurrentPage() const { return FCurrentPage; }
    // Where every page rests: page 1's designed place.
    int PanelLeft() const { return FPanelLeft; }
    int PanelTop() const { return FPanelTop; }
    plat::TColor TextColor() const { return FTextColor; }
    const TUninstallProcedure& Procedure() const { return FProcedure; }
    // Whether Close started the final removal (only after a successful run on the
    // uninstaller's own folder).
    bool FinalRemovalStarted() const { return FFinalRemovalStarted; }

    // The designed controls, in the design's order.
    kiv::CImage* CImage2 = nullptr;
    kiv::CImage* CD = nullptr;
    kivfx::FXTitleBarPanel* TitleBarPanel1 = nullptr;
    kiv::CButton* Navigation_Uninstall = nullptr;
    kiv::CButton* Navigation_Exit = nullptr;
    kiv::CPanel* Page_3 = nullptr;
    kiv::CPanel* Page_4 = nullptr;
    kiv::CPanel* Page_1 = nullptr;
    kiv::CPanel* Page_2 = nullptr;
    plat::Timer* UninstallTick = nullptr;
    // Inside the pages.
    plat::Label* Program_Title = nullptr;
    kiv::CProgress* Uninstall_Progress = nullptr;
    // Below the failure page's advice: what made the stage fail.
    plat::Label* FailureReason = nullptr;
    // Below the success page's text: what the run left out.
    plat::Label* SuccessNote = nullptr;

private:
    void createControls(const UninstallerArtwork& artwork);
    void showProgramName(const QString& AppName);
    void startFolderStage();

    TUninstallProcedure FProcedure;
    TUninstallPage FCurrentPage = upWelcome;
    int FPanelLeft = 215;
    int FPanelTop = 50;
    plat::TColor FTextColor = plat::clBlack;
    bool FFinalRemovalStarted = false;
    plat::Task FFolderStage;
};

}  // namespace uninstaller
