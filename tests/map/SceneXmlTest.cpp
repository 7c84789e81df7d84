// Scene XML: the exact bytes written, a scene holding every entity kind written, read back and
// written again to the same bytes, the reading rules (defaults, document order, parameters as
// texts, low byte bits), and documents that must fail with a clear error instead of a crash.
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/Errors.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvClasses.h"
#include "map/uKvEzScene.h"
#include "map/uKvXMLScene.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

// Takes a UTF-8 source literal to the bytes of code page 1251, so that expected Cyrillic text can
// be searched for directly in a written document, whose text is in that page.
QByteArray cp1251(const char* utf8)
{
    return forms::toCp1251(QString::fromUtf8(utf8));
}

// The bytes of a document holding one element `page` with the scene written into it.
QByteArray writeScene(TKvEzScene& scene)
{
    // The root has no name and serves as a container: its child `page` is written, the root itself
    // leaves no tag. That is why the expected bytes in the tests begin with `<page`.
    forms::XmlElement document{QString()};
    TKvXMLSceneExporter().ExportScene(&document.appendElement(QStringLiteral("page")), &scene);
    return forms::writeXmlFragment(document);
}

// Reads the first top-level element of the bytes into the scene.
void readScene(const QByteArray& bytes, TKvEzScene& scene)
{
    // The importer gets a pointer into this tree, so the tree has to live until the import is
    // done. Parsing comes first: text that is not well-formed throws here, before the importer has
    // touched the scene.
    const std::unique_ptr<forms::XmlElement> document = forms::readXmlFragment(bytes);
    TKvXMLSceneImporter().ImportScene(document->firstChildElement(), &scene);
}

