// The themed form: its colours from the theme, the fade and its exact end, the theme-change
// event, the children's updates, the caption strip, the transparency and the smoke overlay,
// and its destruction while a fade runs.
#include "kivfx/Forms.h"

#include "ThemeFixture.h"
#include "kiv/Animations.h"
#include "kivfx/ThemeManager.h"
#include "platform/Shell.h"
#include "platform/Windowing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <set>
#include <vector>

namespace {

using namespace kivfx;
using kivfxtest::RunUntil;

// The inherited TearDown stops running animations, so the checks on TIntAni::RunningCount() do not
// count a fade left by an earlier test.
class FormsTest : public kivfxtest::ThemeTest {};

// A themed child that records the order of its updates.
class Recorder : public QWidget, public FXControl {
public:
    // The log is held by reference, so it has to outlive the widget, which Qt deletes together
    // with its parent.
    Recorder(QWidget* parent, std::vector<int>& log, int id) : QWidget(parent), log_(log), id_(id) {}
    bool IsContainer() const override { return false; }
    void UpdateTheme(bool) override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

// Builds the expected strip colours with PrepareCustomTitleBar itself, whose numbers the colour
// tests check. A comparison with it therefore tests only which background and foreground reached
// the strip.
FXTitleBarColors shadesOf(plat::TColor background, plat::TColor foreground)
{
    FXTitleBarColors colors;
    PrepareCustomTitleBar(colors, background, foreground);
    return colors;
}

TEST_F(FormsTest, HiddenFormTakesItsThemeAtOnce)
{
    FXForm form;
    EXPECT_EQ(form.Color(), 0xF3F3F3u);
    ASSERT_NE(form.TTlCtrl, nullptr);
    EXPECT_EQ(form.TTlCtrl->Colors(), shadesOf(0xF3F3F3, 0x1B1B1A));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.MicaEffect());
    // The effect makes the whole window slightly translucent, 251 / 255 or about 0.984, and
    // switching it off brings back full opacity.
    EXPECT_NEAR(form.windowOpacity(), 251.0 / 255.0, 1e-3);
    form.SetMicaEffect(false);
    EXPECT_EQ(form.windowOpacity(), 1.0);

    // The form has not been shown, so the new colours must be in place when SetDarkMode returns,
    // with no animation started.
    manager->SetDarkMode(fdsForceDark);
    EXPECT_EQ(form.Color(), 0x202020u);
    EXPECT_EQ(form.TTlCtrl->Colors(), shadesOf(0x202020, 0xFFFFFF));
    EXPECT_EQ(kiv::TIntAni::RunningCount(), 0);
}

TEST_F(FormsTest, ThemeChangeEventComesFirstWithItsReason)
{
    FXForm form;
    struct Call {
        FXThemeType reason;
        bool dark;
        plat::TColor accent;
        plat::TColor colourThen;
    };
    std::vector<Call> calls;
    // The handler reads form.Color() itself, because a hidden form already has its new colour by
    // the time SetDarkMode returns.
    form.SetOnThemeChange([&](QObject* sender, FXThemeType reason, bool dark, plat::TColor accent) {
        EXPECT_EQ(sender, &form);
        calls.push_back({reason, dark, accent, form.Color()});
    });
    // A direct call to UpdateTheme reports fttRedraw, a mode change through the manager
    // fttAppTheme.
    form.UpdateTheme(true);
    manager->SetDarkMode(fdsForceDark);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].reason, fttRedraw);
    EXPECT_FALSE(calls[0].dark);
    EXPECT_EQ(calls[0].accent, manager->AccentColor());
    EXPECT_EQ(calls[1].reason, fttAppTheme);
    EXPECT_TRUE(calls[1].dark);
    EXPECT_EQ(calls[1].colourThen, 0xF3F3F3u);  // before any colour changed
}

TEST_F(FormsTest, CustomColoursReplaceTheManagers)
{
    FXForm form;
    // With red in the low byte, 0x00FF00 is green and 0x0000FF is red. Both are stored at once but
    // stay without effect until the set is enabled and the theme is updated again.
    form.CustomColors()->SetLightBackGround(0x00FF00);
    form.CustomColors()->SetLightForeGround(0x0000FF);
    form.UpdateTheme(false);
    EXPECT_EQ(form.Color(), 0xF3F3F3u);  // not enabled yet
    form.CustomColors()->SetEnabled(true);
    form.UpdateTheme(false);
    EXPECT_EQ(form.Color(), 0x00FF00u);
    EXPECT_EQ(form.TTlCtrl->Colors().ForegroundColor, 0x0000FFu);
}

