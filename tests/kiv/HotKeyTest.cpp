#include "kiv/HotKey.h"

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Keyboard.h"
#include "platform/Timer.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// A shown form with two edits; keys go to the first edit. The key state starts and ends empty.
class HotKeyTest : public testing::Test {
protected:
    HotKeyTest()
    {
        plat::ResetKeyState();
        auto* layout = new QVBoxLayout(&form);
        first = new QLineEdit;
        second = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(second);
        form.show();
    }
    ~HotKeyTest() override
    {
        plat::ResetKeyState();
        if (auto* app = plat::Application::Instance())
            app->SetActiveOverride(std::nullopt);
    }

    // A component on the form that counts its calls and keeps what they were called with.
    CHotKey* makeHotKey(const QString& shortCut, CHKeyFocusMode mode = chfGlobal)
    {
        auto* hotKey = new CHotKey(&form);
        hotKey->SetShortCut(shortCut);
        hotKey->SetMode(mode);
        hotKey->SetOnExecute([this](CHotKey* sender, CHKeyFocusMode m, const QString& text) {
            calls << QStringLiteral("%1 %2").arg(m).arg(text);
            lastSender = sender;
        });
        return hotKey;
    }

    void holdCtrlS() { QTest::keyPress(first, Qt::Key_S, Qt::ControlModifier); }
    void releaseCtrlS() { QTest::keyRelease(first, Qt::Key_S, Qt::ControlModifier); }

    bool activate(QWidget* window)
    {
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }

    plat::Form form;
    QLineEdit* first;
    QLineEdit* second;
    QStringList calls;
    CHotKey* lastSender = nullptr;
};

}  // namespace

TEST_F(HotKeyTest, StartsStoppedWithTheDocumentedValues)
{
    CHotKey hotKey(&form);
    EXPECT_EQ(hotKey.parent(), &form);
    EXPECT_TRUE(hotKey.ShortCut().isEmpty());
    EXPECT_EQ(hotKey.Mode(), chfFormFocused);
    EXPECT_FALSE(hotKey.Enabled());
    EXPECT_FALSE(hotKey.RepeatUntilNot());
    EXPECT_TRUE(hotKey.ExecuteOnce());
    EXPECT_EQ(hotKey.VerifyInterval(), 1);
    EXPECT_EQ(hotKey.LegacyShortCut(), 0);
    EXPECT_EQ(hotKey.ParentComponent(), nullptr);
    EXPECT_FALSE(hotKey.LastValue());
    EXPECT_FALSE(hotKey.CheckTimer().Enabled());
    EXPECT_EQ(hotKey.CheckTimer().Interval(), 1);
}

