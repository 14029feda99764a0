// The animation engine and the themed form, timed as the user sees them:
// - one TIntAni of 25 steps over 250 ms and over 80 ms, from Start to OnDone, with the
//   user-interface thread idle in its event loop: the real length beside the nominal one
//   (steps x interval), the difference being the hand-offs' latency;
// - the theme change of a themed form with 50 themed children, from the registry store's
//   change to the form's last colour (the manager's 100 ms poll, the updates, the 80 ms fade).

#include "BenchMain.h"
#include "kiv/Animations.h"
#include "kivfx/Forms.h"
#include "kivfx/ThemeManager.h"
#include "platform/Application.h"
#include "platform/Label.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

namespace {

// range(0): duration in ms; 25 steps.
void BM_AnimationLength(benchmark::State& state)
{
    const auto duration = quint32(state.range(0));
    const double nominal = 25.0 * qRound(duration / 25.0);  // steps x the rounded interval
    double totalMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        int values = 0;
        auto* ani = new kiv::TIntAni(true, kiv::akIn, kiv::afkLinear, 0, 100, [&](int) { ++values; }, [&] { loop.quit(); });
        ani->SetDuration(duration);
        clock.start();
        ani->Start();
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
        benchmark::DoNotOptimize(values);
    }
    const double mean = totalMs / double(state.iterations());
    state.counters["nominal_ms"] = nominal;
    state.counters["latency_per_step_ms"] = (mean - nominal) / 25.0;
}
BENCHMARK(BM_AnimationLength)->Arg(250)->Arg(80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A themed child that recolours a label of its own.
class ThemedChild : public plat::Label, public kivfx::FXControl {
public:
    explicit ThemedChild(QWidget* parent) : plat::Label(parent) {}
    bool IsContainer() const override { return false; }
    void UpdateTheme(bool) override
    {
        Font().SetColor(kivfx::ThemeManager()->ControlColors->ForeGround);
        update();
        ++Updates;
    }
    int Updates = 0;
};

class FiftyChildren : public kivfx::FXForm {
public:
    FiftyChildren() : kivfx::FXForm(nullptr, DeferInit{})
    {
        resize(600, 600);
        for (int i = 0; i < 50; ++i) {
            auto* child = new ThemedChild(this);
            child->SetCaption(QStringLiteral("Child %1").arg(i));
            child->SetLeft(10 + (i % 5) * 110);
            child->SetTop(40 + (i / 5) * 50);
            Children[i] = child;
        }
        InitForm();
    }
    ThemedChild* Children[50] = {};
};

void BM_ThemeChange50Children(benchmark::State& state)
{
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    FiftyChildren form;
    form.show();
    QCoreApplication::processEvents();
    bool dark = kivfx::ThemeManager()->DarkTheme();
    for (auto _ : state) {
        dark = !dark;
        const plat::TColor target = dark ? 0x202020 : 0xF3F3F3;
        const int updatesBefore = form.Children[49]->Updates;
        QElapsedTimer clock;
        clock.start();
        plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, key, QStringLiteral("AppsUseLightTheme"), dark ? 0 : 1);
        while (!(form.Color() == target && form.Children[49]->Updates > updatesBefore && kiv::TIntAni::RunningCount() == 0))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ThemeChange50Children)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return benchmain::RunWindowBenchmarks(argc, argv);
}
