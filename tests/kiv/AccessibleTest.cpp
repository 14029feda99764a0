/*
 * Checks what the kit's controls tell assistive technology and how they answer the keyboard. Most
 * tests build real controls on a shown, active form, query Qt's accessible interface for them and
 * compare role, name, state, value and actions with what was set on the control. Announcements are
 * caught through an observer hook, and actions are followed by a run of the event loop because
 * their clicks arrive later. Dialog tests arm a timer before the blocking call, so that keys are
 * typed from inside the dialog's own event loop. The accent, the active override and the observer
 * outlive a single test and have to be put back.
 */
#include "kiv/Accessible.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorWheel.h"
#include "kiv/Components.h"
#include "kiv/Dialogs.h"
#include "kiv/FocusMark.h"
#include "kiv/IconButton.h"
#include "kiv/Image.h"
#include "kiv/Progress.h"
#include "kiv/StandardIcons.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kiv;

namespace {

// Gives each test a fresh form that is shown and active, since focus, key delivery and the showing
// states depend on a real window. Controls are created with the form as parent, so the tests can
// leave them for the form to destroy.
class AccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the programs' start does; a test run alone has created no kit control before.
        InstallAccessibility();
        // Accent state is shared across the process, so it is reset both here and in TearDown; a
        // test then neither inherits nor leaves behind a changed accent.
        ResetAccentStateForTesting();
        form.resize(400, 300);
        form.show();
        form.activateWindow();
        // EXPECT rather than ASSERT: a window that does not become active is reported, but the
        // test still runs on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        plat::Application::Instance()->SetActiveOverride(true);
    }
    void TearDown() override
    {
        // An empty optional removes the override set in SetUp. It sits on the application
        // singleton and would otherwise carry over into tests that do not use this fixture.
        plat::Application::Instance()->SetActiveOverride(std::nullopt);
        ResetAccentStateForTesting();
    }

    // The interface belongs to Qt's accessibility cache and must not be deleted here. It goes with
    // its widget, so a pointer from here is not to be used after that widget is destroyed.
    static QAccessibleInterface* face(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

    plat::Form form;
};

