// Record numbers, iteration, copies and ID lookup of layers.
#include "GisSamples.h"
#include "kit/gis/Errors.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include <gtest/gtest.h>

using namespace gis;
using namespace gistest;

namespace {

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
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(layer.add(lotPolygon(10.0 * i, 0, 5, 101 + i)), i + 1);
}

} // namespace

TEST(Layer, RecordNumbersStartAtOneAndSurviveDeleteAndReplace)
{
    MemoryLayer layer(QStringLiteral("LOTS"));
    fillLots(layer);
    layer.remove(2);
    layer.remove(4);
    layer.remove(4);   // deleting a deleted record does nothing
    EXPECT_EQ(layer.recordCount(), 5);
    EXPECT_EQ(layer.liveCount(), 3);
    EXPECT_EQ(liveRecords(layer), (std::vector<int>{1, 3, 5}));
    layer.replace(3, lotPolygon(100, 100, 1, 999));
    EXPECT_EQ(layer.entityAt(3)->id(), 999);
    EXPECT_EQ(layer.add(lotPolygon(0, 50, 1, 106)), 6);
    EXPECT_EQ(layer.findById(103), 0);
    EXPECT_EQ(layer.findById(999), 3);
    EXPECT_EQ(layer.findById(102), 0);
    EXPECT_EQ(layer.findById(106), 6);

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
    EXPECT_THROW(layer.replace(2, lotPolygon(0, 0, 1)), LayerError);
    EXPECT_THROW(layer.replace(6, lotPolygon(0, 0, 1)), LayerError);
    EXPECT_THROW(layer.remove(0), LayerError);
    EXPECT_THROW(layer.isDeleted(9), LayerError);
    EXPECT_FALSE(layer.loadEntity(2));
    EXPECT_FALSE(layer.loadEntity(0));
    EXPECT_FALSE(layer.loadEntity(6));
    EXPECT_EQ(layer.recordKind(6), -1);
    EXPECT_EQ(layer.recordKind(2), Kind::Polygon);
    EXPECT_EQ(layer.recordExtent(1), Box(0, 0, 5, 5));
}

TEST(Layer, KeepsItsOwnCopies)
{
    MemoryLayer layer(QStringLiteral("L"));
    Polygon lot = lotPolygon(0, 0, 10, 1);
    const int n = layer.add(lot);
    lot.points().set(0, {-100, -100});
    EXPECT_EQ(layer.recordExtent(n), Box(0, 0, 10, 10));
    std::unique_ptr<Entity> copy = layer.loadEntity(n);
    static_cast<Polygon&>(*copy).points().set(0, {-50, -50});
    EXPECT_EQ(layer.entityAt(n)->extent(), Box(0, 0, 10, 10));
}

TEST(Layer, RefusesEntitiesItCouldNotStore)
{
    MemoryLayer layer(QStringLiteral("L"));
    layer.add(lotPolygon(0, 0, 1));
    EXPECT_THROW(layer.add(TrueTypeText({0, 0}, 1, QStringLiteral("\u4e2d"))), StreamError);
    EXPECT_THROW(layer.replace(1, TrueTypeText({0, 0}, 1, QStringLiteral("\u4e2d"))), StreamError);
    EXPECT_EQ(layer.recordCount(), 1);
    EXPECT_EQ(layer.recordKind(1), Kind::Polygon);
}

TEST(Layer, TellsItsMapOfDeletedRecordsAndPacking)
{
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
    layer->remove(2);
    layer->pack();
    map.close();
    map.removeListener(&recorder);
    EXPECT_EQ(recorder.removed, (std::vector<std::pair<QString, int>>{{QStringLiteral("A"), 2}}));
    EXPECT_EQ(recorder.reset, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_EQ(recorder.closed, 1);
    EXPECT_EQ(map.layerCount(), 0);
}