// One entity of every kind of the table, each with values of its own.
std::vector<std::unique_ptr<gis::Entity>> everyKind()
{
    // Runs ahead of the list because reading the list's entities back needs their kinds
    // registered. Several tests call it again within one process, so repeated registration has to
    // be harmless.
    RegisterKvEntityKinds();
    std::vector<std::unique_ptr<gis::Entity>> out;
    out.push_back(std::make_unique<gis::EmptyEntity>());
    out.back()->setId(5);

    auto polyline = std::make_unique<gis::Polyline>(gis::Vector{{1.5, 2.25}, {3, -4}, {1e7, 0.1}});
    polyline->setParts({0, 2});
    polyline->pen() = gis::Pen{4, 0x0000FF, 0.2};
    out.push_back(std::move(polyline));

    auto polygon = std::make_unique<gis::Polygon>(gis::Vector{{0, 0}, {10, 0}, {10, 10}, {2, 2}, {3, 2}, {3, 3}});
    // The parts are given by the index of their first point: six points with starts 0 and 3 make
    // two contours of three points.
    polygon->setParts({0, 3});
    polygon->setId(4711);
    polygon->brush() = gis::Brush{1, 0x008000, 0xFFFFFF};
    out.push_back(std::move(polygon));

    out.push_back(std::make_unique<gis::Rectangle>(gis::Point{-1, -2}, gis::Point{3, 4}));
    out.push_back(std::make_unique<gis::Ellipse>(gis::Point{0, 0}, gis::Point{5, 2}));

    auto table = std::make_unique<gis::TableEntity>();
    table->setBox({0, 0}, {60, -20});
    gis::TableColumn number;
    number.title = QStringLiteral("№");
    number.width = 12;
    gis::TableColumn x;
    // The title holds characters that XML would have to escape. Entity texts travel inside the
    // byte stream as decimal numbers, so these quotes and brackets must come back without any
    // escaping taking part.
    x.title = QStringLiteral("X, м & \"Y\" <м>");
    x.titleWrap = true;
    table->setColumns({number, x});
    table->setRowCount(2);
    table->setCell(1, 1, QStringLiteral("6531,20"));
    out.push_back(std::move(table));

    auto group = std::make_unique<gis::GroupEntity>();
    group->add(std::make_unique<gis::Rectangle>(gis::Point{0, 0}, gis::Point{1, 1}));
    group->add(std::make_unique<gis::TrueTypeText>(gis::Point{0, 1}, 0.5, QStringLiteral("внутри")));
    out.push_back(std::move(group));

    // The number sign exists in code page 1251, so this text can be saved. The line break ends up
    // as two numbers in the stream, which is why the written document can still be free of newline
    // characters.
    auto text = std::make_unique<gis::TrueTypeText>(gis::Point{100, 200}, 2.5, 0.3, QStringLiteral("Участок №42\r\nвторая"));
    text->font().setStyle(gis::FontTool::Bold | gis::FontTool::Italic);
    text->font().setColour(0x0000FF);
    out.push_back(std::move(text));

    auto rtf = std::make_unique<gis::RichText>(gis::Point{0, 0}, gis::Point{180, -40});
    rtf->setRtf(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'eb\\'e0\\'ed}"));
    out.push_back(std::move(rtf));

    auto preview = std::make_unique<gis::PreviewEntity>();
    preview->setPageRect({10, -10}, 150, 120);
    preview->setSlot(0);
    preview->setMapTopLeft({5000, 6000});
    preview->setScale(500);
    out.push_back(std::move(preview));

    auto sheet = std::make_unique<TEzMap500Entity>();
    sheet->SetSheetName(QStringLiteral("А-XII-3"));
    out.push_back(std::move(sheet));

    auto block = std::make_unique<TEzCadastralBlockEntity>(gis::Vector{{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    block->SetBlockName(QStringLiteral("12"));
    out.push_back(std::move(block));
    return out;
}

TEST(SceneXml, TheExampleScene)
{
    // One object under HEADER without layer, ID 0, whose entity saves as some bytes.
    RegisterKvEntityKinds();
    TKvEzScene scene;
    const gis::EmptyEntity empty;
    // The null layer becomes an empty `layer` attribute, and the object's ID 0 is written as it
    // stands, apart from the entity's own ID inside the stream.
    scene.AddObject(QStringLiteral("HEADER"), TKvEzObject::CreateFromEntity(nullptr, 0, &empty, {}));
    // The `index` attribute counts from 1. The four zeros are the entity's 32-bit ID, which is all
    // that an empty entity saves. A fresh scene has selected index -1 and is not visible, although
    // a missing `visible` attribute is read as true.
    EXPECT_EQ(writeScene(scene),
        QByteArrayLiteral("<page selected_index=\"-1\" visible=\"0\"><scene_object index=\"1\" name=\"HEADER\" layer=\"\" id=\"0\">"
                          "<entity type=\"0\"><stream><n>0</n><n>0</n><n>0</n><n>0</n></stream></entity></scene_object></page>"));

    forms::XmlElement e(QStringLiteral("e"));
    // The bytes go into a `stream` child as one `n` element per byte, in plain decimal without
    // padding.
    WriteStreamNode(QByteArray("\x01\x02\x03", 3), e);
    EXPECT_EQ(forms::writeXmlElement(e), QByteArrayLiteral("<e><stream><n>1</n><n>2</n><n>3</n></stream></e>"));

    // A scene without objects writes only its two attributes.
    TKvEzScene none;
    // Index 3 points at no object here. The exporter writes the number unchecked, just as the
    // importer takes it over unchecked.
    none.SelectedIndex = 3;
    none.Visible = true;
    EXPECT_EQ(writeScene(none), QByteArrayLiteral("<page selected_index=\"3\" visible=\"1\"/>"));
}

// A map with the two layers that the objects of the round trip belong to.
struct ReportMap {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // both layer pointers below are made by calls on this map.
    TKvGIS gis;
    gis::Layer* report = gis.createLayer(QStringLiteral("REPORT"), gis::LayerKind::Primary);
    gis::Layer* plan = gis.createLayer(QStringLiteral("ПЛАН"), gis::LayerKind::Primary);
};

// A scene with one object per entity kind (some tied to layer records), an object without
// entity and parameters of every kind.
void fillScene(TKvEzScene& scene, ReportMap& map)
{
    int i = 0;
    // The list is a temporary that dies with the loop, while the scene is written later. The
    // scene's objects therefore need entities of their own and must not keep these pointers.
    for (const auto& entity : everyKind()) {
        // Spreads the entities over three bindings by position: 0 has no layer, 1 goes to REPORT,
        // 2 to the second layer, 3 has no layer again. Reordering `everyKind` changes which kind
        // is tested with which binding.
        gis::Layer* layer = i % 3 == 0 ? nullptr : (i % 3 == 1 ? map.report : map.plan);
        // `add` returns the ID of the new record, which the object keeps as its link to the layer;
        // without a layer the ID is 0.
        const int id = layer ? layer->add(*entity) : 0;
        // The name carries the characters that need care in an attribute, and Cyrillic letters, so
        // escaping and encoding are tested on names too.
        scene.AddObject(QStringLiteral("объект %1 & <\"'>").arg(i), TKvEzObject::CreateFromEntity(layer, id, entity.get(), {}));
        ++i;
    }
    // The order matters: the tests below look for runs of neighbouring `param` elements and read
    // parameters by position. The second value is 2 to the power 40, too large for 32 bits.
    // Unassigned and null stand side by side because they are written differently.
    const QList<forms::Variant> params = {
        forms::Variant(5),
        forms::Variant(qint64(1) << 40),
        forms::Variant(true),
        forms::Variant(false),
        forms::Variant(QChar(u'Я')),
        forms::Variant(1.5e20),
        forms::Variant(0.1),
        forms::Variant(-2.5),
        forms::Variant(forms::Currency::fromDouble(12.3456)),
        forms::Variant(QStringLiteral("Шаблоны/план.rtf & <x>")),
        forms::Variant(),
        forms::Variant::null(),
        forms::Variant(QDate(2024, 5, 17)),
        forms::Variant(QDateTime(QDate(2024, 5, 17), QTime(13, 4, 59))),
    };
    // The extreme object: empty name, ID -1, no layer and no entity, but 14 parameters. It is
    // added last, and the round trip finds it by that position.
    scene.AddObject(QString(), TKvEzObject::CreateFromEntity(nullptr, -1, nullptr, params));
    scene.SelectedIndex = 2;
    scene.Visible = true;
}

TEST(SceneXml, EveryKindWrittenReadAndWrittenAgainGivesTheSameBytes)
{
    // The decimal comma of the locale must not reach the file.
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    ReportMap map;
    TKvEzScene scene;
    fillScene(scene, map);
    const QByteArray first = writeScene(scene);
    // Reals are written with a point despite the comma set above. The exponent has a capital E and
    // no plus sign, and the currency value keeps its four decimals.
    EXPECT_TRUE(first.contains("<param>1.5E20</param><param>0.1</param><param>-2.5</param><param>12.3456</param>"));
    EXPECT_TRUE(first.contains("<param>5</param><param>1099511627776</param><param>1</param><param>0</param>"));
    EXPECT_TRUE(first.contains(cp1251("<param>0</param><param>Я</param><param>1.5E20</param>")));
    // An unassigned value gives an empty element and null a marker text. A date without time gets
    // a zero time, and the time parts are joined by hyphens instead of colons.
    EXPECT_TRUE(first.contains(cp1251("<param>Шаблоны/план.rtf &amp; &lt;x&gt;</param><param/>"
                                      "<param>{{null}}</param><param>2024-05-17T00-00-00</param><param>2024-05-17T13-04-59</param>")));
    // The double quote must be escaped because it delimits the attribute; the apostrophe may stay
    // as it is.
    EXPECT_TRUE(first.contains(cp1251("name=\"объект 1 &amp; &lt;&quot;'&gt;\" layer=\"REPORT\"")));
    EXPECT_TRUE(first.contains(cp1251("layer=\"ПЛАН\"")));
    EXPECT_FALSE(first.contains('\n'));

    TKvEzScene read;
    readScene(first, read);
    // Reading stores just the layer names. This step looks them up in the map and sets the layer
    // pointers, from which the exporter takes the names. Without it the second document would have
    // empty `layer` attributes and differ from the first.
    read.ResolveLayers(map.gis);
    EXPECT_EQ(writeScene(read), first);
    // Placed before the first ASSERT, since a failing ASSERT leaves the test at once and the comma
    // would stay set for the tests that follow.
    forms::setDecimalSeparatorOverride(std::nullopt);

    ASSERT_EQ(read.GetCount(), scene.GetCount());
    EXPECT_EQ(read.SelectedIndex, 2);
    EXPECT_TRUE(read.Visible);
    for (int i = 0; i < scene.GetCount(); ++i) {
        const TKvEzObject& a = *scene.GetObject(i);
        const TKvEzObject& b = *read.GetObject(i);
        EXPECT_EQ(read.GetName(i), scene.GetName(i));
        EXPECT_EQ(b.ID, a.ID);
        // Comparing pointers is enough because both scenes are bound to the same map.
        EXPECT_EQ(b.Layer, a.Layer) << i;
        EXPECT_EQ(b.Scene, &read);
        // An ASSERT, because the entity of the read object is dereferenced next and must exist
        // wherever the original has one.
        ASSERT_EQ(bool(b.Entity), bool(a.Entity)) << i;
        if (a.Entity) {
            EXPECT_EQ(b.Entity->kind(), a.Entity->kind());
            // The saved bytes stand for the whole stored state, so one comparison covers points,
            // parts, pens and texts without naming the properties of each kind.
            EXPECT_EQ(gis::saveEntity(*b.Entity), gis::saveEntity(*a.Entity)) << "kind " << a.Entity->kind();
        }
    }
    // Parameters come back as texts.
    const TKvEzObject& last = *read.GetObject(read.GetCount() - 1);
    // The reader passes over an object's first child before it collects parameters. That 14 come
    // back shows that an object without entity still writes an element ahead of them; otherwise
    // the first parameter would be lost.
    ASSERT_EQ(last.ParamCount(), 14);
    for (const forms::Variant& param : last.Params)
        EXPECT_EQ(param.type(), forms::VarType::String);
    // The type is gone after reading: the number 5 is the text "5", the boolean true is "1", and
    // the unassigned value at position 10 is an empty text. Code that uses parameters of a read
    // scene has to convert them itself.
    EXPECT_EQ(last.GetParam(0).toString(), QStringLiteral("5"));
    EXPECT_EQ(last.GetParam(2).toString(), QStringLiteral("1"));
    EXPECT_EQ(last.GetParam(10).toString(), QString());
}

TEST(SceneXml, UnboundLayersAreWrittenEmpty)
{
    ReportMap map;
    TKvEzScene scene;
    const gis::Rectangle frame({0, 0}, {1, 1});
    // The frame is the first record of the layer and gets ID 1, which is the ID expected in the
    // second document.
    scene.AddObject(QStringLiteral("R"), TKvEzObject::CreateFromEntity(map.report, map.report->add(frame), &frame, {}));
    TKvEzScene read;
    readScene(writeScene(scene), read);
    EXPECT_EQ(read.GetObject(0)->LayerName, QStringLiteral("REPORT"));
    EXPECT_EQ(read.GetObject(0)->Layer, nullptr);
    // Written without `ResolveLayers`: the exporter uses the bound layer, not the remembered
    // `LayerName`, so the name is lost on this second writing while the ID survives.
    const QByteArray again = writeScene(read);
    EXPECT_TRUE(again.contains("layer=\"\" id=\"1\"")) << again.constData();
}

TEST(SceneXml, ReadingRules)
{
    struct Case {
        const char* name;
        const char* xml;
        // Runs on the scene after the import. An ASSERT inside it leaves just this function, so
        // the loop goes on to the next case.
        std::function<void(const TKvEzScene&)> check;
    };
    const Case cases[] = {
        {"missing attributes take their defaults", "<page><scene_object/></page>",
         [](const TKvEzScene& s) {
             ASSERT_EQ(s.GetCount(), 1);
             EXPECT_EQ(s.GetName(0), QString());
             EXPECT_EQ(s.GetObject(0)->ID, -1);
             EXPECT_TRUE(s.GetObject(0)->LayerName.isEmpty());
             EXPECT_FALSE(s.GetObject(0)->Entity);
             EXPECT_EQ(s.GetObject(0)->ParamCount(), 0);
             EXPECT_EQ(s.SelectedIndex, -1);
             // The loop sets the flag to false before reading, so true here is a default assigned
             // by the importer and not a leftover.
             EXPECT_TRUE(s.Visible);
         }},
        {"index values are ignored: document order counts",
         "<page selected_index=\"7\"><scene_object index=\"9\" name=\"B\"/><junk/><scene_object index=\"1\" name=\"A\"/>"
         "<Scene_Object name=\"C\"/></page>",
         [](const TKvEzScene& s) {
             // Two of the four elements count: `junk` is skipped, and so is `Scene_Object`,
             // because element names are compared with regard to case.
             ASSERT_EQ(s.GetCount(), 2);
             EXPECT_EQ(s.GetName(0), QStringLiteral("B"));
             EXPECT_EQ(s.GetName(1), QStringLiteral("A"));
             EXPECT_EQ(s.SelectedIndex, 7) << "not compared with the contents";
         }},
        {"the first child is passed over whatever its name",
         "<page><scene_object><param>a</param><param>b</param><other>c</other><param>d</param></scene_object></page>",
         [](const TKvEzScene& s) {
             // The first child has the entity's place even when it is a `param`, so "a" is lost.
             // After it, elements with another name are skipped, which leaves "b" and "d".
             ASSERT_EQ(s.GetObject(0)->ParamCount(), 2);
             EXPECT_EQ(s.GetObject(0)->GetParam(0).toString(), QStringLiteral("b"));
             EXPECT_EQ(s.GetObject(0)->GetParam(1).toString(), QStringLiteral("d"));
         }},
        {"an empty entity element gives no entity",
         "<page><scene_object id=\"3\" layer=\"LOTS\"><entity/></scene_object>"
         "<scene_object><entity type=\"4\"><stream/></entity></scene_object></page>",
         [](const TKvEzScene& s) {
             // A stream of no bytes means no entity, even with a known type such as 4, while the
             // ID and layer name of the object are still read.
             ASSERT_EQ(s.GetCount(), 2);
             EXPECT_FALSE(s.GetObject(0)->Entity);
             EXPECT_EQ(s.GetObject(0)->ID, 3);
             EXPECT_EQ(s.GetObject(0)->LayerName, QStringLiteral("LOTS"));
             EXPECT_FALSE(s.GetObject(1)->Entity);
         }},
        {"a stream child of another name counts, low eight bits", 
         "<page><scene_object><entity><stream><n>300</n><b>-1</b><n>0</n><x>256</x></stream></entity></scene_object></page>",
         [](const TKvEzScene& s) {
             // The missing type counts as 0, the empty entity. Values are cut to their low eight
             // bits: 300 gives 44, -1 gives 255 and 256 gives 0. The lowest byte of the ID comes
             // first, so the ID is 44 + 255 * 256 = 65324.
             ASSERT_TRUE(s.GetObject(0)->Entity);
             EXPECT_EQ(s.GetObject(0)->Entity->kind(), gis::Kind::Empty);
             EXPECT_EQ(s.GetObject(0)->Entity->id(), 44 + (255 << 8)) << "the bytes 44 255 0 0";
         }},
        {"declaration, whitespace and truth words",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<page visible=\"False\">\r\n  <scene_object name=\"x\"/>\r\n</page>\r\n",
         [](const TKvEzScene& s) {
             EXPECT_EQ(s.GetCount(), 1);
             EXPECT_FALSE(s.Visible);
         }},
        {"visible as a number", "<page visible=\"2\"/>", [](const TKvEzScene& s) { EXPECT_TRUE(s.Visible); }},
        {"visible 0", "<page visible=\"0\"/>", [](const TKvEzScene& s) { EXPECT_FALSE(s.Visible); }},
        {"visible true in lower case", "<page visible=\"true\"/>", [](const TKvEzScene& s) { EXPECT_TRUE(s.Visible); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKvEzScene scene;
        // The scene starts with an object and a cleared flag, so the counts in the checks also
        // show that reading replaces the old contents instead of adding to them.
        scene.AddObject(QStringLiteral("old"), std::make_unique<TKvEzObject>());
        scene.Visible = false;
        readScene(QByteArray(c.xml), scene);
        c.check(scene);
    }
}

// The stream of a 1000-point polygon written as `n` elements under a `map_object` element.
QByteArray entityDocument(int kind, const QByteArray& bytes, const char* before = "")
{
    QByteArray xml = "<page>";
    // Elements placed here come ahead of the failing object, so a test can see what the importer
    // had already added when it stopped.
    xml += before;
    xml += "<scene_object name=\"bad\"><entity type=\"" + QByteArray::number(kind) + "\"><stream>";
    // `char` may be signed; the cast keeps the written numbers within 0 to 255, as the exporter
    // writes them.
    for (const char b : bytes)
        xml += "<n>" + QByteArray::number(static_cast<unsigned char>(b)) + "</n>";
    xml += "</stream></entity></scene_object></page>";
    return xml;
}

QByteArray polygonBytes()
{
    gis::Vector points;
    for (int i = 0; i < 1000; ++i)
        points.append(i, i * 0.5);
    return gis::saveEntity(gis::Polygon(points));
}

// A polygon stream whose points count claims more points than there are bytes.
QByteArray hugeCountBytes()
{
    QByteArray bytes = gis::saveEntity(gis::Polygon(gis::Vector{{0, 0}, {1, 0}, {1, 1}}));
    // The count follows 4 + 13 + 9 = 26 bytes. A change in how ID, pen or brush are saved moves
    // it, and this offset has to move along.
    const qsizetype countAt = 4 + 13 + 9; // ID, pen, brush
    const std::int32_t huge = 0x7FFFFFFF;
    // Overwrites four bytes in place, so the stream keeps its length and only the claimed count,
    // 2147483647, disagrees with the three points present.
    bytes.replace(countAt, 4, reinterpret_cast<const char*>(&huge), 4);
    return bytes;
}

// Names the exception type a case has to end with: `XmlError` from parsing, `ConvertError` from
// turning a text into a number or truth value, `StreamError` from building the entity out of its
// bytes.
enum class Failure { Xml, Conversion, Stream };

TEST(SceneXml, MalformedDocumentsFailClearly)
{
    const char* good = "<scene_object name=\"good\"/>";
    struct Case {
        const char* name;
        QByteArray xml;
        Failure failure;
        int objectsLeft; // -1: the scene was not touched
    };
    // The counts show the order of work. The old contents go first, then objects are added one by
    // one once complete, so a bad second object leaves the good first one. A bad `selected_index`
    // or `visible` also leaves 1, as these attributes are converted after the objects. The kind is
    // checked before the bytes: kind 1000 fails even with an empty stream, which for kind 4 would
    // simply give no entity.
    const Case cases[] = {
        {"not well-formed", "<page><scene_object name=\"a\"></page>", Failure::Xml, -1},
        {"an unclosed tag", "<page><scene_object", Failure::Xml, -1},
        {"mismatched end tag", "<page><scene_object name=\"a\"/></pag>", Failure::Xml, -1},
        {"a non-numeric id", QByteArray("<page>") + good + "<scene_object id=\"1a\"/></page>", Failure::Conversion, 1},
        {"an id beyond 32 bits", "<page><scene_object id=\"4294967296\"/></page>", Failure::Conversion, 0},
        {"a non-numeric type", "<page><scene_object><entity type=\"poly\"/></scene_object></page>", Failure::Conversion, 0},
        {"a non-numeric byte", "<page><scene_object><entity type=\"0\"><stream><n>1</n><n>x</n></stream></entity></scene_object></page>",
         Failure::Conversion, 0},
        {"an empty byte", "<page><scene_object><entity><stream><n/></stream></entity></scene_object></page>", Failure::Conversion, 0},
        {"a byte beyond 64 bits", "<page><scene_object><entity><stream><n>99999999999999999999</n></stream></entity></scene_object></page>",
         Failure::Conversion, 0},
        {"a non-numeric selected index", QByteArray("<page selected_index=\"first\">") + good + "</page>", Failure::Conversion, 1},
        {"a visible flag that is no truth", QByteArray("<page visible=\"maybe\">") + good + "</page>", Failure::Conversion, 1},
        {"an unknown kind", entityDocument(99, QByteArray(4, '\0'), good), Failure::Stream, 1},
        {"a reserved kind", entityDocument(7, QByteArray(4, '\0')), Failure::Stream, 0},
        {"a negative kind", entityDocument(-1, QByteArray()), Failure::Stream, 0},
        {"an unknown kind without bytes", entityDocument(1000, QByteArray()), Failure::Stream, 0},
        {"a truncated polygon", entityDocument(4, polygonBytes().left(polygonBytes().size() - 5), good), Failure::Stream, 1},
        {"a polygon cut inside its header", entityDocument(4, polygonBytes().left(3)), Failure::Stream, 0},
        {"a points count beyond the bytes", entityDocument(4, hugeCountBytes()), Failure::Stream, 0},
        {"a group whose member length runs past the end",
         entityDocument(14, QByteArray("\0\0\0\0\1\0\0\0\5\0\0\0\xff\xff\xff\x7f", 16)), Failure::Stream, 0},
    };
    RegisterKvEntityKinds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKvEzScene scene;
        // Tells an untouched scene, which still holds this object, from one that was emptied
        // before the failure.
        scene.AddObject(QStringLiteral("before"), std::make_unique<TKvEzObject>());
        // An exception of some other type is not caught here and fails the test, so a new kind of
        // error cannot pass unnoticed.
        try {
            readScene(c.xml, scene);
            ADD_FAILURE() << "read without error";
        } catch (const forms::XmlError& e) {
            EXPECT_EQ(c.failure, Failure::Xml) << e.what();
            EXPECT_FALSE(e.message().isEmpty());
        } catch (const forms::ConvertError& e) {
            EXPECT_EQ(c.failure, Failure::Conversion) << e.what();
            EXPECT_FALSE(e.message().isEmpty());
        } catch (const gis::StreamError& e) {
            EXPECT_EQ(c.failure, Failure::Stream) << e.what();
            EXPECT_FALSE(e.message().isEmpty());
        }
        if (c.objectsLeft < 0) {
            ASSERT_EQ(scene.GetCount(), 1);
            EXPECT_EQ(scene.GetName(0), QStringLiteral("before"));
        } else {
            EXPECT_EQ(scene.GetCount(), c.objectsLeft);
            if (c.objectsLeft > 0) {
                EXPECT_EQ(scene.GetName(0), QStringLiteral("good"));
            }
        }
    }
}

TEST(SceneXml, EntityNodes)
{
    RegisterKvEntityKinds();
    EXPECT_FALSE(ReadEntityNode(nullptr));
    forms::XmlElement e(QStringLiteral("map_object"));
    // With either argument null nothing is written, not even a `type` attribute, so the element
    // stays bare.
    WriteEntityNode(&e, nullptr);
    WriteEntityNode(nullptr, nullptr);
    EXPECT_TRUE(e.attributes().isEmpty());
    EXPECT_TRUE(e.childNodes().empty());

    for (const auto& entity : everyKind()) {
        // The element's name is up to the caller: the functions fill and read `map_object` here
        // just as they do `entity` within a scene.
        forms::XmlElement node(QStringLiteral("map_object"));
        WriteEntityNode(&node, entity.get());
        EXPECT_EQ(node.attribute(QStringLiteral("type"), QString()), QString::number(entity->kind()));
        const std::unique_ptr<gis::Entity> read = ReadEntityNode(&node);
        ASSERT_TRUE(read) << entity->kind();
        EXPECT_EQ(read->kind(), entity->kind());
        EXPECT_EQ(gis::saveEntity(*read), gis::saveEntity(*entity));
        // The extent is compared as well because equal bytes alone do not show that the read
        // entity works out the same box from them.
        EXPECT_EQ(read->extent(), entity->extent()) << "kind " << entity->kind();
    }

    // An entity whose text code page 1251 cannot hold is refused, and nothing is written.
    const gis::TrueTypeText foreign({0, 0}, 1, QStringLiteral("日本"));
    forms::XmlElement node(QStringLiteral("map_object"));
    // The entity has to be saved to bytes before the element is changed; setting the type first
    // would leave an attribute behind when saving throws.
    EXPECT_THROW(WriteEntityNode(&node, &foreign), gis::StreamError);
    EXPECT_TRUE(node.attributes().isEmpty());
    EXPECT_TRUE(node.childNodes().empty());

    TKvEzScene scene;
    scene.AddObject(QStringLiteral("ok"), std::make_unique<TKvEzObject>());
    scene.AddObject(QStringLiteral("foreign"), TKvEzObject::CreateFromEntity(nullptr, 0, &foreign, {}));
    forms::XmlElement page(QStringLiteral("page"));
    // The export is not undone as a whole: the element of the object "ok" stays in the page, and
    // the object that failed adds none.
    EXPECT_THROW(TKvXMLSceneExporter().ExportScene(&page, &scene), gis::StreamError);
    EXPECT_EQ(page.childElements().size(), 1) << "the failing object left nothing half-written";

    QByteArray bytes("keep");
    // `page` has a `scene_object` child but no `stream`, so the caller's buffer must be left alone
    // and not cleared.
    ReadStreamNode(bytes, page);
    EXPECT_EQ(bytes, QByteArray("keep")) << "no stream child: the buffer stays";
}

TEST(SceneXml, AbsentArgumentsDoNothing)
{
    TKvEzScene scene;
    forms::XmlElement page(QStringLiteral("page"));
    // Both pointers are checked before the first attribute is written, so a missing scene leaves
    // the page without even `selected_index`.
    TKvXMLSceneExporter().ExportScene(nullptr, &scene);
    TKvXMLSceneExporter().ExportScene(&page, nullptr);
    TKvXMLSceneImporter().ImportScene(nullptr, &scene);
    TKvXMLSceneImporter().ImportScene(&page, nullptr);
    EXPECT_TRUE(page.attributes().isEmpty());
    EXPECT_EQ(scene.GetCount(), 0);
}

} // namespace
