/*
 * Fills the size tool's panel and answers its two Open buttons. A file's size is read at once on
 * the UI thread, while a folder goes to a background task that asks FolderSizeCaption, and through
 * it WalkTreeSize, for the finished caption. The walking threads share one stack of folders and
 * stop through one cancellation token. The caption returns to the UI thread, where folderDone
 * undoes what the click handler set up, so the widgets are touched on that thread alone.
 */
#include "tavrel/tools/FileSize.h"

#include "tavrel/tools/ToolPanel.h"

#include "kiv/Button.h"
#include "kiv/Progress.h"
#include "kiv/SysUtils.h"
#include "platform/FileDialogs.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Looks.h"
#include "tavrel/RowList.h"
#include "tavrel/Theme.h"
#include "tavrel/tools/ToolHost.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel {

namespace {

plat::Label* addLine(QWidget* parent, const char* name, const QRect& bounds, const QString& caption)
{
    plat::Label* label = AddToolLabel(parent, bounds.left(), bounds.top(), caption, PixelFont(QStringLiteral("Segoe UI"), 16));
    label->setObjectName(QString::fromLatin1(name));
    // The size stays fixed whatever the caption, because showName cuts names to the label's width.
    label->SetAutoSize(false);
    label->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    return label;
}

kiv::CButton* addOpen(QWidget* parent, const char* name, int left, int top)
{
    auto* button = new kiv::CButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetBounds(left, top, 78, 27);
    button->SetText(QStringLiteral("⬆️ Open"));
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    return button;
}

// Folders still to list, shared by the walking threads.
class PendingFolders {
public:
    // Every Take that returns a folder must be followed by one Done. Until then busy_ counts that
    // folder, and the other threads keep waiting for subfolders it may still bring.
    explicit PendingFolders(const QString& root) { pending_.push_back(root); }

