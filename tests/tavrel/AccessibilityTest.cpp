/*
 * Drives the main window through its pages, editor and tools and checks what a screen reader or a
 * keyboard user would meet: names, roles, states, announcements, focus moves and the Escape key.
 * The fixture gives each test a fresh window over one document, Shopping.txt. Page and tool
 * changes start animations, so settle() runs them out before the tests look at geometry,
 * visibility or focus. A general sweep over the shown controls covers every page and tool, and the
 * other tests pin down single names and behaviours.
 */
#include "WindowFixture.h"
#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/ColorBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorWheel.h"
#include "kiv/FocusMark.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "tavrel/DocumentIndex.h"
#include "support/ModalAnswer.h"
#include "tavrel/EditorPage.h"
#include "tavrel/FontPicker.h"
#include "tavrel/HomePage.h"
#include "tavrel/SideMenu.h"
#include "tavrel/TitleBar.h"
#include "tavrel/ToolsPage.h"
#include "tavrel/tools/ColorPicker.h"
#include "tavrel/tools/KeyPressDetector.h"
#include "tavrel/tools/ToolEdit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include <optional>

using namespace windowtest;
using tavrel::TForm1;

namespace {

// The role a control of this kind must have; none for a kind that should take no focus.
std::optional<QAccessible::Role> fittingRole(const QWidget* w)
{
    // The first match decides, and a kind that matches nothing fails the sweep in
    // expectNamedAndFitting, so a new kind of interactive control needs a case here.
    if (qobject_cast<const kiv::CCheckBox*>(w))
        return QAccessible::CheckBox;
    if (qobject_cast<const kiv::CColorWheel*>(w) || qobject_cast<const kiv::CColorBright*>(w) ||
        qobject_cast<const QSlider*>(w))
        return QAccessible::Slider;
    // The property marks widgets that act as buttons without being a CButton. Its mere presence
    // counts: isValid() is true even when the value set is false.
    if (qobject_cast<const kiv::CButton*>(w) || w->property("kivAccessibleButton").isValid())
        return QAccessible::Button;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return QAccessible::EditableText;
    if (qobject_cast<const QListView*>(w))
        return QAccessible::List;
    if (qobject_cast<const kiv::CColorBox*>(w))
        return QAccessible::Graphic;
    return std::nullopt;
}

// Icon fonts place their glyphs in the private use areas, which a reader cannot speak.
bool hasPrivateUse(const QString& text)
{
    // toUcs4 joins surrogate pairs, so a code point such as U+F0000 is tested as one value and not
    // as two halves that both miss the ranges. U+E000 is caught, while an ordinary sign such as
    // U+00D7 passes.
    for (char32_t c : text.toUcs4()) {
        if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000)
            return true;
    }
    return false;
}

// One letter or digit is enough. An empty name fails, and so does one made of signs alone, such as
// "×".
bool hasWords(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Every control a user can reach by Tab or press through a reader, shown on `window` now.
QList<QWidget*> interactiveShown(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisible() stays true for a widget that lies under another one or has no area, so size
        // and covering are tested as well.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || kiv::IsCoveredOrClipped(w))
            continue;
        // TabFocus is one bit that StrongFocus and WheelFocus contain too, hence the mask; a
        // widget with ClickFocus is no Tab stop.
        const bool tabStop = (w->focusPolicy() & Qt::TabFocus) && w->isEnabled();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // Takes in controls outside the Tab order that a reader can still press.
        const bool pressable = iface && iface->actionInterface() &&
                               iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        if (tabStop || pressable)
            found << w;
    }
    return found;
}

