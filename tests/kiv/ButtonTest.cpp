/*
 * Checks a button by the picture it paints, the states it goes through and the modal result it
 * gives its form. Most painting cases set a colour or option, let the button paint into its own
 * image and read pixels back, so they need no window on screen. Cases about fading, pressing and
 * input first show the form and have the application count as active, because a fade is skipped
 * otherwise. Fade steps are run by calling FTimerAct directly, and input is sent through QTest or
 * as Qt events. The active override and the accent state are shared by the program, so the fixture
 * resets them.
 */
#include "kiv/Button.h"
#include "kiv/CheckBox.h"

#include "kiv/ColorUtilities.h"
#include "kiv/Components.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Registry.h"
#include "platform/Style.h"
#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kiv;
using plat::TColor;

namespace {

constexpr QPoint kFaceProbe(4, 20);  // on the face, clear of caption, corners and underline

// Owns the form that the buttons are children of. Buttons made with new are freed with it; those
// on the stack are destroyed before it and leave the form by themselves.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Expected colours such as the default accent's count on no accent left over from another
        // test.
        ResetAccentStateForTesting();
        form.resize(320, 200);
    }
    void TearDown() override
    {
        // Gives the question whether the application is active back to the platform. Left forced
        // on, it would let fades run in tests that do not expect them.
        plat::Application::Instance()->SetActiveOverride(std::nullopt);
        ResetAccentStateForTesting();
    }

    // A button on the form with plain colours of its own: no accent, no underline or corners.
    CButton* plainButton()
    {
        auto* b = new CButton(&form);
        // Comes before the colours: while an accent is in use, a paint writes the accent's colours
        // over the ones set below.
        b->SetUseAccentColor(acNone);
        b->UnderLine()->SetEnable(false);
        b->SetRoundTransparent(false);
        // Black at rest, white on hover, red when pressed (the low byte is red). Black at rest is
        // also what most callers pass to inkBounds as the background, so a test that changes this
        // colour has to pass another one.
        b->Colors()->SetLeave(0x000000);
        b->Colors()->SetEnter(0xFFFFFF);
        b->Colors()->SetDown(0x0000FF);
        // Qt does not show a child added to a parent that is already visible until it is asked to.
        b->show();
        return b;
    }

    void showActive()
    {
        // Both conditions matter: on a hidden form or in an inactive application the new colour
        // appears at once and there are no fade steps to check.
        form.show();
        plat::Application::Instance()->SetActiveOverride(true);
    }

    // Reads the button's own canvas, not the screen, so it works for a button that was never
    // shown.
    static TColor pixel(CButton* b, QPoint p) { return b->GetCanvas().Pixels(p.x(), p.y()); }

    // The columns and rows of pixels that are not `background`.
    static QRect inkBounds(CButton* b, TColor background)
    {
        // Starts as a null rectangle. Uniting it with the first differing pixel gives that pixel
        // alone, and if no pixel differs it stays empty, which callers test with isEmpty.
        QRect bounds;
        const QImage& image = b->Image();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (b->GetCanvas().Pixels(x, y) != background)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    plat::Form form;
};

}  // namespace

// The theme finds the window's buttons by their class: another control taken for a button had
// its memory written as a button's colours.
TEST_F(ButtonTest, FindingButtonsSkipsOtherControls)
{
    QWidget window;
    auto* button = new CButton(&window);
    new CCheckBox(&window);
    // findChildren tells classes apart by their meta-object. A class without one of its own would
    // be matched through its base class, and the check box would be in the list too.
    EXPECT_EQ(window.findChildren<CButton*>(), QList<CButton*>{button});
}

