#pragma once

// The keyboard as the original platform sees it: Windows virtual-key codes, the translation
// of Qt's key events to them, the thread key state (GetKeyState) and synthesised key presses.

#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

#include <functional>

class QKeyEvent;

namespace plat {

// Windows virtual-key codes. (A Windows build must keep <windows.h>'s macros of the same
// names away from this header.)
constexpr int VK_CANCEL = 3;  // Ctrl+Break
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_CLEAR = 12;  // keypad 5 without Num Lock
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;  // Alt
constexpr int VK_PAUSE = 19;
constexpr int VK_CAPITAL = 20;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;  // Page Up
constexpr int VK_NEXT = 34;   // Page Down
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_SELECT = 41;
constexpr int VK_PRINT = 42;
constexpr int VK_EXECUTE = 43;
constexpr int VK_SNAPSHOT = 44;  // Print Screen
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
constexpr int VK_HELP = 47;
// '0'..'9' are 48..57 and 'A'..'Z' are 65..90.
constexpr int VK_LWIN = 91;
constexpr int VK_RWIN = 92;
constexpr int VK_APPS = 93;  // the menu key
constexpr int VK_SLEEP = 95;
constexpr int VK_NUMPAD0 = 96;  // .. VK_NUMPAD9 = 105
constexpr int VK_NUMPAD9 = 105;
constexpr int VK_MULTIPLY = 106;
constexpr int VK_ADD = 107;
constexpr int VK_SEPARATOR = 108;
constexpr int VK_SUBTRACT = 109;
constexpr int VK_DECIMAL = 110;
constexpr int VK_DIVIDE = 111;
constexpr int VK_F1 = 112;  // .. VK_F24 = 135
constexpr int VK_F24 = 135;
constexpr int VK_NUMLOCK = 144;
constexpr int VK_SCROLL = 145;
constexpr int VK_LSHIFT = 160;
constexpr int VK_RSHIFT = 161;
constexpr int VK_LCONTROL = 162;
constexpr int VK_RCONTROL = 163;
constexpr int VK_LMENU = 164;
constexpr int VK_RMENU = 165;
constexpr int VK_BROWSER_BACK = 166;
constexpr int VK_BROWSER_FORWARD = 167;
constexpr int VK_BROWSER_REFRESH = 168;
constexpr int VK_BROWSER_STOP = 169;
constexpr int VK_BROWSER_SEARCH = 170;
constexpr int VK_BROWSER_FAVORITES = 171;
constexpr int VK_BROWSER_HOME = 172;
constexpr int VK_VOLUME_MUTE = 173;
constexpr int VK_VOLUME_DOWN = 174;
constexpr int VK_VOLUME_UP = 175;
constexpr int VK_MEDIA_NEXT_TRACK = 176;
constexpr int VK_MEDIA_PREV_TRACK = 177;
constexpr int VK_MEDIA_STOP = 178;
constexpr int VK_MEDIA_PLAY_PAUSE = 179;
constexpr int VK_LAUNCH_MAIL = 180;
constexpr int VK_LAUNCH_MEDIA_SELECT = 181;
constexpr int VK_LAUNCH_APP1 = 182;
constexpr int VK_LAUNCH_APP2 = 183;
constexpr int VK_OEM_1 = 186;       // ;:
constexpr int VK_OEM_PLUS = 187;    // =+
constexpr int VK_OEM_COMMA = 188;   // ,<
constexpr int VK_OEM_MINUS = 189;   // -_
constexpr int VK_OEM_PERIOD = 190;  // .>
constexpr int VK_OEM_2 = 191;       // /?
constexpr int VK_OEM_3 = 192;       // `~
constexpr int VK_OEM_4 = 219;       // [{
constexpr int VK_OEM_5 = 220;       // \|
constexpr int VK_OEM_6 = 221;       // ]}
constexpr int VK_OEM_7 = 222;       // '"
constexpr int VK_OEM_102 = 226;     // the extra key left of Z on 102-key keyboards

// The virtual key of a Qt key, for a US layout: a shifted character names its key ('!' is
// '1', ':' is VK_OEM_1), Qt::KeypadModifier tells the keypad's digits and operators from the
// main keys, and Shift, Ctrl and Alt give VK_SHIFT, VK_CONTROL and VK_MENU. 0 for a key
// that has no code (for example a letter outside A to Z).
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
int VirtualKeyFromQt(const QKeyEvent* event);

// The characters a key press types, as the original's character messages give them: Enter,
// Escape, Backspace and Tab as their control characters, Ctrl+A to Ctrl+Z as 1 to 26; none for
// Delete, which edits but types no character.
QString TypedCharactersFromQt(const QKeyEvent* event);

// The original's 16-bit shortcut code: the virtual key in the low byte and the modifier flags
// above it.
using TShortCut = quint16;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The menu text of a shortcut code: the held modifiers as "Shift+", "Ctrl+", "Alt+" in this
// order, then the key's name ("Ctrl+S", "Shift+Ctrl+F5", "Alt+Del"). Letters and digits are
// the character itself; keys without a name give an empty text, as does 0.
QString ShortCutToText(TShortCut shortCut);

// The thread key state of a virtual key: the high bit is set (the value is negative) while
// the key is down, the low bit flips on every press (for the lock keys: the lock is on).
// Kept from the key events the application receives from the keyboard; Shift, Ctrl and Alt
// are kept both under their own code and their left or right code. When the application
// stops being active every key counts as released, since its release may go elsewhere.
// User-interface thread only.
qint16 GetKeyState(int virtualKey);

// Installs the application-wide filter that keeps the key state; the Application does this
// when it starts. Calling it again does nothing.
void InstallKeyStateTracker();
// Forgets every key (tests).
void ResetKeyState();
// True while a key the tracker saw go down is held.
bool AnyKeyDown();
// Calls `listener` after a key goes down, until RemoveKeyDownListener with the answered id; so a
// poller can rest while no key is held. User-interface thread only.
int AddKeyDownListener(std::function<void()> listener);
void RemoveKeyDownListener(int id);

// Sends a key press (no release, as the original's synthesised input) for a virtual key to
// the focused widget, with the character it types (Space types " "; keys such as Left only
// move the caret), under the Shift, Ctrl and Alt keys currently held. It does not change
// the key state. False when no widget has the focus or the key has no Qt equivalent.
bool SynthesizeKeyPress(int virtualKey);

}  // namespace plat
