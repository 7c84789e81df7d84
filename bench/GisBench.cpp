// Drawing and picking lots: the renderer against a bare QPainter loop over the same paths,
// a view showing 100 of 100,000 lots, and picking the lot under a point.
#include "bench/BenchMain.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/Painting.h"
#include "kit/gis/PolyEntities.h"
#include "tests/kit/gis/RealCadastre.h"
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

using namespace gis;

namespace {

// Compares MapRenderer with plain QPainter drawing, and times a small view and point picking on a
// large map. The maps are built on first use, kept in function-local statics and shared by the
// benchmarks, so a benchmark that changes one must restore it. wholeMap times one way of drawing
// per run, while ratio alternates both within each iteration so that they meet the same
// conditions. All drawing goes into an image of this size.
constexpr QSize ImageSize(1920, 1080);

// Lots on a grid of 10 m cells, each an irregular polygon of `vertices` points.
std::unique_ptr<Map> syntheticLots(int columns, int rows, int vertices)
{
    auto map = std::make_unique<Map>();
    Layer* lots = map->createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    // The fixed seed gives the same lots in every run, which keeps results comparable.
    std::mt19937 random(7);
    // Radii stay below 5, half a cell, so a lot never leaves its cell or touches its neighbour.
    std::uniform_real_distribution<double> jitter(3.0, 4.8);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto lot = std::make_unique<Polygon>();
            lot->points().reserve(vertices);
            // The centre of the cell: column 3, row 2 gives (35, 25).
            const double cx = c * 10.0 + 5, cy = r * 10.0 + 5;
            for (int i = 0; i < vertices; ++i) {
                const double a = 2 * std::numbers::pi * i / vertices, radius = jitter(random);
                lot->points().append(cx + radius * std::cos(a), cy + radius * std::sin(a));
            }
            lot->setPen({1, 0, 0});
            // Ids start at 1 and run along the rows: with 200 columns, the first lot of the second
            // row gets 201.
            lot->setId(r * columns + c + 1);
            lots->add(std::move(lot));
        }
    return map;
}

// The real parcels of both communes, repeated side by side until there are `count`.
std::unique_ptr<Map> realLots(int count)
{
    std::vector<gistest::RealParcel> parcels = gistest::loadRealParcels();
    for (auto& p : gistest::loadRealParcels(QStringLiteral("epinay-sur-orge")))
        parcels.push_back(std::move(p));
    // Without the data files there is nothing to repeat, and the modulo below would divide by
    // zero. The null result makes the benchmark report an error.
    if (parcels.empty())
        return nullptr;
    auto map = std::make_unique<Map>();
    Layer* lots = map->createLayer(QStringLiteral("LOTS"), LayerKind::Secondary);
    for (int i = 0; i < count; ++i) {
        Polygon lot = parcels[std::size_t(i) % parcels.size()].polygon;
        // The integer division counts completed rounds through the parcels, and each round is
        // shifted 4000 further along x. With 1500 parcels, i = 3200 takes parcel 200 and moves it
        // by 8000.
        lot.move(4000.0 * double(i / int(parcels.size())), 0);
        lot.setPen({1, 0, 0});
        lots->add(lot);
    }
    return map;
}

// Records are numbered from 1, unlike layers. The unchecked cast holds because both map builders
// put nothing but polygons into their one layer.
int vertexCount(const Map& map)
{
    const Layer& lots = *map.layerAt(0);
    int n = 0;
    for (int r = 1; r <= lots.recordCount(); ++r)
        n += static_cast<const Polygon*>(lots.entityAt(r))->points().count();
    return n;
}

void drawWithRenderer(QImage& image, const Map& map, const ViewTransform& t)
{
    // Clears the previous frame, so every pass starts from the same image. drawBare does the same,
    // which keeps the cost equal on both sides.
    image.fill(Qt::white);
    QPainter p(&image);
    MapRenderer::render(p, map, t, QRectF(QPointF(0, 0), QSizeF(ImageSize)));
}

// The same paths straight through QPainter: transform each lot's points and draw them.
void drawBare(QImage& image, const std::vector<const Polygon*>& lots, const ViewTransform& t)
{
    image.fill(Qt::white);
    QPainter p(&image);
    // Width 0 is a cosmetic pen: one pixel wide whatever the scale.
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // Kept outside the loop so its storage can be reused from lot to lot.
    QPolygonF poly;
    for (const Polygon* lot : lots) {
        const Vector& v = lot->points();
        poly.resize(v.count());
        for (int i = 0; i < v.count(); ++i)
            poly[i] = t.toDevice(v[i]);
        p.drawPolygon(poly, Qt::OddEvenFill);
    }
}

// Collects the lots before timing starts, so the bare loop does not pay for walking the layer. The
// pointers belong to the map and are valid only while it keeps its entities.
std::vector<const Polygon*> polygonsOf(const Map& map)
{
    std::vector<const Polygon*> out;
    const Layer& lots = *map.layerAt(0);
    for (int r = 1; r <= lots.recordCount(); ++r)
        out.push_back(static_cast<const Polygon*>(lots.entityAt(r)));
    return out;
}

const Map& lots20k()
{
    // 200 x 100 cells give 20,000 lots, and 20 points each make 400,000 vertices.
    static const std::unique_ptr<Map> map = syntheticLots(200, 100, 20);
    return *map;
}

const Map& lots100k()
{
    // 400 x 250 cells of 10 m cover 4000 x 2500 m, the area the picking benchmark draws its points
    // from.
    static const std::unique_ptr<Map> map = syntheticLots(400, 250, 12);
    return *map;
}