TEST(AccessibleNameTest, CaptionsLoseGlyphsSymbolsAndPadding)
{
    // Code points such as U+E8A5 and U+F0001 lie in Unicode's private use areas, where icon fonts
    // keep their glyphs; they have no text a reader could speak. Such a glyph goes from either end
    // of a caption, and a caption made of nothing else gives an empty name. Runs of spaces inside
    // shrink to one, while the signs in "C++ and C#" must survive.
    const struct {
        QString caption;
        QString name;
    } cases[] = {
        {QStringLiteral("   Menu"), QStringLiteral("Menu")},
        {QString(QChar(0xE8A5)) + QStringLiteral(" New Document"), QStringLiteral("New Document")},
        {QStringLiteral("Save") + QString(QChar(0xE74E)), QStringLiteral("Save")},
        {QStringLiteral("✦ View Tools"), QStringLiteral("View Tools")},
        {QStringLiteral("🅰 Keypress Detector"), QStringLiteral("Keypress Detector")},
        {QStringLiteral("💬 Send Feedback"), QStringLiteral("Send Feedback")},
        {QStringLiteral("╳ Close"), QStringLiteral("Close")},
        {QStringLiteral("⇉ Replace Line"), QStringLiteral("Replace Line")},
        {QStringLiteral("Save   as "), QStringLiteral("Save as")},
        {QStringLiteral("C++ and C#"), QStringLiteral("C++ and C#")},
        {QString(QChar(0xE711)), QString()},
        {QString::fromUcs4(U"\U000F0001"), QString()},
        // Symbols alone are all there is to say.
        {QStringLiteral("↺"), QStringLiteral("↺")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanAccessibleName(c.caption), c.name) << c.caption.toStdString();
}

// Runs one table of controls through the same checks. To cover another control, add a row with a
// factory that builds it on the given parent.
TEST_F(AccessibleTest, EveryKitControlHasItsRoleNameStateAndActions)
{
    const struct {
        const char* what;
        std::function<QWidget*(QWidget*)> make;
        QAccessible::Role role;
        QString name;
        QString action;  // empty: none expected
        // An empty function means the row makes no claim about the state, and the loop skips the
        // check.
        std::function<bool(const QAccessible::State&)> state;
    } cases[] = {
        {"captioned button",
         [](QWidget* p) {
             // The three leading spaces of the caption must not reach the name, which is expected
             // as plain "Home".
             auto* b = new CButton(p);
             b->SetButtonIcon(cicSegoeFluent);
             b->SetText(QStringLiteral("   Home"));
             return b;
         },
         QAccessible::Button, QStringLiteral("Home"), QAccessibleActionInterface::pressAction(),
         [](const QAccessible::State& s) { return s.focusable && !s.pressed; }},
        {"icon button takes its hint",
         [](QWidget* p) { return MakeIconButton(p, "Find", QRect(0, 0, 30, 30), 0xE71E, 16, QStringLiteral("Search")); },
         QAccessible::Button, QStringLiteral("Search"), QAccessibleActionInterface::pressAction(), nullptr},
        {"button named by the program",
         [](QWidget* p) {
             // With its caption hidden the button shows no text, so the name can only be the one
             // given through SetAccessibleLabel.
             auto* b = new CButton(p);
             b->SetShowCaption(false);
             SetAccessibleLabel(b, QStringLiteral("Go back"));
             return b;
         },
         QAccessible::Button, QStringLiteral("Go back"), QAccessibleActionInterface::pressAction(), nullptr},
        {"pressed button",
         [](QWidget* p) {
             // No text is set, so the expected "Click me" is the caption a new button starts with.
             auto* b = new CButton(p);
             b->SetState(mbsDown);
             return b;
         },
         QAccessible::Button, QStringLiteral("Click me"), QAccessibleActionInterface::pressAction(),
         [](const QAccessible::State& s) { return s.pressed; }},
        {"checked box",
         [](QWidget* p) {
             auto* b = new CCheckBox(p);
             b->SetText(QStringLiteral("Light Theme"));
             b->SetChecked(true);
             return b;
         },
         QAccessible::CheckBox, QStringLiteral("Light Theme"), QAccessibleActionInterface::toggleAction(),
         [](const QAccessible::State& s) { return s.checkable && s.checked && !s.checkStateMixed; }},
        {"grey box",
         [](QWidget* p) {
             // The grey state counts as mixed and not as checked; a reader must not hear a
             // half-set box as ticked.
             auto* b = new CCheckBox(p);
             b->SetText(QStringLiteral("Some"));
             b->SetAllowGrayed(true);
             b->SetState(plat::cbGrayed);
             return b;
         },
         QAccessible::CheckBox, QStringLiteral("Some"), QAccessibleActionInterface::toggleAction(),
         [](const QAccessible::State& s) { return !s.checked && s.checkStateMixed; }},
        {"progress bar", [](QWidget* p) { return new CProgress(p); }, QAccessible::ProgressBar, QStringLiteral("Progress"),
         QString(), [](const QAccessible::State& s) { return s.readOnly && !s.focusable; }},
        {"colour wheel", [](QWidget* p) { return new CColorWheel(p); }, QAccessible::Slider,
         QStringLiteral("Color wheel"), QString(), [](const QAccessible::State& s) { return s.focusable; }},
        {"brightness bar", [](QWidget* p) { return new CColorBright(p); }, QAccessible::Slider,
         QStringLiteral("Brightness"), QString(), nullptr},
        {"image with a hint",
         [](QWidget* p) {
             auto* image = new CImage(p);
             image->SetHint(QStringLiteral("Busy"));
             return image;
         },
         QAccessible::Graphic, QStringLiteral("Busy"), QString(), nullptr},
        {"standard icon",
         [](QWidget* p) {
             auto* icon = new CStandardIcon(p);
             icon->SetIcon(ciconError);
             return icon;
         },
         QAccessible::Graphic, QStringLiteral("Error"), QString(), nullptr},
        {"label shown as a button",
         [](QWidget* p) {
             // The caption is a lone private use glyph that would clean to nothing, so the name
             // has to come from the ExposeAsButton call.
             auto* label = new plat::Label(p);
             label->SetCaption(QString(QChar(0xE738)));
             ExposeAsButton(label, QStringLiteral("Minimize"));
             return label;
         },
         QAccessible::Button, QStringLiteral("Minimize"), QAccessibleActionInterface::pressAction(),
         [](const QAccessible::State& s) { return s.focusable; }},
    };
    for (const auto& c : cases) {
        QWidget* widget = c.make(&form);
        widget->show();
        QAccessibleInterface* iface = face(widget);
        // ASSERT ends the whole test here, since the lines below dereference the interface; the
        // remaining rows are then not run.
        ASSERT_NE(iface, nullptr) << c.what;
        EXPECT_EQ(iface->role(), c.role) << c.what;
        EXPECT_EQ(iface->text(QAccessible::Name), c.name) << c.what;
        QAccessibleActionInterface* actions = iface->actionInterface();
        if (!c.action.isEmpty()) {
            ASSERT_NE(actions, nullptr) << c.what;
            EXPECT_TRUE(actions->actionNames().contains(c.action)) << c.what;
        } else if (actions) {
            // A control without an expected action may still have an action interface, as long as
            // it does not offer a press that would do nothing useful for a bar, a slider or a
            // picture.
            EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction())) << c.what;
        }
        if (c.state) {
            EXPECT_TRUE(c.state(iface->state())) << c.what;
        }
        EXPECT_FALSE(iface->state().invisible) << c.what;
        // Removes the control so that the next row starts on an empty form; iface is invalid from
        // here on.
        delete widget;
    }
}

