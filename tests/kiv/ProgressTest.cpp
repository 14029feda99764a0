/*
 * Drives a progress bar through its setters and compares its state, its change notifications and
 * its pixels with values worked out by hand or drawn by a second route. Most tests call plain()
 * first and then switch on just the feature they look at. Time is mostly moved by hand, by calling
 * the tick methods or Repaint; the highlight moves on with each paint that draws it, so the number
 * of paints matters. Notifications gather in one list of the fixture, which a test clears when
 * earlier entries would disturb its comparison.
 */
#include "kiv/Progress.h"

#include "kiv/ColorUtilities.h"
#include "kiv/Components.h"
#include "kiv/Graphics.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Timer.h"

#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kiv;
using plat::TColor;

namespace {

// Red sits in the low byte: 0x40E0F0 is red F0, green E0, blue 40. The three colours differ, so a
// pixel tells whether it came from the form, the fill or the background.
constexpr TColor kForm = 0x40E0F0;
constexpr TColor kFore = 0x102030;
constexpr TColor kBack = 0xF0F0F0;

// One notification as the handler received it. The equality operator lets a test compare a whole
// history, order included, with a single vector.
struct Change {
    int Position;
    int Max;
    friend bool operator==(const Change&, const Change&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change; without it a failed comparison would print raw bytes.
void PrintTo(const Change& c, std::ostream* os)
{
    *os << "(" << c.Position << ", " << c.Max << ")";
}

// A bar on a shown parent of a known colour, with the application active, fixed colours
// instead of the accent and no stepping unless a test asks for it.
class ProgressTest : public testing::Test {
protected:
    ProgressTest()
    {
        // The drawing tick paints nothing while the application is inactive, and a test window may
        // not get the focus, so the active state is forced. The application object outlives the
        // fixture, which is why the destructor lifts the override again.
        plat::Application::Instance()->SetActiveOverride(true);
        host.resize(300, 100);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, plat::ToQColor(kForm));
        host.setPalette(palette);
        // The host owns the bar as its Qt parent and deletes it. A test may delete the bar
        // earlier, since a deleted child leaves its parent's list by itself.
        bar = new CProgress(&host);
        bar->SetOnChange([this](QObject* sender, int position, int max) {
            EXPECT_EQ(sender, bar);
            changes.push_back({position, max});
        });
        // Showing the host also shows the children made before it, so the bar needs no show() of
        // its own.
        host.show();
    }
    ~ProgressTest() override { plat::Application::Instance()->SetActiveOverride(std::nullopt); }

    // Plain colours, no highlight, no stepping: the bar shows exactly its position.
    void plain()
    {
        // The accent goes first: while one is chosen, each redraw writes it over the foreground,
        // and kFore would be lost.
        bar->SetAccentColor(acNone);
        bar->Colors()->SetForeground(kFore);
        bar->Colors()->SetBackground(kBack);
        bar->Animations()->SetAnimations(false);
        // This also stops the drawing timer, so no paint comes from there until a test enables the
        // highlight again.
        bar->AnimateProgress()->SetEnable(false);
    }

    TColor pixel(int x, int y) const
    {
        // Alpha is dropped here. A fully transparent pixel reads as black, so tests of see-through
        // corners have to use alpha() instead.
        const QRgb p = bar->Image().pixel(x, y);
        return plat::RGB(quint8(qRed(p)), quint8(qGreen(p)), quint8(qBlue(p)));
    }
    int alpha(int x, int y) const { return qAlpha(bar->Image().pixel(x, y)); }

    QWidget host;
    CProgress* bar;
    std::vector<Change> changes;
};

// The text the overlay drew, drawn again on a picture of the bar's background.
QImage referenceText(int w, int h, const QString& text, TColor back)
{
    plat::Bitmap bitmap(w, h);
    plat::Canvas& canvas = bitmap.GetCanvas();
    canvas.Brush().SetColor(back);
    canvas.FillRect({0, 0, w, h});
    canvas.Brush().SetStyle(plat::bsClear);
    canvas.Font() = plat::TFont(QStringLiteral("Tahoma"), 8, plat::clBlack);
    // Each half is cut to a whole number before the subtraction. A text 11 wide on a bar of 200
    // starts at 100 - 5 = 95, while (200 - 11) / 2 would give 94; the overlay has to round the
    // same way for the pictures to be equal.
    canvas.TextOut(w / 2 - canvas.TextWidth(text) / 2, h / 2 - canvas.TextHeight(text) / 2, text);
    // QImage counts pictures of different formats as unequal, so the tests convert the bar's
    // picture to this format too.
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST_F(ProgressTest, StartsWithTheDocumentedValues)
{
    EXPECT_EQ(bar->Width(), 200);
    EXPECT_EQ(bar->Height(), 20);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Presets(), cprNone);
    EXPECT_EQ(bar->AccentColor(), acAccentAdjust);
    EXPECT_EQ(bar->Colors()->Foreground(), GetAccentColor(acAccentAdjust));
    EXPECT_EQ(bar->Colors()->Background(), plat::clWhite);
    EXPECT_TRUE(bar->TrueTransparency());
    EXPECT_FALSE(bar->EnableAnimateInIDE());
    EXPECT_EQ(bar->TextOverlay()->CaptionText(), QStringLiteral("Loading"));
    EXPECT_FALSE(bar->TextOverlay()->Enabled());
    // -2 takes the limit from the bar's width and 0 means no limit; a positive value is the limit
    // itself.
    EXPECT_EQ(bar->TextOverlay()->TextWidthLimit(), -2);
    EXPECT_EQ(bar->TextOverlay()->FontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(bar->ProgressbarOptions()->BorderRadius(), 16);
    EXPECT_EQ(bar->AnimateProgress()->FadeSizing(), 100);
    EXPECT_EQ(bar->AnimateProgress()->AnimateIncSpeed(), 2);
    EXPECT_EQ(bar->AnimateProgress()->AnimationSelector(), atyFade);
    EXPECT_TRUE(bar->AnimateProgress()->Enable());
    EXPECT_TRUE(bar->Animations()->Animations());
    // The highlight is enabled by default, so its timer runs from the start. The stepping timer
    // waits for a position to step to.
    EXPECT_TRUE(bar->DrawTimer().Enabled());
    EXPECT_EQ(bar->DrawTimer().Interval(), 1);
    EXPECT_FALSE(bar->AnimationTimer().Enabled());
    EXPECT_EQ(bar->AnimationTimer().Interval(), 1);
}

// The moving block's timer stays enabled as designed but does not tick while the bar is
// hidden, itself or through its window, so an idle window with a hidden bar stays quiet.
TEST_F(ProgressTest, DrawTimerPausesWhileTheBarIsHidden)
{
    EXPECT_FALSE(bar->DrawTimer().Paused());
    bar->hide();
    EXPECT_TRUE(bar->DrawTimer().Paused());
    EXPECT_TRUE(bar->DrawTimer().Enabled());
    bar->show();
    EXPECT_FALSE(bar->DrawTimer().Paused());
    // Nothing is called on the bar here, so the pause has to follow whether the bar can really be
    // seen, not just its own show and hide calls.
    host.hide();
    EXPECT_TRUE(bar->DrawTimer().Paused());
    host.show();
    EXPECT_FALSE(bar->DrawTimer().Paused());

    // This bar gets no hide event, so its timer has to start out paused.
    CProgress unshown;
    EXPECT_TRUE(unshown.DrawTimer().Paused());
}

TEST_F(ProgressTest, RangeRulesWithoutStepping)
{
    plain();
    bar->SetPosition(60);
    EXPECT_EQ(bar->Position(), 60);
    bar->SetPosition(150);  // above Max: ignored
    bar->SetPosition(-1);   // below Min: ignored
    EXPECT_EQ(bar->Position(), 60);
    EXPECT_EQ(changes, (std::vector<Change>{{60, 100}}));

    // A range change pulls the position along: Max 40 takes 60 down to 40, then Min 50 lifts it to
    // 50, even though Min is above Max at that moment. Widening the range afterwards does not
    // bring the old 60 back.
    bar->SetMax(40);
    EXPECT_EQ(bar->Position(), 40);
    bar->SetMin(50);
    EXPECT_EQ(bar->Position(), 50);
    bar->SetMin(0);
    bar->SetMax(100);
    EXPECT_EQ(bar->Position(), 50);
    EXPECT_EQ(changes.size(), 1u);  // the range moving the position raises nothing

    // With true the value is a jump that skips the range check: 150 is stored and reported
    // although Max is 100.
    bar->SetValue(150, true);
    EXPECT_EQ(bar->Position(), 150);
    bar->SetValue(200, false);  // checked like SetPosition
    EXPECT_EQ(bar->Position(), 150);
    bar->SetValue(30, false);
    EXPECT_EQ(bar->Position(), 30);
    EXPECT_EQ(changes, (std::vector<Change>{{60, 100}, {150, 100}, {30, 100}}));
}

TEST_F(ProgressTest, SteppingMovesByStepAndSettlesOnTheTarget)
{
    plain();
    bar->Animations()->SetAnimations(true);
    bar->Animations()->SetStep(2);
    bar->Animations()->SetInterval(30);
    bar->SetPosition(5);
    // While stepping is on, SetPosition only sets the target and starts the timer; the position
    // first moves at a tick.
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_TRUE(bar->AnimationTimer().Enabled());
    EXPECT_EQ(bar->AnimationTimer().Interval(), 30);
    for (int i = 0; i < 4; ++i)
        bar->AnimationTimerTick();
    // Steps of 2 from 0 give 2, 4 and 6, which is past the target. The fourth tick sees that, puts
    // the position on exactly 5 and stops the timer.
    EXPECT_EQ(changes, (std::vector<Change>{{2, 100}, {4, 100}, {6, 100}, {5, 100}}));
    EXPECT_FALSE(bar->AnimationTimer().Enabled());

    changes.clear();
    bar->SetPosition(1);
    for (int i = 0; i < 3; ++i)
        bar->AnimationTimerTick();
    // Downwards from 5 the steps are 3 and 1. Reaching the target exactly still takes one more
    // tick to settle, so 1 is reported twice.
    EXPECT_EQ(changes, (std::vector<Change>{{3, 100}, {1, 100}, {1, 100}}));
    EXPECT_FALSE(bar->AnimationTimer().Enabled());

    // A jump ends a running step, which would otherwise walk the bar back to its old target.
    bar->SetPosition(90);
    bar->AnimationTimerTick();
    bar->SetValue(20, true);
    EXPECT_FALSE(bar->AnimationTimer().Enabled());
    EXPECT_EQ(bar->Position(), 20);
}

TEST_F(ProgressTest, TheSteppingTimerRunsUntilTheTarget)
{
    plain();
    bar->Animations()->SetAnimations(true);
    bar->SetPosition(3);
    // This is the one test that leaves stepping to the real timer: qWaitFor runs the event loop
    // until the timer switches itself off, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->AnimationTimer().Enabled(); }, 10000));
    EXPECT_EQ(bar->Position(), 3);
    // The default step is 1. The second 3 is the settling tick, as in the hand-driven test.
    EXPECT_EQ(changes, (std::vector<Change>{{1, 100}, {2, 100}, {3, 100}, {3, 100}}));
}

TEST_F(ProgressTest, AHandlerMayDestroyTheBar)
{
    plain();
    QPointer<CProgress> guard(bar);
    // The delete happens while SetPosition is still running, because without stepping it raises
    // the event itself. Code that follows the handler call must therefore not touch the bar's
    // members unless it knows that the bar still exists.
    bar->SetOnChange([](QObject* sender, int, int) { delete sender; });
    bar->SetPosition(10);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ProgressTest, FillCoversThePositionShareOfTheWidth)
{
    plain();
    bar->SetTrueTransparency(false);
    // Without corner outlines and cut-outs, a row holds nothing but fill and background.
    bar->ProgressbarOptions()->SetBorderRadius(0);
    const struct {
        int min, max, position;
        // The share is cut to whole columns: 1 of 0..3 on 200 columns is 66.7, so columns 0 to 65
        // are filled. With 10..20 at 15 it is 5 / 10 of 200 = 100.
        int filled;  // columns
    } cases[] = {
        {0, 100, 50, 100}, {0, 100, 0, 0}, {0, 100, 100, 200}, {0, 3, 1, 66}, {10, 20, 15, 100}, {0, 7, 7, 200},
    };
    for (const auto& c : cases) {
        bar->SetMin(c.min);
        bar->SetMax(c.max);
        bar->SetValue(c.position, true);
        // The last filled and the first empty column together pin the edge exactly. An empty bar
        // has no filled column and a full one no empty column, hence the two conditions.
        if (c.filled > 0) {
            EXPECT_EQ(pixel(c.filled - 1, 10), kFore) << c.min << ".." << c.max << " at " << c.position;
        }
        if (c.filled < 200) {
            EXPECT_EQ(pixel(c.filled, 10), kBack) << c.min << ".." << c.max << " at " << c.position;
        }
        bar->SetMin(0);
        bar->SetMax(100);
    }
    // Above Max (a jump) the fill is simply the whole bar.
    bar->SetValue(1000, true);
    EXPECT_EQ(pixel(199, 19), kFore);
}

TEST_F(ProgressTest, NoRangeSkipsTheFillAndHighlightButDrawsTheRest)
{
    plain();
    bar->SetTrueTransparency(false);
    bar->ProgressbarOptions()->SetBorderRadius(0);
    // Min and Max are now both 0, so a share of the range would mean dividing by zero.
    bar->SetMax(0);
    EXPECT_EQ(bar->Min(), bar->Max());
    for (const bool highlight : {false, true}) {
        bar->AnimateProgress()->SetEnable(highlight);
        const int before = bar->AnimateProgress()->HighlightPosition();
        bar->Repaint();
        for (const int x : {0, 100, 199})
            EXPECT_EQ(pixel(x, 10), kBack) << highlight << " " << x;
        // The highlight does not move on either, so a loop that waits for a certain highlight
        // position would never end on an empty range.
        EXPECT_EQ(bar->AnimateProgress()->HighlightPosition(), before);
    }
    bar->TextOverlay()->SetEnabled(true);
    EXPECT_EQ(bar->Image().convertToFormat(QImage::Format_RGB32),
              referenceText(200, 20, QStringLiteral("Loading 0%"), kBack));
}

TEST_F(ProgressTest, FadeHighlightRunsAlongTheFilledPart)
{
    plain();
    bar->SetTrueTransparency(false);
    bar->ProgressbarOptions()->SetBorderRadius(0);
    bar->AnimateProgress()->SetFadeSizing(10);
    bar->AnimateProgress()->SetEnable(true);
    bar->SetPosition(50);  // filled: columns 0..99

    // Walk the highlight to 96: columns 86..99 are lightened by 10 - |x - 96|, none beyond.
    while (bar->AnimateProgress()->HighlightPosition() != 96)
        bar->Repaint();
    bar->Repaint();
    EXPECT_EQ(bar->AnimateProgress()->HighlightPosition(), 98);
    for (int x = 80; x < 110; ++x) {
        TColor expected = x >= 100 ? kBack : kFore;
        if (x >= 86 && x < 100)
            expected = ChangeColorSat(kFore, 10 - std::abs(x - 96));
        EXPECT_EQ(pixel(x, 0), expected) << x;
        EXPECT_EQ(pixel(x, 19), expected) << x;
    }

    // It passes the filled part's end by its half width, then restarts at -FadeSizing.
    int last = 0;
    while (bar->AnimateProgress()->HighlightPosition() >= 0) {
        last = bar->AnimateProgress()->HighlightPosition();
        bar->Repaint();
    }
    // 110 is the 100 filled columns plus the fade size of 10; the 112 that would come next becomes
    // -10.
    EXPECT_EQ(last, 110);
    EXPECT_EQ(bar->AnimateProgress()->HighlightPosition(), -10);
    bar->Repaint();  // centred at -10: only the fading edge up to column 0 shows, unchanged
    EXPECT_EQ(pixel(0, 10), kFore);
    bar->Repaint();  // centred at -8: column 0 lightened by 2
    EXPECT_EQ(pixel(0, 10), ChangeColorSat(kFore, 2));
    EXPECT_EQ(pixel(2, 10), kFore);
}

TEST_F(ProgressTest, SolidBlockMovesWhateverThePosition)
{
    plain();
    bar->SetTrueTransparency(false);
    bar->ProgressbarOptions()->SetBorderRadius(0);
    bar->AnimateProgress()->SetFadeSizing(10);
    bar->AnimateProgress()->SetAnimationSelector(atySolid);
    bar->SetPosition(80);  // the block covers the position fill
    bar->AnimateProgress()->SetEnable(true);

    while (bar->AnimateProgress()->HighlightPosition() != 50)
        bar->Repaint();
    bar->Repaint();
    // Drawn at 50 with size 10, the block covers columns 40 to 59, so 39 and 60 are its
    // neighbours. Columns 79 and 100 would be coloured if the fill for position 80, which reaches
    // column 159, were drawn as well.
    for (const int x : {0, 39, 60, 79, 100, 199})
        EXPECT_EQ(pixel(x, 10), kBack) << x;
    for (const int x : {40, 50, 59})
        EXPECT_EQ(pixel(x, 10), kFore) << x;
    EXPECT_EQ(bar->AnimateProgress()->HighlightPosition(), 52);

    int last = 0;
    while (bar->AnimateProgress()->HighlightPosition() >= 0) {
        last = bar->AnimateProgress()->HighlightPosition();
        bar->Repaint();
    }
    EXPECT_EQ(last, 210);  // past the width by FadeSizing
    EXPECT_EQ(bar->AnimateProgress()->HighlightPosition(), -10);
}

TEST_F(ProgressTest, TextOverlayShowsCaptionAndPercentFromMin)
{
    plain();
    bar->SetTrueTransparency(false);
    bar->ProgressbarOptions()->SetBorderRadius(0);
    bar->Colors()->SetForeground(kBack);  // a uniform bar, so only the text differs
    bar->TextOverlay()->SetEnabled(true);
    const QString longCaption = QStringLiteral("A rather long caption for a small bar");
    const struct {
        int width;
        QString caption;
        // The number shown is Position minus Min: 52 with Min 10 gives 42%, just as 42 with Min 0
        // does.
        int min, position;
        bool percent;
        int limit;
        QString shown;  // empty: the caption cut by TruncToLimit, then the percentage
    } cases[] = {
        {200, QStringLiteral("Loading"), 0, 42, true, -2, QStringLiteral("Loading 42%")},
        {200, QStringLiteral("Loading"), 10, 52, true, -2, QStringLiteral("Loading 42%")},
        {200, QStringLiteral("Loading"), 0, 42, false, -2, QStringLiteral("Loading")},
        {100, longCaption, 0, 30, true, 0, longCaption + QStringLiteral(" 30%")},  // no limit
        {100, longCaption, 0, 30, true, -2, QString()},
    };
    for (const auto& c : cases) {
        bar->SetWidth(c.width);
        bar->SetMin(c.min);
        bar->SetValue(c.position, true);
        bar->TextOverlay()->SetCaptionText(c.caption);
        bar->TextOverlay()->SetIncludePercent(c.percent);
        bar->TextOverlay()->SetTextWidthLimit(c.limit);
        // Where the cut depends on font widths, TruncToLimit supplies the expected text; the next
        // test checks that method by itself.
        const QString shown = c.shown.isEmpty() ? bar->TruncToLimit(c.caption) + QStringLiteral(" 30%") : c.shown;
        EXPECT_EQ(bar->Image().convertToFormat(QImage::Format_RGB32), referenceText(c.width, 20, shown, kBack))
            << shown.toStdString();
    }
}

TEST_F(ProgressTest, TruncationCutsUntilCaptionAndPercentFitTheLimit)
{
    bar->SetWidth(100);
    bar->SetValue(30, true);
    plat::Canvas& canvas = bar->GetCanvas();
    const QString caption = QStringLiteral("A rather long caption for a small bar");

    const QString cut = bar->TruncToLimit(caption);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    const QString kept = cut.chopped(3);
    ASSERT_TRUE(caption.startsWith(kept));
    // The room is the width of 100 less 10. The kept part and the percentage fit into 90, and one
    // more character would not, so the cut is the longest possible. The three dots are not counted
    // in this measure.
    EXPECT_LE(canvas.TextWidth(kept + QStringLiteral(" 30%")), 90);
    EXPECT_GT(canvas.TextWidth(caption.left(kept.size() + 1) + QStringLiteral(" 30%")), 90);

    // A caption that fits stays as it is; an explicit limit replaces the width; without the
    // percentage only the caption counts.
    EXPECT_EQ(bar->TruncToLimit(QStringLiteral("Load")), QStringLiteral("Load"));
    bar->TextOverlay()->SetTextWidthLimit(40);
    const QString narrow = bar->TruncToLimit(caption);
    // The explicit limit loses the same 10: 40 leaves 30.
    EXPECT_LE(canvas.TextWidth(narrow.chopped(3) + QStringLiteral(" 30%")), 30);
    EXPECT_LT(narrow.size(), cut.size());
    bar->TextOverlay()->SetIncludePercent(false);
    const QString noPercent = bar->TruncToLimit(caption);
    EXPECT_LE(canvas.TextWidth(noPercent.chopped(3)), 30);
    // The result's size includes three dots, so size - 2 is the kept part plus one character: 10
    // kept give a size of 13 and left(11).
    EXPECT_GT(canvas.TextWidth(caption.left(noPercent.size() - 2)), 30);
    // Nothing fits: every character goes.
    bar->TextOverlay()->SetTextWidthLimit(5);
    // A limit of 5 less 10 is below zero, so no text can fit. An empty caption, in contrast, comes
    // back empty and gets no dots.
    EXPECT_EQ(bar->TruncToLimit(caption), QStringLiteral("..."));
    EXPECT_EQ(bar->TruncToLimit(QString()), QString());
}

TEST_F(ProgressTest, FitToTextSizesTheBarToItsText)
{
    plain();
    bar->TextOverlay()->SetEnabled(true);
    // The limit has to be off here, or the text could be cut to the very width that is to be
    // worked out from it.
    bar->TextOverlay()->SetTextWidthLimit(0);
    bar->SetValue(42, true);
    bar->TextOverlay()->SetFitToText(true);
    const int expected = bar->GetCanvas().TextWidth(QStringLiteral("Loading 42%")) + 25;
    EXPECT_EQ(bar->Width(), expected);
    // The picture has to take the new size as well, not just the widget.
    EXPECT_EQ(bar->Image().width(), expected);
}

TEST_F(ProgressTest, CornersTakeTheBorderColourOrLetTheParentShow)
{
    plain();
    bar->SetPosition(100);
    // Opaque corners in the form's colour. The outlines also run along the top row and the
    // left column; the right and bottom ones fall outside the bar.
    bar->SetTrueTransparency(false);
    bar->Repaint();
    EXPECT_EQ(bar->ProgressbarOptions()->BorderColor(), kForm);
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 19}, {199, 0}, {0, 19}, {0, 10}, {100, 0}})
        EXPECT_EQ(pixel(x, y), kForm) << x << "," << y;
    for (const auto& [x, y] : {std::pair{1, 10}, {100, 1}, {199, 10}, {100, 19}})
        EXPECT_EQ(pixel(x, y), kFore) << x << "," << y;

