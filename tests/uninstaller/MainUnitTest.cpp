/*
 * Drives the uninstaller's window through whole runs and checks what it shows, where its pages
 * come to rest and what is left on disk and in the registry. The fixture lays out a small
 * installed program beside things of others that must survive; install() has to run before a
 * window is built, as it fills both the settings and own. A click on Uninstall makes page 2
 * current, and stage ticks then lead to page 3 on success or page 4 on failure. Tests call the
 * tick handler themselves, and wait for slides and for the folder stage, which finish later.
 */
#include "uninstaller/MainUnit.h"

#include "kiv/Button.h"
#include "kiv/Image.h"
#include "kiv/Panels.h"
#include "kiv/Progress.h"
#include "kiv/SysUtils.h"
#include "kiv/WinRegister.h"
#include "kivfx/Forms.h"
#include "kivfx/ThemeFixture.h"

#include "platform/Label.h"
#include "platform/Registry.h"
#include "platform/Timer.h"

#include "support/EventLoop.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTest>

using namespace uninstaller;
using kivfxtest::RunUntil;
namespace Reg = plat::Registry;

namespace {

// The designed place of page 1. The other pages are designed at tops of 45, 56 and 43, but each
// must come to rest here after its slide, so waitForPage compares with this one rectangle.
const QRect kRestingPage(216, 48, 470, 250);

// A program installed in the test's home, with a file beside its folder, another program's
// shortcut and uninstall entry that must all stay.
class UninstallerWindow : public kivfxtest::ThemeTest {
protected:
    // The base set-up runs first, and HOME is read only after it. The register mode is set to 0
    // here and again in TearDown, so a mode changed during one test does not carry over to the
    // next.
    void SetUp() override
    {
        ThemeTest::SetUp();
        kiv::WinReg::SetRegMode(0);
        home = qEnvironmentVariable("HOME");
        WriteBytes(home + "/Programs/beside.txt", "keep");
        WriteBytes(kiv::GetUserShellLocation(kiv::shlDesktop) + "/Other.desktop", "[Desktop Entry]\n");
        Reg::WriteString(plat::HKEY_LOCAL_MACHINE, UninstallKeyPath("Other"), "DisplayName", "Other", plat::rv64);
    }
    void TearDown() override
    {
        kiv::WinReg::SetRegMode(0);
        ThemeTest::TearDown();
    }

    // Puts the program's files on disk and fills the settings by hand, so the report needs no real
    // content. The folder is the same for every name. Tests that loop call this again for each
    // round, because the run before has deleted app.
    AppOptions install(const QString& name)
    {
        AppOptions settings;
        settings.AppName = name;
        settings.InstallPath = home + "/Programs/MyApp";
        settings.CreateDesktop = true;
        WriteBytes(settings.InstallPath + "/app", "x");
        WriteBytes(settings.InstallPath + "/KivsUninstaller", "x");
        WriteBytes(settings.InstallPath + "/InstallReport.xml", "x");
        own = OwnFilesOf(settings.InstallPath + "/KivsUninstaller", settings.InstallPath + "/InstallReport.xml");
        return settings;
    }

    // Nothing outside the installed program went.
    void expectOthersKept()
    {
        EXPECT_EQ(ReadBytes(home + "/Programs/beside.txt"), "keep");
        EXPECT_TRUE(QFileInfo::exists(kiv::GetUserShellLocation(kiv::shlDesktop) + "/Other.desktop"));
        EXPECT_TRUE(Reg::KeyExists(plat::HKEY_LOCAL_MACHINE, UninstallKeyPath("Other"), plat::rv64));
    }

    // Waits until `page` rests where page 1 rested and `previous` is hidden.
    static bool waitForPage(const TForm1& window, QWidget* page, QWidget* previous)
    {
        // Both halves are needed: the new page can be in place only at the end of its slide, and
        // the old one stays visible until then. The caller must assert the result, or later checks
        // would look at a page still moving.
        return RunUntil([&] { return page->geometry() == kRestingPage && !previous->isVisible(); });
    }

    // One tick of the stage timer once the folder stage, when it works, has finished.
    static void tick(TForm1& window)
    {
        // The wait comes first because a tick during the folder stage does nothing, and the
        // caller's count of ticks would then be one short. It does not wait afterwards, so on
        // return a folder stage started by this tick may still be working.
        EXPECT_TRUE(RunUntil([&] { return !window.Procedure().FolderStageWaiting(); }));
        window.UninstallTickTimer();
    }

