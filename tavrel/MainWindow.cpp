#include "tavrel/MainWindow.h"

#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/Components.h"
#include "kiv/SysUtils.h"
#include "kiv/KitDialogs.h"
#include "platform/Align.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/FramelessWindow.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "platform/Windowing.h"
#include "tavrel/AboutPage.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/HomePage.h"
#include "tavrel/Looks.h"
#include "tavrel/Notifications.h"
#include "tavrel/OutsideChanges.h"
#include "tavrel/SettingsFiles.h"
#include "tavrel/SettingsPage.h"
#include "tavrel/SideMenu.h"
#include "tavrel/Theme.h"
#include "tavrel/TitleBar.h"
#include "tavrel/ToolsPage.h"
#include "tavrel/WindowGeometry.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

// The pictures live in the static core library, whose resource initialiser the linker would
// otherwise drop.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace tavrel {

namespace {

const QString RiddleText = QStringLiteral(
    "Whats black, with two shiny like eyes and is the cutest thing in the world? \r\rMy cat, Star!\r=^._.^= ∫");

}  // namespace

TForm1::TForm1(QWidget* parent, TPageBuild build) : plat::Form(parent)
{
    // Before any control exists: readers keep the first face they are given.
    kiv::InstallAccessibility();
    initResources();
    setObjectName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Tavrel"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(DesignedClientWidth, DesignedClientHeight);
    setMinimumSize(800, 500);
    buildRegions(build);
    FormCreate();
}

TForm1::~TForm1()
{
    if (indexAfterFirstPaint_)
        qApp->removeEventFilter(this);
}

void TForm1::buildRegions(TPageBuild build)
{
    frameKeeper_ = new TFrameKeeper(this);
    // The index comes first: the pages read it and follow its builds.
    DocumentIndex = new TDocumentIndex(this);

    TitleBar = new TTitleBar(*this, *this, this);
    plat::SetAlign(TitleBar, plat::alTop);

    MenuBar = new TSideMenu(*this, this);
    plat::SetAlign(MenuBar, plat::alLeft);
    connect(MenuBar, &TSideMenu::menuWidthSet, TitleBar, [this](int width) { TitleBar->Titlebar_Menu->SetWidth(width); });

    MainInterface = new plat::Panel(this);
    MainInterface->setObjectName(QStringLiteral("MainInterface"));
    MainInterface->SetBounds(255, TTitleBar::BarHeight, DesignedClientWidth - 255,
                             DesignedClientHeight - TTitleBar::BarHeight);
    plat::SetAlign(MainInterface, plat::alClient);

    Info = new plat::Panel(MainInterface);
    Info->setObjectName(QStringLiteral("Info"));
    Info->SetBounds(0, 0, MainInterface->Width(), 75);
    plat::SetAlign(Info, plat::alTop);
    PageTitle = new plat::Label(Info);
    PageTitle->setObjectName(QStringLiteral("PageTitle"));
    PageTitle->SetFont(PixelFont(QStringLiteral("Segoe UI Semilight"), 29));
    PageTitle->SetTransparent(true);
    PageTitle->SetBounds(24, 22, 200, 40);
    PageTitle->SetCaption(QStringLiteral("Home"));

    UI_Home = new THomePage(*this, *DocumentIndex, MainInterface);
    UI_Documents = new TDocumentsPage(*this, *DocumentIndex, MainInterface);
    UI_Editor = new TEditorPage(*this, *DocumentIndex, state_, MainInterface);
    if (build == pbEveryPage) {
        UI_Tools = new TToolsPage(*this, MainInterface);
        UI_About = new TAboutPage(*this, MainInterface);
    } else {
        laterPagesPending_ = true;
    }
    UI_Settings = new TSettingsPage(*this, MainInterface);
    connect(UI_Editor, &TEditorPage::documentOpened, MenuBar, &TSideMenu::SetDocumentOpen);
    for (plat::Panel* page : Pages()) {
        page->setVisible(false);
        plat::SetAlign(page, plat::alClient);
    }

    Notifications = new TNotifications(*this, MainInterface);

    grips_ = std::make_unique<plat::WindowResizeGrips>(this);
    placeResizeGrips();
    plat::Realign(this);
    plat::Realign(MainInterface);
    kiv::NameEditsByLabels(this);
}

