/*
 * Presents the painted title bar of a form to screen readers as a title bar with three push
 * buttons. Qt passes an object to formKitFactory, which answers for an FXTitleBarPanel with a
 * TitleBarFace; that face registers one CaptionButtonFace per button and keeps their ids. Names,
 * positions and visibility are read from the panel at each query, so nothing needs refreshing when
 * the window changes. A press travels the other way, through the event loop to the panel's Press.
 */
#include "kivfx/Accessible.h"

#include "kiv/Accessible.h"
#include "kivfx/Forms.h"
#include "platform/Application.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include <array>
#include <mutex>

namespace kivfx {

namespace {

using Button = FXTitleBarPanel::Button;

// This order fixes the order of the ids in TitleBarFace, and so the child index of each button.
constexpr std::array<Button, 3> CaptionButtons{FXTitleBarPanel::btMinimize, FXTitleBarPanel::btMaximize,
                                               FXTitleBarPanel::btClose};

// One painted caption button: it has no widget of its own, so its face answers for it.
class CaptionButtonFace : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CaptionButtonFace(FXTitleBarPanel* panel, Button button) : panel_(panel), button_(button) {}

    // The QPointer turns null when the panel is destroyed, so a face that outlives it reports
    // itself invalid instead of dangling.
    bool isValid() const override { return panel_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return panel_ ? panel_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(panel_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !panel_)
            return {};
        switch (button_) {
        case FXTitleBarPanel::btMinimize:
            return QStringLiteral("Minimize");
        case FXTitleBarPanel::btMaximize:
            // Follows the window state at the time of the query: the same button reads "Restore"
            // while the window is maximized.
            return panel_->window()->isMaximized() ? QStringLiteral("Restore") : QStringLiteral("Maximize");
        default:
            return QStringLiteral("Close");
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!panel_)
            return {};
        // ButtonRect is relative to the panel, while accessibility works in screen coordinates;
        // only the corner is mapped, the size stays.
        const QRect local = panel_->ButtonRect(button_);
        return QRect(panel_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!panel_ || !panel_->isVisible())
            s.invisible = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: the action interface is the second base, at another address than the
        // object, and the void pointer loses the type.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != pressAction() || !panel_)
            return;
        // After the reader's call returns: closing may ask a question first.
        QPointer<FXTitleBarPanel> panel = panel_;
        // Copied, like the guarded pointer, because the face itself may be gone when the queued
        // call runs.
        const Button button = button_;
        QMetaObject::invokeMethod(
            panel_.data(), [panel, button] { if (panel) plat::RunAtBoundary([&] { panel->Press(button); }); },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<FXTitleBarPanel> panel_;
    Button button_;
};

// The strip: a title bar named by the window's caption, whose children are the three buttons
// after any real child widgets.
class TitleBarFace : public QAccessibleWidget {
public:
    explicit TitleBarFace(FXTitleBarPanel* panel) : QAccessibleWidget(panel, QAccessible::TitleBar)
    {
        // Registering hands the new face to Qt, which owns it from then on; only the id is kept.
        for (Button button : CaptionButtons)
            ids_.append(QAccessible::registerAccessibleInterface(new CaptionButtonFace(panel, button)));
    }
    ~TitleBarFace() override
    {
        // Deletes the button faces with the strip, since no object of their own ties them to its
        // lifetime.
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return kiv::CleanAccessibleName(widget()->window()->windowTitle());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(ids_.size()); }
    QAccessibleInterface* child(int index) const override
    {
        // With 2 real child widgets, indexes 2, 3 and 4 are the buttons, and 5 gives null.
        const int real = QAccessibleWidget::childCount();
        if (index < real)
            return QAccessibleWidget::child(index);
        return index - real < ids_.size() ? QAccessible::accessibleInterface(ids_[index - real]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The inverse of child(): with 2 real children the second button yields 3.
        for (qsizetype i = 0; i < ids_.size(); ++i) {
            if (QAccessible::accessibleInterface(ids_[i]) == child)
                return QAccessibleWidget::childCount() + int(i);
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Buttons come first because the base class finds only child widgets, and these are merely
        // painted.
        for (QAccessible::Id id : ids_) {
            QAccessibleInterface* button = QAccessible::accessibleInterface(id);
            if (button && button->rect().contains(x, y))
                return button;
        }
        return QAccessibleWidget::childAt(x, y);
    }

private:
    QList<QAccessible::Id> ids_;
};

QAccessibleInterface* formKitFactory(const QString&, QObject* object)
{
    if (auto* panel = qobject_cast<FXTitleBarPanel*>(object))
        return new TitleBarFace(panel);
    // Null lets Qt go on to its other factories.
    return nullptr;
}

}  // namespace

void InstallFormAccessibility()
{
    kiv::InstallAccessibility();
    static std::once_flag once;
    // Qt asks the most recently installed factory first; the flag keeps repeated calls from
    // installing this one again.
    std::call_once(once, [] { QAccessible::installFactory(formKitFactory); });
}

}  // namespace kivfx
