// Two tools of the Tools page in Tavrel's whole window. The folder size of a tree picked
// through the (scripted) folder dialog, from its OK to the size shown, with the longest pause
// of the user-interface thread meanwhile; bench/run.sh points KIV_BENCH_TREE at the tree of
// bench_treesize and sets the figure beside `du -sb`. "Replace All" over 10,000 lines in each
// incremental mode.

#include "BenchMain.h"
#include "ToolsWindow.h"
#include "Heartbeat.h"
#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "platform/Application.h"
#include "platform/FileDialogs.h"
#include "platform/Label.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/SideMenu.h"
#include "tavrel/ToolsPage.h"
#include "tavrel/tools/FileSize.h"
#include "tavrel/tools/TextReplace.h"
#include "tavrel/tools/ToolEdit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using toolswindow::toolsPage;
using toolswindow::window;

void BM_FolderSizeInWindow(benchmark::State& state)
{
    const QString tree = qEnvironmentVariable("KIV_BENCH_TREE");
    if (tree.isEmpty()) {
        state.SkipWithError("KIV_BENCH_TREE names no folder");
        return;
    }
    tavrel::TToolsPage& page = toolsPage();
    page.ToolClick(page.Tool_5);
    tavrel::TFileSizeTool& tool = *page.FileFolderSize;
    auto dialogs = std::make_shared<plat::ScriptedFileDialogs>();
    plat::SetFileDialogProvider(dialogs);
    Heartbeat heartbeat;
    QString shown;
    for (auto _ : state) {
        state.PauseTiming();
        dialogs->Answer(tree);
        heartbeat.start();
        state.ResumeTiming();

        // The scripted dialog answers at once: the click is the dialog's OK.
        tool.Size_Folder_Open->Click();
        while (tool.Walking() || !tool.Size_Folder_Open->Enabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shown = tool.Size_Folder_Size->Caption();

        state.PauseTiming();
        heartbeat.stop();
        state.ResumeTiming();
    }
    plat::SetFileDialogProvider(nullptr);
    state.counters["max_gap_ms"] = heartbeat.maxGapMs();
    state.SetLabel(shown.toStdString());
}
BENCHMARK(BM_FolderSizeInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 list lines of a few words, two occurrences each.
QString listText()
{
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << QStringLiteral("item x: the line of the list that holds x and more words, number %1").arg(i);
    return lines.join(u'\n');
}

void BM_ReplaceAll(benchmark::State& state)
{
    tavrel::TToolsPage& page = toolsPage();
    page.ToolClick(page.Tool_6);
    tavrel::TTextReplaceTool& tool = *page.SmartTextReplace;
    const QString text = listText();
    const plat::TCheckBoxState mode = plat::TCheckBoxState(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tool.ReplMemo->setPlainText(text);
        tool.ToolReplace_Old->setText(QStringLiteral("x"));
        tool.ToolReplace_New->setText(QStringLiteral("1"));
        tool.IncRepl->SetState(mode);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        tool.ToolReplace_All->Click();
        // Painted as the screen would show it.
        window->repaint();
    }
    state.counters["lines"] = double(tool.MemoLineCount());
    state.SetLabel(tool.ToolReplace_New->text().toStdString());
}
BENCHMARK(BM_ReplaceAll)
    ->Arg(plat::cbUnchecked)
    ->Arg(plat::cbChecked)
    ->Arg(plat::cbGrayed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return benchmain::RunWindowBenchmarks(argc, argv, [] { window.reset(); });
}
