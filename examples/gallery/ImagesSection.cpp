/*
 * Fills a gallery page with cells that show CImage and CPanel. AddImageSections makes the shared
 * pictures and runs the helpers in page order; each helper opens a heading on the Sheet and then
 * adds its cells. A cell is a shaded CPanel that Sheet::Put places at its running cursor, while
 * the image or inner panel is a child of the cell with bounds relative to it. So the order of the
 * calls is the order on the page.
 */
#include "ImagesSection.h"

#include "Pictures.h"
#include "Sheet.h"

#include "kiv/ColorUtilities.h"
#include "kiv/Image.h"
#include "kiv/Panels.h"

namespace gallery {

using namespace kiv;

namespace {

struct ModeEntry {
    TDrawMode Mode;
    const char* Name;
};

// The order here is the order of the cells. On a page 780 wide the eighth cell ends at 16 + 7 * 94
// + 84 = 758, within the wrapping limit of 764, so all the modes share one row; a ninth would
// wrap.
const ModeEntry modes[] = {
    {dmFill, "Fill"},       {dmFit, "Fit"},          {dmStretch, "Stretch"}, {dmCenter, "Center"},
    {dmCenterFill, "CenterFill"}, {dmCenterFit, "CenterFit"}, {dmNormal, "Normal"},  {dmTile, "Tile"},
};

constexpr int CellWidth = 84;
constexpr int CellHeight = 64;

// A panel a shade off the page, so the cell's edges show where the picture does not reach.
CPanel* cell(QWidget* page, const PageTheme& theme)
{
    auto* panel = new CPanel(page);
    panel->SetColor(kiv::ColorBlend(theme.Background, theme.Text, 85));
    return panel;
}

CImage* imageIn(CPanel* panel, const plat::Picture& picture)
{
    auto* image = new CImage(panel);
    image->SetBounds(0, 0, CellWidth, CellHeight);
    // Set for the PNG as well, so one helper serves both kinds of picture, and set before the
    // picture is handed over.
    image->GifSettings()->SetEnable(true);
    image->SetPicture(picture);
    return image;
}

void addPlacements(QWidget* page, Sheet& sheet, const PageTheme& theme, const plat::Picture& picture,
                   const QString& title)
{
    sheet.Section(title);
    for (const ModeEntry& m : modes) {
        CPanel* panel = cell(page, theme);
        sheet.Put(panel, CellWidth, CellHeight, QString::fromLatin1(m.Name));
        imageIn(panel, picture)->SetDrawMode(m.Mode);
    }
}

void addOpacityAndScaling(QWidget* page, Sheet& sheet, const PageTheme& theme, const plat::Picture& picture)
{
    sheet.Section(QStringLiteral("CImage: opacity 255, 160 and 80, smooth and plain scaling, the GIF at twice its pace"));
    for (quint8 opacity : {quint8(255), quint8(160), quint8(80)}) {
        CPanel* panel = cell(page, theme);
        sheet.Put(panel, CellWidth, CellHeight, QStringLiteral("opacity %1").arg(opacity));
        CImage* image = imageIn(panel, picture);
        image->SetDrawMode(dmStretch);
        image->SetOpacity(opacity);
    }
    for (bool smooth : {true, false}) {
        CPanel* panel = cell(page, theme);
        // A 28 x 16 picture enlarged three times, where the two kinds of scaling differ most.
        sheet.Put(panel, CellWidth, CellHeight, smooth ? QStringLiteral("smooth x3") : QStringLiteral("plain x3"));
        CImage* image = imageIn(panel, SmallLandscapePicture());
        // The factor is the smaller of 84 / 28 = 3 and 64 / 16 = 4, so the picture is drawn 84 x
        // 48 and the panel shows above and below it.
        image->SetDrawMode(dmCenterFit);
        image->SetSmooth(smooth);
    }
    CPanel* panel = cell(page, theme);
    sheet.Put(panel, CellWidth, CellHeight, QStringLiteral("GIF speed 200"));
    // Built here rather than with imageIn, which sets the picture before its caller could change
    // the speed.
    auto* fast = new CImage(panel);
    fast->SetBounds(0, 0, CellWidth, CellHeight);
    fast->GifSettings()->SetEnable(true);
    fast->GifSettings()->SetAnimationSpeed(200);
    fast->SetPicture(RollingBallGif());
}

void addPanels(QWidget* page, Sheet& sheet, const PageTheme& theme)
{
    sheet.Section(QStringLiteral("CPanel inside a shaded panel: following its parent, and the three accent sources"));
    struct PanelEntry {
        CAccentColor Accent;
        const char* Name;
    };
    const PanelEntry entries[] = {
        {acNone, "no accent"}, {acAccent, "acAccent"}, {acAccentAdjust, "acAccentAdjust"}, {acAccentCustom, "acAccentCustom"}};
    for (const PanelEntry& e : entries) {
        CPanel* outer = cell(page, theme);
        sheet.Put(outer, 130, 44, QString::fromLatin1(e.Name));
        auto* panel = new CPanel(outer);
        // Leaves a rim of 8 pixels of the outer panel on each side: 8 + 114 + 8 = 130 and 8 + 28 +
        // 8 = 44. A change to the size given to Put has to be matched here.
        panel->SetBounds(8, 8, 114, 28);
        panel->SetUseAccentColor(e.Accent);
    }
}

}  // namespace

void AddImageSections(QWidget* page, Sheet& sheet, const PageTheme& theme)
{
    // Made once for the sections that share them; addOpacityAndScaling makes its small landscape
    // and its fast GIF itself.
    const plat::Picture landscape = LandscapePicture();
    const plat::Picture ball = RollingBallGif();
    addPlacements(page, sheet, theme, landscape, QStringLiteral("CImage: a 160 x 90 PNG in the eight placements"));
    addPlacements(page, sheet, theme, ball, QStringLiteral("CImage: an animated 80 x 48 GIF in the eight placements"));
    addOpacityAndScaling(page, sheet, theme, landscape);
    addPanels(page, sheet, theme);
}

}  // namespace gallery
