// The lot search of the main window over the demo town of 100,000 lots: the search window is
// opened by the window's own command, a date range that about 1,000 lots fall into is set, and
// each iteration presses "Найти" and runs until the window has listed the last lot found — the
// statement, every callback of the window (the lot found in the layer by its ID, its address
// read, the lot added to the lots scene) and the lot tree rebuilt. The scene is emptied
// between iterations, outside the timing. Goal: under 300 ms.
//
// The program and its database: bench/BenchProgram.h.
#include "bench/BenchProgram.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/EditControls.h"
#include "map/uKvEzScene.h"
#include "ui/uKvFinderLot.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

void BM_MainWindowLotSearch_DateRange(benchmark::State& state)
{
    try {
        bench::Program& p = bench::program();
        TKvGISView& view = *p.view;
        view.acFindLot->trigger();
        auto* finder = qobject_cast<TKvLotFinderView*>(view.LotFinder()->View());
        if (!finder)
            throw std::runtime_error("no lot search window");
        for (QLineEdit* edit : {finder->edAddress, finder->edNumber, finder->edArea, finder->edExecutor,
                                finder->edNomen, finder->edOwner, finder->edDocs})
            edit->clear();
        finder->Date1->setDate(QDate(2005, 3, 1));
        finder->Date1->setChecked(true);
        finder->Date2->setDate(QDate(2005, 3, 30));
        finder->Date2->setChecked(true);
        int listed = 0;
        for (auto _ : state) {
            state.PauseTiming();
            view.LotsScene().Clear(false);
            view.RebuildLotTree(0);
            QApplication::processEvents();
            state.ResumeTiming();
            QTest::mouseClick(finder->BtnFind, Qt::LeftButton);
            listed = view.TreeView->topLevelItemCount();
        }
        state.counters["lots"] = listed;
        state.counters["scene"] = view.LotsScene().GetCount();
        if (!p.messages.isEmpty())
            state.SkipWithError(("a message was shown: " + p.messages.first().toStdString()).c_str());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK(BM_MainWindowLotSearch_DateRange)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runProgramBenchmarks(argc, argv);
}
