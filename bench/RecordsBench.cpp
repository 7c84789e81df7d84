// The point table and scene XML with a large lot.
// Goals: loading a contour of 10,000 points into the point table and recomputing every side
// under 20 ms; writing and reading the scene XML of a lot of 10,000 points under 100 ms each
// way, linear in the number of points. Reading is measured whole (the form layer's reader
// parsing the document, then the scene rebuilt) and for the scene's own part alone.
#include "data/uKvPtSet.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzScene.h"
#include "map/uKvXMLScene.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

// A closed ring of n points around (6531000, 1340000) with coordinates of three decimals.
gis::Vector ring(int n)
{
    gis::Vector v;
    v.reserve(n + 1);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        v.append(1340000 + std::round(500000 * std::cos(a)) / 1000, 6531000 + std::round(500000 * std::sin(a)) / 1000);
    }
    v.append(v.first());
    return v;
}

void BM_PointTableLoad(benchmark::State& state)
{
    const gis::Vector contour = ring(int(state.range(0)));
    TKvPointSetController controller;
    for (auto _ : state) {
        controller.LoadFromVector(&contour);
        benchmark::DoNotOptimize(controller.PointList().Last()->Azimuth);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PointTableLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

// Loading, then every side computed again, as a change of precision does.
void BM_PointTableLoadAndRecalcEverySide(benchmark::State& state)
{
    const gis::Vector contour = ring(int(state.range(0)));
    TKvPointSetController controller;
    for (auto _ : state) {
        controller.LoadFromVector(&contour);
        TKvPointList& list = controller.PointList();
        for (int i = 1; i < list.Count(); ++i)
            list.Recalc(i);
        benchmark::DoNotOptimize(list.First()->Length);
    }
}
BENCHMARK(BM_PointTableLoadAndRecalcEverySide)->Arg(10000)->Unit(benchmark::kMillisecond);

// A lot plan's scene: the lot and a few page items.
void fillScene(TKvEzScene& scene, int points)
{
    gis::Polygon lot(ring(points));
    lot.setId(4711);
    scene.AddObject(QStringLiteral("LOT"), TKvEzObject::CreateFromEntity(nullptr, 1, &lot, {}));
    const gis::Polyline scale(gis::Vector{{0, 0}, {100, 0}});
    for (const char* name : {"HEADER", "COORD_TABLE", "SCALE"})
        scene.AddObject(QString::fromLatin1(name), TKvEzObject::CreateFromEntity(nullptr, 0, &scale, {forms::Variant(1.5)}));
}

QByteArray writeScene(TKvEzScene& scene)
{
    forms::XmlElement document{QString()};
    TKvXMLSceneExporter().ExportScene(&document.appendElement(QStringLiteral("points")), &scene);
    return forms::writeXmlFragment(document);
}

void BM_SceneXmlWrite(benchmark::State& state)
{
    TKvEzScene scene;
    fillScene(scene, int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = writeScene(scene).size();
    state.counters["bytes"] = double(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneXmlWrite)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_SceneXmlRead(benchmark::State& state)
{
    TKvEzScene scene;
    fillScene(scene, int(state.range(0)));
    const QByteArray bytes = writeScene(scene);
    for (auto _ : state) {
        TKvEzScene read;
        const std::unique_ptr<forms::XmlElement> document = forms::readXmlFragment(bytes);
        TKvXMLSceneImporter().ImportScene(document->firstChildElement(), &read);
        benchmark::DoNotOptimize(read.GetObject(0)->Entity.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneXmlRead)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The scene's own part of reading: the scene rebuilt from a document the reader has parsed.
void BM_SceneXmlImport(benchmark::State& state)
{
    TKvEzScene scene;
    fillScene(scene, int(state.range(0)));
    const std::unique_ptr<forms::XmlElement> document = forms::readXmlFragment(writeScene(scene));
    for (auto _ : state) {
        TKvEzScene read;
        TKvXMLSceneImporter().ImportScene(document->firstChildElement(), &read);
        benchmark::DoNotOptimize(read.GetObject(0)->Entity.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneXmlImport)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
