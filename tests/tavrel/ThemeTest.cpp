/*
 * Checks theme switching from three sides: the colour tables, the properties controls hold
 * afterwards, and the pixels they draw. The theme is switched directly through SetTheme, by
 * clicking the Settings page's check box, or by a flag file present at start. Property checks
 * compare the raw colour, which may be the symbolic clWindowText, while pixel checks need it
 * resolved to RGB. The tests that open a document write it to disk first, then run IndexDocuments
 * and only then open it by index. kiv::CurrentTheme is a namespace-level value, not held by a
 * form.
 */
#include "tavrel/Theme.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Components.h"
#include "kiv/Progress.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/HomePage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/SettingsPage.h"
#include "tavrel/SideMenu.h"
#include "tavrel/TitleBar.h"
#include "tavrel/ToolsPage.h"
#include "tavrel/tools/FileSize.h"
#include "tavrel/tools/ColorPicker.h"
#include "tavrel/tools/KeyPressDetector.h"
#include "tavrel/tools/TimeConverter.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace windowtest;
using tavrel::TForm1;

namespace {

// Runs pending events first, so that queued repaints and layout changes from a theme switch are
// done before the widget is rendered. The image is in device pixels, so the coordinates used by
// the probes match widget coordinates at a scale factor of 1.
QImage grabbed(QWidget* widget)
{
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

plat::TColor pixelAt(const QImage& image, int x, int y)
{
    return plat::FromQColor(image.pixelColor(x, y));
}

plat::TColor pixelOf(QWidget* widget, int x, int y)
{
    return pixelAt(grabbed(widget), x, y);
}

// The lightest and the darkest grey level of an image: its text against its background.
std::pair<int, int> greyRange(const QImage& image)
{
    // The bounds start crossed, so the first pixel sets both. An empty image returns {0, 255},
    // which fails the light check (darkest below 40) as well as the dark one (lightest above 215).
    int lightest = 0, darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            lightest = qMax(lightest, grey);
            darkest = qMin(darkest, grey);
        }
    }
    return {lightest, darkest};
}

// The colours one theme is expected to produce, written out as literals instead of read from
// tavrel::ThemeColors, so a changed table shows up as a failure.
struct ThemeCase {
    bool light;
    plat::TColor ctrlcolor;
    plat::TColor buttoncolor;
    plat::TColor fontcolor;
    plat::TColor menuitempress;
    kiv::CCurrentTheme kitTheme;
};

const ThemeCase Dark = {false, 0x202020, 0x1A1A1A, 0xFFFFFF, 0xCDCDCD, kiv::ctDark};
const ThemeCase Light = {true, 0xF4F4F4, 0xEDEDED, plat::clWindowText, 0x000000, kiv::ctLight};

}  // namespace

TEST(ThemeTest, ValuesOfBothThemes)
{
    const tavrel::TThemeColors light = tavrel::ThemeColors(true);
    const tavrel::TThemeColors dark = tavrel::ThemeColors(false);
    EXPECT_EQ(light.ctrlcolor, 0xF4F4F4u);
    EXPECT_EQ(light.buttoncolor, 0xEDEDEDu);
    EXPECT_EQ(light.fontcolor, plat::clWindowText);
    EXPECT_EQ(light.menuitempress, 0x000000u);
    EXPECT_TRUE(light.memobevel);
    EXPECT_EQ(dark.ctrlcolor, 0x202020u);
    EXPECT_EQ(dark.buttoncolor, 0x1A1A1Au);
    EXPECT_EQ(dark.fontcolor, 0xFFFFFFu);
    // Each channel drops by 50: 255 - 50 = 205 = 0xCD, the 0xCDCDCD written in Dark above.
    EXPECT_EQ(dark.menuitempress, kiv::ChangeColorSat(0xFFFFFF, -50));
    EXPECT_FALSE(dark.memobevel);
}

