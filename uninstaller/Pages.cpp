/*
 * Fills the four page panels with controls at fixed pixel positions and hands back, for each page,
 * the one control the window goes on to work with. Small helpers set up pictures, heading panels
 * and labels; the builders supply the coordinates and texts. Controls are created with their page,
 * or a heading panel on it, as parent, so positions count from that parent's corner. No state is
 * kept between calls, but the success and failure pages need their width before they are filled,
 * because their headings are measured against it.
 */
#include "uninstaller/Pages.h"

#include "uninstaller/Artwork.h"

#include "kiv/Accessible.h"
#include "kiv/Image.h"
#include "kiv/Panels.h"
#include "kiv/Progress.h"

#include "platform/Label.h"
#include "platform/Panel.h"

#include <QFontMetrics>

#include <algorithm>

namespace uninstaller {

namespace {

constexpr char kFace[] = "Segoe UI";
constexpr char kSemibold[] = "Segoe UI Semibold";
constexpr int kHeadingPixels = 19;
constexpr int kTextPixels = 16;
constexpr int kStepPixels = 13;
// Shared by the heading panel and ProgramTitleRoom, so a name shortened to that room also fits the
// panel, where its label starts at x = 0.
constexpr int kWelcomeHeadingWidth = 305;

plat::TFont designFont(const char* face, int pixels)
{
    plat::TFont font(QString::fromLatin1(face), 0);
    font.SetHeight(pixels);
    return font;
}

// Every picture of the window is drawn whole, centred and fitted, at full opacity.
kiv::CImage* makePicture(QWidget* parent, const QString& path, int left, int top, int width, int height)
{
    auto* image = new kiv::CImage(parent);
    image->SetBounds(left, top, width, height);
    image->SetDrawMode(kiv::dmCenterFit);
    image->SetOpacity(255);
    LoadArtwork(image, path);
    return image;
}

plat::Panel* makeHeading(QWidget* page, int left, int top, int width, int height)
{
    auto* heading = new plat::Panel(page);
    heading->SetBounds(left, top, width, height);
    return heading;
}

// The face that stands in for the designed one sets some headings a little wider than the
// design's panel: the panel then grows to the right, as far as the page allows, rather than
// cutting the heading off.
void fitHeading(plat::Panel* heading, const plat::Label* label)
{
    // Eight pixels stay free at the page's right edge: on a page 480 wide, a heading at 75 may
    // grow to 480 - 75 - 8 = 397. A label narrower than the panel leaves the designed width alone.
    const int room = heading->parentWidget()->width() - heading->Left() - 8;
    if (label->Width() > heading->Width())
        heading->SetWidth(std::min(label->Width(), room));
}

// A label sized to its text; its colour comes from the window's theme handling.
plat::Label* makeLabel(QWidget* parent, const QString& text, const plat::TFont& font, int left, int top)
{
    auto* label = new plat::Label(parent);
    label->SetFont(font);
    label->SetTransparent(true);
    label->SetCaption(text);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

plat::Label* makeWrapped(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    plat::Label* label = makeLabel(parent, text, designFont(kFace, kTextPixels), left, top);
    // Automatic sizing goes off before the bounds are set, so the label keeps the given width and
    // wraps its text inside it.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBounds(left, top, width, height);
    return label;
}

}  // namespace

plat::Label* BuildWelcomePage(kiv::CPanel* page, const QString& picture)
{
    makePicture(page, picture, 16, 13, 95, 75);
    plat::Panel* heading = makeHeading(page, 128, 14, kWelcomeHeadingWidth, 74);
    const plat::TFont headingFont = designFont(kSemibold, kHeadingPixels);
    plat::Label* title = makeLabel(heading, QStringLiteral("Uninstall"), headingFont, 0, 0);
    // The second line starts where the first one ends, so the title needs its font and caption
    // before its height is read. The caption is a placeholder that stays until the holder of the
    // returned label replaces it.
    plat::Label* programTitle = makeLabel(heading, QStringLiteral("%PROGRAMNAME%"), headingFont, 0, title->Height());
    programTitle->setObjectName(QStringLiteral("Program_Title"));
    makeWrapped(page,
                QStringLiteral("This application will help you uninstall this program from your computer and "
                               "automaticlly remove any leftover files. To continue press Uninstall."),
                16, 114, 408, 100);
    return programTitle;
}

kiv::CProgress* BuildProgressPage(kiv::CPanel* page, const QString& picture)
{
    makePicture(page, picture, 185, 17, 72, 60);
    plat::Panel* heading = makeHeading(page, -9, 83, 482, 50);
    plat::Label* title = makeLabel(heading, QStringLiteral("Uninstalling...."), designFont(kSemibold, kHeadingPixels), 0, 0);
    title->SetAutoSize(false);
    title->SetAlignment(plat::taCenter);
    title->SetLayout(plat::tlCenter);
    title->SetBounds(0, 0, heading->Width(), heading->Height());

    const plat::TFont stepFont = designFont(kFace, kStepPixels);
    makeLabel(page, QStringLiteral("| Preparing"), stepFont, 16, 177);
    makeLabel(page, QStringLiteral("| Deleting Files"), stepFont, 153, 173);
    makeLabel(page, QStringLiteral("| Removing Record"), stepFont, 305, 173);

    auto* bar = new kiv::CProgress(page);
    kiv::SetAccessibleLabel(bar, QStringLiteral("Uninstall progress"));
    bar->setObjectName(QStringLiteral("Uninstall_Progress"));
    bar->SetBounds(16, 206, 425, 20);
    // The range matches the default `max` of TUninstallProcedure::Tick, whose positions 0, 33, 67
    // and 100 can then be shown unscaled.
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetValue(0, true);
    bar->ProgressbarOptions()->SetBorderRadius(16);
    bar->ProgressbarOptions()->SetBorderColor(plat::clBtnFace);
    bar->Colors()->SetForeground(4687485);
    bar->Colors()->SetBackground(plat::clSilver);
    bar->Colors()->SetFormSyncedColor(true);
    bar->SetAccentColor(kiv::acAccentAdjust);
    bar->SetPresets(kiv::cprNone);
    bar->SetTrueTransparency(true);
    bar->AnimateProgress()->SetFadeSizing(100);
    bar->AnimateProgress()->SetTimerAnimateSpeed(1);
    bar->AnimateProgress()->SetAnimateIncSpeed(2);
    bar->AnimateProgress()->SetAnimationSelector(kiv::atyFade);
    bar->AnimateProgress()->SetEnable(true);
    bar->Animations()->SetAnimations(true);
    bar->Animations()->SetInterval(1);
    bar->Animations()->SetStep(1);
    bar->TextOverlay()->SetEnabled(false);
    return bar;
}

namespace {

// A small line below a page's text, as high as its text needs.
plat::Label* makeNote(QWidget* page, const char* name, int top)
{
    // Starts empty and zero pixels high; with the width fixed at 408 and wrapping on, the
    // automatic sizing turned on last lets the height follow the text that is set later.
    plat::Label* note = makeWrapped(page, QString(), 16, top, 408, 0);
    note->setObjectName(QLatin1String(name));
    note->Font().SetHeight(kStepPixels);
    note->SetAutoSize(true);
    return note;
}

}  // namespace

plat::Label* BuildSuccessPage(kiv::CPanel* page, const QString& picture)
{
    makePicture(page, picture, 16, 20, 45, 45);
    plat::Panel* heading = makeHeading(page, 75, 25, 305, 41);
    // The label is created as the argument, so it already has its text and font when the panel is
    // fitted to it.
    fitHeading(heading, makeLabel(heading, QStringLiteral("The program has been uninstalled!"),
                                  designFont(kSemibold, kHeadingPixels), 0, 0));
    makeWrapped(page, QStringLiteral("The program has been removed from you computer successfully!"), 16, 81, 408, 85);
    // The text above keeps its fixed 85 pixels, so the note starts at 166 however many lines that
    // text takes.
    return makeNote(page, "SuccessNote", 81 + 85);
}

plat::Label* BuildFailurePage(kiv::CPanel* page, const QString& picture)
{
    makePicture(page, picture, 16, 20, 45, 45);
    plat::Panel* heading = makeHeading(page, 75, 25, 390, 41);
    fitHeading(heading, makeLabel(heading, QStringLiteral("We could not uninstall the program"),
                                  designFont(kSemibold, kHeadingPixels), 0, 0));
    // The advice takes four lines in the face used here: the label is as high as they are
    // (the design's 85 pixels would cut the last one), and the reason follows below it.
    plat::Label* advice = makeWrapped(
        page,
        QStringLiteral("Try checking if any of the files are open and close them if they are. You can try "
                       "again to uninstall the program. If it still doesn't work, restart your computer and "
                       "try again."),
        16, 84, 408, 85);
    advice->setObjectName(QStringLiteral("FailureAdvice"));
    advice->SetAutoSize(true);
    // Read after automatic sizing is on, since the advice's height then depends on its lines: at
    // 88 pixels the reason starts at 84 + 88 + 4 = 176.
    return makeNote(page, "FailureReason", advice->Top() + advice->Height() + 4);
}

int ProgramTitleRoom()
{
    return kWelcomeHeadingWidth;
}

QString ElideForLabel(const plat::Label* label, const QString& text, int room)
{
    // Measured in the font the label has now, so a later font change calls for shortening the full
    // name again; the label itself is not changed.
    return QFontMetrics(label->Font().toQFont()).elidedText(text, Qt::ElideRight, room);
}

}  // namespace uninstaller
