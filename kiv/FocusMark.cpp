/*
 * Draws a ring beside the focused control while the keyboard is in use, and lets arrow keys move
 * the focus inside a button group. One keeper object filters the application's events: keys and
 * mouse presses switch keyboard_, focus changes go to follow(), which picks the target, and
 * place() then creates, moves or hides the ring. The ring is a sibling of its target, so it shares
 * the target's coordinates and moves along with their parent. The contrast functions choose its
 * colour; arrow groups work separately, by wrapping each button's OnKeyDown.
 */
#include "kiv/FocusMark.h"

#include "kiv/Button.h"
#include "kiv/Components.h"
#include "platform/Control.h"
#include "platform/Keyboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <cmath>
#include <memory>
#include <mutex>

namespace kiv {

namespace {

double channelLuminance(quint8 value)
{
    // Undoes the sRGB encoding, as luminance weights apply to linear light. Channel values up to
    // 10 take the straight segment, since 10 / 255 is just under 0.03928.
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(plat::TColor color)
{
    const plat::TColor rgb = plat::ColorToRGB(color);
    return 0.2126 * channelLuminance(plat::GetRValue(rgb)) + 0.7152 * channelLuminance(plat::GetGValue(rgb)) +
           0.0722 * channelLuminance(plat::GetBValue(rgb));
}

plat::TColor mix(plat::TColor from, plat::TColor to, int percent)
{
    // The division truncates toward zero, so a channel never passes its goal and the cast cannot
    // wrap: 51 toward 0 at 5 percent moves by 2, to 49.
    auto channel = [percent](int a, int b) { return quint8(a + (b - a) * percent / 100); };
    return plat::RGB(channel(plat::GetRValue(from), plat::GetRValue(to)), channel(plat::GetGValue(from), plat::GetGValue(to)),
                     channel(plat::GetBValue(from), plat::GetBValue(to)));
}

constexpr int RingWidth = 2;
constexpr int RingGap = 3;  // between the control and the ring, where its parent has room

// Boxes that show a caret mark their own focus.
bool marksItself(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

class RingWidget : public QWidget {
public:
    explicit RingWidget(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FocusMark"));
        // The raised ring covers the control's whole rectangle, so clicks must fall through it and
        // its inside must stay unpainted.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    plat::TColor color = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(plat::ToQColor(color), RingWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path; without this inset the outer half of the line would be
        // clipped at the widget's edge.
        const qreal half = RingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
    }
};

class FocusMarkKeeper : public QObject {
public:
    FocusMarkKeeper() : QObject(qApp)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    }

    QWidget* ring() const { return ring_ && ring_->isVisible() ? ring_.data() : nullptr; }
    plat::TColor ringColor() const { return ring_ ? ring_->color : 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The filter sees the key before the focused widget does, so the ring first appears on
            // the current control and focusChanged then carries it on. Testing keyboard_ keeps
            // later presses from repeating that work.
            if (isNavigationKey(static_cast<QKeyEvent*>(event)->key()) && !keyboard_) {
                keyboard_ = true;
                follow(QApplication::focusWidget());
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (keyboard_) {
                keyboard_ = false;
                follow(nullptr);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::EnabledChange:
            if (watched == target_)
                place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isNavigationKey(int key)
    {
        return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down ||
               key == Qt::Key_Left || key == Qt::Key_Right;
    }

    void follow(QWidget* now)
    {
        // A window's geometry is in screen coordinates, not its parent's, so a ring could not be
        // placed around it.
        target_ = keyboard_ && now && !now->isWindow() && !marksItself(now) ? now : nullptr;
        place();
    }

    void place()
    {
        QWidget* parent = target_ ? target_->parentWidget() : nullptr;
        // target_ is kept while the ring is hidden, so a later Show of a control that still has
        // the focus brings the ring back.
        if (!parent || !target_->isVisible() || !target_->hasFocus()) {
            if (ring_)
                ring_->hide();
            return;
        }
        // If the old parent was destroyed, the ring went with it and ring_ already reads null,
        // which makes the delete harmless.
        if (!ring_ || ring_->parentWidget() != parent) {
            delete ring_.data();
            ring_ = new RingWidget(parent);
        }
        // Clipping to the parent trims the gap at its edges: an 80 x 20 control at (0, 0) gets a
        // ring of 83 x 23.
        QRect area = target_->geometry().adjusted(-RingGap, -RingGap, RingGap, RingGap) & parent->rect();
        ring_->color = FocusMarkColor(GetAccentColor(acAccentAdjust), plat::ColorOfParent(parent));
        ring_->setGeometry(area);
        ring_->raise();
        ring_->show();
        // An unchanged geometry causes no repaint, so a new colour needs this call.
        ring_->update();
    }

    bool keyboard_ = false;
    QPointer<QWidget> target_;
    QPointer<RingWidget> ring_;
};

FocusMarkKeeper* keeper = nullptr;

}  // namespace

double ContrastRatio(plat::TColor a, plat::TColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

plat::TColor FocusMarkColor(plat::TColor accent, plat::TColor background, double minimum)
{
    const plat::TColor rgb = plat::ColorToRGB(accent);
    if (ContrastRatio(rgb, background) >= minimum)
        return rgb;
    const plat::TColor toward = ContrastRatio(plat::clBlack, background) >= ContrastRatio(plat::clWhite, background)
                                    ? plat::clBlack
                                    : plat::clWhite;
    // Takes the first 5 percent step that suffices: yellow on white needs 40 percent toward black,
    // which leaves 153 in red and green and a ratio of about 3.04. Black or white reaches at least
    // 4.58 on any background, so the fallback meets the default minimum.
    for (int percent = 5; percent < 100; percent += 5) {
        const plat::TColor moved = mix(rgb, toward, percent);
        if (ContrastRatio(moved, background) >= minimum)
            return moved;
    }
    return toward;
}

void InstallFocusMark()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The first call uses up the flag even when qApp is null, so the application object must
        // exist before it.
        if (qApp)
            keeper = new FocusMarkKeeper;
    });
}

QWidget* FocusMarkWidget()
{
    return keeper ? keeper->ring() : nullptr;
}

plat::TColor FocusMarkRingColor()
{
    return keeper ? keeper->ringColor() : 0;
}

void MakeArrowGroup(const QList<CButton*>& buttons, int columns)
{
    // All handlers share one list. A destroyed button reads as null but keeps its slot, so the row
    // and column arithmetic still holds.
    auto group = std::make_shared<QList<QPointer<CButton>>>();
    for (CButton* button : buttons)
        group->append(button);
    for (int index = 0; index < buttons.size(); ++index) {
        CButton* button = buttons[index];
        // The earlier handler is captured by value and runs for keys that moved no focus; a second
        // call for the same button wraps the first.
        plat::TKeyEvent own = button->OnKeyDown;
        button->OnKeyDown = [group, index, columns, own](QObject* sender, quint16& key, plat::TShiftState shift) {
            int step = 0;
            if (shift.Empty()) {
                if (key == plat::VK_UP)
                    step = -columns;
                else if (key == plat::VK_DOWN)
                    step = columns;
                else if (columns > 1 && key == plat::VK_LEFT)
                    step = -1;
                else if (columns > 1 && key == plat::VK_RIGHT)
                    step = 1;
            }
            // Left and Right stay in the row; Up and Down pass over hidden ones in the column.
            const bool across = step == 1 || step == -1;
            for (int next = index + step; step != 0 && next >= 0 && next < group->size(); next += step) {
                // With 3 columns, Right from index 2 reaches 3, and 3 / 3 differs from 2 / 3, so
                // the search stops at the row's end. In a single column Up and Down also step by
                // 1, hence the columns test.
                if (across && columns > 1 && next / columns != index / columns)
                    break;
                CButton* candidate = (*group)[next];
                if (candidate && candidate->isVisible() && candidate->isEnabled()) {
                    candidate->setFocus(Qt::TabFocusReason);
                    key = 0;
                    return;
                }
            }
            if (own)
                own(sender, key, shift);
        };
    }
}

}  // namespace kiv