TEST_F(HotKeyTest, SettersKeepTheirRules)
{
    CHotKey hotKey(&form);
    for (const int asked : {0, -5, 1}) {
        hotKey.SetInterval(250);
        hotKey.SetInterval(asked);
        EXPECT_EQ(hotKey.VerifyInterval(), 1) << asked;
        EXPECT_EQ(hotKey.CheckTimer().Interval(), 1) << asked;
    }
    hotKey.SetInterval(40);
    EXPECT_EQ(hotKey.CheckTimer().Interval(), 40);

    hotKey.SetEnable(true);
    EXPECT_TRUE(hotKey.CheckTimer().Enabled());
    hotKey.SetEnable(false);
    EXPECT_FALSE(hotKey.CheckTimer().Enabled());

    hotKey.SetNotExecMode(true);
    EXPECT_TRUE(hotKey.RepeatUntilNot());
    EXPECT_FALSE(hotKey.ExecuteOnce());
    hotKey.SetExecuteOnce(true);
    hotKey.SetNotExecMode(false);
    EXPECT_FALSE(hotKey.RepeatUntilNot());
    EXPECT_TRUE(hotKey.ExecuteOnce());  // switching off leaves it alone

    hotKey.SetShortCut(QStringLiteral("Alt+Tab"));
    hotKey.SetShortLegCut(plat::scCtrl | 'S');
    EXPECT_EQ(hotKey.ShortCut(), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(hotKey.LegacyShortCut(), plat::scCtrl | 'S');
    hotKey.SetShortCut(QStringLiteral("Ctrl+Tab"));
    hotKey.SetShortLegCut(0);
    EXPECT_EQ(hotKey.ShortCut(), QStringLiteral("Ctrl+Tab"));
    EXPECT_EQ(hotKey.LegacyShortCut(), 0);
}

TEST(HotKey, KeyCodesOfTokens)
{
    const struct {
        const char16_t* token;
        int code;
    } cases[] = {
        {u"", 0},         {u"ctrl", 17},   {u"Control", 17}, {u"CTRL", 17},  {u"Esc", 27},    {u"escape", 27},
        {u"Shift", 16},   {u"alt", 18},    {u"Home", 36},    {u"Menu", 93},  {u"Del", 46},    {u"DELETE", 46},
        {u"Enter", 13},   {u"Tab", 9},     {u"Left", 37},    {u"Up", 38},    {u"Right", 39},  {u"Down", 40},
        {u"S", 83},       {u"s", 115},     {u"5", 53},       {u"F5", 70},    {u"f5", 102},    {u"Space", 83},
        {u"+", 43},       {u"+S", 43},     {u"\u00e9t\u00e9", 0xe9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHotKey::GetKeyCode(QString::fromUtf16(c.token)), c.code) << QString::fromUtf16(c.token).toStdString();
}

TEST(HotKey, TokensSplitAtThePlusSigns)
{
    const struct {
        const char* text;
        QStringList tokens;  // up to and including the first empty one
    } cases[] = {
        {"Ctrl+S", {"Ctrl", "S", ""}},
        {"Shift+Ctrl+A", {"Shift", "Ctrl", "A", ""}},
        {"S", {"S", ""}},
        {"", {""}},
        {"Ctrl+", {"Ctrl", ""}},
        {"Ctrl++", {"Ctrl", "+", ""}},      // a rest that starts with '+' is taken whole
        {"Ctrl++S", {"Ctrl", "+S", ""}},
        {"+S", {"+S", ""}},
    };
    for (const auto& c : cases) {
        QString rest = QString::fromLatin1(c.text);
        QStringList tokens;
        do {
            tokens << CHotKey::GetTNext(rest);
        } while (!tokens.last().isEmpty() && tokens.size() < 10);
        EXPECT_EQ(tokens, c.tokens) << c.text;
        EXPECT_TRUE(rest.isEmpty()) << c.text;
    }
}

TEST_F(HotKeyTest, ShortCutTextsAgainstCtrlSHeld)
{
    holdCtrlS();
    ASSERT_LT(plat::GetKeyState(plat::VK_CONTROL), 0);
    const struct {
        const char* shortCut;
        bool fires;
    } cases[] = {
        {"Ctrl+S", true},
        {"CTRL+S", true},
        {"control+S", true},
        {"Ctrl + S", true},   // spaces are removed
        {"S", true},
        {"Ctrl", true},
        {"ctrl + s", false},  // a lone lower-case s is 115, not the S key
        {"Ctrl+S+Shift", false},
        {"Shift+Ctrl+S", false},
        {"Alt+S", false},
        {"Ctrl++S", false},   // "+S" is the '+' character
        {"Ctrl+F5", false},   // "F5" is the F key
        {"", false},
    };
    for (const auto& c : cases) {
        calls.clear();
        CHotKey* hotKey = makeHotKey(QString::fromLatin1(c.shortCut));
        hotKey->Poll();
        EXPECT_EQ(!calls.isEmpty(), c.fires) << c.shortCut;
        EXPECT_EQ(hotKey->LastValue(), c.fires) << c.shortCut;
        delete hotKey;
    }
}

TEST_F(HotKeyTest, FiresOncePerPressWithTheStoredTextAndMode)
{
    CHotKey* hotKey = makeHotKey(QStringLiteral(" Ctrl+S"));
    hotKey->Poll();
    EXPECT_TRUE(calls.isEmpty());

    holdCtrlS();
    for (int i = 0; i < 3; ++i)
        hotKey->Poll();
    EXPECT_EQ(calls, QStringList{QStringLiteral("3  Ctrl+S")});  // chfGlobal, text as stored
    EXPECT_EQ(lastSender, hotKey);

    releaseCtrlS();
    hotKey->Poll();
    EXPECT_FALSE(hotKey->LastValue());
    holdCtrlS();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 2);

    // Without ExecuteOnce every poll while held fires.
    hotKey->SetExecuteOnce(false);
    hotKey->Poll();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(HotKeyTest, RepeatUntilNotFiresWhileTheKeysAreUp)
{
    CHotKey* hotKey = makeHotKey(QStringLiteral("Ctrl+S"));
    hotKey->SetNotExecMode(true);
    hotKey->Poll();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_TRUE(hotKey->LastValue());

    holdCtrlS();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_FALSE(hotKey->LastValue());

    releaseCtrlS();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(HotKeyTest, ControlFocusedListensOnlyWhileItsControlHasFocus)
{
    ASSERT_TRUE(activate(&form));
    CHotKey* hotKey = makeHotKey(QStringLiteral("Ctrl+S"), chfControlFocused);
    hotKey->SetParentComponent(first);

    second->setFocus();
    ASSERT_TRUE(second->hasFocus());
    QTest::keyPress(second, Qt::Key_S, Qt::ControlModifier);
    hotKey->Poll();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(hotKey->LastValue());  // not listening: unchanged
    QTest::keyRelease(second, Qt::Key_S, Qt::ControlModifier);

    first->setFocus();
    holdCtrlS();
    hotKey->Poll();
    hotKey->Poll();
    EXPECT_EQ(calls, QStringList{QStringLiteral("1 Ctrl+S")});

    // Neither a non-widget nor a destroyed control can have the focus.
    QObject plain;
    hotKey->SetParentComponent(&plain);
    hotKey->SetExecuteOnce(false);
    hotKey->Poll();
    {
        auto* gone = new QLineEdit(&form);
        gone->show();
        gone->setFocus();
        hotKey->SetParentComponent(gone);
        hotKey->Poll();
        EXPECT_EQ(calls.size(), 2);
        delete gone;
    }
    EXPECT_EQ(hotKey->ParentComponent(), nullptr);
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(HotKeyTest, FormFocusedListensWhileItsFormIsActive)
{
    // Owned by a panel inside the form: the walk goes up to the form.
    auto* panel = new QWidget(&form);
    auto* hotKey = new CHotKey(panel);
    hotKey->SetShortCut(QStringLiteral("Ctrl+S"));
    hotKey->SetExecuteOnce(false);
    hotKey->SetOnExecute([this](CHotKey*, CHKeyFocusMode, const QString&) { calls << QString(); });
    EXPECT_EQ(CHotKey::GetOwningForm(panel), &form);

    QWidget other;
    other.show();
    ASSERT_TRUE(activate(&other));
    holdCtrlS();
    hotKey->Poll();
    EXPECT_TRUE(calls.isEmpty());

    ASSERT_TRUE(activate(&form));
    holdCtrlS();  // in case the switch passed through an inactive application
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 1);

    // Without a form up the chain it never listens.
    QObject noForm;
    CHotKey orphan(&noForm);
    orphan.SetShortCut(QStringLiteral("Ctrl+S"));
    orphan.SetOnExecute([this](CHotKey*, CHKeyFocusMode, const QString&) { calls << QString(); });
    EXPECT_EQ(CHotKey::GetOwningForm(&noForm), nullptr);
    orphan.Poll();
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(HotKeyTest, ApplicationFocusedFollowsTheApplicationState)
{
    auto* app = plat::Application::Instance();
    ASSERT_NE(app, nullptr);
    CHotKey* hotKey = makeHotKey(QStringLiteral("Ctrl+S"), chfApplicationFocused);
    hotKey->SetExecuteOnce(false);
    holdCtrlS();
    app->SetActiveOverride(false);
    hotKey->Poll();
    EXPECT_TRUE(calls.isEmpty());
    app->SetActiveOverride(true);
    hotKey->Poll();
    EXPECT_EQ(calls, QStringList{QStringLiteral("2 Ctrl+S")});
}

TEST_F(HotKeyTest, TheTimerPollsOnlyWhileEnabled)
{
    CHotKey* hotKey = makeHotKey(QStringLiteral("Ctrl+S"));
    holdCtrlS();
    hotKey->SetEnable(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 10000));
    ASSERT_TRUE(RunTimerTicks(1, 20));  // as many chances for the hot key's 1 ms timer
    EXPECT_EQ(calls.size(), 1);  // held, ExecuteOnce: no repeats

    // Stopped, a release and a new press go unseen; resumed, LastValue is still true from
    // before, so the held keys do not fire again.
    hotKey->SetEnable(false);
    releaseCtrlS();
    holdCtrlS();
    ASSERT_TRUE(RunTimerTicks(1, 20));
    EXPECT_TRUE(hotKey->LastValue());
    hotKey->SetEnable(true);
    ASSERT_TRUE(RunTimerTicks(1, 20));
    EXPECT_EQ(calls.size(), 1);

    releaseCtrlS();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hotKey->LastValue(); }, 10000));
    holdCtrlS();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 10000));
}

