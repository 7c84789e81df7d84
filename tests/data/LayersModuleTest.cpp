// The layers and streets modules: the main map built from LAYERS and LOCAL_LAYERS, captions,
// labels and the street list, against a real in-process database and real layer files.
#include "data/uKvModuleLayers.h"
#include "data/uKvModuleStreets.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "tests/data/DataFixture.h"
#include "tests/support/ScratchMounts.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using datatest::DataFixture;

// The six files of a layer written by the GIS kit, in LOCAL_LAYERS column order.
std::vector<QByteArray> layerFiles(const QString& name, const std::vector<gis::Vector>& lines)
{
    // The folder is removed when this function returns, so the bytes are read into memory first.
    // The layer is declared after it and is therefore destroyed before its folder goes.
    QTemporaryDir dir;
    std::unique_ptr<gis::FileLayer> layer = gis::FileLayer::create(dir.filePath(name));
    for (const gis::Vector& points : lines)
        layer->add(gis::Polyline(points));
    // The loop below reads from disk, so the added lines must be saved before it starts.
    layer->save();
    std::vector<QByteArray> files;
    // The order of extensions() becomes the order of the result, and addFilesRow binds by
    // position: index 0 is EZX, 1 is EZD, up to 5 for RTX.
    for (const QString& extension : gis::FileLayer::extensions()) {
        QFile file(layer->filePath(extension));
        file.open(QIODevice::ReadOnly);
        files.push_back(file.readAll());
    }
    return files;
}

// The first two progress reports carry this text alone; later ones add a colon and the layer's
// caption.
const QString kLoading = QStringLiteral("Загрузка слоев");

// Every test gets its own database, work folder and new map. The constructor body runs after all
// members are built, so the folder exists when the map file is created in it.
struct LayersTest : ::testing::Test {
    LayersTest() { map.createNew(work.filePath(QStringLiteral("Kv.gis"))); }
    // A fatal ASSERT needs a function returning void, so the checks are here and not in the
    // constructor. If one fails, the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(fixture.error().isEmpty()) << fixture.error().toStdString();
        ASSERT_TRUE(work.isValid());
    }

    // The trailing slash matters: tests append file names directly, as in workFolder() +
    // "NET500.RTX".
    QString workFolder() const { return work.path() + u'/'; }
    // Type 1 marks a layer whose files are stored in LOCAL_LAYERS. With 0 or NULL the load makes a
    // new empty file layer instead.
    void addLayerRow(int id, const QString& name, const QString& caption, const QVariant& type)
    {
        fixture.exec(QStringLiteral("INSERT INTO LAYERS (ID, NAME, VISIBLE_NAME, LAYER_TYPE) VALUES (:ID, :N, :V, :T)"),
                     {id, name, caption, type});
    }
    // Six values in column order; an invalid QVariant stores NULL.
    void addFilesRow(int layerId, const QVariantList& files)
    {
        // Streaming one list into another appends its elements, so the query gets seven flat
        // values: the layer id and then six files.
        QVariantList params{layerId};
        params << files;
        fixture.exec(QStringLiteral("INSERT INTO LOCAL_LAYERS (LAYERS_ID, EZX, EZD, EPJ, DBF, RTC, RTX) "
                                    "VALUES (:ID, :EZX, :EZD, :EPJ, :DBF, :RTC, :RTX)"),
                     params);
    }
    // Writes both halves of a stored layer: the LAYERS row with type 1, and the LOCAL_LAYERS row
    // tied to it by the same id.
    void addStoredLayer(int id, const QString& name, const QString& caption, const std::vector<gis::Vector>& lines)
    {
        addLayerRow(id, name, caption, 1);
        QVariantList files;
        for (const QByteArray& bytes : layerFiles(name, lines))
            files << bytes;
        addFilesRow(id, files);
    }
    QStringList mapLayerNames() const
    {
        QStringList names;
        for (int i = 0; i < map.layerCount(); ++i)
            names << map.layerAt(i)->name();
        return names;
    }

    // Declaration order counts: members are destroyed in reverse, so the map goes before the
    // folder that holds its files, and the database goes last.
    DataFixture fixture;
    QTemporaryDir work;
    gis::Map map;
};

