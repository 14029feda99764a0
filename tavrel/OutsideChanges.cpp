#include "tavrel/OutsideChanges.h"

#include "kiv/KitDialogs.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/DocumentsWatch.h"
#include "tavrel/EditorPage.h"
#include "tavrel/MemoBox.h"
#include "tavrel/MemoLoad.h"
#include "tavrel/WindowState.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include <utility>

namespace tavrel {

namespace {

// The answers of the question before a save over a file changed outside.
constexpr int KeepMine = plat::mrYes;
constexpr int TakeTheirs = plat::mrNo;
constexpr int SaveMineAsNew = plat::mrAll;

// What a long document's beginning is read from: a first read enough for the text box's first
// part in one-byte characters, a longer one for wider characters or long title lines.
constexpr qint64 StartBytes[] = {256 * 1024, 1024 * 1024};

// Where the line that starts at `from` ends, after its line end (CR LF, LF or CR); -1 when its
// end is not within `bytes`, or a CR there may yet be followed by an LF.
qsizetype afterLineEnd(const QByteArray& bytes, qsizetype from)
{
    for (qsizetype i = from; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return i + 1;
        if (bytes[i] == '\r') {
            if (i + 1 >= bytes.size())
                return -1;
            return bytes[i + 1] == '\n' ? i + 2 : i + 1;
        }
    }
    return -1;
}

}  // namespace

document ReadFreshDocument(const document& indexed, TFileStamp& stamp)
{
    if (indexed.unreadable || indexed.location.isEmpty()) {
        stamp = TFileStamp();
        return indexed;  // nothing to read again: a refused file, or a name that names no file
    }
    try {
        QByteArray bytes;
        stamp = ReadStamped(indexed.location, bytes);
        return MakeDocument(indexed.location, std::move(bytes));
    } catch (const plat::EInOutError&) {
        stamp = TFileStamp();
        return indexed;
    }
}

namespace {

// The beginning made of the file's first `length` bytes, when it will do.
std::optional<TDocumentStart> documentStart(const QString& location, QFile& file, qint64 length)
{
    if (!file.seek(0))
        return std::nullopt;
    QByteArray bytes = file.read(length);
    if (bytes.size() < length)
        return std::nullopt;  // shorter by now
    // Never half a character: the last one, which may go on beyond, is left out.
    qsizetype end = bytes.size() - 1;
    while (end > 0 && (quint8(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    // The title and the icon lines whole, so that the whole file gives the same ones.
    const qsizetype line0 = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype line1 = afterLineEnd(bytes, line0);
    if (line1 < 0 || afterLineEnd(bytes, line1) < 0)
        return std::nullopt;
    TDocumentStart start{MakeDocument(location, bytes), QString(), bytes};
    if (start.doc.unreadable)
        return std::nullopt;
    start.firstPart = start.doc.data.JoinedFrom(2, 4 * FirstPartSourceChars);
    if (start.firstPart.size() < FirstPartSourceChars)
        return std::nullopt;
    return start;
}

}  // namespace

std::optional<TDocumentStart> ReadDocumentStart(const document& indexed)
{
    if (indexed.unreadable || indexed.location.isEmpty())
        return std::nullopt;
    // Only a regular file is opened here: a pipe or a device goes the whole way, which refuses it.
    const QFileInfo info(indexed.location);
    if (!info.isFile() || info.size() <= ReadInBackgroundBytes || info.size() > plat::MaxTextFileBytes)
        return std::nullopt;
    QFile file(indexed.location);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Whatever does not do (not UTF-8, a title longer than the reads) is read whole, as always.
    for (const qint64 length : StartBytes) {
        if (std::optional<TDocumentStart> start = documentStart(indexed.location, file, length))
            return start;
    }
    return std::nullopt;
}

TFreshRead::TFreshRead(document indexed, QByteArray start)
    : indexed_(std::move(indexed)), start_(std::move(start))
{
}

const TFreshRead::TResult& TFreshRead::Result()
{
    {
        const std::lock_guard lock(mutex_);
        if (done_)
            return result_;
        try {
            QByteArray bytes;
            result_.stamp = ReadStamped(indexed_.location, bytes);
            result_.startShown = bytes.startsWith(start_);
            result_.doc = MakeDocument(indexed_.location, std::move(bytes));
        } catch (const plat::EInOutError&) {
            // As ReadFreshDocument: the index's entry, with a stamp of no file.
            result_.stamp = TFileStamp();
            result_.doc = indexed_;
            result_.startShown = false;
        }
        done_ = true;
    }
    if (read_)
        read_();
    return result_;
}

QString TFreshRead::WholeText()
{
    const TResult& result = Result();
    if (result.doc.unreadable || !result.startShown)
        throw plat::EInOutError(QStringLiteral("The document %1 changed while it was read.").arg(indexed_.location));
    return result.doc.data.JoinedFrom(2);
}

TOutsideChanges::TOutsideChanges(TPageHost& host, TDocumentIndex& index, const TWindowState& state, TEditorPage& editor)
    : host_(host),
      index_(index),
      state_(state),
      editor_(editor),
      watch_(new TDocumentsWatch(this)),
      writer_(std::make_unique<TRecoveryWriter>())
{
    recoveryTimer_.setSingleShot(true);
    connect(&recoveryTimer_, &QTimer::timeout, this, plat::AtBoundary([this] { RecoveryTimer(); }));
    watch_->OnSettled = [this](bool folderChanged) {
        if (folderChanged)
            index_.RebuildInBackground();
        CheckSoon();
    };
}

// The writer finishes what it was asked (a removal after a save included) before it goes.
TOutsideChanges::~TOutsideChanges() = default;

void TOutsideChanges::Start()
{
    watch_->WatchFolder(plat::ExcludeTrailingPathDelimiter(index_.Folder()));
}

QString TOutsideChanges::location() const
{
    return editor_.openindex >= 0 ? editor_.openLocation_ : QString();
}

QString TOutsideChanges::RecoveryFolder() const
{
    return tavrel::RecoveryFolder(state_.AppData);
}

QString TOutsideChanges::RecoveryPath() const
{
    const QString open = location();
    return open.isEmpty() ? QString() : RecoveryPathFor(RecoveryFolder(), open);
}

TRecoveryRecord TOutsideChanges::record() const
{
    return {editor_.openLocation_, editor_.openTitle_, editor_.openIcon_, stamp_, editor_.MemoText()};
}

void TOutsideChanges::note(const QString& text)
{
    editor_.Status->ShowNote(text);
}

void TOutsideChanges::Opened(const QString& location, const TFileStamp& stamp)
{
    recoveryTimer_.stop();
    stamp_ = stamp;
    goneNoted_ = false;
    changeNoted_.clear();
    checkWhenRead_ = false;
    watch_->WatchOpenFile(location);
}

void TOutsideChanges::Read(const TFileStamp& stamp)
{
    stamp_ = stamp;
    if (std::exchange(checkWhenRead_, false))
        CheckSoon();
}

void TOutsideChanges::Refused()
{
    recoveryTimer_.stop();
    stamp_ = TFileStamp();
    checkWhenRead_ = false;
    watch_->WatchOpenFile(QString());
}

void TOutsideChanges::Closed()
{
    forgetRecovery();
    stamp_ = TFileStamp();
    watch_->WatchOpenFile(QString());
}

void TOutsideChanges::Saved(const QByteArray& bytes)
{
    stamp_ = StampOf(location(), bytes);
    goneNoted_ = false;
    changeNoted_.clear();
    forgetRecovery();
    watch_->WatchOpenFile(location());
}

void TOutsideChanges::Discarded()
{
    forgetRecovery();
}

void TOutsideChanges::forgetRecovery()
{
    recoveryTimer_.stop();
    if (const QString path = RecoveryPath(); !path.isEmpty())
        writer_->Remove(path);
}

void TOutsideChanges::EditorChanged()
{
    if (!recoveryTimer_.isActive())
        recoveryTimer_.start(RecoveryDelayMs);
}

void TOutsideChanges::RecoveryTimer()
{
    recoveryTimer_.stop();
    // The record carries the stamp of the file the text came from.
    editor_.finishOpening();
    if (editor_.saved || location().isEmpty())
        return;
    writer_->Write(RecoveryPath(), record());
}

void TOutsideChanges::KeepForNextStart()
{
    recoveryTimer_.stop();
    editor_.finishOpening();
    if (!editor_.saved && !location().isEmpty())
        writer_->Write(RecoveryPath(), record());
    writer_->Flush();
}

void TOutsideChanges::CheckSoon()
{
    const QString path = location();
    if (path.isEmpty())
        return;
    // Compared with a stamp not taken yet, any file would look changed.
    if (editor_.Opening()) {
        checkWhenRead_ = true;
        return;
    }
    if (checkTask_.Status() == plat::tsRunning) {
        checkAgain_ = true;
        return;
    }
    checkAgain_ = false;
    checkTask_ = plat::Task::Run([this, path, base = stamp_](const plat::CancellationToken& token) {
        TOutsideCheck check = CheckOutside(base, path);
        if (token.Cancelled())
            return;
        plat::RunOnUiThreadQueued(this, [this, path, base, check = std::move(check)] {
            // A result about a document no longer open, or one saved or reloaded since, is old.
            if (path == location() && base == stamp_)
                applyCheck(base, check);
            if (std::exchange(checkAgain_, false))
                CheckSoon();
        });
    });
}

void TOutsideChanges::applyCheck(const TFileStamp&, const TOutsideCheck& check)
{
    switch (check.change) {
    case ocNone:
        // The same bytes written again: their new times make the next check quick.
        if (check.read)
            stamp_ = check.stamp;
        goneNoted_ = false;
        return;
    case ocDeleted:
        if (goneNoted_)
            return;
        goneNoted_ = true;
        // The text on screen is the only copy now.
        editor_.saved = false;
        EditorChanged();
        note(QStringLiteral("Deleted outside; Save writes it again"));
        return;
    case ocChanged:
        goneNoted_ = false;
        if (editor_.saved) {
            if (reload(check))
                note(QStringLiteral("Reloaded: changed outside Tavrel"));
            return;
        }
        if (changeNoted_ != check.stamp.hash) {
            changeNoted_ = check.stamp.hash;
            note(QStringLiteral("Changed outside; Save asks what to keep"));
        }
        return;
    }
}

bool TOutsideChanges::reload(const TOutsideCheck& check)
{
    const document fresh = check.read ? MakeDocument(location(), check.bytes) : document();
    if (!check.read || fresh.unreadable) {
        note(QStringLiteral("Changed outside, but unreadable"));
        return false;
    }
    TMemoBox* memo = editor_.Memo;
    const int caret = memo->SelStart();
    const int top = memo->verticalScrollBar()->value();
    editor_.openTitle_ = FullTitle(fresh);
    editor_.openIcon_ = fresh.icon;
    editor_.DocumentTitle->SetCaption(fresh.name);
    editor_.layoutTitle();
    editor_.SetMemoText(fresh.data.JoinedFrom(2));
    // As near as the new text allows: the box keeps a position within its text.
    memo->SetSelection(caret, 0);
    memo->verticalScrollBar()->setValue(top);
    forgetRecovery();
    editor_.saved = true;
    stamp_ = check.stamp;
    changeNoted_.clear();
    return true;
}

bool TOutsideChanges::ConfirmSave(const QStringList& mine)
{
    const QString path = location();
    if (path.isEmpty())
        return true;
    const TOutsideCheck check = CheckOutside(stamp_, path);
    // A file deleted outside is written again; one unchanged is simply saved.
    if (check.change != ocChanged)
        return true;
    // Nothing of mine to keep: the newer text is the file's, and the editor shows it.
    if (editor_.saved) {
        if (reload(check))
            note(QStringLiteral("Reloaded: changed outside Tavrel"));
        return false;
    }
    const int answer = kiv::ChoiceDialog(
        QStringLiteral("Changed outside Tavrel"),
        QStringLiteral("Another program has changed \"%1\" since you opened it. Which text should the document keep?")
            .arg(editor_.openTitle_),
        {{KeepMine, QStringLiteral("Keep mine"), kiv::cicYes},
         {TakeTheirs, QStringLiteral("Take theirs"), kiv::cicDownload},
         {SaveMineAsNew, QStringLiteral("Save mine as new"), kiv::cicUpload},
         {plat::mrCancel, QStringLiteral("Cancel"), kiv::cicNo}},
        host_.DialogColor());
    switch (answer) {
    case KeepMine:
        return true;
    case TakeTheirs:
        takeTheirs(check, mine);
        return false;
    case SaveMineAsNew:
        saveMineAsNew(mine);
        return false;
    default:
        throw plat::EAbort();
    }
}

void TOutsideChanges::takeTheirs(const TOutsideCheck& check, const QStringList& mine)
{
    if (!check.read || MakeDocument(location(), check.bytes).unreadable)
        throw plat::EInOutError(QStringLiteral("The document's file cannot be read now, so its text cannot be "
                                               "taken. Your text stays in the editor."));
    // My text first, so that nothing is lost if the copy cannot be written.
    const QString folder = RecoveryFolder();
    plat::ForceDirectories(folder);
    plat::WriteFileAtomic(KeptCopyPathFor(folder, location(), QDateTime::currentDateTime()),
                          EncodeDocumentSave(editor_.openTitle_, editor_.openIcon_, mine));
    reload(check);
    note(QStringLiteral("Took theirs; yours is in the Recovery folder"));
}

void TOutsideChanges::saveMineAsNew(const QStringList& mine)
{
    const QString path = FirstFreeDocumentPath(index_.Folder());
    const QByteArray bytes = EncodeDocumentSave(editor_.openTitle_, editor_.openIcon_, mine);
    plat::WriteFileAtomic(path, bytes);
    // The old file keeps the other program's text; the editor goes on with the new one.
    forgetRecovery();
    editor_.openLocation_ = path;
    Opened(path, StampOf(path, bytes));
    editor_.saved = true;
    index_.IndexDocuments();
    note(QStringLiteral("Saved as a new document"));
}

bool TOutsideChanges::RestoreAtStart()
{
    for (const QString& file : PendingRecoveries(RecoveryFolder())) {
        std::optional<TRecoveryRecord> found;
        try {
            found = DecodeRecovery(plat::ReadFileBytes(file));
        } catch (const plat::EInOutError&) {
            continue;
        }
        // A file that is not ours stays where it is, untouched.
        if (!found)
            continue;
        index_.WhenIndexed(this, [this, record = *found] { restore(record); });
        return true;
    }
    return false;
}

void TOutsideChanges::restore(const TRecoveryRecord& record)
{
    int index = FindDocument(index_.docs(), record.location);
    if (index < 0) {
        // Its file is gone: the text comes back all the same, and a save writes the file again.
        document gone;
        gone.location = record.location;
        gone.name = record.title;
        gone.icon = record.icon;
        index_.docs().append(gone);
        index = int(index_.docs().size()) - 1;
    }
    // Read at once: the recovered text replaces the file's, and must not be joined to it.
    editor_.openDocument(index, 0, 0, false);
    if (location() != record.location)
        return;  // refused (unreadable): the recovery file stays for another try
    editor_.openTitle_ = record.title;
    editor_.openIcon_ = record.icon;
    editor_.DocumentTitle->SetCaption(record.title);
    editor_.layoutTitle();
    editor_.SetMemoText(record.text);
    // The recovered text was made from the file as it was then: a save compares with that.
    stamp_ = record.loaded;
    editor_.saved = false;
    const TOutsideCheck check = CheckOutside(record.loaded, record.location);
    const TOutsideChange since = check.change;
    goneNoted_ = since == ocDeleted;
    if (since == ocChanged)
        changeNoted_ = check.stamp.hash;
    note(since == ocChanged   ? QStringLiteral("Recovered unsaved text; the file changed since")
         : since == ocDeleted ? QStringLiteral("Recovered unsaved text; its file is gone")
                              : QStringLiteral("Recovered unsaved text"));
}

}  // namespace tavrel
