/*
 * Checks how a custom control paints, takes its colour, receives mouse and keyboard input, holds
 * the focus and reports its properties. The tests work through a probe subclass whose overrides
 * write a line to a log or count a paint and then, for input and focus, pass the call to the base
 * class so that the On... events still fire. A test sets up the probe, drives it with direct
 * calls, QTest input or hand-built Qt events, and compares the log, the paint count or picture
 * pixels with what it expects. Input tests parent their probes to a shown window, and keyboard and
 * focus tests first wait for it to become active, because Qt gives the focus to a widget in the
 * active window.
 */
#include "QtPrinters.h"
#include "support/ModalAnswer.h"

#include "platform/Control.h"
#include "platform/Keyboard.h"
#include "platform/Exceptions.h"
#include "platform/Panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

using namespace plat;

namespace {

// Logs every handler the platform calls, then lets the base raise the event.
class ProbeControl : public CustomControl {
public:
    // The name appears in the dialog key offers and nowhere else, so probes that share no offers
    // list can leave it empty. With no arguments at all the probe has no parent, which the default
    // colour check relies on.
    explicit ProbeControl(QWidget* parent = nullptr, bool transparent = false, QString name = {})
        : CustomControl(parent, transparent), name_(std::move(name))
    {
    }

    int paints = 0;
    QStringList log;
    // Drawing done by the test inside Paint; when unset, a paint is counted and leaves the picture
    // to the base class.
    std::function<void(ProbeControl&)> draw;
    int dialogCode = 0;          // the dialog key this control handles (no shift keys)
    // Borrowed list that several probes can write to, so one list shows the order in which they
    // were asked. It must outlive the key events sent to them; null means offers are not recorded.
    QStringList* offers = nullptr;

    void SetCaption(const QString& caption) { SetCaptionForAccessibility(caption); }