TEST_F(AccessibleTest, ValuesOfTheBarAndTheSliders)
{
    auto* bar = new CProgress(&form);
    // With animations off, the values read straight after SetPosition do not depend on how far an
    // animation has got.
    bar->Animations()->SetAnimations(false);
    bar->SetMax(80);
    bar->SetPosition(40);
    QAccessibleValueInterface* value = face(bar)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 40);
    EXPECT_EQ(value->maximumValue().toInt(), 80);
    // The text form is a share of the maximum and not the raw position: 40 of 80 reads as "50%",
    // while currentValue stays 40.
    EXPECT_EQ(face(bar)->text(QAccessible::Value), QStringLiteral("50%"));

    auto* bright = new CColorBright(&form);
    // A width of 101 gives the x positions 0 to 100, so the value 25 set below and the marker's X
    // are the same number.
    bright->SetBounds(0, 100, 101, 20);
    bright->show();
    QAccessibleValueInterface* brightness = face(bright)->valueInterface();
    ASSERT_NE(brightness, nullptr);
    // Set through the accessible interface and then read from the control, which proves that the
    // interface moves the real marker and keeps no value of its own.
    brightness->setCurrentValue(25);
    EXPECT_EQ(bright->MarkerPosition().X, 25);
    EXPECT_EQ(brightness->currentValue().toInt(), 25);
    EXPECT_TRUE(face(bright)->text(QAccessible::Value).startsWith(QStringLiteral("Red ")));

    auto* wheel = new CColorWheel(&form);
    wheel->show();
    wheel->SetColor(0xFF0000);  // pure blue: hue 240
    ASSERT_NE(face(wheel)->valueInterface(), nullptr);
    EXPECT_EQ(face(wheel)->valueInterface()->currentValue().toInt(), 240);
    // Colours hold red in the lowest byte and blue in the highest, the reverse of the usual web
    // order: 0x0000FF is pure red, as 0xFF0000 above is pure blue.
    wheel->SetColor(0x0000FF);
    EXPECT_EQ(face(wheel)->text(QAccessible::Value), QStringLiteral("Red 255, Green 0, Blue 0"));
}

