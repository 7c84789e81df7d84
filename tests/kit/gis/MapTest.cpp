// Maps: project file, layer list, file and memory layers, the memory-only map subclass.
#include "GisSamples.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/Map.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gis;
using namespace gistest;

namespace {

// Exercises Map in two settings: project and layer files inside a temporary folder, and layers
// held purely in memory. The file tests create a project, add layers, save and close, then look at
// the files or open them through a second Map. readFile fetches the project text for these checks.
// MemoryMap overrides the calls that would create, write or close something, to show that the base
// class works with such a subclass. The last test covers picking across several layers.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a search for expected text fails in the
    // test's own check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's report map: memory layers only, no project file.
class MemoryMap : public Map {
public:
    Layer* createLayer(const QString& name, LayerKind kind) override
    {
        // Primary is the kind that would normally get files; here it gets a memory layer. Other
        // kinds return null and add nothing, so callers have to check the result.
        return kind == LayerKind::Primary ? addLayer(std::make_unique<MemoryLayer>(name)) : nullptr;
    }
    // Opening still goes to the base class, which makes the map active. The empty close() below
    // leaves the layers in place.
    void open() override { Map::open(); }
    void close() override {}
    void saveAs(const QString&) override {}
    void writeProjectHeader(const QString&) override {}
};

} // namespace

TEST(Map, CreateNewWritesAnEmptyProjectAndBecomesActive)
{
    QTemporaryDir dir;
    Map map;
    EXPECT_FALSE(map.isActive());
    // Put in beforehand to show that createNew drops the layers the map already had.
    map.createLayer(QStringLiteral("OLD"), LayerKind::Secondary);
    const QString project = dir.path() + QStringLiteral("/Kv.gis");
    map.createNew(project);
    EXPECT_TRUE(map.isActive());
    EXPECT_EQ(map.fileName(), project);
    EXPECT_EQ(map.layerCount(), 0);
    EXPECT_TRUE(readFile(project).contains("<kvgis version=\"1\"/>"));
}

TEST(Map, LayersKeepTheirOrderAndAreFoundByExactName)
{
    QTemporaryDir dir;
    Map map;
    map.createNew(dir.path() + QStringLiteral("/Kv.gis"));
    // A name with a folder puts the files there and a bare name uses the project's folder. Either
    // way they exist as soon as the call returns, before anything is saved.
    Layer* streets = map.createLayer(dir.path() + QStringLiteral("/STREETS"), LayerKind::Primary);
    ASSERT_TRUE(streets);
    EXPECT_TRUE(streets->isFileLayer());
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/STREETS.EZD")));
    Layer* lots = map.createLayer(QStringLiteral("LOTS"), LayerKind::Primary);   // next to the project
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/LOTS.RTX")));
    Layer* memory = map.createLayer(QStringLiteral("TEMP"), LayerKind::Secondary);
    EXPECT_FALSE(memory->isFileLayer());

    EXPECT_EQ(map.layerCount(), 3);
    EXPECT_EQ(map.layerAt(0), streets);
    EXPECT_EQ(map.layerAt(1), lots);
    EXPECT_EQ(map.layerAt(2), memory);
    EXPECT_EQ(map.layerByName(QStringLiteral("LOTS")), lots);
    // Lookup by name is case-sensitive and answers null for a miss, while opening an unknown layer
    // throws.
    EXPECT_EQ(map.layerByName(QStringLiteral("lots")), nullptr);
    // Names are unique across kinds: a memory layer cannot share its name with a file layer.
    EXPECT_THROW(map.createLayer(QStringLiteral("LOTS"), LayerKind::Secondary), LayerError);
    EXPECT_THROW(map.openLayer(QStringLiteral("NONE")), LayerError);

    EXPECT_EQ(map.currentLayer(), nullptr);
    map.setCurrentLayer(QStringLiteral("LOTS"));
    // An unknown name leaves the current layer as it was.
    map.setCurrentLayer(QStringLiteral("NONE"));
    EXPECT_EQ(map.currentLayer(), lots);
    // Removing the current layer also resets the map's pointer to it, which would otherwise
    // dangle. The local variable lots must not be used from here on.
    map.removeLayer(QStringLiteral("LOTS"));
    EXPECT_EQ(map.currentLayer(), nullptr);
    EXPECT_EQ(map.layerCount(), 2);
}

