#pragma once

// KivsUninstaller's window, a plain stand-in for the designed themed window: the designed
// client size and caption, the program's name, the Uninstall and Close buttons at their
// designed place, the progress bar and the result text. The stages run on a one-second timer
// (TUninstallProcedure); Close starts the final removal and ends the program.

#include "uninstaller/UninstallProcedure.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace uninstaller {

class TForm1 : public QWidget {
public:
    explicit TForm1(const AppOptions& settings, QWidget* parent = nullptr);

    static constexpr int kClientWidth = 694;
    static constexpr int kClientHeight = 371;
    static constexpr int MIN_PAGE = 1;
    static constexpr int MAX_PAGE = 4;

    // Page 1 welcome, 2 progress (starts the stage timer), 3 success, 4 failure.
    void SetPage(int Page);
    int CurrentPage() const { return FCurrentPage; }
    // By the control's tag: 2 the next page, 3 the final removal and the end of the program.
    void NavClicker(int tag);
    // One tick of the stage timer; public so that tests can drive the stages.
    void UninstallTickTimer();
    void FinishUninstall();

    const TUninstallProcedure& Procedure() const { return FProcedure; }
    QTimer& UninstallTick() { return FUninstallTick; }
    QPushButton* NavigationUninstall() const { return FNavigationUninstall; }
    QPushButton* NavigationExit() const { return FNavigationExit; }
    QProgressBar* UninstallProgress() const { return FUninstallProgress; }
    QLabel* ResultText() const { return FResultText; }
    QLabel* ProgramTitle() const { return FProgramTitle; }
    // Whether Close started the final removal (false for a protected folder).
    bool FinalRemovalStarted() const { return FFinalRemovalStarted; }

private:
    TUninstallProcedure FProcedure;
    QTimer FUninstallTick;
    int FCurrentPage = 1;
    bool FFinalRemovalStarted = false;

    QLabel* FHeading = nullptr;
    QLabel* FProgramTitle = nullptr;
    QLabel* FWelcomeText = nullptr;
    QLabel* FProgressHeading = nullptr;
    QProgressBar* FUninstallProgress = nullptr;
    QLabel* FResultHeading = nullptr;
    QLabel* FResultText = nullptr;
    QPushButton* FNavigationUninstall = nullptr;
    QPushButton* FNavigationExit = nullptr;
};

}  // namespace uninstaller