// An action must only queue its click. If OnClick ran inside doAction, the caller would be held
// until the handler was done, for instance for as long as a dialog it opened stayed up.
TEST_F(AccessibleTest, PressAndToggleActionsClickAfterTheCallReturns)
{
    auto* button = new CButton(&form);
    int clicks = 0;
    button->OnClick = [&clicks](QObject*) { ++clicks; };
    auto* box = new CCheckBox(&form);
    box->move(0, 60);
    int boxClicks = 0;
    box->OnClick = [&boxClicks](QObject*) { ++boxClicks; };
    auto* label = new plat::Label(&form);
    label->move(0, 120);
    int labelClicks = 0;
    label->OnClick = [&labelClicks](QObject*) { ++labelClicks; };
    ExposeAsButton(label, QStringLiteral("Close"));

    face(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    face(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    face(label)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Still zero because the event loop has not run since the actions; RunUntil below lets the
    // queued clicks arrive.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(RunUntil([&] { return clicks == 1 && boxClicks == 1 && labelClicks == 1; }));
    EXPECT_TRUE(box->Checked());

    // A disabled button does nothing.
    button->SetEnabled(false);
    // The events are processed before the count is checked, otherwise a click that was wrongly
    // queued would go unnoticed.
    face(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

// A button painted on each row: a child of its row, named for it, pressed after the call
// returns and for the row it belongs to; a row that is gone is no longer valid.
TEST_F(AccessibleTest, RowButtonsAreChildrenOfTheirRows)
{
    auto* view = new QListView(&form);
    QList<int> pressed;
    // The row buttons are set up before the view has a model, so the name callback asks the view
    // for its model each time it is called instead of capturing one.
    ExposeRowButtons(view, {[view](int row) { return QStringLiteral("Delete ") + view->model()->index(row, 0).data().toString(); },
                            [](const QRect& row) { return QRect(row.right() - 19, row.top(), 20, row.height()); },
                            [&pressed](int row) { pressed << row; }});
    auto* model = new QStringListModel({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}, view);
    view->setModel(model);
    view->setGeometry(0, 0, 200, 150);
    view->show();

    QAccessibleInterface* list = face(view);
    ASSERT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    QAccessibleInterface* row = list->child(2);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Three"));
    // Child and index must agree both ways, and asking for the same row again must give the same
    // interface, as a client compares and keeps these pointers.
    EXPECT_EQ(list->indexOfChild(row), 2);
    EXPECT_EQ(list->child(2), row);  // one face per row
    QAccessibleInterface* button = row->child(0);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Delete Three"));
    EXPECT_EQ(button->rect().width(), 20);
    EXPECT_EQ(button->rect().right(), row->rect().right());

    // Selection and focus follow the view.
    view->setFocus();
    view->setCurrentIndex(model->index(2, 0));
    EXPECT_TRUE(row->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);

    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // As with the other controls the press is only queued; the callback gets row 2 once the loop
    // runs.
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_TRUE(RunUntil([&] { return pressed == QList<int>{2}; }));

    // Takes away "Two" and "Three" while row and button still point at the faces of "Three". Those
    // objects have to outlive their row, because a client may go on holding them: they answer
    // isValid with false, and a press on them calls nothing.
    model->removeRows(1, 2);
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_FALSE(row->isValid());
    EXPECT_FALSE(button->isValid());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Delivers whatever was posted, so that a late press for the removed row would show up in the
    // list.
    DeliverPosted();
    EXPECT_EQ(pressed, QList<int>{2});
}

// A checkable button reports its checked state and announces a change of it, once.
TEST_F(AccessibleTest, CheckedButtonsAnnounceTheirChange)
{
    auto* button = new CButton(&form);
    // A plain button is not checkable; the first SetAccessibleChecked call makes it so, and
    // setting false later leaves it checkable but unchecked.
    EXPECT_FALSE(face(button)->state().checkable);
    int announced = 0;
    // The event type is tested before the cast, because only a StateChanged event is a
    // QAccessibleStateChangeEvent. changedStates holds the flags that changed and not their new
    // values, so checked is set there for unchecking too, and the count goes from 1 to 2.
    SetAnnouncementObserverForTesting([&](QAccessibleEvent* event) {
        if (event->type() == QAccessible::StateChanged && event->object() == button
            && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
            ++announced;
    });
    SetAccessibleChecked(button, true);
    EXPECT_TRUE(face(button)->state().checkable);
    EXPECT_TRUE(face(button)->state().checked);
    // Setting the value it already has must stay silent, so the count is still 1 afterwards.
    SetAccessibleChecked(button, true);
    EXPECT_EQ(announced, 1);
    SetAccessibleChecked(button, false);
    EXPECT_TRUE(face(button)->state().checkable);
    EXPECT_FALSE(face(button)->state().checked);
    EXPECT_EQ(announced, 2);
    // The observer refers to locals of this test and has to be removed before they go out of
    // scope.
    SetAnnouncementObserverForTesting(nullptr);
}

TEST_F(AccessibleTest, ChangesAreAnnounced)
{
    // Static, so the observer can reach them without capturing anything. They keep their contents
    // between runs of the test, which is why the list is cleared first.
    static QList<std::pair<QAccessible::Event, QObject*>> seen;
    static QAccessible::State changed;
    seen.clear();
    SetAnnouncementObserverForTesting([](QAccessibleEvent* event) {
        seen.append({event->type(), event->object()});
        if (event->type() == QAccessible::StateChanged)
            changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    });
    auto* button = new CButton(&form);
    auto* box = new CCheckBox(&form);
    auto* bar = new CProgress(&form);
    bar->Animations()->SetAnimations(false);
    // Drops whatever was announced while the controls were built, so that each check below sees
    // only the events of the one change before it.
    seen.clear();

    button->SetText(QStringLiteral("Renamed"));
    EXPECT_TRUE(seen.contains(std::make_pair(QAccessible::NameChanged, static_cast<QObject*>(button))));
    seen.clear();
    box->SetChecked(true);
    EXPECT_TRUE(seen.contains(std::make_pair(QAccessible::StateChanged, static_cast<QObject*>(box))));
    // The StateChanged event must also name the right flag; its type alone would not tell a reader
    // what changed.
    EXPECT_TRUE(changed.checked);
    seen.clear();
    bar->SetPosition(30);
    EXPECT_TRUE(seen.contains(std::make_pair(QAccessible::ValueChanged, static_cast<QObject*>(bar))));

    SetAnnouncementObserverForTesting(nullptr);
}

// Tells apart two ways of not being seen: a hidden control is invisible, while one that is shown
// but covered or clipped is offscreen and not invisible.
TEST_F(AccessibleTest, HiddenAndCoveredControlsAreNotShowing)
{
    auto* open = new CButton(&form);
    open->SetBounds(10, 10, 100, 40);
    auto* covered = new CButton(&form);
    covered->SetBounds(10, 100, 100, 40);
    auto* hidden = new CButton(&form);
    hidden->SetBounds(200, 10, 100, 40);
    auto* cover = new plat::Control(&form);
    // Spans x 0 to 200 and y 90 to 170, so it encloses the covered button (y 100 to 140) and stays
    // clear of the open one, which ends at y 50.
    cover->SetBounds(0, 90, 200, 80);
    for (QWidget* w : {static_cast<QWidget*>(open), static_cast<QWidget*>(covered), static_cast<QWidget*>(cover)})
        w->show();
    // Whether a sibling covers another depends on the stacking order, so the cover is put on top
    // explicitly.
    cover->raise();

    EXPECT_FALSE(face(open)->state().offscreen);
    EXPECT_FALSE(face(open)->state().invisible);
    EXPECT_TRUE(face(covered)->state().offscreen);
    EXPECT_FALSE(IsCoveredOrClipped(open));
    EXPECT_TRUE(IsCoveredOrClipped(covered));
    hidden->hide();
    EXPECT_TRUE(face(hidden)->state().invisible);

    // Moved out of its parent's bounds, a control is clipped away.
    open->SetLeft(500);
    // The form is 400 wide, so a left edge at 500 puts the whole button outside it.
    EXPECT_TRUE(face(open)->state().offscreen);
}

TEST_F(AccessibleTest, DialogsAndEditsAreNamed)
{
    form.SetCaption(QStringLiteral("Are you sure?"));
    form.setWindowModality(Qt::ApplicationModal);
    // The form's role follows its modality: made application modal, it reports itself as a dialog
    // named by its caption.
    EXPECT_EQ(face(&form)->role(), QAccessible::Dialog);
    EXPECT_EQ(face(&form)->text(QAccessible::Name), QStringLiteral("Are you sure?"));

    auto* label = new plat::Label(&form);
    label->SetCaption(QStringLiteral("Hex code:"));
    label->SetBounds(10, 10, 80, 20);
    label->show();
    auto* labelled = new QLineEdit(&form);
    labelled->setGeometry(100, 10, 100, 20);
    auto* hinted = new QLineEdit(&form);
    hinted->setGeometry(100, 200, 100, 20);
    hinted->setPlaceholderText(QStringLiteral("Type here a keyword"));
    auto* named = new QLineEdit(&form);
    named->setGeometry(300, 200, 50, 20);
    named->setAccessibleName(QStringLiteral("Own"));
    // Three sources in turn: the first edit starts 10 pixels to the right of the label on the same
    // line and takes its caption, the second has no label beside it and falls back to its
    // placeholder, and the third keeps the name it already had.
    NameEditsByLabels(&form);
    EXPECT_EQ(labelled->accessibleName(), QStringLiteral("Hex code:"));
    EXPECT_EQ(hinted->accessibleName(), QStringLiteral("Type here a keyword"));
    EXPECT_EQ(named->accessibleName(), QStringLiteral("Own"));
    form.setWindowModality(Qt::NonModal);
}

// ---- keyboard ----------------------------------------------------------------------------

TEST_F(AccessibleTest, ArrowsMoveTheWheelTheBarAndWithinAGroup)
{
    auto* wheel = new CColorWheel(&form);
    wheel->show();
    wheel->SetFocusOrThrow();
    const plat::TPoint start = wheel->MarkerPosition();
    QTest::keyClick(wheel, Qt::Key_Right);
    // One key press moves the wheel's marker by 3 pixels and the bar's by 1; Up lowers Y, as y
    // grows downwards.
    EXPECT_EQ(wheel->MarkerPosition().X, start.X + 3);
    QTest::keyClick(wheel, Qt::Key_Up);
    EXPECT_EQ(wheel->MarkerPosition().Y, start.Y - 3);

    auto* bright = new CColorBright(&form);
    bright->SetBounds(0, 120, 101, 20);
    bright->show();
    bright->SetFocusOrThrow();
    bright->ChangeX(50);
    QTest::keyClick(bright, Qt::Key_Left);
    EXPECT_EQ(bright->MarkerPosition().X, 49);
    QTest::keyClick(bright, Qt::Key_Right);
    QTest::keyClick(bright, Qt::Key_Right);
    EXPECT_EQ(bright->MarkerPosition().X, 51);

    // A grid two wide: 0 1 / 2 3 / 4 5, with 3 hidden.
    QList<CButton*> grid;
    for (int i = 0; i < 6; ++i) {
        auto* b = new CButton(&form);
        b->SetBounds(200 + (i % 2) * 100, 150 + (i / 2) * 45, 90, 40);
        b->show();
        grid << b;
    }
    grid[3]->hide();
    MakeArrowGroup(grid, 2);
    grid[0]->SetFocusOrThrow();
    // Traced from button 0: Right goes to 1, Down passes over the hidden 3 to 5, Left to 4, Up to
    // 2. Right from 2 finds only the hidden 3 and stays, Up reaches 0, and another Up at the edge
    // stays there.
    const struct {
        Qt::Key key;
        int focused;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 5}, {Qt::Key_Left, 4}, {Qt::Key_Up, 2},
                 {Qt::Key_Right, 2}, {Qt::Key_Up, 0},   {Qt::Key_Up, 0}};
    for (const auto& step : steps) {
        // Each key goes to the control that has the focus now, so the steps build on each other
        // and one wrong move makes the later ones fail as well.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), grid[step.focused]) << step.focused;
    }
}

// Answers the next modal window with a key typed to its focused control.
void typeIntoModal(Qt::Key key, QString* title = nullptr, QString* focusedCaption = nullptr)
{
    // Has to be called before the modal call, which blocks: the timer then fires inside the
    // dialog's event loop. The pointers are copied into the lambda, so the strings behind them
    // must live until the dialog has closed.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* focused = modal ? modal->focusWidget() : nullptr;
        // The dialog may not be up or focused yet; the timer keeps running and tries again 20 ms
        // later.
        if (!modal || !modal->isVisible() || !focused)
            return;
        // Stopped before the key is sent, so that no later tick can type a second time.
        // deleteLater is used because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        // Both names are read before the key goes out, as the key may close the dialog and take
        // its controls with it.
        if (title)
            *title = QAccessible::queryAccessibleInterface(modal)->text(QAccessible::Name);
        if (focusedCaption)
            *focusedCaption = QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name);
        QTest::keyClick(focused, key);
    });
    timer->start(20);
}

TEST_F(AccessibleTest, QuestionsAnswerEscapeWithTheirCancellingButtonAndStartOnTheDefault)
{
    // Escape gives Cancel where there is one, otherwise No, and in a message with a lone Ok that
    // button. Without a default the focus starts on Yes, or on the only button, and Enter presses
    // it.
    const struct {
        const char* what;
        TMsgDlgButtons buttons;
        std::optional<TMsgDlgBtn> defaultButton;
        Qt::Key key;
        QString focusedFirst;
        int result;
    } cases[] = {
        {"Enter on the default No", mbYesNo, mbNo, Qt::Key_Return, QStringLiteral("No"), plat::mrNo},
        {"Space on the default No", mbYesNo, mbNo, Qt::Key_Space, QStringLiteral("No"), plat::mrNo},
        {"Escape in Yes/No", mbYesNo, std::nullopt, Qt::Key_Escape, QStringLiteral("Yes"), plat::mrNo},
        {"Escape in Yes/No/Cancel", mbYesNoCancel, std::nullopt, Qt::Key_Escape, QStringLiteral("Yes"), plat::mrCancel},
        {"Escape in a message", TMsgDlgButtons{mbOK}, std::nullopt, Qt::Key_Escape, QStringLiteral("Ok"), plat::mrOk},
        {"Enter without a default", mbYesNo, std::nullopt, Qt::Key_Return, QStringLiteral("Yes"), plat::mrYes},
    };
    for (const auto& c : cases) {
        QString title;
        QString focused;
        typeIntoModal(c.key, &title, &focused);
        const int result = KivDialog(QStringLiteral("Are you sure?"), QStringLiteral("Delete it?"), ctQuestion,
                                     c.buttons, {cbprFluentFlat, 0xF4F4F4, false, 0xFFA028, false, true},
                                     c.defaultButton);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(focused, c.focusedFirst) << c.what;
        EXPECT_EQ(title, QStringLiteral("Are you sure?")) << c.what;
    }
}

TEST_F(AccessibleTest, TabGoesThroughADialogsButtonsFromLeftToRight)
{
    QStringList order;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [&order, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->focusWidget())
            return;
        timer->stop();
        timer->deleteLater();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
            // The cast relies on Tab landing on nothing but the dialog's buttons. Without a
            // default button the focus starts on Yes, so three Tabs visit Cancel and No and wrap
            // round to Yes.
            order << static_cast<CButton*>(modal->focusWidget())->Text();
        }
        // Closes the dialog, which lets the blocking KivDialog call below return with the order
        // filled in.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
    });
    timer->start(20);
    KivDialog(QStringLiteral("Discard Changes?"), QStringLiteral("Save?"), ctQuestion, mbYesNoCancel,
              {cbprFluentFlat, 0xF4F4F4, false, 0xFFA028, false, true});
    EXPECT_EQ(order, QStringList({"Cancel", "No", "Yes"}));
}

