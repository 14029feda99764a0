/*
 * Gives the kit's widgets their faces for screen readers and announces changes to them.
 * InstallAccessibility registers kitFactory with Qt, which picks a face by the object's type; the
 * faces then read the live control at each query. What a program sets from outside (a label, a
 * button name, a checked state) is kept as a dynamic property on the widget, and row buttons in a
 * shared table, where the faces look it up. Presses from a reader are queued to the event loop.
 * ExposeRowButtons has to run before Qt first makes a face for the view, because Qt keeps the face
 * it has.
 */
#include "kiv/Accessible.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/ColorBox.h"
#include "kiv/ColorBright.h"
#include "kiv/ColorWheel.h"
#include "kiv/FocusMark.h"
#include "kiv/Image.h"
#include "kiv/Progress.h"
#include "kiv/StandardIcons.h"
#include "platform/Application.h"
#include "platform/Control.h"
#include "platform/Form.h"
#include "platform/Label.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHash>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace kiv {

namespace {

// For the button and checked properties their mere presence counts: it makes a control a button or
// checkable, whatever the value.
const char* const LabelProperty = "kivAccessibleLabel";
const char* const ButtonProperty = "kivAccessibleButton";
const char* const CheckedProperty = "kivAccessibleChecked";

// The row buttons of the views that have them.
QHash<const QObject*, std::shared_ptr<const RowButton>>& rowButtons()
{
    // Keyed by address, so ExposeRowButtons removes the entry when the view is destroyed; a later
    // object at that address must not inherit it. The table has no lock and belongs to the GUI
    // thread. The shared pointers let a caller keep a RowButton alive while its entry is replaced
    // or removed.
    static QHash<const QObject*, std::shared_ptr<const RowButton>> buttons;
    return buttons;
}

bool isPrivateUse(char32_t c)
{
    // The three private use areas of Unicode, where icon fonts put their glyphs. The last two code
    // points of planes 15 and 16 are noncharacters and stay out.
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// A character that decorates a caption rather than saying something: icon glyphs, pictographs,
// arrows and stars, the variation selectors and joiners that build emoji.
bool isDecoration(char32_t c)
{
    // The selectors, the joiner and the skin tones are listed by number because their categories
    // (mark, format, modifier symbol) are not among those tested below.
    if (isPrivateUse(c) || c == 0xFE0F || c == 0xFE0E || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF))
        return true;
    // Arrows are drawn as pictures too, whatever their category.
    if ((c >= 0x2190 && c <= 0x21FF) || (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2900 && c <= 0x297F))
        return true;
    // Currency and mathematical signs have categories of their own and are kept, so "$" or "+" at
    // the end of a caption survives while a star goes. Code points unknown to Qt's tables count as
    // decoration.
    switch (QChar::category(c)) {
    case QChar::Symbol_Other:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

// One letter or digit is enough: "F1" has words, "..." and "+" have none.
bool hasWords(const QString& text)
{
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// With the caption "OK" the result is "OK". With the caption "+" and the hint "Add row" it is "Add
// row"; without a hint the label set by the program is taken, and without either "+" is returned
// after all. A caption that is not shown is ignored.
QString buttonName(const QWidget* widget, const QString& caption, bool captionShown, const QString& hint)
{
    // A caption of symbols only says nothing read out: the hint or the program's name first.
    const QString fromCaption = captionShown ? CleanAccessibleName(caption) : QString();
    if (hasWords(fromCaption))
        return fromCaption;
    for (const QString& other : {CleanAccessibleName(hint), AccessibleLabel(widget)}) {
        if (!other.isEmpty())
            return other;
    }
    return fromCaption;
}

// A press or toggle from a reader runs after its call returns: a click may open a modal
// dialog, and the reader's call must not wait for that dialog to close.
void clickLater(plat::Control* control)
{
    // The control can be destroyed or disabled between the reader's call and the queued one, so
    // both are checked again when it runs.
    QPointer<plat::Control> target(control);
    QMetaObject::invokeMethod(
        control,
        [target] {
            if (target && target->isEnabled())
                plat::RunAtBoundary([&] { target->Click(); });
        },
        Qt::QueuedConnection);
}

// ---- the faces ---------------------------------------------------------------------------

// What every kit face shares: a widget whose "showing" also means "not covered".
class KitFace : public QAccessibleWidget {
public:
    KitFace(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // IsCoveredOrClipped answers false for a hidden widget, so the two flags stay apart:
        // invisible for what is hidden, offscreen for what is shown but out of reach.
        if (!s.invisible && IsCoveredOrClipped(widget()))
            s.offscreen = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // Sends name queries to the virtual name(), so a derived face overrides that one method
        // and leaves the other texts to Qt.
        return t == QAccessible::Name ? name() : QAccessibleWidget::text(t);
    }

protected:
    virtual QString name() const { return AccessibleLabel(widget()); }
};

// A push button with a press action: the kit's CButton, or a platform control exposed as one.
class ButtonFace : public KitFace {
public:
    explicit ButtonFace(QWidget* widget) : KitFace(widget, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = KitFace::state();
        if (const auto* button = qobject_cast<const CButton*>(widget())) {
            s.pressed = button->State() == mbsDown;
            s.defaultButton = button->Default();
        }
        // Present once SetAccessibleChecked has been called for the widget; until then it is
        // reported as a plain button without a checked state.
        const QVariant checked = widget()->property(CheckedProperty);
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // A press on a disabled button falls through to the base, which does not know the press
        // action, so nothing is clicked.
        if (action == pressAction() && widget()->isEnabled())
            clickLater(static_cast<plat::Control*>(widget()));
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        // Space is offered only where the widget can take the focus, since the key could not reach
        // it otherwise.
        if (action == pressAction() && widget()->focusPolicy() != Qt::NoFocus)
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    QString name() const override
    {
        // The cast relies on kitFactory, which makes this face for a CButton and nothing else.
        const auto* button = static_cast<const CButton*>(widget());
        return buttonName(button, button->Text(), button->ShowCaption(), button->Hint());
    }
};

// Any other platform control: a push button once the program exposes it as one (its face is
// made before that, and readers keep a face for the object's life), a text for a label, else
// a plain widget.
class ControlFace : public KitFace {
public:
    explicit ControlFace(plat::Control* control) : KitFace(control, QAccessible::Client) {}

    QAccessible::Role role() const override
    {
        // Worked out at each query, so a face made before ExposeAsButton changes its role without
        // being replaced.
        if (exposed())
            return QAccessible::Button;
        return qobject_cast<const plat::Label*>(widget()) ? QAccessible::StaticText : QAccessible::Client;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (exposed())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && exposed() && widget()->isEnabled())
            clickLater(static_cast<plat::Control*>(widget()));
        else
            QAccessibleWidget::doAction(action);
    }

protected:
    QString name() const override
    {
        const auto* control = static_cast<const plat::Control*>(widget());
        // The name given to ExposeAsButton wins, then the caption of a label, then the label
        // property, and last the name set through Qt.
        if (exposed())
            return CleanAccessibleName(control->property(ButtonProperty).toString());
        if (const auto* label = qobject_cast<const plat::Label*>(control))
            return CleanAccessibleName(label->Caption());
        const QString own = AccessibleLabel(control);
        return own.isEmpty() ? CleanAccessibleName(control->accessibleName()) : own;
    }

private:
    // Tests that the property exists, not that it has text, so a control exposed with an empty
    // name is a button too.
    bool exposed() const { return widget()->property(ButtonProperty).isValid(); }
};

class CheckBoxFace : public KitFace {
public:
    explicit CheckBoxFace(CCheckBox* box) : KitFace(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = KitFace::state();
        const auto* box = static_cast<const CCheckBox*>(widget());
        s.checkable = true;
        s.checked = box->State() == plat::cbChecked;
        // A grayed box reports mixed and not checked; the two flags are never set together.
        s.checkStateMixed = box->State() == plat::cbGrayed;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Answers to press as well, though only toggle is listed, for readers that send press to
        // whatever they find.
        if ((action == toggleAction() || action == pressAction()) && widget()->isEnabled())
            clickLater(static_cast<plat::Control*>(widget()));
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    QString name() const override
    {
        const auto* box = static_cast<const CCheckBox*>(widget());
        return buttonName(box, box->Text(), true, box->Hint());
    }
};

// A face with a number: the progress bar and the two colour sliders.
class ValueFace : public KitFace, public QAccessibleValueInterface {
public:
    ValueFace(QWidget* widget, QAccessible::Role role, QString fallbackName)
        : KitFace(widget, role), fallbackName_(std::move(fallbackName))
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast is needed: the value interface is the second base and lies at another address
        // than this object, and a void pointer carries no type to correct that later.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return KitFace::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return valueText();
        return KitFace::text(t);
    }

    // Ignores the request by default, which leaves the progress bar and the colour wheel
    // unchanged; ColorBrightFace overrides it.
    void setCurrentValue(const QVariant&) override {}
    QVariant minimumStepSize() const override { return 1; }

protected:
    QString name() const override
    {
        // No caption is passed, so the name comes from the hint, then from the label property, and
        // at last from the fallback.
        const QString own = buttonName(widget(), QString(), false, static_cast<const plat::Control*>(widget())->Hint());
        return own.isEmpty() ? fallbackName_ : own;
    }
    virtual QString valueText() const { return currentValue().toString(); }

private:
    QString fallbackName_;
};

class ProgressFace : public ValueFace {
public:
    explicit ProgressFace(CProgress* bar) : ValueFace(bar, QAccessible::ProgressBar, QStringLiteral("Progress")) {}

    QVariant currentValue() const override { return bar()->Position(); }
    QVariant maximumValue() const override { return bar()->Max(); }
    QVariant minimumValue() const override { return bar()->Min(); }

    QAccessible::State state() const override
    {
        QAccessible::State s = ValueFace::state();
        // Tells readers not to offer a change that setCurrentValue would ignore.
        s.readOnly = true;
        return s;
    }

protected:
    QString valueText() const override
    {
        const int span = bar()->Max() - bar()->Min();
        // With Min 50, Max 250 and Position 100 this is 50 * 100 / 200 = 25. The product is taken
        // in 64 bits because a large range times 100 would overflow an int. The division cuts off,
        // so 2 of 3 gives 66, and an empty or reversed range gives 0.
        const int percent = span > 0 ? int((qint64(bar()->Position() - bar()->Min()) * 100) / span) : 0;
        return QStringLiteral("%1%").arg(percent);
    }

private:
    const CProgress* bar() const { return static_cast<const CProgress*>(widget()); }
};

QString colourText(plat::TColor color)
{
    const plat::TColor rgb = plat::ColorToRGB(color);
    return QStringLiteral("Red %1, Green %2, Blue %3")
        .arg(plat::GetRValue(rgb))
        .arg(plat::GetGValue(rgb))
        .arg(plat::GetBValue(rgb));
}

// The wheel's value is the hue of the colour it picked, in degrees, read out as the colour.
class ColorWheelFace : public ValueFace {
public:
    explicit ColorWheelFace(CColorWheel* wheel) : ValueFace(wheel, QAccessible::Slider, QStringLiteral("Color wheel"))
    {
    }

    QVariant currentValue() const override
    {
        const int hue = plat::ToQColor(static_cast<const CColorWheel*>(widget())->CurrentColor()).hsvHue();
        // Qt reports a hue of -1 for such a colour; 0 keeps the value inside the announced range
        // of 0 to 359.
        return std::max(hue, 0);  // a grey has no hue
    }
    QVariant maximumValue() const override { return 359; }
    QVariant minimumValue() const override { return 0; }

protected:
    QString valueText() const override { return colourText(static_cast<const CColorWheel*>(widget())->CurrentColor()); }
};

// The brightness bar's value is its marker's place in percent of the bar; setting it moves the
// marker there as a pick would.
class ColorBrightFace : public ValueFace {
public:
    explicit ColorBrightFace(CColorBright* bar) : ValueFace(bar, QAccessible::Slider, QStringLiteral("Brightness")) {}

    QVariant currentValue() const override
    {
        // A bar of 201 pixels has positions 0 to 200, so a marker at 50 reads as 25 percent. The
        // lower bound of 1 avoids a division by zero on a bar one pixel wide or less.
        const int span = std::max(1, bar()->width() - 1);
        return int(std::lround(bar()->MarkerPosition().X * 100.0 / span));
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    void setCurrentValue(const QVariant& value) override
    {
        const int percent = std::clamp(value.toInt(), 0, 100);
        // The reverse of currentValue: 25 percent of a bar of 201 pixels is 25 * 200 / 100 = 50.
        // Values outside 0 to 100 have been clamped to the ends before.
        bar()->ChangeX(int(std::lround(percent * (bar()->width() - 1) / 100.0)));
    }

protected:
    QString valueText() const override { return colourText(bar()->Color()); }

private:
    CColorBright* bar() const { return static_cast<CColorBright*>(widget()); }
};

class GraphicFace : public KitFace {
public:
    GraphicFace(QWidget* widget, QString fallbackName)
        : KitFace(widget, QAccessible::Graphic), fallbackName_(std::move(fallbackName))
    {
    }

protected:
    QString name() const override
    {
        const QString own = buttonName(widget(), QString(), false, static_cast<const plat::Control*>(widget())->Hint());
        // For a CImage the factory passes an empty fallback, so a picture with neither hint nor
        // label has no name, while a colour box is called "Color".
        return own.isEmpty() ? fallbackName_ : own;
    }

private:
    QString fallbackName_;
};

class StandardIconFace : public GraphicFace {
public:
    // The empty fallback lets name() see that nothing was set and choose a word for the icon
    // instead.
    explicit StandardIconFace(CStandardIcon* icon) : GraphicFace(icon, QString()) {}

protected:
    QString name() const override
    {
        const QString own = GraphicFace::name();
        if (!own.isEmpty())
            return own;
        switch (static_cast<const CStandardIcon*>(widget())->SelectedIcon()) {
        case ciconCheckmark:
            return QStringLiteral("Success");
        case ciconError:
            return QStringLiteral("Error");
        case ciconQuestion:
            return QStringLiteral("Question");
        case ciconInformation:
            return QStringLiteral("Information");
        default:
            return QStringLiteral("Warning");
        }
    }
};

// A window of the platform: a dialog while it runs modal or has no owner of its own kind, named
// by its caption.
class FormFace : public QAccessibleWidget {
public:
    explicit FormFace(plat::Form* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        const QWidget* form = widget();
        // Asked anew at each query, because a form becomes modal only when it is shown that way.
        // The kivDialog property marks a form as a dialog that is not modal.
        if (form->isModal() || form->windowModality() != Qt::NonModal || form->property("kivDialog").toBool())
            return QAccessible::Dialog;
        return QAccessible::Window;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return CleanAccessibleName(own.isEmpty() ? widget()->windowTitle() : own);
        }
        return QAccessibleWidget::text(t);
    }
};

// ---- a list view whose rows carry a painted button -----------------------------------------

bool rowExists(const QAbstractItemView* view, int row)
{
    // False once the view is gone, has no model or has lost the row, so faces that readers still
    // hold can answer without touching it. Negative rows are not tested here; RowListFace::child
    // refuses them before a face is made.
    return view && view->model() && row < view->model()->rowCount(view->rootIndex());
}

// Declared ahead because the two classes refer to each other; the button's methods that need the
// row are defined after RowFace.
class RowFace;

// The row's button: a push button over the row's painted glyph.
class RowButtonFace : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The row is kept as a plain pointer: RowFace makes this button and removes it in its
    // destructor, so the row lives longer.
    RowButtonFace(QAbstractItemView* view, RowFace* row, int index) : view_(view), row_(row), index_(index) {}

    bool isValid() const override { return rowExists(view_, index_); }
    // A painted button has no object of its own, so Qt cannot find its window or parent through
    // one; window() and parent() ask the row instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QRect rect() const override;
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const auto spec = rowButtons().value(view_);
        return spec && spec->Name ? CleanAccessibleName(spec->Name(index_)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override
    {
        if (action != pressAction() || !isValid() || !view_->isEnabled())
            return;
        // After the call returns: the press may ask a question in a modal dialog.
        const QPointer<QAbstractItemView> view(view_);
        // The queued call gets copies of the view pointer and the index, not this face, which may
        // have been deleted by the time it runs.
        const int index = index_;
        QMetaObject::invokeMethod(
            view_.data(),
            [view, index] {
                // The local shared pointer keeps the handler alive even if the press replaces the
                // row buttons or destroys the view. Row and enabled state are tested again because
                // both can change before the call runs.
                const auto spec = view ? rowButtons().value(view) : nullptr;
                if (spec && spec->Press && view->isEnabled() && rowExists(view, index))
                    plat::RunAtBoundary([&] { spec->Press(index); });
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QAbstractItemView> view_;
    RowFace* row_;
    int index_;
};

// One row of the list: its text, selection and focus as the view shows them, and its button.
class RowFace : public QAccessibleInterface {
public:
    RowFace(QAbstractItemView* view, QAccessibleInterface* list, int index)
        : view_(view), list_(list), index_(index), button_(new RowButtonFace(view, this, index))
    {
        // Registering hands the button to Qt's table of interfaces, which from then on deletes it
        // by its id; a plain delete would leave a dangling entry there.
        buttonId_ = QAccessible::registerAccessibleInterface(button_);
    }
    ~RowFace() override { QAccessible::deleteAccessibleInterface(buttonId_); }

    bool isValid() const override { return rowExists(view_, index_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_->window(); }
    QAccessibleInterface* parent() const override { return list_; }
    QAccessibleInterface* child(int i) const override { return i == 0 ? button_ : nullptr; }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface* child) const override { return child == button_ ? 0 : -1; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Reader coordinates are screen coordinates, and the button's rect is mapped to the screen
        // too. For a row that no longer exists that rect is empty and nothing is hit.
        return button_->rect().contains(x, y) ? button_ : nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Leaves early because the lines below use the view and its model without further checks.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QModelIndex index = modelIndex();
        s.selectable = true;
        s.focusable = true;
        s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index);
        // Both are needed: a list keeps its current row while the focus is elsewhere.
        s.focused = view_->hasFocus() && view_->currentIndex() == index;
        s.invisible = !view_->isVisible();
        // True for a row scrolled fully out of the viewport; a partly visible row still counts as
        // shown.
        s.offscreen = !view_->viewport()->rect().intersects(view_->visualRect(index));
        return s;
    }
    QRect rect() const override { return isValid() ? shownRect(view_->visualRect(modelIndex())) : QRect(); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return view_->model()->data(modelIndex(), Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return view_->model()->data(modelIndex(), Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Uses the view and model unchecked, so callers test isValid() first.
    QModelIndex modelIndex() const { return view_->model()->index(index_, 0, view_->rootIndex()); }
    // A rectangle of the view's viewport on the screen.
    QRect shownRect(const QRect& local) const
    {
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

private:
    QPointer<QAbstractItemView> view_;
    QAccessibleInterface* list_;
    int index_;
    RowButtonFace* button_;
    QAccessible::Id buttonId_;
};

QWindow* RowButtonFace::window() const
{
    return row_->window();
}

QAccessibleInterface* RowButtonFace::parent() const
{
    return row_;
}

QAccessible::State RowButtonFace::state() const
{
    QAccessible::State s = row_->state();
    // The button shares the row's validity and visibility, but selection and focus belong to the
    // row, so those four flags are cleared.
    s.selectable = s.selected = s.focusable = s.focused = false;
    return s;
}

QRect RowButtonFace::rect() const
{
    if (!isValid())
        return {};
    const auto spec = rowButtons().value(view_);
    const QRect row = view_->visualRect(row_->modelIndex());
    // Place gets the row's rectangle in viewport coordinates and answers in the same. Without a
    // Place function the button covers the whole row.
    return row_->shownRect(spec && spec->Place ? spec->Place(row) : row);
}

// The list itself: a row per model row, made when a reader first asks for it.
class RowListFace : public QAccessibleWidget {
public:
    explicit RowListFace(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~RowListFace() override
    {
        // The rows hold a plain pointer to this list, so they go with it.
        for (const auto& [index, id] : rows_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto known = rows_.find(index);
        // The same row number must give the same face, since indexOfChild compares pointers. Faces
        // of rows that were removed stay in the map, report themselves invalid and serve again if
        // the list grows back.
        if (known != rows_.end())
            return QAccessible::accessibleInterface(known->second);
        auto* row = new RowFace(view(), const_cast<RowListFace*>(this), index);
        // The map keeps the id rather than the pointer, because Qt looks up and deletes registered
        // interfaces by id.
        rows_[index] = QAccessible::registerAccessibleInterface(row);
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searches only the faces made so far, which suffices: a reader can ask only about a child
        // it was given.
        for (const auto& [index, id] : rows_) {
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    // Mutable because child() is const in Qt's interface but makes rows on demand.
    mutable std::map<int, QAccessible::Id> rows_;
};

QAccessibleInterface* kitFactory(const QString&, QObject* object)
{
    // A null result tells Qt to try its other factories, so widgets outside the kit keep their
    // usual faces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* view = qobject_cast<QAbstractItemView*>(object); view && rowButtons().contains(view))
        return new RowListFace(view);
    // The kit's own classes are tested before plat::Control at the end; the other way round a
    // control derived from it would get the general ControlFace. A new face for such a class
    // belongs above that test.
    if (qobject_cast<CButton*>(object))
        return new ButtonFace(widget);
    if (auto* box = qobject_cast<CCheckBox*>(object))
        return new CheckBoxFace(box);
    if (auto* bar = qobject_cast<CProgress*>(object))
        return new ProgressFace(bar);
    if (auto* wheel = qobject_cast<CColorWheel*>(object))
        return new ColorWheelFace(wheel);
    if (auto* bright = qobject_cast<CColorBright*>(object))
        return new ColorBrightFace(bright);
    if (auto* icon = qobject_cast<CStandardIcon*>(object))
        return new StandardIconFace(icon);
    if (qobject_cast<CImage*>(object))
        return new GraphicFace(widget, QString());
    if (qobject_cast<CColorBox*>(object))
        return new GraphicFace(widget, QStringLiteral("Color"));
    if (auto* form = qobject_cast<plat::Form*>(object))
        return new FormFace(form);
    if (auto* control = qobject_cast<plat::Control*>(object))
        return new ControlFace(control);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    static std::once_flag once;
    // ExposeAsButton and ExposeRowButtons call this too, so it has to allow any number of calls.
    std::call_once(once, [] {
        QAccessible::installFactory(kitFactory);
        InstallFocusMark();
    });
}

QString CleanAccessibleName(const QString& text)
{
    // Works on whole code points, since most emoji and two of the private use areas take two
    // UTF-16 units each.
    const QList<uint> chars = text.toUcs4();
    QString kept;
    for (uint c : chars) {
        if (isPrivateUse(c))
            kept += QLatin1Char(' ');
        else
            kept += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    kept = kept.simplified();
    // Decorations at either end go when words remain; a caption of symbols only keeps them.
    if (!hasWords(kept))
        return kept;
    QList<uint> rest = kept.toUcs4();
    // Trims the front, and the next loop the end: "★ Favourites →" becomes "Favourites".
    // Decoration between words stays, so "A → B" is left as it is.
    while (!rest.isEmpty() && (isDecoration(rest.first()) || QChar::isSpace(rest.first())))
        rest.removeFirst();
    while (!rest.isEmpty() && (isDecoration(rest.last()) || QChar::isSpace(rest.last())))
        rest.removeLast();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(rest.constData()), rest.size()).simplified();
}

void SetAccessibleLabel(QWidget* control, const QString& name)
{
    if (!control)
        return;
    // Stored before the announcement, so a reader that asks back on the event gets the new name.
    // The text is kept as given and cleaned when it is read.
    control->setProperty(LabelProperty, name);
    AnnounceNameChange(control);
}

QString AccessibleLabel(const QWidget* control)
{
    return control ? CleanAccessibleName(control->property(LabelProperty).toString()) : QString();
}

namespace {

// Space and Enter press an exposed control that has the focus, as they press a button.
class ExposedKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool press = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* control = qobject_cast<plat::Control*>(watched);
        // A held key clicks once, because repeats are passed over. The keypad flag is masked out
        // so that the keypad's Enter counts, while Ctrl+Space and the like go on to the control.
        if (!press || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !control || !control->isEnabled())
            return false;
        plat::RunAtBoundary([&] { control->Click(); });
        // Reports the key as handled, so the control itself does not see it.
        return true;
    }
};

}  // namespace

void ExposeAsButton(plat::Control* control, const QString& name)
{
    if (!control)
        return;
    InstallAccessibility();
    // Read before the property is set. A further call changes only the name and leaves a focus
    // policy the program has chosen since then alone.
    const bool known = control->property(ButtonProperty).isValid();
    control->setProperty(ButtonProperty, name);
    if (known) {
        AnnounceNameChange(control);
        return;
    }
    // One filter serves all exposed controls, as it keeps no state. It is owned by the application
    // object, which must therefore exist before the first call.
    static ExposedKeys* keys = new ExposedKeys(qApp);
    control->installEventFilter(keys);
    // The control can be reached with Tab, but a mouse click does not move the focus to it.
    control->setFocusPolicy(Qt::TabFocus);
}

void SetAccessibleChecked(QWidget* control, bool checked)
{
    if (!control)
        return;
    const QVariant before = control->property(CheckedProperty);
    control->setProperty(CheckedProperty, checked);
    // Setting the same value again is silent. The first call is announced even for false, because
    // the control becomes checkable by it.
    if (before.isValid() && before.toBool() == checked)
        return;
    // In this event the flags name the states that changed, not their new values, so checked is
    // set here also when the control was just unchecked.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkable = !before.isValid();
    AnnounceStateChange(control, changed);
}

void ExposeRowButtons(QAbstractItemView* view, RowButton button)
{
    if (!view)
        return;
    InstallAccessibility();
    const bool known = rowButtons().contains(view);
    rowButtons().insert(view, std::make_shared<const RowButton>(std::move(button)));
    // Connected on the first call only, as later calls just replace the entry. The handler uses
    // the pointer as a key and does not follow it, since the view is already being torn down when
    // it runs.
    if (!known)
        QObject::connect(view, &QObject::destroyed, [view] { rowButtons().remove(view); });
}

namespace {

QString labelBefore(const QWidget* edit)
{
    const QWidget* parent = edit->parentWidget();
    if (!parent)
        return {};
    // Geometry is relative to the parent, which is why only labels with the same parent are
    // compared.
    const QRect box = edit->geometry();
    const plat::Label* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const plat::Label* label : parent->findChildren<plat::Label*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() rather than the visible state, so that this also works before the window is
        // shown.
        if (label->isHidden() || CleanAccessibleName(label->Caption()).isEmpty())
            continue;
        const QRect r = label->geometry();
        // A label counts as left of the edit if the two share some height, and as above it if they
        // share some width; up to 2 pixels of overlap are tolerated.
        const bool leftOf = r.right() <= box.left() + 2 && r.bottom() >= box.top() && r.top() <= box.bottom();
        const bool above = r.bottom() <= box.top() + 2 && r.right() >= box.left() && r.left() <= box.right();
        if (!leftOf && !above)
            continue;
        // For an edit at left 100 and top 50, a label whose right edge is 92 is 8 away and one
        // whose bottom is 44 is 6 away, so the upper one wins. At equal distance the label found
        // first stays.
        const int distance = leftOf ? box.left() - r.right() : box.top() - r.bottom();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = label;
        }
    }
    return best ? CleanAccessibleName(best->Caption()) : QString();
}

void nameEdit(QWidget* edit, const QString& placeholder)
{
    // A name already there is kept, whether the program or an earlier call set it. Otherwise the
    // tool tip comes first, then the nearest label, then the placeholder.
    if (!edit->accessibleName().isEmpty())
        return;
    QString name = CleanAccessibleName(edit->toolTip());
    if (name.isEmpty())
        name = labelBefore(edit);
    if (name.isEmpty())
        name = CleanAccessibleName(placeholder);
    if (!name.isEmpty())
        edit->setAccessibleName(name);
}

}  // namespace

void NameEditsByLabels(QWidget* root)
{
    if (!root)
        return;
    // Finds edits at any depth below the root, but only those that exist now; edits added later
    // need another call. The three classes share no base with a placeholder text, hence three
    // loops.
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        nameEdit(edit, edit->placeholderText());
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
        nameEdit(edit, edit->placeholderText());
    for (QTextEdit* edit : root->findChildren<QTextEdit*>())
        nameEdit(edit, edit->placeholderText());
}

bool IsCoveredOrClipped(const QWidget* widget)
{
    // A hidden widget is not called covered, and a window has no parent inside the program to clip
    // it.
    if (!widget || !widget->isVisible() || widget->isWindow())
        return false;
    // Clipped: nothing of it lies inside its parents (a scroll box's view, the window).
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.isEmpty())
        return true;
    const QWidget* window = widget->window();
    // Tests a single point, the centre of the visible part, so a control covered only at its edge
    // still counts as shown. childAt looks inside this window, so other windows lying on top are
    // not noticed.
    const QWidget* top = window->childAt(widget->mapTo(window, visible.center()));
    if (!top || top == widget)
        return false;
    // A child of the control drawn over it is part of it.
    return !widget->isAncestorOf(top);
}

namespace {

std::function<void(QAccessibleEvent*)>& announcementObserver()
{
    static std::function<void(QAccessibleEvent*)> observer;
    return observer;
}

// Announced whether or not a reader listens, as Qt's own widgets do: the platform drops what
// no one hears.
void announce(QAccessibleEvent& event)
{
    // The observer runs before Qt gets the event. The event lives on the caller's stack, so the
    // pointer is good only during the call.
    if (announcementObserver())
        announcementObserver()(&event);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void SetAnnouncementObserverForTesting(std::function<void(QAccessibleEvent*)> observer)
{
    // An empty function switches the observer off again.
    announcementObserver() = std::move(observer);
}

void AnnounceNameChange(QObject* object)
{
    // QAccessibleEvent needs an object, so a null one ends here, as in the two functions below.
    if (!object)
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    announce(event);
}

void AnnounceStateChange(QObject* object, const QAccessible::State& changed)
{
    if (!object)
        return;
    QAccessibleStateChangeEvent event(object, changed);
    announce(event);
}

void AnnounceValueChange(QObject* object, double value)
{
    if (!object)
        return;
    QAccessibleValueChangeEvent event(object, value);
    announce(event);
}

}  // namespace kiv