TEST_F(ButtonTest, CreatedWithTheDesignedDefaults)
{
    // Nothing but the constructor has run, so a changed default fails here first, rather than as a
    // shifted pixel in a later test.
    CButton b(&form);
    EXPECT_EQ(b.Width(), 110);
    EXPECT_EQ(b.Height(), 40);
    EXPECT_EQ(b.Text(), QStringLiteral("Click me"));
    EXPECT_EQ(b.accessibleName(), QStringLiteral("Click me"));
    EXPECT_EQ(b.Font().Name(), QStringLiteral("Segoe UI Semibold"));
    EXPECT_EQ(b.Font().Size(), 12);
    EXPECT_EQ(b.Font().Color(), 0xD7821Au);
    EXPECT_EQ(b.SubText(), QStringLiteral("Hello World!"));
    EXPECT_EQ(b.SubTextFont().Name(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(b.SubTextFont().Size(), 10);
    EXPECT_EQ(b.BSegoeIcon(), QString(QChar(0xE734)));
    EXPECT_EQ(b.Allignment(), plat::taCenter);
    EXPECT_EQ(b.TextWallSpacing(), 10);
    EXPECT_EQ(b.ButtonIcon(), cicNone);
    EXPECT_EQ(b.UseAccentColor(), acAccentAdjust);
    EXPECT_EQ(b.RoundAmount(), 10);
    EXPECT_TRUE(b.RoundTransparent());
    EXPECT_TRUE(b.ShowCaption());
    EXPECT_TRUE(b.TabStop());
    EXPECT_EQ(b.State(), mbsLeave);
    EXPECT_EQ(b.Pen()->Color(), plat::clWindow);
    EXPECT_EQ(b.Pen()->Width(), 0);
    EXPECT_EQ(b.TextColors()->Leave(), 0xFFFFFFu);
    EXPECT_EQ(b.TextColors()->BLine(), 0x000000u);
    EXPECT_FALSE(b.GradientOptions()->Enabled());
    EXPECT_EQ(b.GradientOptions()->Enter(), 0xFF00FFu);
    EXPECT_EQ(b.GradientOptions()->Leave(), 0x0000FFu);
    EXPECT_EQ(b.GradientOptions()->Down(), 0x000080u);
    // -1 stands for no limit; FontAutoSizeIsClampedByItsLimits relies on it.
    EXPECT_EQ(b.FontAutoSize()->Max(), -1);
    EXPECT_TRUE(b.UnderLine()->Enable());
    EXPECT_TRUE(b.UnderLine()->UnderLineRound());
    EXPECT_EQ(b.UnderLine()->UnderLineThicknes(), 6);
    EXPECT_FALSE(b.Animations()->PressAnimation());
    EXPECT_EQ(b.Animations()->PAAnimateEngine(), cbneAtDraw);
    EXPECT_EQ(b.Animations()->PADelay(), 2);
    EXPECT_EQ(b.Animations()->PAShrinkAmount(), 6);
    EXPECT_TRUE(b.Animations()->FadeAnimation());
    EXPECT_EQ(b.Animations()->FASpeed(), 10);
    EXPECT_EQ(b.Preset()->Kind(), cbprCustom);
    // The accent colours replace the designed face colours at once: with no accent stored,
    // the default accent lightened by 15.
    EXPECT_EQ(b.Colors()->Leave(), ChangeColorSat(0xD77800, 15));
    EXPECT_EQ(b.Colors()->Enter(), ChangeColorSat(b.Colors()->Leave(), 40));
    EXPECT_EQ(b.Colors()->Down(), ChangeColorSat(b.Colors()->Leave(), -40));
    EXPECT_EQ(b.Colors()->BLine(), b.Colors()->Down());
}

TEST_F(ButtonTest, GlyphTableFollowsTheIconOrder)
{
    // Some glyphs are followed by a space (0x20), which takes part in the layout of the icon and
    // so belongs to the expected text.
    const struct {
        CButtonIcon icon;
        QList<uint> codes;
    } cases[] = {
        {cicNone, {}},         {cicYes, {0x2714}},     {cicNo, {0x274C}},         {cicTrueYes, {0x2705, 0x20}},
        {cicNoAllow, {0x1F6AB}}, {cicQuestion, {0x2754, 0x20}}, {cicWarning, {0x26A0}}, {cicStart, {0x27A4}},
        {cicNext, {0x1405}},   {cicBack, {0x140A}},    {cicUp, {0x1403}},         {cicDown, {0x1401}},
        {cicArrow, {0x279C}},  {cicEnter, {0x27A5}},   {cicRetry, {0x1F501}},     {cicDownload, {0x25BC, 0x20}},
        {cicUpload, {0x25B2}}, {cicSearch, {0x1F50E}}, {cicSearchL, {0x1F50D}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonIconText(c.icon, QStringLiteral("x")).toUcs4(), c.codes) << int(c.icon);
    // The second argument counts for this icon alone. The loop above passes "x" with the others,
    // and it must not appear in any of their texts.
    EXPECT_EQ(ButtonIconText(cicSegoeFluent, QStringLiteral("\uE72B")), QStringLiteral("\uE72B"));
}

TEST_F(ButtonTest, NothingIsPaintedWithoutAParent)
{
    CButton b;
    b.Repaint();
    // The picture is prepared but stays as the platform filled it: no face colour anywhere.
    EXPECT_TRUE(inkBounds(&b, plat::ColorToRGB(b.Color())).isEmpty());
}

TEST_F(ButtonTest, FirstPaintShowsExactlyTheRestingColour)
{
    CButton* b = plainButton();
    // The form is not shown in this test: the colour can be read because the button paints into
    // its own image.
    b->Colors()->SetLeave(0x3366CC);
    b->Repaint();
    EXPECT_EQ(pixel(b, kFaceProbe), 0x3366CCu);
}

TEST_F(ButtonTest, FadeRunsItsStepsAndLandsWhereBlendSays)
{
    // Without it the button would jump to the new colour and the check that the fade starts at the
    // old one would fail.
    showActive();
    // The speed is the number of steps, and each step covers 100 / speed percent in whole numbers:
    // 10 gives ten steps of 10, 3 gives three of 33, and 101 gives steps of 0, which never leave
    // the old colour.
    const struct {
        const char* name;
        TColor from;
        TColor to;
        int speed;
        TColor end;
    } cases[] = {
        {"black to white", 0x000000, 0xFFFFFF, 10, 0xFEFEFE},  // 255/256 of the way
        {"white to black", 0xFFFFFF, 0x000000, 10, 0x000000},
        {"speed above 100 keeps the old colour", 0x000000, 0xFFFFFF, 101, 0x000000},
        {"three steps", 0x000000, 0xFFFFFF, 3, 0xFBFBFB},  // 33 x 3 = 99 % of the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CButton* b = plainButton();
        b->Colors()->SetLeave(c.from);
        b->Colors()->SetEnter(c.to);
        b->Animations()->SetFASpeed(c.speed);
        b->Repaint();
        // The change of state starts the fade but does not advance it, so the picture must still
        // show the old colour.
        b->SetState(mbsEnter);
        EXPECT_EQ(pixel(b, kFaceProbe), c.from) << "the fade starts at the old colour";
        QList<TColor> steps;
        // The ticks are made by hand and the loop does not return to the event loop, so the result
        // does not depend on the clock. At speed 101 ten ticks are enough to see that nothing
        // moves.
        for (int i = 0; i < std::min(c.speed, 10); ++i) {
            b->FTimerAct();
            steps << pixel(b, kFaceProbe);
        }
        if (c.speed <= 10) {
            EXPECT_EQ(steps.last(), c.end);
            // Every step moves on; the tick after the last changes nothing.
            for (qsizetype i = 1; i < steps.size(); ++i)
                EXPECT_NE(steps[i], steps[i - 1]) << "step " << i;
            // One tick too many must not push the colour past its end or start the fade over.
            b->FTimerAct();
            EXPECT_EQ(pixel(b, kFaceProbe), c.end);
        } else {
            EXPECT_EQ(steps.last(), c.end);
        }
        delete b;
    }
}

TEST_F(ButtonTest, BlendAndGreyArithmetic)
{
    // The share in percent is turned into a weight of 255ths but divided by 256. At 100 % a
    // channel of 255 over 0 gives 255 x 255 / 256 = 254, which is why a rising channel stops one
    // short. In the next line the channel falls from 255 and reaches 0 exactly.
    EXPECT_EQ(CButton::Blend(0xFFFFFF, 0x000000, 100), 0xFEFEFEu);
    EXPECT_EQ(CButton::Blend(0x000000, 0xFFFFFF, 100), 0x000000u);
    EXPECT_EQ(CButton::Blend(0x000000, 0xFFFFFF, 0), 0xFFFFFFu);
    // 10 % weighs 25.5, rounded to the even 26; 30 % weighs 76.5, rounded to 76.
    EXPECT_EQ(CButton::Blend(0x0000FF, 0x000000, 10), 0x000019u);
    // At 30 % the weight is 76, and 76 x 255 / 256 = 75.7, cut to 75, which is 0x4B. Rounding the
    // tie up to 77 would give 0x4C.
    EXPECT_EQ(CButton::Blend(0x0000FF, 0x000000, 30), 0x00004Bu);
    // System colours are converted to real RGB values before they are mixed; their constants are
    // not usable as channels.
    EXPECT_EQ(CButton::Blend(plat::clWhite, plat::clBtnFace, 0), plat::ColorToRGB(plat::clBtnFace));
    // The mean of the three channels, cut to a whole number: (30 + 60 + 91) / 3 = 60.3, so 60 or
    // 0x3C in each.
    EXPECT_EQ(CButton::ClrGray(plat::RGB(30, 60, 91)), 0x3C3C3Cu);
    EXPECT_EQ(CButton::ClrGray(plat::clWindow), 0xFFFFFFu);
}

TEST_F(ButtonTest, WithoutAFadeTheNewColourShowsAtOnce)
{
    // Each row breaks a single condition for fading and leaves the others met, so a failure names
    // the condition that was ignored.
    const struct {
        const char* name;
        bool active;
        bool shown;
        bool fade;
        int speed;
    } cases[] = {
        {"fade off", true, true, false, 10},
        {"application inactive", false, true, true, 10},
        {"form hidden", true, false, true, 10},
        {"fewer than one step", true, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the button, so that it is destroyed after it. The other way round, the
        // form would try to delete a child that lives on the stack.
        plat::Form host;
        host.resize(200, 100);
        if (c.shown)
            host.show();
        plat::Application::Instance()->SetActiveOverride(c.active);
        CButton b(&host);
        b.show();
        b.SetUseAccentColor(acNone);
        // Falling or equal channels: the last fade step lands exactly on them.
        b.Colors()->SetLeave(0xFFFFFF);
        b.Colors()->SetEnter(0x00FF00);
        b.Colors()->SetDown(0x000000);
        b.Animations()->SetFadeAnimation(c.fade);
        b.Animations()->SetFASpeed(c.speed);
        b.SetState(mbsEnter);
        EXPECT_EQ(pixel(&b, kFaceProbe), 0x00FF00u);
        b.SetState(mbsDown);
        // Without a running fade a tick has to leave the picture alone.
        b.FTimerAct();
        EXPECT_EQ(pixel(&b, kFaceProbe), 0x000000u);
    }
}

TEST_F(ButtonTest, PressAnimationAtDrawShrinksThePaintedFace)
{
    showActive();
    CButton* b = plainButton();
    b->SetBounds(20, 30, 110, 40);
    b->SetShowCaption(false);
    // With the fade off the pressed and hover colours are there at once, so the pixels read below
    // are final without any ticks.
    b->Animations()->SetFadeAnimation(false);
    b->Animations()->SetPressAnimation(true);
    // The area around the shrunken face shows this colour. The assertion makes sure it differs
    // from the red of the pressed face, or inkBounds could not find the edge.
    const TColor background = plat::StyleSystemColor(b->Color());
    ASSERT_NE(background, 0x0000FFu);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 20));
    // The existing rectangle is given by its far edges, 104 and 37. QRect built from two points
    // includes the second one, hence 103 and 36.
    EXPECT_EQ(b->State(), mbsDown);
    // Six steps of 2 and 1 pixels: the face is drawn into (6, 3, 104, 37).
    EXPECT_EQ(inkBounds(b, background), QRect(QPoint(6, 3), QPoint(103, 36)));
    EXPECT_EQ(pixel(b, {50, 20}), 0x0000FFu);
    // Only the picture gets smaller: the control keeps its size, unlike with cbneComponent in the
    // next test.
    EXPECT_EQ(b->Width(), 110);

    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(b->State(), mbsEnter);
    EXPECT_EQ(inkBounds(b, background), QRect(0, 0, 110, 40));
    EXPECT_EQ(pixel(b, {0, 0}), 0xFFFFFFu);
}

TEST_F(ButtonTest, PressAnimationOfTheComponentMovesAndShrinksIt)
{
    showActive();
    CButton* b = plainButton();
    b->SetBounds(20, 30, 110, 40);
    b->Animations()->SetPressAnimation(true);
    // With this engine the control itself is moved and resized, so its geometry and font are what
    // is checked, not its pixels.
    b->Animations()->SetPAAnimateEngine(cbneComponent);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 20));
    // Six steps take 2 pixels of width and 1 of height each: 110 - 12 = 98 and 40 - 6 = 34. The
    // font loses one size per step, 12 - 6 = 6.
    EXPECT_EQ(b->geometry(), QRect(26, 30, 98, 34));  // right by 6, not down: round(0.5) is 0
    EXPECT_EQ(b->Font().Size(), 6);
    // The position is relative to the control as it is now, 98 x 34, and so still lies on it.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(b->geometry(), QRect(20, 30, 110, 40));
    EXPECT_EQ(b->Font().Size(), 12);

    // Two buttons held and released: the second release does not shrink it again.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 20));
    // The second button goes down while the control is already shrunk. The press and release
    // animations must balance, or the control would end with another size or font.
    QTest::mousePress(b, Qt::RightButton, {}, QPoint(40, 15));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 15));
    QTest::mouseRelease(b, Qt::RightButton, {}, QPoint(40, 15));
    EXPECT_EQ(b->geometry().size(), QSize(110, 40));
    EXPECT_EQ(b->Font().Size(), 12);
}

