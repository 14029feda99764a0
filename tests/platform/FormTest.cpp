/*
 * Exercises the life of a form: running it modally, closing it, asking CloseQuery, passing dialog
 * keys to its controls, and its colour and frame buttons. ShowModal blocks in its own event loop,
 * so whatever is to happen during it is set up beforehand and fired by a timer inside that loop.
 * The dialog key handler and the error box are shared by the whole program; the helpers that
 * replace them put a default back when they are destroyed, so that later tests don't call into
 * dead objects.
 */
#include "platform/Control.h"
#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Style.h"
#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace plat;

namespace {

// Calls `action` once `form` is the application's modal window.
class WhenModal : public QObject {
public:
    // Has to be created before ShowModal is called, because the polling timer fires in the modal
    // event loop. The form pointer is only compared, never followed, so the form may be deleted by
    // the action.
    WhenModal(QWidget* form, std::function<void()> action) : form_(form), action_(std::move(action))
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QApplication::activeModalWidget() == form_) {
                // Stopped before the action runs, so that the action happens once even if it takes
                // longer than the interval or runs an event loop of its own.
                timer_.stop();
                action_();
            }
        });
        timer_.start();
    }

private:
    QWidget* form_;
    std::function<void()> action_;
    QTimer timer_;
};

// A form whose close query answers from a script and counts its calls.
class QueryForm : public Form {
public:
    std::function<bool()> answer = [] { return true; };
    int queries = 0;

    bool CloseQuery() override
    {
        // Counted before the answer is asked for, so a script that reads the counter sees 1 during
        // the first query.
        ++queries;
        return answer();
    }
};

// Records what reaches the error box during a test.
class FormErrorBoxProbe {
public:
    FormErrorBoxProbe()
    {
        Application::Instance()->SetErrorBox([this](const QString& message) { messages << message; });
    }
    // The installed handler captures this object, so it must be removed before the object goes
    // away.
    ~FormErrorBoxProbe() { Application::Instance()->SetErrorBox(nullptr); }
    QStringList messages;
};

}  // namespace

TEST(Form, ShowModalReturnsTheResultOfTheClickedButton)
{
    Form form;
    auto* ok = new QPushButton("OK", &form);
    auto* cancel = new QPushButton("Cancel", &form);
    // Without a layout both buttons start in the top left corner; the move keeps Cancel from
    // covering OK.
    cancel->move(0, 40);
    QObject::connect(ok, &QPushButton::clicked, [&] { form.SetModalResult(mrYes); });
    QObject::connect(cancel, &QPushButton::clicked, [&] { form.SetModalResult(mrCancel); });

    testsupport::ModalAnswer answer("OK");
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_TRUE(answer.answered());
    // The result stays readable after the form has closed and is no longer modal.
    EXPECT_EQ(form.ModalResult(), mrYes);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Modal());

    testsupport::ModalAnswer again("Cancel");  // a second run starts from mrNone
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(again.answered());
}

