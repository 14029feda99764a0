/*
 * Tests the main window as a whole over the test's own data folder: starting, restoring and
 * writing settings, the save question, page switching, scrolling, resizing, and files or folders
 * that get in the way. The constructor creates the folders and applies the stored settings, and
 * close() writes them back. Most tests therefore put files in place before they build a TForm1,
 * and a second TForm1 shows what the first one left. Animations are stepped by calling the timer
 * handlers through RunTicks, and modal dialogs are answered by a ModalAnswer created before the
 * call that opens them.
 */
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "platform/Application.h"
#include "platform/Windowing.h"
#include "support/ModalAnswer.h"
#include "support/Unprivileged.h"
#include "tavrel/AboutPage.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/HomePage.h"
#include "tavrel/PictureBox.h"
#include "tavrel/ToolsPage.h"
#include "tavrel/SettingsPage.h"
#include "tavrel/SideMenu.h"
#include "tavrel/TitleBar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace windowtest;
using tavrel::TForm1;

namespace {

// Hidden and system entries are listed too, so a leftover temporary dot file or a pipe would also
// fail a comparison. QDir sorts by name, which puts fontoptions.ini before formset.ini in the
// expected lists.
QStringList settingsFiles()
{
    return QDir(Settings()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Menu_1Click switches between the two states, so this collapses the menu only when it is
// expanded. The ticks are run by hand to bring the animation to its end without waiting for real
// time.
void collapseMenu(TForm1& form)
{
    form.MenuBar->Menu_1Click();
    RunTicks(form.MenuBar->MenuTg, [&] { form.MenuBar->MenuTgTimer(); });
}

// A document open in the editor with one typed character not yet saved.
void openWithUnsavedChange(TForm1& form, const QByteArray& fileBytes)
{
    // Indexing directly, after the file is written, makes 0 a valid place for OpenDocument at
    // once. No selection is asked for, so the caret stands at the start and the typed x goes in
    // front of the text: "old" becomes "xold".
    WriteBytes(Documents("document1.doc"), fileBytes);
    form.DocumentIndex->IndexDocuments();
    form.UI_Editor->OpenDocument(0, 0);
    form.show();
    QTest::keyClick(form.UI_Editor->Memo, Qt::Key_X);
    ASSERT_FALSE(form.UI_Editor->saved);
}

}  // namespace

TEST(MainWindowTest, FirstStartCreatesTheFoldersAndWritesNoSettings)
{
    TForm1 form;
    EXPECT_TRUE(form.State().AppData.endsWith(QStringLiteral("/KivraSoftware/Tavrel/")));
    EXPECT_TRUE(plat::DirectoryExists(Documents()));
    EXPECT_TRUE(plat::DirectoryExists(Settings()));
    // Nothing has been closed yet, and settings are written by the close, so the folder exists but
    // is still empty.
    EXPECT_TRUE(settingsFiles().isEmpty());
    EXPECT_EQ(form.PageTitle->Caption(), QStringLiteral("Home"));
    EXPECT_TRUE(form.UI_Home->Visible());
    EXPECT_EQ(form.MenuBar->Width(), 255);
    EXPECT_EQ(form.MenuBar->MENU_EXTEND, 255);
    EXPECT_EQ(form.MenuBar->MENU_COMPACT, 63);
    EXPECT_TRUE(form.UI_Settings->ThemeOpt->Checked());
    EXPECT_TRUE(form.UI_Settings->CustomTitleBarToggle->Checked());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(937, 547));
    EXPECT_EQ(form.minimumSize(), QSize(800, 500));
    EXPECT_EQ(form.MainInterface->Color(), 0xF4F4F4u);
    EXPECT_EQ(form.MenuBar->Color(), 0xEDEDEDu);
}

TEST(MainWindowTest, DocumentsAreIndexedRightAfterTheFirstPaintOrWhenNeeded)
{
    WriteBytes(Documents("document1.doc"), "One");
    {
        TForm1 form;
        // Construction alone must not read the documents; the index follows the first paint, which
        // needs show().
        EXPECT_FALSE(form.DocumentIndex->Indexed());
        EXPECT_TRUE(form.DocumentIndex->docs().isEmpty());
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.DocumentIndex->Indexed(); }));
        ASSERT_EQ(form.DocumentIndex->docs().size(), 1);
        EXPECT_EQ(form.DocumentIndex->docs()[0].name, QStringLiteral("One"));
    }
    // The Documents page asks for the index; it is built in the background and the list fills.
    TForm1 hidden;
    // This window is never shown, so no paint can start the indexing and only the request from the
    // page can.
    hidden.MenuClick(hidden.MenuBar->Documents_1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hidden.DocumentIndex->Indexed(); }));
    EXPECT_EQ(hidden.DocumentIndex->docs().size(), 1);
    EXPECT_EQ(hidden.UI_Documents->DocList->model()->rowCount(), 1);
}

