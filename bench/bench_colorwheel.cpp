// The colour wheel's two per-pixel computations at the colour picker's size (123 x 123):
// rendering the hue disc, and the marker search behind CurrentColor for a hue that lies on
// the disc and for colours that do not.

#include "kiv/ColorWheel.h"

#include "platform/Bitmap.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <numbers>

using namespace kiv;
using plat::TColor;

namespace {

constexpr int kSize = 123;

void BM_RenderDisc(benchmark::State& state)
{
    for (auto _ : state) {
        auto disc = ColorWheel(kSize, kSize, 0xF0F0F0);
        benchmark::DoNotOptimize(disc.get());
    }
}
BENCHMARK(BM_RenderDisc)->Unit(benchmark::kMicrosecond);

// The same picture drawn the plain way, pixel by pixel through the canvas, for comparison.
void BM_RenderDiscThroughCanvas(benchmark::State& state)
{
    constexpr double pi = std::numbers::pi;
    for (auto _ : state) {
        plat::Bitmap disc(kSize, kSize);
        plat::Canvas& c = disc.GetCanvas();
        c.Brush().SetColor(0xF0F0F0);
        c.FillRect({0, 0, kSize, kSize});
        const int cx = kSize / 2, cy = kSize / 2, r = std::min(cx, cy);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double dx = x - cx, dy = y - cy;
                if (std::sqrt(dx * dx + dy * dy) <= r)
                    c.SetPixels(x, y, HSBtoColor((std::atan2(dy, dx) + pi) / (2 * pi), 1, 1));
            }
        benchmark::DoNotOptimize(disc.Image().constBits());
    }
}
BENCHMARK(BM_RenderDiscThroughCanvas)->Unit(benchmark::kMicrosecond);

// Pure red is found on the centre row; the hue pointing down is found only near the bottom.
void BM_FindPureHue(benchmark::State& state)
{
    const TColor color = state.range(0) == 0 ? TColor(0x0000FF) : HSBtoColor(0.75, 1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindWheelColor(kSize, kSize, color));
}
BENCHMARK(BM_FindPureHue)->Arg(0)->Arg(1)->ArgNames({"late"})->Unit(benchmark::kMicrosecond);

// A colour without a full and an empty channel cannot lie on the disc (answered at once);
// white could only come from the sector past the last one, so it is searched for in full.
void BM_FindNoMatch(benchmark::State& state)
{
    const TColor color = state.range(0) == 0 ? TColor(0xFD0000) : TColor(0xFFFFFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindWheelColor(kSize, kSize, color));
}
BENCHMARK(BM_FindNoMatch)->Arg(0)->Arg(1)->ArgNames({"white"})->Unit(benchmark::kMicrosecond);

// CurrentColor on the control: the search and the repaint that shows the marker.
void BM_SetColor(benchmark::State& state)
{
    CColorWheel wheel;
    wheel.SetBounds(0, 0, kSize, kSize);
    wheel.Repaint();  // the disc is rendered on the first paint
    const TColor colors[] = {0x0000FF, 0xFD0000, 0xFFFFFF};
    const TColor color = colors[state.range(0)];
    for (auto _ : state)
        wheel.SetColor(color);
}
BENCHMARK(BM_SetColor)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"red|fd0000|white"})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
