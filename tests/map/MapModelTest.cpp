// The map model: the GIS module's main map, the memory-only report map, the program's entity
// kinds read back from layer files and entity streams, and the auto-free holders.
#include "kit/gis/ByteStream.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/Map.h"
#include "map/uGC.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvClasses.h"
#include "map/uKvEzUtils.h"
#include "map/uKvGC.h"
#include "map/uKvModuleGIS.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The ring is closed by repeating the first corner as a fifth point. square(100, 200, 50) runs
// (100,200), (150,200), (150,250), (100,250) and back to (100,200).
gis::Vector square(double x, double y, double side)
{
    return gis::Vector{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

// Gives the block an id, a ring, a name and a label font, so that a round trip has a set value to
// compare in each of them. Each call builds an equal but separate object.
TEzCadastralBlockEntity sampleBlock()
{
    TEzCadastralBlockEntity block(square(100, 200, 50));
    block.setId(7);
    block.LabelFont().setColour(0xFF0000);
    block.LabelFont().setHeight(12);
    block.SetBlockName(QStringLiteral("Квартал 12"));
    return block;
}

// SetSheetName also computes the frame, so the box compared later is a derived value: "Б-XII-3"
// puts the corners at (1500,12000) and (1750,11750).
TEzMap500Entity sampleSheet()
{
    TEzMap500Entity sheet;
    sheet.setId(3);
    sheet.SetSheetName(QStringLiteral("Б-XII-3"));
    sheet.CaptionFont().setName(QStringLiteral("Times New Roman"));
    return sheet;
}

// Compares through the program's class, not the base class. A null entity is caught as well, since
// dynamic_cast of null gives null. The pointer is only borrowed, and callers may pass get() of a
// temporary owner, which lives until the end of the calling statement.
void expectSameBlock(const gis::Entity* entity, const TEzCadastralBlockEntity& expected)
{
    const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(entity);
    // A failed ASSERT leaves only this helper, so the calling test runs on after it; the return
    // here just keeps the lines below from using a null pointer.
    ASSERT_TRUE(block) << "kind 30 read back as another class";
    EXPECT_EQ(block->id(), expected.id());
    EXPECT_EQ(block->GetBlockName(), expected.GetBlockName());
    EXPECT_EQ(block->points(), expected.points());
    EXPECT_EQ(block->LabelFont(), expected.LabelFont());
    // The label text is checked against the name, not against the other label: after loading,
    // assigning or cloning, the two must still agree.
    EXPECT_EQ(block->Label().text(), expected.GetBlockName());
    EXPECT_TRUE(block->LabelVisible());
}

void expectSameSheet(const gis::Entity* entity, const TEzMap500Entity& expected)
{
    const auto* sheet = dynamic_cast<const TEzMap500Entity*>(entity);
    ASSERT_TRUE(sheet) << "kind 29 read back as another class";
    EXPECT_EQ(sheet->id(), expected.id());
    EXPECT_EQ(sheet->SheetName(), expected.SheetName());
    // The box is not set by the sample directly. Equal boxes show that the loaded or copied sheet
    // stands where its name places it.
    EXPECT_EQ(sheet->box(), expected.box());
    EXPECT_EQ(sheet->CaptionFont(), expected.CaptionFont());
    EXPECT_EQ(sheet->Caption().text(), expected.SheetName());
}

} // namespace

TEST(EntityKinds, RegisteringTwiceIsHarmlessAndMakesTheProgramClasses)
{
    RegisterKvEntityKinds();
    // Many tests here register the kinds for themselves, so that each can run alone or in any
    // order. That works only while a repeated registration is accepted.
    EXPECT_NO_THROW(RegisterKvEntityKinds());
    const auto& registry = gis::EntityRegistry::instance();
    EXPECT_TRUE(dynamic_cast<TEzCadastralBlockEntity*>(registry.create(idCadastralBlock).get()));
    EXPECT_TRUE(dynamic_cast<TEzMap500Entity*>(registry.create(idMap500).get()));
    // The kind numbers are written out as literals, so changing the constants or the classes' own
    // kind() shows up here. Layer records report the same numbers through recordKind.
    EXPECT_EQ(TEzCadastralBlockEntity().kind(), 30);
    EXPECT_EQ(TEzMap500Entity().kind(), 29);
}

TEST(EntityKinds, ReadBackFromAnEntityStreamAsTheProgramClasses)
{
    RegisterKvEntityKinds();
    const TEzCadastralBlockEntity block = sampleBlock();
    const TEzMap500Entity sheet = sampleSheet();
    // The kind travels beside the bytes: loadEntity is told which class to build, and the stream
    // supplies only its values.
    expectSameBlock(gis::loadEntity(idCadastralBlock, gis::saveEntity(block)).get(), block);
    expectSameSheet(gis::loadEntity(idMap500, gis::saveEntity(sheet)).get(), sheet);
}

TEST(EntityKinds, ReadBackFromALayerFileAsTheProgramClasses)
{
    RegisterKvEntityKinds();
    QTemporaryDir dir;
    // A layer is addressed by its path without an extension; the layer code adds the endings of
    // its files itself, such as ".EZD".
    const QString base = dir.path() + QStringLiteral("/CADASTRAL_BLOCKS");
    const TEzCadastralBlockEntity block = sampleBlock();
    const TEzMap500Entity sheet = sampleSheet();
    {
        auto layer = gis::FileLayer::create(base);
        layer->add(block);
        layer->add(sheet);
        // Saving has to come before the block ends, because the map below knows the layer only
        // through what is on disk.
        layer->save();
    }
    // The main map reads the stored layer through its files, as the layers module does.
    TKvGISModule module;
    // Opening comes before adding the layer because it leaves the map without layers. One added
    // earlier would be dropped, as happens to "OLD" in the OpenMapFile test.
    module.OpenMapFile(dir.path() + QStringLiteral("/Kv.gis"));
    gis::Layer* layer = module.GetGIS().addLayerFromFiles(base);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->recordCount(), 2);
    // Record numbers start at 1 and follow the order of the add calls, so the block is record 1
    // and the sheet record 2.
    EXPECT_EQ(layer->recordKind(1), idCadastralBlock);
    EXPECT_EQ(layer->recordKind(2), idMap500);
    expectSameBlock(layer->loadEntity(1).get(), block);
    expectSameSheet(layer->loadEntity(2).get(), sheet);
}