using Progress = std::tuple<QString, int, int>;

// Rows are inserted with ids 5, 2, 9, 7 and must come out as 2, 5, 7, 9, so neither insertion
// order nor the name decides the order in the map.
TEST_F(LayersTest, LayersFollowTheOrderOfTheirIds)
{
    // The second line has three points, which lets the check below tell it from the first by its
    // geometry.
    const std::vector<gis::Vector> streets = {{{0, 0}, {100, 0}}, {{0, 0}, {0, 100}, {50, 150}}};
    addStoredLayer(5, QStringLiteral("STREETS"), QStringLiteral("Улицы"), streets);
    addStoredLayer(2, QStringLiteral("CITYWARDS"), QStringLiteral("Районы"), {{{1, 1}, {2, 2}}});
    addLayerRow(9, QStringLiteral("LOTS"), QStringLiteral("Земельные участки"), 0);
    addLayerRow(7, QStringLiteral("CADASTRAL_BLOCKS"), QStringLiteral("Кадастровые кварталы"), QVariant());

    TKvLayersModule layers(map, workFolder());
    std::vector<Progress> progress;
    // The handler is set before LoadLayers, because the reports are made during that call.
    layers.OnProgress = [&](const QString& text, int position, int max) { progress.emplace_back(text, position, max); };
    layers.LoadLayers();

    const QStringList order = {QStringLiteral("CITYWARDS"), QStringLiteral("STREETS"), QStringLiteral("CADASTRAL_BLOCKS"),
                               QStringLiteral("LOTS")};
    EXPECT_EQ(mapLayerNames(), order);
    EXPECT_EQ(layers.Captions(),
              (QStringList{QStringLiteral("CITYWARDS=Районы"), QStringLiteral("STREETS=Улицы"),
                           QStringLiteral("CADASTRAL_BLOCKS=Кадастровые кварталы"), QStringLiteral("LOTS=Земельные участки")}));
    ASSERT_EQ(layers.LayerCount(), 4);
    // LayerNameAt counts from 0 in the same order as Captions and the map itself.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layers.LayerNameAt(i), order[i]);
    EXPECT_EQ(layers.LayerCaptionAt(1), QStringLiteral("Улицы"));
    EXPECT_TRUE(layers.HasLayer(QStringLiteral("STREETS")));
    // Layer names are matched with case, so "streets" does not find STREETS.
    EXPECT_FALSE(layers.HasLayer(QStringLiteral("streets")));
    EXPECT_FALSE(layers.HasLayer(QStringLiteral("NET500")));

    // Stored layers hold their records; the others are new empty file layers.
    const gis::Layer* streetLayer = map.layerByName(QStringLiteral("STREETS"));
    // This is fatal because record 2 is loaded next. Record numbers start at 1, so record 2 is
    // streets[1]; a record that is not a polyline would make the reference cast throw.
    ASSERT_EQ(streetLayer->liveCount(), 2);
    EXPECT_TRUE(dynamic_cast<const gis::Polyline&>(*streetLayer->loadEntity(2)).points() == streets[1]);
    EXPECT_EQ(map.layerByName(QStringLiteral("LOTS"))->liveCount(), 0);
    EXPECT_TRUE(map.layerByName(QStringLiteral("LOTS"))->isFileLayer());
    // The new empty layers must have their files on disk as well, not only the stored ones.
    for (const QString& name : order)
        for (const QString& extension : gis::FileLayer::extensions())
            EXPECT_TRUE(QFile::exists(workFolder() + name + u'.' + extension)) << name.toStdString();
    EXPECT_TRUE(map.isActive());
    EXPECT_TRUE(QFile::exists(map.fileName()));

    // The first report is 0 of 100. After that the maximum is the layer count plus one, 5 for four
    // layers, so the last layer reports 4 of 5 and the maximum itself is never reported.
    const std::vector<Progress> expected = {
        {kLoading, 0, 100},
        {kLoading, 0, 5},
        {kLoading + QStringLiteral(": Районы"), 1, 5},
        {kLoading + QStringLiteral(": Улицы"), 2, 5},
        {kLoading + QStringLiteral(": Кадастровые кварталы"), 3, 5},
        {kLoading + QStringLiteral(": Земельные участки"), 4, 5},
    };
    EXPECT_EQ(progress, expected);
}

