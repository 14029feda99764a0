/*
 * Drives the Tools page through real mouse clicks and checks which grid, panel and title it shows
 * and where they stand. A click on a grid button opens a panel and starts a slide-in, and the back
 * button starts a slide-back; the tests run the ticks of both by calling the timer handlers
 * themselves, so positions can be checked between ticks. Both slides share the counter toolanp,
 * which is why their order matters. Tests of the page alone use a fake host, while those that need
 * the menu, the clipboard or the banner build the whole window.
 */
#include "tavrel/ToolsPage.h"

#include "FakePageHost.h"
#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Align.h"
#include "platform/Bitmap.h"
#include "platform/Label.h"
#include "tavrel/MainWindow.h"
#include "tavrel/Notifications.h"
#include "tavrel/SideMenu.h"
#include "tavrel/tools/ColorPicker.h"
#include "tavrel/tools/FileSize.h"
#include "tavrel/tools/KeyPressDetector.h"
#include "tavrel/tools/TimeConverter.h"
#include "tavrel/tools/ToolEdit.h"
#include "tavrel/tools/ToolPanel.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace windowtest;
using tavrel::TForm1;
using tavrel::TToolsPage;

namespace {

// The Tools page alone on a fake host, as large as the window shows it.
struct ToolsPageFixture : ::testing::Test {
    FakePageHost host;
    // Owns the page in the tests without a window. It stays null in ToolsWindowFixture, whose
    // SetUp replaces this one, so tests go through page, which is set in both.
    std::unique_ptr<TToolsPage> alone;
    TToolsPage* page = nullptr;

    void SetUp() override
    {
        alone = std::make_unique<TToolsPage>(host, nullptr);
        page = alone.get();
        page->resize(682, 441);
        page->show();
        QCoreApplication::processEvents();
    }

    // The point lies inside a 207 by 40 grid button. No tick is run here, so after open() the
    // slide still stands at its start; call slideIn() when a test needs the end positions.
    void open(kiv::CButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(100, 20));
    }
    // Runs the handler until it switches its own timer off. RunTicks gives up after 1000 ticks, so
    // a slide that does not end shows up as a wrong count and not as a hang.
    void slideIn() { RunTicks(page->ToolAnim, [&] { page->ToolAnimTimer(); }); }
    int slideBack() { return RunTicks(page->ToolBackAnim, [&] { page->ToolBackAnimTimer(); }); }
    int holderMargin() const { return plat::Margins(page->ToolHolder).Left; }
    // Asks for isHidden and not isVisible: a panel that is itself shown still counts as shown when
    // something around it is hidden. The order is that of ToolPanels(), which the tests match with
    // the order of the buttons.
    QList<bool> panelsShown() const
    {
        QList<bool> shown;
        for (tavrel::TToolPanel* panel : page->ToolPanels())
            shown << !panel->isHidden();
        return shown;
    }
    // isVisible also needs the parents to be visible, so this is false while the page itself is
    // hidden.
    bool toolOpen() const { return page->ToolsHolder->isVisible(); }
};

// The Tools page in the window, for what it shares with the rest of it: the menu, the banner.
struct ToolsWindowFixture : ToolsPageFixture {
    // The window owns the page used here, so page is valid just as long as form is.
    std::unique_ptr<TForm1> form;

    // Does not call the base SetUp. The menu click has to come before the test body, because the
    // visibility checks need the Tools page to be the one on show.
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->MenuClick(form->MenuBar->Tools_1);
        page = form->UI_Tools;
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ToolsPageFixture, GridOfSixButtons)
{
    EXPECT_FALSE(toolOpen());
    EXPECT_TRUE(page->ToolsMenu->isVisible());
    EXPECT_EQ(page->tooltitle->Caption(), QStringLiteral("Program Tools"));
    EXPECT_EQ(page->tooltitle->Left(), 40);
    EXPECT_EQ(page->ToolIcons->geometry(), QRect(35, 64, 462, 305));
    // Listed in the order of ToolButtons(), two to a row. The rows start at 0, 45 and 91, so the
    // second step is one pixel larger than the first, and the bounds are compared exactly.
    const struct {
        const char* caption;
        QRect bounds;
    } cases[] = {
        {"Color Picker", {5, 0, 207, 40}},          {"🌠 Icon Selector", {237, 0, 207, 40}},
        {"🅰 Keypress Detector", {5, 45, 207, 40}}, {"⌚ Time Converter", {237, 45, 207, 40}},
        {"📁 File Folder Calc", {5, 91, 207, 40}},  {"⌨ Smart Text Replace", {237, 91, 207, 40}},
    };
    const QList<kiv::CButton*> buttons = page->ToolButtons();
    for (int i = 0; i < 6; ++i) {
        // The tag is the position plus one, and ToolClick picks the panel by it;
        // UnknownTagShowsNoPanel covers a tag outside 1 to 6.
        EXPECT_EQ(buttons[i]->Tag(), i + 1);
        EXPECT_EQ(buttons[i]->Text(), QString::fromUtf8(cases[i].caption));
        EXPECT_EQ(buttons[i]->geometry(), cases[i].bounds) << cases[i].caption;
        EXPECT_EQ(buttons[i]->UseAccentColor(), kiv::acNone);
        EXPECT_EQ(buttons[i]->Allignment(), plat::taLeftJustify);
    }
    // This is the one caption without a symbol in its text, so the button needs a picture.
    EXPECT_NE(page->Tool_1->BPicture().Graphic(), nullptr);
}

