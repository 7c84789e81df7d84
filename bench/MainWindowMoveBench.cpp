// A mouse move over the main map of the whole program with the demo town of 100,000 lots
// loaded: the application module started on a settings file of its own, the main window
// bound and shown offscreen, then one move per iteration sent to the map view — the pick at
// the pointer, the layer label asked of the layers module (a query on the shared read
// transaction for wards and streets) and the status-bar panels set. Each move is timed on
// its own; the counters give the median and the 99th percentile of a move.
//
// The program and its database: bench/BenchProgram.h.
#include "bench/BenchProgram.h"
#include "data/uKvModuleLots.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "ui/uKvGISView.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

using bench::Program;
using bench::program;

// Pixels of the view where the pick finds a record of the layer: the middle of each record in
// view, or for lines every vertex; at most 4096 of them.
std::vector<QPoint> pixelsOver(Program& p, gis::Layer& layer, bool onVertices)
{
    gis::DrawBox& map = p.map();
    const QRect inside(QPoint(0, 0), map.size());
    std::vector<QPoint> pixels;
    const auto take = [&](const gis::Point& at) {
        const QPoint pixel = map.toPixel(at).toPoint();
        if (pixels.size() < 4096 && inside.contains(pixel) && map.pickAt(map.toMap(QPointF(pixel)), 0, layer.name()))
            pixels.push_back(pixel);
    };
    for (const int n : layer.recordsInBox(map.visibleRect())) {
        const auto* vector = dynamic_cast<const gis::VectorEntity*>(layer.entityAt(n));
        if (onVertices && vector) {
            for (int i = 0; i < vector->points().count(); ++i)
                take(vector->points()[i]);
        } else {
            const gis::Box box = layer.recordExtent(n);
            take(gis::Point{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2});
        }
    }
    return pixels;
}

// Every 16th pixel of the view both ways.
std::vector<QPoint> pixelGrid(const Program& p)
{
    std::vector<QPoint> pixels;
    for (int y = 8; y < p.map().height(); y += 16)
        for (int x = 8; x < p.map().width(); x += 16)
            pixels.emplace_back(x, y);
    return pixels;
}

enum class Delivery {
    Handler,    // the move event sent straight to the map view
    Platform,   // through the window system, with the events it posts (status-bar repaint)
};

void timeMoves(benchmark::State& state, Program& p, const std::vector<QPoint>& pixels, Delivery delivery)
{
    if (pixels.empty()) {
        state.SkipWithError("no record under any pixel of the view");
        return;
    }
    gis::DrawBox& map = p.map();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        const QPoint& pixel = pixels[i++ % pixels.size()];
        const auto start = std::chrono::steady_clock::now();
        if (delivery == Delivery::Handler) {
            QMouseEvent move(QEvent::MouseMove, QPointF(pixel), map.mapToGlobal(QPointF(pixel)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&map, &move);
        } else {
            QTest::mouseMove(&map, pixel);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (micros.size() < micros.capacity())
            micros.push_back(took.count() * 1e6);
    }
    if (!p.messages.isEmpty())
        state.SkipWithError(("a message was shown: " + p.messages.first().toStdString()).c_str());
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];

    // What the moves found, outside the timing: the layer of the first hit and a label shown.
    std::map<QString, int> layers;
    int labelled = 0;
    for (const QPoint& pixel : pixels) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pixel), map.mapToGlobal(QPointF(pixel)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&map, &move);
        if (!p.view->StatusBar->panelText(2).isEmpty())
            ++labelled;
        if (const auto hit = map.pickAt(map.toMap(QPointF(pixel)), 0))
            ++layers[hit->layerName];
    }
    const double all = double(pixels.size());
    state.counters["labelled_share"] = labelled / all;
    for (const auto& [name, count] : layers)
        state.counters["hit_" + name.toStdString()] = count / all;
    state.SetLabel(std::to_string(pixels.size()) + " pixels");
}

// The sheet grids as the program opens the town (shown over everything) or hidden, as the
// operator hides them on the layer side bar; the opened state is put back after.
class SheetsScope {
public:
    SheetsScope(Program& p, bool asOpened)
    {
        for (const char* name : {"NET500", "NET2000"}) {
            gis::Layer& layer = p.layer(name);
            m_opened.emplace_back(&layer, layer.visible());
            if (!asOpened)
                layer.setVisible(false);
        }
        QApplication::processEvents();
    }
    ~SheetsScope()
    {
        for (const auto& [layer, visible] : m_opened)
            layer->setVisible(visible);
        QApplication::processEvents();
    }

private:
    std::vector<std::pair<gis::Layer*, bool>> m_opened;
};

// state.range(0): the delivery; state.range(1): the sheet grids as opened (1) or hidden (0). The view is the town's
// middle at the working scale.
void movesOver(benchmark::State& state, const std::function<std::vector<QPoint>(Program&)>& pixels)
{
    try {
        Program& p = program();
        gis::Layer& lots = p.layer("LOTS");
        p.centreOn(lots, lots.recordCount() / 2);
        const SheetsScope sheets(p, state.range(1) != 0);
        timeMoves(state, p, pixels(p), Delivery(state.range(0)));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void BM_MainWindowMove_OverLots(benchmark::State& state)
{
    movesOver(state, [](Program& p) { return pixelsOver(p, p.layer("LOTS"), false); });
}

void BM_MainWindowMove_OverStreets(benchmark::State& state)
{
    movesOver(state, [](Program& p) { return pixelsOver(p, p.layer("STREETS"), true); });
}

void BM_MainWindowMove_AcrossView(benchmark::State& state)
{
    movesOver(state, [](Program& p) { return pixelGrid(p); });
}

void withSheetsShownAndHidden(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"platform", "sheets_as_opened"});
    for (const int sheets : {1, 0})
        for (const Delivery delivery : {Delivery::Handler, Delivery::Platform})
            b->Args({int(delivery), sheets});
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MainWindowMove_OverLots)->Apply(withSheetsShownAndHidden);
BENCHMARK(BM_MainWindowMove_OverStreets)->Apply(withSheetsShownAndHidden);
BENCHMARK(BM_MainWindowMove_AcrossView)->Apply(withSheetsShownAndHidden);

} // namespace

int main(int argc, char** argv)
{
    return bench::runProgramBenchmarks(argc, argv);
}