// The program's window leaves the Tools and About pages for after its first paint; built then,
// or when asked for first, they stand where pages built at once stand: among the siblings, in the
// Tab order, and in the theme of the start.
TEST(MainWindowTest, PagesBuiltAfterTheFirstPaintMatchThoseBuiltAtOnce)
{
    // The file's presence is what counts, so it may be empty: the close writes it empty for the
    // dark theme and deletes it for the light one.
    WriteBytes(Settings("theme_toggle.dat"), "");  // the dark theme, set before the pages exist
    // The order of children() is also the stacking order, so a page built late and simply appended
    // would stand in a different place in this list.
    const auto siblings = [](TForm1& form) {
        QStringList names;
        for (QObject* child : form.MainInterface->children())
            names.append(child->metaObject()->className() + QStringLiteral(":") + child->objectName());
        return names;
    };
    // The focus chain is a ring, so the walk ends when it comes back to the form. Widgets that Tab
    // does not reach, or that lie outside MainInterface, are left out.
    const auto tabOrder = [](TForm1& form) {
        QStringList names;
        for (QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && form.MainInterface->isAncestorOf(w))
                names.append(w->metaObject()->className() + QStringLiteral(":") + w->objectName());
        }
        return names;
    };
    TForm1 atOnce;
    atOnce.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return atOnce.DocumentIndex->Indexed(); }));
    TForm1 later(nullptr, TForm1::pbToolsAndAboutAfterFirstPaint);
    EXPECT_EQ(later.UI_Tools, nullptr);
    EXPECT_EQ(later.UI_About, nullptr);
    // Tools and About are not in Pages() until they exist, so code that walks the list sees 4
    // pages now and 6 later.
    EXPECT_EQ(later.Pages().size(), 4);
    later.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.UI_Tools && later.UI_About; }));
    EXPECT_FALSE(later.UI_Tools->Visible());
    EXPECT_EQ(siblings(later), siblings(atOnce));
    EXPECT_EQ(tabOrder(later), tabOrder(atOnce));
    for (const tavrel::TPageTag tag : {tavrel::ptTools, tavrel::ptAbout}) {
        atOnce.ShowPage(tag);
        later.ShowPage(tag);
        // Both branches of the conditional need a common type. The cast turns one into
        // plat::Panel*, and the other then converts by itself.
        plat::Panel* const shown = tag == tavrel::ptTools ? static_cast<plat::Panel*>(later.UI_Tools) : later.UI_About;
        plat::Panel* const expected = tag == tavrel::ptTools ? static_cast<plat::Panel*>(atOnce.UI_Tools) : atOnce.UI_About;
        ASSERT_TRUE(shown->Visible());
        // Comparing the pixels covers the theme as well: a page built late in the light colours
        // would differ here.
        EXPECT_EQ(shown->grab().toImage(), expected->grab().toImage()) << int(tag);
    }

    // Asked for before any paint: built there and then.
    TForm1 asked(nullptr, TForm1::pbToolsAndAboutAfterFirstPaint);
    asked.MenuClick(asked.MenuBar->Tools_1);
    ASSERT_NE(asked.UI_Tools, nullptr);
    EXPECT_TRUE(asked.UI_Tools->Visible());
    EXPECT_EQ(asked.PageTitle->Caption(), QStringLiteral("Tools"));
    EXPECT_EQ(asked.Pages().size(), 6);
}