    bool DialogKey(int code, TShiftState shift) override
    {
        // Recorded before the decision, so a control that refuses the key shows up in the list as
        // well.
        if (offers)
            *offers << QStringLiteral("%1 %2").arg(name_).arg(code);
        // A held shift key makes the probe refuse even its own code, which is how Shift+Enter gets
        // past the control that takes a plain Enter.
        return code == dialogCode && shift.Empty();
    }
    void Click() override
    {
        // Logging comes before the base call here and in the handlers below, so the log keeps the
        // order of the handlers even if an event handler causes further calls.
        log << QStringLiteral("click");
        CustomControl::Click();
    }
    void DblClick() override
    {
        log << QStringLiteral("dblclick");
        CustomControl::DblClick();
    }

protected:
    void Paint() override
    {
        // Counted before drawing, so draw sees 1 during the first paint, and a paint that throws
        // still counts. Several tests use this number to choose what to draw or when to stop.
        ++paints;
        if (draw)
            draw(*this);
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        // The button is logged as its number, 0 for left and 1 for right. The second press of a
        // double click carries ssDouble, giving for example "down 0 2,2 double".
        log << QStringLiteral("down %1 %2,%3%4").arg(button).arg(x).arg(y).arg(shift.Contains(ssDouble) ? " double" : "");
        CustomControl::MouseDown(button, shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        log << QStringLiteral("up %1 %2,%3").arg(button).arg(x).arg(y);
        CustomControl::MouseUp(button, shift, x, y);
    }
    void MouseEnter() override
    {
        log << QStringLiteral("mouse enter");
        CustomControl::MouseEnter();
    }
    void MouseLeave() override
    {
        log << QStringLiteral("mouse leave");
        CustomControl::MouseLeave();
    }
    void KeyDown(quint16& key, TShiftState shift) override
    {
        log << QStringLiteral("key down %1").arg(key);
        CustomControl::KeyDown(key, shift);
    }
    void KeyUp(quint16& key, TShiftState shift) override
    {
        log << QStringLiteral("key up %1").arg(key);
        CustomControl::KeyUp(key, shift);
    }
    void KeyPress(QChar& key) override
    {
        log << QStringLiteral("key press %1").arg(key.unicode());
        CustomControl::KeyPress(key);
    }
    void DoEnter() override
    {
        log << QStringLiteral("enter");
        CustomControl::DoEnter();
    }
    void DoExit() override
    {
        log << QStringLiteral("exit");
        CustomControl::DoExit();
    }
    // The base version is not called, so the repaint that the enabling test expects has to come
    // from elsewhere than this hook.
    void EnabledChanged() override { log << QStringLiteral("enabled changed"); }

private:
    QString name_;
};

// Fills the whole control; the right and bottom of the rectangle are exclusive, so width and
// height serve directly as its far corner.
void fill(ProbeControl& c, TColor color)
{
    c.GetCanvas().Brush().SetColor(color);
    c.GetCanvas().FillRect({0, 0, c.Width(), c.Height()});
}

// A shown, active window for input tests.
struct Window {
    QWidget widget;
    // Tests declare the window before the controls they put on it. Locals are destroyed in reverse
    // order, so the controls leave their parent before it goes; the other way round the parent
    // would delete objects that live on the stack.
    Window()
    {
        widget.resize(200, 100);
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
    // Activation is up to the window system and may come later than the request in the
    // constructor. This waits for it and returns false on timeout, so callers assert it before
    // they rely on the focus.
    bool active() { return QTest::qWaitForWindowActive(&widget); }
};

}  // namespace

TEST(CustomControl, RepaintPaintsAtOnceAndTheScreenShowsThePicture)
{
    ProbeControl c;
    c.resize(10, 8);
    c.draw = [](ProbeControl& self) { fill(self, clRed); };
    // The control is never shown and no event loop runs, so the count of 1 right after the call
    // proves that the paint happened inside it.
    c.Repaint();
    EXPECT_EQ(c.paints, 1);
    EXPECT_EQ(c.Image().size(), QSize(10, 8));
    EXPECT_EQ(c.Image().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(c.grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(c.paints, 1);  // showing the picture does not paint again

    // Invalidate is held to the same rule as Repaint: the count rises before the call returns, not
    // at some later paint event.
    c.Invalidate();
    EXPECT_EQ(c.paints, 2);
}

TEST(CustomControl, ShowingPaintsFirstWhenThePictureIsMissingOrOfAnotherSize)
{
    ProbeControl c;
    c.resize(8, 6);
    // Nothing has painted yet, so grabbing has to make the picture first. The later resize from
    // 8x6 to 12x6 makes that picture stale and costs one more paint, while the last grab finds a
    // matching size and costs none.
    c.grab();
    EXPECT_EQ(c.paints, 1);
    c.resize(12, 6);
    c.grab();
    EXPECT_EQ(c.paints, 2);
    EXPECT_EQ(c.Image().size(), QSize(12, 6));
    c.grab();
    EXPECT_EQ(c.paints, 2);
}

TEST(CustomControl, TransparentControlsStartEveryPaintClearOpaqueOnesKeepTheirPicture)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        ProbeControl c(nullptr, transparent);
        c.SetColor(clBlue);
        c.resize(6, 2);
        // Paint number n puts one red dot at x = n in the top row, so the dots left at the end
        // tell which paints are still in the picture.
        c.draw = [](ProbeControl& self) { self.GetCanvas().SetPixels(self.paints, 0, clRed); };
        // Setting the colour or size may already have painted. Starting again from 0 makes the
        // three paints below draw at x = 1, 2 and 3, inside the width of 6.
        c.paints = 0;
        for (int i = 0; i < 3; ++i)
            c.Repaint();
        const QImage& picture = c.Image();
        EXPECT_EQ(picture.pixel(3, 0), qRgb(255, 0, 0));
        // The dot of the first paint tells the two kinds apart: an opaque control still has it
        // after the third paint, a transparent one was cleared to alpha 0 before each later paint.
        EXPECT_EQ(picture.pixel(1, 0), transparent ? qRgba(0, 0, 0, 0) : qRgb(255, 0, 0));
        // No paint draws here, so it shows the starting background: the control's own blue when
        // opaque, nothing when transparent.
        EXPECT_EQ(picture.pixel(5, 1), transparent ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 255));
    }
}

TEST(CustomControl, TheParentShowsWhereATransparentControlDrawsNothing)
{
    Panel parent;
    parent.resize(20, 10);
    parent.SetColor(clRed);
    ProbeControl child(&parent, true);
    child.setGeometry(0, 0, 20, 10);
    // Covers just the left half, x from 0 to 9. In the parent's grab x = 5 must then be the
    // child's blue and x = 15 the parent's red showing through.
    child.draw = [](ProbeControl& self) {
        self.GetCanvas().Brush().SetColor(clBlue);
        self.GetCanvas().FillRect({0, 0, 10, 10});
    };
    const QImage shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(15, 5), qRgb(255, 0, 0));
}