    // While the colour is synced, the border takes the form's colour, as checked above, so syncing
    // is switched off before another colour is set.
    bar->Colors()->SetFormSyncedColor(false);
    bar->ProgressbarOptions()->SetBorderColor(plat::clRed);
    bar->Repaint();
    EXPECT_EQ(pixel(0, 0), plat::clRed);

    // True transparency: only the rounded shape is copied, the corners stay see-through.
    bar->SetTrueTransparency(true);
    // No Repaint comes before this check, so changing the transparency has to be enough to renew
    // the picture.
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 19}, {199, 0}, {0, 19}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    EXPECT_EQ(alpha(0, 10), 255);
    // The left outline lies inside the rounded shape, so it is copied along with it.
    EXPECT_EQ(pixel(0, 10), plat::clRed);
    EXPECT_EQ(pixel(1, 10), kFore);
    EXPECT_EQ(pixel(199, 10), kFore);
}

TEST_F(ProgressTest, CornersMatchTheDrawingPrimitivesForEverySize)
{
    // The bar replays its corner outlines and its rounded copy from masks; they must give
    // exactly what the outline loop and CopyRoundRect give.
    plain();
    bar->Colors()->SetFormSyncedColor(false);
    bar->ProgressbarOptions()->SetBorderColor(plat::clRed);
    const struct {
        // The sizes include odd heights, a radius of 0 where no outline is drawn, and radii larger
        // than the bar, such as 16 on 3 x 3.
        int w, h, radius;
    } cases[] = {{203, 5, 16}, {200, 20, 16}, {200, 20, 0}, {40, 40, 40}, {12, 30, 7}, {3, 3, 16}, {100, 20, 1}};
    for (const bool trueTransparency : {true, false}) {
        bar->SetTrueTransparency(trueTransparency);
        for (const auto& c : cases) {
            bar->SetBounds(0, 0, c.w, c.h);
            bar->ProgressbarOptions()->SetBorderRadius(c.radius);
            // A full bar makes the frame one flat colour before the outlines, so the reference
            // needs no fill edge.
            bar->SetValue(100, true);

            plat::Bitmap frame(c.w, c.h);
            plat::Canvas& f = frame.GetCanvas();
            f.Brush().SetColor(kFore);
            f.FillRect({0, 0, c.w, c.h});
            f.Brush().SetStyle(plat::bsClear);
            f.Pen().SetColor(plat::clRed);
            // One outline is drawn for each radius from 1 up. The rectangle is one larger than the
            // bar, which puts its right and bottom lines at column c.w and row c.h, just outside
            // the picture.
            for (int i = 1; i <= c.radius; ++i)
                f.RoundRect(0, 0, c.w + 1, c.h + 1, i, i);
            QImage expected(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                plat::Canvas out(&expected);
                if (trueTransparency)
                    CopyRoundRect(f, TRoundRect(plat::TRect(0, 0, c.w, c.h), c.radius, c.radius), out,
                                  out.ClipRect(), 1);
                else
                    out.CopyRect({0, 0, c.w, c.h}, f, {0, 0, c.w, c.h});
            }
            // The whole picture is compared, alpha included, so the see-through corners have to
            // match as well.
            EXPECT_EQ(bar->Image(), expected) << c.w << "x" << c.h << " r" << c.radius << " " << trueTransparency;
        }
    }
}

