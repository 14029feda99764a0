#pragma once

// The progressive load of a long text into the text box: the box shows the text's first part at
// once, while a worker turns the whole text into a QTextDocument held the box's way (a block
// per line, display blocks for long lines, a layout object per block). Edits made to the part
// meanwhile are recorded and made again on the whole document before the box adopts it.

#include "platform/Threading.h"

#include <QFont>
#include <QString>
#include <QTextOption>

#include <functional>
#include <memory>

class QObject;
class QTextDocument;

namespace tavrel {

// A text up to this long goes into the box at once (some 10 ms); a longer one shows its first
// part at once and the whole of it when its document is built (Qt builds a block per line, some
// 300 to 500 ms for ten megabytes).
constexpr qsizetype WholeAtOnce = 256 * 1024;
// The first part of a long text: more than a screen holds, on any screen.
constexpr qsizetype FirstPartChars = 64 * 1024;
constexpr int FirstPartLines = 500;
// A beginning of a CR LF text this long holds the whole first part, whatever its breaks.
constexpr qsizetype FirstPartSourceChars = 2 * FirstPartChars + 2;

// How long the first part of the box text `text` is: whole lines up to the limits, or (a text
// with no break early on) the characters up to the limit, never half a surrogate pair. Either
// way it is the beginning of the text, so a position inside it is the same in the whole text.
// Any beginning of a text longer than FirstPartChars gives the same length as the whole.
qsizetype FirstPartLength(const QString& text);

// Whether box position `position` of the part shown lies far enough from its end for a key or a
// click there to act on the part at once (a line nearer the end may go on beyond the part).
bool FarFromPartEnd(const QTextDocument& part, int position);

// The settings of the box's document that a document built elsewhere must share. They are set
// before its layout is, since each change afterwards costs a pass over every block.
struct TMemoDocumentSettings {
    QFont font;
    QTextOption option;
    qreal margin;
    qreal indentWidth;
    bool designMetrics;
    Qt::CursorMoveStyle moveStyle;

    explicit TMemoDocumentSettings(const QTextDocument& from);
    void ApplyTo(QTextDocument& to) const;
};

// Builds the document of a box text ('\n' breaks) with `settings`, in display blocks when they
// are on; null when `cancelled` says so on the way. Raises what building raises.
using TMemoDocumentBuilder = std::function<std::unique_ptr<QTextDocument>(
    const QString& boxText, const TMemoDocumentSettings& settings, bool displayBlocks,
    const std::function<bool()>& cancelled)>;

// The builder the box uses: with a layout object for every block, made here since the box
// gives each block one when it adopts a document, which would hold up the window's thread.
std::unique_ptr<QTextDocument> BuildMemoDocument(const QString& boxText, const TMemoDocumentSettings& settings,
                                                 bool displayBlocks, const std::function<bool()>& cancelled);

class TMemoLoad {
public:
    // Starts building the document of `wholeText()` (CR LF text, called on the worker) while
    // `part`, the box's document, shows its beginning. `arrived` runs on `context`'s thread
    // once the worker is done, built or failed, unless this load has gone by then.
    TMemoLoad(std::function<QString()> wholeText, QTextDocument& part, bool displayBlocks,
              TMemoDocumentBuilder builder, QObject* context, std::function<void()> arrived);
    // Cancels the worker and waits for it; a document it built all the same goes here.
    ~TMemoLoad();
    TMemoLoad(const TMemoLoad&) = delete;
    TMemoLoad& operator=(const TMemoLoad&) = delete;

    // The CR LF position where the part shown ends.
    int ShownEnd() const { return shownEnd_; }

    // Waits for the worker and returns the whole document with the part's edits made again on
    // it (each an undo step of its own) and the part's display marks. Should the worker have
    // failed, the document is built here; should that fail too, this raises and the load stays
    // as it was, its edits still recorded, so the part is never taken for the whole text.
    std::unique_ptr<QTextDocument> Finish();

private:
    struct Slot;

    std::shared_ptr<Slot> slot_;
    QTextDocument& part_;
    int shownEnd_ = 0;
    bool displayBlocks_;
    TMemoDocumentBuilder builder_;
    // Cleared first on destruction, so that a hand-off still queued finds the load gone.
    std::shared_ptr<bool> alive_;
    plat::Task task_;
};

}  // namespace tavrel