TEST(CustomControl, ColourFollowsTheParentUntilSetAndParentChangesRepaint)
{
    Panel parent;
    parent.SetColor(clRed);
    ProbeControl child(&parent);
    child.resize(4, 4);
    EXPECT_TRUE(child.ParentColor());
    EXPECT_EQ(child.Color(), clRed);

    // Gives the child a picture and a settled paint count, so the next check can ask for exactly
    // one repaint from the parent's colour change.
    child.Repaint();
    const int before = child.paints;
    parent.SetColor(clBlue);
    EXPECT_EQ(child.Color(), clBlue);
    EXPECT_EQ(child.paints, before + 1);

    // An own colour cuts the link to the parent. The parent's next change must neither alter the
    // child's colour nor cost it a paint.
    child.SetColor(clLime);
    EXPECT_FALSE(child.ParentColor());
    const int afterOwnColour = child.paints;
    parent.SetColor(clYellow);
    EXPECT_EQ(child.Color(), clLime);
    EXPECT_EQ(child.paints, afterOwnColour);

    // Going back to the parent's colour picks up the yellow set in the meantime, not the blue the
    // child last followed.
    child.SetParentColor(true);
    EXPECT_EQ(child.Color(), clYellow);

    // A parent that is a plain QWidget has no Color, so the child takes the Window colour of its
    // palette. With no parent at all the colour is clBtnFace.
    QWidget form;
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    form.setPalette(palette);
    ProbeControl onForm(&form);
    EXPECT_EQ(onForm.Color(), RGB(1, 2, 3));
    EXPECT_EQ(ProbeControl().Color(), clBtnFace);
}