TEST_F(ProgressTest, CustomResolutionDrawsSmallAndStretches)
{
    plain();
    bar->SetTrueTransparency(false);
    bar->ProgressbarOptions()->SetBorderRadius(0);
    bar->AnimateProgress()->SetCustomRezX(20);
    bar->AnimateProgress()->SetCustomRezY(2);
    bar->AnimateProgress()->SetCustomRezolution(true);
    bar->SetPosition(55);  // 11 of 20 columns, stretched by 10
    // The small picture is 20 x 2, so each of its pixels becomes a block of 10 x 10, and 11 filled
    // columns end at 11 * 10 - 1 = 109.
    EXPECT_EQ(pixel(109, 10), kFore);
    EXPECT_EQ(pixel(110, 10), kBack);
    EXPECT_EQ(pixel(109, 19), kFore);
}

TEST_F(ProgressTest, PresetsWriteTheirValuesAtEveryPaint)
{
    const struct {
        CProgressPreset preset;
        // The beacon row expects kFore because that preset leaves the foreground as it was.
        TColor fore, back;
        bool steps;
        int inc, fade;
        CProgressAnimTypes selector;
        int speed, radius;
    } cases[] = {
        {cprStandard, 0x00D500, plat::clWhite, true, 2, 100, atyFade, 1, 16},
        {cprError, 0x0000FF, plat::clWhite, true, 2, 100, atyFade, 1, 16},
        {cprBlue, 0xBE5210, plat::clWhite, true, 2, 100, atyFade, 1, 16},
        {cprMarble, 0x00D500, plat::clWhite, true, 5, 100, atySolid, 1, 16},
        {cprModern, 0xBE5210, 0x3F3F3F, true, 2, 100, atyFade, 1, 16},
        {cprWindows, 0x00D500, plat::clWhite, true, 2, 100, atyFade, 1, 1},
        {cprBeacon, kFore, plat::clWhite, false, 2, 200, atyFade, 10, 0},
    };
    for (const auto& c : cases) {
        bar->SetAccentColor(acNone);
        bar->Colors()->SetForeground(kFore);
        // Custom resolution on, a width of 5 and the highlight off are values the preset has to
        // overwrite, so the checks below cannot pass by chance.
        bar->AnimateProgress()->SetCustomRezolution(true);
        bar->AnimateProgress()->SetCustomRezX(5);
        bar->AnimateProgress()->SetEnable(false);
        bar->SetPresets(c.preset);
        EXPECT_EQ(bar->Colors()->Foreground(), c.fore) << c.preset;
        EXPECT_EQ(bar->Colors()->Background(), c.back) << c.preset;
        EXPECT_EQ(bar->Animations()->Animations(), c.steps) << c.preset;
        EXPECT_EQ(bar->AnimateProgress()->AnimateIncSpeed(), c.inc) << c.preset;
        EXPECT_EQ(bar->AnimateProgress()->FadeSizing(), c.fade) << c.preset;
        EXPECT_EQ(bar->AnimateProgress()->AnimationSelector(), c.selector) << c.preset;
        EXPECT_EQ(bar->AnimateProgress()->TimerAnimateSpeed(), c.speed) << c.preset;
        EXPECT_EQ(bar->ProgressbarOptions()->BorderRadius(), c.radius) << c.preset;
        EXPECT_FALSE(bar->AnimateProgress()->CustomRezolution()) << c.preset;
        EXPECT_EQ(bar->AnimateProgress()->CustomRezX(), 0) << c.preset;
        EXPECT_TRUE(bar->AnimateProgress()->Enable()) << c.preset;
        // Values only: the timers keep their state.
        EXPECT_FALSE(bar->DrawTimer().Enabled()) << c.preset;
        EXPECT_EQ(bar->DrawTimer().Interval(), 1) << c.preset;
        // Dropping the preset keeps it from writing over the values that the next round sets up.
        bar->SetPresets(cprNone);
    }

    // The preset wins over a value set in between, at the next paint.
    bar->SetPresets(cprError);
    bar->Colors()->SetBackground(plat::clBlack);
    bar->Repaint();
    EXPECT_EQ(bar->Colors()->Background(), plat::clWhite);

    bar->SetPresets(cprBeacon);
    bar->SetValue(30, true);
    // This preset holds the position at 100, whatever value is set.
    EXPECT_EQ(bar->Position(), 100);
    changes.clear();
    bar->SetValue(0, true);
    EXPECT_EQ(bar->Position(), 100);
    // The handler gets the value that was asked for, 0, and not the 100 that the bar then takes.
    EXPECT_EQ(changes, (std::vector<Change>{{0, 100}}));  // the forced position raises nothing
}