const Map* realLots20k()
{
    // A failed load is remembered as well: later calls return the same null without trying again.
    static const std::unique_ptr<Map> map = realLots(20000);
    return map.get();
}

void wholeMap(benchmark::State& state, const Map& map, bool bare)
{
    QImage image(ImageSize, QImage::Format_ARGB32_Premultiplied);
    // The transform, the image and the list of lots are prepared once, outside the loop, so only
    // drawing is timed.
    const ViewTransform t = ViewTransform::fitted(map.extent(), QSizeF(ImageSize));
    const std::vector<const Polygon*> lots = polygonsOf(map);
    for (auto _ : state) {
        if (bare)
            drawBare(image, lots, t);
        else
            drawWithRenderer(image, map, t);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["lots"] = double(lots.size());
    state.counters["vertices"] = double(vertexCount(map));
}

// Both drawings in turn, timed separately, the renderer's share reported as a ratio.
void ratio(benchmark::State& state, const Map& map)
{
    QImage image(ImageSize, QImage::Format_ARGB32_Premultiplied);
    const ViewTransform t = ViewTransform::fitted(map.extent(), QSizeF(ImageSize));
    const std::vector<const Polygon*> lots = polygonsOf(map);
    using Clock = std::chrono::steady_clock;
    Clock::duration renderer{}, bare{};
    for (auto _ : state) {
        const auto a = Clock::now();
        drawWithRenderer(image, map, t);
        const auto b = Clock::now();
        drawBare(image, lots, t);
        const auto c = Clock::now();
        renderer += b - a;
        bare += c - b;
    }
    state.counters["renderer_ms"] = std::chrono::duration<double, std::milli>(renderer).count() / double(state.iterations());
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(bare).count() / double(state.iterations());
    // Above 1 means the renderer is slower: 30 ms against 20 ms gives 1.5. The totals are divided
    // directly, since both cover the same number of iterations.
    state.counters["ratio"] = double(renderer.count()) / double(bare.count());
}

void BM_Draw20kLots_Renderer(benchmark::State& state) { wholeMap(state, lots20k(), false); }
void BM_Draw20kLots_BareQPainter(benchmark::State& state) { wholeMap(state, lots20k(), true); }
void BM_Draw20kLots_RatioToBare(benchmark::State& state) { ratio(state, lots20k()); }

// The main window always sets a paint hook (selection highlight); each entity then goes
// through a temporary copy.
void BM_Draw20kLots_RendererWithHook(benchmark::State& state)
{
    // Casting away const is allowed here because the map itself was created non-const; only the
    // accessor returns it as const.
    Map& map = const_cast<Map&>(lots20k());
    // Does nothing and lets every entity be painted, so the extra time is that of the hook path
    // alone.
    map.beforePaintEntity = [](const QString&, int, Entity&, EntityList&) { return true; };
    wholeMap(state, map, false);
    // The map is shared, so a hook left in place would slow the other benchmarks that draw it.
    map.beforePaintEntity = nullptr;
}

void BM_Draw20kRealLots_RatioToBare(benchmark::State& state)
{
    if (const Map* map = realLots20k())
        ratio(state, *map);
    else
        state.SkipWithError("real cadastre data not found");
}

// A view of 1920 x 1080 pixels over about 100 of the 100,000 lots (13 x 8 cells of 10 m).
void BM_DrawView100Of100kLots(benchmark::State& state)
{
    const Map& map = lots100k();
    QImage image(ImageSize, QImage::Format_ARGB32_Premultiplied);
    // 130 x 73 m has nearly the proportions of the image, about 14.8 pixels per metre both ways.
    // It spans columns 200 to 212 and rows 120 to 127, which is 13 x 8 = 104 cells.
    const ViewTransform t = ViewTransform::fitted(Box(2000, 1200, 2130, 1273), QSizeF(ImageSize));
    int drawn = 0;
    Map& counting = const_cast<Map&>(map);
    // One untimed drawing counts the entities that reach the hook. The hook refers to the local
    // counter and adds cost, so it is removed before the timed loop.
    counting.beforePaintEntity = [&](const QString&, int, Entity&, EntityList&) { ++drawn; return true; };
    drawWithRenderer(image, map, t);
    counting.beforePaintEntity = nullptr;
    for (auto _ : state) {
        drawWithRenderer(image, map, t);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["lots_shown"] = drawn;
}

// The lot under a point among 100,000: the index query plus the exact polygon test.
void BM_PickLotAmong100k(benchmark::State& state)
{
    const Map& map = lots100k();
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2500);
    // Points are drawn in advance and reused in turn, so making random numbers is not timed and a
    // single cached spot does not decide the result.
    std::vector<Point> points(1024);
    for (Point& p : points)
        p = {x(random), y(random)};
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const std::vector<MapHit> h = map.pickAt(points[i++ % points.size()], 0, QString(), true);
        hits += h.size();
        benchmark::DoNotOptimize(h.data());
    }
    // Lots do not overlap, so this is the share of points that fall on one. An average lot covers
    // about 46 of the 100 square metres of its cell, so misses are a large part of the work.
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Draw20kLots_Renderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw20kLots_BareQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw20kLots_RatioToBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw20kLots_RendererWithHook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw20kRealLots_RatioToBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawView100Of100kLots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickLotAmong100k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Has to precede QGuiApplication, whose constructor chooses the platform plugin.
    bench::defaultToOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
