// The demo database on a real embedded Firebird file: counts, geometry rows as the program
// reads them back, layer rows and their files, records that refer to existing rows, and the
// same tables from two builds.
#include "tests/tools/demo-town/SheetParse.h"
#include "tests/tools/demo-town/TownDatabase.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"
#include "tools/demo-town/TownLayers.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>

namespace demotown {
namespace {

using test::DatabaseReader;

// The town and its database are built once for the whole suite, because its tests only read them.
// The members are static since the suite's set-up runs before any test object exists.
// TownLayerFiles inherits this set-up but is a suite of its own, so it builds both again after or
// before this one has cleared them away.
class TownDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_town = new Town(buildTown(TownOptions{}));
        s_path = test::writeTown(*s_town, *s_dir);
    }
    static void TearDownTestSuite()
    {
        delete s_town;
        // Deleting the folder object removes the database file with it.
        delete s_dir;
    }
    static const Town& town() { return *s_town; }

    static QTemporaryDir* s_dir;
    static Town* s_town;
    static QString s_path;
};

QTemporaryDir* TownDatabase::s_dir = nullptr;
Town* TownDatabase::s_town = nullptr;
QString TownDatabase::s_path;

TEST_F(TownDatabase, RowCountsMatchTheTown)
{
    // The expected numbers come from the town in memory, so the test follows the plan when its
    // totals change.
    int points = 0, parts = 0, contours = 0, records = 0, owners = 0, blockPoints = 0;
    for (const Lot& lot : town().lots) {
        points += int(lot.points().size());
        parts += int(lot.parts().size());
        contours += int(lot.contours.size());
        // hasRecord adds 0 or 1.
        records += lot.hasRecord;
        owners += int(lot.owners.size());
    }
    for (const Block& b : town().blocks)
        blockPoints += int(b.outline.size());
    struct Case {
        const char* table;
        int expected;
    };
    // The two layer tables have fixed sizes: 5 of the 7 layers keep their files in the database,
    // and the other two have no row in LOCAL_LAYERS.
    const Case cases[] = {
        {"LOTS", int(town().lots.size())},
        {"LOTS_POINTS", points},
        {"LOTS_PARTS", parts},
        {"LOTS_CONTOURS", contours},
        {"LOTS_SEMANTIC", records},
        {"LOTS_OWNERS", owners},
        {"CADASTRAL_BLOCKS", int(town().blocks.size())},
        {"CADASTRAL_BLOCK_POINTS", blockPoints},
        {"LAYERS", 7},
        {"LOCAL_LAYERS", 5},
        {"REGIONS", int(town().districts.size())},
        {"STREETS", int(town().streets.size())},
        {"VILLAGES", int(town().villages.size())},
    };
    DatabaseReader db(s_path);
    for (const Case& c : cases)
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))), c.expected) << c.table;
    // These guard the test itself: the default town must have lots with several contours and lots
    // without a record, or the counts above would not cover those cases.
    EXPECT_EQ(town().lots.size(), 400u);
    EXPECT_GT(parts, 0);
    EXPECT_LT(records, int(town().lots.size()));
}

