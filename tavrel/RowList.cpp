#include "tavrel/RowList.h"

#include "kiv/ColorUtilities.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Keyboard.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tavrel {

QString ElideToWidth(const QString& text, int maxWidth, const std::function<int(const QString&)>& width)
{
    const QChar ellipsis(u'\u2026');
    // Beyond this many code units nothing more can show, whatever they are (combining marks
    // have no width of their own): a longer run is cut there.
    const qsizetype mostShown = 16 * qsizetype(std::max(maxWidth, 0)) + 64;
    qsizetype probe = 64;
    qsizetype overflowing = -1;  // a prefix length known to be wider than maxWidth
    while (overflowing < 0) {
        if (probe >= text.size() && text.size() <= mostShown) {
            if (width(text) <= maxWidth)
                return text;
            overflowing = text.size();
        } else if (probe >= mostShown) {
            overflowing = mostShown;
        } else if (width(text.first(probe)) > maxWidth) {
            overflowing = probe;
        } else {
            probe *= 2;
        }
    }
    // The longest prefix below `overflowing` that fits with the ellipsis.
    qsizetype fits = 0;
    qsizetype tooLong = overflowing;
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (width(text.first(middle) + ellipsis) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && text[fits - 1].isHighSurrogate())
        --fits;  // never half a character
    return text.first(fits) + ellipsis;
}

TRowList::TRowList(const QString& name, QWidget* parent) : QListView(parent)
{
    setObjectName(name);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
}

void TRowList::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat() && !pressedKeys_.contains(event->key()))
        pressedKeys_.append(event->key());
    QListView::keyPressEvent(event);
}

void TRowList::keyReleaseEvent(QKeyEvent* event)
{
    // One press, one answer: a key pressed elsewhere (to close a message this list opened) and
    // released here is no key of the list's.
    if (!event->isAutoRepeat() && pressedKeys_.removeOne(event->key()) && OnKeyUp)
        plat::RunAtBoundary([&] { OnKeyUp(quint16(plat::VirtualKeyFromQt(event))); });
    QListView::keyReleaseEvent(event);
}

void TRowList::focusOutEvent(QFocusEvent* event)
{
    pressedKeys_.clear();
    QListView::focusOutEvent(event);
}

TRowPainter::TRowPainter(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

TRowPainter::~TRowPainter() = default;

QSize TRowPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {100, rowHeight_};
}

void TRowPainter::FillRow(QPainter& painter, const QStyleOptionViewItem& option, plat::TColor item)
{
    plat::TColor face = item;
    if (option.state & QStyle::State_Selected)
        face = kiv::ChangeColorSat(item, -18);
    else if (option.state & QStyle::State_MouseOver)
        face = kiv::ChangeColorSat(item, -8);
    painter.fillRect(option.rect.adjusted(0, 2, 0, -2), plat::ToQColor(face));
}

QString TRowPainter::Elided(const plat::FontRenderer& renderer, QString text, int maxWidth)
{
    return ElideToWidth(text, maxWidth, [&renderer](const QString& part) { return renderer.Width(part); });
}

const plat::FontRenderer& TRowPainter::RendererFor(const plat::TFont& font) const
{
    for (const auto& renderer : renderers_)
        if (renderer->Renders(font))
            return *renderer;
    renderers_.push_back(std::make_unique<plat::FontRenderer>(font));
    return *renderers_.back();
}

}  // namespace tavrel
