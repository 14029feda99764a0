/*
 * Checks a three-state check box in two layers: the CheckMark tests call the geometry functions
 * with plain numbers, while the CheckBoxTest ones drive a live control on a shown window and read
 * back its pixels. A test sends mouse, key or enter and leave events, or calls setters, and may
 * then advance the animation by hand with TimerExec before it compares state, progress, recorded
 * OnChange reports and sampled pixels. The sample points rest on the default geometry and the
 * neutral accent that SetUp arranges, so a change to the bounds, border or box size shifts what
 * they hit.
 */
#include "kiv/CheckBox.h"

#include "kiv/ColorUtilities.h"
#include "platform/Canvas.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;
using plat::TRect;

namespace {

constexpr TColor kHostColor = 0x604020;  // the parent's colour, seen through the box's centre
constexpr TColor kChecked = 0xC57517;    // the checked colour before any accent

// Pixels of `color` inside a rectangle of the control's picture.
int countColor(const plat::CustomControl& control, const TRect& area, TColor color)
{
    int n = 0;
    // Right and Bottom are excluded, so a 10 x 10 area gives at most 100.
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            n += PixelOf(control, x, y) == color ? 1 : 0;
    return n;
}

// A default check box (125 x 35, box 16 x 16 with a 3-pixel border) on a shown window of a
// known colour. The box lies at (3, 9, 19, 25) with its border centred on that outline, so it
// covers (2, 8, 20, 26) and ends one pixel inside; the mark area is (4, 10, 18, 24). Its
// colours ignore the accent and its animation ticks only when the test says so.
class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the control exists, so that accent lookups start from an empty store
        // whatever an earlier test did.
        ResetAccentStateForTesting();
        host.resize(300, 100);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, plat::ToQColor(kHostColor));
        host.setPalette(palette);
        // The host owns the box as its parent and deletes it, so the fixture keeps a plain
        // pointer. The box is created before host.show() and therefore becomes visible together
        // with it.
        box = new CCheckBox(&host);
        box->SetBounds(10, 10, 125, 35);
        // Without an accent the checked colours stay what they are: make them the defaults.
        box->SetAccentColor(acNone);
        box->Colors()->SetChecked(kChecked);
        box->ColorsBorder()->SetChecked(kChecked);
        box->SetTrueTransparency(false);
        // The interval is far longer than a test takes, so progress moves through explicit
        // TimerExec calls. Each call adds 4, which makes the value after n ticks exact: 6 ticks
        // give 24, 25 give 100.
        box->Animation()->SetInterval(600000);
        // Hooked up after the setters above, and appends each report in order, so a test can
        // compare the whole sequence and not just the last state.
        box->OnChange = [this](CCheckBox*, plat::TCheckBoxState state) { changes.append(state); };
        host.show();
        QApplication::setActiveWindow(&host);
        // A fatal failure in SetUp makes the framework skip the test body, so the focus and pixel
        // checks do not run on a window that failed to become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        box->clearFocus();  // activation focuses the first control
        box->Repaint();
    }

    void hover()
    {
        // Sent directly to the box, so the result does not depend on where the real cursor is. The
        // box sits at (10, 10) in the host, which is why local (5, 5) pairs with (15, 15).
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(box, &enter);
    }

    QWidget host;
    CCheckBox* box = nullptr;
    QList<plat::TCheckBoxState> changes;
    // Spans x 6 to 15 and y 12 to 21, 100 pixels in all, clear of the border columns 2 to 4 and 17
    // to 19.
    const TRect markArea{6, 12, 16, 22};  // inside the border
};

}  // namespace