TEST_F(ButtonTest, IconWithoutCaptionIsCentred)
{
    // The changes are made before the paint and the button is returned for comparison. The white
    // icon on the black face makes every touched pixel count as ink.
    const auto render = [this](const std::function<void(CButton&)>& setUp) {
        CButton* b = plainButton();
        b->SetButtonIcon(cicSegoeFluent);
        b->TextColors()->SetLeave(0xFFFFFF);
        setUp(*b);
        b->Repaint();
        return b;
    };
    CButton* empty = render([](CButton& b) { b.SetText(QString()); });
    CButton* hidden = render([](CButton& b) { b.SetShowCaption(false); });
    // An empty caption and a hidden one must lead to the same layout, so the pictures are compared
    // as a whole.
    EXPECT_EQ(empty->Image(), hidden->Image());
    const QRect ink = inkBounds(empty, 0x000000);
    ASSERT_FALSE(ink.isEmpty());
    // The middle of a 110 x 40 button is (55, 20). The tolerance is for the glyph, whose ink does
    // not fill its box evenly.
    EXPECT_NEAR(ink.center().x(), 55, 2);
    EXPECT_NEAR(ink.center().y(), 20, 3);
    // The icon box is the height over 1.2 (33 pixels), not a line of text.
    EXPECT_GT(ink.height(), 20);
}

