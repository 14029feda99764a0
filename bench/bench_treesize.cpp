// The folder-size walk over a large tree. bench/run.sh makes the tree with `--generate
// <folder>`, points KIV_BENCH_TREE at it and sets the figure beside `du -sb`.
#include "kiv/SysUtils.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// 50 top folders with 99 subfolders each: 5,000 folders; 20 files in each: 100,000 files of
// 0 to 4,095 bytes, one in ten hidden.
constexpr int kTopFolders = 50;
constexpr int kSubFolders = 99;
constexpr int kFilesPerFolder = 20;

// Built beside the target and renamed into place, so an interrupted run never leaves a half
// tree that looks complete.
int generateTree(const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    const fs::path partial = target.string() + ".partial";
    fs::remove_all(partial);
    const std::string blob(4096, 'x');
    long n = 0;
    for (int top = 0; top < kTopFolders; ++top) {
        for (int sub = -1; sub < kSubFolders; ++sub) {
            fs::path folder = partial / ("d" + std::to_string(top));
            if (sub >= 0)
                folder /= "s" + std::to_string(sub);
            fs::create_directories(folder);
            for (int file = 0; file < kFilesPerFolder; ++file, ++n) {
                const std::string name = file % 10 == 0 ? ".f" + std::to_string(file) : "f" + std::to_string(file) + ".txt";
                std::ofstream out(folder / name, std::ios::binary);
                out.write(blob.data(), std::streamsize((n * 131) % 4096));
                if (!out) {
                    std::cerr << "cannot write " << (folder / name) << "\n";
                    return 1;
                }
            }
        }
    }
    fs::rename(partial, target);
    return 0;
}

void BM_GetTreeSize(benchmark::State& state)
{
    const char* folder = std::getenv("KIV_BENCH_TREE");
    if (!folder || !*folder) {
        state.SkipWithError("KIV_BENCH_TREE names no folder");
        return;
    }
    const QString path = QString::fromLocal8Bit(folder);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = kiv::GetTreeSize(path);
        benchmark::DoNotOptimize(bytes);
    }
    // The exact total as the label, so run.sh can set it beside du's.
    state.SetLabel(std::to_string(bytes));
}
BENCHMARK(BM_GetTreeSize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--generate")
        return generateTree(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
