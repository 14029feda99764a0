/*
 * Lays out child widgets, either docked to the parent's edges or anchored so that they follow its
 * size. A child's settings sit in an AlignInfo and the layout pass in an AlignController on the
 * parent; each is attached as a QObject child, so it dies with its widget. Both filter events, and
 * changes of size, visibility or parent lead to Realign. A pass docks children out of one
 * shrinking rectangle, then places the anchored ones. Its own geometry changes come back as
 * events, and aligning_ keeps them from starting another pass or overwriting the anchor rules.
 */
#include "platform/Align.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

class AlignController;

// Settings attached to a child widget; also watches it for moves, resizes and visibility.
class AlignInfo : public QObject {
public:
    explicit AlignInfo(QWidget* control) : QObject(control), control_(control)
    {
        control->installEventFilter(this);
        // Remembered because a ParentChange event arrives when the control already has its new
        // parent.
        parent_ = control->parentWidget();
    }

    TAlign align = alNone;
    TAnchors anchors = akDefault;
    bool withMargins = false;
    TMargins margins;
    // Anchor rules, as the original keeps them: per axis the width (both edges anchored),
    // the near edge (far edge only) or the centre (neither); none while originalParent is 0.
    int ruleX = 0;
    int ruleY = 0;
    // The parent's size when the rules were taken; later sizes are measured against it.
    QSize originalParent;

    void UpdateAnchorRules();
    bool HasAnchorRules() const { return originalParent.width() != 0 && originalParent.height() != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control_;
    QPointer<QWidget> parent_;
};

// Attached to a parent: realigns its children when it is resized or loses a child.
class AlignController : public QObject {
public:
    explicit AlignController(QWidget* parent) : QObject(parent), parent_(parent) { parent->installEventFilter(this); }

    bool Aligning() const { return aligning_; }
    void Realign();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A child that joins is not handled here: its own AlignInfo reports it when it is shown or
        // changes parent.
        if (watched == parent_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildRemoved))
            Realign();
        return false;
    }

private:
    QWidget* parent_;
    bool aligning_ = false;
};

template <typename T>
T* attached(const QObject* object)
{
    if (!object)
        return nullptr;
    for (QObject* child : object->children()) {
        // These helper classes carry no Q_OBJECT macro, so dynamic_cast is what can tell them
        // apart. Callers that create one search first, which keeps it to one of each kind per
        // widget.
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    }
    return nullptr;
}

AlignInfo* infoOf(QWidget* control)
{
    AlignInfo* info = attached<AlignInfo>(control);
    return info ? info : new AlignInfo(control);
}

AlignController* controllerOf(QWidget* parent)
{
    AlignController* controller = attached<AlignController>(parent);
    return controller ? controller : new AlignController(parent);
}

void realignParentOf(QWidget* control)
{
    // A control that is a window of its own takes no part in its parent's layout.
    if (QWidget* parent = control->parentWidget(); parent && !control->isWindow())
        controllerOf(parent)->Realign();
}

// a * b / c rounded half away from zero, as the original's MulDiv.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, since 50000 * 50000 would overflow an int. 5 * 1 / 2 is
    // 2.5 and gives 3.
    return int(std::lround(double(qint64(a) * b) / c));
}

void AlignInfo::UpdateAnchorRules()
{
    QWidget* parent = control_->parentWidget();
    // Default anchors need no rules. Emptying originalParent makes HasAnchorRules false.
    if (anchors == akDefault || !parent) {
        originalParent = {};
        return;
    }
    const QRect g = control_->geometry();
    // In a parent 400 wide, a control at 290 with width 100 stores 100 when anchored on both
    // sides, 290 for right alone and its centre 340 for neither.
    if (anchors & akRight)
        ruleX = (anchors & akLeft) ? g.width() : g.x();
    else
        ruleX = g.x() + g.width() / 2;
    if (anchors & akBottom)
        ruleY = (anchors & akTop) ? g.height() : g.y();
    else
        ruleY = g.y() + g.height() / 2;
    // The full size, not the contents rectangle; Realign passes the same measure to anchor, and
    // the two have to match.
    originalParent = parent->size();
}

bool AlignInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize: {
        QWidget* parent = control_->parentWidget();
        if (!parent || control_->isWindow())
            break;
        // The move comes from the running layout pass. Taking new rules from it would replace the
        // user's distances with computed ones.
        if (AlignController* controller = attached<AlignController>(parent); controller && controller->Aligning())
            break;
        // Moved or sized by code: an aligned child makes room for its new size, an anchored
        // one takes its distances from where it now is.
        if (align != alNone)
            realignParentOf(control_);
        else
            UpdateAnchorRules();
        break;
    }
    // Hidden children take no room, so the others close the gap or make space again.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        realignParentOf(control_);
        break;
    case QEvent::ParentChange:
        // The old parent closes its gap first; the QPointer is null if that parent has been
        // deleted. The rules are then taken afresh, as the old ones refer to another parent's
        // size.
        if (parent_ && parent_ != control_->parentWidget())
            controllerOf(parent_)->Realign();
        parent_ = control_->parentWidget();
        UpdateAnchorRules();
        realignParentOf(control_);
        break;
    default:
        break;
    }
    return false;
}