// Each visible interactive control has a clean name with words in it and the role of its kind.
void expectNamedAndFitting(QWidget* window, const QString& where)
{
    const QList<QWidget*> controls = interactiveShown(window);
    // Without this, a page that never came up would pass with nothing checked.
    EXPECT_FALSE(controls.isEmpty()) << where.toStdString();
    for (QWidget* w : controls) {
        const std::string what = where.toStdString() + " / " + w->metaObject()->className() + " " +
                                 w->objectName().toStdString();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // A failed ASSERT here leaves only this helper: the remaining controls of the page go
        // unchecked, but the calling test carries on with its next page.
        ASSERT_NE(iface, nullptr) << what;
        const QString name = iface->text(QAccessible::Name);
        EXPECT_TRUE(hasWords(name)) << what << " is named \"" << name.toStdString() << "\"";
        EXPECT_FALSE(hasPrivateUse(name)) << what;
        // simplified() trims the ends and turns each run of white space into one space, so a name
        // with a line break or a doubled space fails.
        EXPECT_EQ(name, name.simplified()) << what;
        const std::optional<QAccessible::Role> role = fittingRole(w);
        ASSERT_TRUE(role.has_value()) << what << " takes the focus but is no control";
        EXPECT_EQ(iface->role(), *role) << what;
        EXPECT_FALSE(iface->state().invisible || iface->state().offscreen) << what;
    }
}

// Holds the window and a borrowed pointer to its side menu, which is valid only as long as the
// window is.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the window is made, so the document is already there when the window
        // starts; a test that adds a file later has to index again.
        WriteBytes(Documents(QStringLiteral("Shopping.txt")), "milk\r\neggs\r\n");
        form = WindowOver({});
        form->activateWindow();
        // The focus checks need an active window, since without one QApplication::focusWidget()
        // has nothing to report.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        menu = form->MenuBar;
        settle();
    }
    // Runs the page animations to their end.
    void settle()
    {
        // The menu's animation goes first, then the tools page's two. The last line delivers the
        // events that these steps left posted.
        RunTicks(menu->AnimFast, [&] { menu->AnimFastTimer(); });
        tavrel::TToolsPage& tools = *form->UI_Tools;
        RunTicks(tools.ToolAnim, [&] { tools.ToolAnimTimer(); });
        RunTicks(tools.ToolBackAnim, [&] { tools.ToolBackAnimTimer(); });
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TForm1> form;
    tavrel::TSideMenu* menu = nullptr;
};

TEST_F(AccessibilityTest, EveryShownControlOnEveryPageHasACleanNameAndAFittingRole)
{
    // The buttons belong to a window, so the table holds functions that look them up in the form.
    const struct {
        const char* page;
        std::function<kiv::CButton*(TForm1&)> button;
    } pages[] = {
        {"Home", [](TForm1& f) { return f.MenuBar->Home_1; }},
        {"Documents", [](TForm1& f) { return f.MenuBar->Documents_1; }},
        {"Tools", [](TForm1& f) { return f.MenuBar->Tools_1; }},
        {"About", [](TForm1& f) { return f.MenuBar->About_1; }},
        {"Settings", [](TForm1& f) { return f.MenuBar->Settings_1; }},
    };
    for (const auto& page : pages) {
        form->MenuClick(page.button(*form));
        settle();
        expectNamedAndFitting(form.get(), QString::fromLatin1(page.page));
    }

    // The editor with a document open.
    form->MenuClick(menu->Documents_1);
    form->UI_Editor->OpenDocument(0, 0);
    settle();
    ASSERT_TRUE(form->UI_Editor->isVisible());
    expectNamedAndFitting(form.get(), QStringLiteral("Editor"));

    // Each tool, open over the grid.
    form->MenuClick(menu->Tools_1);
    tavrel::TToolsPage& tools = *form->UI_Tools;
    // Each round starts from the grid and returns to it through the back button, so one tool is
    // never opened on top of another.
    for (kiv::CButton* tool : tools.ToolButtons()) {
        tools.ToolClick(tool);
        settle();
        expectNamedAndFitting(form.get(), QStringLiteral("Tool ") + tool->Text());
        // The grid under the tool is neither shown to readers nor a Tab stop.
        for (kiv::CButton* covered : tools.ToolButtons()) {
            // A grid button passes if it is hidden, or is no Tab stop, or is covered; it fails
            // only when it is shown, reachable by Tab and uncovered all at once.
            EXPECT_FALSE(covered->isVisible() && (covered->focusPolicy() & Qt::TabFocus) &&
                         !kiv::IsCoveredOrClipped(covered))
                << covered->objectName().toStdString();
        }
        tools.toolbackClick(tools.toolback);
        settle();
    }
}