TEST(KvGISModule, OpenMapFileStartsAnEmptyActiveMapUnderTheName)
{
    QTemporaryDir dir;
    const QString project = dir.path() + QStringLiteral("/Kv.gis");
    {
        TKvGISModule module;
        // The global pointer names the living module. The inner block exists so that its return to
        // null can be checked once the module is destroyed.
        EXPECT_EQ(KvGISModule, &module);
        EXPECT_EQ(module.objectName(), QStringLiteral("KvGISModule"));
        gis::Map& map = module.GetGIS();
        // Puts something into the map before it is opened, so that the count of 0 afterwards
        // proves old layers are discarded. The reference taken above stays usable across the
        // opening.
        map.createLayer(QStringLiteral("OLD"), gis::LayerKind::Secondary);
        module.OpenMapFile(project);
        EXPECT_TRUE(map.isActive());
        EXPECT_EQ(map.fileName(), project);
        EXPECT_EQ(map.layerCount(), 0);
        EXPECT_TRUE(QFileInfo::exists(project));
        // The main map's first layer kind is a file layer made at the given path.
        EXPECT_TRUE(EnsureLayer(map, dir.path() + QStringLiteral("/STREETS")));
        // The layer was asked for by a full path but is found by the last part of it, "STREETS".
        ASSERT_TRUE(map.layerByName(QStringLiteral("STREETS")));
        EXPECT_TRUE(map.layerByName(QStringLiteral("STREETS"))->isFileLayer());
        EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/STREETS.EZD")));
    }
    EXPECT_EQ(KvGISModule, nullptr);
}

