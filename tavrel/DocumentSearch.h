#pragma once

// The search across all documents: a snapshot of the index taken when a search starts, the
// search body over it, and the background task that runs the body and hands every change to
// the user-interface thread.

#include "tavrel/Document.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace tavrel {

// One result.
struct searchitem {
    int mainindex = 0;        // position of the document in the index the search started on
    bool fromname = false;    // found in the title (true) or in the stored text
    int positioninmemo = 0;   // selection start in the editor's text; see SearchDocuments

    friend bool operator==(const searchitem&, const searchitem&) = default;
};

// What the search needs of one document, taken from the index when the search starts, so that
// a rebuild of the index meanwhile does not disturb it. Copying shares the texts.
struct SearchEntry {
    QString name;
    QByteArray lowerText;       // stored lines, CR LF after each, lower-cased, UTF-8
    qsizetype editorStart = 0;  // where the editor's text (stored lines from the third on) starts in it
    qsizetype editorEnd = 0;    // and where it ends (before the last CR LF)
};
using DocumentIndexSnapshot = QList<SearchEntry>;

DocumentIndexSnapshot TakeSnapshot(const QList<document>& docs);

// The progress bar's position when document `i` of `n` starts: i × 100 / (n − 1), halves to
// even. A single document counts as the first one: 0 (the end step brings 100).
int SearchProgress(int i, int n);

// What the body hands out, in the order it produces it.
struct SearchCallbacks {
    std::function<void(int position)> progress;       // only when the position changes (from 0)
    std::function<void(const searchitem& item)> result;
    std::function<void(int count)> rowCount;           // the number of results, after each result
};

// The search body. For every document in order: the progress, then a title result when the
// lower-cased title contains the keyword, then a text result when the stored text does, with
// `positioninmemo` the first occurrence in the editor's text (0 when it is only in the title or
// icon line). Checks `stop` before each document and returns false, delivering nothing more,
// once a stop is requested. An empty keyword finds nothing.
bool SearchDocuments(const DocumentIndexSnapshot& snapshot, const QString& keyword, const SearchCallbacks& callbacks,
                     std::stop_token stop = {});

}  // namespace tavrel
