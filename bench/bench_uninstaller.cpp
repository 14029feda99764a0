// KivsUninstaller's window in-process. BM_WindowBuiltAndPainted: the window's own share of the
// start (bench/uninstaller_start.sh times the whole start from outside). BM_PageSlide: the page
// slide timed in its window: Uninstall pressed to page 2 resting in
// page 1's place and page 1 hidden (the slide's end), with every step painted (offscreen
// platform unless one is named). The counter "places" is the number of positions page 2 took
// on the way, its jump to the right edge included. BM_FolderStage100k: the folder stage on an
// install of 100,000 files, from its tick to its end; "longest_gap_ms" is the longest the
// window's thread went without running a 10 ms timer meanwhile.

#include "BenchMain.h"
#include "kiv/Animations.h"
#include "kiv/Button.h"
#include "kiv/Panels.h"
#include "platform/Timer.h"
#include "uninstaller/MainUnit.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

// Counts page 2's moves and ends the loop when page 1 is hidden.
class SlideWatch : public QObject {
public:
    SlideWatch(QWidget* incoming, QWidget* outgoing, QEventLoop& loop) : incoming_(incoming), loop_(loop)
    {
        incoming->installEventFilter(this);
        outgoing->installEventFilter(this);
    }
    int Places = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == incoming_ && event->type() == QEvent::Move)
            ++Places;
        else if (watched != incoming_ && event->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QObject* incoming_;
    QEventLoop& loop_;
};

void BM_PageSlide(benchmark::State& state)
{
    uninstaller::AppOptions settings;
    settings.AppName = QStringLiteral("Bench App");
    settings.InstallPath = QDir::homePath() + QStringLiteral("/Programs/Bench App");
    double places = 0;
    double worstMs = 0;
    for (auto _ : state) {
        uninstaller::TForm1 window(settings, uninstaller::TOwnFiles{});
        window.show();
        QCoreApplication::processEvents();
        QEventLoop loop;
        SlideWatch watch(window.Page_2, window.Page_1, loop);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        window.NavClicker(window.Navigation_Uninstall);
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        window.UninstallTick->SetEnabled(false);
        if (window.Page_2->Left() != window.PanelLeft() || window.Page_1->isVisible())
            state.SkipWithError("page 2 did not arrive");
        state.SetIterationTime(ms / 1000.0);
        places += watch.Places;
        worstMs = std::max(worstMs, ms);
    }
    state.counters["places"] = places / double(state.iterations());
    state.counters["worst_ms"] = worstMs;
    state.counters["budget_ms"] = 1.2 * uninstaller::TForm1::kSlideMs;
}
BENCHMARK(BM_PageSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The window's own share of the start: built, its pictures read, and painted once.
void BM_WindowBuiltAndPainted(benchmark::State& state)
{
    uninstaller::AppOptions settings;
    settings.AppName = QStringLiteral("Bench App");
    settings.InstallPath = QDir::homePath() + QStringLiteral("/Programs/Bench App");
    for (auto _ : state) {
        uninstaller::TForm1 window(settings, uninstaller::TOwnFiles{});
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_WindowBuiltAndPainted)->Unit(benchmark::kMillisecond);

void BM_FolderStage100k(benchmark::State& state)
{
    double longestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/Bench App");
        for (int d = 0; d < 100; ++d) {
            QDir().mkpath(folder + QStringLiteral("/data/%1").arg(d));
            for (int f = 0; f < 1000; ++f)
                QFile(folder + QStringLiteral("/data/%1/file%2").arg(d).arg(f)).open(QIODevice::WriteOnly);
        }
        QFile(folder + QStringLiteral("/KivsUninstaller")).open(QIODevice::WriteOnly);
        QFile(folder + QStringLiteral("/InstallReport.xml")).open(QIODevice::WriteOnly);
        uninstaller::AppOptions settings;
        settings.AppName = QStringLiteral("Bench App");
        settings.InstallPath = folder;
        uninstaller::TForm1 window(settings, uninstaller::OwnFilesOf(folder + QStringLiteral("/KivsUninstaller"),
                                                                     folder + QStringLiteral("/InstallReport.xml")));
        window.show();
        window.NavClicker(window.Navigation_Uninstall);
        window.UninstallTick->SetEnabled(false);
        window.UninstallTickTimer();  // the shortcuts
        QElapsedTimer sinceLast;
        double gap = 0;
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceLast.nsecsElapsed() / 1e6);
            sinceLast.restart();
        });
        state.ResumeTiming();
        sinceLast.start();
        beat.start();
        window.UninstallTickTimer();  // the folder stage starts
        while (window.Procedure().FolderStageWaiting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        gap = std::max(gap, sinceLast.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (window.Procedure().UninstallError())
            state.SkipWithError("the folder stage failed");
        longestGap = std::max(longestGap, gap);
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = longestGap;
}
BENCHMARK(BM_FolderStage100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return benchmain::RunWindowBenchmarks(argc, argv);
}