TEST_F(TownDatabase, EveryLotsPointsMatchItsPartsAndContourRows)
{
    DatabaseReader db(s_path);
    // Rows are grouped by lot id, and ordering by ID keeps them in stored order within a lot. A
    // lot without rows gets an empty list, which the size checks below then compare with the plan.
    std::map<int, std::vector<QStringList>> points, parts, signs;
    for (const QStringList& r : db.rows(QStringLiteral("SELECT LOTS_ID, X, Y, NAME FROM LOTS_POINTS ORDER BY LOTS_ID, ID")))
        points[r[0].toInt()].push_back(r);
    for (const QStringList& r : db.rows(QStringLiteral("SELECT LOTS_ID, NUMBER FROM LOTS_PARTS ORDER BY LOTS_ID, ID")))
        parts[r[0].toInt()].push_back(r);
    for (const QStringList& r : db.rows(QStringLiteral("SELECT LOT_ID, ID, POSITIVE FROM LOTS_CONTOURS ORDER BY LOT_ID, ID")))
        signs[r[0].toInt()].push_back(r);
    for (const Lot& lot : town().lots) {
        const std::vector<QStringList>& p = points[lot.id];
        const std::vector<Point> expected = lot.points();
        // The sizes must agree before the loop uses one index for both lists.
        ASSERT_EQ(p.size(), expected.size()) << "lot " << lot.id;
        for (std::size_t k = 0; k < p.size(); ++k) {
            // Exact equality is intended: the reader writes doubles with 17 digits, so the stored
            // value comes back unchanged.
            EXPECT_EQ(p[k][1].toDouble(), expected[k].x) << "lot " << lot.id;
            EXPECT_EQ(p[k][2].toDouble(), expected[k].y) << "lot " << lot.id;
            // NAME numbers the vertices from 1 and runs on through all contours of the lot; it
            // does not start again at a hole.
            EXPECT_EQ(p[k][3].toInt(), int(k) + 1) << "lot " << lot.id;
        }
        std::vector<int> starts;
        for (const QStringList& r : parts[lot.id])
            starts.push_back(r[1].toInt());
        // A lot of one contour may have no part rows at all, and then both lists are empty.
        EXPECT_EQ(starts, lot.parts()) << "lot " << lot.id;
        // The contours the parts mark: at least three vertices each, in vertex order.
        std::vector<int> bounds = starts.empty() ? std::vector<int>{0} : starts;
        // The total closes the last contour. A square with a square hole has starts 0 and 4 and 8
        // points, so the bounds are 0, 4, 8 and each contour has 4 vertices. Without part rows the
        // bounds are 0 and the number of points.
        bounds.push_back(int(p.size()));
        EXPECT_EQ(bounds.front(), 0);
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k)
            EXPECT_GE(bounds[k + 1] - bounds[k], 3) << "lot " << lot.id;
        const std::vector<QStringList>& s = signs[lot.id];
        // There is one contour fewer than there are bounds.
        ASSERT_EQ(s.size(), bounds.size() - 1) << "lot " << lot.id;
        // The first contour is an outer one, so a hole never opens a lot.
        EXPECT_EQ(s.front()[2], QStringLiteral("Y"));
        for (std::size_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(s[k][1].toInt(), lot.contourIds[k]);
            EXPECT_EQ(s[k][2], lot.contours[k].positive ? QStringLiteral("Y") : QStringLiteral("N"));
        }
    }
    // At least one lot must have a hole, or the 'N' branch above would never be tried.
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM LOTS_CONTOURS WHERE POSITIVE='N'")) > 0, true);
}

TEST_F(TownDatabase, LayerRowsReferToTheirFiles)
{
    DatabaseReader db(s_path);
    const QList<QStringList> layers = db.rows(QStringLiteral(
        "SELECT A.ID, A.NAME, A.LAYER_TYPE, B.LAYERS_ID, OCTET_LENGTH(B.EZD), OCTET_LENGTH(B.EZX) "
        "FROM LAYERS A LEFT JOIN LOCAL_LAYERS B ON B.LAYERS_ID=A.ID ORDER BY A.ID"));
    QStringList names;
    for (const QStringList& r : layers) {
        names << r[1];
        if (r[2] == QStringLiteral("1")) {
            EXPECT_EQ(r[3], r[0]) << r[1].toStdString();
            EXPECT_GT(r[4].toInt(), 8) << r[1].toStdString();
            EXPECT_GT(r[5].toInt(), 8) << r[1].toStdString();
        } else {
            EXPECT_EQ(r[3], QStringLiteral("<null>")) << r[1].toStdString();
        }
    }
    // Drawn and picked in this order, the last on top: the sheet grids, blocks and lots beneath
    // the districts, the town's border line and the streets, whose names the status bar shows.
    EXPECT_EQ(names, (QStringList{QStringLiteral("NET500"), QStringLiteral("NET2000"), QStringLiteral("CADASTRAL_BLOCKS"),
                                  QStringLiteral("LOTS"), QStringLiteral("CITYWARDS"), QStringLiteral("CITYBORDER"),
                                  QStringLiteral("STREETS")}));
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM LOCAL_LAYERS L WHERE NOT EXISTS (SELECT 1 FROM LAYERS A WHERE A.ID=L.LAYERS_ID AND A.LAYER_TYPE=1)")), 0);
}