TEST(MainWindowTest, CloseWritesTheSettingsAndTheNextStartRestoresThem)
{
    {
        TForm1 form;
        // A screen of known size keeps the bounds set next from depending on the machine that runs
        // the test.
        form.SetScreenAreasForTesting({QRect(0, 0, 1280, 800)});
        form.setGeometry(100, 120, 900, 600);
        collapseMenu(form);
        form.UI_Settings->ThemeOpt->Click();
        form.UI_Settings->CustomTitleBarToggle->Click();
        form.show();
        // Taken after show(), when the window has its native frame. The file stores the outer
        // bounds, and the system's title bar, switched on above, may add to them.
        const QRect outer = form.frameGeometry();
        ASSERT_TRUE(form.close());
        for (const char* flag : {"minimise_menu.dat", "theme_toggle.dat", "legacy_titlebar.dat"}) {
            EXPECT_TRUE(plat::FileExists(Settings(flag))) << flag;
            EXPECT_EQ(ReadBytes(Settings(flag)), QByteArray()) << flag;
        }
        // Five lines, each ended by CR LF: outer width, outer height, left, top and the state
        // word.
        EXPECT_EQ(ReadBytes(Settings("formset.ini")), QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\nrestored\r\n")
                                                          .arg(outer.width())
                                                          .arg(outer.height())
                                                          .arg(outer.left())
                                                          .arg(outer.top())
                                                          .toUtf8());
        EXPECT_EQ(ReadBytes(Settings("fontoptions.ini")), QByteArray("Segoe UI\r\n11\r\n"));
    }
    {
        TForm1 form;
        EXPECT_FALSE(form.MenuBar->dirclose);
        // A menu restored collapsed is 65 wide, while one collapsed by the animation ends at 55,
        // as checked further down. The two numbers differ on purpose in these checks and must not
        // be merged.
        EXPECT_EQ(form.MenuBar->Width(), 65);
        EXPECT_EQ(form.TitleBar->Titlebar_Menu->Width(), 65);
        EXPECT_FALSE(form.UI_Settings->ThemeOpt->Checked());
        EXPECT_EQ(form.MainInterface->Color(), 0x202020u);
        EXPECT_FALSE(form.UI_Settings->CustomTitleBarToggle->Checked());
        EXPECT_FALSE(form.TitleBar->Visible());
        EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
        form.show();
        const QByteArray stored = ReadBytes(Settings("formset.ini"));
        const QList<QByteArray> lines = stored.split('\n');
        const QRect storedBounds(lines[2].trimmed().toInt(), lines[3].trimmed().toInt(), lines[0].trimmed().toInt(),
                                 lines[1].trimmed().toInt());
        // Bounds larger than this screen (and than a first start's size) are brought down to that
        // (the window's minimum size may then still exceed it); bounds that fit come back as they were.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // expandedTo takes the larger value on each axis separately: a screen of 800 x 600 and a
        // size of 937 x 547 would give 937 x 600.
        const QSize largest = screen.size().expandedTo(QSize(TForm1::DesignedClientWidth, TForm1::DesignedClientHeight));
        if (storedBounds.width() <= largest.width() && storedBounds.height() <= largest.height()) {
            EXPECT_EQ(form.frameGeometry(), storedBounds);
        } else {
            EXPECT_EQ(form.frameGeometry().topLeft(), storedBounds.topLeft());
            EXPECT_TRUE(form.frameGeometry().width() <= largest.width() || form.width() == form.minimumWidth());
            EXPECT_TRUE(form.frameGeometry().height() <= largest.height() || form.height() == form.minimumHeight());
        }

        // Expanding a menu restored collapsed reaches the full width; collapsing again ends at 55.
        form.MenuBar->Menu_1Click();
        RunTicks(form.MenuBar->MenuTg, [&] { form.MenuBar->MenuTgTimer(); });
        EXPECT_EQ(form.MenuBar->Width(), 255);
        collapseMenu(form);
        EXPECT_EQ(form.MenuBar->Width(), 55);

        // Everything switched back: the flags are deleted at the next close.
        form.MenuBar->Menu_1Click();
        RunTicks(form.MenuBar->MenuTg, [&] { form.MenuBar->MenuTgTimer(); });
        form.UI_Settings->ThemeOpt->Click();
        form.UI_Settings->CustomTitleBarToggle->Click();
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(form.TitleBar->Visible());
        ASSERT_TRUE(form.close());
    }
    // The three flag files are gone because each setting is back at its default, while the two ini
    // files are written at every successful close.
    EXPECT_EQ(settingsFiles(), QStringList({"fontoptions.ini", "formset.ini"}));
}

TEST(MainWindowTest, OnlyMaxedInLowerCaseRestoresTheMaximisedState)
{
    const struct {
        const char* state;
        bool maximised;
    } cases[] = {{"maxed", true}, {"Maxed", false}, {"MAXED", false}, {"restored", false}};
    for (const auto& c : cases) {
        WriteBytes(Settings("formset.ini"), QByteArray("910\r\n520\r\n30\r\n40\r\n") + c.state + "\r\n");
        TForm1 form;
        form.SetScreenAreasForTesting({QRect(0, 0, 1280, 800)});
        // The constructor has already applied the file against the real screen. It is applied
        // again here, now against the 1280 x 800 area set above.
        form.FormSizes(true);
        EXPECT_EQ(bool(form.windowState() & Qt::WindowMaximized), c.maximised) << c.state;
        // Any other word counts as restored, and the window then takes the stored bounds: left 30,
        // top 40, 910 by 520.
        if (!c.maximised) {
            EXPECT_EQ(form.geometry(), QRect(30, 40, 910, 520)) << c.state;
        }
    }
}

