/*
 * Checks the font picker both by itself and inside the main window: where it is placed and how it
 * is shaped, what it selects when opened, and what reaches the editor when it ends. The first two
 * tests drive a bare TForm2 through Place, Open and OnDone. The others go through the editor,
 * where the result shows in MemoFont and, after a close, in the next window built. The picker
 * hides when it loses the activation, so those tests wait until it is the active window before
 * they work with it.
 */
#include "tavrel/FontPicker.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Label.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QWindow>

using namespace windowtest;
using tavrel::TForm1;
using tavrel::TForm2;

namespace {

// The window with one document open in the editor and the picker opened from it.
std::unique_ptr<TForm1> editorWithPickerOpen()
{
    WriteBytes(Documents("document1.doc"), "Title\r\n0\r\ntext");
    auto form = std::make_unique<TForm1>();
    form->show();
    // Document 0 exists only once the index is built, so opening it has to wait. The checks here
    // are EXPECT because a fatal GoogleTest check cannot stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->Indexed(); }));
    form->UI_Editor->OpenDocument(0, 0);
    form->activateWindow();
    form->UI_Editor->Tl_Font1Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->UI_Editor->FontPicker().isActiveWindow(); }));
    // Tied to the main window, so that a compositor that places windows itself opens it there.
    EXPECT_EQ(form->UI_Editor->FontPicker().windowHandle()->transientParent(), form->windowHandle());
    return form;
}

// A font the platform lists, other than the editor's.
QString someOtherFamily(const QString& editorFace)
{
    for (const QString& family : plat::Fonts::FontFamilies())
        if (family.compare(editorFace, Qt::CaseInsensitive) != 0)
            return family;
    // Empty when no second family is listed; the caller asserts on that before searching the list.
    return {};
}

}  // namespace

TEST(FontPickerTest, PlacedBesideTheMouseOrHeldInsideTheScreen)
{
    TForm2 picker;
    const QRect desktop(0, 0, 1280, 800);
    // An arrow pixel: inside the shape only while the arrow shows.
    const QPoint arrowPixel(30, 20);
    struct Case {
        QPoint mouse;
        QPoint topLeft;
        int labcornWidth;
        bool arrowShown;
    };
    // The picker opens 10 pixels right of and below the mouse and is 500 by 250. Mouse x 770 gives
    // 780, and 780 + 500 = 1280 still fits; x 1200 would end at 1710, so it is held at 1280 - 500
    // = 780. In the same way y 700 becomes 800 - 250 = 550. A held picker loses its arrow, and
    // labcorn widens from 27 to 100.
    const Case cases[] = {
        {{100, 100}, {110, 110}, 27, true},
        {{770, 300}, {780, 310}, 27, true},    // ends exactly at the edge
        {{1200, 300}, {780, 310}, 100, false},  // would pass it
        {{100, 700}, {110, 550}, 100, false},   // would pass the bottom edge
        {{1200, 700}, {780, 550}, 100, false},  // both
    };
    for (const Case& c : cases) {
        picker.Place(c.mouse, desktop);
        EXPECT_EQ(picker.pos(), c.topLeft) << c.mouse.x();
        EXPECT_EQ(picker.labcorn->Width(), c.labcornWidth) << c.mouse.x();
        EXPECT_EQ(picker.ShapeRegion().contains(arrowPixel), c.arrowShown) << c.mouse.x();
        // The strip beside the arrow is see-through, the body is not.
        EXPECT_FALSE(picker.ShapeRegion().contains(QPoint(200, 10)));
        EXPECT_TRUE(picker.ShapeRegion().contains(QPoint(250, 120)));
        // The body's corners are rounded off.
        EXPECT_FALSE(picker.ShapeRegion().contains(QPoint(0, TForm2::StripHeight)));
        EXPECT_FALSE(picker.ShapeRegion().contains(QPoint(TForm2::ClientWidth - 1, TForm2::ClientHeight - 1)));
    }
    EXPECT_EQ(picker.size(), QSize(500, 250));
    EXPECT_EQ(picker.Caption(), QStringLiteral("FontUI"));
}

