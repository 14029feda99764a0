/*
 * Translates keys between Qt and virtual-key codes in both directions, and keeps a table of which
 * keys are held and toggled. Once InstallKeyStateTracker has run, an application-wide filter
 * passes real key events to track, which updates gKeyState and then calls the key-down listeners;
 * GetKeyState and AnyKeyDown read that table. SynthesizeKeyPress goes the other way, building a Qt
 * event from a virtual key and the modifiers the table shows as held. The key tables are shared
 * between these jobs, so an edit to one can change several results.
 */
#include "platform/Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <map>

namespace plat {

namespace {

// One row of the table, which is searched from the top in both directions, so the order of rows
// matters wherever a key or code appears twice.
struct KeyEntry {
    int qtKey;
    int vk;
    bool keypad;  // applies with Qt::KeypadModifier only
};

// Qt keys to virtual keys. Letters and digits map to themselves and are not listed. For a
// virtual key, its first entry is the key that SynthesizeKeyPress sends.
constexpr KeyEntry kKeys[] = {
    {Qt::Key_Backspace, VK_BACK, false},
    {Qt::Key_Tab, VK_TAB, false},
    {Qt::Key_Backtab, VK_TAB, false},
    {Qt::Key_Clear, VK_CLEAR, false},
    {Qt::Key_Return, VK_RETURN, false},
    {Qt::Key_Enter, VK_RETURN, false},
    {Qt::Key_Shift, VK_SHIFT, false},
    {Qt::Key_Control, VK_CONTROL, false},
    {Qt::Key_Alt, VK_MENU, false},
    {Qt::Key_AltGr, VK_MENU, false},
    {Qt::Key_Pause, VK_PAUSE, false},
    {Qt::Key_Cancel, VK_CANCEL, false},
    {Qt::Key_CapsLock, VK_CAPITAL, false},
    {Qt::Key_Escape, VK_ESCAPE, false},
    {Qt::Key_Space, VK_SPACE, false},
    {Qt::Key_PageUp, VK_PRIOR, false},
    {Qt::Key_PageDown, VK_NEXT, false},
    {Qt::Key_End, VK_END, false},
    {Qt::Key_Home, VK_HOME, false},
    {Qt::Key_Left, VK_LEFT, false},
    {Qt::Key_Up, VK_UP, false},
    {Qt::Key_Right, VK_RIGHT, false},
    {Qt::Key_Down, VK_DOWN, false},
    {Qt::Key_Select, VK_SELECT, false},
    {Qt::Key_Printer, VK_PRINT, false},
    {Qt::Key_Execute, VK_EXECUTE, false},
    {Qt::Key_Print, VK_SNAPSHOT, false},
    {Qt::Key_SysReq, VK_SNAPSHOT, false},
    {Qt::Key_Insert, VK_INSERT, false},
    {Qt::Key_Delete, VK_DELETE, false},
    {Qt::Key_Help, VK_HELP, false},
    {Qt::Key_Super_L, VK_LWIN, false},
    {Qt::Key_Meta, VK_LWIN, false},
    {Qt::Key_Super_R, VK_RWIN, false},
    {Qt::Key_Menu, VK_APPS, false},
    {Qt::Key_Sleep, VK_SLEEP, false},
    {Qt::Key_NumLock, VK_NUMLOCK, false},
    {Qt::Key_ScrollLock, VK_SCROLL, false},

    // The numeric keypad (with Num Lock on; without it its keys arrive as Home, Up, ...).
    {Qt::Key_0, VK_NUMPAD0, true},
    {Qt::Key_1, VK_NUMPAD0 + 1, true},
    {Qt::Key_2, VK_NUMPAD0 + 2, true},
    {Qt::Key_3, VK_NUMPAD0 + 3, true},
    {Qt::Key_4, VK_NUMPAD0 + 4, true},
    {Qt::Key_5, VK_NUMPAD0 + 5, true},
    {Qt::Key_6, VK_NUMPAD0 + 6, true},
    {Qt::Key_7, VK_NUMPAD0 + 7, true},
    {Qt::Key_8, VK_NUMPAD0 + 8, true},
    {Qt::Key_9, VK_NUMPAD0 + 9, true},
    {Qt::Key_Asterisk, VK_MULTIPLY, true},
    {Qt::Key_Plus, VK_ADD, true},
    {Qt::Key_Minus, VK_SUBTRACT, true},
    {Qt::Key_Period, VK_DECIMAL, true},
    // Layouts whose keypad decimal key types a comma; the key is still the decimal key.
    {Qt::Key_Comma, VK_DECIMAL, true},
    {Qt::Key_Slash, VK_DIVIDE, true},

    // Function keys are filled in by lookup (F1..F24 are consecutive in both).

    // Browser, volume, media and launch keys.
    {Qt::Key_Back, VK_BROWSER_BACK, false},
    {Qt::Key_Forward, VK_BROWSER_FORWARD, false},
    {Qt::Key_Refresh, VK_BROWSER_REFRESH, false},
    {Qt::Key_Stop, VK_BROWSER_STOP, false},
    {Qt::Key_Search, VK_BROWSER_SEARCH, false},
    {Qt::Key_Favorites, VK_BROWSER_FAVORITES, false},
    {Qt::Key_HomePage, VK_BROWSER_HOME, false},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE, false},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN, false},
    {Qt::Key_VolumeUp, VK_VOLUME_UP, false},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK, false},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK, false},
    {Qt::Key_MediaStop, VK_MEDIA_STOP, false},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE, false},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE, false},
    {Qt::Key_LaunchMail, VK_LAUNCH_MAIL, false},
    {Qt::Key_LaunchMedia, VK_LAUNCH_MEDIA_SELECT, false},
    {Qt::Key_Launch0, VK_LAUNCH_APP1, false},
    {Qt::Key_Launch1, VK_LAUNCH_APP2, false},

    // Punctuation of a US layout; shifted characters name the key they are on.
    {Qt::Key_Semicolon, VK_OEM_1, false},
    {Qt::Key_Colon, VK_OEM_1, false},
    {Qt::Key_Equal, VK_OEM_PLUS, false},
    {Qt::Key_Plus, VK_OEM_PLUS, false},
    {Qt::Key_Comma, VK_OEM_COMMA, false},
    {Qt::Key_Less, VK_OEM_COMMA, false},
    {Qt::Key_Minus, VK_OEM_MINUS, false},
    {Qt::Key_Underscore, VK_OEM_MINUS, false},
    {Qt::Key_Period, VK_OEM_PERIOD, false},
    {Qt::Key_Greater, VK_OEM_PERIOD, false},
    {Qt::Key_Slash, VK_OEM_2, false},
    {Qt::Key_Question, VK_OEM_2, false},
    {Qt::Key_QuoteLeft, VK_OEM_3, false},
    {Qt::Key_AsciiTilde, VK_OEM_3, false},
    {Qt::Key_Dead_Grave, VK_OEM_3, false},
    {Qt::Key_Dead_Tilde, VK_OEM_3, false},
    {Qt::Key_BracketLeft, VK_OEM_4, false},
    {Qt::Key_BraceLeft, VK_OEM_4, false},
    {Qt::Key_Backslash, VK_OEM_5, false},
    {Qt::Key_Bar, VK_OEM_5, false},
    {Qt::Key_BracketRight, VK_OEM_6, false},
    {Qt::Key_BraceRight, VK_OEM_6, false},
    {Qt::Key_Apostrophe, VK_OEM_7, false},
    {Qt::Key_QuoteDbl, VK_OEM_7, false},
    {Qt::Key_Dead_Acute, VK_OEM_7, false},
    {Qt::Key_Dead_Diaeresis, VK_OEM_7, false},
    {Qt::Key_Exclam, '1', false},
    {Qt::Key_At, '2', false},
    {Qt::Key_NumberSign, '3', false},
    {Qt::Key_Dollar, '4', false},
    {Qt::Key_Percent, '5', false},
    {Qt::Key_AsciiCircum, '6', false},
    {Qt::Key_Dead_Circumflex, '6', false},
    {Qt::Key_Ampersand, '7', false},
    {Qt::Key_Asterisk, '8', false},
    {Qt::Key_ParenLeft, '9', false},
    {Qt::Key_ParenRight, '0', false},
};

