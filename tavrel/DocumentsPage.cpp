#include "tavrel/DocumentsPage.h"

#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/ColorUtilities.h"
#include "kiv/KitDialogs.h"
#include "platform/Align.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "tavrel/Document.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/Looks.h"
#include "tavrel/Theme.h"

#include <QAbstractListModel>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tavrel {

class TDocumentListModel : public QAbstractListModel {
public:
    TDocumentListModel(const TDocumentsPage& page, const TDocumentIndex& index, QObject* parent)
        : QAbstractListModel(parent), page_(page), index_(index)
    {
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(index_.docs().size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid() && index.row() < index_.docs().size())
            return page_.DocListBeforeDrawItem(index.row());
        // Readers also learn the keys that open and delete a row.
        if (role == Qt::AccessibleDescriptionRole && index.isValid() && index.row() < index_.docs().size())
            return QStringLiteral("Enter opens the document, Delete deletes it");
        return {};
    }
    // The index changed as a whole: every row is new.
    void Rebuilt()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const TDocumentsPage& page_;
    const TDocumentIndex& index_;
};

namespace {

constexpr char16_t DocIcoGlyph = 0xE7C3;
constexpr char16_t ClearGlyph = 0xE894;

// Paints a row from the three template labels: the glyph, the title and the delete glyph.
class TDocRowDelegate : public TRowPainter {
public:
    TDocRowDelegate(const TDocumentsPage& page, QObject* parent) : TRowPainter(TDocList::RowHeight, parent), page_(page) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The list's item colour fills the rows; the text takes the list's text colour.
        const QRect row = option.rect;
        FillRow(*painter, option, plat::FromQColor(option.palette.color(QPalette::AlternateBase)));
        const QColor text = option.palette.color(QPalette::Text);

        paintText(*painter, page_.DocIcoFont, Glyph(DocIcoGlyph), row.left() + 12, row, text);
        paintText(*painter, page_.DocNameFont, index.data(Qt::DisplayRole).toString(), row.left() + 56, row, text,
                  TDocList::ClearGlyphRect(row).left() - row.left() - 66);
        const QRect clear = TDocList::ClearGlyphRect(row);
        paintText(*painter, page_.ClearFont, Glyph(ClearGlyph), clear.left() + 6, row, text);
    }

private:
    void paintText(QPainter& painter, const plat::TFont& font, const QString& text, int left, const QRect& row,
                   const QColor& color, int maxWidth = -1) const
    {
        const plat::FontRenderer& renderer = RendererFor(font);
        const QString shown = maxWidth > 0 ? Elided(renderer, text, maxWidth) : text;
        renderer.Draw(painter, left, row.top() + (row.height() - renderer.LineHeight()) / 2, shown, color);
    }

    const TDocumentsPage& page_;
};

}  // namespace

TDocList::TDocList(QWidget* parent) : TRowList(QStringLiteral("DocList"), parent)
{
    // The painted "×" is a button of its row for readers.
    kiv::ExposeRowButtons(this, {[this](int row) {
                                     return QStringLiteral("Delete ") + model()->index(row, 0).data().toString();
                                 },
                                 &TDocList::ClearGlyphRect,
                                 [this](int row) {
                                     if (OnClearClick)
                                         OnClearClick(row);
                                 }});
}

QRect TDocList::ClearGlyphRect(const QRect& row)
{
    return {row.right() - 44, row.top() + 10, 36, row.height() - 20};
}

void TDocList::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overClear = index.isValid() && ClearGlyphRect(visualRect(index)).contains(event->position().toPoint());
    viewport()->setCursor(overClear ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void TDocList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && ClearGlyphRect(visualRect(index)).contains(event->position().toPoint()) && OnClearClick)
        plat::RunAtBoundary([&] { OnClearClick(index.row()); });
}

