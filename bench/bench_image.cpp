// One paint of a CImage showing a 1920 x 1080 picture scaled into 400 x 300 (centre-fitted),
// with smooth (high-quality) scaling and, for comparison, plain scaling; each for a picture
// without and with an alpha channel, as a PNG from the reader. BM_ImageRepaint is a repaint
// of the shown picture; BM_ImageNewPicture is the paint that follows setting the picture,
// which also converts it for drawing.
//
//   bench_image [benchmark flags]

#include "BenchMain.h"

#include "kiv/Image.h"
#include "platform/Form.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

namespace {

// A photograph-like picture: gradients with some grain, so neither the reader nor the
// scaler meets a flat run.
QImage photo(bool alpha)
{
    QImage image(1920, 1080, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgba((x * 255 / 1920 + grain) & 0xFF, (y * 255 / 1080 + grain) & 0xFF, (x + y + grain) & 0xFF,
                            alpha ? 128 + (x * 127 / 1920) : 255);
        }
    }
    return image;
}

std::unique_ptr<plat::PngImage> png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto graphic = std::make_unique<plat::PngImage>();
    graphic->LoadFromData(bytes);
    return graphic;
}

struct Scene {
    plat::Form form;
    kiv::CImage* image;
    std::unique_ptr<plat::PngImage> picture;
    Scene(bool smooth, bool alpha) : picture(png(photo(alpha)))
    {
        form.resize(440, 340);
        image = new kiv::CImage(&form);
        image->SetBounds(20, 20, 400, 300);
        image->SetSmooth(smooth);
        image->Picture()->Assign(picture.get());
        form.show();
    }
};

// Args: smooth (0/1), alpha (0/1).
void BM_ImageRepaint(benchmark::State& state)
{
    Scene scene(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        scene.image->Repaint();
        benchmark::DoNotOptimize(scene.image->Image().constBits());
    }
}

void BM_ImageNewPicture(benchmark::State& state)
{
    Scene scene(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        // The copy shares the pixels; the control paints it at once.
        scene.image->Picture()->Assign(scene.picture.get());
        benchmark::DoNotOptimize(scene.image->Image().constBits());
    }
}

void imageArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"smooth", "alpha"})->Args({1, 0})->Args({1, 1})->Args({0, 0})->Args({0, 1});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_ImageRepaint)->Apply(imageArgs);
BENCHMARK(BM_ImageNewPicture)->Apply(imageArgs);

}  // namespace

int main(int argc, char** argv)
{
    return benchmain::RunWindowBenchmarks(argc, argv);
}