TEST(CheckMark, StrokesAndShapesFollowTheProgress)
{
    // Two-stroke marks spend p 0 to 50 on the first line and 50 to 100 on the second. For the
    // tick, p = 25 is halfway along P0-P1, at (6.5, 18.5), expected as (6, 18); p = 75 is halfway
    // along P1-P2, at (12, 16). The grey line of cdmMinimal does not grow: it is absent at 49 and
    // complete at 50. For the circle k is an inset, so at p = 0 its left edge is 8 + 3 = 11 and
    // its right edge 15 - 3 = 12.
    const TRect area(4, 10, 18, 24);  // w = h = 14
    using S = CheckMarkShape;
    const struct {
        plat::TCheckBoxState state;
        CCheckBoxDrawMode style;
        int p;
        QList<CheckMarkShape> shapes;
    } cases[] = {
        // The tick: P0 (5, 17), P1 (8, 20), P2 (16, 12).
        {plat::cbChecked, cdmFluent, 0, {{S::Line, {5, 17, 5, 17}, 0}}},
        {plat::cbChecked, cdmFluent, 25, {{S::Line, {5, 17, 6, 18}, 0}}},
        {plat::cbChecked, cdmFluent, 50, {{S::Line, {5, 17, 8, 20}, 0}}},  // first stroke done, second not begun
        {plat::cbChecked, cdmSharp, 75, {{S::Line, {5, 17, 8, 20}, 0}, {S::Line, {8, 20, 12, 16}, 0}}},
        {plat::cbChecked, cdmWin32, 100, {{S::Line, {5, 17, 8, 20}, 0}, {S::Line, {8, 20, 16, 12}, 0}}},
        {plat::cbChecked, cdmMinimal, 100, {}},
        // s = 7: the circle grows from k = 3 to full size over the first half.
        {plat::cbChecked, cdmShape, 0, {{S::Ellipse, {11, 17, 12, 18}, 0}}},
        {plat::cbChecked, cdmShape, 60, {{S::Ellipse, {8, 14, 15, 21}, 0}}},
        {plat::cbGrayed, cdmFluent, 100, {{S::Rect, {8, 14, 15, 21}, 0}}},
        {plat::cbGrayed, cdmSharp, 50, {{S::Rect, {6, 17, 12, 18}, 0}}},  // s2 = 11: right = 4 + 2 + round(5.5)
        {plat::cbGrayed, cdmMinimal, 49, {}},
        {plat::cbGrayed, cdmMinimal, 50, {{S::Line, {7, 17, 14, 17}, 0}}},
        {plat::cbGrayed, cdmShape, 100, {{S::Rect, {8, 14, 15, 21}, 0}}},
        {plat::cbGrayed, cdmDetalied, 100, {{S::RoundRect, {6, 15, 17, 14}, 1}, {S::RoundRect, {6, 20, 17, 19}, 1}}},
        {plat::cbGrayed, cdmWin32, 100, {{S::RoundRect, {6, 17, 17, 18}, 2}}},
        // The cross: A (6, 12), B1 (16, 21), C (6, 21); sx = 10, sy = 9.
        {plat::cbUnchecked, cdmDetalied, 50, {{S::Line, {6, 12, 16, 21}, 0}}},
        {plat::cbUnchecked, cdmDetalied, 100, {{S::Line, {6, 12, 16, 21}, 0}, {S::Line, {6, 21, 16, 12}, 0}}},
        {plat::cbUnchecked, cdmFluent, 100, {}},
    };
    for (const auto& c : cases) {
        const CheckMark mark = CheckMarkFor(c.state, c.style, area, c.p, 2);
        EXPECT_EQ(mark.Shapes, c.shapes) << "state " << int(c.state) << " style " << int(c.style) << " p " << c.p;
        // In this table the cross is the one mark that takes the border's colour; an unchecked box
        // in another style has no shapes and leaves the flag false.
        EXPECT_EQ(mark.BorderColor, c.state == plat::cbUnchecked && c.style == cdmDetalied);
    }
    EXPECT_TRUE(CheckMarkFor(plat::cbChecked, cdmShape, area, 100, 2).Filled);
    EXPECT_FALSE(CheckMarkFor(plat::cbChecked, cdmFluent, area, 100, 2).Filled);
    EXPECT_TRUE(CheckMarkFor(plat::cbGrayed, cdmWin32, area, 100, 2).Filled);
}

TEST(CheckMark, PenWidthGrowsWithTheBox)
{
    // The expected widths fit an eighth of the box size with a floor of 2: 40 / 8 = 5 and 24 / 8 =
    // 3, while 20 / 8 = 2.5 comes out as 2 and 8 / 8 = 1 is raised to 2.
    EXPECT_EQ(CheckMarkPenWidth(16, 16), 2);
    EXPECT_EQ(CheckMarkPenWidth(40, 40), 5);
    EXPECT_EQ(CheckMarkPenWidth(8, 8), 2);  // never thinner than 2
    EXPECT_EQ(CheckMarkPenWidth(20, 20), 2);
    EXPECT_EQ(CheckMarkPenWidth(24, 24), 3);
}

