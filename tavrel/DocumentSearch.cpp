#include "tavrel/DocumentSearch.h"

#include "tavrel/EditorText.h"

#include <QVarLengthArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

// How common a byte is in text, higher for more common: a scan looks for the keyword's rarest
// bytes and compares the whole keyword only where they occur. What the documents themselves
// hold (ByteCounts) decides; this guess only orders bytes the sample does not have.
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

using ByteCounts = std::array<quint64, 256>;

// How often each byte occurs in a sample of the documents: the first bytes of up to 64 of them,
// spread over the index, so that a few microseconds tell which bytes are rare in these notes.
ByteCounts sampleByteCounts(const DocumentIndexSnapshot& snapshot)
{
    ByteCounts counts{};
    constexpr qsizetype sampled = 64;
    constexpr qsizetype bytesEach = 4096;
    const qsizetype n = snapshot.size();
    const qsizetype step = std::max<qsizetype>(1, n / sampled);
    for (qsizetype i = 0; i < n; i += step) {
        const QByteArray& text = snapshot[i].data.Utf8();
        const uchar* const bytes = reinterpret_cast<const uchar*>(text.constData());
        const qsizetype length = std::min(text.size(), bytesEach);
        for (qsizetype k = 0; k < length; ++k)
            ++counts[bytes[k]];
    }
    // Scaled so that one occurrence in the sample outweighs any guess.
    for (int b = 0; b < 256; ++b)
        counts[b] = counts[b] * 256 + byteFrequency[b];
    return counts;
}

// Every code point whose lower case (LowerCodePoint) is another one, sorted by that lower case:
// what can stand in the stored text where the lower-cased keyword has a given code point.
const std::vector<std::pair<char32_t, char32_t>>& upperForms()
{
    static const std::vector<std::pair<char32_t, char32_t>> forms = [] {
        std::vector<std::pair<char32_t, char32_t>> list;
        for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
            if (cp == 0xD800)
                cp = 0xE000;  // surrogates never stand alone in valid UTF-8
            if (const char32_t lower = LowerCodePoint(cp); lower != cp)
                list.emplace_back(lower, cp);
        }
        std::sort(list.begin(), list.end());
        return list;
    }();
    return forms;
}

inline char32_t decodeAt(const uchar* at, int& length)
{
    const uchar lead = at[0];
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if (lead < 0xE0) {
        length = 2;
        return char32_t(lead & 0x1F) << 6 | (at[1] & 0x3F);
    }
    if (lead < 0xF0) {
        length = 3;
        return char32_t(lead & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | (at[2] & 0x3F);
    }
    length = 4;
    return char32_t(lead & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12 | char32_t(at[2] & 0x3F) << 6 | (at[3] & 0x3F);
}

inline uchar lowerAscii(uchar c)
{
    return unsigned(c - 'A') < 26u ? uchar(c + 32) : c;
}

// Positions in `text` where one of up to four bytes occurs, first from `at` on; `end` when none.
class ByteSet {
public:
    void add(uchar b)
    {
        if (!member_[b]) {
            member_[b] = true;
            if (count_ < 4)
                bytes_[count_] = b;
            ++count_;
        }
    }
    bool empty() const { return count_ == 0; }
    quint64 cost(const ByteCounts& counts) const
    {
        quint64 sum = 0;
        for (int b = 0; b < 256; ++b)
            sum += member_[b] ? counts[b] : 0;
        return sum;
    }

    const uchar* find(const uchar* at, const uchar* end) const
    {
        if (count_ == 1) {
            const void* hit = std::memchr(at, bytes_[0], size_t(end - at));
            return hit ? static_cast<const uchar*>(hit) : end;
        }
#if defined(__SSE2__)
        if (count_ <= 4) {
            __m128i wanted[4];
            for (int k = 0; k < 4; ++k)
                wanted[k] = _mm_set1_epi8(char(bytes_[k < count_ ? k : 0]));
            while (end - at >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                const __m128i hits = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(block, wanted[0]), _mm_cmpeq_epi8(block, wanted[1])),
                    _mm_or_si128(_mm_cmpeq_epi8(block, wanted[2]), _mm_cmpeq_epi8(block, wanted[3])));
                if (const int mask = _mm_movemask_epi8(hits); mask != 0)
                    return at + __builtin_ctz(unsigned(mask));
                at += 16;
            }
        }
#endif
        while (at < end && !member_[*at])
            ++at;
        return at;
    }

private:
    std::array<bool, 256> member_{};
    std::array<uchar, 4> bytes_{};
    int count_ = 0;
};

