// Spatial index and queries: box queries after edits, relations, outline crossing,
// point in polygon with parts, area, length and centroid, real parcels.
#include "GisSamples.h"
#include "RealCadastre.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PlaneGeometry.h"
#include "kit/gis/Predicates.h"
#include "kit/gis/SpatialIndex.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <random>

using namespace gis;
using namespace gistest;

namespace {

// Checks spatial search and plane geometry against answers found another way. Index and layer
// queries are compared with a plain scan over all boxes, while relations, areas, lengths and
// centroids are compared with tables of small shapes worked out by hand. The layer tests edit
// records between queries, so that a stale index would show. The last test runs area and picking
// over real parcels and is skipped when that data is absent.
std::vector<int> bruteForce(const Layer& layer, const Box& box)
{
    std::vector<int> out;
    // Going up by number gives an ascending list, and the callers compare it without sorting.
    for (int n = 1; n <= layer.recordCount(); ++n)
        if (layer.isLive(n) && layer.recordExtent(n).intersects(box))
            out.push_back(n);
    return out;
}

// Gives four corners without repeating the first; the closing edge is implied. The arguments are
// opposite corners, lower left first.
Polygon square(double x1, double y1, double x2, double y2)
{
    return Polygon(Vector{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

} // namespace

TEST(SpatialIndex, FindsExactlyTheBoxesAQueryMeets)
{
    // The fixed seed keeps the boxes the same from run to run with a given standard library.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coord(0, 1000), size(0, 20);
    std::vector<SpatialIndex::Item> items;
    for (int i = 0; i < 5000; ++i) {
        const double x = coord(random), y = coord(random);
        items.push_back({Box(x, y, x + size(random), y + size(random)), i});
    }
    SpatialIndex index;
    index.build(items);
    EXPECT_EQ(index.size(), 5000);
    for (int q = 0; q < 200; ++q) {
        // Query sides run from 0 to 100 in a field of 1000, so a query meets a small part of the
        // 5000 boxes and missed or surplus ones stand out.
        const double x = coord(random), y = coord(random), s = size(random) * 5;
        const Box box(x, y, x + s, y + s);
        std::vector<int> got = index.query(box), want;
        for (const auto& item : items)
            if (item.box.intersects(box))
                want.push_back(item.id);
        // The index gives no particular order, whereas the wanted list is ascending by
        // construction.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << "query " << q;
    }
    // Touching counts; a box beside everything finds nothing.
    EXPECT_EQ(index.query(Box(items[0].box.x2, items[0].box.y2, items[0].box.x2 + 1e-9, items[0].box.y2)).size() >= 1, true);
    EXPECT_TRUE(index.query(Box(2000, 2000, 3000, 3000)).empty());
}

TEST(Layer, BoxQueriesFollowAddReplaceDeleteAndPack)
{
    MemoryLayer layer(QStringLiteral("L"));
    // A grid of 20 by 20 lots, 8 wide and 10 apart. Number i goes to record i + 1, so i = 22 is
    // record 23, covering 20..28 by 10..18.
    for (int i = 0; i < 400; ++i)
        layer.add(lotPolygon((i % 20) * 10.0, (i / 20) * 10.0, 8, i));
    // In turn: the whole grid, a few lots in its middle, the gap between records 1 and 2, and a
    // place beside everything. The third box spans x = 8..10 and just touches the lots on either
    // side, which counts as a hit.
    const Box probes[] = {Box(0, 0, 200, 200), Box(15, 15, 35, 35), Box(8, 0, 10, 1), Box(-5, -5, -1, -1)};
    // Compares the lists as they come, so recordsInBox has to return ascending numbers.
    auto check = [&](const char* step) {
        for (const Box& b : probes)
            ASSERT_EQ(layer.recordsInBox(b), bruteForce(layer, b)) << step;
    };
    check("after filling");
    layer.replace(1, lotPolygon(500, 500, 1));        // moves out of every probe
    layer.replace(50, lotPolygon(20, 20, 1));         // moves into the second probe
    // This lot reaches into the second probe, whose result must lose it.
    layer.remove(23);
    layer.add(lotPolygon(16, 16, 1));
    check("after single edits");
    for (int i = 0; i < 300; ++i)                     // past the rebuild threshold
        layer.replace(i + 60, lotPolygon(i * 0.5, 30, 0.25));
    check("after many edits");
    // Record 23 goes away and all later numbers drop by one, so an index that kept the old numbers
    // would now disagree with the scan.
    layer.pack();
    check("after pack");
}

TEST(Predicates, RelationsOfAnEntityToAProbe)
{
    const Polygon probe = square(0, 0, 10, 10);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Entity>()> make;
        // Read from the entity's side: within means it lies inside the probe, covers means the
        // probe lies inside it. The last column tells whether the two outlines meet, which can be
        // false although the areas overlap.
        bool intersects, within, covers, outlines;
    };
    // Boundaries count as part of a shape. A shared corner is enough to intersect, and a square
    // equal to the probe is within it and covers it at once. A shape wholly inside or around the
    // probe intersects without its outline touching.
    const Case cases[] = {
        {"inside", [] { return std::make_unique<Polygon>(square(2, 2, 4, 4)); }, true, true, false, false},
        {"inside touching", [] { return std::make_unique<Polygon>(square(0, 2, 4, 4)); }, true, true, false, true},
        {"overlapping", [] { return std::make_unique<Polygon>(square(5, 5, 15, 15)); }, true, false, false, true},
        {"touching edge", [] { return std::make_unique<Polygon>(square(10, 0, 20, 10)); }, true, false, false, true},
        {"touching corner", [] { return std::make_unique<Polygon>(square(10, 10, 20, 20)); }, true, false, false, true},
        {"disjoint", [] { return std::make_unique<Polygon>(square(11, 0, 20, 10)); }, false, false, false, false},
        {"containing", [] { return std::make_unique<Polygon>(square(-5, -5, 15, 15)); }, true, false, true, false},
        {"equal", [] { return std::make_unique<Polygon>(square(0, 0, 10, 10)); }, true, true, true, true},
        {"line crossing", [] { return std::make_unique<Polyline>(Vector{{-5, 5}, {15, 5}}); }, true, false, false, true},
        {"line inside", [] { return std::make_unique<Polyline>(Vector{{1, 1}, {9, 9}}); }, true, true, false, false},
        {"rectangle in hole", [] { return std::make_unique<Rectangle>(Point{3, 3}, Point{4, 4}); }, true, true, false, false},
        {"ellipse outside", [] { return std::make_unique<Ellipse>(Point{20, 20}, Point{30, 25}); }, false, false, false, false},
        {"self-crossing bow tie", [] { return std::make_unique<Polygon>(Vector{{2, 2}, {8, 8}, {8, 2}, {2, 8}}); }, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Entity> e = c.make();
        EXPECT_EQ(intersects(*e, probe), c.intersects);
        EXPECT_EQ(within(*e, probe), c.within);
        EXPECT_EQ(covers(*e, probe), c.covers);
        EXPECT_EQ(outlinesTouch(*e, probe), c.outlines);
        // A prepared probe must give the same answers as the plain functions for each relation it
        // is asked about.
        const PreparedProbe prepared(probe);
        EXPECT_EQ(prepared.test(*e, Relation::Intersects), c.intersects);
        EXPECT_EQ(prepared.test(*e, Relation::Within), c.within);
        EXPECT_EQ(prepared.test(*e, Relation::Covers), c.covers);
    }
}

TEST(Predicates, LayerQueryGivesAscendingRecordNumbers)
{
    MemoryLayer layer(QStringLiteral("BLOCKS"));
    layer.add(square(20, 20, 30, 30));   // 1 disjoint
    layer.add(square(0, 0, 100, 100));   // 2 covers the lot
    layer.add(square(40, 40, 60, 60));   // 3 intersects
    layer.add(square(0, 0, 50, 50));     // 4 covers the lot (shares no edge)
    // Leaves a gap: the next lot gets number 5, and 4 must be absent from the results.
    layer.remove(4);
    layer.add(square(45, 45, 55, 55));   // 5 inside the lot
    const Polygon lot = square(42, 42, 58, 58);
    // Intersects includes the closer relations. Records 2 and 3 cover the lot 42..58 and record 5
    // lies inside it, and all three are listed.
    EXPECT_EQ(layer.query(lot, Relation::Intersects), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(layer.query(lot, Relation::Covers), (std::vector<int>{2, 3}));
    EXPECT_EQ(layer.query(lot, Relation::Within), (std::vector<int>{5}));
}

TEST(Predicates, EvenOddContoursWithUnsortedOrBadParts)
{
    // Outer square with a hole; parts given unsorted, duplicated and out of range.
    Polygon p(Vector{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {8, 2}, {8, 8}, {2, 8}});
    struct Case {
        Parts parts;
    };
    // Parts are the point indexes where contours start. Each list has to act like {0, 4}: a
    // missing 0 is implied, order and repeats do not matter, and 99 and -3 are passed over because
    // there are just 8 points.
    const Case partsCases[] = {{{0, 4}}, {{4}}, {{4, 0, 4}}, {{4, 99, -3}}};
    for (const Case& c : partsCases) {
        p.setParts(c.parts);
        EXPECT_TRUE(pointInside(p, {1, 1}));
        // Inside both squares, hence crossed an even number of times and outside the polygon. A
        // point such as (1, 1) lies in the outer square alone and counts as inside.
        EXPECT_FALSE(pointInside(p, {5, 5}));
        EXPECT_FALSE(pointInside(p, {11, 5}));
        EXPECT_TRUE(p.hitTest({5, 5}, 0) == false);
        EXPECT_TRUE(p.hitTest({5, 8.2}, 0.3));   // near the hole's edge
        // The outer 10 by 10 less the 6 by 6 hole: 100 - 36 = 64.
        EXPECT_DOUBLE_EQ(area(p), 64);
    }
    p.setParts({0, 4});
    EXPECT_EQ(p.parts(), (Parts{0, 4}));   // stored as given
}

TEST(Predicates, AreaLengthAndCentroid)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Entity>()> make;
        double area, length;
        Point centroid;
    };
    // The polyline measures 5 + 4 = 9 with no closing edge, and its expected centroid is the mean
    // of its three points. The degenerate polygon does count the way back, 2 + 2 + 4 = 8; its area
    // is 0 and cannot serve as a divisor, so the expected point is again the mean. The rectangle
    // is given by upper left and lower right corners, which must not turn its area negative.
    const Case cases[] = {
        {"square", [] { return std::make_unique<Polygon>(square(0, 0, 4, 2)); }, 8, 12, {2, 1}},
        {"triangle", [] { return std::make_unique<Polygon>(Vector{{0, 0}, {6, 0}, {0, 3}}); }, 9, 9 + std::hypot(6, 3), {2, 1}},
        {"polyline", [] { return std::make_unique<Polyline>(Vector{{0, 0}, {3, 4}, {3, 0}}); }, 0, 9, {2, 4.0 / 3}},
        {"degenerate", [] { return std::make_unique<Polygon>(Vector{{0, 0}, {2, 0}, {4, 0}}); }, 0, 8, {2, 0}},
        {"rectangle", [] { return std::make_unique<Rectangle>(Point{1, 5}, Point{3, 1}); }, 8, 12, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Entity> e = c.make();
        EXPECT_NEAR(area(*e), c.area, 1e-9);
        EXPECT_NEAR(length(*e), c.length, 1e-9);
        EXPECT_NEAR(centroid(*e).x, c.centroid.x, 1e-9);
        EXPECT_NEAR(centroid(*e).y, c.centroid.y, 1e-9);
    }
    // Two contours weighted by their absolute areas.
    Polygon two(Vector{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {10, 0}, {16, 0}, {16, 6}, {10, 6}});
    // The contours have areas 4 and 36 and centres (1, 1) and (13, 3), so the result is (472 / 40,
    // 112 / 40) = (11.8, 2.8).
    two.setParts({0, 4});
    EXPECT_NEAR(centroid(two).x, (1 * 4 + 13 * 36) / 40.0, 1e-9);
    EXPECT_NEAR(centroid(two).y, (1 * 4 + 3 * 36) / 40.0, 1e-9);
}

TEST(RealParcels, AreasMatchTheComputedAreasAndPicksFindTheirParcel)
{
    for (const QString& commune : {QString(), QStringLiteral("epinay-sur-orge")}) {
        const std::vector<RealParcel> parcels = loadRealParcels(commune);
        if (parcels.empty())
            GTEST_SKIP() << "real cadastre data not found in " << realCadastreDir().toStdString();
        MemoryLayer layer(QStringLiteral("LOTS"));
        int holes = 0;
        for (const RealParcel& p : parcels) {
            // The published areas carry one decimal and were computed before the coordinates
            // were rounded to millimetres, which moves an area by at most perimeter x 0.5 mm.
            ASSERT_NEAR(area(p.polygon), p.computedArea, 0.05 + length(p.polygon) * 0.0005) << p.id.toStdString();
            holes += p.polygon.parts().empty() ? 0 : int(p.polygon.parts().size()) - 1;
            layer.add(p.polygon);
        }
        EXPECT_GT(holes, 0);
        // A point well inside each of the first parcels picks that parcel among all others.
        int checked = 0;
        for (std::size_t i = 0; i < parcels.size() && checked < 300; i += 7) {
            const Polygon& outer = parcels[i].polygon;
            const Point c = centroid(outer);
            if (!pointInside(outer, c))
                continue;
            const std::vector<int> hits = layer.pick(c, 0);
            EXPECT_NE(std::find(hits.begin(), hits.end(), int(i + 1)), hits.end()) << parcels[i].id.toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 100);
    }
}