TEST_F(CheckBoxTest, ClicksCycleThroughTheStatesRaisingOnChange)
{
    for (const bool grayed : {false, true}) {
        // The first round ends checked, so the second needs this reset to start from the same
        // state. SetChecked reports nothing, but the list still holds the first round's three
        // entries and must be emptied.
        box->SetChecked(false);
        changes.clear();
        box->SetAllowGrayed(grayed);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 17));
        // Allowing the grey state puts it between unchecked and checked, so three clicks make a
        // full cycle back to unchecked. Without it the same three clicks end on checked.
        const QList<plat::TCheckBoxState> expected = grayed
            ? QList<plat::TCheckBoxState>{plat::cbGrayed, plat::cbChecked, plat::cbUnchecked}
            : QList<plat::TCheckBoxState>{plat::cbChecked, plat::cbUnchecked, plat::cbChecked};
        EXPECT_EQ(changes, expected) << "grayed " << grayed;
        EXPECT_EQ(box->Checked(), box->State() == plat::cbChecked);
    }
}

TEST_F(CheckBoxTest, CheckedIsSilentStateReportsNeitherAnimates)
{
    box->SetChecked(true);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(box->State(), plat::cbChecked);
    EXPECT_EQ(box->Progress(), 100);
    EXPECT_FALSE(box->AnimationRunning());

    // The grey state counts as not checked, so Checked() turns false here although the box was not
    // unchecked.
    box->SetState(plat::cbGrayed);
    EXPECT_EQ(changes, QList<plat::TCheckBoxState>{plat::cbGrayed});
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(box->Progress(), 100);
    EXPECT_FALSE(box->AnimationRunning());

    box->SetState(plat::cbChecked);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(CheckBoxTest, UncheckingFadesTheBoxOverTwentyFiveTicksWithNothingInside)
{
    for (const CCheckBoxDrawMode style : {cdmFluent, cdmSharp, cdmShape, cdmWin32, cdmMinimal, cdmDetalied}) {
        // The previous style left the box unchecked and at rest; SetChecked brings it back to a
        // finished checked state without an animation, so that the click below always unchecks.
        box->SetChecked(true);
        box->Options()->SetDrawStyle(style);
        box->Repaint();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 17));
        ASSERT_EQ(box->State(), plat::cbUnchecked);
        EXPECT_EQ(box->Progress(), 0);
        EXPECT_TRUE(box->AnimationRunning());
        // The fade starts from the checked colours.
        EXPECT_EQ(PixelOf(*box, 3, 17), kChecked);
        EXPECT_EQ(PixelOf(*box, 7, 13), kChecked);

        for (int tick = 1; tick <= 24; ++tick)
            box->TimerExec();
        // One tick before the end, 24 x 4 = 96, the timer must still be running; the 25th tick
        // reaches 100 and stops it.
        EXPECT_EQ(box->Progress(), 96);
        EXPECT_TRUE(box->AnimationRunning());
        // Mid-fade the inside is one colour unless the style draws its cross.
        const TColor fill = Blend(kHostColor, kChecked, 96);
        const int area = markArea.Width() * markArea.Height();
        // The cross covers some of the 100 pixels, so fewer of them match the fill; in the other
        // styles a single differing pixel means that something was drawn inside.
        if (style == cdmDetalied)
            EXPECT_LT(countColor(*box, markArea, fill), area);
        else
            EXPECT_EQ(countColor(*box, markArea, fill), area) << "style " << int(style);

        box->TimerExec();
        EXPECT_EQ(box->Progress(), 100);
        EXPECT_FALSE(box->AnimationRunning());
        // At rest under the pointer: the hover border around the parent's colour.
        EXPECT_EQ(PixelOf(*box, 3, 17), box->ColorsBorder()->Enter());
        // This point is above the place where the two diagonals of the cross meet, near (11, 16),
        // so it shows the parent's colour in cdmDetalied too.
        EXPECT_EQ(PixelOf(*box, 11, 13), kHostColor);
    }
}

