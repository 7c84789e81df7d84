// The values and map objects the reports get from the main window, for a lot of the demo town
// on a real database: every name of the three kinds, the settings' three states, districts
// with and without the wards layer, names that leave the value untouched, and the copies of
// the lot's and its block's entities.
#include "DemoLotFixture.h"
#include "kit/gis/PolyEntities.h"
#include "reports/uKvParams.h"
#include <ostream>

namespace forms {
void PrintTo(const Variant& value, std::ostream* out)
{
    *out << Variant::typeName(value.type()).toStdString() << " \"" << value.toString().toStdString() << '"';
}
} // namespace forms

namespace {

using datatest::DataFixture;
using demolot::DemoLot;
using forms::Variant;

// A value no provider gives, so that an untouched value is told from one set to unassigned.
const Variant kUntouched = Variant(QStringLiteral("untouched"));

enum class Expect {
    Text,       // the case's text ("{folder}" stands for the report folder)
    Column,     // the lot's LOTS_SEMANTIC column of the case's name
    District,   // REGIONS' column of the case's text for the lot's district, as text
    LotID,      // the lot's ID
    Untouched,  // the value stays as passed
};

struct ParamCase {
    TKvParamKind kind;
    const char* name;
    Expect expect;
    const char* text = nullptr;
};

const ParamCase paramCases[] = {
    {pkPath, "REPORT_TEMPLATE_FOLDER", Expect::Text, "/opt/kv/Шаблоны/Дело.doc"},
    {pkPath, "REPORT_TEMPLATE_LOT_DECSRIPTION", Expect::Text, "/opt/kv/Шаблоны/Описание.doc"},
    {pkPath, "REPORT_TEMPLATE_RECEIPTS", Expect::Text, "/opt/kv/Шаблоны/Расписки_Извещения.doc"},
    {pkPath, "REPORT_TEMPLATE_LOT_FORM11", Expect::Text, "/opt/kv/Шаблоны/Форма11.doc"},
    {pkPath, "REPORT_TEMPLATE_EXCEL_COORDS", Expect::Text, "/opt/kv/Шаблоны/Координаты.xls"},
    {pkPath, "LOTMAPOBJECTREPORT_TEMPLATE_DIR", Expect::Text, "/opt/kv/Шаблоны/"},
    {pkPath, "REPORTS_PATH", Expect::Text, "{folder}"},
    {pkCommon, "DATE", Expect::Text, "05.03.2024"},
    {pkCommon, "FIRM_NAME", Expect::Text, "ООО «Межа»"},
    {pkCommon, "FIRM_ADDRESS", Expect::Text, "г. Квадрум, ул. Мира, 1"},
    {pkCommon, "FIRM_BOSS_POST", Expect::Text, "Директор"},
    {pkCommon, "FIRM_BOSS_NAME", Expect::Text, "Иванов И. И."},
    {pkLot, "LOT_ID", Expect::LotID},
    {pkLot, "ADDRESS", Expect::Column},
    {pkLot, "AREA", Expect::Column},
    {pkLot, "CUSTOMER", Expect::Column},
    {pkLot, "DOCS", Expect::Column},
    {pkLot, "EXECUTOR", Expect::Column},
    {pkLot, "KADASTR_PLAN_NUMBER", Expect::Column},
    {pkLot, "LOT_DATE", Expect::Column},
    {pkLot, "LOT_KADASTR_NUMBER", Expect::Column},
    {pkLot, "LOT_NUMBER", Expect::Column},
    {pkLot, "NEIGHBOURS", Expect::Column},
    {pkLot, "NOMENCLATURE", Expect::Column},
    {pkLot, "PZ", Expect::Column},
    {pkLot, "REGION_NAME", Expect::Column},
    {pkLot, "TARGET", Expect::Column},
    {pkLot, "REGION", Expect::District, "NAME"},
    {pkLot, "REGION_1", Expect::District, "NAME_1"},
    {pkLot, "WARES", Expect::Text, "теодолит ______________, рулетка ___________________"},
    // The owner fields come to the receipts report through its own query, not from the host.
    {pkLot, "NAME", Expect::Untouched},
    {pkLot, "DOCUMENT", Expect::Untouched},
    // A column of LOTS_SEMANTIC that is no report name, a name in another letter case, and
    // names asked under another kind.
    {pkLot, "INFO", Expect::Untouched},
    {pkLot, "address", Expect::Untouched},
    {pkCommon, "ADDRESS", Expect::Untouched},
    {pkCommon, "REPORTS_PATH", Expect::Untouched},
    {pkPath, "DATE", Expect::Untouched},
    {pkPath, "FIRM_NAME", Expect::Untouched},
    {pkLot, "FIRM_NAME", Expect::Untouched},
    {pkLot, "REPORT_TEMPLATE_FOLDER", Expect::Untouched},
    {pkCommon, "LOT_ID", Expect::Untouched},
    {TKvParamKind(3), "DATE", Expect::Untouched},
    {TKvParamKind(3), "ADDRESS", Expect::Untouched},
};

TEST_F(DemoLot, EveryNameGetsItsValue)
{
    for (const ParamCase& c : paramCases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        Variant expected;
        switch (c.expect) {
        case Expect::Text:
            expected = QString::fromUtf8(c.text).replace(QStringLiteral("{folder}"), m_folder.path);
            break;
        case Expect::Column:
            expected = semantic(name, m_lotID);
            EXPECT_FALSE(expected.isNull()) << "the demo lot fills every report column";
            break;
        case Expect::District:
            expected = district(c.text, m_lotID);
            EXPECT_EQ(expected.type(), forms::VarType::String);
            break;
        case Expect::LotID:
            expected = m_lotID;
            break;
        case Expect::Untouched:
            expected = kUntouched;
            break;
        }
        EXPECT_EQ(param(c.kind, c.name, true, kUntouched), expected);
        if (c.expect != Expect::Untouched) {
            EXPECT_EQ(param(c.kind, c.name, true, Variant()), expected) << "a report passes the value unassigned";
        }
    }
}

// The names of the framework's tables are all answered under their own kind.
TEST_F(DemoLot, EveryTableNameIsAnswered)
{
    for (const TKvParam& p : CommonParams)
        EXPECT_NE(param(pkCommon, p.Name, true, kUntouched), kUntouched) << p.Name;
    for (const TKvParam& p : LotParams)
        EXPECT_NE(param(pkLot, p.Name, true, kUntouched), kUntouched) << p.Name;
    for (const char* name : OwnerParams)
        EXPECT_EQ(param(pkLot, name, true, kUntouched), kUntouched) << name;
}

TEST_F(DemoLot, WithoutTheWardsLayerDistrictsAreTheLotsRegionName)
{
    const Variant regionName = semantic(QStringLiteral("REGION_NAME"), m_lotID);
    ASSERT_EQ(regionName.type(), forms::VarType::String);
    EXPECT_EQ(param(pkLot, "REGION", false), regionName);
    EXPECT_EQ(param(pkLot, "REGION_1", false), regionName);
    // With the layer, the two forms of the district's name differ.
    EXPECT_NE(param(pkLot, "REGION", true), param(pkLot, "REGION_1", true));
}

TEST_F(DemoLot, ALotWithoutItsSemanticRowGivesNull)
{
    m_data->exec(QStringLiteral("DELETE FROM LOTS_SEMANTIC WHERE LOT_ID = :LID"), {m_lotID});
    struct Case {
        const char* name;
        bool hasRegions;
        Variant expected;
    };
    const Case cases[] = {
        {"ADDRESS", true, Variant::null()},
        {"KADASTR_PLAN_NUMBER", true, Variant::null()},
        {"REGION_NAME", true, Variant::null()},
        {"REGION", true, Variant(QString())},
        {"REGION_1", true, Variant(QString())},
        {"REGION", false, Variant::null()},
        {"REGION_1", false, Variant::null()},
        {"LOT_ID", true, Variant(m_lotID)},
        {"WARES", false, Variant("теодолит ______________, рулетка ___________________")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(param(pkLot, c.name, c.hasRegions, kUntouched), c.expected) << c.name << " " << c.hasRegions;
}

TEST_F(DemoLot, TheLotIDComesFromTheLayersRecord)
{
    // The scene's own copy may carry another ID; the record of the layer is what counts.
    TKvEzObject& object = *m_scene.GetSelected();
    object.Entity->setId(m_lotID + 1000);
    EXPECT_EQ(param(pkLot, "LOT_ID"), Variant(m_lotID));
    EXPECT_EQ(param(pkLot, "ADDRESS"), semantic(QStringLiteral("ADDRESS"), m_lotID));
    // A record without entity stands for no lot.
    lots().remove(object.ID);
    EXPECT_EQ(param(pkLot, "LOT_ID"), Variant(-1));
    EXPECT_EQ(param(pkLot, "ADDRESS"), Variant::null());
}

TEST_F(DemoLot, WithoutACurrentLotTheObjectsAreNone)
{
    m_scene.SelectedIndex = -1;
    for (const char* name : {MapObjectLot, MapObjectCadastralBlock}) {
        std::unique_ptr<gis::Entity> entity = std::make_unique<gis::Polygon>();
        KvGetReportObject(sources(), QString::fromLatin1(name), entity);
        EXPECT_EQ(entity, nullptr) << name;
    }
    EXPECT_EQ(param(pkLot, "LOT_ID"), Variant(-1));
}

TEST_F(DemoLot, TheLotObjectIsACopyOfTheScenesEntity)
{
    std::unique_ptr<gis::Entity> entity;
    KvGetReportObject(sources(), QString::fromLatin1(MapObjectLot), entity);
    ASSERT_NE(entity, nullptr);
    const auto* polygon = dynamic_cast<const gis::Polygon*>(entity.get());
    const auto& held = dynamic_cast<const gis::Polygon&>(*m_scene.GetSelected()->Entity);
    ASSERT_NE(polygon, nullptr);
    EXPECT_NE(polygon, &held);
    EXPECT_EQ(polygon->id(), m_lotID);
    EXPECT_TRUE(polygon->points() == held.points());
    EXPECT_EQ(polygon->parts(), held.parts());
}

// The block's record number in "CADASTRAL_BLOCKS" whose name is exactly Name; 0 when none.
int blockRecord(const gis::Layer& Blocks, const QString& Name)
{
    for (int n = 1; n <= Blocks.recordCount(); ++n) {
        const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(Blocks.entityAt(n));
        if (block && block->GetBlockName() == Name)
            return n;
    }
    return 0;
}

TEST_F(DemoLot, TheBlockObjectIsTheFirstBlockOfTheLotsBlockName)
{
    const QString name = semantic(QStringLiteral("KADASTR_PLAN_NUMBER"), m_lotID).toString();
    const int recNo = blockRecord(blocks(), name);
    ASSERT_GT(recNo, 0);
    const auto& original = dynamic_cast<const TEzCadastralBlockEntity&>(*blocks().entityAt(recNo));

    std::unique_ptr<gis::Entity> entity;
    KvGetReportObject(sources(), QString::fromLatin1(MapObjectCadastralBlock), entity);
    const auto* block = dynamic_cast<const TEzCadastralBlockEntity*>(entity.get());
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block, &original);
    EXPECT_EQ(block->GetBlockName(), name);
    EXPECT_TRUE(block->points() == original.points());

    // A later block of the same name is handed out only once the first one is gone.
    TEzCadastralBlockEntity twin(gis::Vector{{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    twin.SetBlockName(name);
    blocks().add(twin);
    KvGetReportObject(sources(), QString::fromLatin1(MapObjectCadastralBlock), entity);
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(dynamic_cast<const gis::Polygon&>(*entity).points() == original.points());
    blocks().remove(recNo);
    KvGetReportObject(sources(), QString::fromLatin1(MapObjectCadastralBlock), entity);
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(dynamic_cast<const gis::Polygon&>(*entity).points() == twin.points());
}

TEST_F(DemoLot, ABlockNameMatchesOnlyExactly)
{
    const QString name = semantic(QStringLiteral("KADASTR_PLAN_NUMBER"), m_lotID).toString();
    struct Case {
        const char* what;
        QVariant stored;
        bool found;
    };
    const Case cases[] = {
        {"the block's own name", name, true},
        {"a trailing blank", name + u' ', false},
        {"a leading blank", u' ' + name, false},
        {"a name no block has", QStringLiteral("99:99:9999999"), false},
        {"no block number", QVariant(), false},
    };
    for (const Case& c : cases) {
        m_data->exec(QStringLiteral("UPDATE LOTS_SEMANTIC SET KADASTR_PLAN_NUMBER = :K WHERE LOT_ID = :LID"),
                     {c.stored, m_lotID});
        std::unique_ptr<gis::Entity> entity = std::make_unique<gis::Polygon>();
        KvGetReportObject(sources(), QString::fromLatin1(MapObjectCadastralBlock), entity);
        EXPECT_EQ(entity != nullptr, c.found) << c.what;
    }
}

TEST_F(DemoLot, OtherObjectNamesGiveNone)
{
    for (const char* name : {"MAP_OBJECT_STREET", "map_object_lot", "", "LOT_ID"}) {
        std::unique_ptr<gis::Entity> entity = std::make_unique<gis::Polygon>();
        KvGetReportObject(sources(), QString::fromLatin1(name), entity);
        EXPECT_EQ(entity, nullptr) << name;
    }
}

// Settings values keep their three states: a missing key gives an unassigned value, a key
// without text Null; the template paths take the folder's text, empty for both, as stored.
struct SettingsCase {
    const char* what;
    const char* sections; // the REPORTS, COMMON and FIRM sections of the file
    TKvParamKind kind;
    const char* name;
    Variant expected;
};

const SettingsCase settingsCases[] = {
    {"a folder without its closing separator", "<section name=\"REPORTS\"><key name=\"TMPL_DIR\">/opt/kv/Шаблоны</key></section>",
     pkPath, "REPORT_TEMPLATE_RECEIPTS", Variant("/opt/kv/ШаблоныРасписки_Извещения.doc")},
    {"a folder without text", "<section name=\"REPORTS\"><key name=\"TMPL_DIR\"/></section>", pkPath,
     "REPORT_TEMPLATE_FOLDER", Variant("Дело.doc")},
    {"a folder without text", "<section name=\"REPORTS\"><key name=\"TMPL_DIR\"/></section>", pkPath,
     "LOTMAPOBJECTREPORT_TEMPLATE_DIR", Variant::null()},
    {"no folder key", "<section name=\"REPORTS\"/>", pkPath, "REPORT_TEMPLATE_EXCEL_COORDS", Variant("Координаты.xls")},
    {"no folder key", "<section name=\"REPORTS\"/>", pkPath, "LOTMAPOBJECTREPORT_TEMPLATE_DIR", Variant()},
    {"no REPORTS section", "", pkPath, "LOTMAPOBJECTREPORT_TEMPLATE_DIR", Variant()},
    {"a key name in another letter case", "<section name=\"REPORTS\"><key name=\"tmpl_dir\">/x/</key></section>", pkPath,
     "REPORT_TEMPLATE_LOT_FORM11", Variant("Форма11.doc")},
    {"a report folder without text", "<section name=\"COMMON\"><key name=\"REPORT_PATH\"/></section>", pkPath,
     "REPORTS_PATH", Variant::null()},
    {"no report folder", "<section name=\"COMMON\"/>", pkPath, "REPORTS_PATH", Variant()},
    {"a firm name without text", "<section name=\"FIRM\"><key name=\"NAME\"/></section>", pkCommon, "FIRM_NAME",
     Variant::null()},
    {"no FIRM section", "", pkCommon, "FIRM_BOSS_NAME", Variant()},
    {"the generator's ADDRESS key is not the firm's address",
     "<section name=\"FIRM\"><key name=\"ADDRESS\">ул. Ленина</key></section>", pkCommon, "FIRM_ADDRESS", Variant()},
};

TEST(ReportSettingsValues, KeepTheirThreeStates)
{
    for (const SettingsCase& c : settingsCases) {
        settingstest::Screen screen;
        settingstest::ProgramFolder folder;
        folder.write(settingstest::settingsText(
            QStringLiteral("<section name=\"DATABASE\"><key name=\"PATH\">/db</key><key name=\"USER\">U</key>"
                           "<key name=\"PASSWORD\">P</key></section>")
            + QString::fromUtf8(c.sections)));
        const settingstest::LoadedStore store(folder.settings);
        TKvReportSources sources;
        sources.Settings = &*store;
        Variant value = kUntouched;
        KvGetReportParam(sources, c.kind, QString::fromLatin1(c.name), value);
        EXPECT_EQ(value, c.expected) << c.what << ": " << c.name;
    }
}

TEST(ReportDateValue, IsTodayAsDayMonthYear)
{
    TKvReportSources sources;
    for (const QDate day : {QDate(2024, 12, 31), QDate(2001, 1, 2)}) {
        sources.Today = day;
        Variant value;
        KvGetReportParam(sources, pkCommon, QStringLiteral("DATE"), value);
        EXPECT_EQ(value, Variant(day.toString(QStringLiteral("dd.MM.yyyy"))));
    }
    sources.Today = QDate();
    Variant value;
    KvGetReportParam(sources, pkCommon, QStringLiteral("DATE"), value);
    const QDate today = QDate::fromString(value.toString(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_LE(std::abs(today.daysTo(QDate::currentDate())), 1) << value.toString().toStdString();
}

} // namespace