// A NULL column and an empty one both give a file of zero bytes. No column is skipped, so no old
// file can survive beside new ones.
TEST_F(LayersTest, EveryColumnGivesAFileNullOrNot)
{
    const std::vector<QByteArray> files = layerFiles(QStringLiteral("NET500"), {{{0, 0}, {1, 1}}});
    // EZX and DBF null, EPJ and RTX empty.
    addLayerRow(1, QStringLiteral("NET500"), QStringLiteral("Планшеты"), 1);
    // Only EZD and RTC carry bytes. QVariant() is stored as NULL, while QByteArray("") is an empty
    // value that is not null.
    addFilesRow(1, {QVariant(), files[1], QByteArray(""), QVariant(), files[4], QByteArray("")});
    // A file left over from before is replaced whole.
    QFile old(workFolder() + QStringLiteral("NET500.RTX"));
    // The RTX column is empty, so these nine bytes must be gone when the sizes are compared.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("left over");
    old.close();

    TKvLayersModule layers(map, workFolder());
    layers.ExtractLayerFiles(1, QStringLiteral("NET500"));
    const qint64 sizes[] = {0, files[1].size(), 0, 0, files[4].size(), 0};
    for (int i = 0; i < 6; ++i) {
        const QString path = workFolder() + QStringLiteral("NET500.") + gis::FileLayer::extensions()[i];
        // Existence is checked first because QFileInfo::size() gives 0 for a missing file, which
        // would pass for the four files expected to be empty.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), sizes[i]) << path.toStdString();
    }

    // The map reads the layer from what was unpacked.
    layers.LoadLayers();
    // The layer opens and counts its one record even though four of its six files are empty.
    ASSERT_NE(map.layerByName(QStringLiteral("NET500")), nullptr);
    EXPECT_EQ(map.layerByName(QStringLiteral("NET500"))->liveCount(), 1);
}

// Type 1 promises a LOCAL_LAYERS row. Without one, the full load and the extraction of a single
// layer must raise the same error.
TEST_F(LayersTest, AStoredLayerWithoutFilesEndsTheLoad)
{
    addLayerRow(1, QStringLiteral("CITYBORDER"), QStringLiteral("Граница"), 1);
    TKvLayersModule layers(map, workFolder());
    // Each lambda has a type of its own, so both are wrapped in std::function to fit one
    // initializer list.
    for (const auto& run : {std::function<void()>([&] { layers.LoadLayers(); }),
                            std::function<void()>([&] { layers.ExtractLayerFiles(1, QStringLiteral("CITYBORDER")); })}) {
        // The exception is caught by hand because its message is compared too. ADD_FAILURE does
        // not end the test, so the second call is still tried.
        try {
            run();
            ADD_FAILURE() << "no failure";
        } catch (const forms::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Слой не найден!"));
        }
    }
}

