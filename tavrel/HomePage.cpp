#include "tavrel/HomePage.h"

#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Progress.h"
#include "platform/Application.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "tavrel/DocumentSearch.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/Looks.h"
#include "tavrel/Theme.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <memory>
#include <vector>

namespace tavrel {

namespace {

constexpr char16_t TitleResultGlyph = 0xE8BC;
constexpr char16_t TextResultGlyph = 0xE8D2;

constexpr int BoxLeft = 30;
constexpr int BoxTop = 112;
constexpr int BoxWidth = 400;
constexpr int BoxHeight = 34;
// The tools heading, with the View Tools button 45 below it, when no result shows.
constexpr int ToolsTop = 230;
constexpr int ToolsBlockHeight = 45 + 40;

}  // namespace

// The rows of the result list: as many as the search has announced so far.
class TSearchResultModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    // Rows are painted, not written: readers get their title and where the match was.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && OnRowName && index.isValid() && index.row() < rows_)
            return OnRowName(index.row());
        return {};
    }

    void SetRowCount(int count)
    {
        if (count > rows_) {
            beginInsertRows({}, rows_, count - 1);
            rows_ = count;
            endInsertRows();
        } else if (count < rows_) {
            beginResetModel();
            rows_ = count;
            endResetModel();
        }
        if (OnRowsChanged)
            OnRowsChanged();
    }

    std::function<void()> OnRowsChanged;
    std::function<QString(int row)> OnRowName;

private:
    int rows_ = 0;
};

namespace {

// Paints a result row from the three templates: the glyph, the title and where it was found.
class TSearchRowDelegate : public TRowPainter {
public:
    TSearchRowDelegate(const THomePage& page, QObject* parent) : TRowPainter(TSearchList::RowHeight, parent), page_(page) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The page's colours, which follow the theme.
        const plat::TColor background = plat::ColorToRGB(page_.Color());
        const QColor text = plat::ToQColor(plat::ColorToRGB(page_.SearchText->Font().Color()));
        const QRect row = option.rect;
        FillRow(*painter, option, background);
        if (index.row() >= page_.RowCount())
            return;
        const THomePage::TResultRow shown = page_.searchreqBeforeDrawItem(index.row());

        const plat::FontRenderer& icon = RendererFor(page_.searchficoFont);
        icon.Draw(*painter, row.left() + 12, row.top() + (row.height() - icon.LineHeight()) / 2, shown.searchfico, text);
        const plat::FontRenderer& title = RendererFor(page_.searchdoctitleFont);
        const plat::FontRenderer& from = RendererFor(page_.searchfoundfromFont);
        const int textTop = row.top() + (row.height() - title.LineHeight() - from.LineHeight()) / 2;
        const int textLeft = row.left() + 56;
        title.Draw(*painter, textLeft, textTop, Elided(title, shown.searchdoctitle, row.right() - textLeft - 8), text);
        from.Draw(*painter, textLeft, textTop + title.LineHeight(), shown.searchfoundfrom, text);
    }

private:
    const THomePage& page_;
};

}  // namespace

plat::Label* AddHeading(QWidget* parent, int left, int top, char16_t glyph, const QString& caption, int pixels,
                        const QString& face, plat::Label** glyphLabel)
{
    auto* icon = new plat::Label(parent);
    icon->SetFont(PixelFont(IconFace, pixels));
    icon->SetTransparent(true);
    icon->SetCaption(Glyph(glyph));
    icon->SetBounds(left, top + 2, icon->Width(), icon->Height());
    auto* label = new plat::Label(parent);
    label->SetFont(PixelFont(face, pixels));
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetBounds(left + pixels + 12, top, label->Width(), label->Height());
    if (glyphLabel)
        *glyphLabel = icon;
    return label;
}

TSearchList::TSearchList(QWidget* parent) : TRowList(QStringLiteral("searchreq"), parent)
{
    viewport()->setAutoFillBackground(false);
}