    // Presses Uninstall and runs the stage ticks to the result page.
    static void runToTheEnd(TForm1& window)
    {
        // The click makes page 2 current at once, so the loop can start without waiting for the
        // slide. It stops as soon as another page is current, and four ticks are the limit, so a
        // run that never ends fails the caller's check instead of hanging. The result page may
        // still be sliding on return.
        QTest::mouseClick(window.Navigation_Uninstall, Qt::LeftButton);
        for (int ticks = 0; ticks < 4 && window.CurrentPage() == 2; ++ticks)
            tick(window);
    }

    // What is left in the install folder after a run: the uninstaller and its report.
    static QStringList leftIn(const QString& folder)
    {
        // Hidden entries count too, so a forgotten dot file would show up. The sorting by name
        // lets callers compare with a fixed list.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString home;
    // Filled by install() from the files in Programs/MyApp. A test that changes InstallPath
    // afterwards leaves this as it was, and the mismatch is what brings about the refusal on the
    // failure page.
    TOwnFiles own;
};

// The captions come in the order findChildren gives the labels, and the callers compare whole
// lists, so a change in the order of the labels on a page fails the test as well.
QStringList captionsOf(QWidget* page)
{
    QStringList captions;
    for (plat::Label* label : page->findChildren<plat::Label*>())
        captions << label->Caption();
    return captions;
}

// Records the places a widget is moved to.
class MoveRecorder : public QObject {
public:
    // The filter sees only moves made after this point, so it has to be installed before the click
    // that starts the slide.
    explicit MoveRecorder(QWidget* watched) { watched->installEventFilter(this); }
    QList<int> lefts;

protected:
    // A move event arrives when the widget already has its new position, so x() is the place moved
    // to. Returning false passes the event on, and the widget behaves as if it were not watched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            lefts << static_cast<QWidget*>(watched)->x();
        return false;
    }
};

// How many pixels of `image` inside `r` are within `tolerance` of `colour` in every channel.
int countNear(const QImage& image, const QRect& r, QColor colour, int tolerance = 24)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
    // The rectangle must lie within the image.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel is compared separately. With the default tolerance of 24 and a red of
            // 100, reds from 76 to 124 count, provided green and blue are as near to theirs.
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace

TEST_F(UninstallerWindow, ShowsTheProgramAndPlacesItsControlsAsDesigned)
{
    const AppOptions settings = install("MyApp");
    TForm1 window(settings, own);
    window.show();
    EXPECT_EQ(window.windowTitle(), "MyApp Uninstaller");
    EXPECT_EQ(window.size(), QSize(694, 371));
    EXPECT_EQ(window.Program_Title->Caption(), "MyApp");
    EXPECT_EQ(QPoint(window.PanelLeft(), window.PanelTop()), QPoint(216, 48));

    // Places are relative to each control's parent. The two navigation buttons share one
    // rectangle, so at most one of them may be visible at a time, which the checks below confirm
    // for the start.
    const QList<std::pair<QWidget*, QRect>> designed = {
        {window.CImage2, {8, 25, 193, 343}},
        {window.CD, {223, 316, 36, 36}},
        {window.TitleBarPanel1, {0, 0, 694, 22}},
        {window.Navigation_Uninstall, {528, 312, 137, 41}},
        {window.Navigation_Exit, {528, 312, 137, 41}},
        {window.Page_3, {216, 56, 470, 250}},
        {window.Page_4, {216, 43, 470, 250}},
        {window.Page_1, {216, 48, 470, 250}},
        {window.Page_2, {216, 45, 470, 250}},
    };
    for (const auto& [control, place] : designed)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
    EXPECT_EQ(window.Navigation_Uninstall->Tag(), 2);
    EXPECT_EQ(window.Navigation_Exit->Tag(), 3);
    for (kiv::CPanel* page : {window.Page_1, window.Page_2, window.Page_3, window.Page_4})
        EXPECT_EQ(page->isVisible(), page == window.Page_1) << page->objectName().toStdString();
    EXPECT_TRUE(window.Navigation_Uninstall->isVisible());
    EXPECT_FALSE(window.Navigation_Exit->isVisible());
    EXPECT_FALSE(window.CD->isVisible());
    EXPECT_FALSE(window.UninstallTick->Enabled());
    EXPECT_EQ(window.UninstallTick->Interval(), 1000);

    // The texts as designed, spelling included.
    EXPECT_EQ(captionsOf(window.Page_1),
              (QStringList{"Uninstall", "MyApp",
                           "This application will help you uninstall this program from your computer and automaticlly "
                           "remove any leftover files. To continue press Uninstall."}));
    EXPECT_EQ(captionsOf(window.Page_2),
              (QStringList{"Uninstalling....", "| Preparing", "| Deleting Files", "| Removing Record"}));
    // Only the first two captions are compared here and on page 4, which leaves out labels whose
    // text depends on the run.
    EXPECT_EQ(captionsOf(window.Page_3).mid(0, 2), (QStringList{"The program has been uninstalled!",
                                                      "The program has been removed from you computer successfully!"}));
    EXPECT_EQ(captionsOf(window.Page_4).mid(0, 2),
              (QStringList{"We could not uninstall the program",
                           "Try checking if any of the files are open and close them if they are. You can try again to "
                           "uninstall the program. If it still doesn't work, restart your computer and try again."}));
    // No text is cut off by its panel, also where the stand-in face sets it wider than designed.
    for (plat::Label* label : window.findChildren<plat::Label*>())
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << label->Caption().toStdString();
    EXPECT_EQ(window.Navigation_Uninstall->Text(), "Uninstall");
    EXPECT_EQ(window.Navigation_Exit->Text(), "Close");
    EXPECT_EQ(window.Uninstall_Progress->geometry(), QRect(16, 206, 425, 20));
    EXPECT_EQ(window.Uninstall_Progress->Max(), 100);
    EXPECT_EQ(window.Uninstall_Progress->Position(), 0);

    // The button's face in its leave colour (RGB 140, 149, 86) and the side picture drawn.
    const QImage shot = window.grab().toImage();
    // The sample is pixel (540, 322), 12 right and 10 down from the button's corner. The colour
    // must match exactly, so the point has to lie on the plain face, clear of the caption and the
    // border.
    EXPECT_EQ(shot.pixelColor(528 + 12, 312 + 10), QColor(140, 149, 86));
    EXPECT_GT(countNear(shot, QRect(8, 25, 193, 343), QColor(100, 109, 46)), 1000);
}

TEST_F(UninstallerWindow, PressingUninstallHidesTheButtonAtOnceAndSlidesInPageTwo)
{
    const AppOptions settings = install("MyApp");
    TForm1 window(settings, own);
    window.show();
    // Installed before the click so that the start of the slide is recorded too.
    MoveRecorder moves(window.Page_2);
    QTest::mouseClick(window.Navigation_Uninstall, Qt::LeftButton);
    EXPECT_FALSE(window.Navigation_Uninstall->isVisible());
    EXPECT_FALSE(window.Navigation_Exit->isVisible());
    EXPECT_TRUE(window.UninstallTick->Enabled());
    EXPECT_EQ(window.CurrentPage(), 2);
    EXPECT_TRUE(window.Page_2->isVisible());
    // 694 is the width of the form, so nothing of the page shows at first.
    EXPECT_EQ(window.Page_2->Left(), 694) << "starts just beyond the right edge";
    EXPECT_TRUE(window.Page_1->isVisible()) << "the old page stays until the new one has arrived";

    ASSERT_TRUE(waitForPage(window, window.Page_2, window.Page_1));
    // It slid: many places on the way, always further left, accelerating to the end.
    ASSERT_GE(moves.lefts.size(), 10);
    // Equal neighbours are allowed, since two steps may round to the same pixel; a step back to
    // the right is not.
    for (int i = 1; i < moves.lefts.size(); ++i)
        EXPECT_LE(moves.lefts[i], moves.lefts[i - 1]);
    EXPECT_EQ(moves.lefts.last(), 216);
    // Compares the last step with the first one. If the places began 694, 690 and ended 260, 216,
    // the last step of 44 would beat the first of 4; a slide at even speed or one that slows down
    // would fail.
    EXPECT_GT(moves.lefts[moves.lefts.size() - 2] - 216, moves.lefts[0] - moves.lefts[1]);
}

TEST_F(UninstallerWindow, TheStagesRunToTheSuccessPageWithTheBusyIndicatorFromTheThirdStage)
{
    const AppOptions settings = install("MyApp");
    TForm1 window(settings, own);
    window.show();
    QTest::mouseClick(window.Navigation_Uninstall, Qt::LeftButton);
    ASSERT_TRUE(waitForPage(window, window.Page_2, window.Page_1));

    QList<int> positions;
    QList<bool> busy;
    // The values are taken straight after each handler call, so the second round sees the folder
    // stage just started, not finished. That is why the busy indicator already shows there while
    // the position is 33.
    for (int ticks = 0; ticks < 4; ++ticks) {
        tick(window);
        positions << window.Procedure().Position();
        busy << window.CD->isVisible();
    }
    // The first tick leaves the position at 0, and the next three set it to the thirds of 100,
    // rounded: 33, 67 and 100.
    EXPECT_EQ(positions, (QList<int>{0, 33, 67, 100}));
    // The busy indicator turns while the files go, and in the third stage.
    EXPECT_EQ(busy, (QList<bool>{false, true, true, false}));
    EXPECT_EQ(window.CurrentPage(), 3);
    EXPECT_FALSE(window.UninstallTick->Enabled());
    EXPECT_TRUE(window.Navigation_Exit->isVisible());
    ASSERT_TRUE(waitForPage(window, window.Page_3, window.Page_2)) << "page 3 rests where page 1 did, not at 216, 56";
    // The bar is waited for because it may reach 100 later than the procedure's own position,
    // which was already checked above.
    EXPECT_TRUE(RunUntil([&] { return window.Uninstall_Progress->Position() == 100; }));
    // Of the three files from install(), only app is gone. The two listed in own outlast the run
    // itself.
    EXPECT_EQ(leftIn(settings.InstallPath), (QStringList{"InstallReport.xml", "KivsUninstaller"}));
    EXPECT_EQ(window.SuccessNote->Caption(), "");
    expectOthersKept();
}

TEST_F(UninstallerWindow, TheKeyboardStaysOnTheNextButtonAndReadersSeeTheCaptionButtons)
{
    const AppOptions settings = install("MyApp");
    TForm1 window(settings, own);
    window.show();
    window.Navigation_Uninstall->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.Navigation_Uninstall, Qt::Key_Space);
    ASSERT_TRUE(waitForPage(window, window.Page_2, window.Page_1));
    // No button on the progress page: the window itself keeps the keyboard.
    ASSERT_NE(window.focusWidget(), nullptr);
    EXPECT_TRUE(window.focusWidget()->isVisible());
    for (int ticks = 0; ticks < 4 && window.CurrentPage() == 2; ++ticks)
        tick(window);
    ASSERT_TRUE(waitForPage(window, window.Page_3, window.Page_2));
    // Nothing in the test moves the focus here; the window has to do so itself when the result
    // page comes.
    EXPECT_EQ(window.focusWidget(), window.Navigation_Exit);

    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(window.TitleBarPanel1);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::TitleBar);
    QStringList names;
    for (int i = 0; i < strip->childCount(); ++i) {
        QAccessibleInterface* button = strip->child(i);
        // Children of the strip that are not buttons are passed over, so only the buttons' names
        // and their order are compared. Each must offer a press action and a valid rectangle for a
        // reader to use it.
        if (!button || button->role() != QAccessible::Button)
            continue;
        names << button->text(QAccessible::Name);
        EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(button->rect().isValid());
    }
    EXPECT_EQ(names, QStringList({"Minimize", "Maximize", "Close"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Uninstall_Progress)->text(QAccessible::Name),
              QStringLiteral("Uninstall progress"));
}

