#include "uninstaller/MainUnit.h"

#include "uninstaller/Pages.h"

#include "kiv/Accessible.h"
#include "kiv/Animations.h"
#include "kiv/Button.h"
#include "kiv/Image.h"
#include "kiv/Panels.h"
#include "kiv/Progress.h"
#include "kiv/Rounding.h"

#include "platform/Align.h"
#include "platform/Label.h"
#include "platform/Timer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace uninstaller {

namespace {

constexpr char kDesignCaption[] = "Uninstaller";
constexpr int kTitleBarHeight = 22;
constexpr int kFinalRemovalCloseMs = 300;

// The navigation buttons' look: olive faces, white captions, an underline, no press animation.
kiv::CButton* makeNavigationButton(QWidget* form, int tag, const QString& text, kiv::CButtonIcon icon)
{
    auto* button = new kiv::CButton(form);
    button->SetTag(tag);
    button->SetBounds(528, 312, 137, 41);
    button->Preset()->SetKind(kiv::cbprCustom);
    // The designed colours are the ones shown, not the accent's.
    button->SetUseAccentColor(kiv::acNone);
    button->SetFont(plat::TFont(QStringLiteral("Segoe UI Semibold"), 12));
    button->Colors()->SetEnter(8306100);
    button->Colors()->SetLeave(5674380);
    button->Colors()->SetDown(3042660);
    button->Colors()->SetBLine(3042660);
    button->TextColors()->SetEnter(plat::clWhite);
    button->TextColors()->SetLeave(plat::clWhite);
    button->TextColors()->SetDown(plat::clWhite);
    button->TextColors()->SetBLine(plat::clBlack);
    button->UnderLine()->SetEnable(true);
    button->UnderLine()->SetUnderLineRound(true);
    button->UnderLine()->SetUnderLineThicknes(6);
    button->Pen()->SetColor(0xF3F3F3);
    button->Pen()->SetWidth(0);
    button->Animations()->SetFadeAnimation(true);
    button->Animations()->SetFASpeed(10);
    button->Animations()->SetPressAnimation(false);
    button->SetButtonIcon(icon);
    button->SetText(text);
    return button;
}

kiv::CPanel* makePage(QWidget* form, TUninstallPage tag, int left, int top, bool visible)
{
    auto* page = new kiv::CPanel(form);
    page->SetTag(tag);
    page->setObjectName(QStringLiteral("Page_%1").arg(int(tag)));
    page->SetBounds(left, top, 470, 250);
    page->SetUseAccentColor(kiv::acNone);
    page->SetVisible(visible);
    return page;
}

}  // namespace

TForm1::TForm1(const AppOptions& settings, const TOwnFiles& own, const UninstallerArtwork& artwork, QWidget* parent)
    : kivfx::FXForm(parent, DeferInit{}), FProcedure(settings, own)
{
    FProcedure.SetFolderStageInBackground(true);
    SetCaption(QString::fromLatin1(kDesignCaption));
    setFixedSize(kClientWidth, kClientHeight);
    createControls(artwork);
    InitForm();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The report has been read (main): the window takes the program's name.
    showProgramName(settings.AppName);
    FPanelLeft = Page_1->Left();
    FPanelTop = Page_1->Top();
    SetOnThemeChange([this](QObject* Sender, kivfx::FXThemeType change, bool DarkTheme, plat::TColor Accent) {
        ThemeChange(Sender, change, DarkTheme, Accent);
    });
    UpdateTheme(true);
}

TForm1::~TForm1()
{
    // A removal still at work stops here (what it left stays for a new run), before anything
    // it hands back to the window is gone.
    FFolderStage = plat::Task();
}