TEST_F(ButtonTest, NoIconMeansNoIconBoxAndNoSpacing)
{
    const auto leftInk = [this](CButtonIcon icon) {
        CButton* b = plainButton();
        // With centred text the left edge would also depend on the width of the content. Left
        // alignment makes the first inked column a direct measure of the spacing.
        b->SetAllignment(plat::taLeftJustify);
        b->SetButtonIcon(icon);
        b->Repaint();
        return inkBounds(b, 0x000000).left();
    };
    // Caption at pen width + TextWallSpacing = 11, plus the first glyph's side bearing.
    const int plain = leftInk(cicNone);
    EXPECT_GE(plain, 11);
    EXPECT_LE(plain, 13);
    // With an icon, the icon starts at 1 + 10 + 5 = 16.
    const int withIcon = leftInk(cicYes);
    EXPECT_GE(withIcon, 16);
    EXPECT_LE(withIcon, 27);  // centred in its box, a line of text wide
}

TEST_F(ButtonTest, DisabledButtonsAreGrey)
{
    CButton* b = plainButton();
    // Three different channels, so that the grey of the face can only come from averaging them: 60
    // in each.
    b->Colors()->SetLeave(plat::RGB(30, 60, 91));
    b->TextColors()->SetLeave(0x00FFFF);
    b->SetAllignment(plat::taLeftJustify);
    // A plain red picture, with 0x0000FF being red. It keeps a tint when it is blended, which
    // separates it from the grey caption.
    plat::Bitmap red(4, 4);
    red.GetCanvas().Brush().SetColor(0x0000FF);
    red.GetCanvas().FillRect(plat::TRect(0, 0, 4, 4));
    plat::Picture picture;
    picture.Assign(&red);
    b->SetBPicture(picture);
    // Disabled last, after the colours, caption position and picture are in place.
    b->SetEnabled(false);

    EXPECT_EQ(pixel(b, kFaceProbe), 0x3C3C3Cu);
    int grey = 0;
    QList<TColor> pictureColors;
    // Sorts the pixels into three groups: the grey of the face is skipped, other pixels with equal
    // channels belong to the caption, and tinted ones to the picture.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 110; ++x) {
            const TColor p = pixel(b, {x, y});
            if (p == 0x3C3C3Cu)
                continue;
            if (plat::GetRValue(p) == plat::GetGValue(p) && plat::GetGValue(p) == plat::GetBValue(p))
                ++grey;
            else
                pictureColors << p;
        }
    }
    EXPECT_GT(grey, 50) << "the caption is drawn in grey";
    ASSERT_FALSE(pictureColors.isEmpty());
    // The red picture at opacity 100 over the grey face: (136, 36, 36) inside the picture.
    const bool found = std::any_of(pictureColors.begin(), pictureColors.end(), [](TColor p) {
        // Opacity 100 of 255 over the grey 60 gives 60 + 195 x 100 / 255 = 136.5 for red and 60 -
        // 60 x 100 / 255 = 36.5 for the others. The tolerance of 1 allows either rounding.
        return std::abs(plat::GetRValue(p) - 136) <= 1 && std::abs(plat::GetGValue(p) - 36) <= 1
            && std::abs(plat::GetBValue(p) - 36) <= 1;
    });
    EXPECT_TRUE(found) << std::hex << pictureColors.first();
}

