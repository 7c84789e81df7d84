// Scenes of map objects over real memory layers: copies and ownership, the one object per
// layer record of AddFromLayer, deleting and the selection, name and record lookups, storing
// and reloading entities, the extent, ForEach and the text-editor hooks.
#include "kit/forms/core/Errors.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/Errors.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvClasses.h"
#include "map/uKvEzScene.h"
#include <gtest/gtest.h>

namespace {

// The ring is given by its four corners without repeating the first. The first point is (x, y),
// which lets firstX tell the squares apart.
gis::Polygon square(double x, double y, double size)
{
    return gis::Polygon(gis::Vector{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

// The cast is not checked, so only entities that really are vector entities, such as these
// polygons, may be passed.
double firstX(const gis::Entity& entity)
{
    return static_cast<const gis::VectorEntity&>(entity).points().x(0);
}

// A report map with a layer "LOTS" of three squares at x = 0, 100, 200.
struct LotsMap {
    // The map keeps the layer, and "lots" merely points to it, so the pointer may not be used
    // after this struct is gone.
    TKvGIS gis;
    gis::Layer* lots = nullptr;

    // Records are numbered from 1 in the order added, so record n starts at x = 100 * (n - 1):
    // record 2 is the square at 100.
    LotsMap()
    {
        lots = gis.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Primary);
        for (int i = 0; i < 3; ++i)
            lots->add(square(100 * i, 0, 10));
    }
};

TEST(KvEzObject, CopiesAndParameters)
{
    LotsMap map;
    gis::Polygon original = square(5, 5, 1);
    const std::unique_ptr<TKvEzObject> object = TKvEzObject::CreateFromEntity(map.lots, 2, &original,
        {forms::Variant(7), forms::Variant(QChar(u'Ж')), forms::Variant(2.5), forms::Variant(true)});
    // Changes the source after the object was made from it. If the object had kept a reference,
    // its first x would now be 99, not 5.
    original.points().setX(0, 99);
    ASSERT_TRUE(object->Entity);
    EXPECT_EQ(firstX(*object->Entity), 5) << "the object holds its own copy";
    EXPECT_EQ(object->ID, 2);
    EXPECT_EQ(object->Layer, map.lots);
    EXPECT_EQ(object->LayerName, QStringLiteral("LOTS"));
    ASSERT_EQ(object->ParamCount(), 4);
    EXPECT_EQ(object->GetParam(0).type(), forms::VarType::Integer);
    EXPECT_EQ(object->GetParam(1).type(), forms::VarType::String) << "a character becomes a text";
    EXPECT_EQ(object->GetParam(1).toString(), QStringLiteral("Ж"));
    EXPECT_EQ(object->GetParam(2).type(), forms::VarType::Float);
    EXPECT_EQ(object->GetParam(3).type(), forms::VarType::Boolean);

    std::unique_ptr<gis::Entity> copy = object->CopyEntity();
    // The copy handed out is just as independent in the other direction: editing it must not reach
    // the object's entity.
    static_cast<gis::Polygon&>(*copy).points().setX(0, 42);
    EXPECT_EQ(firstX(*object->Entity), 5);

    // With four parameters the valid positions are 0 to 3. The values tried are the one just
    // below, the one just above, and one far outside.
    for (int index : {-1, 4, 100}) {
        try {
            object->GetParam(index);
            FAIL() << index;
        } catch (const forms::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Неверный индекс параметра [%1]!\rОбратитесь к разработчикам.").arg(index));
        }
    }

    // An absent layer keeps the remembered name.
    object->SetLayer(nullptr);
    EXPECT_EQ(object->GetLayerName(), QStringLiteral("LOTS"));
    // Assigning nothing clears the entity and the parameters, but the layer name outlives this
    // too, because only a layer that is present replaces it.
    object->Assign(nullptr, -1, {}, nullptr);
    EXPECT_FALSE(object->Entity);
    EXPECT_EQ(object->ParamCount(), 0);
    EXPECT_EQ(object->LayerName, QStringLiteral("LOTS"));

    const TKvEzObject empty;
    EXPECT_EQ(empty.ID, -1);
    EXPECT_FALSE(empty.Entity);
    EXPECT_FALSE(empty.Layer);
    EXPECT_TRUE(empty.LayerName.isEmpty());
    // Copying an object without an entity gives null, so callers must test the result before using
    // it.
    EXPECT_FALSE(empty.CopyEntity());
}

TEST(KvEzScene, AddFromLayerKeepsOneObjectPerRecord)
{
    LotsMap map;
    TKvEzScene scene;
    EXPECT_EQ(scene.SelectedIndex, -1);
    EXPECT_FALSE(scene.Visible);
    EXPECT_EQ(scene.AddFromLayer(QStringLiteral("first"), 1, *map.lots, {}), 0);
    EXPECT_EQ(scene.AddFromLayer(QStringLiteral("second"), 2, *map.lots, {}), 1);
    scene.SelectedIndex = 1;
    // Changes the record behind the scene's back. The object still holds the old square until the
    // next AddFromLayer call fetches the record again.
    map.lots->replace(2, square(555, 0, 10));

    // Layer and record already have an object at position 1, so that position is returned and no
    // object is added. Its entity and parameters are renewed, while the new name is ignored.
    EXPECT_EQ(scene.AddFromLayer(QStringLiteral("renamed"), 2, *map.lots, {forms::Variant(1)}), 1);
    EXPECT_EQ(scene.GetCount(), 2);
    EXPECT_EQ(scene.GetName(1), QStringLiteral("second"));
    EXPECT_EQ(firstX(*scene.GetObject(1)->Entity), 555) << "a fresh copy of the record";
    EXPECT_EQ(scene.GetObject(1)->ParamCount(), 1);
    EXPECT_EQ(scene.GetObject(1)->Scene, &scene);
    EXPECT_EQ(scene.SelectedIndex, 1);

    // A record the layer cannot load gives an object without entity, and no error.
    map.lots->remove(3);
    EXPECT_EQ(scene.AddFromLayer(QStringLiteral("gone"), 3, *map.lots, {}), 2);
    EXPECT_FALSE(scene.GetObject(2)->Entity);
    // A number the layer never held is treated like a deleted record: the object is added all the
    // same, so callers have to expect an empty Entity.
    EXPECT_EQ(scene.AddFromLayer(QStringLiteral("never"), 77, *map.lots, {}), 3);
    EXPECT_FALSE(scene.GetObject(3)->Entity);
}

TEST(KvEzScene, DeleteAndTheSelection)
{
    struct Case {
        const char* name;
        int selected;
        int deleted;
        int selectedAfter;
        std::vector<QString> namesAfter;
    };
    // Deleting the selected object clears the selection to -1. Valid positions among the four
    // objects are 0 to 3, so 4 and -1 are ignored without an error and leave both list and
    // selection alone.
    const Case cases[] = {
        {"the selected object", 1, 1, -1, {"A", "C", "D"}},
        {"an object before the selected one", 2, 0, 2, {"B", "C", "D"}},
        {"an object after the selected one", 1, 3, 1, {"A", "B", "C"}},
        {"an invalid index", 1, 4, 1, {"A", "B", "C", "D"}},
        {"a negative index", 1, -1, 1, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        TKvEzScene scene;
        // Each case gets a fresh scene, because Delete changes it for good.
        for (const char* name : {"A", "B", "C", "D"})
            scene.AddObject(QString::fromLatin1(name), std::make_unique<TKvEzObject>());
        scene.SelectedIndex = c.selected;
        scene.Delete(c.deleted, false);
        EXPECT_EQ(scene.SelectedIndex, c.selectedAfter) << c.name;
        std::vector<QString> names;
        for (int i = 0; i < scene.GetCount(); ++i)
            names.push_back(scene.GetName(i));
        EXPECT_EQ(names, c.namesAfter) << c.name;
    }
}

TEST(KvEzScene, DeletingAndClearingTouchLayerRecordsOnlyWhenAsked)
{
    LotsMap map;
    TKvEzScene scene;
    for (int id = 1; id <= 3; ++id)
        scene.AddFromLayer(QString(), id, *map.lots, {});
    // An object without a layer is in the scene as well, so clearing has to cope with one that has
    // no record behind it.
    scene.AddObject(QStringLiteral("no layer"), TKvEzObject::CreateFromEntity(nullptr, 0, nullptr, {}));

    scene.Delete(0, false);
    EXPECT_EQ(map.lots->liveCount(), 3);
    // The deletion before moved the others up, so position 0 now stands for record 2, and that is
    // the record marked as deleted.
    scene.Delete(0, true);
    EXPECT_TRUE(map.lots->isDeleted(2));

    scene.SelectedIndex = 0;
    scene.Clear(false);
    EXPECT_EQ(scene.GetCount(), 0);
    EXPECT_EQ(scene.SelectedIndex, -1);
    // Of three records only record 2 was deleted, so two are left. Clear(false) emptied the scene
    // and reset the selection without touching them.
    EXPECT_EQ(map.lots->liveCount(), 2);

    scene.AddFromLayer(QString(), 1, *map.lots, {});
    scene.AddFromLayer(QString(), 3, *map.lots, {});
    scene.Clear(true);
    EXPECT_EQ(map.lots->liveCount(), 0);
}

TEST(KvEzScene, LookupsByNameAndByRecord)
{
    LotsMap map;
    // A second layer whose name differs only in letter case, holding a record 1 of its own. Only
    // an exact comparison of layer names can tell the two apart.
    gis::Layer* lower = map.gis.createLayer(QStringLiteral("lots"), gis::LayerKind::Primary);
    lower->add(square(0, 0, 1));
    TKvEzScene scene;
    scene.AddObject(QStringLiteral("Участок ёлка"), std::make_unique<TKvEzObject>());
    scene.AddFromLayer(QStringLiteral("УЧАСТОК ЁЛКА"), 1, *map.lots, {});
    scene.AddFromLayer(QString(), 1, *lower, {});
    scene.AddObject(QString(), std::make_unique<TKvEzObject>());

    struct NameCase {
        const char* name;
        int index;
    };
    // Object names compare without letter case and as a whole, and the first match wins: position
    // 1 fits "УЧАСТОК ЁЛКА" too, yet 0 is returned. The letters ё and е stay different, and an
    // empty name finds the first unnamed object, at 2.
    const NameCase names[] = {
        {"участок ЁЛКА", 0}, {"УЧАСТОК ЁЛКА", 0}, {"Участок елка", -1}, {"", 2}, {"Участок", -1},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(scene.IndexOf(QString::fromUtf8(c.name)), c.index) << c.name;

    EXPECT_EQ(scene.IndexOfEntity(QStringLiteral("LOTS"), 1), 1);
    EXPECT_EQ(scene.IndexOfEntity(QStringLiteral("lots"), 1), 2) << "layer names compare with letter case";
    EXPECT_EQ(scene.IndexOfEntity(QStringLiteral("Lots"), 1), -1);
    EXPECT_EQ(scene.IndexOfEntity(QStringLiteral("LOTS"), 2), -1);
    // Starts at a value no search returns, so it is plain that FindEntity writes the position, and
    // that it writes -1 when nothing is found.
    int index = 99;
    EXPECT_TRUE(scene.FindEntity(QStringLiteral("lots"), 1, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(scene.FindEntity(QStringLiteral("LOTS"), 5, index));
    EXPECT_EQ(index, -1);

    scene.SetName(3, QStringLiteral("renamed"));
    EXPECT_EQ(scene.GetName(3), QStringLiteral("renamed"));
    // GetObject answers a position past the end with null, where GetName throws.
    EXPECT_EQ(scene.GetObject(4), nullptr);
    // SelectedIndex is a plain field that accepts any number. GetSelected therefore does the range
    // check and gives null for 7 among four objects.
    scene.SelectedIndex = 7;
    EXPECT_EQ(scene.GetSelected(), nullptr);
    scene.SelectedIndex = 1;
    EXPECT_EQ(scene.GetSelected(), scene.GetObject(1));
}

TEST(KvEzScene, InvalidIndicesFailWithTheSystemsMessage)
{
    TKvEzScene scene;
    scene.AddObject(QString(), std::make_unique<TKvEzObject>());
    // The scene holds one object, so 1 is the first invalid position. Keeping the calls in a list
    // lets one loop check that they all fail with the same message.
    const std::vector<std::function<void()>> calls = {
        [&] { scene.GetName(1); },
        [&] { scene.SetName(-1, QString()); },
        [&] { scene.StoreObject(1); },
        [&] { scene.ReloadObject(5); },
    };
    for (const auto& call : calls) {
        try {
            call();
            FAIL() << "no failure";
        } catch (const forms::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Неверный индекс объекта!"));
        }
    }
    // Editing differs from the calls above: an invalid position is answered with false instead of
    // an exception.
    EXPECT_FALSE(scene.EditObjectText(1));
}

TEST(KvEzScene, StoreAndReload)
{
    LotsMap map;
    TKvEzScene scene;
    scene.AddFromLayer(QString(), 2, *map.lots, {});
    // Edits only the object's own copy; the layer's record keeps its old square until StoreObject
    // writes the entity back.
    static_cast<gis::Polygon&>(*scene.GetObject(0)->Entity).points().setX(0, 777);
    scene.StoreObject(0);
    EXPECT_EQ(scene.GetObject(0)->ID, 2);
    EXPECT_EQ(firstX(*map.lots->loadEntity(2)), 777);

    // A deleted record: the entity goes into a new record, whose number the object takes.
    map.lots->remove(2);
    scene.StoreObject(0);
    // The layer had three records, so the appended one is number 4. Taking over the number
    // matters: the object would otherwise keep pointing at the deleted record 2.
    EXPECT_EQ(scene.GetObject(0)->ID, 4);
    EXPECT_EQ(firstX(*map.lots->loadEntity(4)), 777);

    // A record number the layer does not hold fails with the layer's own error.
    scene.GetObject(0)->ID = 50;
    EXPECT_THROW(scene.StoreObject(0), gis::LayerError);
    scene.GetObject(0)->ID = 1;

    // The object still carries the square edited to x = 777 but now names record 1. Reloading
    // throws the edit away and fetches that record, whose first x is 0.
    scene.ReloadObject(0);
    EXPECT_EQ(firstX(*scene.GetObject(0)->Entity), 0);
    map.lots->remove(1);
    // Reloading from a deleted record leaves the object without an entity and does not keep the
    // stale copy.
    scene.ReloadAll();
    EXPECT_FALSE(scene.GetObject(0)->Entity);

    // Without layer or entity nothing happens.
    gis::Polygon polygon = square(1, 1, 1);
    scene.AddObject(QString(), TKvEzObject::CreateFromEntity(nullptr, 0, &polygon, {}));
    scene.AddObject(QString(), TKvEzObject::CreateFromEntity(map.lots, 3, nullptr, {}));
    // Object 1 has an entity but no layer, and object 2 a layer but no entity. An unchanged record
    // count shows that neither store appended anything.
    const int records = map.lots->recordCount();
    scene.StoreObject(1);
    scene.StoreObject(2);
    scene.ReloadObject(1);
    EXPECT_EQ(map.lots->recordCount(), records);
    EXPECT_EQ(firstX(*scene.GetObject(1)->Entity), 1);
}

TEST(KvEzScene, Extent)
{
    TKvEzScene scene;
    // An empty scene returns an inverted box, its minimum above its maximum, so that the first
    // real extent replaces all four values. Callers have to recognise it before using it as an
    // area.
    const gis::Box empty = scene.GetExtent();
    EXPECT_EQ(empty.x1, 1e100);
    EXPECT_EQ(empty.y1, 1e100);
    EXPECT_EQ(empty.x2, -1e100);
    EXPECT_EQ(empty.y2, -1e100);

    const gis::Polygon a = square(-5, 10, 5);
    const gis::Rectangle b({20, -3}, {30, 4});
    scene.AddObject(QString(), TKvEzObject::CreateFromEntity(nullptr, 0, &a, {}));
    scene.AddObject(QString(), std::make_unique<TKvEzObject>());
    scene.AddObject(QString(), TKvEzObject::CreateFromEntity(nullptr, 0, &b, {}));
    // The square covers (-5,10) to (0,15) and the rectangle (20,-3) to (30,4). Together they give
    // -5, -3, 30 and 15; the object without an entity adds nothing.
    const gis::Box extent = scene.GetExtent();
    EXPECT_EQ(extent.x1, -5);
    EXPECT_EQ(extent.y1, -3);
    EXPECT_EQ(extent.x2, 30);
    EXPECT_EQ(extent.y2, 15);
}

TEST(KvEzScene, ForEachHandsPositionsFromOne)
{
    TKvEzScene scene;
    for (const char* name : {"a", "b", "c"})
        scene.AddObject(QString::fromLatin1(name), std::make_unique<TKvEzObject>());
    std::vector<int> positions;
    QStringList names;
    // Lives on the test's stack. A scene that stored this pointer as its own would later try to
    // delete an object it does not own.
    TKvEzObject stranger;
    // Positions handed out start at 1, while GetObject counts from 0, hence the subtraction below.
    scene.ForEach([&](TKvEzScene& s, int position, TKvEzObject*& object, const QString& name) {
        EXPECT_EQ(&s, &scene);
        EXPECT_EQ(object, scene.GetObject(position - 1));
        positions.push_back(position);
        names.append(name);
        object = &stranger;
    });
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_NE(scene.GetObject(0), &stranger) << "replacing the reference leaves the scene alone";
    // An empty callback is accepted and means that nothing is visited.
    EXPECT_NO_THROW(scene.ForEach(nullptr));
}

TEST(KvEzScene, ResolveLayersBindsByName)
{
    LotsMap map;
    TKvEzScene scene;
    auto bound = std::make_unique<TKvEzObject>();
    bound->LayerName = QStringLiteral("LOTS");
    auto unknown = std::make_unique<TKvEzObject>();
    unknown->LayerName = QStringLiteral("NOWHERE");
    scene.AddObject(QString(), std::move(bound));
    scene.AddObject(QString(), std::move(unknown));
    scene.AddObject(QString(), std::make_unique<TKvEzObject>());
    // Layers are looked up by the name each object remembers. An unknown name leaves the layer
    // null but is kept, so a later call with another map could still bind it.
    scene.ResolveLayers(map.gis);
    EXPECT_EQ(scene.GetObject(0)->Layer, map.lots);
    EXPECT_EQ(scene.GetObject(1)->Layer, nullptr);
    EXPECT_EQ(scene.GetObject(1)->LayerName, QStringLiteral("NOWHERE"));
    EXPECT_EQ(scene.GetObject(2)->Layer, nullptr);
}

// Installs editors for one test that record what they were given and answer as told.
struct EditorProbe {
    // What the installed editors return: true accepts the edit, false refuses it.
    bool answer = true;
    int trueTypeCalls = 0;
    int rtfCalls = 0;
    QString fileName;

    // The editors are set for the whole program and capture this object's address, so the probe
    // must stay where it is until its destructor has removed them.
    EditorProbe()
    {
        SetEditTrueTypeText([this](gis::TrueTypeText& text) {
            ++trueTypeCalls;
            // The text is changed even when the answer will be false. That is how a test can see
            // whether a refused edit leaks into the scene.
            text.setText(QStringLiteral("изменено"));
            return answer;
        });
        SetEditRtfText([this](gis::RichText& rtf, const QString& file) {
            ++rtfCalls;
            fileName = file;
            rtf.setRtf(QByteArrayLiteral("{\\rtf1 new}"));
            return answer;
        });
    }
    // Without this the installed editors would call into a destroyed probe, and the test that
    // expects no editor would depend on the order of the tests.
    ~EditorProbe()
    {
        SetEditTrueTypeText(nullptr);
        SetEditRtfText(nullptr);
    }
};

TEST(KvEzScene, EditObjectTextGoesThroughTheEditorsOnACopy)
{
    struct Case {
        const char* name;
        // Selects the entity built below: 15 a TrueType text, 21 a rich text, anything else a
        // polygon.
        int kind;
        bool withFile;
        bool answer;
        bool result;
        bool changed;
    };
    const Case cases[] = {
        {"TrueType text accepted", 15, false, true, true, true},
        {"TrueType text refused", 15, false, false, false, false},
        {"rich text without parameters", 21, false, true, true, true},
        {"rich text with a file parameter", 21, true, true, true, true},
        {"rich text refused", 21, true, false, false, false},
        {"a polygon", 4, false, true, false, false},
    };
    for (const Case& c : cases) {
        LotsMap map;
        EditorProbe probe;
        probe.answer = c.answer;
        std::unique_ptr<gis::Entity> entity;
        if (c.kind == 15)
            entity = std::make_unique<gis::TrueTypeText>(gis::Point{0, 0}, 2.5, QStringLiteral("надпись"));
        else if (c.kind == 21) {
            auto rtf = std::make_unique<gis::RichText>(gis::Point{0, 0}, gis::Point{10, 10});
            rtf->setRtf(QByteArrayLiteral("{\\rtf1 old}"));
            entity = std::move(rtf);
        } else
            entity = std::make_unique<gis::Polygon>(square(0, 0, 1));
        const int record = map.lots->add(*entity);
        TKvEzScene scene;
        // The file name travels as the object's first parameter. Without parameters the rich-text
        // editor is expected to receive an empty name.
        scene.AddFromLayer(QString(), record, *map.lots,
            c.withFile ? QList<forms::Variant>{forms::Variant(QStringLiteral("/tmp/header.rtf"))} : QList<forms::Variant>{});

        EXPECT_EQ(scene.EditObjectText(0), c.result) << c.name;
        // The entity is fetched only after the edit, since an accepted edit may have put another
        // object in its place.
        const gis::Entity& after = *scene.GetObject(0)->Entity;
        if (c.kind == 15) {
            EXPECT_EQ(probe.trueTypeCalls, 1) << c.name;
            EXPECT_EQ(static_cast<const gis::TrueTypeText&>(after).text(),
                c.changed ? QStringLiteral("изменено") : QStringLiteral("надпись")) << c.name;
        } else if (c.kind == 21) {
            EXPECT_EQ(probe.rtfCalls, 1) << c.name;
            EXPECT_EQ(probe.fileName, c.withFile ? QStringLiteral("/tmp/header.rtf") : QString()) << c.name;
            EXPECT_EQ(static_cast<const gis::RichText&>(after).rtf(),
                c.changed ? QByteArrayLiteral("{\\rtf1 new}") : QByteArrayLiteral("{\\rtf1 old}")) << c.name;
        } else {
            // An entity that is neither kind of text reaches no editor, which is why the result is
            // false although the probe would have accepted.
            EXPECT_EQ(probe.trueTypeCalls + probe.rtfCalls, 0) << c.name;
        }
        // The layer's record is not touched.
        EXPECT_EQ(gis::saveEntity(*map.lots->loadEntity(record)), gis::saveEntity(*entity)) << c.name;
    }
}

// The position is valid here but the object is empty, which raises SilentAbort. A negative
// position is tested first inside the call and only gives false.
TEST(KvEzScene, EditObjectTextWithoutEntityAbortsSilently)
{
    TKvEzScene scene;
    scene.AddObject(QString(), std::make_unique<TKvEzObject>());
    try {
        scene.EditObjectText(0);
        FAIL() << "no abort";
    } catch (const forms::SilentAbort& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Нет связанного объекта!"));
    }
    EXPECT_FALSE(scene.EditObjectText(-1));
}

TEST(KvEzScene, WithoutAnInstalledEditorNothingIsEdited)
{
    TKvEzScene scene;
    const gis::TrueTypeText text({0, 0}, 1, QStringLiteral("a"));
    scene.AddObject(QString(), TKvEzObject::CreateFromEntity(nullptr, 0, &text, {}));
    // The entity is a text that could be edited, so false can only come from the absent editor.
    EXPECT_FALSE(scene.EditObjectText(0));
}

TEST(KvEzVisualScene, IsAScene)
{
    TKvEzVisualScene visual;
    // The visual scene is used through a reference to its base, so the calls below are the plain
    // scene's interface.
    TKvEzScene& scene = visual;
    scene.AddObject(QStringLiteral("HEADER"), std::make_unique<TKvEzObject>());
    EXPECT_EQ(scene.IndexOf(QStringLiteral("header")), 0);
    // The object's back pointer must lead to the visual scene itself.
    EXPECT_EQ(scene.GetObject(0)->Scene, &visual);
}

} // namespace