// The lower-cased keyword found in the stored bytes of a document as if they had been
// lower-cased first (LowerCaseUtf8), without making that copy. Positions are bytes of the
// stored text; a match there covers the same code points as in the lower-cased text, so the
// UTF-16 positions are the same.
class KeywordFinder {
public:
    KeywordFinder(const QString& lowerKeyword, const ByteCounts& counts)
    {
        for (qsizetype i = 0; i < lowerKeyword.size(); ++i) {
            char32_t cp = lowerKeyword[i].unicode();
            if (QChar::isHighSurrogate(cp) && i + 1 < lowerKeyword.size() && lowerKeyword[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(lowerKeyword[i].unicode(), lowerKeyword[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(cp)) {
                canMatch_ = false;  // a lone surrogate never occurs in text decoded from valid UTF-8
            }
            keyword_.push_back(cp);
        }
        if (keyword_.empty())
            canMatch_ = false;
        if (!canMatch_)
            return;

        // The anchor: the code point whose forms in the text are rarest.
        const auto& forms = upperForms();
        quint64 bestCost = std::numeric_limits<quint64>::max();
        for (size_t t = 0; t < keyword_.size(); ++t) {
            ByteSet leads;
            const char32_t cp = keyword_[t];
            if (LowerCodePoint(cp) == cp)
                leads.add(leadByte(cp));
            for (auto it = std::lower_bound(forms.begin(), forms.end(), std::make_pair(cp, char32_t(0)));
                 it != forms.end() && it->first == cp; ++it)
                leads.add(leadByte(it->second));
            if (leads.empty()) {
                canMatch_ = false;  // nothing lower-cases to this code point
                return;
            }
            if (const quint64 cost = leads.cost(counts); cost < bestCost) {
                bestCost = cost;
                anchor_ = t;
                anchorLeads_ = leads;
            }
        }

        // An ASCII keyword whose letters have no other forms than their two cases is matched
        // byte for byte in documents where nothing else lower-cases into ASCII.
        ascii_ = std::all_of(keyword_.begin(), keyword_.end(), [](char32_t cp) { return cp < 0x80; });
        if (ascii_) {
            for (const char32_t cp : keyword_)
                asciiKeyword_.push_back(uchar(cp));
            // The two rarest positions (the same one for a keyword of one byte).
            std::vector<size_t> order(keyword_.size());
            std::iota(order.begin(), order.end(), 0);
            // A letter is looked for in both cases.
            const auto frequency = [&](uchar c) {
                return counts[c] + (unsigned(c - 'a') < 26u ? counts[c - 32] : 0);
            };
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return frequency(asciiKeyword_[a]) < frequency(asciiKeyword_[b]); });
            first_ = order[0];
            second_ = order.size() > 1 ? order[1] : order[0];
        }
    }

    bool canMatch() const { return canMatch_; }

    // Start of the first occurrence whose bytes all lie in [from, to) of `text` (which starts at
    // a code point), or -1. `plainAscii`: nothing in the text lower-cases into ASCII.
    qsizetype find(QByteArrayView text, qsizetype from, qsizetype to, bool plainAscii) const
    {
        if (!canMatch_ || from >= to)
            return -1;
        const uchar* const base = reinterpret_cast<const uchar*>(text.data());
        if (ascii_ && plainAscii)
            return findAscii(base, from, to);
        const uchar* const end = base + to;
        for (const uchar* at = base + from; (at = anchorLeads_.find(at, end)) < end; ++at) {
            if (const qsizetype start = matchAround(base, from, to, at - base); start >= 0)
                return start;
        }
        return -1;
    }

private:
    static uchar leadByte(char32_t cp)
    {
        if (cp < 0x80)
            return uchar(cp);
        if (cp < 0x800)
            return uchar(0xC0 | cp >> 6);
        if (cp < 0x10000)
            return uchar(0xE0 | cp >> 12);
        return uchar(0xF0 | cp >> 18);
    }

    // The keyword with its anchor at `at`, code point by code point; its start or -1.
    qsizetype matchAround(const uchar* base, qsizetype from, qsizetype to, qsizetype at) const
    {
        int length;
        if (LowerCodePoint(decodeAt(base + at, length)) != keyword_[anchor_])
            return -1;
        qsizetype forward = at + length;
        for (size_t t = anchor_ + 1; t < keyword_.size(); ++t) {
            if (forward >= to || LowerCodePoint(decodeAt(base + forward, length)) != keyword_[t])
                return -1;
            forward += length;
        }
        qsizetype back = at;
        for (size_t t = anchor_; t-- > 0;) {
            if (back <= from)
                return -1;
            do
                --back;
            while ((base[back] & 0xC0) == 0x80);
            if (back < from || LowerCodePoint(decodeAt(base + back, length)) != keyword_[t])
                return -1;
        }
        return back;
    }

    bool asciiMatchAt(const uchar* at) const
    {
        for (size_t t = 0; t < asciiKeyword_.size(); ++t) {
            if (lowerAscii(at[t]) != asciiKeyword_[t])
                return false;
        }
        return true;
    }

    // An ASCII keyword in bytes where only ASCII lower-cases into ASCII: candidates are the
    // starts where the keyword's two rarest bytes both match in either case, sixteen at a time.
    qsizetype findAscii(const uchar* base, qsizetype from, qsizetype to) const
    {
        const qsizetype length = qsizetype(asciiKeyword_.size());
        if (to - from < length)
            return -1;
        const qsizetype lastStart = to - length;
        qsizetype start = from;
#if defined(__SSE2__)
        const uchar a = asciiKeyword_[first_];
        const uchar b = asciiKeyword_[second_];
        // A letter matches both cases: its bit 0x20 is set before comparing.
        const auto caseBit = [](uchar c) { return char(unsigned(c - 'a') < 26u ? 0x20 : 0); };
        const __m128i aWanted = _mm_set1_epi8(char(a)), aBit = _mm_set1_epi8(caseBit(a));
        const __m128i bWanted = _mm_set1_epi8(char(b)), bBit = _mm_set1_epi8(caseBit(b));
        while (lastStart - start >= 15) {
            const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + start + first_));
            const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + start + second_));
            const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atA, aBit), aWanted),
                                               _mm_cmpeq_epi8(_mm_or_si128(atB, bBit), bWanted));
            for (unsigned mask = unsigned(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
                const qsizetype candidate = start + __builtin_ctz(mask);
                if (asciiMatchAt(base + candidate))
                    return candidate;
            }
            start += 16;
        }
