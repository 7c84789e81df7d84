// The geometry storage against a real in-process database: lots saved and read back,
// failed saves, and loading the whole layer.
#include "data/uKvIB.h"
#include "kit/db/Error.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "tests/data/DataFixture.h"
#include <gtest/gtest.h>
#include <tuple>

namespace {

using datatest::DataFixture;

const QString kLots = QStringLiteral("LOTS");

// The default ID 0 has no row in LOTS, so saving such a polygon creates a new lot.
gis::Polygon polygon(const gis::Vector& points, const gis::Parts& parts = {}, int id = 0)
{
    gis::Polygon p(points);
    p.setParts(parts);
    p.setId(id);
    return p;
}

// A ring of n vertices around (cx, cy) with unrounded coordinates.
gis::Vector ring(int n, double cx, double cy)
{
    // The ring is left open: i stops at n - 1, one step before the first vertex would repeat. The
    // long fractions make a loss of digits in the database visible to the exact comparisons in the
    // tests.
    gis::Vector v;
    for (int i = 0; i < n; ++i)
        v.append(cx + 10.123456789 * std::cos(i * 2 * M_PI / n), cy + 7.000000001 * std::sin(i * 2 * M_PI / n));
    return v;
}

// Contour starts are not recorded here, so the caller must pass matching parts. Rings of 4, 5 and
// 4 vertices start at 0, 4 and 9.
gis::Vector joined(std::initializer_list<gis::Vector> parts)
{
    gis::Vector all;
    for (const gis::Vector& part : parts)
        all.append(part);
    return all;
}

// The script has to be passed through the constructor because it runs before the program's
// connections attach. The fixture is declared before the storage, so it is built first and
// destroyed last, and the connection outlives the storage that was given it.
struct StorageTest : ::testing::Test {
    explicit StorageTest(const QString& script = QString()) : fixture(script)
    {
        storage.SetDatabase(&fixture.mainDatabase());
    }
    // The check sits here and not in the constructor because ASSERT macros return from the
    // function, which a constructor does not allow. A fatal failure in SetUp also keeps the test
    // body from running.
    void SetUp() override { ASSERT_TRUE(fixture.error().isEmpty()) << fixture.error().toStdString(); }

    // Head row, points and parts written directly, as a database prepared elsewhere holds them.
    void storeRaw(int id, int points, std::vector<int> parts = {})
    {
        // The head row goes in first and the child rows refer to its ID. Each exec commits by
        // itself, so a later call can add points to the table after those of another lot. NAME
        // counts vertices from 1, while the part numbers are written exactly as given.
        fixture.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (:ID)"), {id});
        for (int i = 0; i < points; ++i)
            fixture.exec(QStringLiteral("INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (:L, :X, :Y, :N)"),
                         {id, 100.0 * id + i, 50.0 + i * i, i + 1});
        for (int start : parts)
            fixture.exec(QStringLiteral("INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (:L, :N)"), {id, start});
    }

