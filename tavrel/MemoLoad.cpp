#include "tavrel/MemoLoad.h"

#include "tavrel/MemoPositions.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

// A key or a click this far from the end of the part shown acts on the part at once.
constexpr int PartMarginChars = 8 * 1024;
constexpr int PartMarginBlocks = 8;

}  // namespace

qsizetype FirstPartLength(const QString& text)
{
    qsizetype end = -1;
    qsizetype from = 0;
    for (int lines = 0; lines < FirstPartLines; ++lines) {
        const qsizetype lineBreak = text.indexOf(u'\n', from);
        if (lineBreak < 0 || lineBreak > FirstPartChars)
            break;
        end = lineBreak;
        from = lineBreak + 1;
    }
    if (end >= 0)
        return end;
    qsizetype length = std::min(FirstPartChars, text.size());
    if (length > 0 && length < text.size() && text[length - 1].isHighSurrogate())
        --length;
    return length;
}

bool FarFromPartEnd(const QTextDocument& part, int position)
{
    return position + PartMarginChars < part.characterCount()
           && part.findBlock(position).blockNumber() + PartMarginBlocks < part.blockCount();
}

TMemoDocumentSettings::TMemoDocumentSettings(const QTextDocument& from)
    : font(from.defaultFont()), option(from.defaultTextOption()), margin(from.documentMargin()),
      indentWidth(from.indentWidth()), designMetrics(from.useDesignMetrics()), moveStyle(from.defaultCursorMoveStyle())
{
}

void TMemoDocumentSettings::ApplyTo(QTextDocument& to) const
{
    if (to.defaultFont() != font)
        to.setDefaultFont(font);
    const QTextOption current = to.defaultTextOption();
    if (current.wrapMode() != option.wrapMode() || current.tabStopDistance() != option.tabStopDistance()
        || current.flags() != option.flags() || current.alignment() != option.alignment()
        || current.textDirection() != option.textDirection())
        to.setDefaultTextOption(option);
    if (to.documentMargin() != margin)
        to.setDocumentMargin(margin);
    if (to.indentWidth() != indentWidth)
        to.setIndentWidth(indentWidth);
    if (to.useDesignMetrics() != designMetrics)
        to.setUseDesignMetrics(designMetrics);
    to.setDefaultCursorMoveStyle(moveStyle);
}

std::unique_ptr<QTextDocument> BuildMemoDocument(const QString& boxText, const TMemoDocumentSettings& settings,
                                                 bool displayBlocks, const std::function<bool()>& cancelled)
{
    auto doc = std::make_unique<QTextDocument>();
    settings.ApplyTo(*doc);
    std::vector<int> soft;
    doc->setPlainText(displayBlocks ? WithDisplayBreaks(boxText, soft) : boxText);
    MarkSoftBlocks(*doc, soft);
    doc->setModified(false);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    for (QTextBlock block = doc->begin(); block.isValid() && !cancelled(); block = block.next())
        block.layout();
    if (cancelled())
        return nullptr;
    return doc;
}

struct TMemoLoad::Slot {
    std::mutex mutex;
    // Guarded by the mutex: where the text comes from until the worker has its box form, that
    // form (kept for a build on the window's thread should the worker fail), and the built
    // document, already moved to the window's thread.
    std::function<QString()> wholeText;
    QString boxText;
    bool converted = false;
    std::unique_ptr<QTextDocument> built;

    // The edits made to the part while the whole text is built, in order: each replaces
    // `removed` characters at box position `position` with `added` (U+2029 for a block break).
    struct Edit {
        int position;
        int removed;
        QString added;
    };
    std::vector<Edit> edits;
    // The part's text as the edits left it.
    QString partText;
    QMetaObject::Connection recorder;

    std::unique_ptr<QTextDocument> take()
    {
        const std::lock_guard lock(mutex);
        return std::move(built);
    }
};