TEST_F(CheckBoxTest, TheTickDrawsItsFirstStrokeByHalfTime)
{
    box->SetChecked(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 17));
    ASSERT_EQ(box->State(), plat::cbChecked);
    const TColor white = plat::clWhite;
    for (int tick = 1; tick <= 6; ++tick)
        box->TimerExec();
    // At 24 the first stroke is 48% done and its tip is near (6.4, 18.4), short of the sampled (7,
    // 19). Seven more ticks bring 52: that stroke is complete and the second has covered only 4%
    // of its way.
    ASSERT_EQ(box->Progress(), 24);
    EXPECT_NE(PixelOf(*box, 7, 19), white);  // the first stroke is half drawn
    for (int tick = 1; tick <= 7; ++tick)
        box->TimerExec();
    ASSERT_EQ(box->Progress(), 52);
    EXPECT_EQ(PixelOf(*box, 7, 19), white);   // on P0-P1
    EXPECT_NE(PixelOf(*box, 12, 16), white);  // the middle of P1-P2 is still to come
    // Relies on TimerExec to stop the animation at 100; if it did not, this loop would not end.
    while (box->AnimationRunning())
        box->TimerExec();
    EXPECT_EQ(PixelOf(*box, 12, 16), white);
}

TEST_F(CheckBoxTest, HoverDarkensACheckedBoxBy15Clamped)
{
    // The second colour has a channel below 15, so it shows the clamp: 05 stops at 00 instead of
    // wrapping, F0 becomes E1 and FF becomes F0. The first needs no clamp: C57517 becomes B66608.
    for (const TColor checked : {kChecked, TColor(0x05F0FF)}) {
        box->Colors()->SetChecked(checked);
        box->ColorsBorder()->SetChecked(checked);
        box->SetChecked(true);
        hover();
        ASSERT_EQ(box->PointerState(), csEnter);
        const TColor darker = ChangeColorSat(checked, -15);
        EXPECT_EQ(PixelOf(*box, 3, 17), darker);  // border
        EXPECT_EQ(PixelOf(*box, 7, 13), darker);  // fill
        // Leaving must bring back the original colour, which shows that the darkening applies to
        // the painted picture and is not stored in the colour settings.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(box, &leave);
        EXPECT_EQ(box->PointerState(), csLeave);
        EXPECT_EQ(PixelOf(*box, 7, 13), checked);
    }
    EXPECT_EQ(ChangeColorSat(0x05F0FF, -15), 0x00E1F0u);
}

TEST_F(CheckBoxTest, PointerAndFocusStatesWithoutRaisingEnterOrLeave)
{
    int enters = 0, leaves = 0;
    box->OnMouseEnter = [&](QObject*) { ++enters; };
    box->OnMouseLeave = [&](QObject*) { ++leaves; };
    EXPECT_EQ(box->PointerState(), csLeave);
    hover();
    EXPECT_EQ(box->PointerState(), csEnter);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 17));
    EXPECT_EQ(box->PointerState(), csDown);
    EXPECT_TRUE(box->hasFocus());
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, 17));
    // The pointer is still over the box after the release, so the state falls back to csEnter and
    // not to csLeave.
    EXPECT_EQ(box->PointerState(), csEnter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(box->PointerState(), csLeave);
    // The pointer state follows the events all the same, so code that needs to know about hovering
    // on this control cannot count on these two handlers.
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(leaves, 0);
}

TEST_F(CheckBoxTest, EnterAndSpaceToggleWithTheAnimationAsAClickDoes)
{
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    box->SetFocusOrThrow();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->State(), plat::cbChecked);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(box->AnimationRunning());
    EXPECT_EQ(clicks, 1);
    // The animation of the first toggle is still running here, and the key toggles the box without
    // waiting for it to finish.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), plat::cbUnchecked);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(box->State(), plat::cbUnchecked);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 17));
    // Also shows that Ctrl+Space raised no click: two keys and this mouse click make 3.
    EXPECT_EQ(clicks, 3);
}

TEST_F(CheckBoxTest, WithoutAnimationAToggleShowsItsEndAtOnce)
{
    box->Animation()->SetEnable(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 17));
    EXPECT_EQ(box->State(), plat::cbChecked);
    EXPECT_EQ(box->Progress(), 100);
    EXPECT_FALSE(box->AnimationRunning());
    // The middle of the second stroke is white without a single tick, so the whole tick mark is
    // there at once.
    EXPECT_EQ(PixelOf(*box, 12, 16), plat::clWhite);
}

