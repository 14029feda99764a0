// Tavrel's window on the offscreen platform: the search typed on the Home page, and the editor
// with a 10 MB document.
//
//   BM_SearchInWindow/<keyword>  one key press in the search box that completes the keyword, to
//                                the end step with every result in the list; counters: results,
//                                max_gap_ms (the longest the user-interface thread went without
//                                running its 1 ms timer while the search ran) and key_ms (how
//                                long the key press itself held the thread)
//   BM_OpenDocument10MB          OpenDocument to the selection applied and painted: the
//                                window shows the document's beginning and answers at once
//   BM_OpenDocument10MBWhole     OpenDocument until the whole text is in the box; counter
//                                max_gap_ms (the user-interface thread's longest pause)
//   BM_OpenDocument10MBAndType   OpenDocument and at once a key typed in the box, to the whole
//                                text in the box with the key's character in it
//   BM_SaveDocument10MB          SaveCurrentDocument: lines written, index rebuilt
//   BM_LongOpen/<kind>           OpenDocument of a 10 MB document (one line with spaces, one
//                                line without, 100,000 lines) to the selection applied and
//                                painted; counters whole_ms: to the whole text in the box,
//                                max_gap_ms: the user-interface thread's longest pause meanwhile
//   BM_LongFirstKey/<kind>       right after that open, one key typed, to its character in the
//                                text and the box repainted (the whole text may still be on
//                                its way; the key acts on the part shown)
//   BM_LongKeys/<kind>           then keys typed in the middle of the text, each to its
//                                character in and the box repainted; counters max_ms, median_ms
//   BM_LongIdle/<kind>           the window left with the caret blinking in the box for 3 s:
//                                counter cpu_percent, the process's processor time per wall time
//
// The key figures are taken inside the process, on the offscreen platform. From outside, under
// Xvfb with the real program: bench/editor_outside.sh (idle with the caret blinking, Ctrl+S and
// the close button on a 50 MB line).
//
// The search runs over KIV_BENCH_DOCS (see DocumentSet.h); the 10 MB document lives in a
// folder of its own, so that its save rebuilds an index of one document.

#include "Heartbeat.h"
#include "DocumentSet.h"

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/HomePage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <sys/resource.h>

#include <QEventLoop>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

void waitUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One key press and release of `key` typing `text`, through the application as a person's.
void typeKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void BM_SearchInWindow(benchmark::State& state, const char* keyword)
{
    QTemporaryDir home;
    benchdocs::UseHome(home, QFileInfo(benchdocs::folder()).absoluteFilePath());
    tavrel::TForm1 form;
    form.show();
    form.DocumentIndex->EnsureIndexed();
    tavrel::THomePage& home_ = *form.UI_Home;
    const QString word = QString::fromUtf8(keyword);
    const QString last = word.right(1);

    Heartbeat heartbeat;
    qint64 maxKeyNs = 0;

    for (auto _ : state) {
        state.PauseTiming();
        // An emptied box ends the previous search's results, so the same keyword searches again.
        home_.searchbox->clear();
        typeKey(home_.searchbox, Qt::Key_Shift, QString());
        home_.searchbox->setText(word.chopped(1));
        heartbeat.start();
        state.ResumeTiming();

        QElapsedTimer key;
        key.start();
        typeKey(home_.searchbox, last.at(0).toUpper().unicode(), last);
        maxKeyNs = std::max(maxKeyNs, key.nsecsElapsed());
        waitUntil([&] { return !home_.Searching(); });
        // The list shows its last rows.
        QCoreApplication::processEvents();

        state.PauseTiming();
        heartbeat.stop();
        state.ResumeTiming();
    }
    state.counters["results"] = double(home_.RowCount());
    state.counters["max_gap_ms"] = heartbeat.maxGapMs();
    state.counters["key_ms"] = double(maxKeyNs) / 1e6;
    // The rows must really be on the screen: the first row's title drawn over its background.
    if (home_.RowCount() > 0) {
        const QImage shown = home_.searchreq->viewport()->grab().toImage();
        const QRgb background = shown.pixel(shown.width() - 2, 10);
        int drawn = 0;
        for (int x = 56; x < std::min(shown.width(), 300); ++x)
            drawn += shown.pixel(x, 25) != background;
        state.counters["drawn"] = drawn > 0 ? 1 : 0;
        if (drawn == 0)
            state.SkipWithError("the results were not drawn");
    }
}
BENCHMARK_CAPTURE(BM_SearchInWindow, absent, "zqxjv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchInWindow, letters, "stone")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchInWindow, common, "notebook")->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder with one document of about 10 MB in lines of about 80 characters.
const QString& bigDocumentFolder()
{
    static QTemporaryDir folder;
    static bool written = false;
    if (!written) {
        QByteArray bytes("\xEF\xBB\xBF" "Big document\r\n0\r\n");
        const QByteArray line = "The quick brown fox jumps over the lazy dog, caf\xC3\xA9 and r\xC3\xA9sum\xC3\xA9 - 0123456789\r\n";
        while (bytes.size() < 10 * 1024 * 1024)
            bytes += line;
        QFile file(folder.path() + QStringLiteral("/document1.doc"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        written = true;
    }
    static const QString path = folder.path();
    return path;
}

struct BigDocumentWindow {
    QTemporaryDir home;
    std::unique_ptr<tavrel::TForm1> form;

    BigDocumentWindow()
    {
        benchdocs::UseHome(home, bigDocumentFolder());
        form = std::make_unique<tavrel::TForm1>();
        form->show();
        form->DocumentIndex->EnsureIndexed();
    }

    void open()
    {
        form->UI_Editor->OpenDocument(0, 0);
        waitUntil([&] { return !form->UI_Editor->SetMemoSel->Enabled(); });
        QCoreApplication::processEvents();
    }
};

void BM_OpenDocument10MB(benchmark::State& state)
{
    BigDocumentWindow window;
    for (auto _ : state) {
        window.open();
        state.PauseTiming();
        window.form->UI_Editor->CloseDocument();
        window.form->UI_Editor->SetMemoText(QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(window.form->DocumentIndex->docs().first().data.size());
}
BENCHMARK(BM_OpenDocument10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDocument10MBWhole(benchmark::State& state)
{
    BigDocumentWindow window;
    tavrel::TMemoBox& memo = *window.form->UI_Editor->Memo;
    Heartbeat heartbeat;
    for (auto _ : state) {
        heartbeat.start();
        window.open();
        waitUntil([&] { return !memo.Loading(); });
        QCoreApplication::processEvents();
        state.PauseTiming();
        heartbeat.stop();
        window.form->UI_Editor->CloseDocument();
        window.form->UI_Editor->SetMemoText(QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = heartbeat.maxGapMs();
}
BENCHMARK(BM_OpenDocument10MBWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDocument10MBAndType(benchmark::State& state)
{
    BigDocumentWindow window;
    tavrel::TMemoBox& memo = *window.form->UI_Editor->Memo;
    for (auto _ : state) {
        window.form->UI_Editor->OpenDocument(0, 0);
        typeKey(&memo, Qt::Key_X, QStringLiteral("x"));
        waitUntil([&] { return !memo.Loading(); });
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (memo.document()->blockCount() < 134000 || !memo.document()->firstBlock().text().startsWith(u'x'))
            state.SkipWithError("the key did not reach the whole text");
        window.form->UI_Editor->SetMemoText(QString());
        window.form->UI_Editor->saved = true;
        window.form->UI_Editor->CloseDocument();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDocument10MBAndType)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveDocument10MB(benchmark::State& state)
{
    BigDocumentWindow window;
    window.open();
    // The save of a text still being built waits for it; that wait is BM_OpenDocument10MBWhole's.
    waitUntil([&] { return !window.form->UI_Editor->Memo->Loading(); });
    for (auto _ : state) {
        window.form->UI_Editor->SaveCurrentDocument();
        QCoreApplication::processEvents();
    }
    state.counters["bytes"] = double(QFileInfo(bigDocumentFolder() + QStringLiteral("/document1.doc")).size());
}
BENCHMARK(BM_SaveDocument10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- long lines ------------------------------------------------------------------------------

enum LongKind { lkSpaces, lkNoSpaces, lkLines };

// A folder with one document of `megabytes` MB of the kind.
QString longDocumentFolder(LongKind kind, int megabytes)
{
    static std::map<std::pair<int, int>, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[{kind, megabytes}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
        QByteArray bytes("\xEF\xBB\xBF" "Long\r\n0\r\n");
        bytes.reserve(size + 200);
        const QByteArray words = "The quick brown fox jumps over the lazy dog, caf\xC3\xA9 and r\xC3\xA9sum\xC3\xA9 - 0123456789 ";
        const QByteArray letters = "Thequickbrownfoxjumpsoverthelazydog,caf\xC3\xA9" "andr\xC3\xA9sum\xC3\xA9-0123456789";
        if (kind == lkLines) {
            const qsizetype lineBytes = size / 100000;
            for (int i = 0; i < 100000; ++i)
                bytes += (QByteArray::number(i) + ": " + words.repeated(2)).left(lineBytes - 2) + "\r\n";
        } else {
            while (bytes.size() < size)
                bytes += kind == lkSpaces ? words : letters;
            bytes += "\r\n";
        }
        QFile file(folder->path() + QStringLiteral("/document1.doc"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return folder->path();
}

struct LongDocumentWindow {
    QTemporaryDir home;
    std::unique_ptr<tavrel::TForm1> form;
    tavrel::TMemoBox* memo = nullptr;

    LongDocumentWindow(LongKind kind, int megabytes)
    {
        benchdocs::UseHome(home, longDocumentFolder(kind, megabytes));
        form = std::make_unique<tavrel::TForm1>();
        form->show();
        form->activateWindow();
        form->DocumentIndex->EnsureIndexed();
        memo = form->UI_Editor->Memo;
    }

    // To the document shown with its selection applied.
    void open()
    {
        form->UI_Editor->OpenDocument(0, 0);
        waitUntil([&] { return !form->UI_Editor->SetMemoSel->Enabled(); });
        memo->viewport()->repaint();
    }

    // Opened, the whole text in, and the caret in the middle of it, on screen.
    void openWithCaretInTheMiddle()
    {
        open();
        waitUntil([&] { return !memo->Loading(); });
        memo->SetSelection(int(memo->document()->characterCount() / 2), 0);
        memo->ensureCursorVisible();
        memo->viewport()->repaint();
    }

    void close()
    {
        form->UI_Editor->saved = true;
        form->UI_Editor->CloseDocument();
        form->UI_Editor->SetMemoText(QString());
        QCoreApplication::processEvents();
    }

    // One key typed into the box, to its character in the text and the box painted; ms.
    double typeAndPaint(char16_t character)
    {
        QElapsedTimer clock;
        clock.start();
        typeKey(memo, QChar(character).toUpper().unicode(), QString(QChar(character)));
        memo->viewport()->repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const int caret = memo->textCursor().position();
        if (caret == 0 || memo->document()->characterAt(caret - 1) != QChar(character))
            throw std::runtime_error("the key did not reach the text");
        return ms;
    }
};

const char* const longKindNames[] = {"spaces", "no_spaces", "lines"};

void BM_LongOpen(benchmark::State& state)
{
    LongDocumentWindow window(LongKind(state.range(0)), 10);
    state.SetLabel(longKindNames[state.range(0)]);
    double wholeMs = 0;
    double gapMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.open();
        state.PauseTiming();
        Heartbeat heartbeat;
        heartbeat.start();
        waitUntil([&] { return !window.memo->Loading(); });
        QCoreApplication::processEvents();
        heartbeat.stop();
        wholeMs = std::max(wholeMs, double(clock.nsecsElapsed()) / 1e6);
        gapMs = std::max(gapMs, heartbeat.maxGapMs());
        window.close();
        state.ResumeTiming();
    }
    state.counters["whole_ms"] = wholeMs;
    state.counters["max_gap_ms"] = gapMs;
}
BENCHMARK(BM_LongOpen)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LongFirstKey(benchmark::State& state)
{
    LongDocumentWindow window(LongKind(state.range(0)), 10);
    state.SetLabel(longKindNames[state.range(0)]);
    double maxMs = 0;
    for (auto _ : state) {
        window.open();
        const double ms = window.typeAndPaint(u'x');
        maxMs = std::max(maxMs, ms);
        state.SetIterationTime(ms / 1000);
        window.close();
    }
    state.counters["max_ms"] = maxMs;
}
BENCHMARK(BM_LongFirstKey)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_LongKeys(benchmark::State& state)
{
    LongDocumentWindow window(LongKind(state.range(0)), 10);
    state.SetLabel(longKindNames[state.range(0)]);
    window.openWithCaretInTheMiddle();
    std::vector<double> keys;
    for (auto _ : state) {
        const double ms = window.typeAndPaint(char16_t(u'a' + keys.size() % 26));
        keys.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(keys.begin(), keys.end());
    state.counters["max_ms"] = keys.back();
    state.counters["median_ms"] = keys[keys.size() / 2];
}
BENCHMARK(BM_LongKeys)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_LongIdle(benchmark::State& state)
{
    LongDocumentWindow window(LongKind(state.range(0)), 10);
    state.SetLabel(longKindNames[state.range(0)]);
    window.openWithCaretInTheMiddle();
    double percent = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = processCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        percent = 100 * (processCpuSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["cpu_percent"] = percent;
    if (!window.memo->hasFocus())
        state.SkipWithError("the box had no focus, so no caret blinked");
}
BENCHMARK(BM_LongIdle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    plat::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
