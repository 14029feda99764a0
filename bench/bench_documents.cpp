// The document index over a folder of documents, and creating a new document (write and
// rebuild the index), as the user meets them.
//
//   bench_documents --index-once <folder>   builds the index of <folder> once and ends (for
//                                           timing the whole process beside grep)

#include "DocumentSet.h"

#include "tavrel/Document.h"

#include "platform/Files.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_IndexDocuments(benchmark::State& state)
{
    const QString folder = benchdocs::folder();
    qint64 count = 0;
    for (auto _ : state) {
        const QList<tavrel::document> docs = tavrel::IndexDocuments(folder);
        count = docs.size();
        benchmark::DoNotOptimize(docs.constData());
    }
    state.counters["documents"] = double(count);
}
BENCHMARK(BM_IndexDocuments)->Unit(benchmark::kMillisecond)->UseRealTime();

// New Document: find the first free name, write the title, rebuild the index, find the entry.
// The new file is removed again outside the timing, so every round starts from the same folder.
void BM_NewDocument(benchmark::State& state)
{
    const QString folder = benchdocs::folder();
    for (auto _ : state) {
        const QString path = tavrel::CreateNewDocument(folder, QStringLiteral("A new note"));
        const QList<tavrel::document> docs = tavrel::IndexDocuments(folder);
        const int index = tavrel::FindDocument(docs, path);
        benchmark::DoNotOptimize(index);
        state.PauseTiming();
        plat::DeleteFile(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The index built once in a fresh process, for timing the whole process from outside.
    if (argc == 3 && QByteArray(argv[1]) == "--index-once") {
        const QList<tavrel::document> docs = tavrel::IndexDocuments(QString::fromLocal8Bit(argv[2]));
        return docs.isEmpty() ? 1 : 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
