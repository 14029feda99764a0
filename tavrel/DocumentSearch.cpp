#include "tavrel/DocumentSearch.h"

#include "tavrel/EditorText.h"

namespace tavrel {

namespace {

SearchEntry entryFor(const document& doc)
{
    SearchEntry entry;
    entry.name = doc.name;
    entry.lowerText = doc.lowerText;
    if (entry.lowerText.isEmpty() && !doc.data.isEmpty()) {
        // An entry that was not read from a file (the index always fills it).
        for (const QString& line : doc.data)
            entry.lowerText += line + QStringLiteral("\r\n");
        entry.lowerText = LowerCaseText(entry.lowerText);
    }
    if (doc.data.size() >= 3) {
        entry.editorStart = int(doc.data[0].size() + doc.data[1].size() + 4);
        entry.editorLength = int(entry.lowerText.size()) - entry.editorStart - 2;
    } else {
        entry.editorStart = int(entry.lowerText.size());
    }
    return entry;
}

// Where the editor's selection starts for a text result whose first occurrence in the whole
// stored text is at `first`.
int positionInMemo(const SearchEntry& entry, const QString& key, qsizetype first)
{
    const QStringView editorText = QStringView(entry.lowerText).sliced(entry.editorStart, entry.editorLength);
    if (first >= entry.editorStart && first + key.size() <= entry.editorStart + entry.editorLength)
        return int(first - entry.editorStart);
    const qsizetype hit = editorText.indexOf(key);
    return hit < 0 ? 0 : int(hit);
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
                     std::stop_token stop)
{
    if (keyword.isEmpty())
        return true;
    const QString key = LowerCaseText(keyword);
    const int n = int(snapshot.size());
    int shownProgress = 0;  // the bar starts at 0
    int rows = 0;
    const auto deliver = [&](const searchitem& item) {
        callbacks.result(item);
        callbacks.rowCount(++rows);
    };
    for (int i = 0; i < n; ++i) {
        if (stop.stop_requested())
            return false;
        const int progress = SearchProgress(i, n);
        if (progress != shownProgress) {
            shownProgress = progress;
            callbacks.progress(progress);
        }
        const SearchEntry& entry = snapshot[i];
        if (LowerCaseText(entry.name).contains(key))
            deliver({i, true, 0});
        const qsizetype first = entry.lowerText.indexOf(key);
        if (first >= 0)
            deliver({i, false, positionInMemo(entry, key, first)});
    }
    return true;
}

}  // namespace tavrel
