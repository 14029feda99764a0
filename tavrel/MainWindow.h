#pragma once

// Tavrel's main window: a frameless form with its own caption strip, the side menu, the
// content area with the page header and one visible page at a time. It runs the start and the
// close sequence, keeps the window-wide state, and builds the document index and the page
// objects, each on the narrow interface it uses (TPageHost, TWindowActions).

#include "platform/Form.h"
#include "platform/FramelessWindow.h"
#include "tavrel/PageHost.h"
#include "tavrel/WindowActions.h"
#include "tavrel/WindowState.h"

#include <QList>
#include <QRect>

#include <functional>
#include <memory>

class QAbstractScrollArea;

namespace plat {
class Label;
class Panel;
}

namespace tavrel {

class TDocumentIndex;
class TTitleBar;
class TSideMenu;
class TNotifications;
class THomePage;
class TDocumentsPage;
class TEditorPage;
class TToolsPage;
class TFrameKeeper;
class TAboutPage;
class TSettingsPage;

class TForm1 : public plat::Form, public TPageHost, public TWindowActions {
    Q_OBJECT
public:
    static constexpr int DesignedClientWidth = 937;
    static constexpr int DesignedClientHeight = 547;

    // Which pages the window builds at once. The program's start puts the window on the screen
    // first: the pages the start sequence does not touch (Tools, About) are built right after
    // the first paint, or as soon as one of them is asked for.
    enum TPageBuild : quint8 { pbEveryPage, pbToolsAndAboutAfterFirstPaint };

    // Builds the window and runs the start sequence.
    explicit TForm1(QWidget* parent = nullptr, TPageBuild build = pbEveryPage);
    ~TForm1() override;

    TWindowState& State() { return state_; }

    TDocumentIndex* DocumentIndex = nullptr;
    TTitleBar* TitleBar = nullptr;
    TSideMenu* MenuBar = nullptr;
    plat::Panel* MainInterface = nullptr;
    plat::Panel* Info = nullptr;
    plat::Label* PageTitle = nullptr;
    THomePage* UI_Home = nullptr;
    TDocumentsPage* UI_Documents = nullptr;
    TEditorPage* UI_Editor = nullptr;
    TToolsPage* UI_Tools = nullptr;
    TAboutPage* UI_About = nullptr;
    TSettingsPage* UI_Settings = nullptr;
    TNotifications* Notifications = nullptr;

    // Start and close.
    void FormCreate();
    // The data folder could not be made: the reason was shown, and the program is to end
    // without showing the window.
    bool StartFailed() const { return startFailed_; }
    bool FormCloseQuery();
    void FormSizes(bool load);
    void FontOptions(bool load);
    // The end of the program that nobody asks (a signal, the desktop's session end): closes as
    // the close button would, without the question; unsaved text stays in its recovery file.
    void EndSession();
    bool EndingSession() const { return endingSession_; }
    // The editor's unsaved-changes question (TEditorPage::CheckSave).
    bool CheckSave(bool alsoabort);

    // Pages.
    // Shows the page of the clicked control's Tag.
    void MenuClick(QObject* sender);
    void HideAllPages();
    QList<plat::Panel*> Pages() const;

    // Recolours every part of the window for the light (true) or dark (false) theme, each
    // page and region through its UpdateTheme, and tells the kit.
    void SetTheme(bool light) override;
    // Our caption strip on a frameless window when the check box is on, the system's
    // title bar otherwise; the window stays open.
    void CustomTitleBarToggleClick(QObject* sender) override;
    bool CustomTitleBar() const { return customTitleBar_; }

    // Window actions.
    void AppClose() override;
    void AppMaximize() override;
    void AppMinimise() override;
    void Menu_LogoDblClick() override;
    void About1Click() override;
    void Riddle1Click() override;

    // TPageHost
    void OpenDocument(int index, int memoindex, int selLength = 0) override;
    void CloseDocument() override;
    int OpenIndex() const override;
    void ShowPage(TPageTag page) override;
    void InitMessage(const QString& text, plat::TColor color) override;
    void ShowMsg(const QString& text) override;
    plat::TColor DialogColor() const override;

    // The wheel over a scroll box: Shift alone scrolls horizontally, anything else
    // vertically, by the wheel's delta.
    static void ScrollBox1MouseWheel(QAbstractScrollArea* box, Qt::KeyboardModifiers shift, int wheelDelta);
    // Lets `box` scroll with ScrollBox1MouseWheel.
    void HookScrollBox(QAbstractScrollArea* box) override;

    // The screens' areas the window may be restored onto; tests replace them.
    void SetScreenAreasForTesting(QList<QRect> areas) { screenAreasForTesting_ = std::move(areas); }

    bool CloseQuery() override { return FormCloseQuery(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRegions(TPageBuild build);
    // The Tools and About pages, when they were left for after the first paint.
    void buildLaterPages();
    // Runs one step of the start or close sequence: a file error it raises is shown in the
    // platform's error box and the sequence goes on.
    static void reportAndGoOn(const std::function<void()>& step);
    void placeResizeGrips();
    QList<QRect> screenAreas() const;

    TWindowState state_;
    bool startFailed_ = false;
    bool customTitleBar_ = true;
    bool indexAfterFirstPaint_ = false;
    bool laterPagesPending_ = false;
    bool lightTheme_ = true;
    bool endingSession_ = false;
    std::unique_ptr<plat::WindowResizeGrips> grips_;
    QList<QRect> screenAreasForTesting_;
    TFrameKeeper* frameKeeper_;  // the stored bounds, kept right while the desktop frames the window
};

}  // namespace tavrel
