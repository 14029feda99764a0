#include "tavrel/RowList.h"

#include "kiv/ColorUtilities.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Keyboard.h"

#include <QKeyEvent>
#include <QPainter>

namespace tavrel {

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

void TRowList::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat() && OnKeyUp)
        plat::RunAtBoundary([&] { OnKeyUp(quint16(plat::VirtualKeyFromQt(event))); });
    QListView::keyReleaseEvent(event);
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
    if (renderer.Width(text) <= maxWidth)
        return text;
    while (!text.isEmpty() && renderer.Width(text + u'…') > maxWidth)
        text.chop(1);
    return text + u'…';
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