// The characters the punctuation keys type, unshifted and shifted, on a US layout.
struct OemChars {
    int vk;
    char plain;
    char shifted;
};
constexpr OemChars kOemChars[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit's value, so it starts with the character on the 0 key: '2' gives index 2,
// which is '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Works for Qt keys and virtual keys alike, because both number these keys by their ASCII codes
// ('A' is 65 in each).
bool isLetterOrDigit(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

// A key of 0 means that no Qt key stands for the virtual key.
struct QtKey {
    int key = 0;
    bool keypad = false;
};

// The reverse of VirtualKeyFromQt. Letters, digits and function keys are computed, the rest looked
// up; codes in neither group, such as the left and right modifier codes, give key 0.
QtKey qtKeyFor(int vk)
{
    if (isLetterOrDigit(vk))
        return {vk, false};
    if (vk >= VK_F1 && vk <= VK_F24)
        return {Qt::Key_F1 + (vk - VK_F1), false};
    // The first match wins: VK_OEM_PLUS gives Key_Equal, the unshifted key, and not Key_Plus
    // further down.
    for (const KeyEntry& e : kKeys) {
        if (e.vk == vk)
            return {e.qtKey, e.keypad};
    }
    return {};
}

// What a key types: the US layout's character, nothing for keys that only move or edit.
QString textFor(int vk, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    // Tested before any character lookup, so that a key held with Ctrl or Alt does not type its
    // plain character. Ctrl+C gives 67 - 65 + 1 = 3.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
        if ((modifiers & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z')
            return QString(QChar(vk - 'A' + 1));  // Ctrl+letter types its control character
        return {};
    }
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(shift ? vk : vk + ('a' - 'A')));
    if (vk >= '0' && vk <= '9')
        return QString(QChar(shift ? kShiftedDigits[vk - '0'] : vk));
    // Shift makes no difference here or for the keypad operators below.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return QString(QChar('0' + (vk - VK_NUMPAD0)));
    for (const OemChars& c : kOemChars) {
        if (c.vk == vk)
            return QString(QChar(shift ? c.shifted : c.plain));
    }
    switch (vk) {
    case VK_SPACE:
        return QStringLiteral(" ");
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_TAB:
        return QStringLiteral("\t");
    case VK_BACK:
        return QStringLiteral("\b");
    case VK_ESCAPE:
        return QStringLiteral("\x1b");
    case VK_MULTIPLY:
        return QStringLiteral("*");
    case VK_ADD:
        return QStringLiteral("+");
    case VK_SUBTRACT:
        return QStringLiteral("-");
    case VK_DECIMAL:
        return QStringLiteral(".");
    case VK_DIVIDE:
        return QStringLiteral("/");
    default:
        return {};
    }
}

// --- key state ------------------------------------------------------------------------------

constexpr quint8 kDown = 0x80;
constexpr quint8 kToggled = 0x01;

// One byte per virtual key, 0 to 255: kDown while the key is held, kToggled flipped at each new
// press. A modifier is kept twice, under its general code and under its left or right code.
std::array<quint8, 256> gKeyState{};

// The left or right code of a modifier key, from the desktop's key symbol (X11 and Wayland
// report xkb key symbols); the left one when the symbol does not tell.
int sideCode(int vk, const QKeyEvent* event)
{
    const quint32 symbol = event->nativeVirtualKey();
    switch (vk) {
    case VK_SHIFT:
        return symbol == 0xffe2 ? VK_RSHIFT : VK_LSHIFT;  // Shift_R
    case VK_CONTROL:
        return symbol == 0xffe4 ? VK_RCONTROL : VK_LCONTROL;  // Control_R
    case VK_MENU:
        // Alt_R, and AltGr (ISO_Level3_Shift), which is the right Alt key.
        return (symbol == 0xffea || symbol == 0xfe03 || event->key() == Qt::Key_AltGr) ? VK_RMENU : VK_LMENU;
    // No left or right code; track then updates the general code alone.
    default:
        return 0;
    }
}

// The key-down listeners by id; called in the order they were added.
std::map<int, std::function<void()>>& keyDownListeners()
{
    static std::map<int, std::function<void()>> listeners;
    return listeners;
}

void notifyKeyDown()
{
    // A copy: a listener may add or remove listeners.
    const auto listeners = keyDownListeners();
    // Runs over the copy, so a listener removed during this round is still called in it, and one
    // added now waits for the next key.
    for (const auto& [id, listener] : listeners)
        listener();
}

// Flips the toggle only when the key goes from up to down, so auto-repeat leaves it alone. From
// 0x00 a first press gives 0x81, its release 0x01, the second press 0x80 and its release 0x00.
void press(int vk)
{
    quint8& state = gKeyState[size_t(vk)];
    if (!(state & kDown))
        state = quint8((state ^ kToggled) | kDown);
}

// Clears the down bit only; the toggle bit has to outlast the release.
void release(int vk)
{
    gKeyState[size_t(vk)] &= quint8(~kDown);
}

// Brings gKeyState up to date with one key event. A press marks both codes of a modifier; a
// release clears the side first and the general code only when neither side is held any longer.
void track(const QKeyEvent* event)
{
    const int vk = VirtualKeyFromQt(event);
    // Skips keys without a virtual key and keeps the code within the 256 entries of the table.
    if (vk <= 0 || vk > 255)
        return;
    const int side = sideCode(vk, event);
    if (event->type() == QEvent::KeyPress) {
        press(vk);
        if (side)
            press(side);
        // Comes after the state change, so a listener that asks GetKeyState already sees this key
        // as down. Auto-repeat presses are reported too.
        notifyKeyDown();
        return;
    }
    if (event->isAutoRepeat())
        return;  // the key is still held; its press follows at once
    if (!side) {
        release(vk);
        return;
    }
    release(side);
    // Relies on each left code being even with its right code next to it: from VK_LSHIFT (0xA0)
    // this gives 0xA1, and from VK_RSHIFT back to 0xA0.
    const int otherSide = (side % 2 == 0) ? side + 1 : side - 1;
    // With both Shift keys held, letting go of one must leave VK_SHIFT down; the second release
    // clears it.
    if (!(gKeyState[size_t(otherSide)] & kDown))
        release(vk);
}

// The application-wide filter. It sees a key event once for every widget the event is
// offered to; pressing an already pressed key changes nothing, so that is harmless.
// Synthesised events (not spontaneous) are not input from the keyboard and are left out.
class KeyStateTracker : public QObject {
public:
    explicit KeyStateTracker(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("KeyStateTracker")); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (event->spontaneous())
                track(static_cast<const QKeyEvent*>(event));
            break;
        case QEvent::ApplicationStateChange:
            // Releases that happen while another application is active do not arrive here, so held
            // keys would stay down for good. The toggle bits are kept.
            if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) {
                for (quint8& key : gKeyState)
                    key &= quint8(~kDown);
            }
            break;
        default:
            break;
        }
        // The filter only watches; returning true would keep the event from its widget.
        return false;
    }
};