TEST_F(AccessibilityTest, CaptionButtonsAndRowsAreNamedForReaders)
{
    tavrel::TTitleBar& bar = *form->TitleBar;
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {bar.Menu_M, "Minimize"},
        {bar.Menu_MA, "Maximize"},
        {bar.Menu_C, "Close"},
        {menu->Home_1, "Home"},
        {menu->Documents_1, "Documents"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control);
        EXPECT_EQ(iface->role(), QAccessible::Button) << c.name;
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // The main window is a window named by its caption.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->text(QAccessible::Name), QStringLiteral("Tavrel"));

    // Maximised, the middle one reads "Restore".
    form->showMaximized();
    bar.FormCanResize();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar.Menu_MA)->text(QAccessible::Name), QStringLiteral("Restore"));
    form->showNormal();

    // A document row is named by its title.
    form->MenuClick(menu->Documents_1);
    settle();
    QListView* list = form->UI_Documents->DocList;
    QAccessibleInterface* listFace = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listFace, nullptr);
    ASSERT_EQ(form->DocumentIndex->docs().size(), 1);
    const QString title = form->DocumentIndex->docs()[0].name;
    // An empty title would match a row that has no name, and the search below would then prove
    // nothing.
    ASSERT_FALSE(title.isEmpty());
    bool rowNamed = false;
    // Looks through all children and skips null ones, so the check does not depend on the index at
    // which the list exposes its row.
    for (int i = 0; i < listFace->childCount(); ++i) {
        QAccessibleInterface* row = listFace->child(i);
        if (row && row->text(QAccessible::Name) == title)
            rowNamed = true;
    }
    EXPECT_TRUE(rowNamed) << title.toStdString();
}

// The "×" of a row is a push button inside the row, named for its document, whose press asks
// and deletes that document, as a click on it does.
TEST_F(AccessibilityTest, ARowsDeleteGlyphIsAButtonOfThatRow)
{
    WriteBytes(Documents(QStringLiteral("Tickets.txt")), "train\r\n");
    // The window was built before Tickets.txt was written, so the index has to be refreshed before
    // the page shows two rows.
    form->DocumentIndex->IndexDocuments();
    form->MenuClick(menu->Documents_1);
    settle();
    tavrel::TDocList* list = form->UI_Documents->DocList;
    QAccessibleInterface* listFace = QAccessible::queryAccessibleInterface(list);
    ASSERT_EQ(listFace->childCount(), 2);
    QStringList titles;
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* row = listFace->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        // These checks walk the tree both ways and compare interface pointers, so list, row and
        // button must hand back the same objects on repeated queries, not fresh ones with equal
        // content.
        EXPECT_EQ(row->parent(), listFace);
        ASSERT_EQ(row->childCount(), 1);
        QAccessibleInterface* button = row->child(0);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->parent(), row);
        EXPECT_EQ(row->indexOfChild(button), 0);
        EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Delete ") + row->text(QAccessible::Name));
        // Where the glyph is painted, inside its row.
        const QRect glyph = tavrel::TDocList::ClearGlyphRect(list->visualRect(list->model()->index(i, 0)));
        // visualRect() is in viewport coordinates while accessible rectangles are in screen
        // coordinates, so the glyph's corner is mapped and its size kept.
        EXPECT_EQ(button->rect(), QRect(list->viewport()->mapToGlobal(glyph.topLeft()), glyph.size()));
        EXPECT_TRUE(row->rect().contains(button->rect()));
        // childAt() also takes screen coordinates, so the centre of the button's own rectangle can
        // be passed straight in.
        EXPECT_EQ(row->childAt(button->rect().center().x(), button->rect().center().y()), button);
        EXPECT_FALSE(button->state().offscreen || button->state().invisible);
        titles << row->text(QAccessible::Name);
    }
    EXPECT_EQ(titles.size(), 2);
    // Two different titles are what lets the check after the deletion tell which document was
    // left.
    EXPECT_NE(titles[0], titles[1]);

    // Pressing the second row's button deletes that document and no other.
    QAccessibleInterface* second = listFace->child(1)->child(0);
    ASSERT_TRUE(second->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Copied now, because the rows are numbered anew once one is deleted.
    const QString kept = titles[0];
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits for both the answered question and the shrunken index, since the answer alone does not
    // show that the deletion has been carried out.
    ASSERT_TRUE(RunUntil([&] { return yes.answered() && form->DocumentIndex->docs().size() == 1; }));
    EXPECT_EQ(form->DocumentIndex->docs()[0].name, kept);
    EXPECT_EQ(listFace->childCount(), 1);
    // The interfaces are fetched again from the list, as the one held in `second` belonged to the
    // deleted row. The name shows that the remaining button now speaks for the kept document.
    EXPECT_EQ(listFace->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("Delete ") + kept);
}

