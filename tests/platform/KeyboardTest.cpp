/*
 * Checks the translation between Qt key events and Windows-style virtual key codes, and what is
 * built on it. Tables cover the plain conversions: key to code, shortcut to menu text and event to
 * typed characters. The KeyState fixture sends events to a widget and reads the results through
 * GetKeyState, while Synthesis sends presses the other way, from codes into real edit widgets. Key
 * state is shared by the whole process, so fixture and helper reset it before use, and the typing
 * tests also need an active window with a focused widget.
 */
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace plat;

TEST(Keyboard, QtKeysTranslateToVirtualKeys)
{
    constexpr auto kp = Qt::KeypadModifier;
    constexpr auto none = Qt::NoModifier;
    // Each row is an independent call. The modifier matters where one Qt key stands for two
    // physical ones: Key_Plus gives VK_ADD with the keypad modifier and VK_OEM_PLUS without. Other
    // shifted symbols are recognised by the symbol itself, so Key_At gives '2' even with no Shift
    // reported.
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int vk;
    } cases[] = {
        // Letters and digits, with or without Shift.
        {Qt::Key_A, none, 'A'}, {Qt::Key_Z, Qt::ShiftModifier, 'Z'}, {Qt::Key_0, none, '0'}, {Qt::Key_9, none, '9'},
        // Shifted digits name their key.
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'}, {Qt::Key_At, none, '2'}, {Qt::Key_NumberSign, none, '3'},
        {Qt::Key_Dollar, none, '4'}, {Qt::Key_Percent, none, '5'}, {Qt::Key_AsciiCircum, none, '6'},
        {Qt::Key_Ampersand, none, '7'}, {Qt::Key_Asterisk, none, '8'}, {Qt::Key_ParenLeft, none, '9'},
        {Qt::Key_ParenRight, none, '0'},
        // Function keys.
        {Qt::Key_F1, none, VK_F1}, {Qt::Key_F12, none, 123}, {Qt::Key_F13, none, 124}, {Qt::Key_F24, none, VK_F24},
        // The keypad, told from the main keys by the keypad modifier.
        {Qt::Key_0, kp, VK_NUMPAD0}, {Qt::Key_5, kp, 101}, {Qt::Key_9, kp, VK_NUMPAD9},
        {Qt::Key_Asterisk, kp, VK_MULTIPLY}, {Qt::Key_Plus, kp, VK_ADD}, {Qt::Key_Minus, kp, VK_SUBTRACT},
        {Qt::Key_Period, kp, VK_DECIMAL}, {Qt::Key_Comma, kp, VK_DECIMAL}, {Qt::Key_Slash, kp, VK_DIVIDE},
        {Qt::Key_Enter, kp, VK_RETURN}, {Qt::Key_Home, kp, VK_HOME}, {Qt::Key_Insert, kp, VK_INSERT},
        {Qt::Key_Clear, kp, VK_CLEAR},
        // Navigation and editing.
        {Qt::Key_Left, none, VK_LEFT}, {Qt::Key_Up, none, VK_UP}, {Qt::Key_Right, none, VK_RIGHT},
        {Qt::Key_Down, none, VK_DOWN}, {Qt::Key_Home, none, VK_HOME}, {Qt::Key_End, none, VK_END},
        {Qt::Key_PageUp, none, VK_PRIOR}, {Qt::Key_PageDown, none, VK_NEXT}, {Qt::Key_Insert, none, VK_INSERT},
        {Qt::Key_Delete, none, VK_DELETE}, {Qt::Key_Return, none, VK_RETURN}, {Qt::Key_Enter, none, VK_RETURN},
        {Qt::Key_Tab, none, VK_TAB}, {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB}, {Qt::Key_Escape, none, VK_ESCAPE},
        {Qt::Key_Backspace, none, VK_BACK}, {Qt::Key_Space, none, VK_SPACE},
        // Modifiers, locks and the rest.
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT}, {Qt::Key_Control, none, VK_CONTROL}, {Qt::Key_Alt, none, VK_MENU},
        {Qt::Key_AltGr, none, VK_MENU}, {Qt::Key_CapsLock, none, VK_CAPITAL}, {Qt::Key_NumLock, none, VK_NUMLOCK},
        {Qt::Key_ScrollLock, none, VK_SCROLL}, {Qt::Key_Pause, none, VK_PAUSE}, {Qt::Key_Menu, none, VK_APPS},
        {Qt::Key_Super_L, none, VK_LWIN}, {Qt::Key_Super_R, none, VK_RWIN}, {Qt::Key_Print, none, VK_SNAPSHOT},
        // Punctuation of a US layout, plain and shifted.
        {Qt::Key_Semicolon, none, VK_OEM_1}, {Qt::Key_Colon, none, VK_OEM_1}, {Qt::Key_Equal, none, VK_OEM_PLUS},
        {Qt::Key_Plus, none, VK_OEM_PLUS}, {Qt::Key_Comma, none, VK_OEM_COMMA}, {Qt::Key_Less, none, VK_OEM_COMMA},
        {Qt::Key_Minus, none, VK_OEM_MINUS}, {Qt::Key_Underscore, none, VK_OEM_MINUS},
        {Qt::Key_Period, none, VK_OEM_PERIOD}, {Qt::Key_Greater, none, VK_OEM_PERIOD}, {Qt::Key_Slash, none, VK_OEM_2},
        {Qt::Key_Question, none, VK_OEM_2}, {Qt::Key_QuoteLeft, none, VK_OEM_3}, {Qt::Key_AsciiTilde, none, VK_OEM_3},
        {Qt::Key_BracketLeft, none, VK_OEM_4}, {Qt::Key_BraceLeft, none, VK_OEM_4}, {Qt::Key_Backslash, none, VK_OEM_5},
        {Qt::Key_Bar, none, VK_OEM_5}, {Qt::Key_BracketRight, none, VK_OEM_6}, {Qt::Key_BraceRight, none, VK_OEM_6},
        {Qt::Key_Apostrophe, none, VK_OEM_7}, {Qt::Key_QuoteDbl, none, VK_OEM_7},
        // Keys without a code.
        {Qt::Key_unknown, none, 0}, {0x0416 /* Cyrillic Zhe */, none, 0}, {Qt::Key_Adiaeresis, none, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.modifiers), c.vk) << std::hex << c.qtKey;

    // The overload for events takes key and modifiers from the event. Without the keypad modifier
    // this would be '5'; with it the code is VK_NUMPAD0 + 5 = 96 + 5 = 101.
    const QKeyEvent keypadFive(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
    EXPECT_EQ(VirtualKeyFromQt(&keypadFive), 101);
}