TEST(CustomControl, MouseInputArrivesAsTheOriginalsHandlers)
{
    Window window;
    ProbeControl c(&window.widget);
    c.setGeometry(10, 10, 40, 30);
    c.show();
    int clicks = 0;
    c.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &c);
        ++clicks;
    };
    QStringList events;
    c.OnMouseDown = [&](QObject*, TMouseButton b, TShiftState, int x, int y) {
        events << QStringLiteral("OnMouseDown %1 %2,%3").arg(b).arg(x).arg(y);
    };

    // The cases run in order on the same control. The log is cleared between them, but the click
    // count and the OnMouseDown list keep growing and are checked after the loop. A click is
    // expected between the down and the up, so code in a click handler runs before MouseUp.
    const struct {
        const char* name;
        std::function<void()> act;
        QStringList expected;
    } cases[] = {
        {"left click", [&] { QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(3, 4)); },
         {"down 0 3,4", "click", "up 0 3,4"}},
        {"right click", [&] { QTest::mouseClick(&c, Qt::RightButton, {}, QPoint(5, 6)); }, {"down 1 5,6", "up 1 5,6"}},
        {"released outside",
         [&] {
             QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(3, 4));
             // The control is 40 wide, so x = 60 lies outside it. The release still arrives, in
             // the control's own coordinates, but makes no click.
             QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(60, 4));
         },
         {"down 0 3,4", "up 0 60,4"}},
        {"double click",
         [&] {
             // As the window system delivers it: the second press comes as a double click.
             QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(2, 2));
             // Sent by hand in place of a second press. The expected log has the double click
             // before its down, and no second click on the release that follows.
             QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(2, 2), c.mapToGlobal(QPointF(2, 2)),
                                Qt::LeftButton, Qt::LeftButton, {});
             QApplication::sendEvent(&c, &second);
             QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(2, 2));
         },
         {"down 0 2,2", "click", "up 0 2,2", "dblclick", "down 0 2,2 double", "up 0 2,2"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.log.clear();
        k.act();
        EXPECT_EQ(c.log, k.expected);
    }
    // One from the left click and one from the first half of the double click; the right click,
    // the release outside and the second half add none.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(events.first(), QStringLiteral("OnMouseDown 0 3,4"));

    QStringList moves;
    c.OnMouseMove = [&](QObject*, TShiftState shift, int x, int y) {
        moves << QStringLiteral("%1,%2 %3%4").arg(x).arg(y).arg(shift.Contains(ssLeft) ? "left" : "").arg(
            shift.Contains(ssShift) ? " shift" : "");
    };
    // A move has no button of its own, so the first button argument is NoButton, and ssLeft must
    // come from the set of held buttons. The local point 7,8 differs from the global 17,18 to show
    // which of them the handler gets.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), QPointF(17, 18), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&c, &move);
    EXPECT_EQ(moves, QStringList({"7,8 left shift"}));

    int entered = 0, left = 0;
    c.OnMouseEnter = [&](QObject*) { ++entered; };
    c.OnMouseLeave = [&](QObject*) { ++left; };
    c.log.clear();
    // Enter and leave are sent directly, so the result does not depend on where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(11, 11), QPointF(11, 11));
    QApplication::sendEvent(&c, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&c, &leave);
    EXPECT_EQ(c.log, QStringList({"mouse enter", "mouse leave"}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
}

TEST(CustomControl, KeysArriveAsVirtualKeysAndTypedCharacters)
{
    Window window;
    ASSERT_TRUE(window.active());
    ProbeControl c(&window.widget);
    c.SetTabStop(true);
    c.show();
    c.SetFocusOrThrow();
    ASSERT_TRUE(c.hasFocus());

    // Key down and key up carry the virtual key, key press the typed character: A gives 65 for the
    // key but 97 for the letter "a". Control turns the letter into a control character, 65 - 64 =
    // 1, and QTest sends the Control key itself around it, hence the 17 first and last. F5, Left
    // and Delete type nothing, so they have no key press.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
    } cases[] = {
        {Qt::Key_A, {}, {"key down 65", "key press 97", "key up 65"}},
        {Qt::Key_A, Qt::ControlModifier, {"key down 17", "key down 65", "key press 1", "key up 65", "key up 17"}},
        {Qt::Key_7, {}, {"key down 55", "key press 55", "key up 55"}},
        {Qt::Key_Return, {}, {"key down 13", "key press 13", "key up 13"}},
        {Qt::Key_Escape, {}, {"key down 27", "key press 27", "key up 27"}},
        {Qt::Key_Backspace, {}, {"key down 8", "key press 8", "key up 8"}},
        {Qt::Key_F5, {}, {"key down 116", "key up 116"}},
        {Qt::Key_Left, {}, {"key down 37", "key up 37"}},
        {Qt::Key_Delete, {}, {"key down 46", "key up 46"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QTest::toString(k.key));
        c.log.clear();
        QTest::keyClick(&c, k.key, k.modifiers);
        EXPECT_EQ(c.log, k.expected);
    }

    QStringList pressed;
    c.OnKeyPress = [&](QObject*, QChar& key) { pressed << QString(key); };
    QTest::keyClick(&c, Qt::Key_B);
    EXPECT_EQ(pressed, QStringList({"b"}));
}

// Kit controls see the same codes as the keyboard unit gives everyone else, for every key the
// key press detector names.
TEST(CustomControl, KeyDownCodesAreTheKeyboardUnits)
{
    Window window;
    ASSERT_TRUE(window.active());
    ProbeControl c(&window.widget);
    c.SetTabStop(true);
    c.show();
    c.SetFocusOrThrow();
    ASSERT_TRUE(c.hasFocus());

    // The key is an int rather than Qt::Key so that the loops below can compute it, as in
    // Qt::Key_F1 + i.
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        int vk;
    };
    // The keypad modifier changes the code for the same Qt key: minus is 109 with it and 189
    // without.
    constexpr auto kp = Qt::KeypadModifier;
    QList<Row> rows = {
        {Qt::Key_Cancel, {}, 3},      {Qt::Key_Backspace, {}, 8},   {Qt::Key_Return, {}, 13},
        {Qt::Key_Enter, kp, 13},      {Qt::Key_Shift, {}, 16},      {Qt::Key_Control, {}, 17},
        {Qt::Key_Alt, {}, 18},        {Qt::Key_AltGr, {}, 18},      {Qt::Key_Pause, {}, 19},
        {Qt::Key_CapsLock, {}, 20},   {Qt::Key_Escape, {}, 27},     {Qt::Key_Space, {}, 32},
        {Qt::Key_PageUp, {}, 33},     {Qt::Key_PageDown, {}, 34},   {Qt::Key_End, {}, 35},
        {Qt::Key_Home, {}, 36},       {Qt::Key_Left, {}, 37},       {Qt::Key_Up, {}, 38},
        {Qt::Key_Right, {}, 39},      {Qt::Key_Down, {}, 40},       {Qt::Key_Insert, {}, 45},
        {Qt::Key_Delete, {}, 46},     {Qt::Key_Meta, {}, 91},       {Qt::Key_Super_L, {}, 91},
        {Qt::Key_Super_R, {}, 92},    {Qt::Key_Menu, {}, 93},       {Qt::Key_Sleep, {}, 95},
        {Qt::Key_Asterisk, kp, 106},  {Qt::Key_Plus, kp, 107},      {Qt::Key_Minus, kp, 109},
        {Qt::Key_Period, kp, 110},    {Qt::Key_Slash, kp, 111},     {Qt::Key_NumLock, {}, 144},
        {Qt::Key_ScrollLock, {}, 145}, {Qt::Key_Semicolon, {}, 186}, {Qt::Key_Equal, {}, 187},
        {Qt::Key_Comma, {}, 188},     {Qt::Key_Minus, {}, 189},     {Qt::Key_Period, {}, 190},
        {Qt::Key_Slash, {}, 191},     {Qt::Key_QuoteLeft, {}, 192}, {Qt::Key_BracketLeft, {}, 219},
        {Qt::Key_Backslash, {}, 220}, {Qt::Key_BracketRight, {}, 221}, {Qt::Key_Apostrophe, {}, 222},
    };
    // Runs of consecutive keys: F1 to F24 give 112 to 135, the digits 48 to 57 or 96 to 105 on the
    // keypad, and the letters 65 to 90.
    for (int i = 0; i < 24; ++i)
        rows.append({Qt::Key_F1 + i, {}, 112 + i});
    for (int i = 0; i < 10; ++i) {
        rows.append({Qt::Key_0 + i, {}, '0' + i});
        rows.append({Qt::Key_0 + i, kp, 96 + i});
    }
    for (int i = 0; i < 26; ++i)
        rows.append({Qt::Key_A + i, {}, 'A' + i});

    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.key << " " << int(row.modifiers));
        EXPECT_EQ(VirtualKeyFromQt(row.key, row.modifiers), row.vk);
        // Built by hand and sent straight to the control, so no extra modifier key events get into
        // the log as they would with QTest.
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers);
        QKeyEvent release(QEvent::KeyRelease, row.key, row.modifiers);
        c.log.clear();
        QApplication::sendEvent(&c, &press);
        QApplication::sendEvent(&c, &release);
        // Has to stop the test, since first and last must not be called on an empty list.
        ASSERT_FALSE(c.log.isEmpty());
        // First and last are compared rather than the whole log, because keys that type a
        // character may add a key press in between.
        EXPECT_EQ(c.log.first(), QStringLiteral("key down %1").arg(row.vk));
        EXPECT_EQ(c.log.last(), QStringLiteral("key up %1").arg(row.vk));
    }
}