// ---- the focus mark ----------------------------------------------------------------------

TEST(FocusMarkColourTest, TheMarkStandsOutAtLeastThreeToOne)
{
    // An accent that already reaches a contrast of 3 to 1 must come back untouched, and any other
    // is changed until it does. The last row is the extreme case: accent and background are equal,
    // a ratio of 1.
    const struct {
        plat::TColor accent;
        plat::TColor background;
        bool unchanged;
    } cases[] = {
        {0xD77800, 0xF4F4F4, true},   // the default accent on the light theme
        {0xD77800, 0x202020, true},   // and on the dark one
        {0xF0E0D0, 0xFFFFFF, false},  // a pale accent on white darkens
        {0x401000, 0x1A1A1A, false},  // a dark accent on the dark menu lightens
        {0x808080, 0x808080, false},
    };
    for (const auto& c : cases) {
        const plat::TColor mark = FocusMarkColor(c.accent, c.background);
        EXPECT_GE(ContrastRatio(mark, c.background), 3.0) << std::hex << c.accent;
        EXPECT_EQ(mark == c.accent, c.unchanged) << std::hex << c.accent;
    }
    // Anchors the formula itself: black on white is the largest possible ratio, (1 + 0.05) / (0 +
    // 0.05) = 21.
    EXPECT_NEAR(ContrastRatio(plat::clBlack, plat::clWhite), 21.0, 0.01);
}