// Each test has its own work folder for the unpacked files. It is a member of the fixture, so it
// outlives the layers that a test opens from it as local variables.
class TownLayerFiles : public TownDatabase {
protected:
    // The stored layer unpacked as the program does it and opened through the GIS kit.
    std::unique_ptr<gis::FileLayer> unpack(DatabaseReader& db, const QString& name)
    {
        db::Query& q = db.query(QStringLiteral("SELECT B.* FROM LOCAL_LAYERS B JOIN LAYERS A ON A.ID=B.LAYERS_ID WHERE A.NAME='%1'").arg(name));
        EXPECT_FALSE(q.isEmpty()) << name.toStdString();
        // The columns are named after the file extensions, so one loop writes the whole set of
        // files under a common base name, which is what open() takes. The query is used up here,
        // before a later call replaces it.
        for (const QString& extension : gis::FileLayer::extensions())
            db::saveToFile(q.fieldByName(extension), m_work.filePath(name + u'.' + extension));
        return gis::FileLayer::open(m_work.filePath(name));
    }
    QTemporaryDir m_work;
};

TEST_F(TownLayerFiles, DistrictsAndStreetsAreTheRecordsTheirRowsName)
{
    DatabaseReader db(s_path);
    const auto districts = unpack(db, KvLayer::CityWards);
    const QList<QStringList> regions = db.rows(QStringLiteral("SELECT UID, NAME FROM REGIONS ORDER BY ID"));
    EXPECT_EQ(districts->liveCount(), regions.size());
    for (const QStringList& r : regions) {
        const gis::Entity* e = districts->entityAt(r[0].toInt());
        ASSERT_NE(e, nullptr) << r[1].toStdString();
        EXPECT_EQ(e->kind(), gis::Kind::Polygon);
    }
    const auto streets = unpack(db, KvLayer::Streets);
    const QList<QStringList> rows = db.rows(QStringLiteral("SELECT UID, NAME FROM STREETS ORDER BY ID"));
    EXPECT_EQ(streets->liveCount(), rows.size());
    for (const QStringList& r : rows) {
        const int uid = r[0].toInt();
        const Street& planned = town().streets[std::size_t(uid - 1)];
        EXPECT_EQ(planned.name, r[1]);
        const auto* line = dynamic_cast<const gis::Polyline*>(streets->entityAt(uid));
        ASSERT_NE(line, nullptr) << r[1].toStdString();
        ASSERT_EQ(line->points().count(), int(planned.line.size()));
        for (int k = 0; k < line->points().count(); ++k) {
            EXPECT_EQ(line->points().x(k), planned.line[std::size_t(k)].x);
            EXPECT_EQ(line->points().y(k), planned.line[std::size_t(k)].y);
        }
    }
    // The border is the town's closed outline, so that it is hit on the line only.
    const auto border = unpack(db, KvLayer::CityBorder);
    EXPECT_EQ(border->liveCount(), 1);
    const auto* outline = dynamic_cast<const gis::Polyline*>(border->entityAt(1));
    ASSERT_NE(outline, nullptr);
    const gis::Vector& points = outline->points();
    ASSERT_EQ(points.count(), int(town().border.size()) + 1);
    EXPECT_EQ(points.x(0), points.x(points.count() - 1));
    EXPECT_EQ(points.y(0), points.y(points.count() - 1));
}