TEST_F(ButtonTest, FailingIconShowsTheNoEntryMarkInTheCaption)
{
    plat::Picture broken;
    // A picture without any pixels is what makes the icon step fail while the button paints.
    broken.SetGraphic(std::make_unique<plat::Bitmap>(0, 0));
    CButton* withBroken = plainButton();
    withBroken->SetBPicture(broken);
    CButton* marked = plainButton();
    // The same mark typed into the caption by hand. Both buttons then paint the same text, so
    // their ink must have the same size although it stands in different places.
    marked->SetText(QString::fromUcs4(U"\U0001F6AB") + QStringLiteral("Click me"));
    // Only the painted caption changes. The icon step failed before the caption was placed,
    // so it is drawn where the positions stood: at the top-left corner.
    EXPECT_EQ(withBroken->Text(), QStringLiteral("Click me"));
    const QRect brokenInk = inkBounds(withBroken, 0x000000);
    const QRect markedInk = inkBounds(marked, 0x000000);
    EXPECT_EQ(brokenInk.size(), markedInk.size());
    EXPECT_LE(brokenInk.left(), 2);
    EXPECT_LE(brokenInk.top(), markedInk.top() - 5);
}

TEST_F(ButtonTest, FontAutoSizeIsClampedByItsLimits)
{
    // The short caption has room for more than 14, so the upper limit decides; the long one would
    // need less than 9, so the lower limit does.
    const struct {
        QString text;
        int max;
        int min;
        int expectedSize;
    } cases[] = {
        {QStringLiteral("Hi"), 14, -1, 14},
        {QStringLiteral("A caption far too long for the button"), -1, 9, 9},
    };
    for (const auto& c : cases) {
        CButton* automatic = plainButton();
        automatic->SetText(c.text);
        CButtonFontAutoSize sizing(nullptr);
        sizing.SetEnabled(true);
        sizing.SetMax(c.max);
        sizing.SetMin(c.min);
        automatic->SetFontAutoSize(sizing);
        automatic->Repaint();

        // The automatic size cannot be read from the font, so it is compared through the picture:
        // a button with the expected size set by hand must look exactly the same.
        CButton* fixed = plainButton();
        fixed->SetText(c.text);
        fixed->Font().SetSize(c.expectedSize);
        fixed->Repaint();
        EXPECT_EQ(automatic->Image(), fixed->Image()) << c.text.toStdString();

        // The counter-check: with both limits gone the picture must change. If it did not, the
        // size would have been the expected one by itself and the limits would not have been
        // tested.
        sizing.SetMax(-1);
        sizing.SetMin(-1);
        automatic->SetFontAutoSize(sizing);
        automatic->Repaint();
        EXPECT_NE(automatic->Image(), fixed->Image()) << "unclamped: " << c.text.toStdString();
    }
}

TEST_F(ButtonTest, FontAutoSizeWithAnEmptyCaptionKeepsTheFont)
{
    CButton* automatic = plainButton();
    automatic->SetText(QString());
    // The icon gives the two pictures something to show; two blank faces would be equal in any
    // case.
    automatic->SetButtonIcon(cicYes);
    CButtonFontAutoSize sizing(nullptr);
    // There is no caption to measure here, so the automatic sizing has to leave the font and with
    // it the icon as they are.
    sizing.SetEnabled(true);
    automatic->SetFontAutoSize(sizing);
    automatic->Repaint();
    CButton* plain = plainButton();
    plain->SetText(QString());
    plain->SetButtonIcon(cicYes);
    EXPECT_EQ(automatic->Image(), plain->Image());
}

