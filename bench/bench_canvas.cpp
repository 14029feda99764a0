// The canvas paths the kit's controls lean on: many small rectangle copies per paint (the
// rounded-corner copy), text, and the rounded-rectangle outlines that paint control corners.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

using namespace plat;

namespace {

std::unique_ptr<Bitmap> gradient(int w, int h)
{
    auto bitmap = std::make_unique<Bitmap>(w, h);
    for (int x = 0; x < w; ++x) {
        bitmap->GetCanvas().Pen().SetColor(RGB(quint8(x), quint8(255 - x), 128));
        bitmap->GetCanvas().MoveTo(x, 0);
        bitmap->GetCanvas().LineTo(x, h);
    }
    return bitmap;
}

// 200 strips two rows high, narrowing towards the top and bottom like the corner strips of a
// rounded shape, copied from `source` into `dest` scaled by `scale`.
void copyStrips(Canvas& dest, const Canvas& source, int scale)
{
    for (int i = 0; i < 200; ++i) {
        const int inset = (i % 100) / 10;
        const int top = (i % 19);
        const TRect from{inset, top, 200 - inset, top + 2};
        const TRect to{from.Left * scale, from.Top * scale, from.Right * scale, from.Bottom * scale};
        dest.CopyRect(to, source, from);
    }
}

void BM_CopyRect200StripsSameFormat(benchmark::State& state)
{
    auto source = gradient(200, 20);
    Bitmap dest(200, 20);
    for (auto _ : state) {
        copyStrips(dest.GetCanvas(), source->GetCanvas(), 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_CopyRect200StripsSameFormat);

// Into a control's premultiplied picture: every pixel converts.
void BM_CopyRect200StripsIntoControlPicture(benchmark::State& state)
{
    auto source = gradient(200, 20);
    QImage picture(200, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    Canvas dest(&picture);
    for (auto _ : state) {
        copyStrips(dest, source->GetCanvas(), 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_CopyRect200StripsIntoControlPicture);

void BM_CopyRect200StripsStretchedTwice(benchmark::State& state)
{
    auto source = gradient(200, 20);
    Bitmap dest(400, 40);
    for (auto _ : state) {
        copyStrips(dest.GetCanvas(), source->GetCanvas(), 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_CopyRect200StripsStretchedTwice);

void BM_TextOut(benchmark::State& state)
{
    Bitmap bitmap(110, 40);
    Canvas& c = bitmap.GetCanvas();
    c.Font() = TFont(QStringLiteral("Segoe UI Semibold"), 12, clWhite);
    c.Brush().SetStyle(bsClear);
    for (auto _ : state) {
        c.TextOut(20, 10, QStringLiteral("Click me"));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextOut);

void BM_TextOutIconGlyph(benchmark::State& state)
{
    Bitmap bitmap(110, 40);
    Canvas& c = bitmap.GetCanvas();
    c.Font() = TFont(QStringLiteral("Segoe Fluent Icons"), 16, clWhite);
    c.Brush().SetStyle(bsClear);
    for (auto _ : state) {
        c.TextOut(5, 5, QStringLiteral("\uE734"));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextOutIconGlyph);

void BM_TextExtent(benchmark::State& state)
{
    Bitmap bitmap(1, 1);
    Canvas& c = bitmap.GetCanvas();
    c.Font() = TFont(QStringLiteral("Segoe UI Semibold"), 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.TextExtent(QStringLiteral("Click me")));
}
BENCHMARK(BM_TextExtent);

// The largest-font search the kit runs for glyph icons: the font size changes at every step.
void BM_TextExtentGrowingFont(benchmark::State& state)
{
    Bitmap bitmap(1, 1);
    Canvas& c = bitmap.GetCanvas();
    c.Font() = TFont(QStringLiteral("Segoe Fluent Icons"), 10);
    for (auto _ : state) {
        for (int size = 11; size <= 30; ++size) {
            c.Font().SetSize(size);
            benchmark::DoNotOptimize(c.TextExtent(QStringLiteral("\uE734")));
        }
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_TextExtentGrowingFont);

// Eleven rounded outlines over a 110 x 40 face: how a button paints its corners.
void BM_RoundRectCornerOutlines(benchmark::State& state)
{
    Bitmap bitmap(110, 40);
    Canvas& c = bitmap.GetCanvas();
    c.Brush().SetStyle(bsClear);
    c.Pen().SetColor(clWhite);
    for (auto _ : state) {
        for (int i = 0; i <= 10; ++i)
            c.RoundRect(0, 0, 110, 40, i, i);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoundRectCornerOutlines);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts need an application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