TEST(MainWindowTest, FormsetThatCannotBeAppliedIsIgnoredAndTheStartGoesOn)
{
    // In turn: an empty file, a missing state line, a width that is no number and a left edge that
    // is no whole number. The second and the last have a usable width and height, yet the size
    // must stay 937 x 547, so the file is applied as a whole or not at all.
    const QByteArray bad[] = {"", "910\r\n520\r\n30\r\n40\r\n", "wide\r\n520\r\n30\r\n40\r\nrestored\r\n",
                              "910\r\n520\r\n3.5\r\n40\r\nrestored\r\n"};
    for (const QByteArray& bytes : bad) {
        WriteBytes(Settings("formset.ini"), bytes);
        WriteBytes(Settings("fontoptions.ini"), "DejaVu Sans\r\n14\r\n");
        TForm1 form;
        EXPECT_EQ(form.size(), QSize(937, 547)) << bytes.constData();
        // The steps after the geometry ran: the font and the Home page.
        EXPECT_EQ(form.UI_Editor->MemoFont().Name(), QStringLiteral("DejaVu Sans")) << bytes.constData();
        EXPECT_EQ(form.UI_Editor->MemoFont().Size(), 14) << bytes.constData();
        EXPECT_EQ(form.PageTitle->Caption(), QStringLiteral("Home")) << bytes.constData();
    }
}

TEST(MainWindowTest, BoundsOffEveryScreenArePulledBack)
{
    TForm1 form;
    form.SetScreenAreasForTesting({QRect(0, 0, 1280, 800)});
    WriteBytes(Settings("formset.ini"), "900\r\n600\r\n-4000\r\n2000\r\nrestored\r\n");
    form.FormSizes(true);
    // The size is kept and only the position moves: left -4000 becomes 0, and top 2000 becomes 800
    // - 600 = 200, the lowest place where the whole window still fits.
    EXPECT_EQ(form.geometry(), QRect(0, 200, 900, 600));
}