void TForm1::createControls(const UninstallerArtwork& artwork)
{
    CImage2 = new kiv::CImage(this);
    CImage2->setObjectName(QStringLiteral("CImage2"));
    CImage2->SetBounds(8, kTitleBarHeight + 3, 193, 343);
    CImage2->SetSmooth(true);
    CImage2->SetDrawMode(kiv::dmCenterFit);
    CImage2->SetOpacity(255);
    plat::SetAlignWithMargins(CImage2, true);
    plat::SetMargins(CImage2, {8, 3, 3, 3});
    plat::SetAlign(CImage2, plat::alLeft);
    LoadArtwork(CImage2, artwork.Side);

    CD = new kiv::CImage(this);
    CD->setObjectName(QStringLiteral("CD"));
    CD->SetBounds(223, 316, 36, 36);
    CD->SetDrawMode(kiv::dmCenterFit);
    CD->SetOpacity(255);
    CD->SetTransparentGraphic(true);
    CD->GifSettings()->SetEnable(true);
    CD->SetVisible(false);
    LoadArtwork(CD, artwork.Busy);
    kiv::SetAccessibleLabel(CD, QStringLiteral("Working"));

    TitleBarPanel1 = new kivfx::FXTitleBarPanel(this);
    TitleBarPanel1->setObjectName(QStringLiteral("TitleBarPanel1"));
    TitleBarPanel1->setGeometry(0, 0, kClientWidth, kTitleBarHeight);
    plat::SetAlign(TitleBarPanel1, plat::alTop);

    auto nav = [this](QObject* Sender) { NavClicker(Sender); };
    Navigation_Uninstall = makeNavigationButton(this, 2, QStringLiteral("Uninstall"), kiv::cicNext);
    Navigation_Uninstall->setObjectName(QStringLiteral("Navigation_Uninstall"));
    Navigation_Uninstall->OnClick = nav;
    Navigation_Exit = makeNavigationButton(this, 3, QStringLiteral("Close"), kiv::cicNo);
    Navigation_Exit->setObjectName(QStringLiteral("Navigation_Exit"));
    Navigation_Exit->OnClick = nav;
    Navigation_Exit->SetVisible(false);

    Page_3 = makePage(this, upSuccess, 216, 56, false);
    SuccessNote = BuildSuccessPage(Page_3, artwork.Page3);
    Page_4 = makePage(this, upFailure, 216, 43, false);
    FailureReason = BuildFailurePage(Page_4, artwork.Page4);
    Page_1 = makePage(this, upWelcome, 216, 48, true);
    Program_Title = BuildWelcomePage(Page_1, artwork.Page1);
    Page_2 = makePage(this, upProgress, 216, 45, false);
    Uninstall_Progress = BuildProgressPage(Page_2, artwork.Page2);

    UninstallTick = new plat::Timer(this);
    UninstallTick->setObjectName(QStringLiteral("UninstallTick"));
    UninstallTick->SetEnabled(false);
    UninstallTick->SetInterval(1000);
    UninstallTick->SetOnTimer([this] { UninstallTickTimer(); });
}

// The caption and the heading show the program's name; a name too long for them is cut with
// an ellipsis, so the caption keeps its " Uninstaller" and nothing overflows its place.
void TForm1::showProgramName(const QString& AppName)
{
    const QString suffix = QStringLiteral(" ") + QString::fromLatin1(kDesignCaption);
    const QFontMetrics captionFont(font());
    const int captionRoom = kClientWidth - 3 * kivfx::FXTitleBarPanel::ButtonWidth - 12;
    // A few pixels spare: the whole caption is measured again, with its kerning, when drawn.
    const int nameRoom = captionRoom - captionFont.horizontalAdvance(suffix) - 4;
    SetCaption(captionFont.elidedText(AppName, Qt::ElideRight, nameRoom) + suffix);
    Program_Title->SetCaption(ElideForLabel(Program_Title, AppName, ProgramTitleRoom()));
}

void TForm1::ThemeChange(QObject*, kivfx::FXThemeType, bool DarkTheme, plat::TColor)
{
    FTextColor = DarkTheme ? plat::clWhite : plat::clBlack;
    SetFontColor(this);
}

void TForm1::SetFontColor(QWidget* AControl)
{
    for (QObject* child : AControl->children()) {
        if (auto* label = qobject_cast<plat::Label*>(child))
            label->Font().SetColor(FTextColor);
        else if (auto* control = qobject_cast<QWidget*>(child))
            SetFontColor(control);
    }
}

void TForm1::SetPage(TUninstallPage Page)
{
    Navigation_Uninstall->SetVisible(Page == upWelcome);
    Navigation_Exit->SetVisible(Page > upProgress);
    // The keyboard stays on the way forward: the page's button takes the focus that the
    // hidden one had, or the window keeps it while no button shows.
    if (Navigation_Exit->isVisible())
        Navigation_Exit->setFocus(Qt::OtherFocusReason);
    else if (Navigation_Uninstall->isVisible())
        Navigation_Uninstall->setFocus(Qt::OtherFocusReason);
    else if (!focusWidget() || !focusWidget()->isVisible())
        setFocus(Qt::OtherFocusReason);
    if (Page == upProgress)
        UninstallTick->SetEnabled(true);
    if (Page > upProgress)
        CD->SetVisible(false);
    if (Page < MIN_PAGE || Page > MAX_PAGE)
        return;

    kiv::CPanel* previous = nullptr;
    kiv::CPanel* next = nullptr;
    for (QObject* child : children()) {
        if (auto* panel = qobject_cast<kiv::CPanel*>(child)) {
            if (panel->Tag() == FCurrentPage)
                previous = panel;
            if (panel->Tag() == Page)
                next = panel;
        }
    }
    FCurrentPage = Page;
    StartAnimation(next, previous);
}

