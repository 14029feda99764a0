/*
 * Tests how a key press turns into two captions, the name of the key and its numeric code, each
 * behind a fixed lead text. KeyName supplies the name from the code, and KeyCodeFromCaption cuts
 * the code back out of a caption. The fixture sends key events to the KeyTestRead box and reads
 * both labels, while the box has to keep the focus and stay empty. A click on the code label goes
 * to the host, and FakeToolHost records the label it was given.
 */
#include "tavrel/tools/KeyPressDetector.h"

#include "FakeToolHost.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

using tavrel::KeyName;
using tavrel::TKeyPressTool;

TEST(KeyPressDetectorTest, NamesOfTheTableAndTheCharactersOfAllOtherCodes)
{
    // The keypad digits have no names of their own: code 97 is the keypad's 1 in the fixture test
    // below, yet its name is the character "a".
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {3, "BREAK"},        {8, "BACKSPACE"},  {13, "ENTER"},       {16, "SHIFT"},       {17, "CTRL"},
        {18, "ALT"},         {19, "PAUSE"},     {20, "CAPS LOCK"},   {27, "ESCAPE"},      {32, "SPACE"},
        {33, "PAGE UP"},     {34, "PAGE DOWN"}, {35, "END"},         {36, "HOME"},        {37, "ARROW LEFT"},
        {38, "ARROW UP"},    {39, "ARROW RIGHT"}, {40, "ARROW DOWN"}, {45, "INSERT"},     {46, "DELETE"},
        {93, "MENU KEY"},    {95, "SLEEP"},     {112, "F1"},         {113, "F2"},         {121, "F10"},
        {124, "F13"},        {135, "F24"},      {145, "SCROLL LOCK"}, {186, ";"},         {187, "="},
        {188, ","},          {189, "-"},        {190, "."},          {191, "/"},          {192, "~"},
        {219, "["},          {220, "\\"},       {221, "]"},          {222, "\""},
        // Everything else is the character with the code.
        {65, "A"},           {90, "Z"},         {48, "0"},           {57, "9"},           {96, "`"},
        {97, "a"},           {105, "i"},        {106, "j"},          {111, "o"},          {136, "\u0088"},
        {144, "\u0090"},     {9, "\t"},         {91, "["},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName(c.code), QString::fromUtf8(c.name)) << c.code;
    // Kept out of the table because a C string ends at its first zero, so a row could not hold the
    // expected one-character text U+0000.
    EXPECT_EQ(KeyName(0), QString(QChar(0)));
}

TEST(KeyPressDetectorTest, KeyCodeIsUpToFourCharactersAfterTheFirstColon)
{
    // The blank after the colon is not part of the four characters: "a: b: 12345" gives "b: 1". A
    // caption without a colon gives an empty text, not an error.
    const struct {
        const char* caption;
        const char* code;
    } cases[] = {
        {"With the id of: 116", "116"}, {"With the id of: 222", "222"}, {"With the id of: 8", "8"},
        {"With the id of: ", ""},       {"a: b: 12345", "b: 1"},          {"no colon", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::KeyCodeFromCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.code)) << c.caption;
}

namespace {

struct KeyPressFixture : ::testing::Test {
    // Declared before the window, so it is destroyed after it and is still there while the window
    // goes down.
    FakeToolHost host;
    QWidget window;
    TKeyPressTool* tool = nullptr;

    void SetUp() override
    {
        window.resize(400, 300);
        tool = new TKeyPressTool(&window, host);
        tool->setGeometry(0, 0, 400, 300);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() names a widget only while its window is active, so the focus
        // checks depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        tool->KeyTestRead->setFocus();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(tool->KeyTestRead, key, modifiers);
    }
    QString name() const { return tool->KeyResult->Caption(); }
    QString id() const { return tool->KeyID->Caption(); }
};

}  // namespace