TEST_F(ToolsPageFixture, EachButtonOpensItsPanelWithItsNameAndTheSlide)
{
    const QList<kiv::CButton*> buttons = page->ToolButtons();
    for (int i = 0; i < 6; ++i) {
        // There is no click on back between the rounds, so from the second round on the click must
        // also hide the panel opened before and put the slide back to its start.
        open(buttons[i]);
        EXPECT_TRUE(toolOpen());
        QList<bool> expected(6, false);
        expected[i] = true;
        EXPECT_EQ(panelsShown(), expected) << i;
        EXPECT_EQ(page->ToolName->Caption(), buttons[i]->Text());
        // The start of the slide-in.
        EXPECT_EQ(page->toolback->Left(), 5);
        EXPECT_EQ(page->ToolName->Left(), 30);
        EXPECT_EQ(holderMargin(), 0);
        EXPECT_EQ(page->toolanp, 0);
        EXPECT_TRUE(page->ToolAnim->Enabled());
        EXPECT_EQ(page->ToolAnim->Interval(), 10);
        // Ten ticks move the back button from 5 to 25, two pixels a tick, the name from 30 to 70,
        // four a tick, and the holder's margin from 0 to 20. A change to the step or to the count
        // breaks the end positions below.
        EXPECT_EQ(RunTicks(page->ToolAnim, [&] { page->ToolAnimTimer(); }), 10);
        EXPECT_EQ(page->toolback->Left(), 25);
        EXPECT_EQ(page->ToolName->Left(), 70);
        EXPECT_EQ(holderMargin(), 20);
        // The open tool fills the holder below the title.
        EXPECT_EQ(page->ToolHolder->geometry().topLeft(), QPoint(20, 80));
        EXPECT_EQ(page->ToolPanels()[i]->geometry(), QRect(QPoint(0, 0), page->ToolHolder->size()));
    }
}

TEST_F(ToolsPageFixture, ItsScrollBoxesScrollWithTheWindowsWheelRule)
{
    // The fake host notes the scroll boxes the page registers. A new panel has to be registered as
    // well, or the loop over ToolPanels() fails.
    EXPECT_TRUE(host.hooked.contains(page->ToolsMenu));
    EXPECT_TRUE(host.hooked.contains(page->ToolsHolder));
    for (tavrel::TToolPanel* panel : page->ToolPanels())
        EXPECT_TRUE(host.hooked.contains(panel)) << panel->objectName().toStdString();
}

TEST_F(ToolsPageFixture, UnknownTagShowsNoPanel)
{
    // Opens a known tool first, so that the stray click has a panel to hide; with none open the
    // check would prove little.
    open(page->Tool_2);
    slideIn();
    kiv::CButton stray(page);
    stray.SetTag(9);
    stray.SetText(QStringLiteral("stray"));
    // Calls the handler directly with a button that is not in the grid. The title comes from the
    // sender's text, so it changes even though tag 9 matches no panel.
    page->ToolClick(&stray);
    EXPECT_TRUE(toolOpen());
    EXPECT_EQ(panelsShown(), QList<bool>(6, false));
    EXPECT_EQ(page->ToolName->Caption(), QStringLiteral("stray"));
}

TEST_F(ToolsPageFixture, BackSlidesTheGridBackToItsPlace)
{
    open(page->Tool_4);
    slideIn();
    QTest::mouseClick(page->toolback, Qt::LeftButton, {}, QPoint(17, 17));
    EXPECT_FALSE(toolOpen());
    // The slide-back counts this down from 10, which gives the ten ticks below. The title goes
    // from 70 to 40, three pixels a tick, and the grid from 45 to 35, one a tick.
    EXPECT_EQ(page->toolanp, 10);
    // The grid's title starts where the tool's name ended its slide-in, so the two headings seem
    // to be one moving text.
    EXPECT_EQ(page->tooltitle->Left(), 70);
    EXPECT_EQ(page->ToolIcons->Left(), 45);
    EXPECT_EQ(page->ToolBackAnim->Interval(), 10);
    EXPECT_EQ(slideBack(), 10);
    EXPECT_EQ(page->tooltitle->Left(), 40);
    EXPECT_EQ(page->ToolIcons->Left(), 35);
}