// The compositor places the window and never says where (Wayland): the stored place is kept
// as it was, and a first close stores the centre of the screen rather than a made-up 0/0.
TEST(MainWindowTest, WhereTheDesktopKeepsWindowPositionsTheStoredOnesStay)
{
    plat::SetWindowingForTesting(false);
    // A scope guard: the deleter runs even though the pointer is null. It takes the override back
    // also when an ASSERT leaves the test early, so later tests are not run with it.
    const std::shared_ptr<void> restore(nullptr, [](void*) { plat::SetWindowingForTesting(std::nullopt); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TForm1 form;
        form.show();
        // Stands for the 0/0 that the window reports when the desktop does not tell its position;
        // it must not end up in the file.
        form.move(0, 0);
        ASSERT_TRUE(form.close());
        const QList<QByteArray> lines = ReadBytes(Settings("formset.ini")).split('\n');
        const QSize outer = form.frameGeometry().size();
        // The outer size is halved in whole numbers. A window of 937 x 547 on a screen of 1280 x
        // 800, whose QRect centre is 639/399, would be stored at 171/126.
        const QPoint centred = screen.center() - QPoint(outer.width() / 2, outer.height() / 2);
        EXPECT_EQ(lines[2].trimmed().toInt(), centred.x());
        EXPECT_EQ(lines[3].trimmed().toInt(), centred.y());
    }
    WriteBytes(Settings("formset.ini"), "900\r\n600\r\n-30\r\n45\r\nrestored\r\n");
    {
        TForm1 form;
        form.SetScreenAreasForTesting({QRect(0, 0, 1280, 800)});
        form.FormSizes(true);
        EXPECT_EQ(form.frameGeometry().size(), QSize(900, 600));
        form.show();
        form.move(0, 0);
        form.UI_Settings->CustomTitleBarToggle->Click();  // a new native window, placed by the desktop
        form.resize(880, 590);
        ASSERT_TRUE(form.close());
        // The size follows the resize above, while -30 and 45 come back unchanged although -30
        // lies left of the screen: with no known position there is nothing to correct.
        const QByteArray expected = QStringLiteral("%1\r\n%2\r\n-30\r\n45\r\nrestored\r\n")
                                        .arg(form.frameGeometry().width())
                                        .arg(form.frameGeometry().height())
                                        .toUtf8();
        EXPECT_EQ(ReadBytes(Settings("formset.ini")), expected);
    }
}

TEST(MainWindowTest, FontOptionsWithABadSizeApplyTheNameOnly)
{
    WriteBytes(Settings("fontoptions.ini"), "DejaVu Sans\r\nbig\r\n");
    TForm1 form;
    EXPECT_EQ(form.UI_Editor->MemoFont().Name(), QStringLiteral("DejaVu Sans"));
    // The rejected second line leaves the height alone, and the memo's own font has to carry the
    // same 15 pixels.
    EXPECT_EQ(form.UI_Editor->MemoFont().Height(), 15);
    EXPECT_EQ(form.UI_Editor->Memo->font().pixelSize(), 15);
}

TEST(MainWindowTest, CancelInTheSaveQuestionKeepsTheWindowOpenAndWritesNothing)
{
    TForm1 form;
    openWithUnsavedChange(form, "Title");
    // close() does not return while the question is open, so the answer has to be prepared before
    // it is called.
    testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(cancel.answered());
    EXPECT_EQ(cancel.windowTitle(), QStringLiteral("Discard Changes?"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(settingsFiles().isEmpty());
    // The file holds only a title line, so the document's text was empty and the typed character
    // is all of it.
    EXPECT_EQ(form.UI_Editor->Memo->toPlainText(), QStringLiteral("x"));
    EXPECT_FALSE(form.UI_Editor->saved);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Title"));
    // The change is still pending after Cancel. Marking it saved lets the window be destroyed
    // without an unsaved document.
    form.UI_Editor->saved = true;
}

TEST(MainWindowTest, NoInTheSaveQuestionDropsTheChangeAndWritesTheSettings)
{
    TForm1 form;
    openWithUnsavedChange(form, "Title");
    testsupport::ModalAnswer no(QStringLiteral("No"));
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(no.answered());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Title"));
    // Unlike Cancel, No lets the close run to its end, so the settings are written although the
    // document is not.
    EXPECT_EQ(settingsFiles(), QStringList({"fontoptions.ini", "formset.ini"}));
}

TEST(MainWindowTest, YesInTheSaveQuestionSavesTheDocument)
{
    TForm1 form;
    openWithUnsavedChange(form, "Title\r\n7\r\nold");
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    EXPECT_TRUE(form.CheckSave(true));
    EXPECT_TRUE(yes.answered());
    EXPECT_TRUE(form.UI_Editor->saved);
    // Saving puts a UTF-8 byte order mark in front and ends the text with CR LF. The title and the
    // icon line with 7 are kept, and the x stands before the old text.
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFTitle\r\n7\r\nxold\r\n"));
}

TEST(MainWindowTest, MenuClickShowsThePageOfTheSendersTag)
{
    TForm1 form;
    // Editor_1 is among the senders below, so the menu is told that a document is open without
    // opening one.
    form.MenuBar->SetDocumentOpen(true);
    // The anchors tell which end of the menu an entry keeps to: the indicator must be anchored
    // like the button it stands beside, or the two would part when the window's height changes.
    // Logo_1 and Home_1 lead to the same page.
    const struct {
        kiv::CButton* sender;
        const char* title;
        plat::Panel* page;
        plat::TAnchors anchors;
    } cases[] = {
        {form.MenuBar->Documents_1, "Documents", form.UI_Documents, plat::akLeft | plat::akTop},
        {form.MenuBar->About_1, "About", form.UI_About, plat::akLeft | plat::akBottom},
        {form.MenuBar->Settings_1, "Settings", form.UI_Settings, plat::akLeft | plat::akBottom},
        {form.MenuBar->Editor_1, "Editor", form.UI_Editor, plat::akLeft | plat::akTop},
        {form.MenuBar->Tools_1, "Tools", form.UI_Tools, plat::akLeft | plat::akTop},
        {form.MenuBar->Logo_1, "Home", form.UI_Home, plat::akLeft | plat::akTop},
        {form.MenuBar->Home_1, "Home", form.UI_Home, plat::akLeft | plat::akTop},
    };
    for (const auto& c : cases) {
        form.MenuClick(c.sender);
        EXPECT_EQ(form.PageTitle->Caption(), QString::fromUtf8(c.title));
        for (plat::Panel* page : form.Pages())
            EXPECT_EQ(page->Visible(), page == c.page) << c.title << " " << page->objectName().toStdString();
        EXPECT_EQ(plat::Anchors(form.MenuBar->Indic), c.anchors) << c.title;
        // The logo has no indicator place of its own; the indicator goes beside Home_1 instead.
        const kiv::CButton* button = c.sender == form.MenuBar->Logo_1 ? form.MenuBar->Home_1 : c.sender;
        // This centres the 25 pixel indicator on the button, with whole-number division, so 25 / 2
        // is 12. A button at top 100 with height 40 would give 100 + 20 - 12 = 108.
        EXPECT_EQ(form.MenuBar->angoto, button->Top() + button->Height() / 2 - 25 / 2) << c.title;
        EXPECT_EQ(form.MenuBar->Indic->Left(), 6);
        RunTicks(form.MenuBar->AnimFast, [&] { form.MenuBar->AnimFastTimer(); });
        EXPECT_EQ(form.MenuBar->Indic->Top(), form.MenuBar->angoto) << c.title;
        EXPECT_EQ(form.MenuBar->Indic->Height(), 25);
    }
}

TEST(MainWindowTest, IndicatorStaysBesideAboutWhenTheWindowGrows)
{
    TForm1 form;
    form.show();
    form.MenuClick(form.MenuBar->About_1);
    RunTicks(form.MenuBar->AnimFast, [&] { form.MenuBar->AnimFastTimer(); });
    const int offset = form.MenuBar->Indic->Top() - form.MenuBar->About_1->Top();
    form.resize(form.width(), form.height() + 120);
    // The anchored children are compared in their new places, so pending layout events have to be
    // delivered first.
    QCoreApplication::processEvents();
    // About_1 keeps its distance to the bottom edge: 120 more pixels of height move it from 421 to
    // 541.
    EXPECT_EQ(form.MenuBar->About_1->Top(), 421 + 120);
    EXPECT_EQ(form.MenuBar->Indic->Top() - form.MenuBar->About_1->Top(), offset);
}

TEST(MainWindowTest, WheelScrollsVerticallyAndShiftHorizontally)
{
    QScrollArea box;
    auto* content = new QWidget;
    content->resize(200, 2000);
    box.setWidget(content);
    box.resize(300, 300);
    box.show();
    // A negative delta scrolls down, by as many pixels as the delta: -120 moves the bar from 0 to
    // 120. The function is static, so a plain scroll area is enough and no window is built.
    TForm1::ScrollBox1MouseWheel(&box, Qt::NoModifier, -120);
    EXPECT_EQ(box.verticalScrollBar()->value(), 120);
    // Only Shift by itself turns the wheel sideways. Together with Ctrl the scroll stays vertical
    // and goes from 120 to 240.
    TForm1::ScrollBox1MouseWheel(&box, Qt::ControlModifier | Qt::ShiftModifier, -120);
    EXPECT_EQ(box.verticalScrollBar()->value(), 240);
    // No horizontal range: Shift changes nothing.
    TForm1::ScrollBox1MouseWheel(&box, Qt::ShiftModifier, -120);
    EXPECT_EQ(box.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(box.verticalScrollBar()->value(), 240);
    // Content wider than the 300 pixel box gives the horizontal bar a range, so Shift now has an
    // effect.
    content->resize(1000, 2000);
    TForm1::ScrollBox1MouseWheel(&box, Qt::ShiftModifier, -120);
    EXPECT_EQ(box.horizontalScrollBar()->value(), 120);
}

TEST(MainWindowTest, AWheelNotchOverTheAboutPageScrollsOneDelta)
{
    TForm1 form;
    form.resize(900, 500);
    form.show();
    form.MenuClick(form.MenuBar->About_1);
    // The page has to be taller than the window, or the bar has no range and stays at 0 whatever
    // the wheel does.
    form.UI_About->ScrollContent->setMinimumHeight(2000);
    QCoreApplication::processEvents();
    QWidget* viewport = form.UI_About->ScrollBox1->viewport();
    QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, as a real wheel event would be. The exact 120 also shows that the
    // scroll area did not add a step of its own for the same notch.
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(form.UI_About->ScrollBox1->verticalScrollBar()->value(), 120);
}

TEST(MainWindowTest, DoubleClickOnTheLogoClosesThroughTheCloseSequence)
{
    TForm1 form;
    form.show();
    QTest::mouseDClick(form.TitleBar->Menu_Logo, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // The files show that the window went through close() and was not merely hidden.
    EXPECT_EQ(settingsFiles(), QStringList({"fontoptions.ini", "formset.ini"}));
}

TEST(MainWindowTest, RiddleShowsTheInformationDialogTitledWithTheCaption)
{
    TForm1 form;
    form.show();
    testsupport::ModalAnswer ok(QStringLiteral("Ok"));
    form.Riddle1Click();
    EXPECT_TRUE(ok.answered());
    EXPECT_EQ(ok.windowTitle(), QStringLiteral("Tavrel"));
}

TEST(MainWindowTest, EdgesOfTheFramelessWindowResizeIt)
{
    TForm1 form;
    form.setGeometry(100, 100, 937, 547);
    form.show();
    QWidget* corner = form.childAt(form.width() - 2, form.height() - 2);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->cursor().shape(), Qt::SizeFDiagCursor);
    const QPoint start = corner->rect().center();
    QTest::mousePress(corner, Qt::LeftButton, {}, start);
    // The drag of 60 and 40 adds to 937 x 547 and gives 997 x 587; the top left corner stays at
    // 100/100.
    QTest::mouseMove(corner, start + QPoint(60, 40));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, start + QPoint(60, 40));
    // The offscreen desktop cannot resize windows itself, so the grip follows the mouse.
    EXPECT_EQ(form.geometry(), QRect(100, 100, 997, 587));

    // The minimum holds when dragging the left edge inward.
    QWidget* left = form.childAt(1, form.height() / 2);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(left, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(left, QPoint(600, 10));
    QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(600, 10));
    // Moving the left edge in by 598 would leave 399 pixels, below the minimum of 800. The right
    // edge stays at 100 + 997 = 1097, so the left one stops at 1097 - 800 = 297.
    EXPECT_EQ(form.geometry(), QRect(100 + 997 - 800, 100, 800, 587));

    // No grips on a maximised window nor under the system's title bar.
    form.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_NE(form.childAt(form.width() - 2, form.height() - 2), corner);
    form.showNormal();
    form.UI_Settings->CustomTitleBarToggle->Click();
    QCoreApplication::processEvents();
    // The pointer from the first part is used again, so the grips have to be hidden here, not
    // deleted.
    EXPECT_FALSE(corner->isVisible());
}

namespace {

// Collects the texts of the application's error box in place of showing them, for as long as the
// object lives. The recorder holds a pointer to this object, so the destructor has to take it out
// again. To catch errors of the start, create it before the window.
class ErrorBoxes {
public:
    ErrorBoxes()
    {
        static_cast<plat::Application*>(qApp)->SetErrorBox([this](const QString& message) { messages << message; });
    }
    ~ErrorBoxes() { static_cast<plat::Application*>(qApp)->SetErrorBox({}); }
    QStringList messages;
};

}  // namespace

// Something in the way of the data folder's layout is shown in the error box; the window
// starts all the same, closes at the first try, and what stood in the way is left alone.
TEST(MainWindowTest, FilesWhereFoldersBelongAndFoldersWhereFilesBelong)
{
    // Errors are counted separately for start and close. A folder in place of an ini file is
    // silent at the start and reported only when the close cannot write it, while a pipe is
    // reported both times.
    const struct {
        const char* label;
        QString path;
        bool folder;
        int errorsAtStart;
        int errorsAtClose;
    } cases[] = {
        {"Documents is a file", AppData() + "Documents", false, 1, 0},
        {"Settings is a file", AppData() + "Settings", false, 1, 1},
        {"formset.ini is a folder", Settings("formset.ini"), true, 0, 1},
        {"fontoptions.ini is a folder", Settings("fontoptions.ini"), true, 0, 1},
        {"formset.ini is a pipe", Settings("formset.ini"), false, 1, 1},
    };
    for (const auto& c : cases) {
        QDir(AppData()).removeRecursively();
        if (c.folder) {
            // The inner folder serves as a mark: the check at the end finds it only if the outer
            // folder was neither emptied nor replaced.
            ASSERT_TRUE(QDir().mkpath(c.path + "/inside"));
        } else if (QString(c.label).contains("pipe")) {
            ASSERT_TRUE(QDir().mkpath(Settings()));
            // A plain open of a pipe for reading waits until somebody writes to it, so a start
            // that read the file that way would hang here.
            ASSERT_EQ(::mkfifo(QFile::encodeName(c.path).constData(), 0644), 0);
        } else {
            WriteBytes(c.path, "in the way");
        }
        ErrorBoxes errors;
        auto form = std::make_unique<TForm1>();
        form->show();
        EXPECT_EQ(errors.messages.size(), c.errorsAtStart) << c.label << ": " << errors.messages.join(" | ").toStdString();
        EXPECT_EQ(form->PageTitle->Caption(), QStringLiteral("Home")) << c.label;
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->Indexed(); })) << c.label;
        EXPECT_TRUE(form->DocumentIndex->docs().isEmpty()) << c.label;
        // Emptied so that the count after the close does not include the errors of the start.
        errors.messages.clear();
        EXPECT_TRUE(form->close()) << c.label;
        EXPECT_EQ(errors.messages.size(), c.errorsAtClose) << c.label << ": " << errors.messages.join(" | ").toStdString();
        if (c.folder) {
            EXPECT_TRUE(QFileInfo(c.path + "/inside").isDir()) << c.label;
        } else if (QString(c.label).contains("pipe")) {
            EXPECT_FALSE(QFileInfo(c.path).isFile()) << c.label;
        } else {
            EXPECT_EQ(ReadBytes(c.path), QByteArray("in the way")) << c.label;
        }
    }
}

