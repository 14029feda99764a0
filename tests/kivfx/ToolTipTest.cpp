// The hint windows: their size, their colours and text contrast, and every hint of the
// program showing in the variant of the current theme.
#include "kivfx/ToolTip.h"

#include "ThemeFixture.h"
#include "kivfx/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

#include <memory>

namespace {

using namespace kivfx;
using kivfxtest::RunUntil;

class ToolTipTest : public kivfxtest::ThemeTest {};

TEST_F(ToolTipTest, HintRectAddsPaddingAndBorder)
{
    FXLightTooltip tip;
    const QString hint = QStringLiteral("Open & save");
    const QRect text = QFontMetrics(tip.Font().toQFont()).boundingRect(QRect(0, 0, 1000, 0), Qt::TextWordWrap, hint);
    const plat::TRect r = tip.CalcHintRect(1000, hint);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Width(), text.width() + 18);
    EXPECT_EQ(r.Height(), text.height() + 14);
    tip.BorderThickness = 1;
    EXPECT_EQ(tip.CalcHintRect(1000, hint).Width(), text.width() + 16);

    // Wrapped at words within the width it is given.
    const QString longHint = QStringLiteral("one two three four five six seven eight nine ten");
    const plat::TRect narrow = tip.CalcHintRect(80, longHint);
    EXPECT_LE(narrow.Width(), 80 + 18);
    EXPECT_GT(narrow.Height(), r.Height());
}

// The lightest and darkest grey of the text area.
std::pair<int, int> textExtremes(const QImage& image)
{
    int lightest = 0, darkest = 255;
    for (int y = 7; y < image.height() - 7; ++y)
        for (int x = 9; x < image.width() - 9; ++x) {
            const int grey = qGray(image.pixel(x, y));
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    return {lightest, darkest};
}

TEST_F(ToolTipTest, VariantsPaintTheirColoursWithContrastingText)
{
    struct Row {
        std::unique_ptr<FXCustomTooltip> tip;
        plat::TColor back, border;
        bool lightText;
    };
    Row rows[] = {
        {std::make_unique<FXLightTooltip>(), 0xF3F3F3, 0xFBFBFB, false},
        {std::make_unique<FXDarkTooltip>(), 0x202020, 0x2B2B2B, true},
    };
    for (Row& row : rows) {
        FXCustomTooltip& tip = *row.tip;
        EXPECT_EQ(tip.BackColor, row.back);
        EXPECT_EQ(tip.BorderColor, row.border);
        EXPECT_TRUE(tip.ShowShadow);
        tip.resize(120, 40);
        tip.SetCaption(QStringLiteral("Hint text"));
        const QImage& image = tip.Image();
        EXPECT_EQ(plat::FromQColor(image.pixelColor(60, 1)), row.border);     // the border's top edge
        EXPECT_EQ(plat::FromQColor(image.pixelColor(60, 39)), row.border);
        EXPECT_EQ(plat::FromQColor(image.pixelColor(5, 20)), row.back);       // the padding
        const auto [lightest, darkest] = textExtremes(image);
        if (row.lightText)
            EXPECT_GE(lightest, 0xC0);  // 0xF3F3F3 text on the dark fill
        else
            EXPECT_LE(darkest, 0x60);   // 0x202020 text on the light fill
    }
}

TEST_F(ToolTipTest, EveryHintShowsInTheCurrentThemesVariant)
{
    FXForm form;
    form.resize(300, 200);
    auto* child = new QWidget(&form);
    child->setGeometry(10, 50, 100, 30);
    child->setToolTip(QStringLiteral("A hint"));
    form.show();

    auto hover = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), child->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(child, &help);
    };
    hover();
    ASSERT_NE(ActiveHintWindow(), nullptr);
    EXPECT_NE(dynamic_cast<FXLightTooltip*>(ActiveHintWindow()), nullptr);
    EXPECT_EQ(ActiveHintWindow()->Caption(), QStringLiteral("A hint"));
    EXPECT_FALSE(QToolTip::isVisible());  // not Qt's own

    manager->SetDarkMode(fdsForceDark);
    EXPECT_EQ(ActiveHintWindow(), nullptr);  // the light one went with the change
    hover();
    ASSERT_NE(ActiveHintWindow(), nullptr);
    EXPECT_NE(dynamic_cast<FXDarkTooltip*>(ActiveHintWindow()), nullptr);

    // A click hides it; a widget without a tool tip shows none.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), child->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(child, &press);
    EXPECT_EQ(ActiveHintWindow(), nullptr);
    child->setToolTip(QString());
    hover();
    EXPECT_EQ(ActiveHintWindow(), nullptr);
}

}  // namespace
