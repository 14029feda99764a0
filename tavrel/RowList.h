#pragma once

// The virtual lists whose rows are painted from template labels (the document list, the search
// results): the list itself and what every row painter needs.

#include "platform/Color.h"

#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class FontRenderer;
class TFont;
}  // namespace plat

namespace tavrel {

// `text` cut to `maxWidth` pixels with an ellipsis, as `width` measures. Only what can show is
// measured: a prefix that overflows is found by doubling, then the cut by halving, so a title of
// megabytes costs a few short measurements, not one per character.
QString ElideToWidth(const QString& text, int maxWidth, const std::function<int(const QString&)>& width);

class TRowList : public QListView {
    Q_OBJECT
public:
    TRowList(const QString& name, QWidget* parent);

    // A released key, as a virtual-key code; auto-repeats are not reported, nor a release whose
    // press the list did not get (the Enter that closed a message opened from the list).
    std::function<void(quint16 key)> OnKeyUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<int> pressedKeys_;  // Qt keys pressed in the list and not yet released
};

class TRowPainter : public QStyledItemDelegate {
public:
    TRowPainter(int rowHeight, QObject* parent);
    ~TRowPainter() override;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;

protected:
    // Fills the row in `item`, darker when it is selected or under the mouse.
    static void FillRow(QPainter& painter, const QStyleOptionViewItem& option, plat::TColor item);
    // `text` cut to `maxWidth` pixels with an ellipsis.
    static QString Elided(const plat::FontRenderer& renderer, QString text, int maxWidth);
    // One renderer per font for the list's life: measuring a font anew for every row is slow.
    const plat::FontRenderer& RendererFor(const plat::TFont& font) const;

private:
    int rowHeight_;
    mutable std::vector<std::unique_ptr<plat::FontRenderer>> renderers_;
};

}  // namespace tavrel