    // The next folder, or none when every folder has been listed (or the walk was cancelled).
    std::optional<QString> Take(const plat::CancellationToken& token)
    {
        std::unique_lock lock(mutex_);
        // An empty stack alone does not end the walk: a folder being listed may add more.
        // Cancelling does not signal wake_, so a waiting thread notices it when another thread's
        // Done wakes it.
        wake_.wait(lock, [&] { return !pending_.empty() || busy_ == 0 || stopped_; });
        // After the wait, an empty stack means that no folder is being listed either. The first
        // thread to see the end sets stopped_ and wakes the rest, which then leave the same way.
        if (stopped_ || token.Cancelled() || pending_.empty()) {
            stopped_ = true;
            wake_.notify_all();
            return std::nullopt;
        }
        // Counted under the same lock as the removal, or another thread could find the stack empty
        // with nobody busy and end the walk early.
        ++busy_;
        QString folder = std::move(pending_.back());
        pending_.pop_back();
        return folder;
    }
    // The subfolders a listing found; the folder is done.
    void Done(std::vector<QString>& found)
    {
        {
            // The subfolders go in before busy_ drops, both under one lock, so no thread can see
            // an idle, empty stack while work remains.
            std::lock_guard lock(mutex_);
            for (QString& folder : found)
                pending_.push_back(std::move(folder));
            --busy_;
        }
        // The strings were moved from; clearing lets the caller reuse the vector for its next
        // folder.
        found.clear();
        // Wakes all waiters, as several folders may have arrived, or this was the last one and
        // everybody has to leave.
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<QString> pending_;
    int busy_ = 0;
    bool stopped_ = false;
};

}  // namespace

QString SizeDisplayName(const QString& path)
{
    // Without a separator lastIndexOf gives -1, so the text is taken from position 0.
    return path.mid(path.lastIndexOf(plat::PathDelim) + 1, 255);
}

QString ElideNameMiddle(const QString& name, int maxWidth, const std::function<int(const QString&)>& width)
{
    if (width(name) <= maxWidth)
        return name;
    const QChar ellipsis(u'\u2026');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 starts no extension: ".profile" is all stem and can be cut anywhere.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stem = name.left(name.size() - extension.size());
    // `kept` characters of the stem around the ellipsis, the first half before it; a pair of
    // surrogates is never split.
    const auto candidate = [&](qsizetype kept) {
        // An odd count gives the extra character to the head: "report.txt" with 3 kept becomes
        // "re…t.txt". Where a surrogate pair would be split, its remaining half is dropped too, so
        // the result holds fewer characters than asked, not more.
        qsizetype head = (kept + 1) / 2;
        qsizetype tail = kept / 2;
        if (head > 0 && stem.at(head - 1).isHighSurrogate())
            --head;
        if (tail > 0 && stem.at(stem.size() - tail).isLowSurrogate())
            --tail;
        return stem.left(head) + ellipsis + stem.right(tail) + extension;
    };
    // Not even the ellipsis with the extension fits, so the search below would have no fitting
    // start.
    if (width(candidate(0)) > maxWidth)
        return ElideToWidth(name, maxWidth, width);
    // Binary search between a count known to fit and one known to be too long. Keeping the whole
    // stem is too long, since that is the full name plus an ellipsis. With a stem of 10 the first
    // try is 5; if it fits the next is 7, and if that is too long, 6 decides.
    qsizetype fits = 0;
    qsizetype tooLong = stem.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (width(candidate(middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return candidate(fits);
}

std::optional<qint64> WalkTreeSize(const QString& folder, const plat::CancellationToken& token, int threads)
{
    // Each stacked path ends in a separator, so an entry's name can be appended to it directly.
    PendingFolders pending(plat::IncludeTrailingPathDelimiter(folder));
    std::atomic<qint64> total = 0;
    const auto walk = [&] {
        // Each thread sums on its own and adds to the shared total once, at its end. The
        // subfolders are likewise collected first, so the lock is not taken for every entry.
        qint64 bytes = 0;
        std::vector<QString> found;
        while (const std::optional<QString> current = pending.Take(token)) {
            plat::EnumerateFolder(*current, [&](const plat::FileEntry& entry) {
                if (entry.IsDirectory)
                    found.push_back(*current + entry.Name + plat::PathDelim);
                else
                    bytes += entry.Size;
            });
            pending.Done(found);
        }
        total += bytes;
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread walks too: 4 threads means three helpers, and 1 means
    // none.
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(walk);
    walk();
    // The helpers use the stack and the total by reference, so they must end before the total is
    // read and before this function returns.
    for (std::thread& helper : helpers)
        helper.join();
    // A cancelled walk may have skipped folders, so its partial sum is not returned.
    if (token.Cancelled())
        return std::nullopt;
    return total.load();
}

std::optional<QString> FolderSizeCaption(const QString& folder, const plat::CancellationToken& token)
{
    if (!plat::DirectoryExists(folder))
        return QStringLiteral("Size: NaN");
    // Listing waits on the disk as much as on the processor: one thread more than cores.
    const int threads = std::max(2, QThread::idealThreadCount() + 1);
    // This worker is one of the threads: an ideal count of 4 makes five, four of them helpers.
    const std::optional<qint64> bytes = WalkTreeSize(folder, token, threads);
    if (!bytes)
        return std::nullopt;
    return QStringLiteral("Size: ") + kiv::SizeInString(*bytes);
}

TFileSizeTool::TFileSizeTool(QWidget* parent, TToolHost& host)
    : TToolPanel(parent, QStringLiteral("FileFolderSize"), QSize(460, 200)), host_(host)
{
    const plat::TFont glyphs = PixelFont(QString::fromLatin1(IconFace), 24);
    const plat::TFont text = PixelFont(QStringLiteral("Segoe UI"), 16);
    Label22 = AddToolLabel(Content, 19, 10, Glyph(0xE8DA), glyphs);
    Label23 = AddToolLabel(Content, 19, 45, QStringLiteral("Folder Size"), text);
    Label24 = AddToolLabel(Content, 251, 8, Glyph(0xE8E5), glyphs);
    Label25 = AddToolLabel(Content, 241, 41, QStringLiteral("File Size"), text);

    Size_Folder_Open = addOpen(Content, "Size_Folder_Open", 19, 73);
    Size_Folder_Open->OnClick = [this](QObject* sender) { Size_Folder_OpenClick(sender); };
    Size_File_Open = addOpen(Content, "Size_File_Open", 241, 77);
    Size_File_Open->OnClick = [this](QObject* sender) { Size_File_OpenClick(sender); };

    Size_Folder_Name = addLine(Content, "Size_Folder_Name", QRect(15, 128, 210, 30), QStringLiteral("Name:"));
    Size_Folder_Size = addLine(Content, "Size_Folder_Size", QRect(15, 159, 210, 30), QStringLiteral("Size:"));
    Size_File_Name = addLine(Content, "Size_File_Name", QRect(241, 123, 208, 30), QStringLiteral("Name:"));
    Size_File_Size = addLine(Content, "Size_File_Size", QRect(241, 159, 208, 30), QStringLiteral("Size:"));
    // Only the file's two lines pass clicks on to the host; the folder's lines get no handler
    // here.
    for (plat::Label* label : {Size_File_Name, Size_File_Size})
        label->OnClick = [this](QObject* sender) { host_.KeyIDClick(sender); };

    Size_Anim_1 = new kiv::CProgress(Content);
    Size_Anim_1->setObjectName(QStringLiteral("Size_Anim_1"));
    Size_Anim_1->SetBounds(16, 184, 89, 6);
    Size_Anim_1->SetAccentColor(kiv::acAccentAdjust);
    Size_Anim_1->TextOverlay()->SetEnabled(false);
    Size_Anim_1->ProgressbarOptions()->SetBorderRadius(10);
    Size_Anim_1->Colors()->SetForeground(9662026);
    Size_Anim_1->Colors()->SetBackground(plat::clWhite);
    // The walk reports no progress, so the bar's value is left at 0 and its animation shows that
    // work goes on.
    kiv::CProgressAnimate* moving = Size_Anim_1->AnimateProgress();
    moving->SetAnimationSelector(kiv::atySolid);
    moving->SetFadeSizing(50);
    moving->SetTimerAnimateSpeed(10);
    moving->SetAnimateIncSpeed(4);
    moving->SetEnable(true);
    Size_Anim_1->Animations()->SetAnimations(true);
    Size_Anim_1->Animations()->SetInterval(1);
    Size_Anim_1->Animations()->SetStep(1);
    Size_Anim_1->SetMin(0);
    Size_Anim_1->SetMax(100);
    Size_Anim_1->SetValue(0, true);
    // Shown by Size_Folder_OpenClick and hidden again by folderDone.
    Size_Anim_1->setVisible(false);
}

TFileSizeTool::~TFileSizeTool()
{
    // The walk stops at its next folder; its hand-over gives up instead of waiting for us.
    walk_.Cancel();
    // The task's code uses this object, so it must have ended before the members go.
    walk_.Wait();
}

bool TFileSizeTool::Walking() const
{
    // A task that was created but has not started counts as walking, so a second click cannot slip
    // in before it runs.
    return walk_.IsValid() && (walk_.Status() == plat::tsCreated || walk_.Status() == plat::tsRunning);
}

void TFileSizeTool::Size_File_OpenClick(QObject*)
{
    // Without a chosen path both lines keep their texts. A folder walk may go on meanwhile, as the
    // two halves share no state.
    const std::optional<QString> path = plat::FileDialogs().ExecuteOpen(QString(), QString());
    if (!path)
        return;
    showName(Size_File_Name, *path);
    Size_File_Size->SetCaption(QStringLiteral("Size: ") + kiv::GetFileSizeInStr(*path));
}

void TFileSizeTool::Size_Folder_OpenClick(QObject*)
{
    // One walk at a time: another would replace walk_, the handle the destructor needs to cancel
    // and wait for the running one.
    if (Walking())
        return;
    const std::optional<QString> path = plat::FileDialogs().ExecuteFolder(QString());
    if (!path)
        return;
    const QString folder = *path;
    showName(Size_Folder_Name, folder);
    Size_Folder_Size->SetCaption(QStringLiteral("Size: Calculating..."));
    // Set before the task starts, so that folderDone, which reverts both, comes after.
    Size_Folder_Open->SetEnabled(false);
    Size_Anim_1->setVisible(true);
    walk_ = plat::Task::Run([this, folder](const plat::CancellationToken& token) {
        const std::optional<QString> caption = FolderSizeCaption(folder, token);
        // A cancelled walk hands nothing over. Only the destructor cancels, so no button is left
        // waiting for it.
        if (caption)
            plat::RunOnUiThreadSync(this, [this, text = *caption] { folderDone(text); });
    });
}

void TFileSizeTool::showName(plat::Label* label, const QString& path)
{
    const QString prefix = QStringLiteral("Name: ");
    const QString name = SizeDisplayName(path);
    const plat::FontRenderer renderer(label->Font());
    // Measured in the label's own font: if the prefix takes 50 of 210 pixels, the name gets 160.
    const int room = label->Width() - renderer.Width(prefix);
    label->SetCaption(prefix + ElideNameMiddle(name, room, [&renderer](const QString& text) { return renderer.Width(text); }));
    label->SetHint(name);
    label->SetShowHint(true);
}

void TFileSizeTool::folderDone(const QString& caption)
{
    // Runs on the UI thread and makes the tool ready for the next folder.
    Size_Folder_Size->SetCaption(caption);
    Size_Folder_Open->SetEnabled(true);
    Size_Anim_1->setVisible(false);
}

void TFileSizeTool::UpdateTheme(const TThemeColors& theme)
{
    TToolPanel::UpdateTheme(theme);
    Size_Anim_1->ProgressbarOptions()->SetBorderColor(theme.ctrlcolor);
}

}  // namespace tavrel