// The gallery's indeterminate bar: the beacon look taken once and the preset dropped, so the
// solid selector set afterwards survives the paints and a block moves along the bar.
TEST_F(ProgressTest, ALookTakenFromAPresetKeepsTheSelectorSetAfterIt)
{
    bar->SetAccentColor(acNone);
    bar->Colors()->SetForeground(kFore);
    bar->SetTrueTransparency(false);
    bar->SetPresets(cprBeacon);
    // Dropping the preset leaves the values it wrote in place and only stops them from being
    // written again, so the order of these calls matters.
    bar->SetPresets(cprNone);
    bar->AnimateProgress()->SetAnimationSelector(atySolid);
    bar->AnimateProgress()->SetFadeSizing(40);
    bar->SetValue(100, true);
    for (int i = 0; i < 60; ++i)
        bar->Repaint();
    EXPECT_EQ(bar->AnimateProgress()->AnimationSelector(), atySolid);
    const int block = bar->AnimateProgress()->HighlightPosition();
    bar->Repaint();
    // The move of 2 shows that the block is still running after sixty paints. At size 40 it is at
    // most 80 columns wide, so background is left on a bar of 200.
    EXPECT_EQ(bar->AnimateProgress()->HighlightPosition(), block + 2);
    // A block of the foreground with the background on both sides of it.
    int fore = 0, back = 0;
    for (int x = 0; x < bar->Width(); ++x) {
        fore += pixel(x, bar->Height() / 2) == kFore;
        back += pixel(x, bar->Height() / 2) == plat::clWhite;
    }
    EXPECT_GT(fore, 0);
    EXPECT_GT(back, 0);
}