TEST_F(AccessibleTest, TabShowsTheFocusMarkAndAClickHidesIt)
{
    // Runs once on a light and once on a dark background; the buttons are deleted at the end of
    // each round so that the next starts with an empty form.
    for (plat::TColor background : {plat::TColor(0xF4F4F4), plat::TColor(0x202020)}) {
        form.SetColor(background);
        auto* first = new CButton(&form);
        first->SetBounds(20, 20, 100, 40);
        auto* second = new CButton(&form);
        second->SetBounds(20, 100, 100, 40);
        first->show();
        second->show();
        first->SetFocusOrThrow();
        QTest::keyClick(first, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), second);
        QWidget* mark = FocusMarkWidget();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->geometry().contains(second->geometry()));
        EXPECT_GE(ContrastRatio(FocusMarkRingColor(), background), 3.0);

        // The ring is on screen in its colour, just outside the button.
        const QImage shot = form.grab().toImage();
        // Samples the top row of the mark above the middle of the button, x = 20 + 50 = 70. The
        // colour is taken from the drawn pixels, so a ring that is computed well but painted
        // wrongly or hidden still fails.
        const plat::TColor ring = ColorAt(shot, second->x() + second->width() / 2, mark->y());
        EXPECT_GE(ContrastRatio(ring, background), 3.0) << std::hex << ring;

        QTest::mouseClick(first, Qt::LeftButton);
        // After a mouse click there is no mark at all, which is reported as a null widget.
        EXPECT_EQ(FocusMarkWidget(), nullptr);
        delete first;
        delete second;
    }
}

TEST_F(AccessibleTest, SpacePressesOnlyOnItsRelease)
{
    auto* button = new CButton(&form);
    button->show();
    int clicks = 0;
    button->OnClick = [&clicks](QObject*) { ++clicks; };
    button->SetFocusOrThrow();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    // While Space is held the button reports itself pressed although no click has happened yet.
    EXPECT_TRUE(face(button)->state().pressed);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    // Focus leaving while Space is held cancels the press.
    auto* other = new CButton(&form);
    other->move(0, 100);
    other->show();
    QTest::keyPress(button, Qt::Key_Space);
    other->SetFocusOrThrow();
    // The release is sent to the button itself even though the focus has moved on, so the count
    // stays at 1 only if losing the focus has already dropped the press.
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