TEST(CustomControl, EnterAndEscapeGoToTheWindowsControlsBeforeTheFocusedOne)
{
    Window window;
    ASSERT_TRUE(window.active());
    QStringList offers;
    ProbeControl cancel(&window.widget, false, QStringLiteral("cancel"));
    cancel.dialogCode = 27;
    ProbeControl ok(&window.widget, false, QStringLiteral("ok"));
    ok.dialogCode = 13;
    ProbeControl focused(&window.widget, false, QStringLiteral("focused"));
    for (ProbeControl* c : {&cancel, &ok, &focused}) {
        c->offers = &offers;
        c->show();
    }
    focused.SetTabStop(true);
    focused.SetFocusOrThrow();

    // The first control created refuses 13 and the second takes it. The focused one, created last,
    // is therefore neither offered the key nor sent a key press.
    QTest::keyClick(&focused, Qt::Key_Return);
    EXPECT_EQ(offers, QStringList({"cancel 13", "ok 13"}));  // creation order, until handled
    EXPECT_FALSE(focused.log.contains(QStringLiteral("key press 13")));

    offers.clear();
    QTest::keyClick(&focused, Qt::Key_Escape);
    EXPECT_EQ(offers, QStringList({"cancel 27"}));

    // With Shift held nobody takes Enter, so the focused control gets it.
    offers.clear();
    QTest::keyClick(&focused, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(offers, QStringList({"cancel 13", "ok 13", "focused 13"}));
    EXPECT_TRUE(focused.log.contains(QStringLiteral("key press 13")));

    // The return value tells whether a control took the key: nobody handles Space, while the
    // keypad's Enter key reaches the control that handles 13 just as Return does.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
    EXPECT_FALSE(DispatchDialogKey(&window.widget, &space));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, {});
    EXPECT_TRUE(DispatchDialogKey(&window.widget, &enter));
}