THomePage::THomePage(TPageHost& host, TDocumentIndex& index, QWidget* parent)
    : plat::Panel(parent),
      searchficoFont(PixelFont(IconFace, 27)),
      searchdoctitleFont(PixelFont(QStringLiteral("Segoe UI"), 19)),
      searchfoundfromFont(PixelFont(QStringLiteral("Segoe UI"), 16)),
      host_(host),
      index_(index),
      SearchThread(std::make_unique<DocumentSearchTask>())
{
    setObjectName(QStringLiteral("UI_Home"));
    SetBounds(0, 0, 682, 441);
    WelcomeText = AddHeading(this, 30, 10, 0xE734, QStringLiteral("Welcome to Tavrel"), 21);
    SearchText = AddHeading(this, 30, 70, 0xE71E, QStringLiteral("Search for a page"), 21);
    ToolsText = AddHeading(this, 30, ToolsTop, 0xE90F, QStringLiteral("Try some tools"), 21,
                           QStringLiteral("Segoe UI Semilight"), &ToolsGlyph);

    ViewTools = new kiv::CButton(this);
    ViewTools->setObjectName(QStringLiteral("ViewTools"));
    ViewTools->SetBounds(30, ToolsTop + 45, 180, 40);
    ViewTools->SetTag(ptTools);
    ViewTools->SetText(QStringLiteral("✦ View Tools"));
    ViewTools->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    ViewTools->Preset()->SetKind(kiv::cbprFluent);
    ViewTools->Preset()->SetColor(DialogButtonColor);
    ViewTools->UnderLine()->SetEnable(false);
    ViewTools->OnClick = [this](QObject*) { host_.ShowPage(ptTools); };

    searchbox = new QLineEdit(this);
    searchbox->setObjectName(QStringLiteral("searchbox"));
    searchbox->setFont(PixelFont(QStringLiteral("Segoe UI"), 16).toQFont());
    searchbox->setPlaceholderText(QStringLiteral("Type here a keyword"));
    searchbox->setGeometry(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    searchbox->installEventFilter(this);

    StartSearch = MakeIconButton(this, "StartSearch", QRect(BoxLeft + BoxWidth + 4, BoxTop, 40, BoxHeight), 0xE71E,
                                 17, QStringLiteral("Search"));
    StartSearch->OnClick = [this](QObject*) { StartSearchClick(); };

    searchprog = new kiv::CProgress(this);
    searchprog->setObjectName(QStringLiteral("searchprog"));
    searchprog->SetBounds(BoxLeft + (BoxWidth - 203) / 2, BoxTop + BoxHeight + 6, 203, 5);
    searchprog->SetMin(0);
    searchprog->SetMax(100);
    searchprog->ProgressbarOptions()->SetBorderRadius(4);
    searchprog->SetValue(100, true);
    updateBarAnimation();

    searchreq = new TSearchList(this);
    searchreq->setAccessibleName(QStringLiteral("Search results"));
    model_ = new TSearchResultModel(this);
    searchreq->setModel(model_);
    model_->OnRowsChanged = [this] { placeResultList(); };
    model_->OnRowName = [this](int row) -> QString {
        if (row >= RowCount())
            return QString();
        const TResultRow shown = searchreqBeforeDrawItem(row);
        const QString from = kiv::CleanAccessibleName(shown.searchfoundfrom);
        const QString title = kiv::CleanAccessibleName(shown.searchdoctitle);
        return from.isEmpty() ? title : QString(title + QStringLiteral(", ") + from);
    };
    searchreq->setItemDelegate(new TSearchRowDelegate(*this, searchreq));
    searchreq->setVisible(false);
    searchreq->OnKeyUp = [this](quint16 key) { searchreqKeyUp(key); };
    connect(searchreq, &QListView::doubleClicked, this, plat::AtBoundary([this] { searchreqItemDblClick(); }));
    placeResultList();

    // Tab reads the page from the top: the search, its results, then the tools.
    QWidget::setTabOrder(searchbox, StartSearch);
    QWidget::setTabOrder(StartSearch, searchreq);
    QWidget::setTabOrder(searchreq, ViewTools);
}

THomePage::~THomePage()
{
    // The search's hand-offs touch this page: it stops before the page goes.
    SearchThread.reset();
}

void THomePage::resizeEvent(QResizeEvent* event)
{
    plat::Panel::resizeEvent(event);
    placeResultList();
}

void THomePage::placeResultList()
{
    // Margins 20, 200, 20, 40 and at most 642 wide. While results show, the tools heading and
    // button move below them and the list leaves them room, so it never covers them.
    const int width = std::min(Width() - 40, TSearchList::MaxWidth);
    int height = std::max(Height() - 240, 0);
    int toolsTop = ToolsTop;
    if (!searchreq->isHidden()) {
        const int rowsHeight = RowCount() * TSearchList::RowHeight + 2 * searchreq->frameWidth();
        // The tools take the list's bottom margin and 10 pixels above and below them.
        height = std::max(std::min(rowsHeight, Height() - 200 - 10 - ToolsBlockHeight - 10), TSearchList::RowHeight);
        toolsTop = 200 + height + 10;
    }
    searchreq->setGeometry(20, 200, std::max(width, 0), height);
    ToolsGlyph->SetTop(toolsTop + 2);
    ToolsText->SetTop(toolsTop);
    ViewTools->SetTop(toolsTop + 45);
}

void THomePage::updateBarAnimation()
{
    // The bar's highlight repaints it a hundred times a second: only while a search runs on a
    // page that shows, so an idle window does not wake.
    const bool wanted = Searching() && isVisible();
    if (searchprog->AnimateProgress()->Enable() != wanted)
        searchprog->AnimateProgress()->SetEnable(wanted);
}

void THomePage::showEvent(QShowEvent* event)
{
    plat::Panel::showEvent(event);
    updateBarAnimation();
}

void THomePage::hideEvent(QHideEvent* event)
{
    plat::Panel::hideEvent(event);
    updateBarAnimation();
}

void THomePage::showResults(bool show)
{
    searchreq->setVisible(show);
    placeResultList();
}

bool THomePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchbox && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            searchboxKeyUp(quint16(plat::VirtualKeyFromQt(key)));
    }
    return plat::Panel::eventFilter(watched, event);
}