TEST_F(ButtonTest, UnderlineFormsAndFlatFaces)
{
    CButton* b = plainButton();
    // The caption would count as ink and widen the bounds that are meant to show the bar alone.
    b->SetShowCaption(false);
    b->Colors()->SetBLine(0x00FF00);
    b->UnderLine()->SetUnderLineRound(false);
    b->UnderLine()->SetEnable(true);
    // Square bar: rows from 40 - trunc(40 / 50 * 6) = 36 to the bottom.
    EXPECT_EQ(inkBounds(b, 0x000000), QRect(0, 36, 110, 4));

    // Round: the bottom edge of an outline whose pen straddles the bottom row; its sides lie
    // outside, only the lower corners curve up at the ends.
    b->UnderLine()->SetUnderLineRound(true);
    for (int y = 37; y < 40; ++y)
        EXPECT_EQ(pixel(b, {55, y}), 0x00FF00u) << y;
    EXPECT_EQ(pixel(b, {55, 36}), 0x000000u);
    EXPECT_EQ(pixel(b, {0, 39}), 0x00FF00u);
    for (int y = 8; y < 30; ++y) {
        EXPECT_EQ(pixel(b, {0, y}), 0x000000u) << y;
        EXPECT_EQ(pixel(b, {109, y}), 0x000000u) << y;
    }

    // The button must use its own pen colour as background; otherwise it would take the form's and
    // the expected face could not be derived from 0x808080.
    b->SetParentColor(false);
    b->Pen()->SetColor(0x808080);
    b->SetFlatButton(true);
    // A flat face is still told apart from its background, by a shift of 3. FlatComplete removes
    // this too, together with the underline.
    EXPECT_EQ(pixel(b, kFaceProbe), ChangeColorSat(0x808080, -3));
    b->SetFlatComplete(true);
    EXPECT_FALSE(b->UnderLine()->Enable());
    EXPECT_EQ(pixel(b, kFaceProbe), 0x808080u);
}

TEST_F(ButtonTest, GradientRunsFromTheFaceToTheGradientColour)
{
    CButton* b = plainButton();
    b->SetShowCaption(false);
    b->Colors()->SetLeave(0x000000);
    CButtonGradientSet gradient(nullptr);
    gradient.SetEnabled(true);
    // The gradient colour belongs to the state, so the one for rest is set. 0xFF0000 is blue,
    // matching the blue channel checked at the right edge.
    gradient.SetLeave(0xFF0000);
    b->SetGradientOptions(gradient);
    // The first column is the face colour itself; the gradient only moves away from it further
    // right.
    EXPECT_EQ(pixel(b, {0, 20}), 0x000000u);
    EXPECT_EQ(pixel(b, {109, 20}), plat::RGB(0, 0, 253));  // ceil(255 / 110 * 109)
}

TEST_F(ButtonTest, RoundedCornersPaintTheBackgroundColour)
{
    CButton* b = plainButton();
    b->SetShowCaption(false);
    // Green as the background of a black face makes it visible which pixels the corners gave up.
    // It needs ParentColor off to last through the paint.
    b->Pen()->SetColor(0x00FF00);
    b->SetParentColor(false);
    b->SetRoundTransparent(true);
    EXPECT_EQ(pixel(b, {0, 0}), 0x00FF00u);
    EXPECT_EQ(pixel(b, {1, 1}), 0x00FF00u);
    EXPECT_EQ(pixel(b, {0, 20}), 0x00FF00u);  // the outline of size 0 is the frame
    EXPECT_EQ(pixel(b, {5, 5}), 0x000000u);
    EXPECT_EQ(pixel(b, {55, 20}), 0x000000u);
}

TEST_F(ButtonTest, BackgroundFollowsTheFormOrTheParentColour)
{
    // Each button below finds its background in another way: through the form sync, through
    // ParentColor, which is on by default, or in its own pen colour.
    form.SetColor(0x123456);
    CButton* synced = plainButton();
    synced->Pen()->SetFormSyncedColor(true);
    synced->Repaint();
    EXPECT_EQ(synced->Pen()->Color(), 0x123456u);

    CButton* parented = plainButton();
    parented->Repaint();
    EXPECT_EQ(parented->Pen()->Color(), 0x123456u);

    CButton* own = plainButton();
    own->SetParentColor(false);
    own->Pen()->SetColor(0x00AA00);
    own->Repaint();
    EXPECT_EQ(own->Pen()->Color(), 0x00AA00u);
}

TEST_F(ButtonTest, AccentColoursFollowTheSystemUnlessSwitchedOff)
{
    // Written before the button is made, because the constructor already applies the accent.
    plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft\\Windows\\DWM"),
                               QStringLiteral("AccentColor"), 0xFF5A1E00);
    CButton b(&form);
    // 0x46 has been added to each channel of the stored accent: 5A, 1E and 00 become A0, 64 and
    // 46. The leading FF of the registry value is not part of the colour.
    const TColor leave = ChangeColorSat(0xA06446, 15);  // the dark accent moved into the band
    EXPECT_EQ(b.Colors()->Leave(), leave);
    b.Colors()->SetLeave(0x000000);
    b.Repaint();  // a paint re-applies the accent
    EXPECT_EQ(pixel(&b, kFaceProbe), leave);

    // Once the accent is off, the same two steps as above, a black face and a paint, keep the
    // black.
    b.SetUseAccentColor(acNone);
    b.Colors()->SetLeave(0x000000);
    b.Repaint();
    EXPECT_EQ(pixel(&b, kFaceProbe), 0x000000u);

    b.SetUseAccentColor(acAccentCustom);
    EXPECT_EQ(b.Colors()->Leave(), ChangeColorSat(0xC57517, 15));
}

