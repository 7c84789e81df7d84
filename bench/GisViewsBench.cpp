// The map view: a full redraw of 20,000 lots after a pan, and a mouse move that picks the
// lot under the pointer (the status-bar path) with 100,000 lots loaded.
#include "bench/BenchMain.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

using namespace gis;

namespace {

// Lots on a grid of 10 m cells, each an irregular 12-gon.
std::unique_ptr<Map> gridOfLots(int columns, int rows)
{
    auto map = std::make_unique<Map>();
    map->open();
    Layer* lots = map->createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> radius(3.0, 4.8);
    constexpr int vertices = 12;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Polygon lot;
            lot.points().reserve(vertices);
            const double cx = c * 10.0 + 5, cy = r * 10.0 + 5;
            for (int i = 0; i < vertices; ++i) {
                const double a = 2 * std::numbers::pi * i / vertices, d = radius(random);
                lot.points().append(cx + d * std::cos(a), cy + d * std::sin(a));
            }
            lot.setPen({1, 0x008000, 0});
            lot.setId(r * columns + c + 1);
            lots->add(lot);
        }
    return map;
}

// state.range(0): the pan in pixels (a drag moves by whole pixels and keeps most of the
// drawn image; a fraction of a pixel redraws everything).
void BM_RedrawAfterPan_20kLots(benchmark::State& state)
{
    const std::unique_ptr<Map> map = gridOfLots(200, 100);
    DrawBox view;
    view.resize(1280, 800);
    view.setMap(map.get());
    view.show();
    view.zoomToMap();   // every lot in view
    view.grab();
    double step = view.pixelsToMap(double(state.range(0)) / 10);
    const int before = view.redrawCount();
    for (auto _ : state) {
        view.panBy(step, step / 2);
        step = -step;
        const QPixmap shown = view.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.counters["redraws"] = double(view.redrawCount() - before) / double(state.iterations());
}

void BM_MouseMoveWithPick_100kLots(benchmark::State& state)
{
    const std::unique_ptr<Map> map = gridOfLots(400, 250);
    DrawBox view;
    view.resize(1280, 800);
    view.setMap(map.get());
    view.show();
    view.setView(1000, 1000, 1640, 1400);   // half a metre per pixel
    view.grab();
    std::size_t hits = 0;
    QObject::connect(&view, &DrawBox::mouseMoved2D, [&](Qt::MouseButtons, Qt::KeyboardModifiers, const QPointF&, const Point& p) {
        if (view.pickAt(p, 0))
            ++hits;
    });
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(0, 1279), y(0, 799);
    std::vector<QPointF> points(4096);
    for (QPointF& p : points)
        p = QPointF(x(random), y(random));
    std::size_t i = 0;
    for (auto _ : state) {
        const QPointF& p = points[i++ % points.size()];
        QMouseEvent move(QEvent::MouseMove, p, view.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

} // namespace

// Arguments in tenths of a pixel: a 40 px drag and a 3.5 px pan.
BENCHMARK(BM_RedrawAfterPan_20kLots)->Arg(400)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseMoveWithPick_100kLots)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
