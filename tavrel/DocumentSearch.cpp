#include "tavrel/DocumentSearch.h"

#include "tavrel/EditorText.h"

#include <array>
#include <cstring>
#include <vector>

namespace tavrel {

namespace {

// How common a byte is in lower-cased text, higher for more common: the search scans for the
// keyword's rarest byte and compares the whole keyword only where that byte occurs.
constexpr std::array<quint8, 256> byteFrequency = [] {
    std::array<quint8, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 0x80 ? 60 : 20;
    const char* const byCommonness = "etaoinshrdlcumwfgypbvkjxqz";  // most common first
    for (int i = 0; byCommonness[i] != 0; ++i)
        table[uchar(byCommonness[i])] = quint8(250 - 8 * i);
    table[uchar(' ')] = 255;
    table[uchar('\r')] = table[uchar('\n')] = 120;
    table[uchar('.')] = table[uchar(',')] = 90;
    return table;
}();

class KeywordFinder {
public:
    explicit KeywordFinder(QByteArray keyword) : keyword_(std::move(keyword))
    {
        for (qsizetype i = 1; i < keyword_.size(); ++i) {
            if (byteFrequency[uchar(keyword_[i])] < byteFrequency[uchar(keyword_[rare_])])
                rare_ = i;
        }
    }

    // First occurrence in [from, end) of `text`, or -1.
    qsizetype find(QByteArrayView text, qsizetype from, qsizetype end) const
    {
        const qsizetype length = keyword_.size();
        if (length == 0 || end - from < length)
            return -1;
        const char* const base = text.data();
        const char* const last = base + end - length;  // the last possible start
        const char wanted = keyword_[rare_];
        const char* at = base + from + rare_;
        while (at <= last + rare_) {
            at = static_cast<const char*>(std::memchr(at, wanted, size_t(last + rare_ - at + 1)));
            if (at == nullptr)
                return -1;
            const char* const start = at - rare_;
            if (std::memcmp(start, keyword_.constData(), size_t(length)) == 0)
                return start - base;
            ++at;
        }
        return -1;
    }

private:
    QByteArray keyword_;
    qsizetype rare_ = 0;
};

// A keyword with a lone surrogate cannot occur in text decoded from valid UTF-8.
bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

SearchEntry entryFor(const document& doc)
{
    return {doc.location, doc.name, doc.data};
}

// One document's stored text lower-cased, with where the editor's text (the stored lines from
// the third on) starts in it and where it ends (before the last CR LF).
struct LoweredText {
    QByteArray text;
    qsizetype editorStart = 0;
    qsizetype editorEnd = 0;

    explicit LoweredText(const DocumentLines& lines) : text(lines.LowerUtf8())
    {
        editorStart = editorEnd = text.size();
        if (lines.size() >= 3) {
            const qsizetype afterTitle = text.indexOf('\n') + 1;
            editorStart = text.indexOf('\n', afterTitle) + 1;
            editorEnd = text.size() - 2;
        }
    }
};

// Where the editor's selection starts for a text result whose first occurrence in the whole
// stored text is at byte `first`: counted in UTF-16 code units from the editor's text's start.
int positionInMemo(const LoweredText& lowered, const KeywordFinder& finder, qsizetype keywordLength, qsizetype first)
{
    qsizetype hit = first;
    if (first < lowered.editorStart || first + keywordLength > lowered.editorEnd)
        hit = finder.find(lowered.text, lowered.editorStart, lowered.editorEnd);
    if (hit < 0)
        return 0;
    return int(Utf16Length(QByteArrayView(lowered.text).sliced(lowered.editorStart, hit - lowered.editorStart)));
}

}  // namespace

DocumentIndexSnapshot TakeSnapshot(const QList<document>& docs)
{
    DocumentIndexSnapshot snapshot;
    snapshot.reserve(docs.size());
    for (const document& doc : docs)
        snapshot.append(entryFor(doc));
    return snapshot;
}

int SearchProgress(int i, int n)
{
    if (n < 2)
        return 0;
    const qint64 numerator = qint64(i) * 100;
    const qint64 denominator = n - 1;
    qint64 quotient = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return int(quotient);
}

bool SearchDocuments(const DocumentIndexSnapshot& snapshot, const QString& keyword, const SearchCallbacks& callbacks,
                     const plat::CancellationToken& cancel)
{
    if (keyword.isEmpty())
        return true;
    const QString key = LowerCaseText(keyword);
    const bool textCanMatch = !hasLoneSurrogate(key);
    const QByteArray keyUtf8 = key.toUtf8();
    const KeywordFinder finder(keyUtf8);
    const int n = int(snapshot.size());
    int shownProgress = 0;  // the bar starts at 0
    int rows = 0;
    const auto deliver = [&](const searchitem& item) {
        callbacks.result(item);
        callbacks.rowCount(++rows);
    };
    for (int i = 0; i < n; ++i) {
        if (cancel.Cancelled())
            return false;
        const int progress = SearchProgress(i, n);
        if (progress != shownProgress) {
            shownProgress = progress;
            callbacks.progress(progress);
        }
        const SearchEntry& entry = snapshot[i];
        if (LowerCaseText(entry.name).contains(key))
            deliver({i, true, 0, {}});
        if (!textCanMatch || entry.data.isEmpty())
            continue;
        const LoweredText lowered(entry.data);
        const qsizetype first = finder.find(lowered.text, 0, lowered.text.size());
        if (first >= 0)
            deliver({i, false, positionInMemo(lowered, finder, keyUtf8.size(), first), {}});
    }
    return true;
}

namespace {

// What the body produced and the user-interface thread has not yet been given, in order.
class PendingChanges {
public:
    PendingChanges(QObject* context, const DocumentSearchTask::Handlers& handlers, const plat::CancellationToken& token)
        : context_(context), handlers_(handlers), token_(token)
    {
    }