// To dark and back: what the window shows, probed on its pixels, and what its parts hold.
TEST(ThemeTest, DarkAndBackRecolourTheWholeWindow)
{
    WriteBytes(Documents("document1.doc"), "A title\r\n0\r\nSome text\r\n");
    TForm1 form;
    form.show();
    form.DocumentIndex->IndexDocuments();
    // Controls a page adds later take the theme by their kind too.
    auto* edit = new QLineEdit(form.UI_Home);
    edit->setGeometry(30, 300, 200, 26);
    auto* memo = new QPlainTextEdit(form.UI_Home);
    memo->setGeometry(30, 340, 200, 60);

    for (const ThemeCase& c : {Dark, Light}) {
        SCOPED_TRACE(c.light ? "light" : "dark");
        form.SetTheme(c.light);
        // fontcolor may be a system colour constant instead of an RGB value; palettes and pixels
        // hold real colours, so they are compared with the resolved one.
        const plat::TColor text = plat::ColorToRGB(c.fontcolor);

        // Content, side menu, and the caption strip over each.
        EXPECT_EQ(form.MainInterface->Color(), c.ctrlcolor);
        EXPECT_EQ(pixelOf(form.MainInterface, 600, 300), c.ctrlcolor);
        EXPECT_EQ(pixelOf(form.MenuBar, 120, 360), c.buttoncolor);
        const QImage strip = grabbed(form.TitleBar);
        // The menu part of the strip is 255 wide, so x = 150 falls over the menu and x = 500 over
        // the content.
        EXPECT_EQ(pixelAt(strip, 150, 15), c.buttoncolor);
        EXPECT_EQ(pixelAt(strip, 500, 15), c.ctrlcolor);
        for (const plat::Label* label : {form.TitleBar->Menu_M, form.TitleBar->Menu_MA, form.TitleBar->Menu_C})
            EXPECT_EQ(label->Color(), c.ctrlcolor) << label->objectName().toStdString();
        // The close label spans the last 46 pixels of the 937-wide strip; 4 pixels from the right
        // and 2 from the top lands on its background, clear of the glyph.
        EXPECT_EQ(pixelAt(strip, 937 - 4, 2), c.ctrlcolor);

        // Every label writes in the font colour; the page title shows it.
        for (const plat::Label* label : form.findChildren<plat::Label*>())
            EXPECT_EQ(label->Font().Color(), c.fontcolor) << label->objectName().toStdString();
        // Only the extreme that belongs to the text is tested. Anti-aliasing blends glyph edges
        // with the background, so the limits 40 and 215 leave room short of pure black and white.
        const auto [lightest, darkest] = greyRange(grabbed(form.PageTitle));
        if (c.light)
            EXPECT_LT(darkest, 40);
        else
            EXPECT_GT(lightest, 215);

        for (const kiv::CButton* button : form.MenuBar->MenuButtons())
            EXPECT_EQ(button->Colors()->Down(), c.menuitempress) << button->objectName().toStdString();
        EXPECT_EQ(form.UI_Settings->ThemeOpt->Font().Color(), c.fontcolor);
        // The caption, right of the box.
        const QImage boxImage = grabbed(form.UI_Settings->CustomTitleBarToggle);
        // Cuts off the left 30 pixels, where the box itself is drawn; its own light and dark
        // pixels could otherwise satisfy the check without a readable caption.
        const auto [boxLightest, boxDarkest] = greyRange(boxImage.copy(30, 0, boxImage.width() - 30, boxImage.height()));
        if (c.light)
            EXPECT_LT(boxDarkest, 40);
        else
            EXPECT_GT(boxLightest, 215);
        EXPECT_EQ(kiv::CurrentTheme, c.kitTheme);

        // The one-line edit and the memo added by a page.
        EXPECT_EQ(plat::FromQColor(edit->palette().color(QPalette::Base)), c.ctrlcolor);
        EXPECT_EQ(plat::FromQColor(edit->palette().color(QPalette::Text)), text);
        EXPECT_EQ(pixelOf(memo, 100, 30), c.ctrlcolor);

        // The document list's rows.
        form.MenuClick(form.MenuBar->Documents_1);
        QListView* list = form.UI_Documents->DocList;
        // Row rectangles come from the list's layout, so its page has to be open first. They are
        // in viewport coordinates, which is why the viewport is grabbed below and not the list.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        ASSERT_TRUE(row.isValid());
        EXPECT_EQ(pixelOf(list->viewport(), row.left() + 4, row.center().y()), c.ctrlcolor);

        // The editor: a flat bevel in the light theme, none in the dark one.
        form.UI_Editor->OpenDocument(0, 0);
        QPlainTextEdit* editor = form.UI_Editor->Memo;
        const QImage box = grabbed(editor);
        // The outermost left column at mid-height holds the frame if there is one; without a bevel
        // it shows the editor's background.
        const plat::TColor edge = pixelAt(box, 0, box.height() / 2);
        EXPECT_EQ(pixelAt(box, box.width() / 2, box.height() - 6), c.ctrlcolor);
        if (c.light)
            EXPECT_EQ(edge, plat::ColorToRGB(tavrel::MemoBevelColor));
        else
            EXPECT_EQ(edge, c.ctrlcolor);
        // Back to the page holding the added edit and memo, so the second pass starts as the first
        // did.
        form.MenuClick(form.MenuBar->Home_1);
    }
}