TEST_F(FormsTest, VisibleFormFadesAndEndsOnTheExactColour)
{
    FXForm form;
    form.resize(200, 100);
    form.show();
    // The wait below samples the colour on every pass, and the set keeps each shade once. More
    // than three shades means at least two between the start and the end colour, which a jump
    // without a fade could not give.
    std::set<plat::TColor> seen;
    manager->SetDarkMode(fdsForceDark);
    EXPECT_EQ(form.Color(), 0xF3F3F3u);  // the fade has only started
    ASSERT_TRUE(RunUntil([&] {
        seen.insert(form.Color());
        return form.Color() == 0x202020u && kiv::TIntAni::RunningCount() == 0;
    }));
    // Steps in between, and the end exact although the last blend step is 94 %.
    EXPECT_GT(seen.size(), 3u);
    EXPECT_EQ(form.TTlCtrl->Colors(), shadesOf(0x202020, 0xFFFFFF));
}

TEST_F(FormsTest, NewerFadeWins)
{
    FXForm form;
    form.resize(200, 100);
    form.show();
    manager->SetDarkMode(fdsForceDark);
    // Lets the fade to dark get under way before the opposite one replaces it.
    QCoreApplication::processEvents();
    manager->SetDarkMode(fdsForceLight);
    ASSERT_TRUE(RunUntil([&] { return kiv::TIntAni::RunningCount() == 0; }));
    // One more pass runs whatever the older fade may still have queued, so a late step towards
    // dark would show in the colour.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Color(), 0xF3F3F3u);
}

TEST_F(FormsTest, DirectThemedChildrenUpdateInOrder)
{
    std::vector<int> log;
    struct Designed : FXForm {
        // DeferInit puts the form's setup off until InitForm(), which has to come after the
        // children are made: the log shows that each direct child was updated once by it. The log
        // is declared before the form and so outlives the children that write to it.
        Designed(std::vector<int>& log) : FXForm(nullptr, DeferInit{})
        {
            new Recorder(this, log, 1);
            auto* plain = new QWidget(this);
            new Recorder(plain, log, 99);  // not a direct child: its parent passes it on, or not
            new Recorder(this, log, 2);
            InitForm();
        }
    } form(log);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    log.clear();
    // With false the form leaves its children alone; with true it passes the update on to them in
    // the order they were created.
    form.UpdateTheme(false);
    EXPECT_TRUE(log.empty());
    form.UpdateTheme(true);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(FormsTest, OldSystemHasNoCustomTitleBar)
{
    // The version has to be set before the form is built, because the caption strip is made or
    // left out during construction. Where it is left out TTlCtrl stays null, so code using it must
    // check first. TearDown resets the version.
    plat::Shell::SetSystemVersionForTesting({5, 1});
    FXForm form;
    EXPECT_FALSE(form.EnableTitlebar());
    EXPECT_EQ(form.TTlCtrl, nullptr);
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    manager->SetDarkMode(fdsForceDark);
    EXPECT_EQ(form.Color(), 0x202020u);
}

TEST_F(FormsTest, CaptionButtonsAct)
{
    FXForm form;
    form.resize(400, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    FXTitleBarPanel* bar = form.TTlCtrl;
    EXPECT_EQ(bar->width(), 400);
    // The probes step left from the right edge by 50 pixels: 380 hits close, 330 maximize and 280
    // minimize, while 100 is bare caption.
    EXPECT_EQ(bar->ButtonAt(QPoint(380, 10)), FXTitleBarPanel::btClose);
    EXPECT_EQ(bar->ButtonAt(QPoint(330, 10)), FXTitleBarPanel::btMaximize);
    EXPECT_EQ(bar->ButtonAt(QPoint(280, 10)), FXTitleBarPanel::btMinimize);
    EXPECT_EQ(bar->ButtonAt(QPoint(100, 10)), FXTitleBarPanel::btNone);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(330, 10));
    EXPECT_TRUE(RunUntil([&] { return form.isMaximized(); }));
    // The form has been maximized by now and its strip may be wider, so the close button is looked
    // up instead of clicked at the fixed 380.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ButtonRect(FXTitleBarPanel::btClose).center());
    EXPECT_FALSE(form.isVisible());
}

// A panel filling the form takes every press on it, so the edges resize through grips laid
// over it; a form of fixed size has none.
TEST_F(FormsTest, EdgesResizeTheFormThroughAPanelThatCoversThem)
{
    FXForm form;
    form.setGeometry(100, 100, 400, 200);
    auto* content = new QWidget(&form);
    content->setGeometry(form.rect());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Two pixels inside the bottom right corner the topmost child must be a grip, although the
    // panel covers the same spot.
    QWidget* corner = form.childAt(form.width() - 2, form.height() - 2);
    ASSERT_NE(corner, content);
    EXPECT_EQ(corner->cursor().shape(), Qt::SizeFDiagCursor);
    const QPoint start = corner->rect().center();
    QTest::mousePress(corner, Qt::LeftButton, {}, start);
    // The positions are relative to the grip. Moving 30 right and 20 down makes 400 x 200 into 430
    // x 220 while the top left corner stays at 100, 100.
    QTest::mouseMove(corner, start + QPoint(30, 20));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, start + QPoint(30, 20));
    // The offscreen desktop cannot resize windows itself, so the grip follows the mouse.
    EXPECT_EQ(form.geometry(), QRect(100, 100, 430, 220));

    form.setFixedSize(400, 200);
    // Lets the change to a fixed size take effect. childAt passes over hidden widgets, so the
    // panel is found again once no grip is shown there.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.childAt(form.width() - 2, form.height() - 2), content);
}

