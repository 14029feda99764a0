/*
 * Shows the name and the code of whichever key is pressed in a box that never keeps text. The
 * key-down handler writes both captions, and the text-changed handler removes the character the
 * key then types. The code is stored nowhere else: KeyCode reads it back out of the caption, so
 * the caption's wording matters. Two Escapes in quick succession move the focus on to the next
 * widget.
 */
#include "tavrel/tools/KeyPressDetector.h"

#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Looks.h"
#include "tavrel/tools/ToolEdit.h"
#include "tavrel/tools/ToolHost.h"

namespace tavrel {

namespace {

const QString PressingPrefix = QStringLiteral("You are pressing: ");
// KeyCodeFromCaption looks for the first ": ", so the prefix must end with it and hold no earlier
// one.
const QString IdPrefix = QStringLiteral("With the id of: ");
// The box takes every key, Tab and Escape included: a second Escape soon after the first is
// the way out.
const QString LeaveHint = QStringLiteral("Press Esc twice to leave the box");
// Counted from the first Escape of a pair.
constexpr int LeaveWithinMs = 1000;

struct NamedKey {
    int Code;
    const char* Name;
};

// Holds keys whose code, taken as a character, would mislead: VK_LEFT is 0x25, which is "%". The
// names of the VK_OEM keys are characters found on those keys of a US keyboard.
constexpr NamedKey NamedKeys[] = {
    {plat::VK_CANCEL, "BREAK"},
    {plat::VK_BACK, "BACKSPACE"},
    {plat::VK_RETURN, "ENTER"},
    {plat::VK_SHIFT, "SHIFT"},
    {plat::VK_CONTROL, "CTRL"},
    {plat::VK_MENU, "ALT"},
    {plat::VK_PAUSE, "PAUSE"},
    {plat::VK_CAPITAL, "CAPS LOCK"},
    {plat::VK_ESCAPE, "ESCAPE"},
    {plat::VK_PRIOR, "PAGE UP"},
    {plat::VK_NEXT, "PAGE DOWN"},
    {plat::VK_END, "END"},
    {plat::VK_HOME, "HOME"},
    {plat::VK_LEFT, "ARROW LEFT"},
    {plat::VK_UP, "ARROW UP"},
    {plat::VK_RIGHT, "ARROW RIGHT"},
    {plat::VK_DOWN, "ARROW DOWN"},
    {plat::VK_INSERT, "INSERT"},
    {plat::VK_DELETE, "DELETE"},
    {plat::VK_APPS, "MENU KEY"},
    {plat::VK_SLEEP, "SLEEP"},
    {plat::VK_SCROLL, "SCROLL LOCK"},
    {plat::VK_OEM_1, ";"},
    {plat::VK_OEM_PLUS, "="},
    {plat::VK_OEM_COMMA, ","},
    {plat::VK_OEM_MINUS, "-"},
    {plat::VK_OEM_PERIOD, "."},
    {plat::VK_OEM_2, "/"},
    {plat::VK_OEM_3, "~"},
    {plat::VK_OEM_4, "["},
    {plat::VK_OEM_5, "\\"},
    {plat::VK_OEM_6, "]"},
    {plat::VK_OEM_7, "\""},
};

plat::Label* addLabel(QWidget* parent, int left, int top, int width, int height, const QString& caption)
{
    auto* label = new plat::Label(parent);
    label->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    label->SetTransparent(true);
    // Keeps the given bounds when the caption changes with each key.
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, height);
    label->SetCaption(caption);
    return label;
}

}  // namespace

QString KeyName(int code)
{
    // The codes of F1 to F24 are consecutive: F5 is 116, and 116 - 112 + 1 gives 5.
    if (code >= plat::VK_F1 && code <= plat::VK_F24)
        return QStringLiteral("F%1").arg(code - plat::VK_F1 + 1);
    // The fallback at the end would show an invisible blank.
    if (code == plat::VK_SPACE)
        return QStringLiteral("SPACE");
    for (const NamedKey& key : NamedKeys) {
        if (key.Code == code)
            return QString::fromLatin1(key.Name);
    }
    // The codes of letters and digits equal their ASCII characters, so 65 gives "A", with or
    // without Shift.
    return QString(QChar(char16_t(code)));
}