// The Tools page's back button, the colour picker's copy button and bar, the folder size's
// bar and the six tool buttons take the theme's colours.
TEST(ThemeTest, ToolsPageControls)
{
    TForm1 form;
    tavrel::TToolsPage& tools = *form.UI_Tools;
    const kiv::CProgress* sizeAnim = tools.FileFolderSize->Size_Anim_1;
    const QList<kiv::CButton*> shaded{tools.toolback, tools.ColorPick->CopyColorBt};

    form.SetTheme(false);
    // The shades step down by 5 per channel: 0xFF, 0xFA, 0xF5 for the font colour and 0x1A, 0x15,
    // 0x10 for the button colour.
    for (const kiv::CButton* button : shaded) {
        EXPECT_EQ(button->Colors()->Leave(), 0xFFFFFFu);
        EXPECT_EQ(button->Colors()->Enter(), 0xFAFAFAu);
        EXPECT_EQ(button->Colors()->Down(), 0xF5F5F5u);
    }
    EXPECT_EQ(tools.ColorPick->CColorBright1->BackGroundColor(), 0x202020u);
    EXPECT_EQ(sizeAnim->ProgressbarOptions()->BorderColor(), 0x202020u);
    for (const kiv::CButton* tool : tools.ToolButtons()) {
        EXPECT_EQ(tool->Color(), 0x202020u);
        EXPECT_EQ(tool->Pen()->Color(), 0x202020u);
        EXPECT_EQ(tool->TextColors()->Leave(), 0xFFFFFFu);
        EXPECT_EQ(tool->TextColors()->Enter(), 0xFAFAFAu);
        EXPECT_EQ(tool->TextColors()->Down(), 0xF5F5F5u);
        EXPECT_EQ(tool->Colors()->Leave(), 0x1A1A1Au);
        EXPECT_EQ(tool->Colors()->Enter(), 0x151515u);
        EXPECT_EQ(tool->Colors()->Down(), 0x101010u);
    }
    EXPECT_EQ(tools.KeyPress->KeyID->Font().Color(), 0xFFFFFFu);
    // The tools' hints stand between the text and the background.
    const auto hintGrey = [&] {
        return qGray(tools.TimeConverter->Time_Normal->palette().color(QPalette::PlaceholderText).rgb());
    };
    EXPECT_GT(hintGrey(), 0x50);
    EXPECT_LT(hintGrey(), 0xD0);

    // Light: the window-text colour, resolved to black before it is darkened.
    form.SetTheme(true);
    for (const kiv::CButton* button : shaded) {
        EXPECT_EQ(button->Colors()->Leave(), plat::clWindowText);
        // Black has nothing left to lose: 0 - 5 is held at 0 instead of wrapping around.
        EXPECT_EQ(button->Colors()->Enter(), 0x000000u);
    }
    EXPECT_EQ(tools.Tool_6->Colors()->Enter(), 0xE8E8E8u);
    EXPECT_EQ(tools.ColorPick->CColorBright1->BackGroundColor(), 0xF4F4F4u);
    EXPECT_GT(hintGrey(), 0x50);
    EXPECT_LT(hintGrey(), 0xB0);
}

