// The kit's controls on a screen at twice the design scale: drawn at the screen's own
// resolution (not a design-size picture doubled), with everything where the design puts it.
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorWheel.h"
#include "kiv/IconButton.h"
#include "kiv/Progress.h"
#include "kiv/StandardIcons.h"

#include "kiv/Components.h"
#include "support/EventLoop.h"
#include "support/Screens.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QWidget>

#include <functional>

using namespace kiv;

namespace {

const bool scaledScreens = testsupport::WantScaledScreens();

// The 2 x 2 blocks of the picture whose four pixels are not all alike. A design-size picture
// doubled has none.
int unevenBlocks(const QImage& image)
{
    int n = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            n += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
        }
    }
    return n;
}

// The bounding box of the pixels in `color`, in design units of a picture of `ratio`.
QRectF boundsOf(const QImage& image, QRgb color, double ratio)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
        }
    }
    return QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio);
}

// The same control made by `make` on a window at the designed scale and on one at 2; the
// pictures once both are painted at their ratio.
struct Pair {
    QImage One;
    QImage Two;
};

using Maker = std::function<plat::CustomControl*(QWidget*)>;

QImage paintedAt(const Maker& make, double ratio)
{
    QWidget window;
    window.resize(300, 120);
    plat::CustomControl* control = make(&window);
    testsupport::PlaceOnScreen(&window, testsupport::ScreenWithRatio(ratio));
    window.show();
    const bool painted = RunUntil([&] { return control->Image().devicePixelRatio() == ratio; });
    EXPECT_TRUE(painted) << ratio;
    control->Repaint();
    return control->Image();
}

// The picture at 2 halved, each 2 x 2 block averaged channel by channel.
QImage halved(const QImage& two)
{
    QImage half(two.width() / 2, two.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            const QRgb p[4] = {two.pixel(2 * x, 2 * y), two.pixel(2 * x + 1, 2 * y), two.pixel(2 * x, 2 * y + 1),
                               two.pixel(2 * x + 1, 2 * y + 1)};
            const auto mean = [&](int (*channel)(QRgb)) {
                return (channel(p[0]) + channel(p[1]) + channel(p[2]) + channel(p[3]) + 2) / 4;
            };
            half.setPixel(x, y, qRgba(mean(qRed), mean(qGreen), mean(qBlue), mean(qAlpha)));
        }
    }
    return half;
}

// The pixels of two pictures of one size that differ by more than `tolerance` in a channel.
int differing(const QImage& a, const QImage& b, int tolerance)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance;
        }
    }
    return n;
}

QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

Pair paintedAtOneAndTwo(const Maker& make)
{
    return {paintedAt(make, 1), paintedAt(make, 2)};
}

class ScaledControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::ScreenWithRatio(1) || !testsupport::ScreenWithRatio(2) || !testsupport::ScreenWithRatio(1.25)
            || !testsupport::ScreenWithRatio(1.5))
            GTEST_SKIP() << "needs the off-screen test screens";
        ResetAccentStateForTesting();
    }
    void TearDown() override { ResetAccentStateForTesting(); }
};

constexpr plat::TColor kCaption = 0x00FFFF;  // yellow, on nothing else in the pictures

}  // namespace

TEST_F(ScaledControls, ButtonCaptionAndEdgesAreDrawnAtTwice)
{
    const Pair pair = paintedAtOneAndTwo([](QWidget* parent) {
        auto* b = new CButton(parent);
        b->SetBounds(20, 20, 140, 40);
        b->SetUseAccentColor(acNone);
        b->SetText(QStringLiteral("View Tools"));
        b->TextColors()->SetLeave(kCaption);
        b->UnderLine()->SetEnable(true);
        return b;
    });
    ASSERT_EQ(pair.Two.size(), QSize(280, 80));
    EXPECT_GT(unevenBlocks(pair.Two), 50);

    // The caption covers the same units at both scales, to within a unit.
    const QRgb caption = plat::ToQColor(kCaption).rgb();
    const QRectF one = boundsOf(pair.One, caption, 1), two = boundsOf(pair.Two, caption, 2);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_NEAR(two.left(), one.left(), 1);
    EXPECT_NEAR(two.right(), one.right(), 1);
    EXPECT_NEAR(two.top(), one.top(), 1);
    EXPECT_NEAR(two.bottom(), one.bottom(), 1);

    // Edges on whole pixels: the face's colour at the control's edge at 1 fills the same
    // units at 2, row for row.
    for (int y = 0; y < 40; ++y) {
        ASSERT_EQ(pair.Two.pixel(0, 2 * y), pair.One.pixel(0, y)) << y;
        ASSERT_EQ(pair.Two.pixel(1, 2 * y + 1), pair.One.pixel(0, y)) << y;
    }
}