bool THomePage::Searching() const
{
    return !StartSearch->Enabled();
}

int THomePage::RowCount() const
{
    return model_->rowCount({});
}

int THomePage::SelectedRow() const
{
    const QModelIndex current = searchreq->currentIndex();
    if (!current.isValid() || !searchreq->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void THomePage::SelectRow(int row)
{
    searchreq->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void THomePage::searchboxKeyUp(quint16)
{
    // Keys that leave the text as it was (arrows, Shift, Home) start no search.
    if (StartSearch->Enabled() && searchbox->text() != searchedKeyword_)
        StartSearchClick();
}

void THomePage::StartSearchClick()
{
    StartSearch->SetEnabled(false);
    SearchFor(searchbox->text());
}

void THomePage::SearchFor(const QString& keyword)
{
    ++searchTicket_;  // a search still waiting for the index is replaced
    searchedKeyword_ = keyword;
    memgoleng = int(keyword.size());
    searchresult.clear();
    model_->SetRowCount(0);
    searchprog->Animations()->SetAnimations(false);
    searchprog->SetPosition(0);
    searchprog->Animations()->SetAnimations(true);
    showResults(true);
    if (keyword.isEmpty()) {
        searchprog->SetPosition(100);
        StartSearch->SetEnabled(true);
        showResults(false);
        updateBarAnimation();
        return;
    }
    updateBarAnimation();
    // A search typed while the index is still being built waits for it, then runs; the
    // button stays disabled meanwhile, as for a running search.
    const quint64 ticket = ++searchTicket_;
    index_.WhenIndexed(this, [this, ticket] {
        if (ticket == searchTicket_)
            startSearchTask();
    });
}

void THomePage::startSearchTask()
{
    const QString keyword = searchedKeyword_;
    if (!followingIndex_) {
        // Every rebuild of the index may move, rename or remove the documents of the results.
        // Followed from the first search on, after the editor has found its document again.
        connect(&index_, &TDocumentIndex::rebuilt, this, [this] { followIndex(); });
        followingIndex_ = true;
    }
    DocumentSearchTask::Handlers handlers;
    handlers.progress = [this](int position) { searchprog->SetPosition(position); };
    handlers.result = [this](const searchitem& item) {
        // The body counts in the snapshot; the row keeps the document's file and its place in
        // the index as it is now, which a rebuild meanwhile may have changed.
        searchitem tied = item;
        tied.location = searchLocations_.value(item.mainindex);
        tied.mainindex = currentIndexOf(tied.location);
        if (tied.mainindex >= 0)
            searchresult.append(tied);
    };
    handlers.rowCount = [this](int) { model_->SetRowCount(int(searchresult.size())); };
    handlers.finished = [this] { searchEnded(); };
    DocumentIndexSnapshot snapshot = TakeSnapshot(index_.docs());
    searchLocations_.clear();
    searchLocations_.reserve(snapshot.size());
    for (const SearchEntry& entry : snapshot)
        searchLocations_.append(entry.location);
    SearchThread->Start(std::move(snapshot), keyword, std::move(handlers));
}

int THomePage::currentIndexOf(const QString& location)
{
    if (indexedCount_ != index_.docs().size()) {
        positions_.clear();
        positions_.reserve(index_.docs().size());
        // The first entry of a location wins, as FindDocument finds it.
        for (int i = int(index_.docs().size()) - 1; i >= 0; --i)
            positions_.insert(index_.docs()[i].location, i);
        indexedCount_ = index_.docs().size();
    }
    return positions_.value(location, -1);
}

void THomePage::followIndex()
{
    indexedCount_ = -1;
    QList<searchitem> kept;
    kept.reserve(searchresult.size());
    for (searchitem item : std::as_const(searchresult)) {
        item.mainindex = currentIndexOf(item.location);
        if (item.mainindex >= 0)
            kept.append(item);
    }
    const bool dropped = kept.size() != searchresult.size();
    searchresult = std::move(kept);
    if (dropped) {
        model_->SetRowCount(0);
        model_->SetRowCount(int(searchresult.size()));
        if (RowCount() == 0 && !Searching())
            showResults(false);
    }
    // Titles may have changed with the files.
    searchreq->viewport()->update();
}

void THomePage::searchEnded()
{
    searchprog->SetPosition(100);
    StartSearch->SetEnabled(true);
    updateBarAnimation();
    if (RowCount() == 0)
        showResults(false);
    // Text typed while the search ran is searched now; it could not start a search then. The
    // end step runs inside the task's last hand-off, so the next search starts after it.
    if (searchbox->text() != searchedKeyword_)
        QMetaObject::invokeMethod(
            this, [this] { searchboxKeyUp(0); }, Qt::QueuedConnection);
}

THomePage::TResultRow THomePage::searchreqBeforeDrawItem(int index) const
{
    const searchitem& item = searchresult[index];
    TResultRow row;
    row.searchdoctitle = item.mainindex >= 0 && item.mainindex < index_.docs().size() ? index_.docs()[item.mainindex].name
                                                                                      : QString();
    if (item.fromname) {
        row.searchfoundfrom = QStringLiteral("Found From: Document Name");
        row.searchfico = Glyph(TitleResultGlyph);
    } else {
        row.searchfoundfrom = QStringLiteral("Found From: Document Contents");
        row.searchfico = Glyph(TextResultGlyph);
    }
    return row;
}

void THomePage::searchreqItemDblClick()
{
    const int row = SelectedRow();
    if (row < 0 || row >= searchresult.size())
        return;
    const searchitem item = searchresult[row];
    host_.OpenDocument(item.mainindex, item.positioninmemo, memgoleng);
}

void THomePage::searchreqKeyUp(quint16 key)
{
    if (key == plat::VK_RETURN)
        searchreqItemDblClick();
}

void THomePage::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    ThemeControls(this, theme, extras);
}

}  // namespace tavrel
