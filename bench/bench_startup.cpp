// Tavrel's window over a folder of documents: the start to the first painted window, and New
// Document as the window does it (write, rebuild the index and the list, open in the editor).
//
//   bench_startup --first-paint   one start in a fresh process: prints the milliseconds from main to
//                                 the first paint and to the documents listed (the index is built
//                                 right after the first paint), then ends
//   bench_startup [benchmark flags]  the same steps repeated in one process
//
// The documents are KIV_BENCH_DOCS (see DocumentSet.h), linked in as the data folder's
// Documents folder of a temporary home.

#include "DocumentSet.h"

#include "platform/Application.h"
#include "platform/Files.h"
#include "tavrel/Document.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QElapsedTimer sinceMain;

// Ends the local loop once a widget of the window has painted (the form itself is covered by
// its panels and gets no paint of its own).
class FirstPaint : public QObject {
public:
    FirstPaint(QEventLoop& loop, const QWidget& window) : loop_(loop), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
    const QWidget& window_;
};

void showUntilFirstPaint(tavrel::TForm1& form)
{
    QEventLoop loop;
    FirstPaint watcher(loop, form);
    qApp->installEventFilter(&watcher);
    form.show();
    loop.exec();
    qApp->removeEventFilter(&watcher);
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        auto form = std::make_unique<tavrel::TForm1>();
        showUntilFirstPaint(*form);
        // The index the start leaves for after the paint, and closing, outside the timing.
        state.PauseTiming();
        form->DocumentIndex->EnsureIndexed();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// New Document as the window runs it once the name is given; the new file is removed again
// outside the timing.
void BM_NewDocumentInWindow(benchmark::State& state)
{
    tavrel::TForm1 form;
    showUntilFirstPaint(form);
    const QString folder = form.State().DocumentsFolder();
    for (auto _ : state) {
        const QString path = tavrel::CreateNewDocument(folder, QStringLiteral("A new note"));
        form.DocumentIndex->IndexDocuments();
        form.UI_Editor->OpenDocument(tavrel::FindDocument(form.DocumentIndex->docs(), path), 0);
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.UI_Editor->CloseDocument();
        plat::DeleteFile(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewDocumentInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    benchdocs::UseHome(home, QFileInfo(benchdocs::folder()).absoluteFilePath());
    plat::Application app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--first-paint") {
        tavrel::TForm1 form;
        showUntilFirstPaint(form);
        const double painted = double(sinceMain.nsecsElapsed()) / 1e6;
        while (!form.DocumentIndex->Indexed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("%.1f %.1f\n", painted, double(sinceMain.nsecsElapsed()) / 1e6);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