TEST_F(LayersTest, ADamagedStoredLayerIsLeftOutAndNamed)
{
    addStoredLayer(1, QStringLiteral("CITYBORDER"), QStringLiteral("Граница"), {{{0, 0}, {1, 0}}});
    addLayerRow(2, QStringLiteral("STREETS"), QStringLiteral("Улицы"), 1);
    addFilesRow(2, {QByteArray("x"), QByteArray("x"), QByteArray("x"), QByteArray("x"), QByteArray("x"), QByteArray("x")});
    addStoredLayer(3, QStringLiteral("NET500"), QStringLiteral("Сетка 1:500"), {{{0, 0}, {1, 0}}});
    TKvLayersModule layers(map, workFolder());
    ASSERT_NO_THROW(layers.LoadLayers());
    EXPECT_EQ(mapLayerNames(), (QStringList{"CITYBORDER", "NET500"}));
    EXPECT_EQ(layers.Captions(), (QStringList{"CITYBORDER=Граница", "NET500=Сетка 1:500"}));
    EXPECT_EQ(layers.DamagedLayers(), QStringList{QStringLiteral("Слой «Улицы» (STREETS) повреждён и не загружен.")});
}

// A layer file that cannot be written ends the load naming the file and the reason; it is
// never taken for a damaged layer that the start could go on without.
void expectTheFileNamed(TKvLayersModule& layers, const QString& folder, const QString& name, const QString& reason)
{
    try {
        layers.LoadLayers();
        ADD_FAILURE() << "the load passed";
    } catch (const forms::FileWriteError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Невозможно ")) && error.message().contains(folder + name + u'.')
                    && error.message().contains(reason))
            << error.message().toStdString();
    }
    EXPECT_TRUE(layers.DamagedLayers().isEmpty());
}

TEST_F(LayersTest, AFullWorkFolderKeepsTheLastLayerFilesAndSaysSo)
{
    testmounts::SmallTmpfs disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // The files of an earlier run are in the work folder; the stored layer has grown since.
    const QString name = QStringLiteral("STREETS");
    addStoredLayer(1, name, QStringLiteral("Улицы"), {{{0, 0}, {1, 0}}});
    TKvLayersModule layers(map, disk.path());
    layers.ExtractLayerFiles(1, name);
    std::vector<QByteArray> earlier;
    for (const QString& extension : gis::FileLayer::extensions()) {
        QFile file(disk.path() + name + u'.' + extension);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        earlier.push_back(file.readAll());
    }
    std::vector<gis::Vector> grown;
    for (int i = 0; i < 200; ++i)
        grown.push_back({{0, double(i)}, {100, double(i)}, {100, i + 0.5}});
    QVariantList files;
    for (const QByteArray& bytes : layerFiles(name, grown))
        files << bytes;
    fixture.exec(QStringLiteral("DELETE FROM LOCAL_LAYERS WHERE LAYERS_ID=1"));
    addFilesRow(1, files);
    disk.fill();

    expectTheFileNamed(layers, disk.path(), name, QStringLiteral("на диске нет места"));
    for (int i = 0; i < int(earlier.size()); ++i) {
        QFile file(disk.path() + name + u'.' + gis::FileLayer::extensions()[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier[size_t(i)]) << gis::FileLayer::extensions()[i].toStdString();
    }
}

TEST_F(LayersTest, AnEmptyLayerThatCannotBeMadeIsNoDamagedLayer)
{
    testmounts::ProtectedFolder folder(QStringLiteral("Kv.gis"), QByteArray());
    if (!folder.ready())
        GTEST_SKIP() << folder.skipReason().toStdString();
    addLayerRow(1, QStringLiteral("LOTS"), QStringLiteral("Земельные участки"), 0);
    TKvLayersModule layers(map, folder.folder());
    // The reason is the folder's: read-only for root, without write permission for a plain user.
    expectTheFileNamed(layers, folder.folder(), QStringLiteral("LOTS"), QString());
    EXPECT_EQ(map.layerByName(QStringLiteral("LOTS")), nullptr);
}

TEST_F(LayersTest, ALayerNameNeverLeavesTheWorkFolder)
{
    QTemporaryDir outside;
    // Both temporary folders share a parent, so from the work folder this name resolves to a file
    // called EVIL in the other one.
    const QString escape = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/EVIL");
    addLayerRow(1, escape, QStringLiteral("Злой"), 1);
    // Every column holds a byte, so that a file written to the other folder would come from real
    // content and show up in the listing below.
    addFilesRow(1, {QByteArray("x"), QByteArray("x"), QByteArray("x"), QByteArray("x"), QByteArray("x"), QByteArray("x")});
    TKvLayersModule layers(map, workFolder());
    EXPECT_THROW(layers.LoadLayers(), forms::Error);
    EXPECT_THROW(layers.ExtractLayerFiles(1, escape), forms::Error);
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::Files).isEmpty());
    // The refused layer must not be left half added to the map.
    EXPECT_EQ(map.layerCount(), 0);
}

