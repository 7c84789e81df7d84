// The demo database made by KvDemoTown, read by every data module as the program reads it
// at start and when the main window is bound.
#include "data/uKvIB.h"
#include "data/uKvModuleLayers.h"
#include "data/uKvModuleLots.h"
#include "data/uKvModuleStreets.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/db/Query.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "tests/data/DataFixture.h"
#include "tests/support/SharedDemoTown.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using datatest::DataFixture;

// The demo database, made once for the test run; empty when the builder is not built.
QString demoDatabase()
{
    return testsupport::sharedDemoTown({QStringLiteral("--lots"), QStringLiteral("300")});
}

TEST(DemoTown, EveryLayerHoldsWhatTheProgramReads)
{
    const QString path = demoDatabase();
    if (path.isEmpty())
        GTEST_SKIP() << "KvDemoTown is not built";
    DataFixture fixture(DataFixture::ExistingFile{path});
    ASSERT_TRUE(fixture.error().isEmpty()) << fixture.error().toStdString();
    QTemporaryDir work;
    gis::Map map;
    map.createNew(work.filePath(QStringLiteral("Kv.gis")));

    TKvLayersModule layers(map, work.path() + u'/');
    layers.LoadLayers();
    TKvStreetsModule streets;
    streets.OpenStreets();
    TKvCadastralBlocksModule blocks;
    TKvLotsModule lots;
    TKvIBStorage& storage = lots.GetStorage();
    storage.SetDatabase(&fixture.mainDatabase());

    // One map layer per LAYERS row, in ID order, with the names the program relies on.
    const QList<QVariantList> rows = fixture.rows(QStringLiteral("SELECT NAME, LAYER_TYPE FROM LAYERS ORDER BY ID"));
    ASSERT_EQ(map.layerCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(map.layerAt(i)->name(), rows[i][0].toString());
        if (rows[i][1].toInt() == 1) {
            EXPECT_GT(map.layerAt(i)->liveCount(), 0) << rows[i][0].toString().toStdString();
        }
    }
    for (const char* name : {"CITYBORDER", "CITYWARDS", "STREETS", "CADASTRAL_BLOCKS", "LOTS", "NET500", "NET2000"})
        EXPECT_TRUE(layers.HasLayer(QString::fromUtf8(name))) << name;

    // Every record of the stored layers decodes.
    for (int i = 0; i < map.layerCount(); ++i) {
        const gis::Layer& layer = *map.layerAt(i);
        for (int n = 1; n <= layer.recordCount(); ++n)
            EXPECT_TRUE(!layer.isLive(n) || layer.entityAt(n)) << layer.name().toStdString() << " " << n;
    }

    // REGIONS.UID and STREETS.UID address live records; their labels are the names.
    const gis::Layer& wards = *map.layerByName(QStringLiteral("CITYWARDS"));
    for (const QVariantList& region : fixture.rows(QStringLiteral("SELECT UID, NAME FROM REGIONS"))) {
        ASSERT_TRUE(wards.isLive(region[0].toInt()));
        forms::Variant label;
        layers.GetLayerLabel(QStringLiteral("CITYWARDS"), region[0].toInt(), label);
        EXPECT_EQ(label.toString(), region[1].toString() + QStringLiteral(" р-н"));
    }
    ASSERT_TRUE(streets.IsOpen());
    const gis::Layer& streetLayer = *map.layerByName(QStringLiteral("STREETS"));
    const QList<QVariantList> streetRows = fixture.rows(QStringLiteral("SELECT UID, STREET_MARKING_NAME, NAME FROM STREETS"));
    EXPECT_EQ(streets.GetQuery().recordCount(), streetRows.size());
    for (const QVariantList& street : streetRows) {
        ASSERT_TRUE(streetLayer.isLive(street[0].toInt()));
        forms::Variant label;
        layers.GetLayerLabel(QStringLiteral("STREETS"), street[0].toInt(), label);
        EXPECT_EQ(label.toString(), street[1].toString() + street[2].toString());
    }

    // Blocks and lots fill their layers as the binding of the main window does.
    gis::Layer& blockLayer = *map.layerByName(QStringLiteral("CADASTRAL_BLOCKS"));
    blocks.LoadLayer(blockLayer);
    EXPECT_EQ(blockLayer.liveCount(), fixture.value(QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCKS")).toInt());
    for (blockLayer.first(); !blockLayer.eof(); blockLayer.next()) {
        const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(blockLayer.entityAt(blockLayer.currentRecord()));
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->GetBlockName().isEmpty());
        EXPECT_TRUE(gis::Point::sameBits(block->points().first(), block->points().last()));
    }
    gis::Layer& lotLayer = *map.layerByName(QStringLiteral("LOTS"));
    storage.LoadLayer(QStringLiteral("LOTS"), lotLayer);
    EXPECT_EQ(lotLayer.liveCount(), storage.GetCount(QStringLiteral("LOTS")));
    for (lotLayer.first(); !lotLayer.eof(); lotLayer.next()) {
        const auto& lot = dynamic_cast<const gis::Polygon&>(*lotLayer.entityAt(lotLayer.currentRecord()));
        std::unique_ptr<gis::Polygon> one = storage.LoadEntity(QStringLiteral("LOTS"), lot.id());
        ASSERT_TRUE(one);
        EXPECT_TRUE(one->points() == lot.points());
        EXPECT_EQ(one->parts(), lot.parts());
    }
    // Every lot with a semantic record has a hint; its block name refers to a stored block.
    const QList<QVariantList> records =
        fixture.rows(QStringLiteral("SELECT LOT_ID, ADDRESS, KADASTR_PLAN_NUMBER FROM LOTS_SEMANTIC"));
    EXPECT_FALSE(records.isEmpty());
    for (const QVariantList& record : records) {
        EXPECT_TRUE(lots.LotHint(record[0].toInt()).startsWith(record[1].toString() + u'\r'));
        EXPECT_FALSE(blocks.IsNameValid(record[2].toString())) << record[2].toString().toStdString();
    }
}

} // namespace