    DataFixture fixture;
    TKvIBStorage storage;
};

struct RoundTripCase {
    const char* what;
    gis::Vector points;
    gis::Parts parts;
};

TEST_F(StorageTest, SavedLotComesBackWithTheSamePointsAndParts)
{
    // An empty parts list must come back empty and not as {0}. The closed contour has five points,
    // the last equal to the first, and must be neither shortened nor closed again. The value 0.1 +
    // 0.2 is 0.30000000000000004 as a double, so rounding to 15 digits would show.
    const RoundTripCase cases[] = {
        {"one contour, empty parts list", ring(7, 5000.5, 3000.25), {}},
        {"three contours", joined({ring(4, 0, 0), ring(5, 100, 0), ring(4, 0, 100)}), {0, 4, 9}},
        {"a closed contour", joined({ring(4, 10, 10), gis::Vector{ring(4, 10, 10).first()}}), {}},
        {"negative and tiny coordinates", gis::Vector{{-1e-9, -2.5}, {-123456.789012345, 1e7}, {0.1 + 0.2, -0.0}}, {}},
    };
    for (const RoundTripCase& c : cases) {
        gis::Polygon lot = polygon(c.points, c.parts);
        storage.SaveEntity(kLots, lot);
        // The save writes the new ID into the polygon itself, and the loads below depend on it.
        ASSERT_GT(lot.id(), 0) << c.what;

        std::unique_ptr<gis::Polygon> one = storage.LoadEntity(kLots, lot.id());
        ASSERT_TRUE(one) << c.what;
        EXPECT_EQ(one->id(), lot.id()) << c.what;
        EXPECT_TRUE(one->points() == c.points) << c.what;
        EXPECT_EQ(one->parts(), c.parts) << c.what;

        // The table still holds the lots of the earlier cases, so the record is looked up by ID
        // and not by position.
        gis::MemoryLayer layer(kLots);
        storage.LoadLayer(kLots, layer);
        const int n = layer.findById(lot.id());
        ASSERT_GT(n, 0) << c.what;
        std::unique_ptr<gis::Entity> loaded = layer.loadEntity(n);
        const auto& back = dynamic_cast<const gis::Polygon&>(*loaded);
        EXPECT_TRUE(back.points() == c.points) << c.what;
        EXPECT_EQ(back.parts(), c.parts) << c.what;
    }
}

TEST_F(StorageTest, RowsHoldVertexNumbersAndContourStarts)
{
    gis::Polygon lot = polygon(joined({ring(4, 0, 0), ring(5, 100, 0), ring(4, 0, 100)}), {0, 4, 9});
    storage.SaveEntity(kLots, lot);
    const QList<QVariantList> points =
        fixture.rows(QStringLiteral("SELECT NAME, X, Y FROM LOTS_POINTS WHERE LOTS_ID=:ID ORDER BY ID"), {lot.id()});
    // 4 + 5 + 4 vertices. Vertex names count from 1 but contour starts from 0, so the contour with
    // start 4 begins at the vertex named 5.
    ASSERT_EQ(points.size(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(points[i][0].toInt(), i + 1);
        EXPECT_EQ(points[i][1].toDouble(), lot.points()[i].x);
        EXPECT_EQ(points[i][2].toDouble(), lot.points()[i].y);
    }
    const QList<QVariantList> parts =
        fixture.rows(QStringLiteral("SELECT NUMBER FROM LOTS_PARTS WHERE LOTS_ID=:ID ORDER BY ID"), {lot.id()});
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0][0].toInt(), 0);
    EXPECT_EQ(parts[1][0].toInt(), 4);
    EXPECT_EQ(parts[2][0].toInt(), 9);
}

TEST_F(StorageTest, NewLotTakesTheNextGeneratorValueAndASecondSaveRewritesItsRows)
{
    // A generator is raised before its value is returned, so 41 here makes the next ID 42.
    fixture.exec(QStringLiteral("SET GENERATOR LOTS_GEN TO 41"));
    gis::Polygon lot = polygon(ring(5, 0, 0), {}, -1);
    storage.SaveEntity(kLots, lot);
    EXPECT_EQ(lot.id(), 42);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS WHERE LOTS_ID=42")).toInt(), 5);
    const QList<QVariantList> before = fixture.rows(QStringLiteral("SELECT ID FROM LOTS_POINTS WHERE LOTS_ID=42"));

    lot.points() = ring(6, 1, 1);
    lot.setParts({0, 3});
    // ID 42 now has a head row, so this save keeps the ID and the single row in LOTS. The six
    // points must replace the five old ones: adding them would leave eleven.
    storage.SaveEntity(kLots, lot);
    EXPECT_EQ(lot.id(), 42);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS")).toInt(), 1);
    const QList<QVariantList> after = fixture.rows(QStringLiteral("SELECT ID FROM LOTS_POINTS WHERE LOTS_ID=42 ORDER BY ID"));
    ASSERT_EQ(after.size(), 6);
    EXPECT_GT(after.first()[0].toInt(), before.last()[0].toInt()); // deleted and inserted anew
    std::unique_ptr<gis::Polygon> back = storage.LoadEntity(kLots, 42);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->points() == ring(6, 1, 1));
    EXPECT_EQ(back->parts(), (gis::Parts{0, 3}));
}

