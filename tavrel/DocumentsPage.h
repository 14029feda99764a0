#pragma once

// The Documents page: New Document, Refresh, and the list of documents drawn row by row from
// the index (a virtual list: only the visible rows are painted). A row shows the document
// glyph, the title and the delete glyph; a double click or Enter opens it, Delete or the
// delete glyph deletes it.

#include "platform/Fonts.h"
#include "platform/Panel.h"
#include "platform/Threading.h"
#include "tavrel/Document.h"
#include "tavrel/RowList.h"

#include <QList>
#include <QListView>
#include <QPointer>
#include <QRect>

#include <functional>
#include <utility>

namespace kiv {
class CButton;
}
namespace plat {
class Label;
}

namespace tavrel {

struct TWindowState;
class TForm1;
class TDocumentListModel;

// The list of documents.
class TDocList : public TRowList {
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;

    explicit TDocList(QWidget* parent);

    // Where a row's delete glyph sits, for a row's rectangle.
    static QRect ClearGlyphRect(const QRect& row);

    std::function<void(int row)> OnClearClick;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TDocumentsPage : public plat::Panel {
    Q_OBJECT
public:
    TDocumentsPage(TForm1& form, TWindowState& state, QWidget* parent);
    ~TDocumentsPage() override;

    kiv::CButton* NewDoc;
    kiv::CButton* RefreshDocs;
    TDocList* DocList;
    // Over the list while the Documents folder cannot be read, saying so and why.
    plat::Label* DocListProblem;

    // The row templates' fonts and glyphs.
    plat::TFont DocIcoFont;
    plat::TFont DocNameFont;
    plat::TFont ClearFont;

    // Rebuilds the index from the Documents folder and the list from the index, now. A build
    // running in the background is cancelled: this one is newer.
    void IndexDocuments();
    // Builds the index in the background unless it is built or being built; the index and the
    // list are replaced on the user-interface thread when the build is done, so the window
    // answers meanwhile.
    void StartIndexing();
    // Builds the index again in the background after the folder changed outside; a change during
    // a build brings one more build after it. The old index is freed off the window's thread.
    void RebuildInBackground();
    // Builds the index unless it has been built since the start, waiting for a background build.
    void EnsureIndexed();
    bool Indexed() const { return indexed_; }
    // Runs `fn` once the index is built: now when it is, else when the build ends (starting one).
    // Dropped when `context` is gone by then.
    void WhenIndexed(QObject* context, std::function<void()> fn);
    void NewDocClick();
    void RefreshDocsClick() { IndexDocuments(); }
    // The caption of a row's title.
    QString DocListBeforeDrawItem(int index) const;
    void DocListItemClick();
    void DocListKeyUp(quint16 key);
    void dop_clearClick();
    // The selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

private:
    TForm1& form_;
    TWindowState& state_;
    // `failure`: why the folder could not be read, empty when it could.
    void applyIndex(QList<document> docs, const QString& failure);

    TDocumentListModel* model_;
    bool indexed_ = false;
    bool rebuildAgain_ = false;  // the folder changed while a background build ran
    plat::Task indexTask_;  // the background build
    QList<std::pair<QPointer<QObject>, std::function<void()>>> whenIndexed_;
};

}  // namespace tavrel