// Without its data folder the program shows the reason and ends, and leaves what stood in the
// way alone.
TEST(MainWindowTest, ADataFolderThatCannotBeMadeIsReportedAndTheStartEnds)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // First a file stands where the outer folder belongs, then one inside it where the program's
    // own folder belongs.
    for (const QString& inTheWay : {dataHome + "/KivraSoftware", dataHome + "/KivraSoftware/Tavrel"}) {
        QDir(dataHome + "/KivraSoftware").removeRecursively();
        // The first round leaves a plain file under this name, which removeRecursively does not
        // delete.
        QFile::remove(dataHome + "/KivraSoftware");
        WriteBytes(inTheWay, "in the way");
        ErrorBoxes errors;
        auto form = std::make_unique<TForm1>();
        EXPECT_TRUE(form->StartFailed()) << inTheWay.toStdString();
        ASSERT_EQ(errors.messages.size(), 1) << inTheWay.toStdString();
        EXPECT_TRUE(errors.messages.first().contains(inTheWay)) << errors.messages.first().toStdString();
        EXPECT_TRUE(form->close());
        // Destroyed before the last count, so that a second message from the close or from the
        // destructor would be noticed.
        form.reset();
        EXPECT_EQ(errors.messages.size(), 1);
        EXPECT_EQ(ReadBytes(inTheWay), QByteArray("in the way"));
    }
}

