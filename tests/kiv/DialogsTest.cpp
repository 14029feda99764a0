/*
 * Tests the message and input dialogs of the kit by opening them for real and comparing their
 * layout, colours and results with computed values. The dialog calls block, so a test first sets
 * up its helpers: a DialogProbe, which copies the look of the dialog into a DialogShot as it is
 * shown, and a ModalAnswer or OnModal, which ends it. The call then returns, and the test compares
 * the snapshot with sizes derived from the character size of the default font. The accent state,
 * the beep hook, the system version and the global preset switch are shared by the whole process,
 * so each is put back by the fixture or by a scope object.
 */
#include "kiv/Dialogs.h"

#include "kiv/ColorUtilities.h"
#include "kiv/Components.h"
#include "kiv/StandardIcons.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Shell.h"
#include "platform/Style.h"
#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>

using namespace kiv;
using plat::TColor;

namespace {

// Take() fills this from a brace list in field order, so a field added or moved here must be added
// or moved there too.
struct ButtonShot {
    QString Caption;
    int ModalResult = 0;
    CButtonIcon Icon = cicNone;
    QRect Geometry;
    TColor Pen = 0;
    bool FormSynced = false;
    CButtonPreset Kind = cbprCustom;
    bool IsDefault = false;
    bool IsCancel = false;
    TColor Corner = 0;  // the painted top-left pixel
};

// What a dialog looked like the moment it was shown.
struct DialogShot {
    bool Seen = false;
    QSize Size;
    bool Frameless = false;
    plat::TBorderIcons BorderIcons = 0;
    TColor FormColor = 0;
    TColor FormText = 0;
    QList<ButtonShot> Buttons;  // in creation order
    QRect Message;
    QString MessageText;
    TColor MessageColor = 0;
    QRect Icon;
    KivIconType IconKind = ciconNone;
    bool FooterVisible = false;
    TColor FooterColor = 0;
    QRect Footer;
    bool HasStrip = false;
    bool HasCloseGlyph = false;
    QImage Strip;
    QRect Prompt;
    QRect Edit;
    QRect Geometry;        // the window on the screen
    // Kept only to be compared with another pointer; the dialog's window may be gone by the time a
    // test looks at the shot.
    QWindow* TransientParent = nullptr;  // the window the dialog is tied to
    QRect MessageShown;    // the part of the message the window shows, in window coordinates
    bool MessageScrolls = false;
    QLineEdit::EchoMode Echo = QLineEdit::Normal;
    TColor EditBase = 0;

    // Returns the first button with this caption, or null, so callers check the result before
    // using it. The pointer leads into Buttons and holds only while that list is unchanged.
    const ButtonShot* button(const QString& caption) const
    {
        for (const ButtonShot& b : Buttons) {
            if (b.Caption == caption)
                return &b;
        }
        return nullptr;
    }
};

// Brings a Qt colour into the kit's form so the two can be compared as numbers; alpha is dropped.
TColor rgbOf(const QColor& c)
{
    return plat::RGB(quint8(c.red()), quint8(c.green()), quint8(c.blue()));
}

// Takes a snapshot of the first dialog window that shows; a dialog nobody answers within
// ten seconds is closed, so a failing test fails instead of hanging.
class DialogProbe : public QObject {
public:
    DialogProbe()
    {
        // A filter on the application object sees the events of every widget in this thread, so
        // the probe needs no pointer to a dialog that a blocking call creates later. It must exist
        // before the dialog is shown.
        qApp->installEventFilter(this);
        watchdog_.setSingleShot(true);
        watchdog_.setInterval(10000);
        // Runs inside the dialog's own event loop while the test is blocked. The time counts from
        // the construction of the probe, not from the moment the dialog shows.
        connect(&watchdog_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        watchdog_.start();
    }
    ~DialogProbe() override { qApp->removeEventFilter(this); }

    DialogShot Shot;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first form counts, so a test that shows a form of its own must do that before
        // it creates the probe. The cheap checks come first because this runs for each event of
        // the application.
        if (event->type() == QEvent::Show && !Shot.Seen && watched->isWidgetType()) {
            if (auto* form = dynamic_cast<plat::Form*>(watched); form && form->isWindow())
                take(form);
        }
        // The event is only watched; returning true would swallow it and the widget would never
        // handle its own show event.
        return false;
    }

private:
    // Copies what the tests need while the dialog is alive, since its widgets can't be relied on
    // after the blocking call returns. Parts are found by type or object name, and a part that is
    // absent leaves its fields at their defaults, so the tests can also check for absence.
    void take(plat::Form* form)
    {
        DialogShot& s = Shot;
        s.Seen = true;
        s.Size = form->size();
        s.Frameless = form->windowFlags().testFlag(Qt::FramelessWindowHint);
        s.BorderIcons = form->BorderIcons();
        s.FormColor = form->Color();
        s.FormText = rgbOf(form->palette().color(QPalette::WindowText));
        // CButton declares no meta-object of its own, so it is told apart by its type.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            auto* b = dynamic_cast<CButton*>(w);
            if (!b)
                continue;
            // Pixels(0, 0) is read from the button's canvas and not from its settings, so a test
            // can compare the painted corner with the pen colour.
            s.Buttons.append({b->Text(), b->ModalResult(), b->ButtonIcon(), b->geometry(), b->Pen()->Color(),
                              b->Pen()->FormSyncedColor(), b->Preset()->Kind(), b->Default(), b->Cancel(),
                              b->GetCanvas().Pixels(0, 0)});
        }
        s.Geometry = form->geometry();
        s.TransientParent = form->windowHandle() ? form->windowHandle()->transientParent() : nullptr;
        if (auto* message = form->findChild<plat::Label*>(QStringLiteral("Message"))) {
            s.Message = message->geometry();
            // Inside a scroll area the label's own geometry is relative to its parent there, so
            // the position is mapped to the form to be comparable with the footer and the buttons.
            s.MessageShown = QRect(message->mapTo(form, QPoint(0, 0)), message->size());
            if (auto* area = form->findChild<QScrollArea*>(QStringLiteral("MessageScroll"))) {
                s.MessageScrolls = true;
                // Cuts the label down to the part the viewport can show. The area's geometry is in
                // its parent's coordinates, so this is right only while the form is that parent.
                s.MessageShown &= area->geometry();
            }
            s.MessageText = message->Caption();
            s.MessageColor = message->Font().Color();
        }
        if (auto* prompt = form->findChild<plat::Label*>(QStringLiteral("Prompt")))
            s.Prompt = prompt->geometry();
        if (auto* icon = form->findChild<CStandardIcon*>()) {
            s.Icon = icon->geometry();
            s.IconKind = icon->SelectedIcon();
        }
        if (auto* footer = form->findChild<plat::Label*>(QStringLiteral("Footer"))) {
            // Asks whether the footer would show together with the form, so the answer does not
            // depend on how far the form itself has got with being shown.
            s.FooterVisible = footer->isVisibleTo(form);
            s.FooterColor = footer->Color();
            s.Footer = footer->geometry();
        }
        if (QWidget* strip = form->findChild<QWidget*>(QStringLiteral("TitleBar"))) {
            s.HasStrip = true;
            s.HasCloseGlyph = strip->findChild<QWidget*>(QStringLiteral("TitleBarClose")) != nullptr;
            // Renders the strip into an image without reading the screen, so other windows on top
            // of it do not matter.
            s.Strip = strip->grab().toImage();
        }
        if (auto* edit = form->findChild<QLineEdit*>()) {
            s.Edit = edit->geometry();
            s.Echo = edit->echoMode();
            s.EditBase = rgbOf(edit->palette().color(QPalette::Base));
        }
    }

