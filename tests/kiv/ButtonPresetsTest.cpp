/*
 * Checks which settings a button's look writes into the button, and when. A case normally takes a
 * button from the fixture's helper, upsets some of its settings, paints it with Repaint and reads
 * the settings back, because painting is what imposes the look; two cases call ApplyPreset
 * directly instead. Colours come from the look itself, the preset's base colour, the accent or the
 * global colour, and the cases keep these sources apart. GlobalSync, gspreset and gspresetcolor
 * are shared by the whole program, so the fixture puts them back after each test.
 */
#include "kiv/ButtonPresets.h"

#include "kiv/Button.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Components.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;

namespace {

// Holds the form the buttons are placed on. The buttons are its children, so those a test does not
// delete are freed together with the form.
class ButtonPresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The accent state outlives a single button. It is reset on both sides of a test, so
        // neither an earlier test nor this one decides another's colours.
        ResetAccentStateForTesting();
        form.resize(300, 200);
        // An unusual background colour: where 0x203040 turns up in a pen or a pixel, it can only
        // have been taken from the form.
        form.SetColor(0x203040);
    }
    void TearDown() override
    {
        // A test that left GlobalSync on would have its look forced on the buttons of the
        // following tests, and their own presets would be overwritten at the first paint.
        GlobalSync = false;
        gspreset = cbprFluent;
        gspresetcolor = 0xFF0000;
        ResetAccentStateForTesting();
    }

    // The accent is on unless a test passes acNone. That matters for the colours: with an accent
    // in use the preset's base colour is not applied, so tests of the base colour must ask for
    // acNone.
    CButton* button(CButtonPreset kind, CAccentColor accent = acAccentAdjust)
    {
        auto* b = new CButton(&form);
        b->SetUseAccentColor(accent);
        b->Preset()->SetKind(kind);
        return b;
    }

    plat::Form form;
};

}  // namespace

