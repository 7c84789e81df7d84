// Committing a new lot of 1,000 points in the main window: the rows written to a real
// database, the lot added to the map layer and the scene, the object tree rebuilt. The lot
// card is answered at once, so it costs nothing here.
#include "bench/BenchMain.h"
#include "data/uKvDataSet.h"
#include "data/uKvIB.h"
#include "data/uKvModuleLots.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/gis/Layer.h"
#include "tests/ui/MainWindowFixture.h"
#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

// A ring of n points of radius 50 m around (east, north).
gis::Vector ring(int n, double east, double north)
{
    gis::Vector points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.append(east + 50 * std::cos(a), north + 50 * std::sin(a));
    }
    return points;
}

void BM_CommitNewLot1000(benchmark::State& state)
{
    mainwindowtest::WindowFixture fixture;
    if (!fixture.data.error().isEmpty()) {
        state.SkipWithError(fixture.data.error().toStdString().c_str());
        return;
    }
    KvLotsModule->GetStorage().SetDatabase(&fixture.data.mainDatabase());
    KvLotsModule->SetLotCardHook([](int, db::Transaction&) { return true; });
    fixture.data.value(QStringLiteral("SELECT GEN_ID(LOTS_GEN, 10) FROM RDB$DATABASE"));
    TKvGISView& view = fixture.openWindow();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.acNewLotExecute();
        const gis::Vector points = ring(1000, 2000 + 200 * (k % 50), 2000 + 200 * (k / 50));
        ++k;
        view.PointSet->close();
        view.PointSetController->LoadFromVector(&points);
        view.PointSet->open();
        state.ResumeTiming();
        view.acCommitExecute();
        if (view.EditMode() != TKvEditMode::None) {
            state.SkipWithError("the commit left the edit mode open");
            break;
        }
    }
    state.counters["lots_in_layer"] = fixture.layer("LOTS").recordCount();
    KvLotsModule->SetLotCardHook(nullptr);
}
BENCHMARK(BM_CommitNewLot1000)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The embedded engine needs a writable lock folder of its own for this run.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/kv-bench-editing-lock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    QApplication app(argc, argv);
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    return bench::runBenchmarks(argc, argv);
}