TMemoLoad::TMemoLoad(std::function<QString()> wholeText, QTextDocument& part, bool displayBlocks,
                     TMemoDocumentBuilder builder, QObject* context, std::function<void()> arrived)
    : slot_(std::make_shared<Slot>()),
      part_(part),
      displayBlocks_(displayBlocks),
      builder_(std::move(builder)),
      alive_(std::make_shared<bool>(true))
{
    slot_->wholeText = std::move(wholeText);
    shownEnd_ = CrLfPosition(part, part.characterCount() - 1);
    // A change of formats alone (a font, a display mark) changes no character and is left out.
    QTextCursor all(&part);
    all.select(QTextCursor::Document);
    slot_->partText = all.selectedText();
    slot_->recorder = QObject::connect(
        &part, &QTextDocument::contentsChange, &part, [slot = slot_.get(), &part](int position, int removed, int added) {
            QString& shown = slot->partText;
            const int from = std::min(position, int(shown.size()));
            const int oldEnd = std::min(position + removed, int(shown.size()));
            QTextCursor cursor(&part);
            cursor.setPosition(from);
            cursor.setPosition(std::min(position + added, part.characterCount() - 1), QTextCursor::KeepAnchor);
            const QString now = cursor.selectedText();
            if (QStringView(shown).sliced(from, oldEnd - from) == now)
                return;
            slot->edits.push_back({from, oldEnd - from, now});
            shown.replace(from, oldEnd - from, now);
        });

    QThread* const uiThread = context->thread();
    task_ = plat::Task::Run([slot = slot_, builder = builder_, settings = TMemoDocumentSettings(part), displayBlocks,
                             uiThread, context, alive = std::weak_ptr<bool>(alive_),
                             arrived = std::move(arrived)](const plat::CancellationToken& token) {
        const auto cancelled = [&token] { return token.Cancelled(); };
        try {
            std::function<QString()> source;
            {
                const std::lock_guard lock(slot->mutex);
                source = slot->wholeText;
            }
            QString boxText = WithBoxBreaks(source());
            source = nullptr;
            {
                const std::lock_guard lock(slot->mutex);
                slot->boxText = boxText;
                slot->converted = true;
                slot->wholeText = nullptr;
            }
            std::unique_ptr<QTextDocument> doc = builder(boxText, settings, displayBlocks, cancelled);
            if (!doc && cancelled())
                return;
            if (doc) {
                doc->moveToThread(uiThread);
                const std::lock_guard lock(slot->mutex);
                slot->built = std::move(doc);
            }
        } catch (...) {
            // Finish builds the document itself when the hand-off finds none.
        }
        if (cancelled())
            return;
        plat::RunOnUiThreadQueued(context, [alive, arrived] {
            if (alive.lock())
                arrived();
        });
    });
}

TMemoLoad::~TMemoLoad()
{
    alive_.reset();
    QObject::disconnect(slot_->recorder);
    task_ = plat::Task();  // cancels the worker and waits for it
    slot_->take();         // one it had built all the same is deleted here, on its own thread
}

std::unique_ptr<QTextDocument> TMemoLoad::Finish()
{
    task_.Wait();
    std::unique_ptr<QTextDocument> built = slot_->take();
    if (!built) {
        QString boxText;
        {
            const std::lock_guard lock(slot_->mutex);
            boxText = slot_->converted ? slot_->boxText : WithBoxBreaks(slot_->wholeText());
        }
        built = builder_(boxText, TMemoDocumentSettings(part_), displayBlocks_, [] { return false; });
        if (!built)
            throw std::runtime_error("the text's document could not be built");
    }

    // The edits made meanwhile, each an undo step of its own, then the display marks of the
    // part's blocks, which the edits may have moved.
    if (!slot_->edits.empty()) {
        QTextCursor edit(built.get());
        for (const Slot::Edit& e : slot_->edits) {
            edit.setPosition(e.position);
            edit.setPosition(e.position + e.removed, QTextCursor::KeepAnchor);
            edit.insertText(e.added);
        }
        edit.joinPreviousEditBlock();
        QTextBlock whole = built->begin();
        for (QTextBlock shown = part_.begin(); shown.isValid() && whole.isValid();
             shown = shown.next(), whole = whole.next()) {
            if (IsSoftStart(shown) != IsSoftStart(whole)) {
                edit.setPosition(whole.position());
                edit.setBlockFormat(WithSoftStart(whole.blockFormat(), IsSoftStart(shown)));
            }
        }
        edit.endEditBlock();
    }
    TMemoDocumentSettings(part_).ApplyTo(*built);
    QObject::disconnect(slot_->recorder);
    return built;
}

}  // namespace tavrel