TEST_F(ButtonPresetsTest, EveryKindImposesItsSettings)
{
    // One row per look, in the order of the fields below. The three Fluent looks without grey are
    // the ones that take their background from the form, which is why roundTransparent,
    // parentColor and formSynced are true together there and false in the other rows.
    const struct {
        CButtonPreset kind;
        int roundAmount;
        int penWidth;
        bool flat;
        bool underline;
        bool press;
        CButtonAnimateEngine engine;
        const char* font;
        int fontSize;
        bool bold;
        bool subText;
        bool roundTransparent;
        bool fade;
        bool parentColor;
        bool formSynced;
        bool alternative;
    } cases[] = {
        {cbprFluent, 10, 0, false, true, false, cbneAtDraw, "Segoe UI Semibold", 12, false, false, true, true, true, true, false},
        {cbprFluentFlat, 10, 0, true, true, false, cbneAtDraw, "Segoe UI Semibold", 12, false, false, true, true, true, true, false},
        {cbprFluentRound, 25, 0, false, true, false, cbneAtDraw, "Segoe UI Semibold", 12, false, false, true, true, true, true, false},
        {cbprMetro, 0, 2, false, false, false, cbneAtDraw, "Segoe UI Semibold", 12, false, false, false, false, false, false, false},
        {cbprMetroLink, 0, 2, false, false, false, cbneAtDraw, "Segoe UI Semibold", 12, true, true, false, false, false, false, false},
        {cbprMetroSimple, 0, 0, false, false, false, cbneAtDraw, "Segoe UI Semibold", 12, false, false, false, false, false, false, false},
        {cbprMetroFade, 0, 2, false, false, false, cbneAtDraw, "Segoe UI Semibold", 12, false, false, false, true, false, false, false},
        {cbprFluentGray, 0, 3, false, false, true, cbneComponent, "Segoe UI", 10, false, false, false, true, false, false, true},
        {cbprClassic, 0, 1, false, false, false, cbneAtDraw, "Tahoma", 8, false, false, false, true, false, false, false},
        {cbprNewClassic, 0, 1, false, false, false, cbneAtDraw, "Tahoma", 8, false, false, false, true, false, false, false},
        {cbprWin32, 0, 1, false, false, false, cbneAtDraw, "Tahoma", 8, false, false, false, true, false, false, true},
        {cbprAeroLink, 0, 1, false, false, false, cbneAtDraw, "Segoe UI Semibold", 12, false, true, false, true, false, false, true},
        {cbprLink, 0, 3, false, false, false, cbneAtDraw, "Segoe UI Semibold", 12, false, true, false, true, false, false, true},
    };
    // Each row gets a new button, since settings imposed by one look would otherwise still be
    // there when the next one is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        CButton* b = button(c.kind);
        // Settings a look does not name must survive it; these are all named somewhere.
        b->SetShowCaption(false);
        // Set against the expected value on purpose. If the button started with the right value, a
        // look that forgot to write the setting would still pass.
        b->SetFlatComplete(true);
        b->Animations()->SetFASpeed(4);
        // The opposite of what the row expects, whichever that is, so both true and false must
        // really have been written by the look.
        b->Animations()->SetFadeAnimation(!c.fade);
        // 5 and 7 differ from the 2 and 2 of the grey look, so a kept value and an imposed one
        // cannot be confused.
        b->Animations()->SetPAShrinkAmount(5);
        b->Animations()->SetPADelay(7);
        b->Repaint();

        EXPECT_TRUE(b->ShowCaption());
        EXPECT_FALSE(b->FlatComplete());
        EXPECT_EQ(b->RoundAmount(), c.roundAmount);
        EXPECT_EQ(b->Pen()->Width(), c.penWidth);
        EXPECT_EQ(b->FlatButton(), c.flat);
        EXPECT_EQ(b->UnderLine()->Enable(), c.underline);
        EXPECT_EQ(b->Animations()->PressAnimation(), c.press);
        EXPECT_EQ(b->Animations()->PAAnimateEngine(), c.engine);
        EXPECT_EQ(b->Font().Name(), QString::fromLatin1(c.font));
        EXPECT_EQ(b->Font().Size(), c.fontSize);
        EXPECT_EQ(b->Font().Style().Contains(plat::fsBold), c.bold);
        EXPECT_EQ(b->SubTextEnabled(), c.subText);
        EXPECT_EQ(b->RoundTransparent(), c.roundTransparent);
        EXPECT_EQ(b->Animations()->FadeAnimation(), c.fade);
        EXPECT_EQ(b->ParentColor(), c.parentColor);
        EXPECT_EQ(b->Pen()->FormSyncedColor(), c.formSynced);
        EXPECT_EQ(b->Pen()->EnableAlternativeColors(), c.alternative);
        // The Fluent, grey, classic and link looks fix the fade length; Metro keeps it.
        const bool metro = c.kind >= cbprMetro && c.kind <= cbprMetroFade;
        // The 4 set before the paint must survive in the Metro looks, while the others overwrite
        // it with 10. The range test above depends on the enumerators' order: the four Metro kinds
        // must stay next to each other, with no other kind between them.
        EXPECT_EQ(b->Animations()->FASpeed(), metro ? 4 : 10);
        // Only the grey look sets the press steps: two, two milliseconds apart.
        const bool gray = c.kind == cbprFluentGray;
        EXPECT_EQ(b->Animations()->PAShrinkAmount(), gray ? 2 : 5);
        EXPECT_EQ(b->Animations()->PADelay(), gray ? 2 : 7);
        // Frees the button now rather than with the form, so the rows do not pile up on it.
        delete b;
    }
}