TEST_F(UninstallerWindow, AFailedStageSlidesInTheFailurePageWithTheReason)
{
    AppOptions settings = install("MyApp");
    // Changed after install(), so own still lies in Programs/MyApp while the folder to delete is
    // the whole home. The run must refuse it and leave even the program's own files in place.
    settings.InstallPath = home;
    TForm1 window(settings, own);
    window.show();
    runToTheEnd(window);
    EXPECT_EQ(window.CurrentPage(), 4);
    ASSERT_TRUE(waitForPage(window, window.Page_4, window.Page_2));
    EXPECT_FALSE(window.CD->isVisible()) << "the run failed before the third stage";
    EXPECT_TRUE(window.FailureReason->Caption().contains("left alone"));
    EXPECT_TRUE(QFileInfo(home + "/Programs/MyApp/app").isFile());

    // Close schedules nothing for a protected folder and still ends the program.
    QTest::mouseClick(window.Navigation_Exit, Qt::LeftButton);
    EXPECT_FALSE(window.FinalRemovalStarted());
    // The window may take a while to close, so this waits up to ten seconds for it to be hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    expectOthersKept();
}

TEST_F(UninstallerWindow, LabelsAreWhiteInTheDarkThemeBlackInTheLightOneAndFollowASwitch)
{
    SetAppsUseLightTheme(0);
    // Called by hand after each change of the setting, so that the manager takes it up now and the
    // test need not wait for it to be noticed.
    manager->RegMonitorProc();
    const AppOptions settings = install("MyApp");
    TForm1 window(settings, own);
    window.show();
    const QList<plat::Label*> labels = window.findChildren<plat::Label*>();
    // The labels of the four pages, 13 in all. The same pointers are used again after the switch,
    // so the labels must be recoloured and not replaced.
    ASSERT_EQ(labels.size(), 3 + 4 + 3 + 3);
    for (plat::Label* label : labels)
        EXPECT_EQ(label->Font().Color(), plat::clWhite) << label->Caption().toStdString();
    // Drawn so: the heading "Uninstall" and the program's name show white on the dark form.
    EXPECT_TRUE(RunUntil([&] { return window.Color() == 0x202020u; }));
    const QImage dark = window.grab().toImage();
    // The heading's place on page 1 added to the page's own corner, since the picture is of the
    // whole form: the rectangle starts at (344, 62).
    const QRect heading(216 + 128, 48 + 14, 305, 74);
    EXPECT_GT(countNear(dark, heading, Qt::white, 2), 30);

    SetAppsUseLightTheme(1);
    manager->RegMonitorProc();
    for (plat::Label* label : labels)
        EXPECT_EQ(label->Font().Color(), plat::clBlack) << "at once: " << label->Caption().toStdString();
    EXPECT_TRUE(RunUntil([&] { return window.Color() == 0xF3F3F3u; }));
    const QImage light = window.grab().toImage();
    // The light form is 0xF3, or 243, in each channel, which is 12 below white. A tolerance of 2
    // keeps that background out of the count; the default of 24 would count it as white text.
    EXPECT_EQ(countNear(light, heading, Qt::white, 2), 0);
    EXPECT_GT(countNear(light, heading, Qt::black, 2), 30);
}