// An idle window must not wake a hundred times a second: with no key held the timer rests
// (still enabled) after a tick, a key going down wakes it, and presses after a release still
// fire. Repeat-until-not fires while the keys are up, so it keeps ticking.
TEST_F(HotKeyTest, TheTimerRestsWhileNoKeyIsHeld)
{
    CHotKey* hotKey = makeHotKey(QStringLiteral("Ctrl+S"));
    hotKey->SetEnable(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hotKey->CheckTimer().Paused(); }, 10000));
    EXPECT_TRUE(hotKey->CheckTimer().Enabled());

    for (int press = 1; press <= 2; ++press) {
        holdCtrlS();
        EXPECT_FALSE(hotKey->CheckTimer().Paused()) << press;
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() == press; }, 10000)) << press;
        releaseCtrlS();
        EXPECT_TRUE(QTest::qWaitFor([&] { return hotKey->CheckTimer().Paused(); }, 10000)) << press;
        EXPECT_FALSE(hotKey->LastValue()) << press;
    }

    CHotKey* untilNot = makeHotKey(QStringLiteral("Ctrl+S"));
    untilNot->SetNotExecMode(true);
    untilNot->SetEnable(true);
    calls.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() >= 3; }, 10000));
    EXPECT_FALSE(untilNot->CheckTimer().Paused());
}