TEST_F(ButtonTest, MouseInputDrivesTheStatesAndClicks)
{
    showActive();
    CButton* b = plainButton();
    QStringList log;
    // Logs the numbers of the states: 0 at rest, 1 for hover and 2 for pressed.
    b->OnStateChange = [&log](CButton*, CButtonState state) { log << QString::number(state); };
    int clicks = 0;
    b->OnClick = [&clicks](QObject*) { ++clicks; };
    b->SetModalResult(plat::mrRetry);

    // Sent directly to the button, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->State(), mbsEnter);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ModalResult(), plat::mrRetry);
    EXPECT_EQ(b->State(), mbsEnter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(b->State(), mbsLeave);
    // The release goes back to hover, not to rest, because the pointer is still on the button;
    // only the leave event brings the 0.
    EXPECT_EQ(log, QStringList({"1", "2", "1", "0"}));

    // A release outside does not click; a zero modal result is given to the form too.
    b->SetModalResult(plat::mrNone);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(500, 20));
    EXPECT_EQ(clicks, 1);
    // The button now holds mrNone, so the mrRetry left on the form proves that the release outside
    // passed no result on.
    EXPECT_EQ(form.ModalResult(), plat::mrRetry);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(form.ModalResult(), plat::mrNone);
}

// The first press on a button of a window that is not active yet: the focus and the enter that
// arrive with the window's activation come after the press and must leave the pressed state.
TEST_F(ButtonTest, FocusArrivingAfterAPressKeepsThePressedState)
{
    QWidget other;
    // Another window has to be active first. Otherwise the form would get its focus before the
    // press, and the order this test is about would not occur.
    other.resize(100, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.show();
    CButton* b = plainButton();
    b->Animations()->SetFadeAnimation(false);
    ASSERT_FALSE(form.isActiveWindow());

    QStringList log;
    b->OnStateChange = [&log](CButton*, CButtonState state) { log << QString::number(state); };
    // Records the enter, leave and focus events between the state changes, so a failure message
    // shows which event upset the state. Returning false passes each event on to the button.
    struct EventLog : QObject {
        QStringList* log;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Enter || e->type() == QEvent::Leave || e->type() == QEvent::FocusIn)
                *log << QStringLiteral("event %1").arg(int(e->type()));
            return false;
        }
    } events;
    events.log = &log;
    b->installEventFilter(&events);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(b->State(), mbsDown);
    // Activating the window brings the late focus event. An unpressed button would go to hover on
    // it.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(b->hasFocus());
    EXPECT_EQ(b->State(), mbsDown) << log.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(pixel(b, kFaceProbe), 0x0000FFu);  // the pressed colour, not the hover colour
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(b->State(), mbsEnter);
}

// A click that opens a modal dialog: the pointer goes to the dialog, and when the dialog
// closes the button is at rest, not left in its hover colour.
TEST_F(ButtonTest, AfterAClickTheStateFollowsThePointer)
{
    showActive();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    CButton* b = plainButton();
    b->Animations()->SetFadeAnimation(false);
    b->SetBounds(10, 10, 110, 40);
    b->OnClick = [b](QObject*) {
        // Has to exist before exec, which does not return until the dialog is closed.
        testsupport::ModalAnswer answer(QStringLiteral("Done"));
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Modal"));
        // Beside the button's window, and the pointer goes there to answer it, as a person's does.
        const QRect owner = b->window()->frameGeometry();
        dialog.setGeometry(QRect(QPoint(owner.right() + 100, owner.top()), QSize(160, 80)));
        // Moves the real pointer off the button while the dialog is open. The button has to notice
        // this after the click, since it cannot rely on the usual way of things while a modal
        // dialog is up.
        QCursor::setPos(dialog.geometry().center());
        auto* done = new QPushButton(QStringLiteral("Done"), &dialog);
        QObject::connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.exec();
        EXPECT_TRUE(answer.answered());
    };
    // The button stands at (10, 10), so (60, 30) on the form is (50, 20) on the button, the point
    // that is clicked next.
    QTest::mouseMove(&form, QPoint(60, 30));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(b->State(), mbsLeave);
    EXPECT_EQ(pixel(b, kFaceProbe), 0x000000u);  // the colour at rest

    // A click without a dialog leaves the pointer on the button: hover.
    b->OnClick = nullptr;
    QTest::mouseMove(&form, QPoint(60, 30));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(b->State(), mbsEnter);
}