    QTimer watchdog_;
};

// Once a modal window is up and its keyboard focus has arrived, runs `act` on it.
class OnModal : public QObject {
public:
    // Polls every 20 ms, because the focus can arrive after the window is already visible. Until
    // the focus widget belongs to the modal window, keys sent by the action could go elsewhere.
    explicit OnModal(std::function<void(QWidget* modal, QWidget* focus)> act) : act_(std::move(act))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            QWidget* focus = QApplication::focusWidget();
            if (!modal || !modal->isVisible() || !focus || focus->window() != modal)
                return;
            // Stopped before the action runs: the action may process events, and another tick
            // would then start it a second time.
            timer_.stop();
            act_(modal, focus);
        });
        timer_.start(20);
    }

private:
    std::function<void(QWidget*, QWidget*)> act_;
    QTimer timer_;
};

// Measures the default font the way the dialogs' layout units are expected to, so the expected
// positions follow the fonts of the machine instead of being fixed pixels.
plat::TPoint formCharSize()
{
    plat::Canvas canvas;
    canvas.Font() = plat::TFont();
    return GetCharSize(canvas);
}

// The number of pixels of the image close to white and close to black.
std::pair<int, int> whiteAndBlackPixels(const QImage& image)
{
    int white = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must pass, so smoothed grey edges count on neither side. A light
            // background can pass as well: 0xE8 is 232, just above 230.
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230)
                ++white;
            if (c.red() < 25 && c.green() < 25 && c.blue() < 25)
                ++black;
        }
    }
    return {white, black};
}

// The system version for one test.
class SystemVersionScope {
public:
    explicit SystemVersionScope(plat::Shell::SystemVersion version) { plat::Shell::SetSystemVersionForTesting(version); }
    // Runs on an early return from a failed ASSERT too, so a faked version does not reach the next
    // test.
    ~SystemVersionScope() { plat::Shell::ResetSystemVersion(); }
};

// Fixture for the tests that open dialogs. It gives each of them a fresh accent state, and ask()
// covers the common case of one question answered by one button.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAccentStateForTesting(); }
    void TearDown() override
    {
        // A test may hook in a lambda that refers to its local variables. They are gone once the
        // test body ends, so the hook must be removed before another dialog can beep.
        SetDialogBeepForTesting({});
        ResetAccentStateForTesting();
    }

    // The dialog in Tavrel's style with the given buttons, answered with `answer`.
    static int ask(const QString& text, TMsgDlgButtons buttons, const QString& answer, TColor formColor = 0xFFFFFF,
                   bool footer = false, CButtonPreset preset = cbprFluentFlat)
    {
        // Must exist before KivDialog, which returns only when the dialog has been answered.
        testsupport::ModalAnswer answering(answer);
        const int result = KivDialog(QStringLiteral("Question"), text, ctQuestion, buttons,
                                     {preset, formColor, footer, 0xFFA028, false, true});
        // Separates a dialog that was never answered, for instance because no button has this
        // caption, from one that returned a wrong result.
        EXPECT_TRUE(answering.answered()) << answer.toStdString();
        return result;
    }
};

}  // namespace

