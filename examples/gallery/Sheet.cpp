/*
 * Turns a sequence of Put calls into positions by keeping a cursor and the height of the current
 * row. NextRow moves down by the tallest item of the row, caption included, and Section does so
 * before it places its heading. The page needs its width before the first Put, because wrapping
 * reads it.
 */
#include "Sheet.h"

#include "platform/Control.h"
#include "platform/Label.h"

#include <QWidget>

#include <algorithm>

namespace gallery {

namespace {

plat::Label* makeLabel(QWidget* parent, const QString& text, const plat::TFont& font)
{
    auto* label = new plat::Label(parent);
    label->SetTransparent(true);
    label->SetFont(font);
    label->SetCaption(text);
    return label;
}

}  // namespace

Sheet::Sheet(QWidget* page, plat::TColor text) : page_(page), text_(text) {}

void Sheet::NextRow()
{
    // A row that holds nothing takes no room, so repeated calls add no gaps.
    if (x_ == Margin && rowHeight_ == 0)
        return;
    x_ = Margin;
    y_ += rowHeight_ + Gap;
    rowHeight_ = 0;
}

void Sheet::Section(const QString& title)
{
    NextRow();
    y_ += 4;
    plat::Label* heading =
        makeLabel(page_, title, plat::TFont(QStringLiteral("Segoe UI Semibold"), 11, text_));
    heading->move(Margin, y_);
    y_ += heading->height() + 4;
}

void Sheet::Put(QWidget* control, int width, int height, const QString& caption)
{
    // A control wider than the page stays at the left margin rather than leaving an empty row
    // above it.
    if (x_ > Margin && x_ + width > page_->width() - Margin)
        NextRow();
    // The kit's controls hear of their new bounds at once, also before they are shown.
    if (auto* kitControl = dynamic_cast<plat::Control*>(control))
        kitControl->SetBounds(x_, y_, width, height);
    else
        control->setGeometry(x_, y_, width, height);
    int used = height;
    if (!caption.isEmpty()) {
        plat::Label* label = makeLabel(page_, caption, plat::TFont(QStringLiteral("Segoe UI"), 8, text_));
        // Centred under the control, as wide as its text needs.
        label->move(x_ + (width - label->width()) / 2, y_ + height + 2);
        used += 2 + label->height();
    }
    rowHeight_ = std::max(rowHeight_, used);
    x_ += width + Gap;
}

}  // namespace gallery