TEST(MainWindowTest, AnUnwritableDataHomeIsReportedAndTheStartEnds)
{
    // Permission bits do not hold back root, which could still create the folder, so this test
    // needs an ordinary user.
    RUN_WITHOUT_PRIVILEGES();
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_TRUE(QDir().mkpath(dataHome));
    ASSERT_TRUE(QFile::setPermissions(dataHome, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ErrorBoxes errors;
    auto form = std::make_unique<TForm1>();
    // Put back before the first check, so that a failing ASSERT does not leave a folder that
    // cannot be cleaned up.
    QFile::setPermissions(dataHome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(form->StartFailed());
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains("KivraSoftware")) << errors.messages.first().toStdString();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(QFileInfo::exists(dataHome + "/KivraSoftware"));
}

// Settings that cannot be written are reported once, and the window still closes.
TEST(MainWindowTest, AnUnwritableSettingsFolderIsReportedOnceAndTheWindowCloses)
{
    RUN_WITHOUT_PRIVILEGES();
    auto form = std::make_unique<TForm1>();
    form->show();
    // Taken away only after the window has started, so that the start succeeds and just the
    // writing at close fails.
    ASSERT_TRUE(QFile::setPermissions(Settings(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ErrorBoxes errors;
    EXPECT_TRUE(form->close());
    QFile::setPermissions(Settings(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Both files fail, yet there is one message, and it has to name the two of them.
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains("formset.ini")) << errors.messages.first().toStdString();
    EXPECT_TRUE(errors.messages.first().contains("fontoptions.ini")) << errors.messages.first().toStdString();
    EXPECT_TRUE(settingsFiles().isEmpty());
}

// Geometry and font sizes no screen or font picker can show come back into range, and what is
// written at close is what was applied.
TEST(MainWindowTest, OutOfRangeSettingsAreClampedWhenApplied)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Sizes far beyond a screen, then the largest and the smallest int in all four places. With
    // the latter two, a plain sum such as left + width no longer fits an int, so the clamping must
    // not rely on one.
    const QByteArray formsets[] = {
        "40000\r\n40000\r\n0\r\n0\r\nrestored\r\n",
        "2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\nrestored\r\n",
        "-2147483648\r\n-2147483648\r\n-2147483648\r\n-2147483648\r\nrestored\r\n",
    };
    for (const QByteArray& formset : formsets) {
        WriteBytes(Settings("formset.ini"), formset);
        WriteBytes(Settings("fontoptions.ini"), "DejaVu Sans\r\n2147483647\r\n");
        auto form = std::make_unique<TForm1>();
        form->show();
        // Within the screen, or at most the size a first start gives where the screen is smaller.
        const QSize largest = screen.size().expandedTo(QSize(TForm1::DesignedClientWidth, TForm1::DesignedClientHeight));
        EXPECT_TRUE(screen.contains(form->frameGeometry().topLeft())) << formset.constData();
        EXPECT_LE(form->frameGeometry().width(), largest.width()) << formset.constData();
        EXPECT_LE(form->frameGeometry().height(), largest.height()) << formset.constData();
        // The minimum width still holds after clamping, also for the negative sizes of the last
        // entry.
        EXPECT_GE(form->width(), 800) << formset.constData();
        EXPECT_EQ(form->UI_Editor->MemoFont().Size(), 96) << formset.constData();
        EXPECT_TRUE(form->close());
        EXPECT_EQ(ReadBytes(Settings("fontoptions.ini")), QByteArray("DejaVu Sans\r\n96\r\n"));
        const QStringList written = QString::fromLatin1(ReadBytes(Settings("formset.ini"))).split("\r\n");
        // Five lines that each end in CR LF split into six parts, the last one empty.
        ASSERT_EQ(written.size(), 6) << formset.constData();
        EXPECT_LE(written[0].toInt(), largest.width()) << formset.constData();
        EXPECT_LE(written[1].toInt(), largest.height()) << formset.constData();
    }
}

// What a save cut short by a kill left in the data folder is cleared at the next start.
TEST(MainWindowTest, LeftoversOfAnInterruptedSaveAreClearedAtStart)
{
    // The child ends at once and is waited for, which gives the number of a process that no longer
    // runs. _exit leaves out the exit handlers and buffers that the child has inherited from the
    // test program.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const QString leftover = QStringLiteral(".document1.doc.%1-Ab12Cd.kivsave").arg(child);
    WriteBytes(Documents("document1.doc"), "Title");
    WriteBytes(Documents(leftover), "Half a save");
    WriteBytes(Settings(QStringLiteral(".formset.ini.%1-Zz99Yy.kivsave").arg(child)), "800");
    // A hidden file without the name pattern of an interrupted save belongs to the user and has to
    // survive the clearing.
    WriteBytes(Documents(".hidden note"), "the user's");
    TForm1 form;
    EXPECT_EQ(QDir(Documents()).entryList(QDir::Files | QDir::Hidden), QStringList({".hidden note", "document1.doc"}));
    EXPECT_TRUE(settingsFiles().isEmpty());
}