void TForm1::StartAnimation(kiv::CPanel* Panel, kiv::CPanel* PrevPanel)
{
    if (!Panel)
        return;
    Panel->raise();
    Panel->SetTop(FPanelTop);
    Panel->SetLeft(width());
    Panel->SetVisible(true);

    // The page shown again (the same page asked for twice) must not hide itself at the end.
    QPointer<kiv::CPanel> previous = PrevPanel != Panel ? PrevPanel : nullptr;
    const int start = Panel->Left();
    auto* slide = new kiv::TIntAni(
        true, kiv::akIn, kiv::afkQuadratic, start, FPanelLeft - start, [Panel](int value) { Panel->SetLeft(value); },
        [previous] {
            if (previous)
                previous->SetVisible(false);
        });
    slide->SetDuration(kSlideMs);
    // Closing the window while a page slides ends the slide without touching the page.
    slide->SetTarget(Panel);
    slide->Start();
}

void TForm1::NavClicker(QObject* Sender)
{
    auto* control = dynamic_cast<plat::Control*>(Sender);
    if (!control)
        return;
    switch (control->Tag()) {
    case 2:
        SetPage(TUninstallPage(FCurrentPage + 1));
        break;
    case 3:
        if (!Navigation_Exit->Enabled())
            return;
        Navigation_Exit->SetEnabled(false);
        // Only a run that removed everything else takes the uninstaller and its report with
        // it; after a failure they stay, so that the user can try again.
        if (FProcedure.FinalRemovalDue())
            FFinalRemovalStarted = StartFinalRemoval(FProcedure.FinalRemovalFolder());
        QTimer::singleShot(kFinalRemovalCloseMs, this, [this] { close(); });
        break;
    default:
        break;
    }
}

void TForm1::UninstallTickTimer()
{
    if (FProcedure.FolderStageWaiting())
        return;
    // The third stage shows the busy indicator before it starts; the result page hides it.
    if (FProcedure.UninstallStep() + 1 == MAX_STEP && !FProcedure.UninstallError())
        CD->SetVisible(true);
    const bool finished = FProcedure.Tick(Uninstall_Progress->Max());
    Uninstall_Progress->SetPosition(FProcedure.Position());
    if (FProcedure.FolderStageWaiting())
        startFolderStage();
    if (finished)
        FinishUninstall();
}

// The files go on a worker: the window keeps drawing, the busy indicator turns and the bar
// moves from the folder stage's notch towards the next one as the entries go.
void TForm1::startFolderStage()
{
    CD->SetVisible(true);
    const TFolderJob job = FProcedure.FolderJob();
    const int from = FProcedure.Position();
    const int to = int(kiv::RoundHalfEven(double(MAX_STEP - 1) / MAX_STEP * Uninstall_Progress->Max()));
    FFolderStage = plat::Task::Run([this, job, from, to](const plat::CancellationToken& token) {
        const qint64 total = plat::Shell::CountFolderContents(job.Folder, [&token] { return !token.Cancelled(); });
        int shown = from;
        const plat::Shell::TFolderRemoval removal = RunFolderJob(job, [&](qint64 removed) {
            if (token.Cancelled())
                return false;
            const int position = total > 0 ? from + int((to - from) * std::min(removed, total) / total) : from;
            if (position != shown) {
                shown = position;
                plat::RunOnUiThreadQueued(this, [this, position] { Uninstall_Progress->SetPosition(position); });
            }
            return true;
        });
        plat::RunOnUiThreadQueued(this, [this, removal] { FProcedure.FinishFolderStage(removal); });
    });
}

void TForm1::FinishUninstall()
{
    UninstallTick->SetEnabled(false);
    if (FProcedure.UninstallError())
        FailureReason->SetCaption(FProcedure.FailureReason());
    else
        SuccessNote->SetCaption(FProcedure.Note());
    SetPage(FProcedure.UninstallError() ? upFailure : upSuccess);
}

}  // namespace uninstaller