QString KeyCodeFromCaption(const QString& caption)
{
    // In "With the id of: 13" the separator is at 14, so up to four characters are taken from 16,
    // giving "13". Before the first key nothing follows the prefix and the result is empty.
    const qsizetype at = caption.indexOf(QStringLiteral(": "));
    return at < 0 ? QString() : caption.mid(at + 2, 4);
}

QString TKeyPressTool::KeyCode() const
{
    return KeyCodeFromCaption(KeyID->Caption());
}

TKeyPressTool::TKeyPressTool(QWidget* parent, TToolHost& host)
    : TToolPanel(parent, QStringLiteral("KeyPress"), QSize(300, 160)), host_(host)
{
    KeyTestRead = new TToolEdit(Content);
    KeyTestRead->setObjectName(QStringLiteral("KeyTestRead"));
    KeyTestRead->SetBounds(26, 27, 158, 35);
    KeyTestRead->setAlignment(Qt::AlignCenter);
    // The design's icon face has no letters: its hint reads in the text face the system
    // falls back to, at the design's size.
    KeyTestRead->setFont(PixelFont(QStringLiteral("Segoe UI"), 27).toQFont());
    KeyTestRead->setPlaceholderText(QStringLiteral("Click Here"));
    // Right-clicking the box shows no menu at all.
    KeyTestRead->setContextMenuPolicy(Qt::PreventContextMenu);
    KeyTestRead->SetWantTabs(true);
    KeyTestRead->OnKeyDown = [this](QObject* sender, quint16& key, plat::TShiftState shift) {
        KeyTestReadKeyDown(sender, key, shift);
    };
    // Covers every change of the text, pasting included, not just typed keys.
    connect(KeyTestRead, &QLineEdit::textChanged, this, [this] { KeyTestReadChange(KeyTestRead); });
    KeyTestRead->setAccessibleName(QStringLiteral("Key press box"));
    KeyTestRead->setAccessibleDescription(LeaveHint);
    KeyTestRead->setToolTip(LeaveHint);

    KeyLeaveHint = addLabel(Content, 26, 64, 275, 20, LeaveHint);
    KeyLeaveHint->setObjectName(QStringLiteral("KeyLeaveHint"));
    KeyLeaveHint->SetFont(PixelFont(QStringLiteral("Segoe UI"), 12));

    KeyResult = addLabel(Content, 22, 87, 275, 30, PressingPrefix);
    KeyResult->setObjectName(QStringLiteral("KeyResult"));
    KeyID = addLabel(Content, 20, 123, 277, 30, IdPrefix);
    KeyID->setObjectName(QStringLiteral("KeyID"));
    KeyID->SetCursor(plat::crHandPoint);
    // The host handles the click, as it does for the file lines of the size tool.
    KeyID->OnClick = [this](QObject* sender) { host_.KeyIDClick(sender); };
}

void TKeyPressTool::KeyTestReadKeyDown(QObject*, quint16& key, plat::TShiftState)
{
    // The captions are written before the Escape handling below, which sets the key to 0.
    KeyTestRead->clear();
    KeyID->SetCaption(IdPrefix + QString::number(key));
    KeyResult->SetCaption(PressingPrefix + KeyName(key));
    if (key != plat::VK_ESCAPE)
        return;
    // Shown like any key, but kept here: it must not close the tool around the box.
    key = 0;
    // A second Escape after 400 ms leaves the box; after 1500 ms it counts as a new first one.
    // Other keys return above without touching the timer, so one pressed in between does not break
    // the pair.
    if (lastEscape_.isValid() && lastEscape_.elapsed() < LeaveWithinMs) {
        // Forgets the pair, so a third Escape starts a new one.
        lastEscape_.invalidate();
        leaveBox();
        return;
    }
    lastEscape_.start();
}

void TKeyPressTool::leaveBox()
{
    // The focus chain is a ring, so the search ends when it is back at the box; if no widget
    // qualifies, the focus stays where it is.
    for (QWidget* next = KeyTestRead->nextInFocusChain(); next && next != KeyTestRead; next = next->nextInFocusChain()) {
        // Accepts only what Tab could reach: a visible, enabled widget of the same window that
        // takes focus by Tab.
        if (next->window() == KeyTestRead->window() && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TKeyPressTool::KeyTestReadChange(QObject*)
{
    // Clearing emits textChanged again; the test ends that second call, as the text is empty by
    // then.
    if (!KeyTestRead->text().isEmpty())
        KeyTestRead->clear();
}

}  // namespace tavrel