// The room still free during a pass. Right and bottom lie one past the last pixel, unlike QRect's,
// so differences give sizes directly.
struct Slot {
    int left;
    int top;
    int right;
    int bottom;
};

TMargins marginsOf(const AlignInfo& info)
{
    return info.withMargins ? info.margins : TMargins{0, 0, 0, 0};
}

// Places one aligned child in `rect` and takes its room out of it.
void position(QWidget* control, const AlignInfo& info, Slot& rect)
{
    const TMargins m = marginsOf(info);
    const TAlign align = info.align;
    // The slot sets the size except across the docked edge, where the child keeps its own size
    // plus margins. In a slot 300 wide, a top child 30 high with margins of 3 takes 36 off the top
    // and is placed at (3, 3), 294 wide. A slot already overfilled to a negative size is ignored
    // in favour of the child's own size.
    int newWidth = rect.right - rect.left;
    if (newWidth < 0 || align == alLeft || align == alRight)
        newWidth = control->width() + m.Left + m.Right;
    int newHeight = rect.bottom - rect.top;
    if (newHeight < 0 || align == alTop || align == alBottom)
        newHeight = control->height() + m.Top + m.Bottom;
    int newLeft = rect.left;
    int newTop = rect.top;
    switch (align) {
    case alTop:
        rect.top += newHeight;
        break;
    // For the far edges the slot shrinks first, because its new edge is where the child begins.
    case alBottom:
        rect.bottom -= newHeight;
        newTop = rect.bottom;
        break;
    case alLeft:
        rect.left += newWidth;
        break;
    case alRight:
        rect.right -= newWidth;
        newLeft = rect.right;
        break;
    default:
        break;
    }
    control->setGeometry(newLeft + m.Left, newTop + m.Top, std::max(0, newWidth - m.Left - m.Right),
                         std::max(0, newHeight - m.Top - m.Bottom));

    // Held by its constraints to another size: the room follows the size it took.
    const int widthDiff = newWidth - (control->width() + m.Left + m.Right);
    const int heightDiff = newHeight - (control->height() + m.Top + m.Bottom);
    switch (align) {
    case alTop:
        rect.top -= heightDiff;
        break;
    case alBottom:
        rect.bottom += heightDiff;
        break;
    case alLeft:
        rect.left -= widthDiff;
        break;
    case alRight:
        rect.right += widthDiff;
        break;
    // The near edges stay put, so several client children start at the same corner and overlap.
    case alClient:
        rect.right -= widthDiff;
        rect.bottom -= heightDiff;
        break;
    default:
        break;
    }
}