QList<plat::Panel*> TForm1::Pages() const
{
    QList<plat::Panel*> pages;
    for (plat::Panel* page : {static_cast<plat::Panel*>(UI_Home), static_cast<plat::Panel*>(UI_Documents),
                              static_cast<plat::Panel*>(UI_Editor), static_cast<plat::Panel*>(UI_Tools),
                              static_cast<plat::Panel*>(UI_About), static_cast<plat::Panel*>(UI_Settings)}) {
        if (page)
            pages.append(page);
    }
    return pages;
}

void TForm1::buildLaterPages()
{
    if (!laterPagesPending_)
        return;
    laterPagesPending_ = false;
    UI_Tools = new TToolsPage(*this, MainInterface);
    UI_About = new TAboutPage(*this, MainInterface);
    const TThemeColors theme = ThemeColors(lightTheme_);
    const TThemeExtras extras = ThemeExtras(lightTheme_);
    UI_Tools->UpdateTheme(theme, extras);
    UI_About->UpdateTheme(theme, extras);
    for (plat::Panel* page : {static_cast<plat::Panel*>(UI_Tools), static_cast<plat::Panel*>(UI_About)}) {
        page->setVisible(false);
        plat::SetAlign(page, plat::alClient);
        // Among the other pages, below the banner, and in the Tab order where they stand when
        // built with the others.
        page->stackUnder(UI_Settings);
        kiv::NameEditsByLabels(page);
    }
    // Tab goes from the editor's controls to these pages' ones, then on to the settings' ones.
    const auto tabStops = [this](const QWidget* page) {
        QList<QWidget*> stops;
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && page->isAncestorOf(w))
                stops.append(w);
        }
        return stops;
    };
    const QList<QWidget*> editorStops = tabStops(UI_Editor);
    if (!editorStops.isEmpty()) {
        QWidget* previous = editorStops.last();
        for (QWidget* stop : tabStops(UI_Tools) + tabStops(UI_About)) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    plat::Realign(MainInterface);
}

void TForm1::FormCreate()
{
    // Without its data folder (a file in its way, no right to write) the program cannot keep a
    // note: the reason is shown and the start ends here, for the program to end.
    try {
        state_.AppData = kiv::GetPathInAppData(QStringLiteral("Tavrel"), true, true, kiv::adtLocal);
    } catch (const plat::Exception& error) {
        plat::Application* app = plat::Application::Instance();
        if (!app)
            throw;
        app->HandleException(error);
        startFailed_ = true;
        return;
    }
    DocumentIndex->SetFolder(state_.DocumentsFolder());
    kiv::SetTheme(kiv::ctLight);
    // A folder that cannot be made (a file in its way) is reported and the start goes on: the
    // tools still work, and what needs the folder reports its own error.
    for (const QString& folder : {state_.DocumentsFolder(), state_.SettingsFolder()}) {
        reportAndGoOn([&] {
            if (!plat::DirectoryExists(folder))
                plat::ForceDirectories(folder);
            // What a save cut short by a kill or a power cut left behind.
            plat::RemoveStaleTemporaryFiles(folder);
        });
    }

    MenuBar->MENU_EXTEND = MenuBar->Width();
    MenuBar->MENU_COMPACT = int(MenuBar->MENU_EXTEND * 0.25);

    const QString settings = state_.SettingsFolder();
    if (ReadFlag(settings, sfMinimiseMenu)) {
        MenuBar->dirclose = false;
        MenuBar->SetMenuWidth(65);
    }
    if (ReadFlag(settings, sfThemeToggle)) {
        UI_Settings->ThemeOpt->SetChecked(false);
        SetTheme(false);
    } else {
        SetTheme(true);
    }
    if (ReadFlag(settings, sfLegacyTitlebar)) {
        UI_Settings->CustomTitleBarToggle->SetChecked(false);
        CustomTitleBarToggleClick(UI_Settings->CustomTitleBarToggle);
    }
    // Reading every document takes long in a large folder: a window not yet shown builds the
    // index in the background from its first paint on (or earlier, when something needs it), so
    // it shows at once and answers while the lists fill.
    if (isVisible()) {
        DocumentIndex->IndexDocuments();
    } else {
        indexAfterFirstPaint_ = true;
        qApp->installEventFilter(this);
    }
    // A settings file that cannot be read (a pipe, a folder in its place, no permission) leaves
    // the designed defaults, after a message.
    reportAndGoOn([this] { FormSizes(true); });
    reportAndGoOn([this] { FontOptions(true); });
    ShowPage(ptHome);
    // Changes made outside reach the index and the editor; unsaved text a crash or a kill left
    // behind comes back.
    UI_Editor->Outside().Start();
    UI_Editor->Outside().RestoreAtStart();
}

