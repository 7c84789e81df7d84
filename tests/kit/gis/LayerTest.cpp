// Record numbers, iteration, copies and ID lookup of layers.
#include "GisSamples.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>

using namespace gis;
using namespace gistest;

namespace {

// Drives layers through adds, removes, replaces, packs and lookups and checks the record numbers
// that come out. Several tests start from the five lots of fillLots, and liveRecords walks a layer
// with the layer's own cursor, so calling it also moves the current record. The randomised test
// holds findById to a map rebuilt from the records themselves. The last test listens on a Map to
// see which edits of a layer are announced.
std::vector<int> liveRecords(Layer& layer)
{
    std::vector<int> out;
    for (layer.first(); !layer.eof(); layer.next())
        out.push_back(layer.currentRecord());
    return out;
}

// Five lots with IDs 101..105 in records 1..5.
void fillLots(Layer& layer)
{
    // The returned number is checked against i + 1, so the layer passed in has to be empty. Lots
    // are 5 wide and start 10 apart, so no two of them touch.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(layer.add(lotPolygon(10.0 * i, 0, 5, 101 + i)), i + 1);
}

} // namespace

TEST(Layer, RecordNumbersStartAtOneAndSurviveDeleteAndReplace)
{
    MemoryLayer layer(QStringLiteral("LOTS"));
    fillLots(layer);
    // A removed record keeps its slot: the count stays 5 while the live count drops to 3, and
    // iteration steps over the gaps.
    layer.remove(2);
    layer.remove(4);
    layer.remove(4);   // deleting a deleted record does nothing
    EXPECT_EQ(layer.recordCount(), 5);
    EXPECT_EQ(layer.liveCount(), 3);
    EXPECT_EQ(liveRecords(layer), (std::vector<int>{1, 3, 5}));
    // Replacing keeps the record number but swaps the ID, so the lookup has to forget 103 and lead
    // 999 to record 3.
    layer.replace(3, lotPolygon(100, 100, 1, 999));
    EXPECT_EQ(layer.entityAt(3)->id(), 999);
    // The new lot goes behind the last slot, as number 6, although slots 2 and 4 are free.
    EXPECT_EQ(layer.add(lotPolygon(0, 50, 1, 106)), 6);
    EXPECT_EQ(layer.findById(103), 0);
    EXPECT_EQ(layer.findById(999), 3);
    EXPECT_EQ(layer.findById(102), 0);
    EXPECT_EQ(layer.findById(106), 6);

    // Packing closes the gaps: records 1, 3, 5 and 6 become 1 to 4. Numbers kept from before are
    // stale afterwards; lot 105, for one, moves from record 5 to record 3.
    layer.pack();
    EXPECT_EQ(layer.recordCount(), 4);
    EXPECT_EQ(liveRecords(layer), (std::vector<int>{1, 2, 3, 4}));
    const std::int32_t idsAfterPack[] = {101, 999, 105, 106};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(layer.entityAt(n)->id(), idsAfterPack[n - 1]);
    EXPECT_EQ(layer.findById(105), 3);
}

TEST(Layer, GoToRecordRefusesNumbersItDoesNotHold)
{
    MemoryLayer layer(QStringLiteral("L"));
    fillLots(layer);
    layer.remove(3);
    layer.remove(5);
    struct Case {
        int go;
        int current;   // -1: LayerError
    };
    // Records 3 and 5 are deleted. Going to a deleted record moves on to the next live one, so 3
    // lands on 4; behind 5 nothing is left, so the current record becomes 0 and eof is true.
    // Numbers outside 1..5 throw.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 0}, {0, -1}, {6, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        if (c.current < 0) {
            EXPECT_THROW(layer.goToRecord(c.go), LayerError);
        } else {
            layer.goToRecord(c.go);
            EXPECT_EQ(layer.currentRecord(), c.current);
            EXPECT_EQ(layer.eof(), c.current == 0);
        }
    }
}