#endif
        for (; start <= lastStart; ++start) {
            if (asciiMatchAt(base + start))
                return start;
        }
        return -1;
    }

    std::vector<char32_t> keyword_;
    bool canMatch_ = true;
    size_t anchor_ = 0;
    ByteSet anchorLeads_;
    bool ascii_ = false;
    std::vector<uchar> asciiKeyword_;
    size_t first_ = 0;
    size_t second_ = 0;
};

SearchEntry entryFor(const document& doc)
{
    return {doc.location, doc.name, doc.data};
}

// Where the editor's selection starts for a text result whose first occurrence in the whole
// stored text is at byte `first`: counted in UTF-16 code units from the start of the editor's
// text (the stored lines from the third on, without the last CR LF); 0 when the keyword is not
// in that text.
int positionInMemo(const DocumentLines& lines, const KeywordFinder& finder, qsizetype first)
{
    const QByteArray& text = lines.Utf8();
    if (lines.size() < 3)
        return 0;
    const qsizetype afterTitle = text.indexOf('\n') + 1;
    const qsizetype editorStart = text.indexOf('\n', afterTitle) + 1;
    const qsizetype editorEnd = text.size() - 2;
    qsizetype hit = first;
    if (first < editorStart || finder.find(text, first, editorEnd, !lines.FoldsIntoAscii()) != first)
        hit = finder.find(text, editorStart, editorEnd, !lines.FoldsIntoAscii());
    if (hit < 0)
        return 0;
    return int(Utf16Length(QByteArrayView(text).sliced(editorStart, hit - editorStart)));
}

// The title lower-cased as LowerCaseText does, into a buffer that stays on the stack for
// usual titles, and searched there.
bool titleContains(const QString& title, const QString& lowerKeyword)
{
    const qsizetype n = title.size();
    if (n < lowerKeyword.size())
        return false;
    QVarLengthArray<char16_t, 256> lower(n);
    const char16_t* src = reinterpret_cast<const char16_t*>(title.utf16());
    char16_t* dst = lower.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[i] = char16_t(lowerAscii(uchar(c)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
            const char32_t cp = QChar::surrogateToUcs4(c, src[i + 1]);
            const char32_t lowered = LowerCodePoint(cp);
            dst[i] = QChar::highSurrogate(lowered);
            dst[i + 1] = QChar::lowSurrogate(lowered);
            ++i;
        } else {
            dst[i] = QChar::isSurrogate(c) ? c : char16_t(LowerCodePoint(c));
        }
    }
    return QStringView(lower.data(), n).contains(lowerKeyword);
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
    const KeywordFinder finder(key, sampleByteCounts(snapshot));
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
        if (titleContains(entry.name, key))
            deliver({i, true, 0, {}});
        if (!finder.canMatch() || entry.data.isEmpty())
            continue;
        const QByteArray& text = entry.data.Utf8();
        const qsizetype first = finder.find(text, 0, text.size(), !entry.data.FoldsIntoAscii());
        if (first >= 0)
            deliver({i, false, positionInMemo(entry.data, finder, first), {}});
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