bool TForm1::FormCloseQuery()
{
    if (startFailed_)
        return true;  // nothing was started, so there is nothing to keep
    // A document that cannot be saved keeps the window open (the error is shown, saved stays
    // false); Cancel ends the close here. At the session's end nobody is there to answer: the
    // unsaved text is in its recovery file instead.
    if (!endingSession_)
        CheckSave(true);
    // Settings that cannot be written are reported once and the window closes all the same:
    // no document is at stake, and a window that never closes helps nobody.
    const QString settings = state_.SettingsFolder();
    QStringList failures;
    const auto attempt = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const plat::EInOutError& error) {
            failures.append(error.Message());
        }
    };
    attempt([&] { WriteFlag(settings, sfMinimiseMenu, !MenuBar->dirclose); });
    attempt([&] { WriteFlag(settings, sfThemeToggle, !UI_Settings->ThemeOpt->Checked()); });
    attempt([&] { WriteFlag(settings, sfLegacyTitlebar, !UI_Settings->CustomTitleBarToggle->Checked()); });
    attempt([this] { FormSizes(false); });
    attempt([this] { FontOptions(false); });
    if (!failures.isEmpty() && endingSession_) {
        qWarning("Tavrel: the settings could not be saved: %s", qPrintable(failures.join(u'\n')));
    } else if (!failures.isEmpty()) {
        failures.removeDuplicates();
        reportAndGoOn([&] {
            throw plat::EInOutError(QStringLiteral("The settings could not be saved; the window closes without them.\n\n") +
                                    failures.join(u'\n'));
        });
    }
    return true;
}

void TForm1::reportAndGoOn(const std::function<void()>& step)
{
    try {
        step();
    } catch (const plat::EInOutError& error) {
        plat::Application* app = plat::Application::Instance();
        if (!app)
            throw;
        app->HandleException(error);
    }
}