TEST_F(ScaledControls, CheckBoxBorderIsTwiceAsManyPixelsAndTheBoxIsCrisp)
{
    const Pair pair = paintedAtOneAndTwo([](QWidget* parent) {
        auto* box = new CCheckBox(parent);
        box->SetBounds(10, 10, 125, 35);
        box->SetAccentColor(acNone);
        box->SetTrueTransparency(false);
        box->SetText(QStringLiteral("Incremental"));
        box->SetState(plat::cbChecked);
        return box;
    });
    ASSERT_EQ(pair.Two.size(), QSize(250, 70));
    EXPECT_GT(unevenBlocks(pair.Two), 30);
    // Along the box's middle row, from its left edge: the border's run at 2 is twice as long.
    const auto run = [](const QImage& image, int x, int y) {
        const QRgb color = image.pixel(x, y);
        int n = 0;
        while (x + n < image.width() && image.pixel(x + n, y) == color)
            ++n;
        return n;
    };
    // The border of the default box covers (2, 8, 20, 26).
    EXPECT_EQ(pair.One.pixel(1, 17), pair.Two.pixel(2, 34));
    EXPECT_NE(pair.One.pixel(2, 17), pair.One.pixel(1, 17));
    EXPECT_EQ(run(pair.Two, 4, 34), 2 * run(pair.One, 2, 17));
}

TEST_F(ScaledControls, GlyphIconIsDrawnAtTwiceWhereTheDesignPutsIt)
{
    const Pair pair = paintedAtOneAndTwo([](QWidget* parent) {
        auto* b = MakeIconButton(parent, "Close", QRect(10, 10, 30, 26), 0xE711, 13, QStringLiteral("Close"));
        b->Colors()->SetLeave(kCaption);  // a flat button draws its glyph in the face colour
        return b;
    });
    ASSERT_EQ(pair.Two.size(), QSize(60, 52));
    EXPECT_GT(unevenBlocks(pair.Two), 10);
    const QRgb glyph = plat::ToQColor(kCaption).rgb();
    const QRectF one = boundsOf(pair.One, glyph, 1), two = boundsOf(pair.Two, glyph, 2);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    EXPECT_NEAR(two.center().x(), one.center().x(), 1);
    EXPECT_NEAR(two.center().y(), one.center().y(), 1);
    EXPECT_NEAR(two.width(), one.width(), 3);
}

TEST_F(ScaledControls, StandardIconPenIsTwiceAsWide)
{
    const Pair pair = paintedAtOneAndTwo([](QWidget* parent) {
        auto* icon = new CStandardIcon(parent);
        icon->SetBounds(10, 10, 60, 60);
        icon->SetIcon(ciconQuestion);
        return icon;
    });
    ASSERT_EQ(pair.Two.size(), QSize(120, 120));
    EXPECT_GT(unevenBlocks(pair.Two), 30);
    // The disc's 6-unit pen across the middle row: 6 pixels at 1, 12 at 2.
    const QRgb pen = pair.One.pixel(1, 30);
    int one = 0, two = 0;
    while (pair.One.pixel(one, 30) == pen)
        ++one;
    while (pair.Two.pixel(two, 60) == pen)
        ++two;
    EXPECT_EQ(one, 6);
    EXPECT_EQ(two, 12);
}