// The looks whose colours are constants. The buttons keep the helper's acAccentAdjust, so the test
// also shows that an accent in use does not replace these colours.
TEST_F(ButtonPresetsTest, FixedColourLooksSetTheirColours)
{
    // Values hold blue in the high byte and red in the low one: the 0xFF0000 pen of cbprNewClassic
    // is blue. System colours such as clBtnFace are compared as they stand, not converted to RGB
    // first.
    const struct {
        CButtonPreset kind;
        TColor enter, leave, down;
        TColor textEnter, textLeave, textDown;
        TColor pen, altHover, altPress;
    } cases[] = {
        {cbprFluentGray, 0x4E4E4E, 0x4E4E4E, 0x878787, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x4E4E4E, 0x878787, 0x878787},
        {cbprClassic, 0xFFFFFF, plat::clBtnFace, plat::clBtnShadow, plat::clWindowText, plat::clWindowText,
         plat::clWindowText, 0x808080, 0x111111, 0x222222},
        {cbprNewClassic, 0xFFFFFF, plat::clBtnFace, plat::clBtnShadow, plat::clWindowText, plat::clWindowText,
         plat::clWindowText, 0xFF0000, 0x111111, 0x222222},
        {cbprWin32, 0xFBF1E5, 0xE1E1E1, 0xF7E4CC, plat::clWindowText, plat::clWindowText, plat::clWindowText, 0xADADAD,
         0xD77800, 0x995400},
        {cbprAeroLink, 0xF0F0F0, 0xF0F0F0, 0xD8D8D8, 0xE54A07, 0xDA8B27, 0x732006, 0xE1E1E1, 0xD8D8D8, 0xC0C0C0},
        {cbprLink, 0xFBF1E5, 0xE1E1E1, 0xF7E4CC, 0xDA8B27, 0xDA8B27, 0xDA8B27, 0xE1E1E1, 0xEAD2B4, 0xF7E4CC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        CButton* b = button(c.kind);
        // Both values occur in no look's own colours. In the two classic rows they come back
        // unchanged, and in the other rows they must have been replaced.
        b->Pen()->SetAltHoverColor(0x111111);  // classic keeps the alternative colours
        b->Pen()->SetAltPressColor(0x222222);
        b->Repaint();
        EXPECT_EQ(b->Colors()->Enter(), c.enter);
        EXPECT_EQ(b->Colors()->Leave(), c.leave);
        EXPECT_EQ(b->Colors()->Down(), c.down);
        EXPECT_EQ(b->TextColors()->Enter(), c.textEnter);
        EXPECT_EQ(b->TextColors()->Leave(), c.textLeave);
        EXPECT_EQ(b->TextColors()->Down(), c.textDown);
        EXPECT_EQ(b->Pen()->Color(), c.pen);
        EXPECT_EQ(b->Pen()->AltHoverColor(), c.altHover);
        EXPECT_EQ(b->Pen()->AltPressColor(), c.altPress);
        delete b;
    }
}

// Two looks that differ in one detail: the first writes the size of the sub text font, the second
// leaves it alone.
TEST_F(ButtonPresetsTest, LinkLooksShowAnArrowAndAeroLinkASmallSubText)
{
    CButton* aero = button(cbprAeroLink);
    CButton* link = button(cbprLink);
    // 13 is set before the paint so that it can be seen to survive. Reading back 8 here would mean
    // that cbprLink had picked up the setting of cbprAeroLink.
    link->SubTextFont().SetSize(13);
    aero->Repaint();
    link->Repaint();
    EXPECT_EQ(aero->ButtonIcon(), cicArrow);
    EXPECT_EQ(link->ButtonIcon(), cicArrow);
    EXPECT_EQ(aero->SubTextFont().Size(), 8);
    EXPECT_EQ(link->SubTextFont().Size(), 13);
    EXPECT_EQ(link->Font().Name(), QStringLiteral("Segoe UI Semibold"));  // the caption font is not touched
}

TEST_F(ButtonPresetsTest, BaseColourAppliesOnlyWithoutAccent)
{
    // Without an accent the preset colour becomes the resting face, and the hover, pressed and
    // underline colours are derived from it: 40 up for hover, 40 down for the other two.
    CButton* plain = button(cbprFluent, acNone);
    plain->Preset()->SetColor(0xFF0000);
    // Green is neither the default caption colour nor the white the look writes, so the pressed
    // caption colour shows which of the two it was derived from.
    plain->TextColors()->SetLeave(0x00FF00);
    plain->Repaint();
    EXPECT_EQ(plain->Colors()->Leave(), 0xFF0000u);
    EXPECT_EQ(plain->Colors()->Enter(), ChangeColorSat(0xFF0000, 40));
    EXPECT_EQ(plain->Colors()->Down(), ChangeColorSat(0xFF0000, -40));
    EXPECT_EQ(plain->Colors()->BLine(), ChangeColorSat(0xFF0000, -40));
    EXPECT_EQ(plain->TextColors()->Enter(), 0xFFFFFFu);
    EXPECT_EQ(plain->TextColors()->Leave(), 0xFFFFFFu);
    // Taken from the caption colour before it turned white, and from the white one at the
    // next paint.
    EXPECT_EQ(plain->TextColors()->Down(), ChangeColorSat(0x00FF00, -5));
    // A second paint is not a repetition here: the resting caption colour is white by now, so the
    // pressed colour derived from it changes although no one set anything.
    plain->Repaint();
    EXPECT_EQ(plain->TextColors()->Down(), ChangeColorSat(0xFFFFFF, -5));
    // Background from the form (no visual style here), corners rounded 10.
    EXPECT_EQ(plain->Pen()->Color(), 0x203040u);
    // The first point lies on the face, the second in the corner that the rounding cuts off, where
    // the background must show.
    EXPECT_EQ(plain->GetCanvas().Pixels(4, 20), 0xFF0000u);
    EXPECT_EQ(plain->GetCanvas().Pixels(0, 0), 0x203040u);

    // The same look and base colour with an accent: the blue must have no effect on the face.
    CButton* accented = button(cbprFluent, acAccentAdjust);
    accented->Preset()->SetColor(0xFF0000);
    accented->Repaint();
    // The accent is lightened by 15 to give the resting colour, and the hover colour is derived
    // from that result, not from the accent itself.
    const TColor leave = ChangeColorSat(GetAccentColor(acAccentAdjust), 15);
    EXPECT_EQ(accented->Colors()->Leave(), leave);
    EXPECT_EQ(accented->Colors()->Enter(), ChangeColorSat(leave, 40));
    // The white captions belong to the base colour step, which an accent bypasses.
    EXPECT_EQ(accented->TextColors()->Leave(), 0xFFFFFFu);  // the default, untouched
    EXPECT_EQ(accented->RoundAmount(), 10);
    EXPECT_EQ(accented->GetCanvas().Pixels(4, 20), leave);
}

TEST_F(ButtonPresetsTest, WhiteBaseColourGivesABlackOnWhiteLook)
{
    CButton b;  // no parent: the look applied by hand, without a paint
    b.SetUseAccentColor(acNone);
    b.Preset()->SetKind(cbprFluent);
    b.Preset()->SetColor(0xFFFFFF);
    // ApplyPreset does the work without a paint, so the colours can be read from a button that has
    // no parent to be painted on.
    b.ApplyPreset(b.Preset());
    EXPECT_EQ(b.Colors()->Leave(), 0xFFFFFFu);
    // White is the exception among base colours. Instead of 40 up, hover goes 25 down; pressed and
    // underline become plain black, and the caption is black except when pressed, where it turns
    // white to stay readable on the black face.
    EXPECT_EQ(b.Colors()->Enter(), ChangeColorSat(0xFFFFFF, -25));
    EXPECT_EQ(b.Colors()->Down(), 0x000000u);
    EXPECT_EQ(b.Colors()->BLine(), 0x000000u);
    EXPECT_EQ(b.TextColors()->Leave(), 0x000000u);
    EXPECT_EQ(b.TextColors()->Enter(), 0x000000u);
    EXPECT_EQ(b.TextColors()->Down(), 0xFFFFFFu);
    // The pen follows the white look to black only while the preset's PenColorAuto is on. The
    // second button turns that off and keeps its own green pen.
    EXPECT_EQ(b.Pen()->Color(), 0x000000u);

    CButton keepsPen;
    keepsPen.SetUseAccentColor(acNone);
    keepsPen.Preset()->SetKind(cbprFluent);
    keepsPen.Preset()->SetColor(0xFFFFFF);
    keepsPen.Preset()->SetPenColorAuto(false);
    keepsPen.Pen()->SetColor(0x00AA00);
    keepsPen.ApplyPreset(keepsPen.Preset());
    EXPECT_EQ(keepsPen.Pen()->Color(), 0x00AA00u);
}

TEST_F(ButtonPresetsTest, MetroPressedColoursFollowTheBackground)
{
    // The pen colour serves as the background here. On white the pressed face is white with a
    // black caption; on another colour, such as 0x336699, it is black with a white caption.
    for (const TColor pen : {TColor(0xFFFFFF), TColor(0x336699)}) {
        CButton* b = button(cbprMetro);
        // With ParentColor on, the pen would take the form's colour and the value set in the next
        // line would be lost.
        b->SetParentColor(false);
        b->Pen()->SetColor(pen);
        b->Repaint();
        const bool white = pen == 0xFFFFFF;
        EXPECT_EQ(b->Colors()->Down(), white ? 0xFFFFFFu : 0x000000u) << std::hex << pen;
        EXPECT_EQ(b->TextColors()->Down(), white ? 0x000000u : 0xFFFFFFu) << std::hex << pen;
        EXPECT_EQ(b->Colors()->BLine(), 0xFFFFFFu);
    }
    CButton* simple = button(cbprMetroSimple);
    simple->Repaint();
    EXPECT_EQ(simple->Colors()->Down(), 0x000000u);
    EXPECT_EQ(simple->TextColors()->Down(), 0xFFFFFFu);
}

TEST_F(ButtonPresetsTest, LooksAreReimposedAtEveryPaintUnlessAppliedOnce)
{
    CButton* fluent = button(cbprFluent);
    // No Repaint follows: the setter itself ends with the look imposed again, so the 20 is already
    // back to 10 when it is read.
    fluent->SetRoundAmount(20);
    EXPECT_EQ(fluent->RoundAmount(), 10);
    fluent->Pen()->SetWidth(4);
    fluent->Repaint();
    EXPECT_EQ(fluent->Pen()->Width(), 0);

    // Once applied, the look leaves its settings behind and sets the kind to cbprCustom. The later
    // 20 therefore stays, unlike on the first button.
    CButton* once = button(cbprFluentRound);
    once->Preset()->SetApplyOnce(true);
    once->Repaint();
    EXPECT_EQ(once->Preset()->Kind(), cbprCustom);
    EXPECT_EQ(once->RoundAmount(), 25);
    once->SetRoundAmount(20);
    once->Repaint();
    EXPECT_EQ(once->RoundAmount(), 20);

    // cbprCustom imposes nothing, so a paint must leave both the corner size and the switched-off
    // ParentColor as they were set.
    CButton* custom = button(cbprCustom);
    custom->SetRoundAmount(3);
    custom->SetParentColor(false);
    custom->Repaint();
    EXPECT_EQ(custom->RoundAmount(), 3);
    EXPECT_FALSE(custom->ParentColor());
}

TEST_F(ButtonPresetsTest, GlobalPresetExceptLetsOnlyTheGlobalColourThrough)
{
    CButton* excepted = button(cbprFluent, acNone);
    // The exception has to be set before the corner size. While the Fluent look is still active,
    // SetRoundAmount(3) would read back as 10.
    excepted->Pen()->SetGlobalPresetExcept(true);
    excepted->SetRoundAmount(3);
    excepted->Colors()->SetLeave(0x112233);
    excepted->Repaint();
    EXPECT_EQ(excepted->RoundAmount(), 3);
    EXPECT_EQ(excepted->Colors()->Leave(), 0x112233u);

    // GlobalSync stays off in this test: the kind cbprGlobalApplyColor is enough to fetch the
    // global colour, even on a button excepted from looks.
    gspresetcolor = 0x00AA00;
    excepted->Preset()->SetKind(cbprGlobalApplyColor);
    excepted->Repaint();
    EXPECT_EQ(excepted->Preset()->Color(), 0x00AA00u);
    // The fetched colour is treated as a base colour, so it also gives the hover colour, 40 up.
    // ParentColor, which the button had on, is switched off along with it.
    EXPECT_EQ(excepted->Colors()->Leave(), 0x00AA00u);
    EXPECT_EQ(excepted->Colors()->Enter(), ChangeColorSat(0x00AA00, 40));
    EXPECT_FALSE(excepted->ParentColor());
    EXPECT_EQ(excepted->RoundAmount(), 3);  // no settings of its own
}

TEST_F(ButtonPresetsTest, GlobalSyncForcesOneLookOnButtonsThatDoNotOptOut)
{
    CButton* follower = button(cbprCustom, acNone);
    CButton* independent = button(cbprCustom, acNone);
    // Has to be set before the globals change, as the next paint of a following button overwrites
    // its own preset.
    independent->Preset()->SetIgnoreGlobalSync(true);
    independent->Colors()->SetLeave(0x112233);

    EXPECT_FALSE(follower->CheckForGlobalSync());
    // These are plain variables and notify no button. A button takes them over when it is next
    // painted, hence the two Repaint calls.
    GlobalSync = true;
    gspreset = cbprMetroSimple;
    gspresetcolor = 0x0000AA;
    follower->Repaint();
    independent->Repaint();
    // The global kind and colour are written into the button's own preset, so its former kind is
    // gone afterwards.
    EXPECT_EQ(follower->Preset()->Kind(), cbprMetroSimple);
    EXPECT_EQ(follower->Preset()->Color(), 0x0000AAu);
    EXPECT_EQ(follower->Colors()->Leave(), 0x0000AAu);
    EXPECT_EQ(follower->RoundAmount(), 0);
    EXPECT_EQ(independent->Preset()->Kind(), cbprCustom);
    EXPECT_EQ(independent->Colors()->Leave(), 0x112233u);

    // The kind is rewritten before each look, so even an applied-once look returns.
    follower->Preset()->SetApplyOnce(true);
    follower->Repaint();
    // The paint before this line set the kind back to cbprCustom, but the setter leads to another
    // look: the kind is fetched from gspreset again and the 9 becomes the 0 of cbprMetroSimple.
    follower->SetRoundAmount(9);
    EXPECT_EQ(follower->RoundAmount(), 0);
}

TEST_F(ButtonPresetsTest, ApplyPresetTakesAnotherGroupsValues)
{
    CButton* b = button(cbprCustom, acNone);
    // A settings group that belongs to no button, so it can only act through ApplyPreset.
    CButtonPresets other(nullptr);
    other.SetKind(cbprFluentRound);
    other.SetColor(0x0000AA);
    // The apply-once flag is taken from the group passed in, not only its kind and colour. Without
    // it the button would go on as cbprFluentRound.
    other.SetApplyOnce(true);
    b->ApplyPreset(&other);
    EXPECT_EQ(b->RoundAmount(), 25);
    EXPECT_EQ(b->Colors()->Leave(), 0x0000AAu);
    EXPECT_EQ(b->Preset()->Kind(), cbprCustom);  // applied once
    EXPECT_EQ(other.Kind(), cbprFluentRound);  // the other group is not changed
}
