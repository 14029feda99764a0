// A full repaint of Tavrel's window at the design scale and at twice it: every custom control
// paints its picture again and the window is painted, on the Home and on the Tools page. The
// off-screen platform gets two screens, at 1 and at 2; the window is moved onto the one asked
// for, as a window dragged to another monitor is.

#include "BenchMain.h"
#include "kiv/Button.h"
#include "platform/Control.h"
#include "tavrel/MainWindow.h"
#include "tavrel/SideMenu.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<tavrel::TForm1> window;

QScreen* screenWithRatio(double ratio)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    }
    return nullptr;
}

// range(0): 0 the Home page, 1 the Tools page; range(1): the ratio in percent.
void BM_WindowRepaint(benchmark::State& state)
{
    if (!window) {
        window = std::make_unique<tavrel::TForm1>();
        window->show();
    }
    QScreen* screen = screenWithRatio(state.range(1) / 100.0);
    if (!screen) {
        state.SkipWithError("no screen of that ratio");
        return;
    }
    window->move(screen->geometry().topLeft() + QPoint(20, 20));
    window->MenuClick(state.range(0) == 0 ? window->MenuBar->Home_1 : window->MenuBar->Tools_1);
    // Until the window is on the screen and the page's slide has ended.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500 || window->devicePixelRatioF() != screen->devicePixelRatio())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QList<plat::CustomControl*> controls = window->findChildren<plat::CustomControl*>();
    for (auto _ : state) {
        for (plat::CustomControl* control : controls) {
            if (control->isVisible())
                control->Repaint();
        }
        window->repaint();
    }
    state.counters["controls"] = double(controls.size());
}
BENCHMARK(BM_WindowRepaint)
    ->Args({0, 100})
    ->Args({0, 200})
    ->Args({1, 100})
    ->Args({1, 200})
    ->ArgNames({"tools", "ratio"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && dir.isValid()) {
        QFile screens(dir.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly)
            && screens.write(R"({"screens": [
                {"name": "designed", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1},
                {"name": "scaled2", "x": 20000, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 2}]})")
                   > 0) {
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        }
    }
    return benchmain::RunWindowBenchmarks(argc, argv, [] { window.reset(); });
}