TEST_F(StorageTest, AnIdWithoutAHeadRowBecomesANewRow)
{
    // What decides is whether LOTS has a row with this ID, not its sign: 777 is treated like 0 and
    // -1. The given number is not used for the new row either, as the last check shows.
    for (int stale : {0, -1, 777}) {
        gis::Polygon lot = polygon(ring(3, stale, 0), {}, stale);
        storage.SaveEntity(kLots, lot);
        EXPECT_NE(lot.id(), stale);
        EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS WHERE ID=:ID"), {lot.id()}).toInt(), 1);
    }
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS WHERE ID=777")).toInt(), 0);
}

TEST_F(StorageTest, CountLoadOneAndDelete)
{
    EXPECT_EQ(storage.GetCount(kLots), 0);
    EXPECT_EQ(storage.LoadEntity(kLots, 1000), nullptr);
    storeRaw(1000, 2);
    gis::Polygon lot = polygon(ring(4, 0, 0), {0, 2});
    storage.SaveEntity(kLots, lot);
    // The count is of head rows, so the lot with only two points is included, although LoadLayer
    // would leave it out.
    EXPECT_EQ(storage.GetCount(kLots), 2);

    // One polygon is returned whatever its number of vertices.
    std::unique_ptr<gis::Polygon> two = storage.LoadEntity(kLots, 1000);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->points().count(), 2);

    // The lot has four point rows and two part rows besides its head row; none may be left behind.
    storage.DeleteEntity(kLots, lot);
    EXPECT_EQ(storage.GetCount(kLots), 1);
    EXPECT_EQ(storage.LoadEntity(kLots, lot.id()), nullptr);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS WHERE LOTS_ID=:ID"), {lot.id()}).toInt(), 0);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=:ID"), {lot.id()}).toInt(), 0);
}

TEST_F(StorageTest, TableNamesMustBeNames)
{
    gis::Polygon lot = polygon(ring(3, 0, 0));
    gis::MemoryLayer layer(kLots);
    // The names are not trimmed: a trailing space alone is enough for a refusal. The error is
    // std::invalid_argument, not the db::Error of a failed statement.
    for (const QString& bad : {QStringLiteral("LOTS; DROP TABLE LOTS"), QStringLiteral(""), QStringLiteral("LOTS ")}) {
        EXPECT_THROW(storage.GetCount(bad), std::invalid_argument);
        EXPECT_THROW(storage.SaveEntity(bad, lot), std::invalid_argument);
        EXPECT_THROW(storage.LoadLayer(bad, layer), std::invalid_argument);
    }
    // This query would itself fail if the DROP in the first name had been run.
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS")).toInt(), 0);
}

using Progress = std::tuple<QString, int, int>;