namespace {

// Gives each test a shown window with one child to send keys to, starting and ending with no key
// down and no toggle set. Without the reset in the destructor, a key left down by one test would
// still read as down in the next.
class KeyState : public testing::Test {
protected:
    KeyState()
    {
        ResetKeyState();
        auto* layout = new QVBoxLayout(&window);
        // Adding it to the layout makes the window its parent and owner, so the fixture never
        // deletes it.
        inner = new QWidget;  // takes no keys: they travel on to the window
        inner->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(inner);
        window.show();
    }
    ~KeyState() override { ResetKeyState(); }

    QWidget window;
    QWidget* inner;
};

}  // namespace

TEST_F(KeyState, PressAndReleaseSetAndClearTheHighBit)
{
    EXPECT_EQ(GetKeyState('A'), 0);
    QTest::keyPress(inner, Qt::Key_A);
    // The high bit is the sign bit of the 16-bit result, so a key that is down reads as negative.
    // The mask on the next line tests the same bit the way Windows code often does.
    EXPECT_LT(GetKeyState('A'), 0);
    EXPECT_TRUE(GetKeyState('A') & 0x8000);
    QTest::keyRelease(inner, Qt::Key_A);
    // Not compared with 0, because the press also set the low toggle bit, which stays set after
    // the release.
    EXPECT_GE(GetKeyState('A'), 0);

    // With a modifier given, QTest sends a press of Shift itself before the key, and releases it
    // after the key below. The event doesn't say which Shift it is, so it counts as the left one.
    QTest::keyPress(inner, Qt::Key_Exclam, Qt::ShiftModifier);  // Shift+1
    EXPECT_LT(GetKeyState('1'), 0);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_RSHIFT), 0);
    QTest::keyRelease(inner, Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_GE(GetKeyState('1'), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
}

TEST_F(KeyState, EveryPressFlipsTheToggleBitOnce)
{
    // The window sees each event after the inner widget declined it: still one flip.
    const int expected[] = {1, 0, 1};
    for (int toggled : expected) {
        QTest::keyClick(inner, Qt::Key_CapsLock);
        // Exact equality also shows that the key is up again: the low bit alone remains.
        EXPECT_EQ(GetKeyState(VK_CAPITAL), toggled);
    }
    QTest::keyPress(inner, Qt::Key_CapsLock);
    // The fourth press turns the toggle from 1 to 0 while the key is held, so the down bits are
    // set and the low bit is clear.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), qint16(0xFF80));  // down, lock now off
}

TEST_F(KeyState, AutoRepeatKeepsTheKeyDown)
{
    QTest::keyPress(inner, Qt::Key_Tab);
    // An auto-repeat arrives as release and press pairs marked as repeats. This release must not
    // count as letting go of the key.
    QTest::simulateEvent(inner, false, Qt::Key_Tab, Qt::NoModifier, "\t", true);
    EXPECT_LT(GetKeyState(VK_TAB), 0);
    QTest::simulateEvent(inner, true, Qt::Key_Tab, Qt::NoModifier, "\t", true);
    // The toggle was set to 1 by the first press. Had the repeat counted as a press, it would be
    // back at 0.
    EXPECT_EQ(GetKeyState(VK_TAB) & 1, 1);  // a repeat is no new press
    QTest::keyRelease(inner, Qt::Key_Tab);
    EXPECT_GE(GetKeyState(VK_TAB), 0);
}

TEST_F(KeyState, GenericModifierStaysDownWhileEitherSideIs)
{
    // Right Control by its key symbol, then left Control.
    QKeyEvent rightDown(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 0, 0xffe4, 0);
    QKeyEvent rightUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 0, 0xffe4, 0);
    QTest::simulateEvent(inner, true, Qt::Key_Control, Qt::NoModifier, {}, false);  // left
    // The tracker follows just the events that come from the window system, so hand-made ones must
    // be marked spontaneous to be seen.
    QSpontaneKeyEvent::setSpontaneous(&rightDown);
    QSpontaneKeyEvent::setSpontaneous(&rightUp);
    // Delivered with notify because sendEvent would clear the spontaneous mark again.
    qApp->notify(inner, &rightDown);
    EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
    EXPECT_LT(GetKeyState(VK_RCONTROL), 0);
    QTest::simulateEvent(inner, false, Qt::Key_Control, Qt::ControlModifier, {}, false);  // left up
    EXPECT_GE(GetKeyState(VK_LCONTROL), 0);
    // The generic code combines both sides: left has gone up, right is still down, so Control as a
    // whole is down.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    qApp->notify(inner, &rightUp);
    EXPECT_GE(GetKeyState(VK_RCONTROL), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(KeyState, SynthesisedPressesAndResetLeaveNoKeyDown)
{
    QKeyEvent synthesised(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    // An event sent by the program itself is not spontaneous and must not look like a key the user
    // holds.
    QCoreApplication::sendEvent(inner, &synthesised);
    EXPECT_EQ(GetKeyState('B'), 0);

    QTest::keyPress(inner, Qt::Key_B);
    QTest::keyClick(inner, Qt::Key_NumLock);
    ResetKeyState();
    EXPECT_EQ(GetKeyState('B'), 0);
    // A click on NumLock leaves the toggle at 1, so 0 here shows that the reset clears toggles as
    // well as held keys.
    EXPECT_EQ(GetKeyState(VK_NUMLOCK), 0);
}

TEST_F(KeyState, LosingActivationReleasesEveryKey)
{
    QTest::keyPress(inner, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(inner, Qt::Key_CapsLock);
    // Fatal checks: if the keys were never down, the release checks below would pass without
    // proving anything.
    ASSERT_LT(GetKeyState(VK_CONTROL), 0);
    ASSERT_LT(GetKeyState('S'), 0);

    // What the desktop tells the application when another program takes the keyboard.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    // The releases go to the other program, so without this step the keys would stay down here
    // until pressed and released again.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_LCONTROL), 0);
    EXPECT_GE(GetKeyState('S'), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);  // the lock stays on
}

TEST(Keyboard, TrackerIsInstalledOnceByTheApplication)
{
    InstallKeyStateTracker();
    InstallKeyStateTracker();
    // The tracker is a direct child of the application object and is found by its object name. A
    // second one would handle each event twice and flip the toggles back.
    EXPECT_EQ(qApp->findChildren<QObject*>("KeyStateTracker", Qt::FindDirectChildrenOnly).size(), 1);
}

namespace {

// Gives both edit widgets one interface, so the same cases can run against each. Only setText,
// text and caret depend on the widget type; they are specialised below, and a further type needs
// its own three or it will not link.
template <typename Edit>
struct Synthesis {
    Synthesis(const QString& text, int caret)
    {
        ResetKeyState();
        edit.show();
        edit.activateWindow();
        // Synthesised presses go to the focused widget, so the window has to become active first.
        // Fatal checks can't be used in a constructor, hence the flag, which a test asserts before
        // it types.
        ok = QTest::qWaitForWindowActive(&edit);
        edit.setFocus();
        setText(text, caret);
    }
    void setText(const QString& text, int caret);
    QString text() const;
    int caret() const;

    Edit edit;
    bool ok = false;
};

template <>
void Synthesis<QLineEdit>::setText(const QString& text, int caret)
{
    edit.setText(text);
    edit.setCursorPosition(caret);
}
template <>
QString Synthesis<QLineEdit>::text() const { return edit.text(); }
template <>
int Synthesis<QLineEdit>::caret() const { return edit.cursorPosition(); }

template <>
void Synthesis<QPlainTextEdit>::setText(const QString& text, int caret)
{
    edit.setPlainText(text);
    // textCursor returns a copy, so moving it has no effect until it is set back on the edit.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(caret);
    edit.setTextCursor(cursor);
}
template <>
QString Synthesis<QPlainTextEdit>::text() const { return edit.toPlainText(); }
template <>
int Synthesis<QPlainTextEdit>::caret() const { return edit.textCursor().position(); }

// Keys to press in order, then the text and caret expected afterwards. Starting from "abc" at
// caret 2, the keys X, 7 and VK_OEM_1 insert three characters: "abx7;c" with the caret at 2 + 3 =
// 5. The x is lower case because no Shift is held.
struct SynthesisCase {
    QList<int> keys;
    QString text;
    int caret;
};

// "abc" with the caret after "b".
const SynthesisCase kCommonCases[] = {
    {{VK_SPACE}, "ab c", 3},
    {{VK_SPACE, VK_SPACE, VK_SPACE}, "ab   c", 5},
    {{VK_LEFT}, "abc", 1},
    {{VK_LEFT, VK_RIGHT}, "abc", 2},
    {{'X', '7', VK_OEM_1}, "abx7;c", 5},
    {{VK_NUMPAD0 + 4, VK_ADD}, "ab4+c", 4},
    {{VK_BACK}, "ac", 1},
    {{VK_DELETE}, "ab", 2},
    {{VK_END}, "abc", 3},
};

}  // namespace

TEST(Keyboard, SynthesisedPressesTypeIntoALineEdit)
{
    for (const SynthesisCase& c : kCommonCases) {
        // A new widget for each case, so no case starts from the text or caret another one left.
        Synthesis<QLineEdit> s("abc", 2);
        ASSERT_TRUE(s.ok);
        for (int vk : c.keys)
            EXPECT_TRUE(SynthesizeKeyPress(vk));
        EXPECT_EQ(s.text(), c.text) << c.keys.first();
        EXPECT_EQ(s.caret(), c.caret) << c.keys.first();
        // Typing through SynthesizeKeyPress leaves the tracked state as it was after the reset:
        // neither down nor toggled.
        EXPECT_EQ(GetKeyState(c.keys.first()), 0);
    }
}

TEST(Keyboard, SynthesisedPressesTypeIntoAPlainTextEdit)
{
    for (const SynthesisCase& c : kCommonCases) {
        Synthesis<QPlainTextEdit> s("abc", 2);
        ASSERT_TRUE(s.ok);
        for (int vk : c.keys)
            EXPECT_TRUE(SynthesizeKeyPress(vk));
        EXPECT_EQ(s.text(), c.text) << c.keys.first();
        EXPECT_EQ(s.caret(), c.caret) << c.keys.first();
    }
    // Return is tested apart from the shared cases because only the multi-line edit turns it into
    // a line break.
    Synthesis<QPlainTextEdit> s("abc", 2);
    ASSERT_TRUE(s.ok);
    SynthesizeKeyPress(VK_RETURN);
    EXPECT_EQ(s.text(), "ab\nc");
}

TEST(Keyboard, SynthesisedPressUsesTheHeldShiftAndNeedsAFocusedWidget)
{
    Synthesis<QLineEdit> s("", 0);
    ASSERT_TRUE(s.ok);
    // This press is tracked as a real one, so the synthesised keys that follow are shifted: Q
    // gives "Q" and 1 gives "!". After the release the same Q gives "q".
    QTest::keyPress(&s.edit, Qt::Key_Shift);
    SynthesizeKeyPress('Q');
    SynthesizeKeyPress('1');
    QTest::keyRelease(&s.edit, Qt::Key_Shift);
    SynthesizeKeyPress('Q');
    EXPECT_EQ(s.text(), "Q!q");

    s.edit.clearFocus();
    s.edit.hide();
    // Lets pending focus and hide events be handled before the next press looks for a focused
    // widget.
    QCoreApplication::processEvents();
    EXPECT_FALSE(SynthesizeKeyPress(VK_SPACE));
    EXPECT_EQ(s.text(), "Q!q");
    EXPECT_FALSE(SynthesizeKeyPress(0));
}

TEST(Keyboard, ShortCutCodesReadAsMenuText)
{
    // A code is a key combined with modifier bits. The text lists modifiers as Shift, Ctrl, Alt
    // whatever order the code was written in, and F5 comes from VK_F1 + 4. If the key has no name,
    // the whole text is empty rather than a lone "Ctrl+".
    const struct {
        TShortCut code;
        const char* text;
    } cases[] = {
        {0, ""},
        {scCtrl | 'S', "Ctrl+S"},
        {'S', "S"},
        {scShift | scCtrl | scAlt | '7', "Shift+Ctrl+Alt+7"},
        {scAlt | scShift | (VK_F1 + 4), "Shift+Alt+F5"},
        {scCtrl | VK_F24, "Ctrl+F24"},
        {scCtrl | VK_DELETE, "Ctrl+Del"},
        {VK_ESCAPE, "Esc"},
        {scShift | VK_TAB, "Shift+Tab"},
        {scCtrl | (VK_NUMPAD0 + 3), "Ctrl+Num 3"},
        {scCtrl | VK_OEM_PLUS, "Ctrl+="},
        {scCtrl, ""},          // no key
        {scCtrl | 0xFF, ""},   // a key without a name
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortCutToText(c.code), QString::fromLatin1(c.text)) << std::hex << c.code;
}

// What a key press types, from the key events X11 gives: Delete comes with the text U+007F but
// types nothing, as on the system where no character message follows it.
TEST(Keyboard, TypedCharactersAreThoseOfTheCharacterMessages)
{
    // Control characters other than U+007F pass through: Ctrl+A types U+0001 and Return types 13.
    // Delete is held back with the keypad or Ctrl modifier too. A key without text, such as Left,
    // types nothing.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString typed;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)), QString()},
        {Qt::Key_Delete, Qt::KeypadModifier, QString(QChar(0x7F)), QString()},
        {Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7F)), QString()},
        {Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)), QString(QChar(8))},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QString(QChar(13))},
        {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), QString(QChar(27))},
        {Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), QString(QChar(1))},
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), QStringLiteral("a")},
        {Qt::Key_Left, Qt::NoModifier, QString(), QString()},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(TypedCharactersFromQt(&event), c.typed) << std::hex << c.key;
    }
}