struct SheetRecord {
    QString label;
    Box frame;
};

// The records of a sheet layer as the searches read them: the group's first text member
// and its frame.
std::vector<SheetRecord> sheetRecords(const gis::Layer& layer)
{
    std::vector<SheetRecord> out;
    // Record numbers start at 1, and recordCount() is itself a valid number.
    for (int n = 1; n <= layer.recordCount(); ++n) {
        const auto* group = dynamic_cast<const gis::GroupEntity*>(layer.entityAt(n));
        if (!group) {
            // A fatal assertion cannot be used in a function that returns a value. The record is
            // left out instead, so the size check in the calling test may fail too.
            ADD_FAILURE() << "record " << n << " is no group";
            continue;
        }
        SheetRecord r;
        for (int m = 0; m < group->count(); ++m) {
            const gis::Entity& member = group->member(m);
            // Later texts are ignored once the label is set.
            if (member.kind() == gis::Kind::TrueTypeText && r.label.isEmpty())
                r.label = static_cast<const gis::TrueTypeText&>(member).text();
            // If a group had several rectangles, the last would give the frame.
            if (const auto* frame = dynamic_cast<const gis::Rectangle*>(&member)) {
                const gis::Box b = frame->box();
                r.frame = {b.x1, b.y1, b.x2, b.y2};
            }
        }
        out.push_back(r);
    }
    return out;
}

TEST_F(TownLayerFiles, SheetLabelsNameTheirFrames)
{
    DatabaseReader db(s_path);
    struct Case {
        QString layer;
        double size;
        const std::vector<Sheet>* planned;
        std::optional<test::Corner> (*parse)(const QString&);
    };
    const Case cases[] = {
        {KvLayer::Net500, 250, &town().sheets500, &test::parseSheet500},
        {KvLayer::Net2000, 1000, &town().sheets2000, &test::parseSheet2000},
    };
    for (const Case& c : cases) {
        const auto layer = unpack(db, c.layer);
        const std::vector<SheetRecord> records = sheetRecords(*layer);
        ASSERT_EQ(records.size(), c.planned->size()) << c.layer.toStdString();
        for (std::size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].label, (*c.planned)[k].name);
            const std::optional<test::Corner> corner = c.parse(records[k].label);
            ASSERT_TRUE(corner) << records[k].label.toStdString();
            EXPECT_EQ(records[k].frame, (Box{double(corner->east), corner->north - c.size, corner->east + c.size, double(corner->north)}))
                << records[k].label.toStdString();
        }
    }
}

TEST_F(TownLayerFiles, NomenclatureNamesTheSheetsOfTheLayerThatTheLotMeets)
{
    DatabaseReader db(s_path);
    const std::vector<SheetRecord> sheets = sheetRecords(*unpack(db, KvLayer::Net500));
    std::map<int, std::vector<Point>> points;
    std::map<int, std::vector<int>> parts;
    for (const QStringList& r : db.rows(QStringLiteral("SELECT LOTS_ID, X, Y FROM LOTS_POINTS ORDER BY LOTS_ID, ID")))
        points[r[0].toInt()].push_back({r[1].toDouble(), r[2].toDouble()});
    for (const QStringList& r : db.rows(QStringLiteral("SELECT LOTS_ID, NUMBER FROM LOTS_PARTS ORDER BY LOTS_ID, ID")))
        parts[r[0].toInt()].push_back(r[1].toInt());
    const QList<QStringList> records = db.rows(QStringLiteral("SELECT LOT_ID, NOMENCLATURE FROM LOTS_SEMANTIC ORDER BY LOT_ID"));
    ASSERT_FALSE(records.isEmpty());
    for (const QStringList& r : records) {
        const int id = r[0].toInt();
        const std::vector<Point>& p = points[id];
        std::vector<int> starts = parts[id].empty() ? std::vector<int>{0} : parts[id];
        starts.push_back(int(p.size()));
        std::vector<Ring> rings;
        for (std::size_t k = 0; k + 1 < starts.size(); ++k)
            rings.emplace_back(p.begin() + starts[k], p.begin() + starts[k + 1]);
        QStringList names;
        for (const SheetRecord& s : sheets)
            if (ringsMeetBox(rings, s.frame))
                names << s.label;
        EXPECT_EQ(r[1], names.join(QStringLiteral(", "))) << "lot " << id;
    }
}

