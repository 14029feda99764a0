// SetTheme over Tavrel's whole window in each direction: the recolouring alone, and with the
// window painted afterwards as the screen would show it. The window is on the Settings page
// with a temporary home, so no settings of the user are read.

#include "BenchMain.h"
#include "kiv/Button.h"
#include "platform/Application.h"
#include "tavrel/MainWindow.h"
#include "tavrel/SettingsPage.h"
#include "tavrel/SideMenu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<tavrel::TForm1> window;

tavrel::TForm1& shownWindow()
{
    if (!window) {
        window = std::make_unique<tavrel::TForm1>();
        window->show();
        window->MenuClick(window->MenuBar->Settings_1);
        QCoreApplication::processEvents();
    }
    return *window;
}

// range(0): 1 to light (from dark), 0 to dark (from light); range(1): 1 paints the window.
void BM_SetTheme(benchmark::State& state)
{
    tavrel::TForm1& form = shownWindow();
    const bool light = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.SetTheme(!light);
        form.repaint();
        state.ResumeTiming();
        form.SetTheme(light);
        if (paint)
            form.repaint();
    }
}
BENCHMARK(BM_SetTheme)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"light", "paint"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchmain::RunWindowBenchmarks(argc, argv, [] { window.reset(); });
}
