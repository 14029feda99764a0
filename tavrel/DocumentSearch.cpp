#include "tavrel/DocumentSearch.h"

#include "tavrel/EditorText.h"

#include "platform/TextFiles.h"
#include "platform/Utf8.h"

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

// A sample of the documents: the first bytes of up to 64 of them, spread over the index, and
// how often each byte occurs there, so that a few microseconds tell which bytes are rare in
// these notes and which of the keyword's bytes seldom come together.
struct TextSample {
    std::vector<QByteArrayView> texts;
    ByteCounts counts{};
};

TextSample sampleTexts(const DocumentIndexSnapshot& snapshot)
{
    TextSample sample;
    constexpr qsizetype sampled = 64;
    constexpr qsizetype bytesEach = 4096;
    const qsizetype n = snapshot.size();
    const qsizetype step = std::max<qsizetype>(1, n / sampled);
    for (qsizetype i = 0; i < n; i += step) {
        const QByteArray& text = snapshot[i].data.Utf8();
        sample.texts.push_back(QByteArrayView(text).first(std::min(text.size(), bytesEach)));
        for (const char c : sample.texts.back())
            ++sample.counts[uchar(c)];
    }
    // Scaled so that one occurrence in the sample outweighs any guess.
    for (int b = 0; b < 256; ++b)
        sample.counts[b] = sample.counts[b] * 256 + byteFrequency[b];
    return sample;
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
//
// Candidates come from a run of the keyword whose code points have all their forms (the
// code points that lower-case to them) of one length: the run then has a fixed length in the
// text too, and two of its bytes at fixed distances are looked for sixteen starts at a time.
// A keyword without such a run (every code point with forms of several lengths, as ß has in
// ẞ) is looked for by the first two bytes of its rarest code point, or by its lead bytes
// alone when one of its forms is ASCII (k, whose Kelvin sign lower-cases to it).
class KeywordFinder {
public:
    KeywordFinder(const QString& lowerKeyword, const TextSample& sample)
    {
        const ByteCounts& counts = sample.counts;
        for (qsizetype i = 0; i < lowerKeyword.size(); ++i) {
            char32_t cp = lowerKeyword[i].unicode();
            if (QChar::isHighSurrogate(cp) && i + 1 < lowerKeyword.size() && lowerKeyword[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(lowerKeyword[i].unicode(), lowerKeyword[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(cp)) {
                canMatch_ = false;  // a lone surrogate never occurs in text decoded from valid UTF-8
                loneSurrogate_ = true;
            }
            keyword_.push_back(cp);
        }
        if (keyword_.empty())
            canMatch_ = false;
        if (!canMatch_)
            return;

        // Every form of every code point, and the anchor: the code point whose forms are rarest.
        const auto& upper = upperForms();
        std::vector<std::vector<char32_t>> forms(keyword_.size());
        quint64 bestCost = std::numeric_limits<quint64>::max();
        for (size_t t = 0; t < keyword_.size(); ++t) {
            const char32_t cp = keyword_[t];
            if (LowerCodePoint(cp) == cp)
                forms[t].push_back(cp);
            for (auto it = std::lower_bound(upper.begin(), upper.end(), std::make_pair(cp, char32_t(0)));
                 it != upper.end() && it->first == cp; ++it)
                forms[t].push_back(it->second);
            if (forms[t].empty()) {
                canMatch_ = false;  // nothing lower-cases to this code point
                return;
            }
            ByteSet leads;
            for (const char32_t form : forms[t])
                leads.add(leadByte(form));
            if (const quint64 cost = leads.cost(counts); cost < bestCost) {
                bestCost = cost;
                anchor_ = t;
                anchorLeads_ = leads;
            }
        }
        // In a document where nothing outside ASCII lower-cases into ASCII, an ASCII code point
        // has only its ASCII forms there.
        std::vector<std::vector<char32_t>> plainForms = forms;
        for (size_t t = 0; t < keyword_.size(); ++t) {
            if (keyword_[t] < 0x80)
                std::erase_if(plainForms[t], [](char32_t form) { return form >= 0x80; });
        }
        plainRun_ = bestRun(plainForms, sample);
        foldingRun_ = plainForms == forms ? plainRun_ : bestRun(forms, sample);
        // Without such a run, the anchor's first two bytes when all its forms have two: the
        // lead byte alone passes at every other letter of its script (ß's at every é).
        if (std::all_of(forms[anchor_].begin(), forms[anchor_].end(), [](char32_t form) { return form >= 0x80; })) {
            uchar firstForm[4] = {};
            encode(forms[anchor_][0], firstForm);
            uchar differ[2] = {};
            for (const char32_t form : forms[anchor_]) {
                uchar bytes[4] = {};
                encode(form, bytes);
                differ[0] |= uchar(bytes[0] ^ firstForm[0]);
                differ[1] |= uchar(bytes[1] ^ firstForm[1]);
            }
            anchorStart_ = {anchor_, 1, 2, {differ[0], differ[1]},
                            {uchar(firstForm[0] | differ[0]), uchar(firstForm[1] | differ[1])}, 0, 1};
        }
        asciiKeyword_ = std::all_of(keyword_.begin(), keyword_.end(), [](char32_t cp) { return cp < 0x80; });
    }

    bool canMatch() const { return canMatch_; }
    // The keyword holds a surrogate without its other half (see longTitleContains).
    bool hasLoneSurrogate() const { return loneSurrogate_; }

    // Start of the first occurrence whose bytes all lie in [from, to) of `text` (which starts at
    // a code point, as `to` does), or -1. `plainAscii`: nothing in the text lower-cases into ASCII.
    qsizetype find(QByteArrayView text, qsizetype from, qsizetype to, bool plainAscii) const
    {
        if (!canMatch_ || from >= to)
            return -1;
        const uchar* const base = reinterpret_cast<const uchar*>(text.data());
        const Run& run = plainAscii ? plainRun_ : foldingRun_;
        if (run.bytes > 0)
            return findByRun(run, base, from, to);
        if (anchorStart_.bytes > 0)
            return findByRun(anchorStart_, base, from, to);
        const uchar* const end = base + to;
        for (const uchar* at = base + from; (at = anchorLeads_.find(at, end)) < end; ++at) {
            if (const qsizetype start = matchAround(base, from, to, at - base, anchor_); start >= 0)
                return start;
        }
        return -1;
    }

private:
    // Code points [first, first + count) of the keyword, whose forms all have `bytes` bytes
    // together. A byte of the run at offset j in the text is one whose bits, `mask[j]` set,
    // give `wanted[j]` (a little more than the forms' bytes: a candidate is checked after).
    struct Run {
        size_t first = 0;
        size_t count = 0;
        qsizetype bytes = 0;  // 0: no run
        std::vector<uchar> mask;
        std::vector<uchar> wanted;
        qsizetype rarest = 0;  // the two offsets looked for (the same one in a run of one byte)
        qsizetype second = 0;
    };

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

    static int utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

    static int encode(char32_t cp, uchar* out) { return plat::EncodeUtf8(cp, reinterpret_cast<char*>(out)); }

    // Of the runs of code points whose forms have one length, the one where the fewest
    // starts pass its two chosen bytes; none when every code point has forms of two lengths.
    static Run bestRun(const std::vector<std::vector<char32_t>>& forms, const TextSample& sample)
    {
        Run best;
        double bestShare = 2.0;
        for (size_t first = 0; first < forms.size();) {
            Run run;
            run.first = first;
            std::vector<size_t> codePointAt;  // of each byte of the run
            for (size_t t = first; t < forms.size(); ++t) {
                uchar firstForm[4];
                const int length = encode(forms[t][0], firstForm);
                uchar differ[4] = {};
                bool fixed = true;
                for (size_t f = 1; f < forms[t].size() && fixed; ++f) {
                    uchar bytes[4];
                    fixed = encode(forms[t][f], bytes) == length;
                    for (int j = 0; fixed && j < length; ++j)
                        differ[j] |= uchar(bytes[j] ^ firstForm[j]);
                }
                if (!fixed)
                    break;
                for (int j = 0; j < length; ++j) {
                    run.mask.push_back(differ[j]);
                    run.wanted.push_back(uchar(firstForm[j] | differ[j]));
                    codePointAt.push_back(t);
                }
                run.bytes += length;
                ++run.count;
            }
            first += std::max<size_t>(run.count, 1);
            if (run.bytes == 0)
                continue;
            if (const double passing = choosePair(run, codePointAt, sample); passing < bestShare) {
                bestShare = passing;
                best = std::move(run);
            }
        }
        return best;
    }

    // Sets the two offsets of `run` looked for, and returns the share of starts expected to
    // pass both. Bytes of one word come together (the two bytes of é pass at every é, and so
    // does each é of "résumé" at every "résumé"), so the pairs are counted in the sample
    // itself, from the rarest offsets; the bytes' own shares only break ties.
    static double choosePair(Run& run, const std::vector<size_t>& codePointAt, const TextSample& sample)
    {
        const ByteCounts& counts = sample.counts;
        const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
        const auto passes = [&run](qsizetype j, uchar b) { return (b | run.mask[j]) == run.wanted[j]; };
        std::vector<double> share(size_t(run.bytes), 0.0);
        for (qsizetype j = 0; j < run.bytes; ++j) {
            for (int b = 0; b < 256; ++b)
                share[j] += passes(j, uchar(b)) ? double(counts[b]) / total : 0.0;
        }
        if (run.bytes == 1) {
            run.rarest = run.second = 0;
            return share[0];
        }
        // Two bytes of different code points where the run has two or more.
        const auto allowed = [&](qsizetype a, qsizetype b) {
            return a != b && (run.count == 1 || codePointAt[a] != codePointAt[b]);
        };
        std::vector<qsizetype> order(size_t(run.bytes));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return share[a] < share[b]; });
        const qsizetype a = order[0];
        std::vector<qint64> both(size_t(run.bytes), 0);
        qint64 starts = 0;
        // Only where the rarest byte occurs at all (the counts hold the sample's times 256).
        quint64 seen = 0;
        ByteSet atA;
        for (int b = 0; b < 256; ++b) {
            if (passes(a, uchar(b))) {
                seen += counts[b] >> 8;
                atA.add(uchar(b));
            }
        }
        for (const QByteArrayView text : sample.texts) {
            const qsizetype lastStart = text.size() - run.bytes;
            starts += std::max<qsizetype>(lastStart + 1, 0);
            if (seen == 0 || lastStart < 0)
                continue;
            const uchar* const bytes = reinterpret_cast<const uchar*>(text.data());
            const uchar* const end = bytes + lastStart + 1 + a;
            for (const uchar* at = bytes + a; (at = atA.find(at, end)) < end; ++at) {
                const qsizetype s = at - bytes - a;
                for (qsizetype b = 0; b < run.bytes; ++b)
                    both[b] += passes(b, bytes[s + b]);
            }
        }
        double passing = 2.0;
        for (qsizetype b = 0; b < run.bytes; ++b) {
            if (!allowed(a, b))
                continue;
            const double expected = (double(both[b]) + share[a] * share[b]) / double(std::max<qint64>(starts, 1));
            if (expected < passing) {
                passing = expected;
                run.rarest = a;
                run.second = b;
            }
        }
        return passing;
    }

    static bool runAt(const Run& run, const uchar* at)
    {
        for (qsizetype j = 0; j < run.bytes; ++j) {
            if ((at[j] | run.mask[j]) != run.wanted[j])
                return false;
        }
        return true;
    }

    // A candidate start of the run: when all its bytes pass, they are whole code points of
    // the forms' lengths (each test keeps a byte's kind: ASCII, lead or continuation), so the
    // keyword is checked around it code point by code point.
    qsizetype matchRunAt(const Run& run, const uchar* base, qsizetype from, qsizetype to, qsizetype at) const
    {
        if (!runAt(run, base + at))
            return -1;
        // An ASCII keyword passing every byte is found: a letter's test lets only its two cases by.
        if (asciiKeyword_ && run.count == keyword_.size())
            return at;
        return matchAround(base, from, to, at, run.first);
    }

#if defined(__SSE2__)
    // From `start`, sixteen starts at a time while whole blocks fit before `lastStart`: the first
    // block where a start passes both offsets, its starts in `hits`; else where the blocks end.
    static qsizetype scanBlocks(const Run& run, const uchar* base, qsizetype start, qsizetype lastStart, unsigned& hits)
    {
        const __m128i aWanted = _mm_set1_epi8(char(run.wanted[run.rarest]));
        const __m128i aMask = _mm_set1_epi8(char(run.mask[run.rarest]));
        const __m128i bWanted = _mm_set1_epi8(char(run.wanted[run.second]));
        const __m128i bMask = _mm_set1_epi8(char(run.mask[run.second]));
        const uchar* const a = base + run.rarest;
        const uchar* const b = base + run.second;
        for (; lastStart - start >= 15; start += 16) {
            const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + start));
            const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + start));
            const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atA, aMask), aWanted),
                                               _mm_cmpeq_epi8(_mm_or_si128(atB, bMask), bWanted));
            if (const int mask = _mm_movemask_epi8(both); mask != 0) {
                hits = unsigned(mask);
                return start;
            }
        }
        hits = 0;
        return start;
    }