// Becomes null by itself when the application object deletes the tracker, so that
// InstallKeyStateTracker can make a new one for a later application.
QPointer<KeyStateTracker> gTracker;

}  // namespace

// Keypad entries are tried first, since the same Qt key means something else on the main block:
// Key_5 gives VK_NUMPAD5 with the keypad modifier and '5' without. A keypad key with no entry of
// its own, such as Enter, falls through to the general lookup. Returns 0 for an unknown key.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad) {
        for (const KeyEntry& e : kKeys) {
            if (e.keypad && e.qtKey == qtKey)
                return e.vk;
        }
    }
    if (isLetterOrDigit(qtKey))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyEntry& e : kKeys) {
        // Passing over the keypad rows matters because they come earlier in the table: Key_Plus
        // would otherwise give VK_ADD instead of VK_OEM_PLUS.
        if (!e.keypad && e.qtKey == qtKey)
            return e.vk;
    }
    return 0;
}

// A null event gives 0, the same as an unknown key.
int VirtualKeyFromQt(const QKeyEvent* event)
{
    return event ? VirtualKeyFromQt(event->key(), event->modifiers()) : 0;
}

// The editing keys and Ctrl with a letter get fixed control characters, whatever text the event
// carries; other keys give the event's own text. The event must not be null.
QString TypedCharactersFromQt(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
        return QString(QChar(9));
    case Qt::Key_Delete:
        return QString();  // X11 gives it the text U+007F; it types nothing
    default:
        break;
    }
    const int key = event->key();
    // Ctrl+A gives 1 and Ctrl+Z gives 26. With Alt held as well, the event's own text is used.
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier) && key >= Qt::Key_A
        && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 1));
    return event->text();
}