TEST_F(TownDatabase, RecordsReferToBlocksDistrictsAndLots)
{
    DatabaseReader db(s_path);
    struct Case {
        const char* what;
        const char* sql;
    };
    // Each statement counts the rows that break a rule, so 0 is the right answer for all of them.
    // The outline check compares only the X of the first and last vertex. Vertex numbers start at
    // 0 in each block: five vertices numbered 0 to 4 give 4 + 1 - 5 = 0, while 1 to 5 would give
    // 1.
    const Case cases[] = {
        {"block of a lot", "SELECT COUNT(*) FROM LOTS_SEMANTIC S WHERE NOT EXISTS (SELECT 1 FROM CADASTRAL_BLOCKS B WHERE B.NAME=S.KADASTR_PLAN_NUMBER)"},
        {"district of a lot", "SELECT COUNT(*) FROM LOTS_SEMANTIC S WHERE NOT EXISTS (SELECT 1 FROM REGIONS R WHERE R.ID=S.REGION_ID AND R.NAME=S.REGION_NAME)"},
        {"district of a street", "SELECT COUNT(*) FROM STREETS S WHERE NOT EXISTS (SELECT 1 FROM REGIONS R WHERE R.ID=S.REGIONS_ID)"},
        {"settlement of a street", "SELECT COUNT(*) FROM STREETS S WHERE S.VILLAGES_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM VILLAGES V WHERE V.ID=S.VILLAGES_ID)"},
        {"owner without record", "SELECT COUNT(*) FROM LOTS_OWNERS O WHERE NOT EXISTS (SELECT 1 FROM LOTS_SEMANTIC S WHERE S.LOT_ID=O.LOT_ID)"},
        {"record without address", "SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE ADDRESS IS NULL OR LOT_DATE IS NULL OR AREA IS NULL"},
        {"duplicate address", "SELECT COUNT(*) FROM (SELECT ADDRESS FROM LOTS_SEMANTIC GROUP BY ADDRESS HAVING COUNT(*) > 1)"},
        {"duplicate block name", "SELECT COUNT(*) FROM (SELECT NAME FROM CADASTRAL_BLOCKS GROUP BY NAME HAVING COUNT(*) > 1)"},
        {"open block outline", "SELECT COUNT(*) FROM CADASTRAL_BLOCKS B WHERE (SELECT FIRST 1 X FROM CADASTRAL_BLOCK_POINTS P WHERE P.BLOCK_ID=B.ID ORDER BY P.ID) "
                               "<> (SELECT FIRST 1 X FROM CADASTRAL_BLOCK_POINTS P WHERE P.BLOCK_ID=B.ID ORDER BY P.ID DESC)"},
        {"block vertex numbers", "SELECT COUNT(*) FROM CADASTRAL_BLOCKS B WHERE (SELECT MAX(ID) + 1 - COUNT(*) FROM CADASTRAL_BLOCK_POINTS P WHERE P.BLOCK_ID=B.ID) <> 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.count(QString::fromUtf8(c.sql)), 0) << c.what;
    // The lot finder upper-cases Cyrillic text in the database.
    EXPECT_GT(db.count(QStringLiteral("SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE UPPER(ADDRESS) LIKE '%УЛ.%'")), 0);
}

TEST_F(TownDatabase, StreetListAsTheStreetsModuleReadsIt)
{
    DatabaseReader db(s_path);
    // The settlement's name is selected after all columns of the street, so it is the last text of
    // a row, and the left join makes it "<null>" for a street outside any settlement.
    const QList<QStringList> rows = db.rows(QStringLiteral(
        "SELECT A.*, B.NAME FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID ORDER BY A.NAME"));
    ASSERT_EQ(rows.size(), int(town().streets.size()));
    int inVillage = 0;
    for (const QStringList& r : rows)
        inVillage += r.last() != QStringLiteral("<null>");
    // Both kinds of street must occur, or one side of the join would go untested.
    EXPECT_GT(inVillage, 0);
    EXPECT_LT(inVillage, rows.size());
}

// A generator behind the last key would give the next new row a key already in use.
TEST_F(TownDatabase, GeneratorsStandAtTheLastKeysOfTheTown)
{
    DatabaseReader db(s_path);
    struct Case {
        const char* generator;
        const char* lastKey;
    };
    const Case cases[] = {
        {"LOTS_GEN", "SELECT MAX(ID) FROM LOTS"},
        {"LOTS_OWNERS_GEN", "SELECT MAX(ID) FROM LOTS_OWNERS"},
        {"LOTS_CONTOURS_GEN", "SELECT MAX(ID) FROM LOTS_CONTOURS"},
        {"CADASTRAL_BLOCKS_GEN", "SELECT MAX(ID) FROM CADASTRAL_BLOCKS"},
    };
    for (const Case& c : cases) {
        const int last = db.count(QString::fromLatin1(c.lastKey));
        // Rules out a match between two zeros, which would say nothing about the generator.
        EXPECT_GT(last, 0) << c.generator;
        // GEN_ID with a step of 0 reads the generator without moving it, and RDB$DATABASE has
        // exactly one row, so one number comes back.
        EXPECT_EQ(db.count(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(c.generator))), last) << c.generator;
    }
}

TEST(TownDatabaseBuilds, TwoBuildsGiveEqualTables)
{
    const QTemporaryDir dir;
    const QString first = test::writeTown(buildTown(TownOptions{}), dir, QStringLiteral("a.db"));
    const QString second = test::writeTown(buildTown(TownOptions{}), dir, QStringLiteral("b.db"));
    // The second text is the sort key. SQL promises no row order without one, and equal tables
    // could then look different. Vertex numbers repeat from block to block, so that table is
    // sorted by block first.
    const char* const tables[][2] = {
        {"LOTS", "ID"},
        {"LOTS_POINTS", "ID"},
        {"LOTS_PARTS", "ID"},
        {"LOTS_CONTOURS", "ID"},
        {"LOTS_SEMANTIC", "LOT_ID"},
        {"LOTS_OWNERS", "ID"},
        {"CADASTRAL_BLOCKS", "ID"},
        {"CADASTRAL_BLOCK_POINTS", "BLOCK_ID, ID"},
        {"LAYERS", "ID"},
        {"LOCAL_LAYERS", "LAYERS_ID"},
        {"REGIONS", "ID"},
        {"STREETS", "ID"},
        {"VILLAGES", "ID"},
    };
    std::map<QString, QList<QStringList>> dumps[2];
    for (int k = 0; k < 2; ++k) {
        // Each reader closes its database at the end of the pass, so only the texts are kept for
        // the comparison.
        DatabaseReader db(k == 0 ? first : second);
        for (const auto& t : tables)
            dumps[k][QString::fromLatin1(t[0])] =
                db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t[0]), QLatin1String(t[1])));
    }
    for (const auto& t : tables) {
        const QString name = QString::fromLatin1(t[0]);
        // Two empty tables would be equal too, so each table must have rows.
        EXPECT_FALSE(dumps[0][name].isEmpty()) << t[0];
        // Blobs are compared as hex, so the stored layer files must be the same byte for byte.
        EXPECT_EQ(dumps[0][name], dumps[1][name]) << t[0];
    }
}

} // namespace
} // namespace demotown