    void add(int progress)
    {
        changes_.push_back({chProgress, progress, {}});
        // A moved bar is worth showing at once, with the results found before it.
        flush();
    }
    void add(const searchitem& item)
    {
        changes_.push_back({chResult, 0, item});
        flushIfLarge();
    }
    void addRowCount(int count)
    {
        changes_.push_back({chRowCount, count, {}});
        flushIfLarge();
    }

    void flush()
    {
        if (changes_.empty())
            return;
        plat::RunOnUiThreadQueued(context_, [changes = std::move(changes_), handlers = handlers_, token = token_] {
            for (const Change& change : changes) {
                // A handler may have started another search, which cancelled this one.
                if (token.Cancelled())
                    return;
                switch (change.kind) {
                case chProgress:
                    if (handlers.progress)
                        handlers.progress(change.value);
                    break;
                case chResult:
                    if (handlers.result)
                        handlers.result(change.item);
                    break;
                case chRowCount:
                    if (handlers.rowCount)
                        handlers.rowCount(change.value);
                    break;
                }
            }
        });
        changes_.clear();
    }

private:
    enum ChangeKind : quint8 { chProgress, chResult, chRowCount };
    struct Change {
        ChangeKind kind;
        int value;
        searchitem item;
    };

    void flushIfLarge()
    {
        // Many hits between two steps of the bar still reach the list in good time.
        if (changes_.size() >= 512)
            flush();
    }

    QObject* context_;
    const DocumentSearchTask::Handlers& handlers_;
    plat::CancellationToken token_;
    std::vector<Change> changes_;
};

}  // namespace

DocumentSearchTask::DocumentSearchTask() : context_(std::make_unique<QObject>()) {}

DocumentSearchTask::~DocumentSearchTask()
{
    Cancel();
    task_ = plat::Task();  // waits for the body, before the hand-off target goes
}

void DocumentSearchTask::Start(DocumentIndexSnapshot snapshot, const QString& keyword, Handlers handlers)
{
    // The previous search stops before this one starts; its hand-offs that are still queued
    // are dropped, because its token is cancelled.
    Cancel();
    task_ = plat::Task();
    cancelled_ = false;
    QObject* const context = context_.get();
    task_ = plat::Task::Run([snapshot = std::move(snapshot), keyword, handlers = std::move(handlers),
                             context](const plat::CancellationToken& token) {
        PendingChanges pending(context, handlers, token);
        const SearchCallbacks callbacks{
            [&pending](int position) { pending.add(position); },
            [&pending](const searchitem& item) { pending.add(item); },
            [&pending](int count) { pending.addRowCount(count); },
        };
        if (!SearchDocuments(snapshot, keyword, callbacks, token))
            return;
        pending.flush();
        if (handlers.finished)
            plat::RunOnUiThreadSync(context, handlers.finished);
    });
}

void DocumentSearchTask::Cancel()
{
    cancelled_ = true;
    task_.Cancel();
}

bool DocumentSearchTask::Running() const
{
    return !cancelled_ && task_.Status() == plat::tsRunning;
}

bool DocumentSearchTask::Wait(int timeoutMs)
{
    return task_.Wait(timeoutMs);
}

}  // namespace tavrel
