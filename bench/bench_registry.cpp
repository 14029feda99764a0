// Cost of one registry read and one registry write against a store in a temporary folder
// (each call is one SQLite transaction; a write is committed to disk).

#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace plat;

namespace {

const QString kKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM");

void BM_RegistryReadDWord(benchmark::State& state)
{
    Registry::WriteDWord(HKEY_CURRENT_USER, kKey, "AccentColor", 0xFFD77800);
    for (auto _ : state) {
        std::optional<quint32> value = Registry::ReadDWord(HKEY_CURRENT_USER, kKey, "AccentColor");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RegistryReadDWord);

void BM_RegistryReadMissingValue(benchmark::State& state)
{
    Registry::CreateKey(HKEY_CURRENT_USER, kKey);
    for (auto _ : state) {
        std::optional<quint32> value = Registry::ReadDWord(HKEY_CURRENT_USER, kKey, "Missing");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RegistryReadMissingValue);

// A new value each time: one committed transaction (a WAL append and its sync).
void BM_RegistryWriteDWord(benchmark::State& state)
{
    quint32 value = 0;
    for (auto _ : state)
        Registry::WriteDWord(HKEY_CURRENT_USER, kKey, "AccentColor", value++);
}
BENCHMARK(BM_RegistryWriteDWord);

// Writing the value it already has, as seeding does on every start: SQLite leaves the page
// untouched, so nothing reaches the disk.
void BM_RegistryWriteSameString(benchmark::State& state)
{
    const QString text = QStringLiteral("%USERPROFILE%\\Desktop");
    for (auto _ : state)
        Registry::WriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                              "Desktop", text);
}
BENCHMARK(BM_RegistryWriteSameString);

}  // namespace

int main(int argc, char** argv)
{
    // The store lives in a temporary folder, never in the user's profile; KIV_REGISTRY_DIR_BENCH
    // may name another folder (for example one on a different disk).
    QTemporaryDir temporary;
    const QByteArray chosen = qgetenv("KIV_REGISTRY_DIR_BENCH");
    qputenv("KIV_REGISTRY_DIR", chosen.isEmpty() ? QFile::encodeName(temporary.path()) : chosen);
    std::printf("registry store: %s\n", qgetenv("KIV_REGISTRY_DIR").constData());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