void anchor(QWidget* control, AlignInfo& info, QSize parentSize)
{
    if (!info.HasAnchorRules()) {
        // Anchored before the parent had a size: the distances start from here.
        if (!parentSize.isEmpty())
            info.UpdateAnchorRules();
        return;
    }
    QRect g = control->geometry();
    int left = g.x();
    int top = g.y();
    int width = g.width();
    int height = g.height();
    const TAnchors a = info.anchors;
    // Works from the stored rules, not the current size, so shrinking to 0 and growing back
    // restores the control. With the parent going from 400 to 500, a stored width of 100 becomes
    // 200, and a stored left of 290 becomes 390.
    if (a & akRight) {
        if (a & akLeft)
            width = parentSize.width() - (info.originalParent.width() - info.ruleX);
        else
            left = parentSize.width() - (info.originalParent.width() - info.ruleX);
    } else if (!(a & akLeft)) {
        // The centre keeps its relative place: 340 in 400 becomes 425 in 500, and a control 100
        // wide starts at 375. HasAnchorRules has ruled out a zero divisor.
        left = mulDiv(info.ruleX, parentSize.width(), info.originalParent.width()) - width / 2;
    }
    if (a & akBottom) {
        if (a & akTop)
            height = parentSize.height() - (info.originalParent.height() - info.ruleY);
        else
            top = parentSize.height() - (info.originalParent.height() - info.ruleY);
    } else if (!(a & akTop)) {
        top = mulDiv(info.ruleY, parentSize.height(), info.originalParent.height()) - height / 2;
    }
    control->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void AlignController::Realign()
{
    // Setting geometry inside a pass can lead back here; the running pass finishes the work.
    if (aligning_)
        return;
    aligning_ = true;

    struct Child {
        QWidget* widget;
        AlignInfo* info;
    };
    QList<Child> children;
    for (QObject* object : parent_->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        // isHidden is about the child's own state, so a layout also works before the parent is
        // shown.
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        if (AlignInfo* info = attached<AlignInfo>(widget))
            children.append({widget, info});
    }

    const QRect client = parent_->contentsRect();
    Slot rect{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    // The order settles the corners: top and bottom children span the full width, left and right
    // ones get the height between them, and client children the rest.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        QList<Child> ofKind;
        for (const Child& c : children) {
            if (c.info->align == align)
                ofKind.append(c);
        }
        // Children of one kind are docked in the order they now stand, nearest to their edge
        // first, so moving one past another swaps them. Far edges are negated for this: bottoms at
        // 200 and 170 give -200 and -170, and 200 comes first.
        const auto key = [align](const Child& c) {
            const TMargins m = marginsOf(*c.info);
            const QRect g = c.widget->geometry();
            switch (align) {
            case alTop:
                return g.top() - m.Top;
            case alBottom:
                return -(g.top() + g.height() + m.Bottom);
            case alLeft:
                return g.left() - m.Left;
            case alRight:
                return -(g.left() + g.width() + m.Right);
            default:
                return 0;
            }
        };
        // Stable, so equal positions keep the parent's child order, as client children do with
        // their common key of 0. Sorting ends before position moves any of them.
        std::stable_sort(ofKind.begin(), ofKind.end(), [&](const Child& a, const Child& b) { return key(a) < key(b); });
        for (const Child& c : ofKind)
            position(c.widget, *c.info, rect);
    }
    // Anchored children take no room from the docked ones and may overlap them.
    for (const Child& c : children) {
        if (c.info->align == alNone && c.info->anchors != akDefault)
            anchor(c.widget, *c.info, parent_->size());
    }

    aligning_ = false;
}

}  // namespace

void SetAlign(QWidget* control, TAlign align)
{
    AlignInfo* info = infoOf(control);
    if (info->align == align)
        return;
    info->align = align;
    // The control stays where docking left it, and its anchor distances start from there.
    if (align == alNone)
        info->UpdateAnchorRules();
    realignParentOf(control);
}

TAlign Align(const QWidget* control)
{
    // Looks without creating, so asking about a plain widget attaches nothing to it.
    const AlignInfo* info = attached<AlignInfo>(control);
    return info ? info->align : alNone;
}

void SetAnchors(QWidget* control, TAnchors anchors)
{
    AlignInfo* info = infoOf(control);
    // Bits outside the four edges are dropped. The control is not moved: its present place becomes
    // the starting point of the rules.
    info->anchors = anchors & (akLeft | akTop | akRight | akBottom);
    info->UpdateAnchorRules();
    if (QWidget* parent = control->parentWidget())
        controllerOf(parent);  // so that the parent's resizes reach the child from now on
}

TAnchors Anchors(const QWidget* control)
{
    const AlignInfo* info = attached<AlignInfo>(control);
    return info ? info->anchors : akDefault;
}

void SetAlignWithMargins(QWidget* control, bool on)
{
    // The margins are stored apart from this switch and count as zero while it is off.
    infoOf(control)->withMargins = on;
    realignParentOf(control);
}

bool AlignWithMargins(const QWidget* control)
{
    const AlignInfo* info = attached<AlignInfo>(control);
    return info && info->withMargins;
}

void SetMargins(QWidget* control, TMargins margins)
{
    infoOf(control)->margins = margins;
    realignParentOf(control);
}

TMargins Margins(const QWidget* control)
{
    const AlignInfo* info = attached<AlignInfo>(control);
    return info ? info->margins : TMargins{};
}

void SetConstraints(QWidget* control, TSizeConstraints constraints)
{
    // A maximum of 0 or less means no limit, which Qt expresses as QWIDGETSIZE_MAX; Constraints
    // turns it back into 0.
    const auto limit = [](int value) { return value > 0 ? value : QWIDGETSIZE_MAX; };
    control->setMinimumSize(std::max(0, constraints.MinWidth), std::max(0, constraints.MinHeight));
    control->setMaximumSize(limit(constraints.MaxWidth), limit(constraints.MaxHeight));
    // A widget without align settings gets its limits but no attached helper.
    if (attached<AlignInfo>(control))
        realignParentOf(control);
}

TSizeConstraints Constraints(const QWidget* control)
{
    const auto limit = [](int value) { return value >= QWIDGETSIZE_MAX ? 0 : value; };
    return {control->minimumWidth(), control->minimumHeight(), limit(control->maximumWidth()),
            limit(control->maximumHeight())};
}

void Realign(QWidget* parent)
{
    // Attaches a controller if there is none, so the parent's later resizes are followed too.
    if (parent)
        controllerOf(parent)->Realign();
}

}  // namespace plat