#endif

    qsizetype findByRun(const Run& run, const uchar* base, qsizetype from, qsizetype to) const
    {
        if (to - from < run.bytes)
            return -1;
        const qsizetype lastStart = to - run.bytes;
        qsizetype start = from;
#if defined(__SSE2__)
        while (lastStart - start >= 15) {
            // The scan without a call in it keeps its values in registers; hits are rare.
            unsigned hits = 0;
            start = scanBlocks(run, base, start, lastStart, hits);
            for (; hits != 0; hits &= hits - 1) {
                if (const qsizetype found = matchRunAt(run, base, from, to, start + __builtin_ctz(hits)); found >= 0)
                    return found;
            }
            if (lastStart - start >= 15)
                start += 16;
        }
#endif
        const uchar aMaskByte = run.mask[run.rarest], aWantedByte = run.wanted[run.rarest];
        for (; start <= lastStart; ++start) {
            if ((base[start + run.rarest] | aMaskByte) != aWantedByte)
                continue;
            if (const qsizetype found = matchRunAt(run, base, from, to, start); found >= 0)
                return found;
        }
        return -1;
    }

    // The keyword with its code point `anchor` starting at byte `at`, code point by code point;
    // its start or -1.
    qsizetype matchAround(const uchar* base, qsizetype from, qsizetype to, qsizetype at, size_t anchor) const
    {
        int length;
        if (LowerCodePoint(decodeAt(base + at, length)) != keyword_[anchor])
            return -1;
        qsizetype forward = at + length;
        for (size_t t = anchor + 1; t < keyword_.size(); ++t) {
            if (forward >= to || LowerCodePoint(decodeAt(base + forward, length)) != keyword_[t])
                return -1;
            forward += length;
        }
        qsizetype back = at;
        for (size_t t = anchor; t-- > 0;) {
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

    std::vector<char32_t> keyword_;
    bool canMatch_ = true;
    bool loneSurrogate_ = false;
    bool asciiKeyword_ = false;
    size_t anchor_ = 0;
    ByteSet anchorLeads_;
    Run plainRun_;    // for documents where nothing lower-cases into ASCII from outside it
    Run foldingRun_;  // for the others
    // The anchor's first two bytes, whose forms may differ in length: candidates only, each
    // checked around (it does not cover a whole code point of every form).
    Run anchorStart_;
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

// A title longer than the index holds decoded, searched on its stored bytes where it lies;
// a keyword with a surrogate alone, which can match half of a pair, on the title lower-cased
// piece by piece, each piece ending on a whole character and carrying the previous one's end.
bool longTitleContains(const DocumentLines& data, const QString& lowerKeyword, const KeywordFinder& finder)
{
    const QByteArrayView title = data.LineBytes(0);
    if (!finder.hasLoneSurrogate())
        return finder.find(data.Utf8(), 0, title.size(), !data.FoldsIntoAscii()) >= 0;
    constexpr qsizetype pieceBytes = 4096;
    QString window;
    for (qsizetype at = 0; at < title.size();) {
        qsizetype end = std::min(title.size(), at + pieceBytes);
        while (end < title.size() && (uchar(title[end]) & 0xC0) == 0x80)
            --end;
        window = window.right(lowerKeyword.size() - 1) + LowerCaseText(plat::Utf8ToString(title.sliced(at, end - at)));
        if (window.contains(lowerKeyword))
            return true;
        at = end;
    }
    return false;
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
    const KeywordFinder finder(key, sampleTexts(snapshot));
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
        if (TitleIsCut(entry.name, entry.data) ? longTitleContains(entry.data, key, finder) : titleContains(entry.name, key))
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