TEST_F(KeyPressFixture, KeysShowTheirNameAndCodeAndTheBoxStaysEmpty)
{
    EXPECT_EQ(name(), QStringLiteral("You are pressing: "));
    EXPECT_EQ(id(), QStringLiteral("With the id of: "));
    // The code belongs to the key, not to the character typed: A gives 65 with or without Shift.
    // The keypad modifier does change it, since a plain 7 is 55 but the keypad's 1 is 97.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        int code;
    } cases[] = {
        {Qt::Key_A, {}, "A", 65},
        {Qt::Key_A, Qt::ShiftModifier, "A", 65},
        {Qt::Key_Shift, Qt::ShiftModifier, "SHIFT", 16},
        {Qt::Key_Control, Qt::ControlModifier, "CTRL", 17},
        {Qt::Key_Alt, Qt::AltModifier, "ALT", 18},
        {Qt::Key_Space, {}, "SPACE", 32},
        {Qt::Key_F5, {}, "F5", 116},
        {Qt::Key_F13, {}, "F13", 124},
        {Qt::Key_7, {}, "7", 55},
        {Qt::Key_1, Qt::KeypadModifier, "a", 97},
        {Qt::Key_0, Qt::KeypadModifier, "`", 96},
        {Qt::Key_Apostrophe, {}, "\"", 222},
        {Qt::Key_Return, {}, "ENTER", 13},
        {Qt::Key_Escape, {}, "ESCAPE", 27},
        {Qt::Key_Left, {}, "ARROW LEFT", 37},
        {Qt::Key_Tab, {}, "\t", 9},
    };
    // Checked before the loop as well, so that the same check after it proves the keys did not
    // move the focus.
    ASSERT_EQ(QApplication::focusWidget(), tool->KeyTestRead);
    for (const auto& c : cases) {
        // The key is delivered to the box by name, even if the focus has gone elsewhere. A Tab
        // that moved the focus would pass inside the loop, and only the check after it would fail.
        press(c.key, c.modifiers);
        EXPECT_EQ(name(), QStringLiteral("You are pressing: ") + QString::fromUtf8(c.name)) << c.code;
        EXPECT_EQ(id(), QStringLiteral("With the id of: %1").arg(c.code));
        EXPECT_TRUE(tool->KeyTestRead->text().isEmpty()) << c.code;
    }
    // Tab is a key like the others: the box keeps the focus.
    EXPECT_EQ(QApplication::focusWidget(), tool->KeyTestRead);
}

TEST_F(KeyPressFixture, PastedOrTypedTextNeverShows)
{
    QTest::keyClicks(tool->KeyTestRead, QStringLiteral("hello"));
    EXPECT_TRUE(tool->KeyTestRead->text().isEmpty());
    tool->KeyTestRead->insert(QStringLiteral("مرحبا 😀"));
    EXPECT_TRUE(tool->KeyTestRead->text().isEmpty());
    // The name is still that of the last key typed, the "o" of "hello", shown as a capital. Text
    // put in with insert() comes without a key press and does not touch the labels.
    EXPECT_EQ(name(), QStringLiteral("You are pressing: O"));
}

TEST_F(KeyPressFixture, RightClickShowsNoMenu)
{
    bool popupSeen = false;
    // A menu would run its own loop: look for it and close it so the test cannot hang.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popupSeen = true;
            popup->close();
        }
    });
    watcher.start(20);
    const QPoint at(20, 10);
    // The event carries the same point twice, in the box's coordinates and in those of the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tool->KeyTestRead->mapToGlobal(at));
    QApplication::sendEvent(tool->KeyTestRead, &event);
    // The watcher looks several times, also for a menu opened by a queued call.
    ASSERT_TRUE(RunTimerTicks(20, 5));
    // The flag remembers a menu the watcher has already closed; the next check finds one that is
    // still open.
    EXPECT_FALSE(popupSeen);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(KeyPressFixture, ClickOnTheCodeAsksTheHostToCopyIt)
{
    // A key comes first so that the caption holds a code, here 116.
    press(Qt::Key_F5);
    QTest::mouseClick(tool->KeyID, Qt::LeftButton, {}, QPoint(10, 10));
    // Stops the test if nothing was recorded, because the next line reads the first entry. The
    // host is handed the label itself, not its text.
    ASSERT_EQ(host.keyIdClicks.size(), 1);
    EXPECT_EQ(host.keyIdClicks[0], tool->KeyID);
}