TDocumentsPage::TDocumentsPage(TPageHost& host, TDocumentIndex& index, QWidget* parent)
    : plat::Panel(parent),
      DocIcoFont(PixelFont(IconFace, 27)),
      DocNameFont(PixelFont(QStringLiteral("Segoe UI"), 19)),
      ClearFont(PixelFont(IconFace, 16, plat::clWindowText, plat::TFontStyles{plat::fsBold})),
      host_(host),
      index_(index)
{
    setObjectName(QStringLiteral("UI_Documents"));
    SetBounds(0, 0, 682, 441);

    NewDoc = new kiv::CButton(this);
    NewDoc->setObjectName(QStringLiteral("NewDoc"));
    NewDoc->SetBounds(20, 30, 200, 40);
    NewDoc->SetText(Glyph(0xE710) + QStringLiteral(" New Document"));
    NewDoc->SetFont(PixelFont(IconFace, 16));
    NewDoc->Preset()->SetKind(kiv::cbprFluent);
    NewDoc->Preset()->SetColor(DialogButtonColor);
    NewDoc->UnderLine()->SetEnable(false);
    NewDoc->OnClick = [this](QObject*) { NewDocClick(); };

    RefreshDocs = MakeIconButton(this, "RefreshDocs", QRect(Width() - 60, 30, 40, 40), 0xE72C, 17,
                                 QStringLiteral("Refresh"));
    plat::SetAnchors(RefreshDocs, plat::akTop | plat::akRight);
    RefreshDocs->OnClick = [this](QObject*) { RefreshDocsClick(); };

    DocList = new TDocList(this);
    model_ = new TDocumentListModel(*this, index_, this);
    DocList->setModel(model_);
    DocList->setAccessibleName(QStringLiteral("Documents"));
    DocList->setItemDelegate(new TDocRowDelegate(*this, DocList));
    plat::SetMargins(DocList, {20, 90, 20, 40});
    plat::SetAlignWithMargins(DocList, true);
    plat::SetAlign(DocList, plat::alClient);
    // Opening and closing a document end with EAbort on a Cancel; it stops at these edges.
    DocList->OnClearClick = [this](int row) {
        SelectRow(row);
        dop_clearClick();
    };
    DocList->OnKeyUp = [this](quint16 key) { DocListKeyUp(key); };

    DocListProblem = new plat::Label(this);
    DocListProblem->setObjectName(QStringLiteral("DocListProblem"));
    DocListProblem->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    DocListProblem->SetTransparent(true);
    DocListProblem->SetAutoSize(false);
    DocListProblem->SetWordWrap(true);
    DocListProblem->SetBounds(30, 100, Width() - 60, 60);
    plat::SetAnchors(DocListProblem, plat::akLeft | plat::akTop | plat::akRight);
    DocListProblem->setVisible(false);
    connect(DocList, &QListView::doubleClicked, this, plat::AtBoundary([this](const QModelIndex& index) {
        // The delete glyph has its own click.
        if (!TDocList::ClearGlyphRect(DocList->visualRect(index)).contains(DocList->viewport()->mapFromGlobal(QCursor::pos())))
            DocListItemClick();
    }));
    connect(&index_, &TDocumentIndex::rebuilt, this, [this] { indexRebuilt(); });
}

TDocumentsPage::~TDocumentsPage() = default;

void TDocumentsPage::indexRebuilt()
{
    // An empty list must not pass for an empty folder.
    const QString failure = index_.Failure();
    DocListProblem->SetCaption(failure.isEmpty() ? QString()
                                                 : QStringLiteral("The Documents folder %1 could not be read (%2), so "
                                                                  "no document can be listed.")
                                                       .arg(QDir::toNativeSeparators(index_.Folder()), failure));
    DocListProblem->setVisible(!failure.isEmpty());
    DocListProblem->raise();
    model_->Rebuilt();
}

QString TDocumentsPage::DocListBeforeDrawItem(int index) const
{
    return index_.docs()[index].name;
}

int TDocumentsPage::SelectedRow() const
{
    const QModelIndex current = DocList->currentIndex();
    if (!current.isValid() || !DocList->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void TDocumentsPage::SelectRow(int row)
{
    const QModelIndex index = model_->index(row, 0);
    DocList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TDocumentsPage::DocListItemClick()
{
    const int row = SelectedRow();
    if (row >= 0)
        host_.OpenDocument(row, 0);
}

void TDocumentsPage::DocListKeyUp(quint16 key)
{
    if (key == plat::VK_DELETE)
        dop_clearClick();
    if (key == plat::VK_RETURN)
        DocListItemClick();
}

void TDocumentsPage::RefreshDocsClick()
{
    index_.IndexDocuments();
}

void TDocumentsPage::NewDocClick()
{
    QString name;
    if (!kiv::InputQuery(QStringLiteral("Create new document"), QStringLiteral("Please give your new document a name"),
                          name, host_.DialogColor()))
        return;
    // A line break would make the rest of the title the icon line.
    const QString path = CreateNewDocument(index_.Folder(), OneLineTitle(name));
    index_.IndexDocuments();
    const int index = FindDocument(index_.docs(), path);
    if (index >= 0)
        host_.OpenDocument(index, 0);
}

void TDocumentsPage::dop_clearClick()
{
    const int row = SelectedRow();
    if (row < 0 || row >= index_.docs().size())
        return;
    // The path is taken before closing the open document, which rebuilds the index.
    const QString location = index_.docs()[row].location;
    if (location.isEmpty()) {
        // A file whose name is not text: no path of ours names it.
        host_.ShowMsg(
            QStringLiteral("This file's name is not valid UTF-8, so it cannot be deleted here. The file stays as it is."));
        return;
    }
    if (row == host_.OpenIndex())
        host_.CloseDocument();
    try {
        const int answer = kiv::MessageDialog(QStringLiteral("Are you sure?"),
                                        QStringLiteral("Are you sure you want to delete this document?"), kiv::akQuestion,
                                        kiv::abYesNo, host_.DialogColor(), true);
        if (answer == plat::mrYes && !plat::DeleteFile(location))
            throw plat::EInOutError(QStringLiteral("The document could not be deleted"));
    } catch (const plat::EAbort&) {
        throw;
    } catch (const std::exception&) {
        host_.ShowMsg(QStringLiteral("The document could not be deleted"));
    }
    index_.IndexDocuments();
}

void TDocumentsPage::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    ThemeControls(this, theme, extras);
}

}  // namespace tavrel