TEST(FontPickerTest, OpeningSelectsTheEditorsFaceCaseInsensitivelyOrNothing)
{
    TForm2 picker;
    ASSERT_GT(picker.fontsname->count(), 0);
    const QString installed = picker.fontsname->item(0)->text();
    plat::TFont font;
    // Upper case makes the match depend on ignoring case; the check below expects the list's own
    // spelling.
    font.SetName(installed.toUpper());
    font.SetSize(20);
    picker.Open(font);
    ASSERT_NE(picker.fontsname->currentItem(), nullptr);
    EXPECT_EQ(picker.fontsname->currentItem()->text(), installed);
    EXPECT_EQ(picker.FontSize->value(), 20);
    EXPECT_EQ(picker.preview->Font().Size(), 20);
    EXPECT_EQ(picker.FontSize->toolTip(), QStringLiteral("20"));
    // Opening does not preview the selected face.
    EXPECT_EQ(picker.preview->Font().Name(), QStringLiteral("Tahoma"));

    font.SetName(QStringLiteral("No Such Face 123"));
    picker.Open(font);
    EXPECT_TRUE(picker.fontsname->selectedItems().isEmpty());
    // The list taking the focus makes a row current but selects nothing: the preview stays.
    picker.fontsname->setFocus();
    QCoreApplication::processEvents();
    // Qt delivers no focus event to a widget in an inactive window, so one is sent directly.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(picker.fontsname, &focusIn);
    EXPECT_EQ(picker.preview->Font().Name(), QStringLiteral("Tahoma"));
    // Start values that OnDone should not deliver here, so that an empty name can be told from a
    // callback that never ran.
    QString name = QStringLiteral("<none>");
    int size = 0;
    picker.OnDone = [&](const QString& n, int s) {
        name = n;
        size = s;
    };
    QTest::mouseClick(picker.CButton1, Qt::LeftButton);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(size, 20);
    EXPECT_FALSE(picker.isVisible());
}

TEST(FontPickerTest, DoneWith96AppliesAndTheNextStartRestoresIt)
{
    {
        auto form = editorWithPickerOpen();
        TForm2& picker = form->UI_Editor->FontPicker();
        const QString other = someOtherFamily(form->UI_Editor->MemoFont().Name());
        ASSERT_FALSE(other.isEmpty());
        const QList<QListWidgetItem*> items = picker.fontsname->findItems(other, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty());
        // visualItemRect answers in viewport coordinates, so the click goes to the viewport and
        // not to the list.
        QTest::mouseClick(picker.fontsname->viewport(), Qt::LeftButton, {},
                          picker.fontsname->visualItemRect(items.first()).center());
        picker.FontSize->setValue(96);
        EXPECT_EQ(picker.preview->Font().Name(), other);
        QTest::mouseClick(picker.CButton1, Qt::LeftButton);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(form->UI_Editor->MemoFont().Size(), 96);
        EXPECT_EQ(form->UI_Editor->MemoFont().Name(), other);
        EXPECT_EQ(form->UI_Editor->Memo->font().family(), other);
        EXPECT_TRUE(form->close());
    }
    // The first window is closed and destroyed by now. This one is never shown, so the size has to
    // come from the settings read during construction.
    TForm1 next;
    EXPECT_EQ(next.UI_Editor->MemoFont().Size(), 96);
}

TEST(FontPickerTest, EnterIsDoneAndLosingActivationAppliesNothing)
{
    auto form = editorWithPickerOpen();
    TForm2& picker = form->UI_Editor->FontPicker();
    const plat::TFont before = form->UI_Editor->MemoFont();
    picker.fontsname->setCurrentRow(0);
    picker.FontSize->setValue(50);
    // A click in the main window takes the activation away.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isVisible(); }));
    EXPECT_EQ(form->UI_Editor->MemoFont().Size(), before.Size());
    EXPECT_EQ(form->UI_Editor->MemoFont().Name(), before.Name());

    form->UI_Editor->Tl_Font1Click();
    // The reference taken at the first opening is still in use, so the second opening has to show
    // the same picker object again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isActiveWindow(); }));
    picker.FontSize->setValue(40);
    QTest::keyClick(&picker, Qt::Key_Return);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(form->UI_Editor->MemoFont().Size(), 40);
}