TEST(Map, SaveAsWritesTheProjectAndFlushesChangedFileLayers)
{
    // The folder lives outside the inner block, so the files survive the first map and a second
    // one can read them back.
    QTemporaryDir dir;
    {
        Map map;
        map.createNew(dir.path() + QStringLiteral("/Kv.gis"));
        Layer* wards = map.createLayer(QStringLiteral("WARDS"), LayerKind::Primary);
        wards->add(lotPolygon(0, 0, 10, 7));
        // Saved in two places: the project text shows visible="0", and the layer's own files carry
        // the flag too, since the second map reads it without that project.
        wards->setVisible(false);
        map.saveAs(map.fileName());
        EXPECT_TRUE(map.isActive());
        const QByteArray project = readFile(map.fileName());
        EXPECT_TRUE(project.contains("name=\"WARDS\"")) << project.constData();
        EXPECT_TRUE(project.contains("visible=\"0\""));
        map.close();
        EXPECT_FALSE(map.isActive());
        EXPECT_EQ(map.layerCount(), 0);
    }
    Map again;
    again.createNew(dir.path() + QStringLiteral("/Other.gis"));
    Layer* wards = again.addLayerFromFiles(dir.path() + QStringLiteral("/WARDS"));
    EXPECT_EQ(wards->name(), QStringLiteral("WARDS"));
    EXPECT_FALSE(wards->visible());
    ASSERT_EQ(wards->recordCount(), 1);
    EXPECT_EQ(wards->entityAt(1)->id(), 7);
    // Opening a layer the map already holds is fine, whereas adding the same files again counts as
    // a duplicate name.
    EXPECT_NO_THROW(again.openLayer(QStringLiteral("WARDS")));
    EXPECT_THROW(again.addLayerFromFiles(dir.path() + QStringLiteral("/WARDS")), LayerError);
}

TEST(Map, MemoryMapSubclassKeepsEverythingInMemory)
{
    MemoryMap map;
    EXPECT_EQ(map.createLayer(QStringLiteral("X"), LayerKind::Secondary), nullptr);
    EXPECT_EQ(map.layerCount(), 0);
    Layer* report = map.createLayer(QStringLiteral("REPORT"), LayerKind::Primary);
    ASSERT_TRUE(report);
    report->add(lotPolygon(0, 0, 1));
    map.close();
    // The folder does not exist, so a write would have nowhere to go; the override ignores the
    // path.
    map.saveAs(QStringLiteral("/nonexistent/folder/x.gis"));
    map.open();
    EXPECT_TRUE(map.isActive());
    // The layer and its record are still there because close() did nothing.
    EXPECT_EQ(map.layerCount(), 1);
    EXPECT_EQ(report->recordCount(), 1);
}

TEST(Map, PickGoesFromTheTopLayerDownSkippingHiddenOnes)
{
    Map map;
    Layer* bottom = map.createLayer(QStringLiteral("BOTTOM"), LayerKind::Secondary);
    // Created later means drawn higher, so TOP is asked before BOTTOM.
    Layer* top = map.createLayer(QStringLiteral("TOP"), LayerKind::Secondary);
    Layer* hidden = map.createLayer(QStringLiteral("HIDDEN"), LayerKind::Secondary);
    bottom->add(lotPolygon(0, 0, 10));
    bottom->add(lotPolygon(2, 2, 2));
    top->add(lotPolygon(1, 1, 8));
    hidden->add(lotPolygon(0, 0, 10));
    hidden->setVisible(false);
    // The point lies in all four lots: 0..10 and 2..4 in BOTTOM, 1..9 in TOP, 0..10 in HIDDEN.
    // Hits come layer by layer from the top, with ascending record numbers inside a layer, and the
    // hidden lot is left out.
    const std::vector<MapHit> all = map.pickAt({3, 3}, 0);
    EXPECT_EQ(all, (std::vector<MapHit>{{QStringLiteral("TOP"), 1}, {QStringLiteral("BOTTOM"), 1}, {QStringLiteral("BOTTOM"), 2}}));
    // The last argument stops the search at the first hit. An empty layer name searches the whole
    // map, a given one just that layer.
    EXPECT_EQ(map.pickAt({3, 3}, 0, QString(), true), (std::vector<MapHit>{{QStringLiteral("TOP"), 1}}));
    EXPECT_EQ(map.pickAt({3, 3}, 0, QStringLiteral("BOTTOM"), true), (std::vector<MapHit>{{QStringLiteral("BOTTOM"), 1}}));
    EXPECT_TRUE(map.pickAt({30, 30}, 0).empty());
    EXPECT_EQ(map.extent(), Box(0, 0, 10, 10));
}