TEST_F(ProgressTest, AccentColourFeedsTheForeground)
{
    bar->SetAccentColor(acAccentCustom);
    EXPECT_EQ(bar->Colors()->Foreground(), GetAccentColor(acAccentCustom));
    // A foreground set by hand lasts only until the next redraw while an accent is chosen; with
    // acNone, below, it stays.
    bar->Colors()->SetForeground(kFore);
    bar->Invalidate();
    EXPECT_EQ(bar->Colors()->Foreground(), GetAccentColor(acAccentCustom));

    bar->SetAccentColor(acNone);
    bar->Colors()->SetForeground(kFore);
    bar->Invalidate();
    EXPECT_EQ(bar->Colors()->Foreground(), kFore);
}

TEST_F(ProgressTest, DrawingTimerPaintsOnlyWhileTheBarCanBeSeen)
{
    plain();
    bar->AnimateProgress()->SetEnable(true);
    EXPECT_TRUE(bar->DrawTimer().Enabled());
    bar->AnimateProgress()->SetTimerAnimateSpeed(25);
    EXPECT_EQ(bar->DrawTimer().Interval(), 25);
    bar->SetPosition(100);

    // A tick returns nothing, so the highlight serves as the witness: if its position changed, the
    // tick painted. This works only while the highlight is enabled and the range is not empty.
    const auto paints = [&] {
        const int before = bar->AnimateProgress()->HighlightPosition();
        bar->DrawAnimTick();
        return bar->AnimateProgress()->HighlightPosition() != before;
    };
    EXPECT_TRUE(paints());

    plat::Application::Instance()->SetActiveOverride(false);
    EXPECT_FALSE(paints());
    plat::Application::Instance()->SetActiveOverride(true);

    bar->SetVisible(false);
    EXPECT_FALSE(paints());
    bar->SetVisible(true);

    QWidget panel(&host);
    bar->setParent(&panel);
    // Qt hides a widget when it gets a new parent, so the bar has to be made visible again after
    // each such move.
    bar->SetVisible(true);
    panel.setVisible(false);
    EXPECT_FALSE(paints());
    // This switch lets the tick paint even though the panel around the bar is hidden.
    bar->SetEnableAnimateInIDE(true);
    EXPECT_TRUE(paints());
    bar->SetEnableAnimateInIDE(false);
    panel.setVisible(true);
    EXPECT_TRUE(paints());

    bar->setParent(nullptr);
    bar->SetVisible(true);
    EXPECT_FALSE(paints());
    // Without a parent nobody would delete the bar; back under the host, it is cleaned up with the
    // fixture again.
    bar->setParent(&host);

    bar->AnimateProgress()->SetEnable(false);
    EXPECT_FALSE(bar->DrawTimer().Enabled());
}