TEST(CustomControl, FocusIsRefusedWhenTheControlCannotTakeItAndReportedWhenItMoves)
{
    Window window;
    ASSERT_TRUE(window.active());
    ProbeControl first(&window.widget);
    ProbeControl second(&window.widget);
    int entered = 0, exited = 0;
    first.OnEnter = [&](QObject*) { ++entered; };
    first.OnExit = [&](QObject*) { ++exited; };
    for (ProbeControl* c : {&first, &second}) {
        c->SetTabStop(true);
        c->show();
    }

    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> restore;
    } refusals[] = {
        {"hidden", [&] { first.hide(); }, [&] { first.show(); }},
        {"disabled", [&] { first.setEnabled(false); }, [&] { first.setEnabled(true); }},
    };
    for (const auto& k : refusals) {
        SCOPED_TRACE(k.name);
        k.prepare();
        EXPECT_FALSE(first.CanFocus());
        EXPECT_THROW(first.SetFocusOrThrow(), EOSError);
        // Undone after each case, so that the next one is refused for its own reason alone.
        k.restore();
    }
    EXPECT_FALSE(first.hasFocus());

    // Without a tab stop Tab passes the control by, but it can still take the focus.
    first.SetTabStop(false);
    EXPECT_TRUE(first.CanFocus());
    first.SetFocusOrThrow();
    EXPECT_TRUE(first.Focused());
    // Moves the focus away and clears the counts and the log, so the next call is a real change of
    // focus and is counted from zero.
    second.SetFocusOrThrow();
    first.SetTabStop(true);
    entered = exited = 0;
    first.log.clear();

    first.SetFocusOrThrow();
    EXPECT_TRUE(first.Focused());
    EXPECT_EQ(entered, 1);

    // Another window becoming active is not an exit; focus moving inside the window is.
    QWidget other;
    // Qt sends focus events when the active window changes too. The control must not report them:
    // no exit when the other window takes over, and no second enter on the way back.
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(exited, 0);
    QApplication::setActiveWindow(&window.widget);
    ASSERT_TRUE(window.active());
    EXPECT_EQ(entered, 1);
    second.SetFocusOrThrow();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(first.log.filter(QStringLiteral("exit")).size(), 1);
}