TEST_F(ToolsPageFixture, SecondToolWithoutBackRestartsTheSlide)
{
    open(page->Tool_1);
    slideIn();
    open(page->Tool_3);
    EXPECT_EQ(panelsShown(), QList<bool>({false, false, true, false, false, false}));
    EXPECT_EQ(page->toolback->Left(), 5);
    EXPECT_EQ(page->ToolName->Left(), 30);
    EXPECT_EQ(holderMargin(), 0);
    EXPECT_EQ(page->ToolName->Caption(), QStringLiteral("🅰 Keypress Detector"));
}

TEST_F(ToolsPageFixture, BackDuringTheSlideInSharesTheCounter)
{
    open(page->Tool_1);
    // Three of the ten steps: the name has moved from 30 to 30 + 3 * 4 = 42 when back is clicked.
    for (int k = 0; k < 3; ++k)
        page->ToolAnimTimer();
    ASSERT_EQ(page->ToolName->Left(), 42);
    page->toolbackClick(page->toolback);
    // The slide-back starts where the name had got to.
    EXPECT_EQ(page->tooltitle->Left(), 42);
    // The slide-in takes one more step and stops.
    page->ToolAnimTimer();
    EXPECT_FALSE(page->ToolAnim->Enabled());
    EXPECT_EQ(page->toolback->Left(), 5 + 4 * 2);
    // The count fits a counter put to 10 by the back click and raised to 11 by the last slide-in
    // step. At three pixels a tick the title moves 33 to the left, and the grid moves 11.
    EXPECT_EQ(slideBack(), 11);
    EXPECT_EQ(page->tooltitle->Left(), 42 - 33);
    EXPECT_EQ(page->ToolIcons->Left(), 45 - 11);
}

TEST_F(ToolsWindowFixture, LeavingThePageKeepsTheOpenTool)
{
    open(page->Tool_5);
    slideIn();
    form->MenuClick(form->MenuBar->Home_1);
    EXPECT_FALSE(page->isVisible());
    form->MenuClick(form->MenuBar->Tools_1);
    // Hiding the page must not close the tool. This holds again only once the menu has brought the
    // page back, since toolOpen() depends on the parents.
    EXPECT_TRUE(toolOpen());
    EXPECT_TRUE(page->FileFolderSize->isVisible());
    EXPECT_EQ(page->ToolName->Caption(), QStringLiteral("📁 File Folder Calc"));
    // The end position of the slide-in: coming back to the page does not start the slide again.
    EXPECT_EQ(page->toolback->Left(), 25);
}