// The Settings page's check boxes, clicked with the mouse.
TEST(ThemeTest, CheckBoxesClickedSwitchThemeAndTitleBar)
{
    TForm1 form;
    form.show();
    form.MenuClick(form.MenuBar->Settings_1);
    kiv::CCheckBox* theme = form.UI_Settings->ThemeOpt;
    kiv::CCheckBox* titleBar = form.UI_Settings->CustomTitleBarToggle;
    const QPoint box(10, theme->height() / 2);

    QTest::mouseClick(theme, Qt::LeftButton, {}, box);
    EXPECT_FALSE(theme->Checked());
    EXPECT_EQ(pixelOf(form.MainInterface, 600, 300), 0x202020u);
    EXPECT_EQ(pixelOf(form.MenuBar, 120, 360), 0x1A1A1Au);
    QTest::mouseClick(theme, Qt::LeftButton, {}, box);
    EXPECT_TRUE(theme->Checked());
    EXPECT_EQ(pixelOf(form.MainInterface, 600, 300), 0xF4F4F4u);

    QTest::mouseClick(titleBar, Qt::LeftButton, {}, box);
    // Changing the frameless flag makes Qt hide a window, and it has to be shown again. The events
    // are run before the checks so that this is finished; isVisible() below proves the window came
    // back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(titleBar->Checked());
    EXPECT_FALSE(form.TitleBar->isVisible());
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.isVisible());
    // The page is reached again in the re-made window and the box clicked back.
    QTest::mouseClick(form.UI_Settings->CustomTitleBarToggle, Qt::LeftButton, {}, box);
    QCoreApplication::processEvents();
    EXPECT_TRUE(titleBar->Checked());
    EXPECT_TRUE(form.TitleBar->isVisible());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.MenuBar->y(), tavrel::TTitleBar::BarHeight);
}

// A start with the theme flag shows the dark theme with the box unchecked; the next close
// keeps the flag, and checking the box again removes it.
TEST(ThemeTest, ThemeFlagRoundTripsAcrossRestarts)
{
    // The file is empty: its presence alone selects the dark theme.
    WriteBytes(Settings("theme_toggle.dat"), {});
    {
        // The first two forms live in blocks of their own, so each is destroyed before the next is
        // built, as in a restart. close() is asserted because the flag file is expected to be up
        // to date once the window has closed.
        TForm1 form;
        form.show();
        EXPECT_FALSE(form.UI_Settings->ThemeOpt->Checked());
        EXPECT_EQ(pixelOf(form.MainInterface, 600, 300), 0x202020u);
        EXPECT_EQ(pixelOf(form.MenuBar, 120, 360), 0x1A1A1Au);
        EXPECT_EQ(kiv::CurrentTheme, kiv::ctDark);
        ASSERT_TRUE(form.close());
    }
    EXPECT_TRUE(plat::FileExists(Settings("theme_toggle.dat")));
    {
        TForm1 form;
        form.show();
        EXPECT_EQ(pixelOf(form.MainInterface, 600, 300), 0x202020u);
        form.UI_Settings->ThemeOpt->Click();
        EXPECT_EQ(pixelOf(form.MainInterface, 600, 300), 0xF4F4F4u);
        ASSERT_TRUE(form.close());
    }
    EXPECT_FALSE(plat::FileExists(Settings("theme_toggle.dat")));
    TForm1 form;
    EXPECT_TRUE(form.UI_Settings->ThemeOpt->Checked());
    EXPECT_EQ(form.MainInterface->Color(), 0xF4F4F4u);
}

// The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, so swapping the colours
// changes nothing. White on black gives 1.05 / 0.05 = 21; equal colours give 1. For 0x767676 the
// luminance is about 0.181, and 1.05 / 0.231 is about 4.54.
TEST(ThemeTest, ContrastRatioFollowsTheWcagFormula)
{
    struct {
        plat::TColor a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0},
        {0xFFFFFF, 0x000000, 21.0},
        {0x777777, 0x777777, 1.0},
        {0x767676, 0xFFFFFF, 4.54},  // the grey that just passes for text on white
        {0x5A5A5A, 0x202020, 2.36},  // the grey glyph on dark that could not be read
    };
    for (const auto& c : cases)
        EXPECT_NEAR(tavrel::ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << ' ' << c.b;
}

