// Resident memory of the document index: the folder given is indexed once in a fresh process,
// then searched once, and what each step added to the resident set is printed, beside the
// bytes of the files. Not a Google Benchmark: memory is measured once, in a process that has
// done nothing else yet.
//
//   bench_memory <folder> [keyword]
//
// Prints one line: documents, bytes of the files, resident KB at the start, KB the index added,
// KB the peak reached by then, the index time in ms, KB the search added at its peak, the search
// time in ms and the results found.

#include "tavrel/Document.h"
#include "tavrel/DocumentSearch.h"

#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// A field of /proc/self/status in KB ("VmRSS", "VmHWM").
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak afresh from the present resident set.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [keyword]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString keyword = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("zqxjv");
    qint64 bytes = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files)
        bytes += file.size();

    resetPeak();
    const qint64 startKb = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const QList<tavrel::document> docs = tavrel::IndexDocuments(folder);
    const double indexMs = double(timer.nsecsElapsed()) / 1e6;
    const qint64 indexKb = statusKb("VmRSS") - startKb;
    const qint64 indexPeakKb = statusKb("VmHWM") - startKb;

    resetPeak();
    const qint64 beforeSearchKb = statusKb("VmRSS");
    int results = 0;
    timer.restart();
    tavrel::SearchDocuments(tavrel::TakeSnapshot(docs), keyword, {[](int) {}, [&](const tavrel::searchitem&) { ++results; }, [](int) {}});
    const double searchMs = double(timer.nsecsElapsed()) / 1e6;
    const qint64 searchPeakKb = statusKb("VmHWM") - beforeSearchKb;

    std::printf("documents %lld bytes %lld start_kb %lld index_kb %lld index_peak_kb %lld index_ms %.1f "
                "search_peak_kb %lld search_ms %.1f results %d\n",
                static_cast<long long>(docs.size()), static_cast<long long>(bytes), static_cast<long long>(startKb),
                static_cast<long long>(indexKb), static_cast<long long>(indexPeakKb), indexMs,
                static_cast<long long>(searchPeakKb), searchMs, results);
    return 0;
}
