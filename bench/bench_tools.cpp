// The Tools page's slides in Tavrel's whole window: one tick of the slide-in or the slide-back
// with the window painted as the screen would show it, and a whole slide-in of ten ticks. The
// colour picker is the tool that slides, the fullest panel. A temporary home keeps the user's
// settings out.

#include "BenchMain.h"
#include "ToolsWindow.h"
#include "kiv/Button.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "tavrel/MainWindow.h"
#include "tavrel/SideMenu.h"
#include "tavrel/ToolsPage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using toolswindow::toolsPage;
using toolswindow::window;

void openColorPicker(tavrel::TToolsPage& page)
{
    page.ToolClick(page.Tool_1);
    window->repaint();
}

// One tick of the slide-in and the paint of the window that follows it.
void BM_SlideInTick(benchmark::State& state)
{
    tavrel::TToolsPage& page = toolsPage();
    for (auto _ : state) {
        if (!page.ToolAnim->Enabled()) {
            state.PauseTiming();
            openColorPicker(page);
            state.ResumeTiming();
        }
        page.ToolAnimTimer();
        window->repaint();
    }
}
BENCHMARK(BM_SlideInTick)->Unit(benchmark::kMillisecond);

// One tick of the slide back to the grid, painted.
void BM_SlideBackTick(benchmark::State& state)
{
    tavrel::TToolsPage& page = toolsPage();
    for (auto _ : state) {
        if (!page.ToolBackAnim->Enabled()) {
            state.PauseTiming();
            openColorPicker(page);
            while (page.ToolAnim->Enabled())
                page.ToolAnimTimer();
            page.toolbackClick(page.toolback);
            window->repaint();
            state.ResumeTiming();
        }
        page.ToolBackAnimTimer();
        window->repaint();
    }
}
BENCHMARK(BM_SlideBackTick)->Unit(benchmark::kMillisecond);

// The click on a tool button and the ten painted ticks of its slide-in.
void BM_WholeSlideIn(benchmark::State& state)
{
    tavrel::TToolsPage& page = toolsPage();
    for (auto _ : state) {
        openColorPicker(page);
        while (page.ToolAnim->Enabled()) {
            page.ToolAnimTimer();
            window->repaint();
        }
    }
}
BENCHMARK(BM_WholeSlideIn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchmain::RunWindowBenchmarks(argc, argv, [] { window.reset(); });
}