TEST(ThemeTest, UndesignedPartsAreReadableInBothThemes)
{
    // Two hundred lines overflow the 560-pixel window, which gives the editor a scroll bar with a
    // short handle and a long stretch of bare groove to probe.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line of text\r\n";
    WriteBytes(Documents("document1.doc"), QByteArray("Title\r\n0\r\n") + text.c_str());
    TForm1 form;
    form.resize(900, 560);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.DocumentIndex->IndexDocuments();
    form.UI_Editor->OpenDocument(0, 0);
    QScrollBar* bar = form.UI_Editor->Memo->verticalScrollBar();

    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        form.SetTheme(light);
        const tavrel::TThemeColors theme = tavrel::ThemeColors(light);
        const tavrel::TThemeExtras extras = tavrel::ThemeExtras(light);
        // The named colours stay the design's.
        EXPECT_EQ(form.MainInterface->Color(), theme.ctrlcolor);
        EXPECT_EQ(form.MenuBar->Color(), theme.buttoncolor);
        EXPECT_EQ(form.MenuBar->Home_1->Colors()->Down(), theme.menuitempress);

        // Menu captions are text; the glyph buttons sit on the content or the menu.
        for (const plat::TColor under : {theme.ctrlcolor, theme.buttoncolor}) {
            // 4.5 is the WCAG AA minimum for normal text; 3.0, used below for the drawn glyph and
            // the scroll handle, is the one for graphics and large text.
            EXPECT_GE(tavrel::ContrastRatio(extras.glyph, under), 4.5);
            EXPECT_GE(tavrel::ContrastRatio(extras.glyphHover, under), 4.5);
        }
        for (kiv::CButton* button : {form.UI_Home->StartSearch, form.UI_Documents->RefreshDocs, form.MenuBar->Editor_Close,
                                     form.MenuBar->Home_1, form.MenuBar->Menu_1, form.UI_Editor->Tl_Save}) {
            EXPECT_EQ(button->Colors()->Leave(), extras.glyph) << button->objectName().toStdString();
            EXPECT_EQ(button->Colors()->Enter(), extras.glyphHover) << button->objectName().toStdString();
        }
        // The search button's glyph as drawn.
        const QImage search = grabbed(form.UI_Home->StartSearch);
        // Keeps the best contrast found on a pixel: glyph edges are blended with the background,
        // so only the cores of the strokes come near the full colour.
        double best = 0;
        for (int y = 0; y < search.height(); ++y)
            for (int x = 0; x < search.width(); ++x)
                best = std::max(best, tavrel::ContrastRatio(pixelAt(search, x, y), theme.ctrlcolor));
        EXPECT_GE(best, 3.0);

        const QColor placeholder = form.UI_Home->searchbox->palette().color(QPalette::PlaceholderText);
        EXPECT_GE(tavrel::ContrastRatio(plat::FromQColor(placeholder), theme.ctrlcolor), 4.5);

        // The scroll bar: its groove close to the page, its handle standing out from the groove.
        const QImage scroll = grabbed(bar);
        ASSERT_GT(scroll.height(), 100);
        const int x = scroll.width() / 2;
        // The document has not been scrolled since it was opened, so the handle sits at the top
        // and a point three quarters down is bare groove. The handle is then searched for in the
        // upper half.
        const plat::TColor groove = pixelAt(scroll, x, scroll.height() * 3 / 4);
        EXPECT_LT(tavrel::ContrastRatio(groove, theme.ctrlcolor), 1.5) << std::hex << groove;
        double handle = 0;
        for (int y = 0; y < scroll.height() / 2; ++y)
            handle = std::max(handle, tavrel::ContrastRatio(pixelAt(scroll, x, y), groove));
        EXPECT_GE(handle, 3.0);
    }
}