TEST(KvGIS, CreatesMemoryLayersOnlyForTheFirstLayerKind)
{
    TKvGIS gis;
    gis::Layer* report = gis.createLayer(QStringLiteral("REPORT"), gis::LayerKind::Primary);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->isFileLayer());
    EXPECT_EQ(report->name(), QStringLiteral("REPORT"));
    // Asking for the second layer kind is answered with null, not an exception, and leaves the
    // layer list as it was, so callers have to test the result.
    EXPECT_EQ(gis.createLayer(QStringLiteral("OTHER"), gis::LayerKind::Secondary), nullptr);
    EXPECT_EQ(gis.layerCount(), 1);
    EXPECT_EQ(gis.layerByName(QStringLiteral("OTHER")), nullptr);

    // EnsureLayer returns true only when it had to create the layer. "DECOR" is made once, and
    // "REPORT" already exists, so the count goes from 1 to 2.
    EXPECT_TRUE(EnsureLayer(gis, QStringLiteral("DECOR")));
    EXPECT_FALSE(EnsureLayer(gis, QStringLiteral("DECOR")));
    EXPECT_FALSE(EnsureLayer(gis, QStringLiteral("REPORT")));
    EXPECT_EQ(gis.layerCount(), 2);
}

TEST(KvGIS, CloseAndSaveKeepLayersAndWriteNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/report.gis");
    TKvGIS gis;
    gis.open();
    EXPECT_TRUE(gis.isActive());
    gis::Layer* layer = gis.createLayer(QStringLiteral("REPORT"), gis::LayerKind::Primary);
    const int recNo = layer->add(sampleBlock());

    // On this map closing and both ways of saving change nothing: it stays active, and the layer
    // pointer and record number obtained before remain valid.
    gis.close();
    gis.saveAs(file);
    gis.writeProjectHeader(file);

    EXPECT_TRUE(gis.isActive());
    ASSERT_EQ(gis.layerCount(), 1);
    EXPECT_EQ(gis.layerAt(0), layer);
    EXPECT_EQ(layer->liveCount(), 1);
    EXPECT_TRUE(layer->loadEntity(recNo));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Checking the whole folder also rules out a file written under some other name than the one
    // given.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

namespace {

// Tells when it is destroyed.
struct Tracked {
    // The counter belongs to the test. It is declared before the holders, so it is destroyed after
    // them and the last increment still finds it alive.
    explicit Tracked(int* frees) : frees(frees) {}
    ~Tracked() { ++*frees; }
    int* frees;
};

// The overriding destructor counts even when the polygon is deleted through a pointer to its base
// class, which is how an entity holder keeps it.
class TrackedPolygon : public gis::Polygon {
public:
    explicit TrackedPolygon(int* frees) : frees(frees) {}
    ~TrackedPolygon() override { ++*frees; }
    int* frees;
};

} // namespace

TEST(AutoFree, TheObjectGoesWithTheLastReference)
{
    int frees = 0;
    IAutoObject<Tracked> first = AutoFree(std::make_unique<Tracked>(&frees));
    Tracked* held = first->GetObject();
    ASSERT_TRUE(held);
    {
        // Copying the reference shares one holder and does not copy the object. Dropping the first
        // reference therefore frees nothing; the object goes when this block ends.
        IAutoObject<Tracked> copy = first;
        first.reset();
        EXPECT_EQ(frees, 0);
        EXPECT_EQ(copy->GetObject(), held);
    }
    EXPECT_EQ(frees, 1);

    // Overwriting the last reference ends the object too.
    IAutoObject<Tracked> holder = AutoFree(std::make_unique<Tracked>(&frees));
    // The new object exists before the old one is let go. Only the old one is freed here, taking
    // the count from 1 to 2, and the reset below makes it 3.
    holder = AutoFree(std::make_unique<Tracked>(&frees));
    EXPECT_EQ(frees, 2);
    holder.reset();
    EXPECT_EQ(frees, 3);
}

TEST(AutoFree, AHolderOfNoneFreesNothing)
{
    // The holder itself is never null here, only what it hands out, so calling through the
    // reference is allowed even for an empty one.
    IAutoObject<Tracked> none = AutoFree(std::unique_ptr<Tracked>());
    EXPECT_EQ(none->GetObject(), nullptr);
    EXPECT_NO_THROW(none.reset());
    EXPECT_EQ(AutoFreeEntity(nullptr)->GetEntity(), nullptr);
    EXPECT_EQ(AutoFreeStream(nullptr)->GetStream(), nullptr);
    EXPECT_EQ(AutoFreeStringList(nullptr)->GetStringList(), nullptr);
}

TEST(AutoFree, EntityStreamAndListHoldersHandOutTheirObjects)
{
    int frees = 0;
    IkvEntity entity = AutoFreeEntity(std::make_unique<TrackedPolygon>(&frees));
    IkvEntity sharedEntity = entity;
    entity.reset();
    ASSERT_TRUE(sharedEntity->GetEntity());
    EXPECT_EQ(sharedEntity->GetEntity()->kind(), gis::Kind::Polygon);
    sharedEntity.reset();
    EXPECT_EQ(frees, 1);

    bool streamFreed = false;
    auto buffer = std::make_unique<QBuffer>();
    // QObject sends destroyed from its destructor, so the flag tells exactly when the buffer dies
    // without a tracking subclass.
    QObject::connect(buffer.get(), &QObject::destroyed, [&] { streamFreed = true; });
    IAutoStream stream = AutoFreeStream(std::move(buffer));
    ASSERT_TRUE(stream->GetStream()->open(QIODevice::ReadWrite));
    EXPECT_EQ(stream->GetStream()->write("abc"), 3);
    // Both references count towards the same lifetime although their types differ: resetting the
    // first keeps the buffer open, resetting this one ends it.
    IAutoObject<QIODevice> asObject = stream;   // a stream holder is an object holder
    stream.reset();
    EXPECT_FALSE(streamFreed);
    asObject.reset();
    EXPECT_TRUE(streamFreed);

    IAutoStringList list = AutoFreeStringList(std::make_unique<QStringList>(QStringList{QStringLiteral("a")}));
    list->GetStringList()->append(QStringLiteral("b"));
    EXPECT_EQ(*list->GetStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(EntityKinds, DamagedStreamsLoadOrFailWithAStreamError)
{
    RegisterKvEntityKinds();
    const std::pair<int, QByteArray> streams[] = {
        {idCadastralBlock, gis::saveEntity(sampleBlock())},
        {idMap500, gis::saveEntity(sampleSheet())},
    };
    for (const auto& [kind, bytes] : streams) {
        // Every cut short of the whole stream fails; nothing half-built comes back.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            EXPECT_THROW(gis::loadEntity(kind, bytes.left(n)), gis::StreamError) << kind << " cut at " << n;
        // Any single damaged byte either still loads as the program's class or fails cleanly.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // These values are the lowest and highest bytes and the two on either side of the sign
            // bit. Where the byte already had the value, the stream is intact and simply loads.
            for (const char value : {char(0x00), char(0x7F), char(0x80), char(0xFF)}) {
                QByteArray damaged = bytes;
                damaged[i] = value;
                // Only StreamError is accepted as a failure. An exception of another type leaves
                // the try block and fails the test.
                try {
                    const std::unique_ptr<gis::Entity> entity = gis::loadEntity(kind, damaged);
                    EXPECT_EQ(entity->kind(), kind);
                } catch (const gis::StreamError&) {
                }
            }
        }
    }
}

TEST(EntityKinds, AssignTakesOverEveryValueOfTheSameClassOnly)
{
    TEzCadastralBlockEntity block;
    // The source is a temporary that is gone after this statement, so the block must own all it
    // took over.
    block.assign(sampleBlock());
    expectSameBlock(&block, sampleBlock());
    EXPECT_EQ(block.Label().basePoint(), sampleBlock().Label().basePoint());
    EXPECT_THROW(block.assign(gis::Polygon()), gis::Error);

    TEzMap500Entity sheet;
    sheet.assign(sampleSheet());
    expectSameSheet(&sheet, sampleSheet());
    // Even the sheet's own base class is refused, since a plain rectangle has no sheet name or
    // caption font to hand over.
    EXPECT_THROW(sheet.assign(gis::Rectangle()), gis::Error);

    const std::unique_ptr<gis::Entity> copy = sampleBlock().clone();
    expectSameBlock(copy.get(), sampleBlock());
}