TEST_F(HotKeyTest, AHandlerMayDestroyTheComponent)
{
    QPointer<CHotKey> hotKey = makeHotKey(QStringLiteral("Ctrl+S"));
    hotKey->SetOnExecute([&](CHotKey* sender, CHKeyFocusMode, const QString&) {
        calls << QStringLiteral("fired");
        delete sender;
    });
    holdCtrlS();
    hotKey->Poll();
    EXPECT_EQ(calls, QStringList{QStringLiteral("fired")});
    EXPECT_TRUE(hotKey.isNull());
}

// A tap that goes down and up again between two polls counts at the next poll, once, as the
// system reports a key that went down since it was last asked. Keys tapped one after the other
// were never held together; a tap while the component is off, or seen by a poll that is not
// listening, is not kept for later.
TEST_F(HotKeyTest, ATapBetweenTwoPollsCountsAtTheNextOne)
{
    CHotKey* hotKey = makeHotKey(QStringLiteral("Ctrl+S"), chfApplicationFocused);
    auto* app = plat::Application::Instance();
    ASSERT_NE(app, nullptr);
    app->SetActiveOverride(true);
    hotKey->SetEnable(true);

    holdCtrlS();
    releaseCtrlS();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(hotKey->LastValue());
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_FALSE(hotKey->LastValue());

    QTest::keyClick(first, Qt::Key_Control);
    QTest::keyClick(first, Qt::Key_S);
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 1);

    hotKey->SetEnable(false);
    holdCtrlS();
    releaseCtrlS();
    hotKey->SetEnable(true);
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 1);

    app->SetActiveOverride(false);
    holdCtrlS();
    releaseCtrlS();
    hotKey->Poll();
    app->SetActiveOverride(true);
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 1);

    // Once more, listening: it fires.
    holdCtrlS();
    releaseCtrlS();
    hotKey->Poll();
    EXPECT_EQ(calls.size(), 2);
}