// At 1.25 and 1.5 a caption is as wide in units as at 1: a box sized to its caption at 1 does
// not clip it, and nothing is drawn past the control's edge.
TEST_F(ScaledControls, CaptionsKeepTheirWidthAtFractionalScales)
{
    const QString caption = QStringLiteral("Incremental Replace");
    const Maker make = [&](QWidget* parent) {
        auto* box = new CCheckBox(parent);
        box->SetBounds(13, 10, 160, 35);
        box->SetAccentColor(acNone);
        box->SetTrueTransparency(false);
        box->SetText(caption);
        box->SetFont(plat::TFont(QStringLiteral("Segoe UI"), 9, kCaption));
        return box;
    };
    // The caption's ink: yellow, far from the grey around it.
    const auto inkBounds = [](const QImage& image, double ratio) {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::min(qRed(p), qGreen(p)) - qBlue(p) > 100)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio);
    };
    const QRectF one = inkBounds(paintedAt(make, 1), 1);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_LT(one.right(), 158);
    for (double ratio : {1.25, 1.5}) {
        SCOPED_TRACE(ratio);
        const QImage image = paintedAt(make, ratio);
        const QRectF scaled = inkBounds(image, ratio);
        EXPECT_NEAR(scaled.left(), one.left(), 1.5);
        EXPECT_NEAR(scaled.right(), one.right(), 1.5);
        EXPECT_NEAR(scaled.bottom(), one.bottom(), 1.5);
        // The picture covers the control's place and no more.
        EXPECT_LE(std::abs(image.width() - 160 * ratio), 1);
        EXPECT_LE(std::abs(image.height() - 35 * ratio), 1);
    }
}

namespace {

constexpr plat::TColor kFill = 0x2080E0, kTrack = 0xF0F0F0, kBorder = 0x604020;

// A bar half filled, its corners rounded and cut out, nothing moving.
CProgress* makeBar(QWidget* parent)
{
    auto* bar = new CProgress(parent);
    bar->SetBounds(20, 20, 200, 24);
    bar->SetAccentColor(acNone);
    bar->Colors()->SetForeground(kFill);
    bar->Colors()->SetBackground(kTrack);
    bar->Colors()->SetFormSyncedColor(false);
    bar->ProgressbarOptions()->SetBorderColor(kBorder);
    bar->Animations()->SetAnimations(false);
    bar->AnimateProgress()->SetEnable(false);
    bar->SetPosition(50);
    return bar;
}

CColorWheel* makeWheel(QWidget* parent, bool cutOut)
{
    auto* wheel = new CColorWheel(parent);
    wheel->SetBounds(20, 10, 100, 100);
    wheel->SetFormSyncedColor(false);
    wheel->SetTrueTransparency(cutOut);
    wheel->SetColor(0x00FF00);
    return wheel;
}

CColorBright* makeBrightness(QWidget* parent)
{
    auto* bar = new CColorBright(parent);
    bar->SetBounds(20, 20, 160, 24);
    bar->SetFormSyncedColor(false);
    bar->SetBackGroundColor(plat::clWhite);
    bar->SetMainColor(0x2080E0);
    bar->SetColor(0x2080E0);
    return bar;
}

}  // namespace