// The side menu's current page is its checked entry, and a change of page is announced.
TEST_F(AccessibilityTest, TheCurrentPageIsTheCheckedMenuEntry)
{
    const QList<kiv::CButton*> pages = {menu->Home_1, menu->Documents_1, menu->Tools_1, menu->About_1,
                                        menu->Settings_1};
    // Demands exactly one checked page: every entry must be checkable, and checked only if it is
    // the current one. Menu_1 stands for no page, so it must not be checkable at all.
    const auto expectChecked = [&](kiv::CButton* current) {
        for (kiv::CButton* page : pages) {
            const QAccessible::State state = QAccessible::queryAccessibleInterface(page)->state();
            EXPECT_TRUE(state.checkable) << page->objectName().toStdString();
            EXPECT_EQ(bool(state.checked), page == current) << page->objectName().toStdString();
        }
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(menu->Menu_1)->state().checkable);
    };
    expectChecked(menu->Home_1);

    QList<QObject*> announced;
    // The observer writes into the local list by reference, so it must be removed before this test
    // returns. The loop below uses EXPECT and not ASSERT, which keeps an early return from
    // skipping that removal.
    kiv::SetAnnouncementObserverForTesting([&](QAccessibleEvent* event) {
        // changedStates() tells which bits changed, not their new values, so the entry that loses
        // the check is recorded as well as the one that gains it.
        if (event->type() == QAccessible::StateChanged
            && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
            announced << event->object();
    });
    // Home is current at the start, so beginning with Documents makes every step a real change of
    // page.
    for (kiv::CButton* page : {menu->Documents_1, menu->Settings_1, menu->Home_1}) {
        announced.clear();
        // The old entry has to be found before the click moves the check away from it.
        kiv::CButton* before = nullptr;
        for (kiv::CButton* p : pages) {
            if (QAccessible::queryAccessibleInterface(p)->state().checked)
                before = p;
        }
        form->MenuClick(page);
        settle();
        expectChecked(page);
        // Going from Home to Documents gives two events, one for each. A third would mean that an
        // entry was announced twice or that an uninvolved one was announced.
        EXPECT_EQ(announced.size(), 2) << page->objectName().toStdString();
        EXPECT_TRUE(announced.contains(page));
        EXPECT_TRUE(announced.contains(before));
    }
    kiv::SetAnnouncementObserverForTesting(nullptr);
}

TEST_F(AccessibilityTest, TheColourPickersChannelBoxesHaveTheirOwnNames)
{
    form->MenuClick(menu->Tools_1);
    tavrel::TToolsPage& tools = *form->UI_Tools;
    tools.ToolClick(tools.Tool_1);
    // One settle() is enough for both the page change and the opening of the tool, as it runs the
    // menu's animation and the tools page's.
    settle();
    tavrel::TColorPickerTool& picker = *tools.ColorPick;
    ASSERT_TRUE(picker.isVisible());
    const struct {
        QWidget* box;
        const char* name;
    } boxes[] = {{picker.ClrR, "Red"}, {picker.ClrG, "Green"}, {picker.ClrB, "Blue"}, {picker.ColorDEc, "Decimal Color"}};
    // The names are compared exactly, because the boxes share one role and a reader's user can
    // tell them apart only by name.
    for (const auto& b : boxes) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(b.box);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(b.name));
        EXPECT_EQ(face->role(), QAccessible::EditableText);
    }
}

