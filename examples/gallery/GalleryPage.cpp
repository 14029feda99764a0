/*
 * Builds one panel that shows the kit's controls in titled sections, from buttons down to dialogs
 * and images. The constructor passes a single Sheet by reference through the section builders;
 * each opens its section, creates controls with the page as parent and hands them to the Sheet to
 * place, so the order of the calls is the order on the page. The page's height is taken from the
 * Sheet once the last section is in. The colour picker and the dialog buttons also have handlers
 * that run later, so these capture widgets and values rather than the Sheet, which is gone when
 * the constructor returns.
 */
#include "GalleryPage.h"

#include "ImagesSection.h"
#include "Pictures.h"
#include "Sheet.h"

#include "kiv/Button.h"
#include "kiv/ColorUtilities.h"
#include "kiv/CheckBox.h"
#include "kiv/ColorBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorWheel.h"
#include "kiv/Dialogs.h"
#include "kiv/Progress.h"
#include "kiv/StandardIcons.h"
#include "platform/Label.h"

#include <QStringList>

namespace gallery {

using namespace kiv;

namespace {

// One button of the preset row: the look to apply and the caption that names it. Name points at a
// string literal, so nothing has to free it.
struct PresetEntry {
    CButtonPreset Kind;
    const char* Name;
};

// Shown in this order. The section title in addButtons spells out the count, fourteen, so an entry
// added or removed here needs that text changed too. cbprCustom is not in the table; the Footer
// dialog is where this page uses it.
const PresetEntry presets[] = {
    {cbprFluent, "Fluent"},           {cbprFluentFlat, "FluentFlat"},   {cbprFluentRound, "FluentRound"},
    {cbprMetro, "Metro"},             {cbprMetroLink, "MetroLink"},     {cbprMetroSimple, "MetroSimple"},
    {cbprMetroFade, "MetroFade"},     {cbprFluentGray, "FluentGray"},   {cbprClassic, "Classic"},
    {cbprNewClassic, "NewClassic"},   {cbprGlobalApplyColor, "GlobalApplyColor"}, {cbprWin32, "Win32"},
    {cbprAeroLink, "AeroLink"},       {cbprLink, "Link"},
};

// The presets' own colours show only without an accent source.
constexpr plat::TColor PresetColor = 0xD77800;

// Gives the word used in the captions under the icon buttons. The result is a literal with static
// lifetime, which lets callers wrap it in a QLatin1String without copying it.
const char* layoutName(CPosition layout)
{
    switch (layout) {
    case cpRight:
        return "right";
    case cpTop:
        return "top";
    case cpBottom:
        return "bottom";
    // Shares its branch with default, so a value outside the four still yields a word and the
    // function never returns null.
    case cpLeft:
    default:
        return "left";
    }
}

}  // namespace

// The width is the caller's and stays as given; the height of 100 is provisional and is replaced
// once the sections are laid out. With imagesOnly the page holds just the image sections, and the
// builders below are skipped.
GalleryPage::GalleryPage(QWidget* parent, const PageTheme& theme, int width, bool imagesOnly)
    : plat::Panel(parent), theme_(theme)
{
    SetColor(theme.Background);
    SetBounds(0, 0, width, 100);
    Sheet sheet(this, theme.Text);
    if (imagesOnly) {
        AddImageSections(this, sheet, theme);
        // The early return needs its own height, since the one at the end of the constructor is
        // not reached. answer_ is not created on this path, which is fine as long as showAnswer is
        // called only from the dialog buttons, absent here too.
        SetHeight(sheet.Bottom() + Sheet::Margin);
        return;
    }
    addButtons(sheet);
    addIconLayouts(sheet);
    addDisabledAndAccents(sheet);
    addStandardIcons(sheet);
    addCheckBoxes(sheet);
    addProgressBars(sheet);
    addColourPicker(sheet);
    addDialogs(sheet);
    AddImageSections(this, sheet, theme);
    // Must stay after the last section: Bottom() is read once, and anything put on the sheet later
    // would not be counted in the height.
    SetHeight(sheet.Bottom() + Sheet::Margin);
}

// The preset buttons carry their name as their own text and so get no caption from Put; the others
// name the property they demonstrate.
void GalleryPage::addButtons(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Buttons: the default look, the fourteen presets, flat, gradient, sub-text"));
    sheet.Put(new CButton(this), 140, 44, QStringLiteral("default"));
    for (const PresetEntry& p : presets) {
        auto* button = new CButton(this);
        button->SetUseAccentColor(acNone);
        button->Preset()->SetColor(PresetColor);
        button->Preset()->SetKind(p.Kind);
        button->SetText(QString::fromLatin1(p.Name));
        sheet.Put(button, 140, 44);
    }

    auto* flat = new CButton(this);
    flat->SetText(QStringLiteral("Flat"));
    flat->SetFlatButton(true);
    sheet.Put(flat, 140, 44, QStringLiteral("FlatButton"));

    auto* fullyFlat = new CButton(this);
    fullyFlat->SetText(QStringLiteral("Fully flat"));
    fullyFlat->SetFlatButton(true);
    // Set on top of FlatButton, not instead of it, so this button differs from the previous one in
    // this property alone.
    fullyFlat->SetFlatComplete(true);
    sheet.Put(fullyFlat, 140, 44, QStringLiteral("FlatComplete"));

    auto* gradient = new CButton(this);
    gradient->SetText(QStringLiteral("Gradient"));
    gradient->GradientOptions()->SetEnabled(true);
    gradient->Repaint();
    sheet.Put(gradient, 140, 44, QStringLiteral("GradientOptions"));

    auto* subText = new CButton(this);
    subText->SetText(QStringLiteral("Sub-text"));
    subText->SetSubText(QStringLiteral("A second line"));
    subText->SetSubTextEnabled(true);
    sheet.Put(subText, 140, 44, QStringLiteral("SubTextEnabled"));
}

void GalleryPage::addIconLayouts(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Icons: a picture and a glyph in each of the four layouts"));
    // Made once and given to all four buttons of the loop, so they differ only in layout.
    const plat::Picture note = NotePicture();
    for (const CPosition layout : {cpLeft, cpRight, cpTop, cpBottom}) {
        auto* button = new CButton(this);
        button->SetText(QStringLiteral("Note"));
        button->SetBPicture(note);
        button->SetBImageLayout(layout);
        // Above or below the text the picture needs height instead of width: 72 rather than 44
        // here, and 90 for the glyph in the next loop. The width stays 84 in all eight.
        const bool tall = layout == cpTop || layout == cpBottom;
        sheet.Put(button, 84, tall ? 72 : 44, QStringLiteral("picture, %1").arg(QLatin1String(layoutName(layout))));
    }
    for (const CPosition layout : {cpLeft, cpRight, cpTop, cpBottom}) {
        auto* button = new CButton(this);
        button->SetText(QStringLiteral("Home"));
        button->SetButtonIcon(cicSegoeFluent);
        // A private-use code point: it has a shape only in an icon font, so it depends on the icon
        // source chosen in the line before.
        button->SetBSegoeIcon(QString(QChar(0xE80F)));
        button->SetBImageLayout(layout);
        const bool tall = layout == cpTop || layout == cpBottom;
        sheet.Put(button, 84, tall ? 90 : 44, QStringLiteral("glyph, %1").arg(QLatin1String(layoutName(layout))));
    }
}

void GalleryPage::addDisabledAndAccents(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Disabled, and the four accent sources"));
    auto* disabled = new CButton(this);
    disabled->SetText(QStringLiteral("Disabled"));
    disabled->SetEnabled(false);
    sheet.Put(disabled, 120, 40, QStringLiteral("normal"));

    // The caption colour is derived from the page's background, with a shift of -110 when the
    // page's text is exactly clBlack and 110 for any other text colour. A theme with a nearly
    // black text therefore takes the 110 branch.
    auto* disabledFlat = new CButton(this);
    disabledFlat->SetText(QStringLiteral("Disabled"));
    disabledFlat->SetFlatButton(true);
    // A disabled flat button draws its caption in TextColors.BLine, black by default.
    disabledFlat->TextColors()->SetBLine(ChangeColorSat(theme_.Background, theme_.Text == plat::clBlack ? -110 : 110));
    disabledFlat->SetEnabled(false);
    sheet.Put(disabledFlat, 120, 40, QStringLiteral("flat"));

    auto* disabledPicture = new CButton(this);
    disabledPicture->SetText(QStringLiteral("Note"));
    disabledPicture->SetBPicture(NotePicture());
    disabledPicture->SetEnabled(false);
    sheet.Put(disabledPicture, 120, 40, QStringLiteral("picture"));
    // Ends the row of disabled buttons, so that the accent buttons start on a row of their own.
    sheet.NextRow();

    const QPair<CAccentColor, QString> accents[] = {
        {acNone, QStringLiteral("acNone")},
        {acAccent, QStringLiteral("acAccent")},
        {acAccentAdjust, QStringLiteral("acAccentAdjust")},
        {acAccentCustom, QStringLiteral("acAccentCustom")},
    };
    // All four have the same text and size, which leaves the accent source as the only difference;
    // the caption below tells which it is.
    for (const auto& [accent, name] : accents) {
        auto* button = new CButton(this);
        button->SetText(QStringLiteral("Accent"));
        button->SetUseAccentColor(accent);
        sheet.Put(button, 140, 40, name);
    }
}

void GalleryPage::addStandardIcons(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Standard icons"));
    const QPair<KivIconType, QString> icons[] = {
        {ciconCheckmark, QStringLiteral("Checkmark")}, {ciconError, QStringLiteral("Error")},
        {ciconQuestion, QStringLiteral("Question")},   {ciconInformation, QStringLiteral("Information")},
        {ciconWarning, QStringLiteral("Warning")},     {ciconStar, QStringLiteral("Star")},
    };
    for (const auto& [kind, name] : icons) {
        auto* icon = new CStandardIcon(this);
        icon->SetIcon(kind);
        sheet.Put(icon, 48, 48, name);
        sheet.Skip(40);
    }
}

void GalleryPage::addCheckBoxes(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Check boxes: every style, unchecked, checked and grayed"));
    const QPair<CCheckBoxDrawMode, QString> styles[] = {
        {cdmFluent, QStringLiteral("Fluent")},   {cdmSharp, QStringLiteral("Sharp")},
        {cdmMinimal, QStringLiteral("Minimal")}, {cdmShape, QStringLiteral("Shape")},
        {cdmDetalied, QStringLiteral("Detailed")}, {cdmWin32, QStringLiteral("Win32")},
    };
    const QPair<plat::TCheckBoxState, QString> states[] = {
        {plat::cbUnchecked, QStringLiteral("unchecked")},
        {plat::cbChecked, QStringLiteral("checked")},
        {plat::cbGrayed, QStringLiteral("grayed")},
    };
    // Each pass makes one row: a label with the state's name, then one box per style. Three states
    // by six styles give 18 boxes, and a style added to the table widens every row.
    for (const auto& [state, stateName] : states) {
        auto* label = new plat::Label(this);
        label->SetTransparent(true);
        label->Font() = plat::TFont(QStringLiteral("Segoe UI"), 9, theme_.Text);
        label->SetCaption(stateName);
        // The label keeps the 70 by 24 cell that Put gives it, so the boxes of the three rows
        // start at the same place whatever the length of the state's name, and tlCenter has the
        // full height to centre in.
        label->SetAutoSize(false);
        label->SetLayout(plat::tlCenter);
        sheet.Put(label, 70, 24);
        for (const auto& [style, styleName] : styles) {
            auto* box = new CCheckBox(this);
            box->Font().SetColor(theme_.Text);
            box->SetText(styleName);
            box->Options()->SetDrawStyle(style);
            box->SetAllowGrayed(true);
            box->SetState(state);
            sheet.Put(box, 100, 24);
        }
        sheet.NextRow();
    }
}

void GalleryPage::addProgressBars(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Progress bars: presets, text overlay, indeterminate"));
    struct Look {
        CProgressPreset Preset;
        int Position;
        QString Name;
    };
    const Look looks[] = {
        {cprStandard, 40, QStringLiteral("cprStandard at 40")},
        {cprError, 60, QStringLiteral("cprError at 60")},
        {cprBlue, 75, QStringLiteral("cprBlue at 75")},
        {cprModern, 90, QStringLiteral("cprModern at 90")},
    };
    for (const Look& look : looks) {
        auto* bar = new CProgress(this);
        bar->SetPresets(look.Preset);
        bar->SetValue(look.Position, true);
        sheet.Put(bar, 360, 18, look.Name);
    }
    auto* text = new CProgress(this);
    text->SetPresets(cprWindows);
    text->TextOverlay()->SetEnabled(true);
    text->TextOverlay()->SetCaptionText(QStringLiteral("Copying"));
    text->TextOverlay()->SetFontSize(9);
    text->SetValue(55, true);
    sheet.Put(text, 360, 22, QStringLiteral("cprWindows with text overlay"));

    auto* indeterminate = new CProgress(this);
    // The beacon look once, then no preset: a preset writes its fade back on every paint.
    indeterminate->SetPresets(cprBeacon);
    indeterminate->SetPresets(cprNone);
    // These settings follow the presets on purpose: made before cprBeacon, they could be replaced
    // by that preset's own look.
    indeterminate->AnimateProgress()->SetAnimationSelector(atySolid);
    indeterminate->AnimateProgress()->SetFadeSizing(40);  // a block, not a wipe across the bar
    indeterminate->SetValue(100, true);
    sheet.Put(indeterminate, 360, 18, QStringLiteral("indeterminate (moving block)"));
}

// The brightness bar is the link in the middle: the wheel is connected to it, and its change
// handler passes the resulting colour to the box and the text. The wheel has no handler of its own
// here.
void GalleryPage::addColourPicker(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Colour wheel, brightness bar and colour box"));
    auto* wheel = new CColorWheel(this);
    auto* bright = new CColorBright(this);
    auto* box = new CColorBox(this);
    auto* value = new plat::Label(this);
    value->SetTransparent(true);
    value->Font() = plat::TFont(QStringLiteral("Segoe UI"), 10, theme_.Text);

    // Captures the two pointers by value, because the handler holding this lambda outlives the
    // function's local variables; the widgets themselves live as long as the page.
    const auto show = [box, value](plat::TColor color) {
        box->SetItemColor(color);
        // Two hex digits for each channel, padded with zero: red 255, green 128 and blue 0 read
        // "Picked: #FF8000".
        value->SetCaption(QString::asprintf("Picked: #%02X%02X%02X", plat::GetRValue(color), plat::GetGValue(color),
                                            plat::GetBValue(color)));
    };
    bright->ChangeItemColor = [show](CColorBright*, plat::TColor color, int, int) { show(color); };
    wheel->SetColorBright(bright);
    sheet.Put(wheel, 150, 150, QStringLiteral("click or drag on the wheel"));
    sheet.Put(bright, 220, 24, QStringLiteral("brightness of the picked hue"));
    sheet.Put(box, 64, 64, QStringLiteral("the pick"));
    sheet.Put(value, 140, 24);
    // The start colour is set after the handler and the link are in place, so a change reported
    // while setting it reaches the box and the text. Wheel and bar get the same value and should
    // be changed together.
    wheel->SetColor(0x0000FF);
    bright->SetMainColor(0x0000FF);
}

// Each button runs its dialog when clicked and writes the outcome to the one answer label, so a
// new answer replaces the last.
void GalleryPage::addDialogs(Sheet& sheet)
{
    sheet.Section(QStringLiteral("Dialogs in this page's colour"));
    const plat::TColor form = theme_.Background;
    // The sheet is captured by reference because add runs only inside this function. The click
    // handler must not capture it: it keeps the page and its own copy of open, and open() returns
    // only when the dialog has its answer.
    const auto add = [this, &sheet](const QString& caption, std::function<QString()> open) {
        auto* button = new CButton(this);
        button->SetText(caption);
        button->Font().SetSize(10);
        button->OnClick = [this, open](QObject*) { showAnswer(open()); };
        sheet.Put(button, 120, 34);
    };
    const QPair<CMessageType, QString> kinds[] = {
        {ctInformation, QStringLiteral("Information")}, {ctError, QStringLiteral("Error")},
        {ctQuestion, QStringLiteral("Question")},       {ctSucess, QStringLiteral("Success")},
        {ctWarning, QStringLiteral("Warning")},         {ctStar, QStringLiteral("Star")},
    };
    for (const auto& [kind, name] : kinds) {
        // The question offers Yes, No and Cancel; the other five kinds have a single OK.
        const TMsgDlgButtons buttons = kind == ctQuestion ? mbYesNoCancel : TMsgDlgButtons{mbOK};
        // Everything is copied into the lambda, since the table and the loop variables are gone by
        // the time of a click.
        add(name, [kind, name, buttons, form] {
            const int result = KivDialog(name, QStringLiteral("This is the %1 message of the kit's dialog.").arg(name),
                                         kind, buttons, TDialogLooks{.FormColor = form});
            return QStringLiteral("%1 dialog answered %2").arg(name).arg(result);
        });
    }
    // Looks not named in the braces keep their defaults, and those that are named have to follow
    // the order in which TDialogLooks declares them.
    add(QStringLiteral("Footer"), [form] {
        const int result = KivDialog(QStringLiteral("Footer"),
                                     QStringLiteral("A dialog with its footer strip and the custom button look, "
                                                    "long enough to wrap over more than one line of the message."),
                                     ctWarning, mbAbortRetryIgnore,
                                     TDialogLooks{.BtPreset = cbprCustom, .FormColor = form, .ShowFooter = true});
        return QStringLiteral("Footer dialog answered %1").arg(result);
    });
    // value is both the text offered at the start and the place where the result arrives. It is
    // made anew on each click, so the dialog opens with "My document" again whatever was typed
    // before.
    add(QStringLiteral("Input"), [form] {
        QString value = QStringLiteral("My document");
        const bool ok = KivInputQuery(QStringLiteral("Create new document"),
                                      QStringLiteral("Please give your new document a name"), value, true, false,
                                      QChar(), TDialogLooks{.FormColor = form});
        return ok ? QStringLiteral("Input: \"%1\"").arg(value) : QStringLiteral("Input cancelled");
    });
    add(QStringLiteral("Password"), [form] {
        QString value;
        const bool ok = KivInputQuery(QStringLiteral("Password"), QStringLiteral("Type a password"), value, true, false,
                                      QLatin1Char('*'), TDialogLooks{.FormColor = form, .ShowFooter = true});
        // Shows only the length, never the text: "abcd" gives "Password of 4 characters". size()
        // counts UTF-16 units, so a character outside the basic plane counts as two.
        return ok ? QStringLiteral("Password of %1 characters").arg(value.size()) : QStringLiteral("Password cancelled");
    });
    // The two flags are the reverse of those in the other input dialogs, which gives what the
    // prompt says: digits only and no cancel button.
    add(QStringLiteral("Number"), [form] {
        QString value = QStringLiteral("42");
        const bool ok = KivInputQuery(QStringLiteral("Number"), QStringLiteral("Digits only, no cancel button"), value,
                                      false, true, QChar(), TDialogLooks{.FormColor = form});
        return ok ? QStringLiteral("Number: %1").arg(value) : QStringLiteral("Number dialog closed");
    });

    sheet.NextRow();
    // Created after the buttons, which is early enough: the handlers read answer_ through the page
    // at the time of a click, not when they are assigned.
    answer_ = new plat::Label(this);
    answer_->SetTransparent(true);
    answer_->Font() = plat::TFont(QStringLiteral("Segoe UI"), 10, theme_.Text);
    answer_->SetCaption(QStringLiteral("Open a dialog; its answer shows here."));
    sheet.Put(answer_, 400, 22);
}

// Needs answer_, so it may be called only on a page where addDialogs has run to its end.
void GalleryPage::showAnswer(const QString& answer)
{
    answer_->SetCaption(answer);
}

}  // namespace gallery