TEST(Layer, OperationsOnRecordsItDoesNotHoldFail)
{
    MemoryLayer layer(QStringLiteral("L"));
    fillLots(layer);
    layer.remove(2);
    // Replacing a deleted record fails just like replacing one past the end; it has to be
    // undeleted first.
    EXPECT_THROW(layer.replace(2, lotPolygon(0, 0, 1)), LayerError);
    EXPECT_THROW(layer.replace(6, lotPolygon(0, 0, 1)), LayerError);
    EXPECT_THROW(layer.remove(0), LayerError);
    EXPECT_THROW(layer.isDeleted(9), LayerError);
    // Loading reports the same bad numbers by returning null instead of throwing.
    EXPECT_FALSE(layer.loadEntity(2));
    EXPECT_FALSE(layer.loadEntity(0));
    EXPECT_FALSE(layer.loadEntity(6));
    // A number past the end gives -1, while deleted record 2 still tells its kind.
    EXPECT_EQ(layer.recordKind(6), -1);
    EXPECT_EQ(layer.recordKind(2), Kind::Polygon);
    EXPECT_EQ(layer.recordExtent(1), Box(0, 0, 5, 5));
}

TEST(Layer, KeepsItsOwnCopies)
{
    MemoryLayer layer(QStringLiteral("L"));
    Polygon lot = lotPolygon(0, 0, 10, 1);
    const int n = layer.add(lot);
    // Had the layer kept a reference to the caller's polygon, its extent would now reach down to
    // -100.
    lot.points().set(0, {-100, -100});
    EXPECT_EQ(layer.recordExtent(n), Box(0, 0, 10, 10));
    std::unique_ptr<Entity> copy = layer.loadEntity(n);
    // The loaded entity is a separate object as well, so editing it must leave the stored record
    // alone; a change has to go through replace.
    static_cast<Polygon&>(*copy).points().set(0, {-50, -50});
    EXPECT_EQ(layer.entityAt(n)->extent(), Box(0, 0, 10, 10));
}

// Lookups against a scan of the live records through adds, deletes, undeletes, replaces,
// reserves and packs, with IDs shared by several records and IDs from the ends of the range.
TEST(Layer, FindByIdAgreesWithAScanOfTheLiveRecords)
{
    MemoryLayer layer(QStringLiteral("LOTS"));
    // The fixed seed repeats the same sequence in each run, so a failing step can be reached
    // again.
    std::mt19937 random(11);
    const std::int32_t extremes[] = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 0};
    auto someId = [&]() -> std::int32_t {
        const unsigned r = random() % 100;
        // Draws from 240 values, so that IDs collide often: r = 50 gives 50, 350 or 650. The next
        // tenth comes from the extremes and the last tenth from the whole 32-bit range.
        if (r < 80)
            return std::int32_t(r * 7 % 300 + random() % 3 * 300);   // many repeats
        if (r < 90)
            return extremes[random() % 4];
        return std::int32_t(random());
    };
    auto scan = [&] {
        std::map<std::int32_t, int> first;
        // Runs from the last record to the first so that a lower number overwrites a higher one.
        // If live records 2 and 5 share an ID, the map ends with 2, and that is the answer
        // findById has to give.
        for (int n = layer.recordCount(); n >= 1; --n)
            if (layer.isLive(n))
                first[layer.entityAt(n)->id()] = n;
        return first;
    };
    // Collects each ID ever handed out, including those since deleted or replaced, so the check
    // also asks for IDs that must now give 0.
    std::vector<std::int32_t> seen(std::begin(extremes), std::end(extremes));
    auto checkAll = [&](int step) {
        const std::map<std::int32_t, int> first = scan();
        for (std::int32_t id : seen) {
            const auto it = first.find(id);
            ASSERT_EQ(layer.findById(id), it == first.end() ? 0 : it->second) << "id " << id << " at step " << step;
        }
    };
    for (int step = 1; step <= 6000; ++step) {
        const unsigned op = random() % 10;
        // Picks from all slots, deleted ones included. An empty layer gives 0, which forces an add
        // below.
        const int n = layer.recordCount() > 0 ? int(1 + random() % unsigned(layer.recordCount())) : 0;
        if (op < 5 || n == 0) {
            seen.push_back(someId());
            layer.add(lotPolygon(0, 0, 1, seen.back()));
        } else if (op < 7) {
            layer.remove(n);
        } else if (op < 8) {
            // The record may well be live already, so undelete has to accept that too.
            layer.undelete(n);
        } else if (op < 9 && layer.isLive(n)) {
            seen.push_back(someId());
            layer.replace(n, lotPolygon(0, 0, 1, seen.back()));
        } else if (step % 1500 == 0) {
            // Reached by op 9, or by op 8 when the chosen record is deleted, and then just at
            // steps that are multiples of 1500; reserve below works the same way with 700.
            layer.pack();
        } else if (step % 700 == 0) {
            layer.reserve(layer.recordCount() * 3);
        }
        // Each check scans the layer and looks up all IDs seen so far, so it runs every 50 steps.
        // The closing check after the loop reports itself as step 0.
        if (step % 50 == 0)
            checkAll(step);
    }
    checkAll(0);
}