// The bar, the hue wheel and the brightness bar at 2: drawn at the screen's pixels (unlike their
// picture at 1 doubled, whose 2 x 2 blocks are all even), yet the same picture: halved, it
// matches the one at 1 but for a thin seam along the curved edges.
TEST_F(ScaledControls, BarWheelAndBrightnessAreDrawnAtTwiceNotStretched)
{
    const struct {
        const char* name;
        Maker make;
        int unevenAtLeast;
        // Flat colours only: at 2 no colour appears that the picture at 1 lacks (nothing
        // smoothed or blended).
        bool flat;
    } cases[] = {
        {"progress", [](QWidget* p) { return makeBar(p); }, 8, true},
        {"wheel cut out", [](QWidget* p) { return makeWheel(p, true); }, 1000, false},
        {"wheel", [](QWidget* p) { return makeWheel(p, false); }, 1000, false},
        {"brightness", [](QWidget* p) { return makeBrightness(p); }, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair pair = paintedAtOneAndTwo(c.make);
        ASSERT_FALSE(pair.One.isNull());
        ASSERT_EQ(pair.Two.size(), pair.One.size() * 2);
        EXPECT_GE(unevenBlocks(pair.Two), c.unevenAtLeast);
        const int pixels = pair.One.width() * pair.One.height();
        EXPECT_LE(differing(halved(pair.Two), pair.One, 96), pixels / 40);
        if (c.flat) {
            const QSet<QRgb> one = coloursOf(pair.One);
            for (QRgb colour : coloursOf(pair.Two))
                EXPECT_TRUE(one.contains(colour)) << std::hex << colour;
        }
    }
}

// Straight edges land on the pixel edges the design units give: the bar's fill ends at 2 x its
// end at 1, and its rounded corner is cut at single pixels, not pairs.
TEST_F(ScaledControls, BarEdgesAreOnScreenPixels)
{
    const Pair pair = paintedAtOneAndTwo([](QWidget* p) { return makeBar(p); });
    const QRgb fill = plat::ToQColor(kFill).rgb(), track = plat::ToQColor(kTrack).rgb();
    ASSERT_EQ(pair.One.pixel(99, 12), fill);
    ASSERT_EQ(pair.One.pixel(100, 12), track);
    EXPECT_EQ(pair.Two.pixel(199, 24), fill);
    EXPECT_EQ(pair.Two.pixel(200, 24), track);
    // Along the top rows of the left corner, where the cut-out shape begins: at 1 it steps by
    // whole units, at 2 some rows begin on an odd pixel.
    int oddStarts = 0;
    for (int y = 0; y < 16; ++y) {
        int x = 0;
        while (x < 40 && qAlpha(pair.Two.pixel(x, y)) == 0)
            ++x;
        oddStarts += x % 2;
    }
    EXPECT_GT(oddStarts, 0);
}

// The wheel's hues at 2 are those of the screen's pixels: along the middle row there are
// about twice as many different colours as at 1.
TEST_F(ScaledControls, WheelHuesAreAsFineAsTheScreensPixels)
{
    const Pair pair = paintedAtOneAndTwo([](QWidget* p) { return makeWheel(p, false); });
    const auto hues = [](const QImage& image, int y) {
        QSet<QRgb> seen;
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
        return seen.size();
    };
    const qsizetype one = hues(pair.One, 30), two = hues(pair.Two, 60);
    EXPECT_GT(two, one * 3 / 2) << one << " " << two;
}

// A window moved between screens of different ratios: its kit controls are drawn again at each
// ratio, pixel for pixel as if they had been made there.
TEST_F(ScaledControls, ControlsMovedToAScreenOfAnotherRatioAreDrawnAgainThere)
{
    // The focused look depends on when a window became active: the pictures are taken unfocused.
    const auto unfocused = [](plat::CustomControl* control) {
        control->clearFocus();
        control->Repaint();
        return control->Image();
    };
    const Maker makers[] = {[](QWidget* p) { return makeBar(p); }, [](QWidget* p) { return makeWheel(p, true); },
                            [](QWidget* p) { return makeBrightness(p); }};
    for (const Maker& make : makers) {
        QImage fresh[3];
        for (int ratio : {1, 2}) {
            QWidget window;
            window.resize(300, 120);
            plat::CustomControl* control = make(&window);
            testsupport::PlaceOnScreen(&window, testsupport::ScreenWithRatio(ratio));
            window.show();
            ASSERT_TRUE(RunUntil([&] { return control->Image().devicePixelRatio() == ratio; }));
            fresh[ratio] = unfocused(control);
        }
        QWidget window;
        window.resize(300, 120);
        plat::CustomControl* control = make(&window);
        testsupport::PlaceOnScreen(&window, testsupport::ScreenWithRatio(2));
        window.show();
        for (int ratio : {2, 1, 2}) {
            SCOPED_TRACE(ratio);
            testsupport::PlaceOnScreen(&window, testsupport::ScreenWithRatio(ratio));
            ASSERT_TRUE(RunUntil([&] { return control->Image().devicePixelRatio() == ratio; }));
            EXPECT_TRUE(unfocused(control) == fresh[ratio]) << control->metaObject()->className();
        }
    }
}
