// The search across documents already in memory, from the start to the last result.

#include "DocumentSet.h"

#include "tavrel/DocumentSearch.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

const QList<tavrel::document>& index()
{
    static const QList<tavrel::document> docs = tavrel::IndexDocuments(benchdocs::folder());
    return docs;
}

// The body on the calling thread; results are collected as the window would.
void BM_SearchBody(benchmark::State& state, const char* keyword)
{
    const QList<tavrel::document>& docs = index();
    qint64 found = 0;
    for (auto _ : state) {
        QList<tavrel::searchitem> results;
        int rows = 0;
        int progress = 0;
        tavrel::SearchCallbacks callbacks{[&](int p) { progress = p; },
                                          [&](const tavrel::searchitem& item) { results.append(item); },
                                          [&](int count) { rows = count; }};
        tavrel::SearchDocuments(tavrel::TakeSnapshot(docs), QString::fromUtf8(keyword), callbacks);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(progress);
        found = results.size();
    }
    state.counters["results"] = double(found);
    state.counters["documents"] = double(docs.size());
}

BENCHMARK_CAPTURE(BM_SearchBody, absent, "zqxjv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBody, rare_title, "title 9999")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBody, common, "notebook")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchBody, accented, "R\xC3\x89SUM\xC3\x89 str")->Unit(benchmark::kMillisecond);

// The whole search as the window runs it: snapshot, task on the pool, every change handed to
// this (the user-interface) thread and applied there, until the end step has run.
void BM_SearchTask(benchmark::State& state, const char* keyword)
{
    const QList<tavrel::document>& docs = index();
    tavrel::DocumentSearchTask task;
    qint64 found = 0;
    for (auto _ : state) {
        QList<tavrel::searchitem> results;
        int rows = 0;
        int progress = 0;
        QEventLoop loop;
        task.Start(tavrel::TakeSnapshot(docs), QString::fromUtf8(keyword),
                   {[&](int p) { progress = p; }, [&](const tavrel::searchitem& item) { results.append(item); },
                    [&](int count) { rows = count; }, [&] { loop.quit(); }});
        loop.exec();
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(progress);
        found = results.size();
    }
    state.counters["results"] = double(found);
}

// Rare letters let the scan skip most bytes; a keyword of common letters that occurs nowhere
// makes it stop at almost every byte, the search's worst case.
BENCHMARK_CAPTURE(BM_SearchTask, absent, "zqxjv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchTask, letters, "stone")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchTask, common, "notebook")->Unit(benchmark::kMillisecond)->UseRealTime();
// Letters outside ASCII, in either case: their forms are found on the stored bytes as they are.
BENCHMARK_CAPTURE(BM_SearchTask, accented, "R\xC3\x89SUM\xC3\x89 str")->Unit(benchmark::kMillisecond)->UseRealTime();
// ß has a form of another length (ẞ), so it is looked for by its first two bytes.
BENCHMARK_CAPTURE(BM_SearchTask, sharp, "\xC3\x9F")->Unit(benchmark::kMillisecond)->UseRealTime();

// From a fresh start, as a search typed right after the window opens meets it: the index read
// from the folder, then the whole search over it.
void BM_IndexAndSearch(benchmark::State& state, const char* keyword)
{
    tavrel::DocumentSearchTask task;
    qint64 found = 0;
    for (auto _ : state) {
        const QList<tavrel::document> docs = tavrel::IndexDocuments(benchdocs::folder());
        QList<tavrel::searchitem> results;
        QEventLoop loop;
        task.Start(tavrel::TakeSnapshot(docs), QString::fromUtf8(keyword),
                   {{}, [&](const tavrel::searchitem& item) { results.append(item); }, {}, [&] { loop.quit(); }});
        loop.exec();
        found = results.size();
    }
    state.counters["results"] = double(found);
}

BENCHMARK_CAPTURE(BM_IndexAndSearch, absent, "zqxjv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexAndSearch, letters, "stone")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexAndSearch, common, "notebook")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