TEST(Layer, TakesEntitiesWithoutSpareRoom)
{
    MemoryLayer layer(QStringLiteral("L"));
    const Polygon square = lotPolygon(0, 0, 5);
    auto lot = std::make_unique<Polygon>();
    // Leaves room for 96 unused points, which the layer is expected to give up when it takes the
    // lot over.
    lot->points().reserve(100);
    for (const Point& p : square.points().points())
        lot->points().append(p);
    EXPECT_TRUE(lot->parts().empty());   // a list made by a look through the changing accessor
    layer.reserve(10);
    const int n = layer.add(std::move(lot));
    // Read through a const reference, so that looking at the parts does not go through the
    // changing accessor.
    const auto& kept = static_cast<const Polygon&>(*layer.entityAt(n));
    EXPECT_EQ(kept.points().points().capacity(), 4u);
    EXPECT_EQ(kept.points(), square.points());
    EXPECT_TRUE(kept.parts().empty());
    EXPECT_EQ(layer.recordExtent(n), Box(0, 0, 5, 5));

    Polygon twoRings(Vector{{0, 0}, {4, 0}, {4, 4}, {1, 1}, {2, 1}, {2, 2}});
    twoRings.parts().reserve(50);
    // The two part starts split the six points into two rings of three. The room reserved for 50
    // stays in the source, so the capacity of 2 read back below shows that the stored copy was
    // trimmed.
    twoRings.parts() = {0, 3};
    layer.replace(n, twoRings);
    const auto& replaced = static_cast<const Polygon&>(*layer.entityAt(n));
    EXPECT_EQ(replaced.parts(), (Parts{0, 3}));
    EXPECT_EQ(replaced.parts().capacity(), 2u);
    EXPECT_EQ(static_cast<const Polygon&>(*layer.loadEntity(n)).parts(), (Parts{0, 3}));
}

TEST(Layer, RefusesEntitiesItCouldNotStore)
{
    MemoryLayer layer(QStringLiteral("L"));
    layer.add(lotPolygon(0, 0, 1));
    // The text holds a character that cannot be stored. Both calls must fail before they touch the
    // layer, hence the unchanged count and the polygon still found in record 1.
    EXPECT_THROW(layer.add(TrueTypeText({0, 0}, 1, QStringLiteral("\u4e2d"))), StreamError);
    EXPECT_THROW(layer.replace(1, TrueTypeText({0, 0}, 1, QStringLiteral("\u4e2d"))), StreamError);
    EXPECT_EQ(layer.recordCount(), 1);
    EXPECT_EQ(layer.recordKind(1), Kind::Polygon);
}

TEST(Layer, TellsItsMapOfDeletedRecordsAndPacking)
{
    // Notes layer names instead of references, because the lists are compared after close() has
    // emptied the map. It is declared ahead of the map and so outlives it.
    struct Recorder : MapListener {
        std::vector<std::pair<QString, int>> removed;
        std::vector<QString> reset;
        int closed = 0;
        void mapRecordRemoved(Map&, const Layer& l, int n) override { removed.emplace_back(l.name(), n); }
        void mapLayerReset(Map&, const Layer& l) override { reset.push_back(l.name()); }
        void mapClosed(Map&) override { ++closed; }
    } recorder;
    Map map;
    map.addListener(&recorder);
    Layer* layer = map.createLayer(QStringLiteral("A"), LayerKind::Secondary);
    fillLots(*layer);
    layer->remove(2);
    // The second removal changes nothing and must stay silent: the list of removed records holds a
    // single entry for record 2.
    layer->remove(2);
    layer->pack();
    map.close();
    map.removeListener(&recorder);
    EXPECT_EQ(recorder.removed, (std::vector<std::pair<QString, int>>{{QStringLiteral("A"), 2}}));
    EXPECT_EQ(recorder.reset, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_EQ(recorder.closed, 1);
    EXPECT_EQ(map.layerCount(), 0);
}