TEST_F(CheckBoxTest, ProportionalBoxBecomesSquareAfterTheNextInvalidate)
{
    box->BoxSize()->SetVertical(20);
    EXPECT_EQ(box->BoxSize()->Horizontal(), 16);  // the setters only store
    EXPECT_EQ(box->BoxSize()->Vertical(), 20);
    // Invalidate is where the proportions are applied: the horizontal 16 is raised to match the
    // vertical 20. Until then the two sides may differ.
    box->Invalidate();
    EXPECT_EQ(box->BoxSize()->Horizontal(), 20);
    EXPECT_EQ(box->BoxSize()->Vertical(), 20);

    box->BoxSize()->SetEnableProportional(false);
    box->BoxSize()->SetHorizontal(12);
    box->Invalidate();
    EXPECT_EQ(box->BoxSize()->Horizontal(), 12);
    box->BoxSize()->SetEnableProportional(true);  // switching it on evens out at once
    EXPECT_EQ(box->BoxSize()->Horizontal(), 20);
}

TEST_F(CheckBoxTest, OnlyTheMinimalStyleShowsNoMarkWhenChecked)
{
    box->SetChecked(true);
    const TRect boxRect(3, 9, 19, 25);
    for (const CCheckBoxDrawMode style : {cdmFluent, cdmSharp, cdmMinimal, cdmShape, cdmDetalied, cdmWin32}) {
        box->Options()->SetDrawStyle(style);
        box->Repaint();
        // White occurs neither in the parent's colour nor in the checked colour, so white pixels
        // inside the box can only come from the mark.
        const int marks = countColor(*box, boxRect, plat::clWhite);
        if (style == cdmMinimal)
            EXPECT_EQ(marks, 0);
        else
            EXPECT_GT(marks, 4) << "style " << int(style);
        EXPECT_EQ(PixelOf(*box, 7, 13), kChecked) << "style " << int(style);
    }
}

TEST_F(CheckBoxTest, DisabledBoxIsGreyButTheMarkKeepsItsColour)
{
    // A colour that differs from its own grey; the default white could not show whether the mark
    // was greyed.
    box->Colors()->SetCheckIndicator(0x00FFFF);
    box->SetChecked(true);
    box->SetEnabled(false);
    EXPECT_EQ(PixelOf(*box, 7, 13), ClrGray(kChecked));
    EXPECT_EQ(PixelOf(*box, 3, 17), ClrGray(kChecked));
    EXPECT_EQ(PixelOf(*box, 12, 16), 0x00FFFFu);

    box->SetChecked(false);
    EXPECT_EQ(PixelOf(*box, 3, 17), ClrGray(box->ColorsBorder()->Leave()));
    // The parent's colour seen through the centre is greyed as well, not just the box's own
    // colours.
    EXPECT_EQ(PixelOf(*box, 7, 13), ClrGray(kHostColor));
}

TEST_F(CheckBoxTest, BoxPlacementFollowsTheAlignment)
{
    plat::Canvas measure;
    measure.Font() = box->Font();
    // The caption's width depends on the fonts installed, so it is measured with the control's own
    // font. When centred, box and caption are placed as one block: a 60-pixel caption would put
    // the box at 62 - 76 / 2 = 24.
    const int textWidth = measure.TextWidth(box->Text());
    const struct {
        plat::TAlignment align;
        int left;
    } cases[] = {
        {plat::taLeftJustify, 3},
        {plat::taRightJustify, 125 - 16 - 3},
        {plat::taCenter, 62 - (textWidth + 16) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << int(c.align));
        box->SetAllignment(c.align);
        // The 3-pixel border: one pixel outward of the box's outline, one inward.
        for (int x : {c.left - 1, c.left, c.left + 1, c.left + 14, c.left + 15, c.left + 16})
            EXPECT_EQ(PixelOf(*box, x, 17), box->ColorsBorder()->Leave()) << x;
        EXPECT_EQ(PixelOf(*box, c.left - 2, 17), kHostColor);
        EXPECT_EQ(PixelOf(*box, c.left + 17, 17), kHostColor);
        // Inside the border the box shows the parent (transparent centre): the mark area is free.
        EXPECT_EQ(PixelOf(*box, c.left + 2, 17), kHostColor);
        EXPECT_EQ(PixelOf(*box, c.left + 13, 17), kHostColor);
    }
}