// The key code reaches the clipboard from the code itself and from every warning line.
TEST_F(ToolsWindowFixture, KeyIDClickCopiesTheKeyCodeWithTheBanner)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text in the clipboard, so that the empty text expected below can come only from a
    // copy.
    clipboard->setText(QStringLiteral("before"));
    tavrel::TNotifications& banner = *form->Notifications;

    // Before any key the copied text is empty, and the banner shows all the same.
    open(page->Tool_3);
    QTest::mouseClick(page->KeyPress->KeyID, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clipboard->text(), QString());
    EXPECT_TRUE(banner.animui->isVisible());
    EXPECT_EQ(banner.animui->Text(), QStringLiteral("📋Copied to clipboard"));
    EXPECT_EQ(banner.animui->Colors()->Leave(), 12940567u);

    tavrel::TToolEdit* box = page->KeyPress->KeyTestRead;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F5);
    QTest::mouseClick(page->KeyPress->KeyID, Qt::LeftButton, {}, QPoint(10, 10));
    // 116 is the Windows virtual-key code of F5, which differs from Qt's own value for the key.
    EXPECT_EQ(clipboard->text(), QStringLiteral("116"));

    QTest::keyClick(box, Qt::Key_QuoteDbl, Qt::ShiftModifier);
    // The caption shows the character typed, while the key code behind it, 222, is what the copies
    // further down must deliver.
    EXPECT_EQ(page->KeyPress->KeyResult->Caption(), QStringLiteral("You are pressing: \""));
    // The colour picker's warning copies the key code, not its own text.
    open(page->Tool_1);
    tavrel::TColorPickerTool& picker = *page->ColorPick;
    // The key check looks at the text before the key goes in, so an empty box makes the first
    // digit raise the warning.
    picker.ColorDEc->clear();
    picker.ColorDEc->setFocus();
    QTest::keyClick(picker.ColorDEc, Qt::Key_1);
    ASSERT_TRUE(picker.warn_color_text->isVisible());
    QTest::mouseClick(picker.warn_color_text, Qt::LeftButton, {}, QPoint(5, 5));
    // The 1 typed into the picker left the code alone: the last key pressed in the detector's own
    // box still counts.
    EXPECT_EQ(clipboard->text(), QStringLiteral("222"));

    open(page->Tool_4);
    tavrel::TTimeConverterTool& time = *page->TimeConverter;
    time.Time_Unix->setFocus();
    QTest::keyClick(time.Time_Unix, Qt::Key_Return);
    // The clipboard already holds 222 from the click before; without this reset the next check
    // would pass even if nothing were copied.
    clipboard->setText(QStringLiteral("before"));
    QTest::mouseClick(time.warn_time_icon, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clipboard->text(), QStringLiteral("222"));

    // The colour picker's copy button goes through the same clipboard and banner.
    open(page->Tool_1);
    // Set without pressing Enter: the button copies what stands in the box, not the colour loaded
    // last.
    picker.ColorDEc->setText(QStringLiteral("8421504"));
    QTest::mouseClick(picker.CopyColorBt, Qt::LeftButton, {}, QPoint(16, 15));
    EXPECT_EQ(clipboard->text(), QStringLiteral("8421504"));
    EXPECT_EQ(form->Notifications->inimsg, 0);
}

TEST_F(ToolsWindowFixture, SmallWindowScrollsTheToolInsteadOfCuttingItOff)
{
    form->resize(800, 500);
    open(page->Tool_1);
    slideIn();
    QCoreApplication::processEvents();
    tavrel::TColorPickerTool* picker = page->ColorPick;
    // The content keeps its 310 pixels when the visible part is lower, and the difference is what
    // makes the scroll bar appear.
    EXPECT_LT(picker->viewport()->height(), 310);
    EXPECT_GE(picker->Content->height(), 310);
    EXPECT_TRUE(picker->verticalScrollBar()->isVisible());
}

// The colour picker's button shows a round hue disc on a clear ground: no opaque square
// around it, whichever theme the button is drawn in.
TEST_F(ToolsPageFixture, TheColourPickersPictureIsADiscOnAClearGround)
{
    // The cast gives null for any other kind of graphic, and the assertion then ends the test
    // before the picture is used.
    const auto* picture = dynamic_cast<const plat::Bitmap*>(page->Tool_1->BPicture().Graphic());
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->ToImage();
    ASSERT_TRUE(image.hasAlphaChannel());
    const int last = image.width() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 4)), 255);
    // Counts pixels that are both pure white and fully opaque. The corners alone would miss white
    // left between them and the disc.
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += (image.pixel(x, y) | 0xFF000000u) == 0xFFFFFFFFu && qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    EXPECT_EQ(white, 0);
}

// The banner lies over the bottom of the content area: the open tool keeps its size, so a tool
// that fits shows no scroll bar while "Copied" shows.
TEST_F(ToolsWindowFixture, TheBannerLeavesTheOpenToolAsItIs)
{
    form->resize(937, 560);
    open(page->Tool_1);
    slideIn();
    QCoreApplication::processEvents();
    tavrel::TColorPickerTool* picker = page->ColorPick;
    // A precondition: if the tool did not fit before the banner came, the missing scroll bar at
    // the end would prove nothing.
    ASSERT_GE(picker->viewport()->height(), 310);
    const QRect before = picker->geometry();
    QTest::mouseClick(picker->CopyColorBt, Qt::LeftButton, {}, QPoint(16, 15));
    QCoreApplication::processEvents();
    tavrel::TNotifications& banner = *form->Notifications;
    ASSERT_TRUE(banner.animui->isVisible());
    // Runs the banner's timer by hand until it stands at its full size, where it would take the
    // most room from the tool.
    for (int tick = 0; tick < 100; ++tick)
        banner.MessageClipTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(banner.animui->Height(), 40);
    // QRect::bottom() is the last row inside the rectangle, so height minus 6 leaves five free
    // rows below the banner.
    EXPECT_EQ(banner.animui->geometry().bottom(), banner.animui->parentWidget()->height() - 6);
    EXPECT_GT(banner.animui->Width(), 400);
    EXPECT_EQ(picker->geometry(), before);
    EXPECT_FALSE(picker->verticalScrollBar()->isVisible());
}
