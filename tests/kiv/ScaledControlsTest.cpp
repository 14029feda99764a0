// The kit's controls on a screen at twice the design scale: drawn at the screen's own
// resolution (not a design-size picture doubled), with everything where the design puts it.
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/IconButton.h"
#include "kiv/StandardIcons.h"

#include "kiv/Components.h"
#include "support/EventLoop.h"
#include "support/Screens.h"

#include <gtest/gtest.h>

#include <QImage>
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