TEST_F(UninstallerWindow, BrokenPicturesStillGiveADrawnWindowAndAWholeRun)
{
    DefaultArtwork();  // the resources in place for reading
    const QString dir = home + "/art";
    const QByteArray png = ReadBytes(":/uninstaller/page1.png");
    QByteArray gif = ReadBytes(":/uninstaller/busy.gif");
    ASSERT_GT(gif.size(), 1000);
    // The fourth frame's picture data overwritten.
    qsizetype frame = -1;
    // Each search starts one byte after the last hit, so the four rounds end on the fourth match.
    // Starting from -1 makes the first search begin at byte 0.
    for (int i = 0; i < 4; ++i)
        frame = gif.indexOf(QByteArray("\x21\xF9\x04", 3), frame + 1);
    ASSERT_GT(frame, 0);
    for (qsizetype i = frame + 24; i < frame + 80; ++i)
        gif[i] = char(0xFF);
    // A GIF of zero width: the screen and the one frame.
    const QByteArray zeroWidth = QByteArray("GIF89a\x00\x00\x01\x00\x80\x00\x00", 13) + QByteArray(6, '\0') +
                                 QByteArray("\x2C\x00\x00\x00\x00\x00\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
    WriteBytes(dir + "/truncated.png", png.left(png.size() / 2));
    WriteBytes(dir + "/text.png", "not a picture at all");
    WriteBytes(dir + "/broken.gif", gif);
    WriteBytes(dir + "/zero.gif", zeroWidth);
    // In a PNG the width is the four bytes from offset 16, after the signature and the header
    // chunk's length and type. Only these are zeroed; the data goes on unchanged from byte 20.
    WriteBytes(dir + "/zero.png", png.left(16) + QByteArray(4, '\0') + png.mid(20));

    const QStringList broken = {dir + "/missing.png", dir + "/truncated.png", dir + "/text.png",
                                dir + "/broken.gif",  dir + "/zero.gif",      dir + "/zero.png"};
    for (const QString& path : broken) {
        SCOPED_TRACE(path.toStdString());
        // One broken file stands for all six pictures at once, so each round shows that no picture
        // is needed for the window or for the run.
        const UninstallerArtwork artwork{path, path, path, path, path, path};
        const AppOptions settings = install("MyApp");
        TForm1 window(settings, own, artwork);
        window.show();
        EXPECT_EQ(window.grab().toImage().pixelColor(528 + 12, 312 + 10), QColor(140, 149, 86)) << "drawn";
        QTest::mouseClick(window.Navigation_Uninstall, Qt::LeftButton);
        // Three ticks stop the run where the busy indicator is showing, so its broken picture is
        // really played before the fourth tick brings the result page.
        for (int ticks = 0; ticks < 3; ++ticks)
            tick(window);
        EXPECT_TRUE(window.CD->isVisible());
        ASSERT_TRUE(RunTimerTicks(20, 10));  // the busy indicator plays what it can
        EXPECT_FALSE(window.grab().toImage().isNull());
        tick(window);
        EXPECT_EQ(window.CurrentPage(), 3);
        EXPECT_EQ(leftIn(settings.InstallPath), (QStringList{"InstallReport.xml", "KivsUninstaller"}));
        expectOthersKept();
    }
}

TEST_F(UninstallerWindow, LongAndForeignNamesFitTheCaptionAndTheHeading)
{
    const QString longName = QString(10000, u'W');
    const struct {
        QString name;
        bool fits;
    } cases[] = {
        {"MyApp", true},
        {QString::fromUtf8("\u05d9\u05d9\u05e9\u05d5\u05dd \u05d4\u05d3\u05d2\u05de\u05d4"), true},  // right to left
        {QString::fromUtf8("Notes \U0001F4DD\u2728"), true},
        {longName, false},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters go into the trace, or a failure with the long name would
        // print all 10000.
        SCOPED_TRACE(c.name.left(20).toStdString());
        const AppOptions settings = install(c.name);
        TForm1 window(settings, own);
        window.show();
        const QString caption = window.windowTitle();
        EXPECT_TRUE(caption.endsWith(" Uninstaller"));
        // The width left for the text once the three caption buttons and 12 more pixels are taken
        // off the form's 694.
        const int captionRoom = 694 - 3 * kivfx::FXTitleBarPanel::ButtonWidth - 12;
        EXPECT_LE(QFontMetrics(window.font()).horizontalAdvance(caption), captionRoom);
        const int titleRight = window.Program_Title->x() + window.Program_Title->width();
        EXPECT_LE(titleRight, window.Program_Title->parentWidget()->width());
        if (c.fits) {
            EXPECT_EQ(caption, c.name + " Uninstaller");
            EXPECT_EQ(window.Program_Title->Caption(), c.name);
        } else {
            // The name is shortened, not the whole caption: the start of the name and the ending "
            // Uninstaller" both stay, with an ellipsis (U+2026) between them.
            EXPECT_TRUE(caption.startsWith("WWW"));
            EXPECT_TRUE(caption.contains(QChar(0x2026)));
            EXPECT_TRUE(window.Program_Title->Caption().startsWith("WWW"));
        }
        EXPECT_EQ(window.grab().toImage().pixelColor(528 + 12, 312 + 10), QColor(140, 149, 86)) << "drawn";
        runToTheEnd(window);
        EXPECT_EQ(window.CurrentPage(), 3);
        expectOthersKept();
    }
}

TEST_F(UninstallerWindow, TheFilesGoOffTheWindowsThreadWhileTheBarMoves)
{
    const AppOptions settings = install("MyApp");
    // The files are spread over 30 folders by remainder, so file 31 goes to data/1. There must be
    // enough of them that the folder stage is still at work when the second tick returns.
    for (int i = 0; i < 3000; ++i)
        WriteBytes(settings.InstallPath + QString("/data/%1/file%2").arg(i % 30).arg(i), "x");
    TForm1 window(settings, own);
    window.show();
    QTest::mouseClick(window.Navigation_Uninstall, Qt::LeftButton);
    tick(window);
    window.UninstallTickTimer();
    // The tick has returned while the files are still going: the window goes on drawing.
    EXPECT_TRUE(window.Procedure().FolderStageWaiting());
    EXPECT_TRUE(window.CD->isVisible());
    // Called directly, because tick() would first wait for the folder stage to end, and the point
    // here is a tick that comes too early. It must leave the step at 2.
    window.UninstallTickTimer();
    EXPECT_EQ(window.Procedure().UninstallStep(), 2) << "ticks wait for the folder stage";
    ASSERT_TRUE(RunUntil([&] { return !window.Procedure().FolderStageWaiting(); }));
    // Before the next tick sets it: the bar moved on from the stage's notch as the files went.
    EXPECT_TRUE(RunUntil([&] { return window.Uninstall_Progress->Position() > 33; }))
        << window.Uninstall_Progress->Position();
    // The early tick did not count, so two more are still needed to reach page 3.
    for (int ticks = 0; ticks < 2; ++ticks)
        tick(window);
    EXPECT_EQ(window.CurrentPage(), 3);
    EXPECT_EQ(leftIn(settings.InstallPath), (QStringList{"InstallReport.xml", "KivsUninstaller"}));
}

TEST_F(UninstallerWindow, TheFailurePageShowsTheWholeAdviceWithTheReasonBelowIt)
{
    AppOptions settings = install("MyApp");
    // A long path: the reason still ends inside the page.
    settings.InstallPath = home + "/Programs/" + QString(120, 'x');
    // The folder has to exist. A missing one is skipped and the run then ends on the success page,
    // so the reason checked here would never appear.
    QDir().mkpath(settings.InstallPath);
    TForm1 window(settings, own);
    window.show();
    runToTheEnd(window);
    ASSERT_EQ(window.CurrentPage(), 4);
    auto* advice = window.Page_4->findChild<plat::Label*>("FailureAdvice");
    ASSERT_NE(advice, nullptr);
    const int lineHeight = QFontMetrics(advice->Font().toQFont()).height();
    // At least four lines means that the advice wraps, so the height check below covers more than
    // a single line.
    EXPECT_GE(advice->Lines().size(), 4);
    EXPECT_GE(advice->height(), advice->Lines().size() * lineHeight) << "every line of the advice in full";
    EXPECT_GE(window.FailureReason->y(), advice->y() + advice->height());
    EXPECT_TRUE(window.FailureReason->Caption().contains("not the folder this uninstaller is in"))
        << window.FailureReason->Caption().toStdString();
    // Label places are relative to the page, so this holds whether or not the slide has finished.
    EXPECT_LE(window.FailureReason->y() + window.FailureReason->height(), window.Page_4->height());
}

TEST_F(UninstallerWindow, AMissingInstallFolderIsSkippedAndTheEntryStillGoes)
{
    AppOptions settings = install("MyApp");
    settings.InstallPath = home + "/Programs/Gone";
    // Written in the same rv64 view that is checked after the run; looking in another view could
    // miss the entry.
    Reg::WriteString(plat::HKEY_LOCAL_MACHINE, UninstallKeyPath("MyApp"), "DisplayName", "MyApp", plat::rv64);
    TForm1 window(settings, own);
    window.show();
    runToTheEnd(window);
    EXPECT_EQ(window.CurrentPage(), 3);
    // A missing folder counts as success, but the page has to say so in its note, which is empty
    // after an ordinary run.
    EXPECT_TRUE(window.SuccessNote->Caption().contains("was not there")) << window.SuccessNote->Caption().toStdString();
    EXPECT_FALSE(Reg::KeyExists(plat::HKEY_LOCAL_MACHINE, UninstallKeyPath("MyApp"), plat::rv64));
    // The uninstaller's real folder is not the one in the settings, so its files must stay even
    // though the run succeeds.
    EXPECT_TRUE(QFileInfo::exists(home + "/Programs/MyApp/app"));
    QTest::mouseClick(window.Navigation_Exit, Qt::LeftButton);
    EXPECT_FALSE(window.FinalRemovalStarted());
    expectOthersKept();
}
