#pragma once

// The Documents page: New Document, Refresh, and the list of documents drawn row by row from
// the index (a virtual list: only the visible rows are painted). A row shows the document
// glyph, the title and the delete glyph; a double click or Enter opens it, Delete or the
// delete glyph deletes it.

#include "platform/Fonts.h"
#include "platform/Panel.h"
#include "tavrel/PageHost.h"
#include "tavrel/RowList.h"

#include <QListView>
#include <QRect>

#include <functional>

namespace kiv {
class CButton;
}
namespace plat {
class Label;
}

namespace tavrel {

class TDocumentIndex;
struct TThemeColors;
struct TThemeExtras;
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
    TDocumentsPage(TPageHost& host, TDocumentIndex& index, QWidget* parent);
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

    void NewDocClick();
    void RefreshDocsClick();
    // The caption of a row's title.
    QString DocListBeforeDrawItem(int index) const;
    void DocListItemClick();
    void DocListKeyUp(quint16 key);
    void dop_clearClick();
    // The selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);
    // The theme's colours on the page's controls.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

private:
    // The list and the problem line follow every build of the index.
    void indexRebuilt();

    TPageHost& host_;
    TDocumentIndex& index_;
    TDocumentListModel* model_;
};

}  // namespace tavrel