// Adds the two modules to the base fixture. Tests call load() themselves, since they choose which
// layers exist and may insert rows beforehand.
struct LabelsTest : LayersTest {
    void load(bool withStreetsLayer, bool withWards = true)
    {
        addStoredLayer(1, QStringLiteral("CITYBORDER"), QStringLiteral("Граница"), {{{0, 0}, {1, 0}}});
        if (withWards)
            addStoredLayer(2, QStringLiteral("CITYWARDS"), QStringLiteral("Районы"), {{{0, 0}, {1, 0}}});
        if (withStreetsLayer)
            addStoredLayer(3, QStringLiteral("STREETS"), QStringLiteral("Улицы"), {{{0, 0}, {1, 0}}});
        // UID and ID differ on purpose in these rows: ward 3 and streets 4 and 5 are found by UID,
        // so a lookup by ID would fail the label tests.
        fixture.exec(QStringLiteral("INSERT INTO REGIONS (ID, UID, NAME, NAME_1) VALUES (1, 3, 'Центральный', 'Центрального')"));
        fixture.exec(QStringLiteral("INSERT INTO STREETS (UID, ID, STREET_MARKING_NAME, NAME) VALUES (4, 1, 'ул.', 'Ленина')"));
        fixture.exec(QStringLiteral("INSERT INTO STREETS (UID, ID, STREET_MARKING_NAME, NAME) VALUES (5, 2, NULL, 'Садовая')"));
        // The street list opens only when there is a STREETS layer, so the layers are loaded
        // first.
        layers.LoadLayers();
        streets.OpenStreets();
    }
    QString label(const QString& layer, int recNo)
    {
        // The starting text separates two outcomes: a label set to an empty string, and a call
        // that left the value alone.
        forms::Variant value = QStringLiteral("untouched");
        layers.GetLayerLabel(layer, recNo, value);
        return value.toString();
    }

    // The base class is complete by now, so the map and the folder can be passed in. Both modules
    // are also destroyed before them.
    TKvLayersModule layers{map, workFolder()};
    TKvStreetsModule streets;
};