TEST_F(CheckBoxTest, TrueTransparencyCopiesOnlyTheBoxAndTheCaption)
{
    box->SetTrueTransparency(true);
    box->SetChecked(true);
    EXPECT_EQ(AlphaOf(*box, 1, 1), 0);      // no background around the box
    EXPECT_EQ(AlphaOf(*box, 120, 17), 0);   // nor after the caption
    EXPECT_EQ(AlphaOf(*box, 7, 13), 255);
    EXPECT_EQ(PixelOf(*box, 7, 13), kChecked);
    // The caption is drawn straight onto the control in the window text colour.
    const TRect caption(24, 0, 110, 35);
    int inked = 0;
    for (int y = caption.Top; y < caption.Bottom; ++y)
        for (int x = caption.Left; x < caption.Right; ++x)
            inked += AlphaOf(*box, x, y) > 0 ? 1 : 0;
    EXPECT_GT(inked, 20);

    box->SetTrueTransparency(false);
    box->Repaint();
    EXPECT_EQ(AlphaOf(*box, 1, 1), 255);
    EXPECT_EQ(PixelOf(*box, 1, 1), kHostColor);
}

TEST_F(CheckBoxTest, AccentColoursTheCheckedBoxUnlessAPresetTakesOver)
{
    // No accent in the store: the default accent, unlike the default checked colour.
    const TColor accent = GetAccentColor(acAccent);
    // If the two were equal, the checks below would pass without the accent having been applied.
    ASSERT_NE(accent, kChecked);
    box->SetAccentColor(acAccent);
    box->SetChecked(true);
    EXPECT_EQ(box->Colors()->Checked(), accent);
    EXPECT_EQ(box->ColorsBorder()->Checked(), accent);
    EXPECT_EQ(PixelOf(*box, 7, 13), accent);

    // The accent is still set to acAccent, so both sources compete for the checked colours and the
    // preset's must win.
    box->Presets()->SetColor(0x336699);
    box->Presets()->SetKind(ccpDefault);
    box->Repaint();
    EXPECT_EQ(box->Colors()->Checked(), 0x336699u);
    EXPECT_EQ(box->ColorsBorder()->Checked(), 0x336699u);
    EXPECT_EQ(PixelOf(*box, 7, 13), 0x336699u);

    // With the automatic colour off the preset stays selected but gives up the checked colours,
    // and the accent applies again.
    box->Presets()->SetPenColorAuto(false);
    box->Repaint();
    EXPECT_EQ(PixelOf(*box, 7, 13), accent);
}

TEST_F(CheckBoxTest, PresetsImposeTheirLookAtEveryPaint)
{
    const struct {
        CCheckBoxPresets kind;
        int boxSize;
        int fontSize;
        int roundness;
        int width;
        CCheckBoxDrawMode style;
    } cases[] = {
        {ccpDefault, 16, 10, 5, 3, cdmFluent},
        {ccpFluent, 20, 12, 6, 3, cdmFluent},
        {ccpMetro, 20, 10, 0, 3, cdmSharp},
        {ccpWin32, 16, 8, 2, 1, cdmWin32},
    };
    for (const auto& c : cases) {
        // None of these values belongs to a preset in the table, so a match after Repaint proves
        // that the preset overwrote them. Settings made by hand therefore do not outlast a paint
        // while a preset is selected.
        box->Options()->SetRoundness(9);
        box->Options()->SetDrawStyle(cdmShape);
        box->BoxSize()->SetHorizontal(30);
        box->Colors()->SetLeave(0x010203);
        box->Presets()->SetKind(c.kind);
        box->Repaint();
        EXPECT_EQ(box->BoxSize()->Horizontal(), c.boxSize) << "kind " << int(c.kind);
        EXPECT_EQ(box->BoxSize()->Vertical(), c.boxSize);
        EXPECT_EQ(box->Font().Size(), c.fontSize);
        EXPECT_EQ(box->Font().Name(), QStringLiteral("Segoe UI"));
        EXPECT_EQ(box->Options()->Roundness(), c.roundness);
        EXPECT_EQ(box->Options()->Width(), c.width);
        EXPECT_EQ(box->Options()->DrawStyle(), c.style);
        EXPECT_EQ(box->Colors()->Leave(), 0xF7F7F2u);
    }
    // Without a preset, painting leaves the options alone, so the 9 set next survives.
    box->Presets()->SetKind(ccpNone);
    box->Options()->SetRoundness(9);
    box->Repaint();
    EXPECT_EQ(box->Options()->Roundness(), 9);
}