namespace {

struct KeyName {
    int vk;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},     {VK_TAB, "Tab"},      {VK_RETURN, "Enter"},   {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},   {VK_PRIOR, "PgUp"},   {VK_NEXT, "PgDn"},      {VK_END, "End"},
    {VK_HOME, "Home"},     {VK_LEFT, "Left"},    {VK_UP, "Up"},          {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},     {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},     {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},     {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num Del"}, {VK_DIVIDE, "Num /"},
};

// The key's part of a shortcut text; an empty result means the key has no name here.
QString keyName(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    if (vk >= VK_F1 && vk <= VK_F24)
        return QStringLiteral("F%1").arg(vk - VK_F1 + 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return QStringLiteral("Num %1").arg(vk - VK_NUMPAD0);
    for (const KeyName& k : kKeyNames) {
        if (k.vk == vk)
            return QString::fromLatin1(k.name);
    }
    // Punctuation keys are named by their unshifted character, so VK_OEM_PLUS reads "=".
    for (const OemChars& c : kOemChars) {
        if (c.vk == vk)
            return QString(QChar(c.plain));
    }
    return {};
}

}  // namespace

// The low byte holds the virtual key and the sc flags the modifiers, written in the fixed order
// Shift, Ctrl, Alt: Ctrl and Shift with S gives "Shift+Ctrl+S". A key without a name gives an
// empty text, even when modifiers are set.
QString ShortCutToText(TShortCut shortCut)
{
    const QString name = keyName(shortCut & 0xFF);
    if (name.isEmpty())
        return {};
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

// Callers test for a value below 0 to learn whether a key is held, and the lowest bit for its
// toggle: 0x81 returns -127, 0x80 returns -128 and 0x01 returns 1. Codes outside 0 to 255 read as
// up and not toggled.
qint16 GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    const quint8 state = gKeyState[size_t(virtualKey)];
    // As the original: the state byte sign-extended, so "down" reads as a negative value.
    return qint16((state & kDown) ? (0xFF00 | state) : state);
}

// Needs the application object: called before it exists, this does nothing and has to be called
// again. Further calls while a tracker lives are ignored, so the filter is installed once.
void InstallKeyStateTracker()
{
    if (gTracker || !qApp)
        return;
    // The application owns the tracker as its parent and deletes it.
    gTracker = new KeyStateTracker(qApp);
    qApp->installEventFilter(gTracker);
}

// Clears the toggle bits along with the down bits, unlike the loss of activation, which keeps
// them. Listeners stay registered.
void ResetKeyState()
{
    gKeyState.fill(0);
}

// Tests the down bit alone, as a key that was pressed and released may still have its toggle bit
// set.
bool AnyKeyDown()
{
    return std::any_of(gKeyState.cbegin(), gKeyState.cend(), [](quint8 state) { return state & kDown; });
}

int AddKeyDownListener(std::function<void()> listener)
{
    // Ids count up from 1 and are not reused after a removal; as the map sorts by id, this is what
    // keeps the listeners in the order they were added.
    static int lastId = 0;
    keyDownListeners().emplace(++lastId, std::move(listener));
    return lastId;
}

// An id that is not registered is ignored.
void RemoveKeyDownListener(int id)
{
    keyDownListeners().erase(id);
}

// Sends the focused widget a press, without a release. Returns false when no widget has the focus
// or the virtual key has no Qt key; true means the event was sent, not that the widget used it.
// The event is not spontaneous, so the tracker ignores it and gKeyState stays as it was.
bool SynthesizeKeyPress(int virtualKey)
{
    QWidget* target = QApplication::focusWidget();
    const QtKey key = qtKeyFor(virtualKey);
    if (!target || !key.key)
        return false;
    Qt::KeyboardModifiers modifiers;
    // The modifiers held at this moment go with the key: with Shift down, 'A' types "A" instead of
    // "a".
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= Qt::AltModifier;
    const QString text = textFor(virtualKey, modifiers);
    // Lets the receiver translate the key back to the same code: VK_NUMPAD3 is sent as Key_3,
    // which without this flag would read as '3'.
    if (key.keypad)
        modifiers |= Qt::KeypadModifier;
    // The event can live on the stack because sendEvent delivers it before returning and does not
    // take ownership.
    QKeyEvent event(QEvent::KeyPress, key.key, modifiers, text);
    QCoreApplication::sendEvent(target, &event);
    return true;
}

}  // namespace plat