// The kit's glyph icons come from one colour set: the check mark of a Yes button is drawn in
// its glyph's own colours like the cross of No, never in the caption colour.
TEST_F(ButtonTest, GlyphIconsAreDrawnInTheirOwnColours)
{
    // Compared exactly and not used anywhere else on the button, so one pixel of it means that the
    // glyph was drawn in the caption colour.
    constexpr TColor caption = 0x00FF00;
    for (CButtonIcon icon : {cicYes, cicNo, cicTrueYes, cicNoAllow, cicRetry, cicQuestion}) {
        SCOPED_TRACE(testing::Message() << "icon " << int(icon));
        CButton* b = plainButton();
        b->Animations()->SetFadeAnimation(false);
        // The caption would be drawn in that very colour and be counted.
        b->SetShowCaption(false);
        b->TextColors()->SetLeave(caption);
        b->SetButtonIcon(icon);
        b->Repaint();
        int ink = 0, inCaptionColour = 0;
        for (int y = 0; y < b->Height(); ++y) {
            for (int x = 0; x < b->Width(); ++x) {
                const TColor p = pixel(b, {x, y});
                ink += p != 0x000000u;
                inCaptionColour += p == caption;
            }
        }
        // Guards the next check: a glyph that was not drawn at all would contain no caption colour
        // either.
        EXPECT_GT(ink, 50);
        EXPECT_EQ(inCaptionColour, 0);
        delete b;
    }
}

TEST_F(ButtonTest, EnterTypedOnTheFocusedButtonPressesAndClicks)
{
    showActive();
    CButton* b = plainButton();
    QStringList log;
    b->OnStateChange = [&log](CButton*, CButtonState state) { log << QString::number(state); };
    int clicks = 0;
    b->OnClick = [&clicks](QObject*) { ++clicks; };
    // A typed Return is handled as one act: the button is shown pressed, clicks, and goes back to
    // hover without reporting it.
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), mbsEnter);
    EXPECT_EQ(log, QStringList({"2"}));  // the return to mbsEnter raises no event
    // Space presses while held and clicks on its release, as a mouse button does.
    QTest::keyPress(b, Qt::Key_Space);
    EXPECT_EQ(b->State(), mbsDown);
    EXPECT_EQ(clicks, 1);
    QTest::keyRelease(b, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b->State(), mbsEnter);
    // The first 2 is from Return; the 2 and 1 after it are from pressing and releasing Space,
    // which does report its way back.
    EXPECT_EQ(log, QStringList({"2", "2", "1"}));
}

TEST_F(ButtonTest, DefaultAndCancelAnswerTheDialogKeys)
{
    // A target that is not a button, so the dialog keys must find their way from it to the default
    // and cancel buttons.
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(0, 150, 100, 20);
    auto* ok = new CButton(&form);
    ok->SetText(QStringLiteral("Ok"));
    ok->SetDefault(true);
    ok->SetModalResult(plat::mrOk);
    auto* cancel = new CButton(&form);
    cancel->SetText(QStringLiteral("Cancel"));
    cancel->SetCancel(true);
    cancel->SetModalResult(plat::mrCancel);
    cancel->move(150, 0);
    showActive();

    // Keys and the result the form must hold afterwards; mrNone means that no button answered.
    // Shift, Ctrl and Alt stop the answer, whereas the keypad modifier is part of the keypad's
    // Enter and must not.
    const struct {
        const char* name;
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result;
    } cases[] = {
        {"Enter in an edit", edit, Qt::Key_Return, Qt::NoModifier, plat::mrOk},
        {"keypad Enter", edit, Qt::Key_Enter, Qt::KeypadModifier, plat::mrOk},
        {"Shift+Enter", edit, Qt::Key_Return, Qt::ShiftModifier, plat::mrNone},
        {"Ctrl+Enter", edit, Qt::Key_Return, Qt::ControlModifier, plat::mrNone},
        {"Escape", edit, Qt::Key_Escape, Qt::NoModifier, plat::mrCancel},
        {"Alt+Escape", edit, Qt::Key_Escape, Qt::AltModifier, plat::mrNone},
        {"Escape on the default button", ok, Qt::Key_Escape, Qt::NoModifier, plat::mrCancel},
        {"Enter on the cancel button", cancel, Qt::Key_Return, Qt::NoModifier, plat::mrOk},
    };
    for (const auto& c : cases) {
        // The form keeps its last result, so without this a case that no button answers would show
        // the result of the case before it.
        form.SetModalResult(plat::mrNone);
        // In the last row Enter is sent to the cancel button, and still the form gets the default
        // button's mrOk, not mrCancel.
        QTest::keyClick(c.target, c.key, c.modifiers);
        EXPECT_EQ(form.ModalResult(), c.result) << c.name;
    }

    // A button that cannot take the focus does not answer.
    form.SetModalResult(plat::mrNone);
    // The same key in the same field gave mrOk in the first row, so the disabled state is the only
    // thing that changes the outcome.
    ok->SetEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form.ModalResult(), plat::mrNone);
}

TEST_F(ButtonTest, ModalFormEndsWithTheClickedButtonsResult)
{
    plat::Form dialog;
    dialog.resize(240, 80);
    auto* yes = new CButton(&dialog);
    yes->SetText(QStringLiteral("Yes"));
    yes->SetModalResult(plat::mrYes);
    auto* no = new CButton(&dialog);
    no->SetText(QStringLiteral("No"));
    no->SetModalResult(plat::mrNo);
    no->move(120, 0);
    // Prepared before ShowModal, which blocks until the form has a result.
    testsupport::ModalAnswer answer(QStringLiteral("No"));
    // Two buttons with different results are on the form, so mrNo shows that the result came from
    // the clicked one and not from the first.
    EXPECT_EQ(dialog.ShowModal(), plat::mrNo);
    EXPECT_TRUE(answer.answered());
}