TEST(Form, ClosingAModalFormGivesCancel)
{
    Form form;
    WhenModal closer(&form, [&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, CloseQueryCanKeepTheFormOpen)
{
    QueryForm form;
    // The first query sees 1 and refuses, the second sees 2 and agrees.
    form.answer = [&] { return form.queries > 1; };
    WhenModal first(&form, [&] {
        form.SetModalResult(mrOk);  // refused: the form stays and the result is reset
        // The delay lets the modal loop handle the refused result before it is inspected. The
        // second result, mrRetry, then passes the query and is what ShowModal returns.
        QTimer::singleShot(20, &form, [&] {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ModalResult(), mrNone);
            form.SetModalResult(mrRetry);
        });
    });
    EXPECT_EQ(form.ShowModal(), mrRetry);
    EXPECT_EQ(form.queries, 2);

    // Not modal: closing asks the same question.
    form.queries = 0;
    form.answer = [] { return false; };
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.answer = [] { return true; };
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    // The refused and the accepted close each asked once.
    EXPECT_EQ(form.queries, 2);
}

TEST(Form, ExceptionsFromTheCloseQueryKeepTheFormOpen)
{
    FormErrorBoxProbe errors;
    QueryForm form;
    // The queries run through three cases: the first aborts, the second throws an ordinary error
    // and the third agrees. An exception counts as a refusal, so the form stays open until the
    // third close.
    form.answer = [&]() -> bool {
        if (form.queries == 1)
            Abort();
        if (form.queries == 2)
            throw EInOutError("Cannot write to the settings file");
        return true;
    };
    form.show();
    EXPECT_FALSE(form.close());  // EAbort: silent
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_FALSE(form.close());  // any other error: reported
    EXPECT_EQ(errors.messages, QStringList{"Cannot write to the settings file"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.close());
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST(Form, ModalResultOutsideShowModalOnlyStoresIt)
{
    Form form;
    form.show();
    form.SetModalResult(mrOk);
    // Gives a close that the result might have queued the chance to run, so that the visibility
    // check after it means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_THROW(form.ShowModal(), Exception);  // already visible
}

TEST(Form, DestroyedWhileModalEndsShowModal)
{
    auto* form = new Form;
    // The deferred delete is carried out inside the modal loop, so ShowModal must return without
    // touching the form's members. The form is gone afterwards and must not be deleted again here.
    WhenModal destroyer(form, [&] { form->deleteLater(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

namespace {

struct DialogKeyCall {
    QString control;
    int charCode;
    Qt::KeyboardModifiers modifiers;
};

// Replaces the program's dialog key handler with one that logs each control it is asked about and
// accepts the key only for the control named in taker. The children belong to the form. Their
// creation order is part of the tests: edit, first, panel, inner inside panel, last, memo.
class DialogKeys : public testing::Test {
protected:
    DialogKeys()
    {
        edit = new QLineEdit(&form);
        edit->setObjectName("edit");
        auto* first = new QPushButton("first", &form);
        first->setObjectName("first");
        auto* panel = new QWidget(&form);
        panel->setObjectName("panel");
        auto* inner = new QPushButton("inner", panel);
        inner->setObjectName("inner");
        auto* last = new QPushButton("last", &form);
        last->setObjectName("last");
        memo = new QPlainTextEdit(&form);
        memo->setObjectName("memo");
        SetDialogKeyHandler([this](QWidget* control, int charCode, Qt::KeyboardModifiers modifiers) {
            calls.append({control->objectName(), charCode, modifiers});
            return control->objectName() == taker;
        });
    }
    // Runs before the members are destroyed, so the handler that captures this object is replaced
    // while the call list still exists.
    ~DialogKeys() override { SetDialogKeyHandler(OfferDialogKey); }

    QStringList offeredTo() const
    {
        QStringList names;
        for (const DialogKeyCall& call : calls)
            names << call.control;
        return names;
    }

    Form form;
    QLineEdit* edit;
    QPlainTextEdit* memo;
    QString taker;
    QList<DialogKeyCall> calls;
};

}  // namespace

TEST_F(DialogKeys, EnterTheFocusedControlDeclinedGoesToTheControlsInCreationOrder)
{
    taker = "inner";
    QTest::keyClick(edit, Qt::Key_Return);
    // QLineEdit lets Enter pass, so the form offers it to the edit first and then to the others. A
    // container's children come right after it, which puts inner before last, and asking stops at
    // the control that takes the key. The edit isn't asked a second time.
    EXPECT_EQ(offeredTo(), (QStringList{"edit", "first", "panel", "inner"}));
    EXPECT_EQ(calls.first().charCode, 13);
    EXPECT_EQ(calls.first().modifiers, Qt::NoModifier);
}

TEST_F(DialogKeys, EscapeAndModifiersArePassedOn)
{
    taker = "nobody";
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first().charCode, 27);
    EXPECT_TRUE(offeredTo().contains("memo"));  // nobody took it: every control was asked

    calls.clear();
    QTest::keyClick(edit, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first().charCode, 13);
    // Enter on the keypad also arrives as 13, and the keypad modifier is dropped while Shift is
    // kept.
    EXPECT_EQ(calls.first().modifiers, Qt::ShiftModifier);
}

TEST_F(DialogKeys, AKeyTheFocusedControlUsesIsNoDialogKey)
{
    taker = "first";
    // A QPlainTextEdit consumes Enter by inserting a line break, so the key never reaches the
    // form.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(memo->toPlainText(), "\n");
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_TRUE(calls.isEmpty());
}

TEST(Form, ColorPaintsTheBackgroundThatControlsRead)
{
    Form form;
    EXPECT_EQ(form.Color(), clBtnFace);
    auto* child = new QWidget(&form);
    form.SetColor(0x3020F0);
    EXPECT_EQ(form.Color(), TColor(0x3020F0));
    EXPECT_TRUE(form.autoFillBackground());
    // A TColor keeps red in its lowest byte: 0x3020F0 is red F0, green 20 and blue 30, the reverse
    // of the usual RGB notation.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xF0, 0x20, 0x30));
    EXPECT_EQ(ParentFormColor(child), TColor(0x3020F0));
    EXPECT_EQ(GetParentForm(child), &form);
    QWidget loose;
    EXPECT_EQ(GetParentForm(&loose), nullptr);

    form.SetCaption("Uninstall");
    EXPECT_EQ(form.windowTitle(), "Uninstall");
}

TEST(Form, BorderIconsChooseTheFrameButtons)
{
    const struct {
        TBorderIcons icons;
        bool close, minimize, maximize;
    } cases[] = {
        {0, false, false, false},
        {biSystemMenu, true, false, false},
        {biMinimize | biMaximize, false, false, false},  // nothing without the system menu
        {biSystemMenu | biMinimize, true, true, false},
        {biSystemMenu | biMinimize | biMaximize, true, true, true},
    };
    Form form;
    EXPECT_EQ(form.BorderIcons(), biSystemMenu | biMinimize | biMaximize);
    // Qt hides a window when its flags change, so the form is shown first and each case checks
    // that SetBorderIcons leaves it visible.
    form.show();
    for (const auto& c : cases) {
        form.SetBorderIcons(c.icons);
        const Qt::WindowFlags flags = form.windowFlags();
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.close) << int(c.icons);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimize) << int(c.icons);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximize) << int(c.icons);
        EXPECT_TRUE(form.isVisible());
        // The set is returned as it was given, even where the frame shows none of its buttons.
        EXPECT_EQ(form.BorderIcons(), c.icons);
    }
}

TEST(FormDialogKeys, ReachTheKitControlsWhenAnEditLetsEnterPass)
{
    // The application registers the kit's controls with the forms at start.
    struct Taker : CustomControl {
        using CustomControl::CustomControl;
        bool DialogKey(int charCode, TShiftState) override
        {
            received.append(charCode);
            return true;
        }
        QList<int> received;
    };
    Form form;
    auto* edit = new QLineEdit(&form);
    auto* taker = new Taker(&form);
    // QLineEdit leaves both Enter and Escape unhandled, so both keys travel on to the form and
    // from there to the taker.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(taker->received, (QList<int>{13, 27}));
}