TEST_F(AccessibilityTest, TabFollowsReadingOrderOnHomeAndSkipsTheIndicator)
{
    // The indicator is only decoration beside the entries, so a Tab stop on it would be an empty
    // one.
    EXPECT_FALSE(menu->Indic->focusPolicy() & Qt::TabFocus);
    tavrel::THomePage& home = *form->UI_Home;
    home.searchbox->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        // Each key goes to whichever widget has the focus at that moment. The name is noted after
        // the key, so the list begins with the stop that follows the search box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The result list is hidden while nothing was searched.
    EXPECT_EQ(order.first(), QStringLiteral("StartSearch"));
    EXPECT_EQ(order[1], QStringLiteral("ViewTools"));
}

TEST_F(AccessibilityTest, KeyboardReachesPagesAndToolsAndLeavesTheKeyBox)
{
    // Down the side menu with the arrows, Enter on Tools.
    menu->Home_1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu->Home_1, Qt::Key_Down);
    // ASSERT and not EXPECT, because the next key is sent to this very widget and would prove
    // nothing if the focus were elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), menu->Documents_1);
    QTest::keyClick(menu->Documents_1, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), menu->Tools_1);
    QTest::keyClick(menu->Tools_1, Qt::Key_Space);
    settle();
    ASSERT_TRUE(form->UI_Tools->isVisible());

    // Into the grid, across to the key press detector, open it with Enter.
    tavrel::TToolsPage& tools = *form->UI_Tools;
    tools.Tool_1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tools.Tool_1, Qt::Key_Down);
    // Down leads from Tool_1 to Tool_3 and not to Tool_2, so the arrows follow the layout of the
    // grid and not the numbering.
    ASSERT_EQ(QApplication::focusWidget(), tools.Tool_3);
    QTest::keyClick(tools.Tool_3, Qt::Key_Return);
    settle();
    ASSERT_TRUE(tools.KeyPress->isVisible());
    // Opening a tool hides the grid button that had the focus, so the focus must move to a control
    // that is still in use, here the way back.
    EXPECT_EQ(QApplication::focusWidget(), tools.toolback);
    EXPECT_NE(kiv::FocusMarkWidget(), nullptr);

    // The box takes every key, Escape too; a second Escape soon after leaves it.
    tavrel::TToolEdit* box = tools.KeyPress->KeyTestRead;
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Tab);
    // Tab is the key that would normally move on, so keeping the focus here shows that the box
    // takes it as input.
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(tools.KeyPress->isVisible());
    // The first Escape is reported like any other key and closes nothing.
    EXPECT_TRUE(tools.KeyPress->KeyResult->Caption().endsWith(QStringLiteral("ESCAPE")));
    // Sent directly after the first, so the two count as a pair. It gives up the box's focus only;
    // the tool itself stays open.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_NE(QApplication::focusWidget(), box);
    EXPECT_TRUE(tools.KeyPress->isVisible());
    EXPECT_TRUE(tools.KeyPress->KeyLeaveHint->isVisible());
    EXPECT_TRUE(tools.KeyPress->KeyLeaveHint->Caption().contains(QStringLiteral("Esc")));

    // Escape outside the box closes the tool, back to its grid button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(tools.ToolsHolder->isVisible());
    // The focus returns to the button that opened the tool, so a keyboard user continues from the
    // same place in the grid.
    EXPECT_EQ(QApplication::focusWidget(), tools.Tool_3);
}

TEST_F(AccessibilityTest, EscapeClosesTheFontPicker)
{
    // A picker of the test's own, separate from the fixture's window, so no page has to be opened
    // first.
    tavrel::TForm2 picker;
    picker.Open(plat::TFont(QStringLiteral("Segoe UI"), 12));
    // Showing and closing are both waited for through the event loop, so the test holds whether
    // they happen at once or only after queued events.
    ASSERT_TRUE(RunUntil([&] { return picker.isVisible(); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Name), QStringLiteral("Font Options"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker)->role(), QAccessible::Dialog);
    picker.activateWindow();
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_TRUE(RunUntil([&] { return !picker.isVisible(); }));
}

}  // namespace