TEST(CustomControl, EnablingRunsTheHookAndRepaints)
{
    ProbeControl c;
    c.resize(4, 4);
    // Qt's own setter is used here and the platform's below; both must lead to a repaint, even
    // though the control was never shown.
    c.setEnabled(false);
    EXPECT_EQ(c.log, QStringList({"enabled changed"}));
    EXPECT_EQ(c.paints, 1);
    EXPECT_FALSE(c.Enabled());
    c.SetEnabled(true);
    EXPECT_EQ(c.paints, 2);
}

TEST(CustomControl, PropertiesOfTheOriginalControl)
{
    Window window;
    ProbeControl c(&window.widget);
    c.SetBounds(3, 4, 30, 20);
    EXPECT_EQ(c.Left(), 3);
    EXPECT_EQ(c.Top(), 4);
    EXPECT_EQ(c.Width(), 30);
    EXPECT_EQ(c.Height(), 20);
    // Setting one side leaves the other three alone: 3,4 30x20 becomes 5,4 30x25.
    c.SetLeft(5);
    c.SetHeight(25);
    EXPECT_EQ(c.geometry(), QRect(5, 4, 30, 25));
    c.SetTag(42);
    EXPECT_EQ(c.Tag(), 42);

    // The hint is kept but does not reach the tooltip until ShowHint is on.
    c.SetHint(QStringLiteral("Minimise"));
    EXPECT_TRUE(c.toolTip().isEmpty());
    c.SetShowHint(true);
    EXPECT_EQ(c.toolTip(), QStringLiteral("Minimise"));

    c.SetCursor(crHandPoint);
    EXPECT_EQ(c.cursor().shape(), Qt::PointingHandCursor);
    // The default cursor removes the control's own cursor instead of setting an arrow, so Qt goes
    // back to showing the parent's.
    c.SetCursor(crDefault);
    EXPECT_FALSE(c.testAttribute(Qt::WA_SetCursor));

    // Visible is the control's own flag, whatever its parent's state.
    QWidget hiddenParent;
    // Qt's isVisible would be false here because the parent is not shown, so Visible cannot simply
    // forward to it.
    ProbeControl child(&hiddenParent);
    EXPECT_TRUE(child.Visible());
    child.SetVisible(false);
    EXPECT_FALSE(child.Visible());

    c.show();
    c.SetCaption(QStringLiteral("Uninstall"));
    EXPECT_EQ(testsupport::FindByCaption(&window.widget, QStringLiteral("Uninstall")), &c);
}

TEST(CustomControl, PaintingSurvivesErrorsAndRepaintRequestsFromPaint)
{
    ProbeControl c;
    c.resize(4, 4);
    // The first paint throws, and the error must reach the caller of Repaint. The second Repaint
    // must then paint normally, so any state that marks a paint as running has to be reset when an
    // exception leaves Paint.
    c.draw = [](ProbeControl& self) {
        if (self.paints == 1)
            throw EAbort();
    };
    EXPECT_THROW(c.Repaint(), EAbort);
    c.Repaint();
    EXPECT_EQ(c.paints, 2);

    // A Paint that asks for a repaint of itself runs once more; a Paint that always asks is
    // bounded instead of recursing.
    ProbeControl once;
    once.resize(4, 4);
    once.draw = [](ProbeControl& self) {
        if (self.paints == 1)
            self.Repaint();
    };
    once.Repaint();
    EXPECT_EQ(once.paints, 2);
    ProbeControl always;
    always.resize(4, 4);
    always.draw = [](ProbeControl& self) { self.Repaint(); };
    always.Repaint();
    // The first paint and two repeats; the request made during the third paint is dropped, which
    // ends the loop.
    EXPECT_EQ(always.paints, 3);
}
