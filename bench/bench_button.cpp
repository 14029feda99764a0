// The kit button's paint during a colour fade, and the rounded-corner copy of a progress-bar
// sized picture. A fade is ten paints; it should take well under one 16 ms frame in total.

#include "kiv/Button.h"
#include "kiv/Graphics.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Form.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace kiv;

namespace {

// A 110 x 40 button with caption, glyph icon and rounded corners, as the programs use it.
struct FadingButton {
    plat::Form form;
    CButton* button;

    FadingButton()
    {
        form.resize(200, 100);
        button = new CButton(&form);
        button->SetText(QStringLiteral("Continue"));
        button->SetButtonIcon(cicNext);
        button->SetRoundAmount(10);
        button->Repaint();
    }
};

void BM_ButtonPaintDuringFade(benchmark::State& state)
{
    FadingButton f;
    CButtonAnimations* animations = f.button->Animations();
    f.button->SetState(mbsEnter);
    for (auto _ : state) {
        if (animations->TimeProg >= animations->FASpeed())
            animations->TimeProg = 0;
        f.button->FTimerAct();  // one fade step: one paint
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonPaintDuringFade)->Unit(benchmark::kMicrosecond);

// A whole state change: the paint of the change itself and the ten fade steps.
void BM_ButtonFullFade(benchmark::State& state)
{
    FadingButton f;
    CButtonAnimations* animations = f.button->Animations();
    bool hovered = false;
    for (auto _ : state) {
        hovered = !hovered;
        f.button->SetState(hovered ? mbsEnter : mbsLeave);
        animations->TimeProg = 0;  // the window is not shown here, so start the fade by hand
        for (int i = 0; i < animations->FASpeed(); ++i)
            f.button->FTimerAct();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ButtonFullFade)->Unit(benchmark::kMillisecond);

// A 200 x 20 bar with corners of 10 onto a control's premultiplied picture: 543 strips.
void BM_CopyRoundRect200x20(benchmark::State& state)
{
    plat::Bitmap source(200, 20);
    for (int x = 0; x < 200; ++x) {
        source.GetCanvas().Pen().SetColor(plat::RGB(quint8(x), quint8(255 - x), 128));
        source.GetCanvas().MoveTo(x, 0);
        source.GetCanvas().LineTo(x, 20);
    }
    QImage picture(200, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    plat::Canvas dest(&picture);
    const TRoundRect shape(plat::TRect(0, 0, 200, 20), 10, 10);
    for (auto _ : state) {
        CopyRoundRect(source.GetCanvas(), shape, dest, plat::TRect(0, 0, 200, 20), 0);
        benchmark::ClobberMemory();
    }
    state.counters["copies"] = double(CopyRoundRectStrips(shape, plat::TRect(0, 0, 200, 20), 0).size());
}
BENCHMARK(BM_CopyRoundRect200x20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The button reads the accent colour from the registry: keep it away from the real one.
    QTemporaryDir registry;
    qputenv("KIV_REGISTRY_DIR", registry.path().toUtf8());
    plat::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