TEST_F(StorageTest, LoadLayerLeavesOutWhatMakesNoPolygonAndReportsEveryId)
{
    // IDs written out of order; lot 5's points are written after lot 9's.
    storeRaw(9, 3);
    storeRaw(5, 4, {0, 2});
    storeRaw(3, 2);                 // two points: no polygon
    storeRaw(7, 3, {0, 1, 2});      // as many starts as vertices: left out
    storeRaw(8, 0);                 // no points
    storeRaw(4, 12, {0, 4, 8});

    std::vector<Progress> progress;
    // The call is recorded before the throw, so position 2 still appears in the list. The
    // exception must not end the load: positions 3 to 6 and the later lots are expected as usual.
    storage.OnProgress = [&](const QString& name, int position, int max) {
        progress.emplace_back(name, position, max);
        if (position == 2)
            throw std::runtime_error("a failing progress window");
    };
    gis::MemoryLayer layer(kLots);
    storage.LoadLayer(kLots, layer);

    std::vector<int> ids;
    for (layer.first(); !layer.eof(); layer.next())
        ids.push_back(layer.loadEntity(layer.currentRecord())->id());
    // The layer follows the order of the IDs, not the order of writing. Lots 3, 7 and 8 are
    // missing without an error.
    EXPECT_EQ(ids, (std::vector<int>{4, 5, 9}));
    const std::unique_ptr<gis::Entity> fiveCopy = layer.loadEntity(layer.findById(5));
    const auto& five = dynamic_cast<const gis::Polygon&>(*fiveCopy);
    EXPECT_EQ(five.points().count(), 4);
    // The fourth vertex has i = 3, so X = 100 * 5 + 3 = 503 and Y = 50 + 3 * 3 = 59. Points of lot
    // 9, written earlier, must not slip in.
    EXPECT_EQ(five.points()[3].x, 503.0);
    EXPECT_EQ(five.points()[3].y, 59.0);
    EXPECT_EQ(five.parts(), (gis::Parts{0, 2}));

    // The maximum is the number of head rows, so lots that are left out still advance the
    // position. The closing 100 of 100 is a fixed end mark, not a seventh row.
    const std::vector<Progress> expected = {{kLots, 1, 6}, {kLots, 2, 6}, {kLots, 3, 6}, {kLots, 4, 6},
                                            {kLots, 5, 6}, {kLots, 6, 6}, {kLots, 100, 100}};
    EXPECT_EQ(progress, expected);
}

TEST_F(StorageTest, EmptyTableReportsOnlyTheEnd)
{
    std::vector<Progress> progress;
    storage.OnProgress = [&](const QString& name, int position, int max) { progress.emplace_back(name, position, max); };
    gis::MemoryLayer layer(kLots);
    storage.LoadLayer(kLots, layer);
    EXPECT_EQ(layer.recordCount(), 0);
    // With no head rows there are no steps to report, but the end mark still comes, so a listener
    // can rely on it to finish.
    EXPECT_EQ(progress, (std::vector<Progress>{{kLots, 100, 100}}));
}

struct RefusingStorageTest : StorageTest {
    // Only a point with X equal to 666 is refused; other inserts work, which lets a test store a
    // good lot first and fail later.
    RefusingStorageTest() : StorageTest(datatest::refuseInsertScript("LOTS_POINTS", "X", "666")) {}
};

TEST_F(RefusingStorageTest, AFailedPointInsertRollsBackTheWholeSave)
{
    // A new lot: nothing of it is stored, and it keeps the ID it had.
    gis::Polygon lot = polygon(gis::Vector{{1, 1}, {2, 2}, {666, 3}, {4, 4}}, {}, 0);
    // The refused vertex is the third of four, so valid rows of the same lot must be undone with
    // it. The polygon may take its new ID only once the save has succeeded.
    EXPECT_THROW(storage.SaveEntity(kLots, lot), db::Error);
    EXPECT_EQ(lot.id(), 0);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS")).toInt(), 0);
    EXPECT_EQ(fixture.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS")).toInt(), 0);

    // An existing lot keeps its old points and parts.
    gis::Polygon stored = polygon(ring(5, 0, 0), {0, 3});
    storage.SaveEntity(kLots, stored);
    const int id = stored.id();
    // Index 4 is the last of the five vertices. The parts are emptied as well, so finding {0, 3}
    // afterwards proves that the old contour starts survived along with the old points.
    stored.points().setX(4, 666);
    stored.setParts({});
    EXPECT_THROW(storage.SaveEntity(kLots, stored), db::Error);
    EXPECT_EQ(stored.id(), id);
    std::unique_ptr<gis::Polygon> back = storage.LoadEntity(kLots, id);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->points() == ring(5, 0, 0));
    EXPECT_EQ(back->parts(), (gis::Parts{0, 3}));
}

} // namespace