namespace {

QPoint centredOnPrimaryScreen(const QSize& size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

}  // namespace

QList<QRect> TForm1::screenAreas() const
{
    if (!screenAreasForTesting_.isEmpty())
        return screenAreasForTesting_;
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

void TForm1::FormSizes(bool load)
{
    const QString settings = state_.SettingsFolder();
    if (!load) {
        const QRect outer = frameKeeper_->OuterBounds();
        QPoint topLeft = outer.topLeft();
        if (!plat::WindowPositionsKnown()) {
            // The compositor keeps the window's place to itself: the stored place stays, and a
            // first one is the centre of the primary screen, never a made-up 0/0.
            const std::optional<TFormSizes> stored = ReadFormSizes(settings);
            topLeft = stored ? QPoint(stored->Left, stored->Top) : centredOnPrimaryScreen(outer.size());
        }
        WriteFormSizes(settings, {outer.width(), outer.height(), topLeft.x(), topLeft.y(), isMaximized()});
        return;
    }
    // A file that cannot be applied is ignored as a whole and the start goes on.
    const std::optional<TFormSizes> sizes = ReadFormSizes(settings);
    if (!sizes)
        return;
    // Sizes no screen can show are brought down to the screens' area first; bounds that lie off
    // every screen (a monitor since removed) then come back onto the nearest one.
    const QList<QRect> areas = screenAreas();
    const QRect outer = PlaceOnScreens(ClampFormBounds(*sizes, areas, minimumSize(), QSize(DesignedClientWidth, DesignedClientHeight)), areas);
    // The bounds are the outer ones: the frame's size is known once the native window exists.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        winId();
    // A window manager frames the window only once it shows; the keeper places it again then.
    frameKeeper_->ApplyOuterBounds(outer);
    if (sizes->Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::FontOptions(bool load)
{
    const QString settings = state_.SettingsFolder();
    if (!load) {
        WriteFontOptions(settings, UI_Editor->MemoFont().Name(), UI_Editor->MemoFont().Size());
        return;
    }
    if (!plat::FileExists(FontOptionsPath(settings)))
        return;
    // A bad size line leaves the name applied and the size as it was, without a message.
    const TFontOptions options = ReadFontOptions(settings);
    plat::TFont font = UI_Editor->MemoFont();
    if (options.Name)
        font.SetName(*options.Name);
    if (options.Size)
        font.SetSize(*options.Size);
    UI_Editor->SetMemoFont(font);
}

void TForm1::EndSession()
{
    endingSession_ = true;
    UI_Editor->Outside().KeepForNextStart();
    close();
}

bool TForm1::CheckSave(bool alsoabort)
{
    return UI_Editor->CheckSave(alsoabort);
}

void TForm1::HideAllPages()
{
    for (plat::Panel* page : Pages())
        page->setVisible(false);
}

void TForm1::MenuClick(QObject* sender)
{
    if (const auto* control = qobject_cast<plat::Control*>(sender))
        ShowPage(TPageTag(control->Tag()));
}

void TForm1::ShowPage(TPageTag page)
{
    struct PageEntry {
        TPageTag Tag;
        const char* Title;
        plat::Panel* Page;
        kiv::CButton* Button;
        plat::TAnchors Anchors;
    };
    const PageEntry entries[] = {
        {ptHome, "Home", UI_Home, MenuBar->Home_1, plat::akLeft | plat::akTop},
        {ptAbout, "About", UI_About, MenuBar->About_1, plat::akLeft | plat::akBottom},
        {ptSettings, "Settings", UI_Settings, MenuBar->Settings_1, plat::akLeft | plat::akBottom},
        {ptEditor, "Editor", UI_Editor, MenuBar->Editor_1, plat::akLeft | plat::akTop},
        {ptTools, "Tools", UI_Tools, MenuBar->Tools_1, plat::akLeft | plat::akTop},
        {ptDocuments, "Documents", UI_Documents, MenuBar->Documents_1, plat::akLeft | plat::akTop},
    };
    for (const PageEntry& entry : entries) {
        if (entry.Tag != page)
            continue;
        if (!entry.Page) {
            buildLaterPages();  // asked for before the first paint left room for it
            ShowPage(page);
            return;
        }
        if (entry.Page == UI_Documents)
            DocumentIndex->StartIndexing();  // the list fills when it is built
        HideAllPages();
        PageTitle->SetCaption(QString::fromUtf8(entry.Title));
        entry.Page->setVisible(true);
        MenuBar->SlideIndicatorTo(entry.Button, entry.Anchors);
        return;
    }
}

void TForm1::SetTheme(bool light)
{
    lightTheme_ = light;
    const TThemeColors theme = ThemeColors(light);
    const TThemeExtras extras = ThemeExtras(light);
    MainInterface->SetColor(theme.ctrlcolor);
    MenuBar->UpdateTheme(theme, extras);
    TitleBar->UpdateTheme(theme, extras);
    ThemeControls(Info, theme, extras);
    UI_Home->UpdateTheme(theme, extras);
    UI_Documents->UpdateTheme(theme, extras);
    UI_Editor->UpdateTheme(theme, extras);
    if (UI_About)
        UI_About->UpdateTheme(theme, extras);
    UI_Settings->UpdateTheme(theme, extras);
    if (UI_Tools)
        UI_Tools->UpdateTheme(theme, extras);
    kiv::SetTheme(light ? kiv::ctLight : kiv::ctDark);
    update();
}

void TForm1::OpenDocument(int index, int memoindex, int selLength)
{
    UI_Editor->OpenDocument(index, memoindex, selLength);
}

void TForm1::CloseDocument()
{
    UI_Editor->Editor_CloseClick();
}

int TForm1::OpenIndex() const
{
    return UI_Editor->openindex;
}

// The pages are made before the notifications: what they ask for meanwhile is not shown.
void TForm1::InitMessage(const QString& text, plat::TColor color)
{
    if (Notifications)
        Notifications->InitMessage(text, color);
}

void TForm1::ShowMsg(const QString& text)
{
    if (Notifications)
        Notifications->ShowMsg(text);
}

plat::TColor TForm1::DialogColor() const
{
    return MainInterface->Color();
}

void TForm1::CustomTitleBarToggleClick(QObject*)
{
    customTitleBar_ = UI_Settings->CustomTitleBarToggle->Checked();
    TitleBar->setVisible(customTitleBar_);
    placeResizeGrips();
    if (customTitleBar_ == bool(windowFlags() & Qt::FramelessWindowHint))
        return;
    // Changing the frame re-creates the native window; it keeps its place and shows again.
    const bool wasVisible = isVisible();
    if (wasVisible)
        frameKeeper_->Forget();  // the frame is the user's choice now; a caption above the screen moves down
    const QRect bounds = geometry();
    setWindowFlag(Qt::FramelessWindowHint, customTitleBar_);
    if (plat::WindowPositionsKnown())
        setGeometry(bounds);
    else
        resize(bounds.size());  // where the new window goes is the compositor's to say
    if (wasVisible)
        show();
}

void TForm1::AppClose()
{
    close();
}

void TForm1::AppMaximize()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void TForm1::AppMinimise()
{
    showMinimized();
}

void TForm1::Menu_LogoDblClick()
{
    AppClose();
}

void TForm1::About1Click()
{
    ShowPage(ptAbout);
}

void TForm1::Riddle1Click()
{
    Notifications->ShowMsg(RiddleText);
}

void TForm1::ScrollBox1MouseWheel(QAbstractScrollArea* box, Qt::KeyboardModifiers shift, int wheelDelta)
{
    QScrollBar* bar = shift == Qt::ShiftModifier ? box->horizontalScrollBar() : box->verticalScrollBar();
    bar->setValue(bar->value() - wheelDelta);
}

void TForm1::HookScrollBox(QAbstractScrollArea* box)
{
    box->viewport()->installEventFilter(this);
    // A scroll box is no stop of its own: Tab goes to its controls, and it scrolls to them.
    box->setFocusPolicy(Qt::NoFocus);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (indexAfterFirstPaint_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        indexAfterFirstPaint_ = false;
        qApp->removeEventFilter(this);
        // The pages first: while the index's reader waits on this thread, drawing that asks the
        // thread pool for help could wait for a thread that never comes free.
        QTimer::singleShot(0, this, [this] { buildLaterPages(); });
        QTimer::singleShot(0, DocumentIndex, [this] { DocumentIndex->StartIndexing(); });
    }
    if (event->type() == QEvent::Wheel) {
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* box = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
        if (box && box->viewport() == viewport) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint angle = wheel->angleDelta();
            ScrollBox1MouseWheel(box, wheel->modifiers(), angle.y() != 0 ? angle.y() : angle.x());
            // The box's own wheel handling would scroll a second time.
            return true;
        }
    }
    return plat::Form::eventFilter(watched, event);
}

void TForm1::placeResizeGrips()
{
    grips_->Place(customTitleBar_ && !isMaximized() && !isFullScreen());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    plat::Form::resizeEvent(event);
    if (!TitleBar)
        return;
    TitleBar->FormCanResize();
    TitleBar->OnResize();
    placeResizeGrips();
}

void TForm1::changeEvent(QEvent* event)
{
    plat::Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && TitleBar) {
        TitleBar->FormCanResize();
        placeResizeGrips();
    }
}

}  // namespace tavrel