TEST_F(FormsTest, SmokeOverlayShowsRefusesToCloseAndFadesOut)
{
    FXForm form;
    form.setGeometry(100, 100, 300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    plat::Form* smoke = form.Smoke;
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(smoke->isVisible());

    // The overlay already exists while hidden and appears at its full alpha of 150 at once; only
    // its disappearance is a fade.
    form.SetSmokeEffect(true);
    EXPECT_TRUE(smoke->isVisible());
    EXPECT_EQ(form.SmokeAlpha(), 150);
    EXPECT_EQ(smoke->Color(), plat::clBlack);
    EXPECT_EQ(smoke->frameGeometry(), form.frameGeometry());  // a frameless form: covered whole
    // While the effect is on, the overlay refuses to close, so it cannot be dismissed apart from
    // the form. After the fade out the same call succeeds.
    EXPECT_FALSE(smoke->close());
    EXPECT_TRUE(smoke->isVisible());

    // Activating the form hands the focus to the overlay.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    EXPECT_TRUE(RunUntil([&] { return QApplication::activeWindow() == smoke; }));

    form.SetSmokeEffect(false);
    EXPECT_TRUE(smoke->isVisible());  // fading
    // More than two different alphas means that at least one lies strictly between the highest and
    // the lowest seen.
    std::set<int> alphas;
    ASSERT_TRUE(RunUntil([&] {
        alphas.insert(form.SmokeAlpha());
        return !smoke->isVisible();
    }));
    EXPECT_GT(alphas.size(), 2u);
    EXPECT_TRUE(smoke->close());
}

// Where top-level windows can be neither placed nor faded (Wayland), the overlay is a
// translucent child over the whole form, shown and faded the same way.
TEST_F(FormsTest, WhereWindowsCannotBeFadedTheSmokeIsAChildOfTheForm)
{
    plat::SetWindowingForTesting(false, false);
    // A shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not, so this
    // resets the windowing when the scope ends, also after a failed ASSERT. Declared before the
    // form, it acts after the form is destroyed.
    const std::shared_ptr<void> restore(nullptr, [](void*) { plat::SetWindowingForTesting(std::nullopt); });
    FXForm form;
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    plat::Form* smoke = form.Smoke;
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(smoke->isWindow());
    EXPECT_EQ(smoke->parentWidget(), &form);
    // grab() renders the form with its child widgets, so the overlay can show in the picture only
    // because it is a child. This pixel is the reference for the smoked one.
    const QColor bare = form.grab().toImage().pixelColor(150, 150);

    form.SetSmokeEffect(true);
    EXPECT_TRUE(smoke->isVisible());
    EXPECT_EQ(smoke->geometry(), form.rect());
    EXPECT_EQ(form.SmokeAlpha(), 150);
    const QColor smoked = form.grab().toImage().pixelColor(150, 150);
    EXPECT_LT(smoked.lightness(), bare.lightness());  // darkened, not hidden
    EXPECT_GT(smoked.lightness(), 0);

    form.SetSmokeEffect(false);
    std::set<int> alphas;
    ASSERT_TRUE(RunUntil([&] {
        alphas.insert(form.SmokeAlpha());
        return !smoke->isVisible();
    }));
    EXPECT_GT(alphas.size(), 2u);
}

TEST_F(FormsTest, FormDestroyedWhileItsFadeRuns)
{
    auto form = std::make_unique<FXForm>();
    form->resize(200, 100);
    form->show();
    manager->SetDarkMode(fdsForceDark);
    // Switching the effect on and straight off starts the overlay's fade out, so two fades are
    // under way when the form is deleted.
    form->SetSmokeEffect(true);
    form->SetSmokeEffect(false);
    QCoreApplication::processEvents();
    form.reset();
    // The animations outlive the form's deletion here and must still run down to none without
    // needing it.
    ASSERT_TRUE(RunUntil([&] { return kiv::TIntAni::RunningCount() == 0; }));
}

}  // namespace
