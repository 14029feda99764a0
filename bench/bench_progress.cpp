// One paint of the progress bar, which repaints on every drawing-timer tick (10 ms) for as
// long as it is shown: the Home page's 203 x 5 bar, the uninstaller's 425 x 20 bar, and for
// comparison the same steps done literally (both bitmaps allocated per paint, the corner
// outlines and the rounded copy drawn with the primitives).
//
//   bench_progress [benchmark flags]
//   bench_progress --idle-window <seconds>   processor time of an idle window holding one
//                                            animating 203 x 5 bar, beside the same window
//                                            with the bar's animation off

#include "kiv/ColorUtilities.h"
#include "kiv/Graphics.h"
#include "kiv/Progress.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/Timer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using namespace kiv;

namespace {

class CountingProgress : public CProgress {
public:
    using CProgress::CProgress;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        CProgress::Paint();
    }
};

// A shown host with one bar at 100 %, highlight running, as Tavrel's Home page has it.
struct Scene {
    plat::Form form;
    CountingProgress* bar;
    Scene(int w, int h)
    {
        form.resize(w + 40, h + 40);
        bar = new CountingProgress(&form);
        bar->SetBounds(20, 20, w, h);
        bar->SetValue(100, true);
        form.show();
    }
};

void BM_ProgressPaint(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        scene.bar->Repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProgressPaint)->Args({203, 5})->Args({425, 20});

// The steps as written, for the default look (fade highlight 100 wide, radius 16).
void literalPaint(plat::Canvas& out, int W, int H, int& currentp)
{
    constexpr plat::TColor fore = 0xD77800, back = plat::clWhite;
    constexpr int s = 100, radius = 16;
    plat::Bitmap work(W, H);
    plat::Canvas& c = work.GetCanvas();
    c.Brush().SetColor(back);
    c.FillRect({0, 0, W, H});
    c.Brush().SetColor(fore);
    c.FillRect({0, 0, W, H});
    const int F = int(double(W) / 100 * 100);
    for (int x = currentp; x <= currentp + s; ++x) {
        c.Pen().SetColor(ChangeColorSat(fore, s - (x - currentp)));
        if (x + 1 <= F) {
            c.MoveTo(x, 0);
            c.LineTo(x, H);
        }
    }
    for (int x = currentp; x >= currentp - s; --x) {
        c.Pen().SetColor(ChangeColorSat(fore, s + (x - currentp)));
        if (x + 1 <= F) {
            c.MoveTo(x, 0);
            c.LineTo(x, H);
        }
    }
    currentp += 2;
    if (currentp - s > F)
        currentp = -s;
    plat::Bitmap frame(W, H);
    plat::Canvas& f = frame.GetCanvas();
    f.CopyRect({0, 0, W, H}, c, {0, 0, W, H});
    f.Brush().SetStyle(plat::bsClear);
    f.Pen().SetColor(plat::clBtnFace);
    for (int i = 1; i <= radius; ++i)
        f.RoundRect(0, 0, W + 1, H + 1, i, i);
    CopyRoundRect(f, TRoundRect(plat::TRect(0, 0, W, H), radius, radius), out, out.ClipRect(), 1);
}

void BM_ProgressPaintLiteral(benchmark::State& state)
{
    const int W = int(state.range(0)), H = int(state.range(1));
    QImage picture(W, H, QImage::Format_ARGB32_Premultiplied);
    plat::Canvas out(&picture);
    int currentp = 0;
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        literalPaint(out, W, H, currentp);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProgressPaintLiteral)->Args({203, 5})->Args({425, 20});

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `seconds` with the scene shown; prints the share of one core used.
// With `bareTimer` a timer of the same rate that does nothing runs beside the still bar: the
// floor that waking up 100 times a second costs by itself.
void measureIdle(const char* label, bool animate, bool bareTimer, int seconds)
{
    Scene scene(203, 5);
    scene.bar->AnimateProgress()->SetEnable(animate);
    plat::Timer bare;
    bare.SetInterval(1);
    bare.SetOnTimer([] {});
    bare.SetEnabled(bareTimer);
    scene.form.activateWindow();
    {
        // Let the window come up and settle before measuring.
        QEventLoop settle;
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const int paintsBefore = scene.bar->paints;
    const double cpuBefore = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = processorSeconds() - cpuBefore;
    std::printf("%-34s %6.2f %% of one core over %.1f s, %d paints (%.0f per second), application %s\n", label,
                100.0 * cpu / elapsed, elapsed, scene.bar->paints - paintsBefore,
                (scene.bar->paints - paintsBefore) / elapsed, plat::ApplicationActive() ? "active" : "not active");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    plat::Application app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--idle-window") == 0) {
        const int seconds = std::max(1, std::atoi(argv[2]));
        std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
        measureIdle("window with an animating 203x5 bar", true, false, seconds);
        measureIdle("same window, bar animation off", false, false, seconds);
        measureIdle("still bar, empty timer at that rate", false, true, seconds);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
