#pragma once

// The Home page: the welcome line, the search across all documents, and the way to the tools.
//
// The search runs as a background task (DocumentSearch.h) on a snapshot of the index; its
// progress and results reach this page in order through hand-offs, so typing goes on while it
// runs. A key release in the box starts a search when none runs and the box's text differs
// from the keyword searched last (keys that change nothing, such as the arrows, start none);
// text typed while a search runs is searched as soon as that search ends.

#include "platform/Fonts.h"
#include "platform/Panel.h"
#include "tavrel/DocumentSearch.h"
#include "tavrel/PageHost.h"
#include "tavrel/RowList.h"

#include <QHash>
#include <QListView>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace plat {
class Label;
}
namespace kiv {
class CButton;
class CProgress;
}

namespace tavrel {

class TDocumentIndex;
struct TThemeColors;
struct TThemeExtras;
class DocumentSearchTask;
class TSearchResultModel;

// The result list: a virtual list whose rows are painted from the page's templates.
class TSearchList : public TRowList {
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;
    static constexpr int MaxWidth = 642;

    explicit TSearchList(QWidget* parent);
};

class THomePage : public plat::Panel {
    Q_OBJECT
public:
    THomePage(TPageHost& host, TDocumentIndex& index, QWidget* parent);
    ~THomePage() override;

    plat::Label* WelcomeText;
    plat::Label* SearchText;
    plat::Label* ToolsText;
    plat::Label* ToolsGlyph;
    kiv::CButton* ViewTools;
    QLineEdit* searchbox;
    kiv::CButton* StartSearch;
    kiv::CProgress* searchprog;
    TSearchList* searchreq;

    QList<searchitem> searchresult;  // the rows of the result list
    int memgoleng = 0;  // the searched keyword's length: the selection of an opened result

    // The row templates: searchfico, searchdoctitle, searchfoundfrom.
    plat::TFont searchficoFont;
    plat::TFont searchdoctitleFont;
    plat::TFont searchfoundfromFont;

    // What a result row shows.
    struct TResultRow {
        QString searchfico;
        QString searchdoctitle;
        QString searchfoundfrom;
    };

    void searchboxKeyUp(quint16 key);
    void StartSearchClick();
    void SearchFor(const QString& keyword);
    TResultRow searchreqBeforeDrawItem(int index) const;
    void searchreqItemDblClick();
    void searchreqKeyUp(quint16 key);
    // The theme's colours on the page's controls.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

    // True from the start of a search until its end step has run.
    bool Searching() const;
    int RowCount() const;
    // The selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeResultList();
    void showResults(bool show);
    void updateBarAnimation();
    // Starts the background search for searchedKeyword_ on a snapshot of the index; a running
    // search is cancelled and its queued hand-offs dropped.
    void startSearchTask();
    void searchEnded();
    // Where the document of `location` is in the index now, -1 when it is gone.
    int currentIndexOf(const QString& location);
    // After a rebuild of the index: every result takes its document's new place; results whose
    // file is gone are dropped.
    void followIndex();

    TPageHost& host_;
    TDocumentIndex& index_;
    TSearchResultModel* model_;
    std::unique_ptr<DocumentSearchTask> SearchThread;
    QString searchedKeyword_;
    QStringList searchLocations_;        // the files of the running search's snapshot, by position
    QHash<QString, int> positions_;      // file to place in the index, for currentIndexOf
    qsizetype indexedCount_ = -1;        // the index size positions_ was made for
    bool followingIndex_ = false;
    quint64 searchTicket_ = 0;  // the latest SearchFor; an older one waiting for the index lapses
};

// A glyph of the icon face and a caption beside it, `pixels` high; returns the caption.
plat::Label* AddHeading(QWidget* parent, int left, int top, char16_t glyph, const QString& caption, int pixels,
                        const QString& face = QStringLiteral("Segoe UI Semilight"), plat::Label** glyphLabel = nullptr);

}  // namespace tavrel