TEST(DialogsMulDiv, RoundsHalvesAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    // The quotient is rounded to the nearest whole number, with halves moving away from zero: 5 *
    // 1 / 2 = 2.5 gives 3 and its negative gives -3, while 7 * 3 / 4 = 5.25 gives 5 and 7 * 1 / 4
    // = 1.75 gives 2. A zero divisor and a result outside int both give -1.
    const Case cases[] = {
        {5, 1, 2, 3},       {-5, 1, 2, -3},  {5, -1, 2, -3},  {5, 1, -2, -3}, {-5, -1, -2, -3}, {3, 1, 2, 2},
        {7, 3, 4, 5},       {7, 1, 4, 2},    {1, 1, 3, 0},    {2, 1, 3, 1},   {260, 7, 4, 455}, {8, 13, 8, 13},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 64 bits
        {INT_MAX, 2, 1, -1},                   // the result does not fit
        {12, 5, 0, -1},                        // no divisor
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(DialogsCharSize, AverageOfTheAlphabetWithTheLineHeight)
{
    plat::Canvas canvas;
    canvas.Font() = plat::TFont(QStringLiteral("Segoe UI"), 10);
    // 26 capitals and 26 small letters make the 52 below. The division drops the remainder, so an
    // alphabet 390 pixels wide gives 7, not 7.5.
    const int alphabet = canvas.TextWidth(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const plat::TPoint size = GetCharSize(canvas);
    EXPECT_EQ(size.X, alphabet / 52);
    EXPECT_EQ(size.Y, canvas.TextHeight(QStringLiteral("A")));
    // A bigger font gives bigger characters: the measure follows the canvas font.
    canvas.Font().SetSize(20);
    EXPECT_GT(GetCharSize(canvas).X, size.X);
}

TEST_F(DialogsTest, YesNoCancelLaidOutRightToLeftAndYesAnswersSix)
{
    DialogProbe probe;
    EXPECT_EQ(ask(QStringLiteral("Would you like to save changes?"), mbYesNoCancel, QStringLiteral("Yes")), plat::mrYes);

    const DialogShot& s = probe.Shot;
    ASSERT_TRUE(s.Seen);
    ASSERT_EQ(s.Buttons.size(), 3);
    const int W = s.Size.width();
    const int B = s.Size.height() - 35;
    const QStringList order = {"Yes", "No", "Cancel"};
    // Buttons are 90 wide and placed 95 apart, counted from the right edge with 20 pixels left
    // free there. In a window 400 wide the left edges would be 290, 195 and 100, so the first
    // button of the order stands rightmost.
    for (int k = 1; k <= 3; ++k) {
        const ButtonShot* b = s.button(order[k - 1]);
        ASSERT_NE(b, nullptr) << order[k - 1].toStdString();
        EXPECT_EQ(b->Geometry, QRect(W - 95 * k - 15, B, 90, 30)) << order[k - 1].toStdString();
    }
}

TEST_F(DialogsTest, EveryButtonCarriesItsCaptionResultAndIcon)
{
    struct Expected {
        QString Caption;
        int Result;
        CButtonIcon Icon;
    };
    // The rows stand in creation order, which is also the order from right to left, since the loop
    // below compares by index and derives each position from it.
    const QList<Expected> expected = {
        {"Yes", plat::mrYes, cicYes},          {"No", plat::mrNo, cicNo},
        {"Ok", plat::mrOk, cicTrueYes},        {"Cancel", plat::mrCancel, cicNoAllow},
        {"Abort", plat::mrAbort, cicNoAllow},  {"Retry", plat::mrRetry, cicRetry},
        {"Ignore", plat::mrIgnore, cicNoAllow}, {"All", plat::mrAll, cicTrueYes},
        {"No to All", plat::mrNoToAll, cicNo}, {"Yes to All", plat::mrYesToAll, cicYes},
        {"Help", plat::mrHelp, cicQuestion},   {"Close", plat::mrClose, cicNo},
    };
    for (const QString& answer : {QStringLiteral("No to All"), QStringLiteral("Yes to All")}) {
        DialogProbe probe;
        // 0x0FFF sets the twelve lowest bits, one for each row above.
        const int result = ask(QStringLiteral("All of them"), TMsgDlgButtons::FromBits(0x0FFF), answer);
        EXPECT_EQ(result, answer == "No to All" ? plat::mrNoToAll : plat::mrYesToAll);

        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        ASSERT_EQ(s.Buttons.size(), expected.size());
        // Each button takes 100 pixels of window width here, so twelve give 1200. The leftmost one
        // then starts at 1200 - 95 * 12 - 15 = 45 and still fits.
        EXPECT_EQ(s.Size.width(), 1200);
        for (int i = 0; i < expected.size(); ++i) {
            const ButtonShot& b = s.Buttons[i];
            EXPECT_EQ(b.Caption, expected[i].Caption);
            EXPECT_EQ(b.ModalResult, expected[i].Result) << b.Caption.toStdString();
            EXPECT_EQ(b.Icon, expected[i].Icon) << b.Caption.toStdString();
            EXPECT_EQ(b.Geometry.left(), 1200 - 95 * (i + 1) - 15) << b.Caption.toStdString();
        }
    }
}

TEST_F(DialogsTest, WindowWidthFollowsButtonCountAndTextLength)
{
    const int cw = formCharSize().X;
    // The width of a one-button window follows the font: a character width of 7 gives 260 * 7 / 4
    // = 455. Four buttons give 100 pixels each instead.
    const int base = MulDiv(260, cw, 4);
    const TMsgDlgButtons four{mbYes, mbNo, mbOK, mbCancel};
    struct Case {
        const char* Name;
        TMsgDlgButtons Buttons;
        int TextLength;
        int Width;
    };
    // Text counts as 8 pixels a character, whatever the font. Once it is wider than the window,
    // the window gains 100 pixels, and only once: 50 characters are 400 and fit, 51 are 408 and
    // give 500, and 600 characters give 500 as well. With a base of 455, 455 / 8 + 1 = 57
    // characters are 456, just enough to widen it.
    const Case cases[] = {
        {"one button, short text", TMsgDlgButtons{mbOK}, 5, base},
        {"one button, text just too long", TMsgDlgButtons{mbOK}, base / 8 + 1, base + 100},
        {"four buttons", four, 5, 400},
        {"four buttons, text exactly as wide", four, 50, 400},
        {"four buttons, one character more", four, 51, 500},
        {"four buttons, very long text widens once", four, 600, 500},
        {"bits without a button do not count", TMsgDlgButtons::FromBits(0xF000) + four, 5, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DialogProbe probe;
        // The answer has to name a button the case really has, or nothing would press it and only
        // the probe's timeout would end the dialog.
        ask(QString(c.TextLength, QLatin1Char('w')), c.Buttons, c.Buttons.Contains(mbOK) ? "Ok" : "Yes");
        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        EXPECT_EQ(s.Buttons.size(), c.Buttons.Count());
        EXPECT_EQ(s.Size.width(), c.Width);
        EXPECT_EQ(s.Message.width(), c.Width - 80);
    }
}

TEST_F(DialogsTest, MessageIconAndFooterPlacement)
{
    const plat::TPoint cs = formCharSize();
    struct Case {
        const char* Name;
        QString Text;
    };
    const Case cases[] = {
        {"empty text", QString()},
        {"one line", QStringLiteral("Saved.")},
        {"many lines", QStringLiteral("A message that goes on and on. ").repeated(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DialogProbe probe;
        ask(c.Text, {mbOK}, "Ok", 0xFFFFFF, true, cbprCustom);
        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        const int T = 31;
        // The first 50 pixels after the margin make room for the icon, which spans 10 to 49. With
        // a character width of 7 the margin is 14, so the text starts at 64. T is the height of
        // the drawn title strip.
        EXPECT_EQ(s.Message.topLeft(), QPoint(MulDiv(8, cs.X, 4) + 50, T + MulDiv(8, cs.Y, 8)));
        EXPECT_GE(s.Message.height(), 30);
        if (c.Text.isEmpty()) {
            EXPECT_EQ(s.Message.height(), 30);
        }
        // The designed height, grown where the message would reach the footer.
        EXPECT_EQ(s.Size.height(), std::max({135, s.Message.height() + 80, s.Message.bottom() + 1 + 8 + 40}));
        EXPECT_EQ(s.Icon, QRect(10, T + 10, 40, 40));
        const int B = s.Size.height() - 35;
        EXPECT_EQ(s.Buttons.first().Geometry.top(), B);
        EXPECT_TRUE(s.FooterVisible);
        // The footer starts 5 pixels above the buttons and reaches the bottom edge: a window 135
        // high has its buttons at 100 and the footer from 95, 40 pixels high.
        EXPECT_EQ(s.Footer, QRect(0, B - 5, s.Size.width(), s.Size.height() - B + 5));
    }
}

// Every line of a message shows above the footer: short messages keep the designed size,
// longer ones grow the window, and one taller than the screen scrolls inside it.
TEST_F(DialogsTest, LongMessagesShowEveryLine)
{
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    // One line keeps the designed height, the middle counts must fit by growing the window, and
    // forty must overflow. The last step needs a screen whose usable height is smaller than forty
    // lines with the frame and footer around them.
    for (int lines : {1, 4, 7, 40}) {
        SCOPED_TRACE(testing::Message() << lines << " lines");
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("Line %1 of the message").arg(i);
        DialogProbe probe;
        ask(text.join(u'\n'), {mbOK}, "Ok", 0xFFFFFF, true, cbprCustom);
        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        const int lineHeight = QFontMetrics(plat::TFont(QStringLiteral("Segoe UI"), 10).toQFont()).height();
        EXPECT_GE(s.Message.height(), lines * lineHeight);  // the label holds every line
        const int footerTop = s.Footer.top();
        EXPECT_EQ(s.Buttons.first().Geometry.top(), footerTop + 5);
        // Both values are rows: bottom() is the last row the message shows, so it may at most be
        // the row directly above the footer.
        EXPECT_LE(s.MessageShown.bottom(), footerTop - 1);  // nothing of it under the footer
        EXPECT_LE(s.Size.height(), screenHeight);
        if (lines == 1) {
            EXPECT_EQ(s.Size.height(), std::max(135, s.Message.height() + 80));
        }
        if (lines == 40) {
            EXPECT_TRUE(s.MessageScrolls);
            EXPECT_EQ(s.Size.height(), screenHeight);
        } else {
            // Without scrolling nothing may be cut off, so the visible part is as high as the
            // whole label.
            EXPECT_FALSE(s.MessageScrolls);
            EXPECT_EQ(s.MessageShown.height(), s.Message.height());
        }
    }
}

TEST_F(DialogsTest, DialogIsCentredOnItsOwnerWindow)
{
    plat::Form owner;
    owner.setGeometry(40, 60, 700, 500);
    owner.show();
    QApplication::setActiveWindow(&owner);
    // The owner has to be the active window before the dialog opens, and the probe comes only
    // after that because it records the first form it sees being shown.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    DialogProbe probe;
    ask(QStringLiteral("Saved."), {mbOK}, "Ok");
    ASSERT_TRUE(probe.Shot.Seen);
    const QPoint centre = probe.Shot.Geometry.center();
    // One pixel of tolerance, since an odd difference between the two sizes can't be split evenly
    // in whole pixels.
    EXPECT_LE(std::abs(centre.x() - owner.frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(centre.y() - owner.frameGeometry().center().y()), 1);
    // Tied to its owner, so that a compositor that places windows itself puts it over it.
    EXPECT_EQ(probe.Shot.TransientParent, owner.windowHandle());
}

TEST_F(DialogsTest, KindsShowTheirIconAndBeepTheirCode)
{
    QList<unsigned> beeps;
    SetDialogBeepForTesting([&beeps](unsigned code) { beeps.append(code); });
    struct Case {
        CMessageType Kind;
        KivIconType Icon;
        unsigned Beep;
    };
    const Case cases[] = {
        {ctInformation, ciconInformation, 0}, {ctError, ciconError, 20},    {ctQuestion, ciconQuestion, 70},
        {ctSucess, ciconCheckmark, 50},       {ctWarning, ciconWarning, 50}, {ctStar, ciconStar, 0},
    };
    for (const Case& c : cases) {
        // The hook adds to one list for all cases, so it is emptied for each. The check below then
        // demands exactly one call per dialog, even for the kinds whose code is 0.
        beeps.clear();
        DialogProbe probe;
        testsupport::ModalAnswer answering(QStringLiteral("Ok"));
        // Called directly because ask() is fixed to the question kind.
        KivDialog("Kind", "Text", c.Kind, {mbOK}, {cbprFluentFlat, 0xFFFFFF, false, 0xFFA028, false, true});
        EXPECT_EQ(probe.Shot.IconKind, c.Icon) << int(c.Kind);
        EXPECT_EQ(beeps, QList<unsigned>{c.Beep}) << int(c.Kind);
    }
}

TEST_F(DialogsTest, FormColourDecidesFormTextAndCaptionText)
{
    struct Case {
        const char* Name;
        TColor Requested;
        TColor Form;
        TColor FormText;
        bool CaptionWhite;
    };
    const TColor buttonFace = plat::StyleSystemColor(plat::clBtnFace);
    // Form text and caption text switch from white to black at different levels. 0x999999 lies
    // between the two limits, so it gets black text in the form and a white caption.
    const Case cases[] = {
        {"clWindow becomes the button face", plat::clWindow, buttonFace, plat::clBlack, false},
        {"dark", 0x202020, 0x202020, plat::clWhite, true},
        {"medium: black form text, white caption", 0x999999, 0x999999, plat::clBlack, true},
        {"light", 0xE8E8E8, 0xE8E8E8, plat::clBlack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CDialog dialog;
        dialog.SetCaption(QStringLiteral("Colours of the window"));
        dialog.SetText(QStringLiteral("Text"));
        dialog.SetFormColor(c.Requested);
        DialogProbe probe;
        testsupport::ModalAnswer answering(QStringLiteral("Ok"));
        EXPECT_EQ(dialog.Execute(), plat::mrOk);
        // The dialog reports the colour in use and not the one requested, which shows in the
        // clWindow row.
        EXPECT_EQ(dialog.FormColor(), c.Form);

        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        EXPECT_EQ(s.FormColor, c.Form);
        EXPECT_EQ(s.FormText, c.FormText);
        // The footer is the form colour with 20 taken from each channel: 0x202020 gives 0x0C0C0C
        // and 0xE8E8E8 gives 0xD4D4D4.
        EXPECT_EQ(s.FooterColor, ChangeColorSat(c.Form, -20));
        ASSERT_TRUE(s.HasStrip);
        EXPECT_EQ(rgbOf(s.Strip.pixelColor(2, 2)), c.Form);
        const auto [white, black] = whiteAndBlackPixels(s.Strip);
        // The light backgrounds count as near white themselves, so only the ink is compared.
        if (c.CaptionWhite) {
            EXPECT_GT(white, 20);
            // No black at all is a fair demand even on the dark form, because its 0x20 is 32 and
            // stays above the limit of 25.
            EXPECT_EQ(black, 0);
        } else {
            EXPECT_GT(black, 20);
        }
    }
}

TEST_F(DialogsTest, ButtonBackgroundIsTheFooterOrTheFormColour)
{
    const TColor form = 0xE0C8B0;
    // Differs from the form colour in each channel, 0xCCB49C against 0xE0C8B0, so a button that
    // took the wrong background can't pass by chance.
    const TColor footer = ChangeColorSat(form, -20);
    struct Case {
        const char* Name;
        bool Footer;
        CButtonPreset Preset;
        CButtonPreset KindAfter;
        TColor Pen;
    };
    const Case cases[] = {
        {"footer, Fluent becomes custom", true, cbprFluent, cbprCustom, footer},
        {"footer, round Fluent becomes custom", true, cbprFluentRound, cbprCustom, footer},
        {"footer, custom", true, cbprCustom, cbprCustom, footer},
        {"no footer", false, cbprCustom, cbprCustom, form},
        {"no footer, flat Fluent as Tavrel uses it", false, cbprFluentFlat, cbprFluentFlat, form},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DialogProbe probe;
        ask(QStringLiteral("Delete it?"), mbYesNo, "No", form, c.Footer, c.Preset);
        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        EXPECT_EQ(s.FooterVisible, c.Footer);
        ASSERT_EQ(s.Buttons.size(), 2);
        for (const ButtonShot& b : s.Buttons) {
            EXPECT_EQ(b.Kind, c.KindAfter);
            EXPECT_EQ(b.Pen, c.Pen);
            // The footer's colour is not the form's, so the pen must not be marked as synced with
            // the form here. Without a footer both are the same colour and the flag is left open.
            if (c.Footer) {
                EXPECT_FALSE(b.FormSynced);
            }
            EXPECT_EQ(b.Corner, c.Pen) << "the rounded corner shows the background";
        }
    }
}

TEST_F(DialogsTest, OldSystemKeepsTheStandardFrame)
{
    const plat::TPoint cs = formCharSize();
    struct Case {
        plat::Shell::SystemVersion Version;
        bool Frameless;
        int T;
    };
    // The standard frame ends somewhere above 5.1 and no later than 6.0. Without the drawn strip
    // the contents move up by its 31 pixels.
    const Case cases[] = {{{5, 1}, false, 0}, {{6, 0}, true, 31}, {{10, 0}, true, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version.Major);
        // Set before the dialog is created, because the choice of frame is made while it is being
        // built and shown.
        SystemVersionScope version(c.Version);
        DialogProbe probe;
        ask(QStringLiteral("Hello"), {mbOK}, "Ok");
        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        EXPECT_EQ(s.Frameless, c.Frameless);
        EXPECT_EQ(s.HasStrip, c.Frameless);
        EXPECT_EQ(s.Message.top(), c.T + MulDiv(8, cs.Y, 8));
        EXPECT_EQ(s.Icon.top(), c.T + 10);
        EXPECT_EQ(s.BorderIcons, plat::biSystemMenu);
    }
}

TEST_F(DialogsTest, TitleBarSettingsWithoutButtons)
{
    for (const bool enableButtons : {true, false}) {
        plat::Form form;
        form.resize(300, 200);
        // The return value is the height the strip takes from the top of the form, by which the
        // dialogs shift their contents. It stays 31 without buttons, since only the close glyph
        // and the border icons go.
        const int T = CDialogBox::ApplyTitleBarSettings(&form, 0x336699, enableButtons);
        EXPECT_EQ(T, 31);
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(form.BorderIcons() != 0, enableButtons);
        QWidget* strip = form.findChild<QWidget*>(QStringLiteral("TitleBar"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->height(), T);
        EXPECT_EQ(strip->findChild<QWidget*>(QStringLiteral("TitleBarClose")) != nullptr, enableButtons);
    }
}

TEST_F(DialogsTest, ClosingByTheTitleBarGivesTheCancelResult)
{
    // "Close window" stands for closing the window instead of pressing a button. This dialog has
    // no Cancel button, so the result can't come from one.
    EXPECT_EQ(ask(QStringLiteral("Are you sure?"), mbYesNo, QStringLiteral("Close window")), plat::mrCancel);
}

TEST_F(DialogsTest, TemplateCopyTakesTheLooksButNotTheSyncFlag)
{
    // Nearly every setting gets a value of its own, so a copy that mixes up two fields, such as
    // Enter and Down, shows in the checks below.
    CButton design;
    design.Colors()->SetLeave(0x010203);
    design.Colors()->SetEnter(0x040506);
    design.Colors()->SetDown(0x070809);
    design.Colors()->SetBLine(0x0A0B0C);
    design.SetUseAccentColor(acNone);
    design.SetFlatButton(true);
    design.SetFlatComplete(true);
    design.SetCursor(plat::crHandPoint);
    design.SetFont(plat::TFont(QStringLiteral("Tahoma"), 9, 0x123456, {plat::fsBold}));
    design.FontAutoSize()->SetEnabled(true);
    design.FontAutoSize()->SetMax(14);
    design.FontAutoSize()->SetMin(7);
    design.GradientOptions()->SetEnabled(true);
    design.GradientOptions()->SetLeave(0x111111);
    design.GradientOptions()->SetEnter(0x222222);
    design.GradientOptions()->SetDown(0x333333);
    design.SetRoundAmount(17);
    design.SetRoundTransparent(false);
    design.TextColors()->SetLeave(0x212121);
    design.TextColors()->SetEnter(0x313131);
    design.TextColors()->SetDown(0x414141);
    design.TextColors()->SetBLine(0x515151);
    design.UnderLine()->SetUnderLineRound(false);
    design.UnderLine()->SetUnderLineThicknes(3);
    design.UnderLine()->SetEnable(true);  // after FlatComplete switched it off
    design.Preset()->SetColor(0x00AA00);
    design.Preset()->SetKind(cbprMetro);
    design.Preset()->SetPenColorAuto(false);
    design.Preset()->SetApplyOnce(true);
    design.Preset()->SetIgnoreGlobalSync(true);

    CButton button;
    CDialogBox::ApplyButtonSettings(&design, &button);

    EXPECT_EQ(button.Colors()->Leave(), 0x010203u);
    EXPECT_EQ(button.Colors()->Enter(), 0x040506u);
    EXPECT_EQ(button.Colors()->Down(), 0x070809u);
    EXPECT_EQ(button.Colors()->BLine(), 0x0A0B0Cu);
    EXPECT_EQ(button.UseAccentColor(), acNone);
    EXPECT_TRUE(button.FlatButton());
    EXPECT_TRUE(button.FlatComplete());
    EXPECT_EQ(button.Cursor(), plat::crHandPoint);
    // Shape and colour of the font are checked apart, so the colour has its own line below.
    EXPECT_TRUE(button.Font().SameShape(design.Font()));
    EXPECT_EQ(button.Font().Color(), 0x123456u);
    EXPECT_TRUE(button.FontAutoSize()->Enabled());
    EXPECT_EQ(button.FontAutoSize()->Max(), 14);
    EXPECT_EQ(button.FontAutoSize()->Min(), 7);
    EXPECT_TRUE(button.GradientOptions()->Enabled());
    EXPECT_EQ(button.GradientOptions()->Leave(), 0x111111u);
    EXPECT_EQ(button.GradientOptions()->Enter(), 0x222222u);
    EXPECT_EQ(button.GradientOptions()->Down(), 0x333333u);
    EXPECT_EQ(button.RoundAmount(), 17);
    EXPECT_FALSE(button.RoundTransparent());
    EXPECT_EQ(button.TextColors()->Leave(), 0x212121u);
    EXPECT_EQ(button.TextColors()->Enter(), 0x313131u);
    EXPECT_EQ(button.TextColors()->Down(), 0x414141u);
    EXPECT_EQ(button.TextColors()->BLine(), 0x515151u);
    EXPECT_FALSE(button.UnderLine()->UnderLineRound());
    EXPECT_EQ(button.UnderLine()->UnderLineThicknes(), 3);
    EXPECT_TRUE(button.UnderLine()->Enable());
    EXPECT_EQ(button.Preset()->Color(), 0x00AA00u);
    EXPECT_EQ(button.Preset()->Kind(), cbprMetro);
    EXPECT_FALSE(button.Preset()->PenColorAuto());
    EXPECT_TRUE(button.Preset()->ApplyOnce());
    // The design has this flag set and the new button doesn't, so it must be left out of the copy.
    // Otherwise a template could decide whether dialog buttons follow the global preset.
    EXPECT_FALSE(button.Preset()->IgnoreGlobalSync());
}

TEST_F(DialogsTest, GlobalSyncToggleDecidesWhetherButtonsFollowTheKitWideSwitch)
{
    // Turns on the global preset for this test. The destructor writes fixed values instead of the
    // earlier ones, so it must be kept in step with the defaults of the kit, and it also runs when
    // the ASSERT below leaves the test early.
    struct GlobalSwitch {
        GlobalSwitch()
        {
            GlobalSync = true;
            gspreset = cbprMetro;
        }
        ~GlobalSwitch()
        {
            GlobalSync = false;
            gspreset = cbprFluent;
        }
    } globalSwitch;
    for (const bool toggle : {false, true}) {
        CDialog dialog;
        dialog.SetGlobalSyncTogle(toggle);
        DialogProbe probe;
        testsupport::ModalAnswer answering(QStringLiteral("Ok"));
        dialog.Execute();
        ASSERT_EQ(probe.Shot.Buttons.size(), 1);
        // With the toggle off, the dialog's button keeps its custom look although the global
        // switch is on; both have to be on for the Metro preset to arrive.
        EXPECT_EQ(probe.Shot.Buttons[0].Kind, toggle ? cbprMetro : cbprCustom) << toggle;
    }
}

// ---- Input dialog ----------------------------------------------------------------------------

TEST_F(DialogsTest, InputQueryReturnsTheTypedValueOnlyOnOk)
{
    struct Case {
        const char* Answer;
        bool Result;
        const char* Value;
    };
    const Case cases[] = {
        {"Ok", true, "My notes"},
        {"Cancel", false, "old name"},
        {"Close window", false, "old name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        // The variable supplies the text to start with and receives the result. The new text is
        // typed in each case, so the two rows that expect "old name" prove that it is discarded
        // unless Ok is pressed.
        QString value = QStringLiteral("old name");
        testsupport::ModalAnswer answering(QString::fromUtf8(c.Answer), QStringLiteral("My notes"));
        const bool result = KivInputQuery("Create new document", "Please give your new document a name", value, true,
                                          false, QChar(), {cbprFluentFlat, 0xFFFFFF, false, 0xFFA028, false, true});
        EXPECT_TRUE(answering.answered());
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(value, QString::fromUtf8(c.Value));
    }
}

TEST_F(DialogsTest, InputQueryWithoutCancelShowsOnlyOk)
{
    DialogProbe probe;
    QString value = QStringLiteral("kept");
    // With the Cancel button switched off by the first flag after the value, closing the window is
    // the remaining way to refuse, and the typed text must not reach the caller.
    testsupport::ModalAnswer answering(QStringLiteral("Close window"), QStringLiteral("typed"));
    EXPECT_FALSE(KivInputQuery("Name", "Prompt", value, false, false, QChar(),
                               {cbprFluentFlat, 0xFFFFFF, false, 0xFFA028, false, true}));
    EXPECT_EQ(value, "kept");
    ASSERT_EQ(probe.Shot.Buttons.size(), 1);
    EXPECT_EQ(probe.Shot.Buttons[0].Caption, "Ok");
    EXPECT_EQ(probe.Shot.Buttons[0].ModalResult, plat::mrOk);
    EXPECT_TRUE(probe.Shot.Buttons[0].IsDefault);
}

TEST_F(DialogsTest, InputDialogLayout)
{
    const plat::TPoint cs = formCharSize();
    const TColor form = 0x404040;
    // One prompt fits on a line and the other has to wrap, so both the least height and the
    // growing one are covered.
    for (const QString& prompt : {QStringLiteral("Name?"), QStringLiteral("A long prompt that wraps. ").repeated(10)}) {
        DialogProbe probe;
        CInputDialog dialog;
        dialog.SetCaption(QStringLiteral("Input"));
        dialog.SetText(prompt);
        dialog.SetFormColor(form);
        dialog.SetPasswordChar(QLatin1Char('*'));
        testsupport::ModalAnswer answering(QStringLiteral("Cancel"));
        dialog.Execute();
        EXPECT_EQ(dialog.DialogResult, cidrCancel);

        const DialogShot& s = probe.Shot;
        ASSERT_TRUE(s.Seen);
        const int T = 31;
        // Rounding matters here: with a character width of 7 the product is 1722, and 1722 / 4 =
        // 430.5 gives 431. The prompt wraps within this width, while the field always fills it.
        const int maxWidth = MulDiv(246, cs.X, 4);
        EXPECT_EQ(s.Prompt.topLeft(), QPoint(MulDiv(8, cs.X, 4), MulDiv(8, cs.Y, 8) + T));
        EXPECT_LE(s.Prompt.width(), maxWidth);
        // The window starts to grow once the prompt is higher than 20 pixels, where 20 + 130
        // reaches the least height of 150.
        EXPECT_EQ(s.Size.height(), std::max(150, s.Prompt.height() + 130));
        EXPECT_EQ(s.Edit.left(), s.Prompt.left());
        EXPECT_EQ(s.Edit.top(), s.Prompt.bottom() + 1 + 10);
        EXPECT_EQ(s.Edit.width(), maxWidth);
        EXPECT_EQ(s.EditBase, ChangeColorSat(form, -20));
        EXPECT_EQ(s.Echo, QLineEdit::Password);
        EXPECT_EQ(s.FormText, plat::clWhite);

        const int BT = s.Size.height() - 35;
        // These buttons end 5 pixels from the right edge, unlike those of the message dialog,
        // which leave 20 free.
        const int BL = s.Size.width() - 95;
        const ButtonShot* ok = s.button("Ok");
        const ButtonShot* cancel = s.button("Cancel");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->Geometry, QRect(BL, BT, 90, 30));
        EXPECT_EQ(ok->Icon, cicYes);
        EXPECT_TRUE(ok->IsDefault);
        EXPECT_EQ(cancel->Geometry, QRect(BL - 95, BT, 90, 30));
        EXPECT_EQ(cancel->Icon, cicNo);
        EXPECT_TRUE(cancel->IsCancel);
        EXPECT_EQ(s.Footer.top(), BT - 5);
        EXPECT_GT(s.Edit.bottom(), s.Prompt.bottom());
        // For a tall prompt of height p the footer starts at p + 90 and the field at p + 41 plus
        // the character height. A character height of 15 leaves the field 34 pixels, so a larger
        // font narrows this gap quickly.
        EXPECT_LT(s.Edit.bottom(), BT - 5) << "the field stays clear of the footer";
    }
}

TEST_F(DialogsTest, InputFieldHasFocusEnterConfirmsEscapeCancels)
{
    struct Case {
        Qt::Key Key;
        bool Result;
        const char* Value;
    };
    const Case cases[] = {{Qt::Key_Return, true, "typed here"}, {Qt::Key_Escape, false, "before"}};
    for (const Case& c : cases) {
        QString value = QStringLiteral("before");
        bool focusInEdit = false;
        // The lambda works on focusInEdit and c by reference. That holds because it runs while
        // KivInputQuery blocks below, with both still in scope.
        OnModal typing([&](QWidget*, QWidget* focus) {
            focusInEdit = qobject_cast<QLineEdit*>(focus) != nullptr;
            // Selects the initial text so that typing replaces it, whether or not the dialog has
            // selected it already.
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, QStringLiteral("typed here"));
            QTest::keyClick(focus, c.Key);
        });
        // No snapshot is read here; the probe is present for its timeout, in case neither key
        // closes the dialog.
        DialogProbe watchdog;
        const bool result = KivInputQuery("Name", "Prompt", value, true, false, QChar(),
                                          {cbprFluentFlat, 0xFFFFFF, false, 0xFFA028, false, true});
        EXPECT_TRUE(focusInEdit);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(value, QString::fromUtf8(c.Value));
    }
}

TEST_F(DialogsTest, NumbersOnlyFieldTakesDigitsOnly)
{
    QString value;
    testsupport::ModalAnswer answering(QStringLiteral("Ok"), QStringLiteral("12ab3-4"));
    EXPECT_TRUE(KivInputQuery("Number", "How many?", value, true, true, QChar(),
                              {cbprFluentFlat, 0xFFFFFF, false, 0xFFA028, false, true}));
    // Each character that isn't a digit is dropped and the rest is kept, so "12ab3-4" becomes
    // 1234. The minus sign goes too, so the field can't take a negative number.
    EXPECT_EQ(value, "1234");
}
