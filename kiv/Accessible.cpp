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

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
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
#include <mutex>

namespace kiv {

namespace {

const char* const LabelProperty = "kivAccessibleLabel";
const char* const ButtonProperty = "kivAccessibleButton";

bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// A character that decorates a caption rather than saying something: icon glyphs, pictographs,
// arrows and stars, the variation selectors and joiners that build emoji.
bool isDecoration(char32_t c)
{
    if (isPrivateUse(c) || c == 0xFE0F || c == 0xFE0E || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF))
        return true;
    // Arrows are drawn as pictures too, whatever their category.
    if ((c >= 0x2190 && c <= 0x21FF) || (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2900 && c <= 0x297F))
        return true;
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

bool hasWords(const QString& text)
{
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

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
        if (!s.invisible && IsCoveredOrClipped(widget()))
            s.offscreen = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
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
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            clickLater(static_cast<plat::Control*>(widget()));
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && widget()->focusPolicy() != Qt::NoFocus)
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    QString name() const override
    {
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
        if (exposed())
            return CleanAccessibleName(control->property(ButtonProperty).toString());
        if (const auto* label = qobject_cast<const plat::Label*>(control))
            return CleanAccessibleName(label->Caption());
        const QString own = AccessibleLabel(control);
        return own.isEmpty() ? CleanAccessibleName(control->accessibleName()) : own;
    }

private:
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
        s.checkStateMixed = box->State() == plat::cbGrayed;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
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

    void setCurrentValue(const QVariant&) override {}
    QVariant minimumStepSize() const override { return 1; }

protected:
    QString name() const override
    {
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
        s.readOnly = true;
        return s;
    }

protected:
    QString valueText() const override
    {
        const int span = bar()->Max() - bar()->Min();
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
        const int span = std::max(1, bar()->width() - 1);
        return int(std::lround(bar()->MarkerPosition().X * 100.0 / span));
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    void setCurrentValue(const QVariant& value) override
    {
        const int percent = std::clamp(value.toInt(), 0, 100);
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
        return own.isEmpty() ? fallbackName_ : own;
    }

private:
    QString fallbackName_;
};

class StandardIconFace : public GraphicFace {
public:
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

QAccessibleInterface* kitFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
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
    std::call_once(once, [] {
        QAccessible::installFactory(kitFactory);
        InstallFocusMark();
    });
}

QString CleanAccessibleName(const QString& text)
{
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
        if (!press || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !control || !control->isEnabled())
            return false;
        plat::RunAtBoundary([&] { control->Click(); });
        return true;
    }
};

}  // namespace

void ExposeAsButton(plat::Control* control, const QString& name)
{
    if (!control)
        return;
    InstallAccessibility();
    const bool known = control->property(ButtonProperty).isValid();
    control->setProperty(ButtonProperty, name);
    if (known) {
        AnnounceNameChange(control);
        return;
    }
    static ExposedKeys* keys = new ExposedKeys(qApp);
    control->installEventFilter(keys);
    control->setFocusPolicy(Qt::TabFocus);
}

namespace {

QString labelBefore(const QWidget* edit)
{
    const QWidget* parent = edit->parentWidget();
    if (!parent)
        return {};
    const QRect box = edit->geometry();
    const plat::Label* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const plat::Label* label : parent->findChildren<plat::Label*>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden() || CleanAccessibleName(label->Caption()).isEmpty())
            continue;
        const QRect r = label->geometry();
        const bool leftOf = r.right() <= box.left() + 2 && r.bottom() >= box.top() && r.top() <= box.bottom();
        const bool above = r.bottom() <= box.top() + 2 && r.right() >= box.left() && r.left() <= box.right();
        if (!leftOf && !above)
            continue;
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
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        nameEdit(edit, edit->placeholderText());
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
        nameEdit(edit, edit->placeholderText());
    for (QTextEdit* edit : root->findChildren<QTextEdit*>())
        nameEdit(edit, edit->placeholderText());
}

bool IsCoveredOrClipped(const QWidget* widget)
{
    if (!widget || !widget->isVisible() || widget->isWindow())
        return false;
    // Clipped: nothing of it lies inside its parents (a scroll box's view, the window).
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.isEmpty())
        return true;
    const QWidget* window = widget->window();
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
    if (announcementObserver())
        announcementObserver()(&event);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void SetAnnouncementObserverForTesting(std::function<void(QAccessibleEvent*)> observer)
{
    announcementObserver() = std::move(observer);
}

void AnnounceNameChange(QObject* object)
{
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