TEST_F(LabelsTest, LabelsOfBorderWardsAndStreets)
{
    load(true);
    struct Case {
        const char* layer;
        int recNo;
        QString label;
    };
    // The border ignores the record number. A ward without a REGIONS row falls back to its number,
    // a street without a STREETS row gives an empty label, and a layer that is not loaded, or is
    // named in another case, leaves the value untouched.
    const Case cases[] = {
        {"CITYBORDER", 1, TKvLayersModule::TownName()},
        {"CITYBORDER", 99, TKvLayersModule::TownName()},
        {"CITYWARDS", 3, QStringLiteral("Центральный р-н")},
        {"CITYWARDS", 7, QStringLiteral("7")},
        {"STREETS", 4, QStringLiteral("ул.Ленина")},
        {"STREETS", 5, QStringLiteral("Садовая")},
        {"STREETS", 6, QString()},
        {"LOTS", 4, QStringLiteral("untouched")},
        {"streets", 4, QStringLiteral("untouched")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label(QString::fromUtf8(c.layer), c.recNo), c.label) << c.layer << " " << c.recNo;
    // Labels run on every mouse move: they share one read transaction.
    const int before = fixture.requests(1) + fixture.requests(2);
    for (int i = 0; i < 20; ++i)
        label(QStringLiteral("STREETS"), 4);
    EXPECT_EQ(fixture.requests(1) + fixture.requests(2), before);
}

// The REGIONS and STREETS rows are still inserted here; it is the missing layers alone that
// suppress the labels.
TEST_F(LabelsTest, WithoutTheirLayersWardsAndStreetsGetNoLabel)
{
    load(false, false);
    EXPECT_FALSE(streets.IsOpen());
    EXPECT_EQ(label(QStringLiteral("CITYWARDS"), 3), QStringLiteral("untouched"));
    EXPECT_EQ(label(QStringLiteral("STREETS"), 4), QStringLiteral("untouched"));
    EXPECT_EQ(label(QStringLiteral("CITYBORDER"), 1), TKvLayersModule::TownName());
}

TEST_F(LabelsTest, StreetListIsOpenOnlyWithTheStreetsLayer)
{
    // The village comes before the street that refers to it through VILLAGES_ID.
    fixture.exec(QStringLiteral("INSERT INTO VILLAGES (ID, NAME) VALUES (1, 'Заречье')"));
    fixture.exec(QStringLiteral("INSERT INTO STREETS (UID, ID, VILLAGES_ID, REGISTRY_NUMBER, NAME) VALUES (6, 3, 1, 12, 'Абрикосовая')"));
    load(true);
    ASSERT_TRUE(streets.IsOpen());
    db::Query& list = streets.GetQuery();
    ASSERT_TRUE(list.isActive());
    // One street is added here and two by load(). The two without a village must still be listed.
    ASSERT_EQ(list.recordCount(), 3);
    QStringList names, villages;
    for (list.first(); !list.eof(); list.next()) {
        names << list.fieldByName(QStringLiteral("NAME")).asString();
        villages << list.fieldByName(QStringLiteral("NAME1")).asString();
    }
    // The list is sorted by name: the UIDs come out as 6, 4, 5. NAME1 holds the village name and
    // reads as empty where there is none.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Абрикосовая"), QStringLiteral("Ленина"), QStringLiteral("Садовая")}));
    EXPECT_EQ(villages, (QStringList{QStringLiteral("Заречье"), QString(), QString()}));

    struct FieldCase {
        const char* name;
        bool visible;
        const char* label;
    };
    // Hidden columns keep the field name as their label; the visible ones have a caption. Only six
    // of the eleven fields are checked.
    const FieldCase fields[] = {
        {"UID", false, "UID"},
        {"STREET_MARKING_NAME", true, "Сокр."},
        {"FEDERAL_CODE", false, "FEDERAL_CODE"},
        {"REGISTRY_NUMBER", true, "№ в реестре"},
        {"NAME", true, "Наименование"},
        {"NAME1", true, "Поселок"},
    };
    ASSERT_EQ(list.fieldCount(), 11);
    for (const FieldCase& f : fields) {
        const forms::Field& field = list.fieldByName(QString::fromUtf8(f.name));
        EXPECT_EQ(field.visible(), f.visible) << f.name;
        EXPECT_EQ(field.displayLabel(), QString::fromUtf8(f.label)) << f.name;
    }
    EXPECT_EQ(list.fieldByName(QStringLiteral("NAME")).displayWidth(), 60);
    EXPECT_TRUE(list.fieldByName(QStringLiteral("NAME")).required());

    // The list is read again on every request.
    fixture.exec(QStringLiteral("INSERT INTO STREETS (UID, ID, NAME) VALUES (7, 4, 'Березовая')"));
    EXPECT_EQ(streets.GetQuery().recordCount(), 4);
}

// GetQuery still returns a query when the list is closed, but an inactive one with no transaction,
// so callers should ask IsOpen before reading rows.
TEST_F(LabelsTest, WithoutTheStreetsLayerTheListStaysClosed)
{
    load(false);
    EXPECT_FALSE(streets.IsOpen());
    db::Query& list = streets.GetQuery();
    EXPECT_FALSE(list.isActive());
    EXPECT_EQ(list.transaction(), nullptr);
}

} // namespace
