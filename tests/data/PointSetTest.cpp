// The boundary point table: sides (length and directional angle to the next point) after every
// kind of change, rounding on load, paste and insert but not when a value is typed over a
// point, the closing point of a loaded vector, the axes of vectors, keys and bookmarks.
#include "RecordsTestSupport.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "map/uCommonUtils.h"
#include "tests/support/CaseName.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

using recordstest::mapVector;
using recordstest::PointTable;
using recordstest::XY;

namespace {

constexpr double pi = std::numbers::pi;

// Every point's side leads to its successor on the ring.
void expectSidesClosed(const PointTable& table)
{
    const TKvPointList& list = table.controller.PointList();
    // Index 0 is the edit row, not a point, so a list with Count() of 5 holds four points at 1 to
    // 4.
    const int n = list.Count() - 1;
    for (int i = 1; i <= n; ++i) {
        const TKvPoint& p = *list.Items(i);
        // The last point leads back to the first. A single point is its own successor, which gives
        // a side of length 0.
        const TKvPoint& next = *list.Items(i == n ? 1 : i + 1);
        // The point keeps the full length; rounding happens only when the field is read.
        EXPECT_DOUBLE_EQ(p.Length, std::hypot(next.X - p.X, next.Y - p.Y)) << "row " << i;
        EXPECT_DOUBLE_EQ(p.Azimuth, DirectionalAngle(p.X, p.Y, next.X, next.Y)) << "row " << i;
        // Angles stay in the half-open range from 0 up to, but not including, a full turn.
        EXPECT_GE(p.Azimuth, 0);
        EXPECT_LT(p.Azimuth, 2 * pi);
    }
    EXPECT_EQ(list.Items(0)->Length, 0) << "the edit row has no side";
    EXPECT_EQ(list.Items(0)->Azimuth, 0);
}

enum class Change { None, InsertBefore2, AppendRow, EditRow3, DeleteLast, DeleteFirst, DeleteMiddle };

// One change to the square and the whole table expected after it, so that a side left stale in an
// unrelated row is noticed too.
struct SideCase {
    const char* name;
    Change change;
    std::vector<XY> expected;       // the ring afterwards
    // Rounded to two decimals: 7.07 is the root of 50 and 14.14 the root of 200.
    std::vector<double> lengths;    // Length of each row as the table shows it
    // Measured from the X axis towards Y: (0,0) to (0,10) gives pi/2, and (0,10) to (10,10) gives
    // 0.
    std::vector<double> azimuths;   // radians
};

// The square (0,0) (0,10) (10,10) (10,0) in shown axes: east, north, west, south.
const SideCase sideCases[] = {
    {"loaded", Change::None, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {10, 10, 10, 10}, {pi / 2, 0, 3 * pi / 2, pi}},
    {"insert before row 2", Change::InsertBefore2, {{0, 0}, {5, 5}, {0, 10}, {10, 10}, {10, 0}},
     {7.07, 7.07, 10, 10, 10}, {pi / 4, 3 * pi / 4, 0, 3 * pi / 2, pi}},
    {"append", Change::AppendRow, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, -5}},
     {10, 10, 10, 7.07, 7.07}, {pi / 2, 0, 3 * pi / 2, 5 * pi / 4, 3 * pi / 4}},
    {"edit row 3", Change::EditRow3, {{0, 0}, {0, 10}, {20, 10}, {10, 0}},
     {10, 20, 14.14, 10}, {pi / 2, 0, 5 * pi / 4, pi}},
    {"delete the last row", Change::DeleteLast, {{0, 0}, {0, 10}, {10, 10}},
     {10, 10, 14.14}, {pi / 2, 0, 5 * pi / 4}},
    {"delete the first row", Change::DeleteFirst, {{0, 10}, {10, 10}, {10, 0}},
     {10, 10, 14.14}, {0, 3 * pi / 2, 3 * pi / 4}},
    {"delete a middle row", Change::DeleteMiddle, {{0, 0}, {10, 10}, {10, 0}},
     {14.14, 10, 10}, {pi / 4, 3 * pi / 2, pi}},
};

class PointSetSides : public ::testing::TestWithParam<SideCase> {};

// A change touches the side of the row before it as well as its own. Inserting (5,5) before row 2
// turns row 1 from length 10 at pi/2 into 7.07 at pi/4.
TEST_P(PointSetSides, FollowEveryChange)
{
    const SideCase& c = GetParam();
    PointTable table;
    table.load({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    forms::DataSet& data = table.dataSet;
    switch (c.change) {
    case Change::None: break;
    case Change::InsertBefore2:
        data.setRecNo(2);
        data.insert();
        table.field("X").setAsFloat(5);
        table.field("Y").setAsFloat(5);
        data.post();
        break;
    case Change::AppendRow:
        // The new point lands after row 4, so row 4 now leads to it and it leads back to row 1.
        data.append();
        table.field("X").setAsFloat(5);
        table.field("Y").setAsFloat(-5);
        data.post();
        break;
    case Change::EditRow3:
        data.setRecNo(3);
        data.edit();
        // Only X is typed and Y stays 10. Row 2 then grows from 10 to 20, and row 3 becomes the
        // diagonal to (10,0).
        table.field("X").setAsFloat(20);
        data.post();
        break;
    // Deleting an end row tests the wrap: here row 3 must now lead to row 1 over 14.14.
    case Change::DeleteLast: data.setRecNo(4); data.remove(); break;
    // The last row has to follow the new first point: (10,0) to (0,10) is 14.14 at 3*pi/4.
    case Change::DeleteFirst: data.setRecNo(1); data.remove(); break;
    case Change::DeleteMiddle: data.setRecNo(2); data.remove(); break;
    }

    // Fatal, because the loop below indexes the expected values by row.
    ASSERT_EQ(data.recordCount(), int(c.expected.size()));
    expectSidesClosed(table);
    for (int i = 1; i <= data.recordCount(); ++i) {
        // Fields read the current record, so the cursor is moved before each comparison.
        data.setRecNo(i);
        const std::size_t k = std::size_t(i - 1);
        EXPECT_EQ(table.field("Number").asInteger(), i);
        EXPECT_DOUBLE_EQ(table.field("X").asFloat(), c.expected[k].x) << "row " << i;
        EXPECT_DOUBLE_EQ(table.field("Y").asFloat(), c.expected[k].y) << "row " << i;
        EXPECT_DOUBLE_EQ(table.field("Length").asFloat(), c.lengths[k]) << "row " << i;
        // The Azimuth field is text cut to whole seconds, so the angle is compared on the point
        // itself.
        EXPECT_NEAR(table.point(i).Azimuth, c.azimuths[k], 1e-12) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PointSetSides, ::testing::ValuesIn(sideCases), testsupport::CaseName());

TEST(PointSet, SinglePointAndTwoPoints)
{
    PointTable table;
    table.load({{5, 5}});
    EXPECT_EQ(table.point(1).Length, 0);
    // A side of zero length has the angle pi/2, not 0, and the table shows it as 90 degrees.
    EXPECT_DOUBLE_EQ(table.point(1).Azimuth, pi / 2);
    EXPECT_EQ(table.field("Azimuth").asString(), QStringLiteral("90°  0'  0\""));

    // Loading again replaces the earlier point. The two sides run along the same line there and
    // back, so their angles differ by half a turn.
    table.load({{0, 0}, {3, 4}});
    EXPECT_DOUBLE_EQ(table.point(1).Length, 5);
    EXPECT_DOUBLE_EQ(table.point(2).Length, 5);
    EXPECT_DOUBLE_EQ(table.point(2).Azimuth - table.point(1).Azimuth, pi);
}

TEST(PointSet, AzimuthTextsAreTruncatedNeverRounded)
{
    struct Case {
        double degrees;
        const char* text;
    };
    // 359.9999 degrees is 359° 59' 59.64", shown with 59 seconds; rounding would produce 60.
    // Minutes and seconds are padded to two places with a space, degrees are not.
    const Case cases[] = {
        {0, "0°  0'  0\""},
        {45.5, "45° 30'  0\""},
        {359.9999, "359° 59' 59\""},
        {90.99999, "90° 59' 59\""},
        {123.25, "123° 15'  0\""},
    };
    PointTable table;
    table.load({{0, 0}});
    for (const Case& c : cases) {
        // The angle is written straight into the point, so only the conversion to text is tested.
        table.controller.PointList().Items(1)->Azimuth = c.degrees * pi / 180;
        EXPECT_EQ(table.field("Azimuth").asString(), QString::fromUtf8(c.text)) << c.degrees;
    }
}

// Load, Append and Insert add a point; the two TypeOver entries change one that exists.
enum class Entry { Load, Append, Insert, TypeOver, TypeOverText };

struct RoundCase {
    const char* name;
    Entry entry;
    double typed;
    double stored;
};

// Added points are stored with two decimals. Note that 0.1249 becomes 0.13, where rounding to the
// nearest value would give 0.12, so a plain rounding function is no replacement. Values typed over
// a point keep all their digits.
const RoundCase roundCases[] = {
    {"loaded", Entry::Load, 100.126, 100.13},
    {"loaded below a half", Entry::Load, 0.1249, 0.13},
    {"appended as a paste does", Entry::Append, 100.126, 100.13},
    {"inserted", Entry::Insert, 100.126, 100.13},
    {"typed over an existing point", Entry::TypeOver, 100.126, 100.126},
    {"typed as text over an existing point", Entry::TypeOverText, 100.126, 100.126},
};

class PointSetRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(PointSetRounding, OnlyWhenAPointIsAdded)
{
    const RoundCase& c = GetParam();
    // The text case below types a comma, so the separator is fixed whatever the system uses. The
    // setting outlives the table and has to be reset after the switch.
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    PointTable table;
    table.load({{1, 1}, {2, 2}});
    // The row that receives the value: 1 after a new load, 3 when appended to two points,
    // otherwise 2.
    int row = 0;
    switch (c.entry) {
    case Entry::Load:
        table.load({{c.typed, c.typed}});
        row = 1;
        break;
    case Entry::Append:
        table.dataSet.append();
        table.field("X").setAsFloat(c.typed);
        table.field("Y").setAsFloat(c.typed);
        table.dataSet.post();
        row = 3;
        break;
    case Entry::Insert:
        table.dataSet.setRecNo(2);
        table.dataSet.insert();
        table.field("X").setAsFloat(c.typed);
        table.field("Y").setAsFloat(c.typed);
        table.dataSet.post();
        row = 2;
        break;
    case Entry::TypeOver:
        table.dataSet.setRecNo(2);
        table.dataSet.edit();
        table.field("X").setAsFloat(c.typed);
        table.field("Y").setAsFloat(c.typed);
        table.dataSet.post();
        row = 2;
        break;
    case Entry::TypeOverText:
        table.dataSet.setRecNo(2);
        table.dataSet.edit();
        // The text is spelled out here and c.typed is not used, so this literal and the value in
        // the case table must be changed together.
        table.field("X").setAsString(QStringLiteral("100,126"));
        table.field("Y").setAsString(QStringLiteral("100,126"));
        table.dataSet.post();
        row = 2;
        break;
    }
    forms::setDecimalSeparatorOverride(std::nullopt);
    EXPECT_DOUBLE_EQ(table.point(row).X, c.stored);
    EXPECT_DOUBLE_EQ(table.point(row).Y, c.stored);
    // Sides are computed from the coordinates as stored, rounded or not.
    expectSidesClosed(table);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointSetRounding, ::testing::ValuesIn(roundCases), testsupport::CaseName());

TEST(PointSet, LengthIsRoundedWhenReadOnly)
{
    PointTable table;
    table.load({{0, 0}, {1, 1}});
    // The point keeps the root of 2 while the field gives 1.41, so calculations that need the
    // exact length should read the point.
    EXPECT_DOUBLE_EQ(table.point(1).Length, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(table.field("Length").asFloat(), 1.41);
}

TEST(PointSet, PrecisionRoundsEveryPointAndRecomputesEverySide)
{
    PointTable table;
    // Set before the load so that all three decimals survive it; with two, 10.987 would already
    // have been rounded.
    table.controller.SetPrecision(3);
    table.load({{0.123, 0.456}, {10.987, 0.001}, {5.555, 7.777}});
    // Row 0 is filled directly to show that a change of precision reaches it as well.
    table.controller.PointList().Items(0)->X = 1.26;
    EXPECT_DOUBLE_EQ(table.point(2).X, 10.987);

    // Lowering the precision rewrites the stored coordinates: 10.987 becomes 11.0 and 0.456
    // becomes 0.5.
    table.controller.SetPrecision(1);
    EXPECT_EQ(table.controller.Precision(), 1);
    const std::vector<XY> expected = {{0.1, 0.5}, {11.0, 0.0}, {5.6, 7.8}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(table.point(i).X, expected[std::size_t(i - 1)].x) << i;
        EXPECT_DOUBLE_EQ(table.point(i).Y, expected[std::size_t(i - 1)].y) << i;
    }
    EXPECT_DOUBLE_EQ(table.point(0).X, 1.3) << "the edit row is rounded too";
    expectSidesClosed(table);
    // Reopening puts the cursor on row 1, and the Length field is then read with one decimal.
    table.dataSet.close();
    table.dataSet.open();
    EXPECT_DOUBLE_EQ(table.field("Length").asFloat(), RoundTo(1, table.point(1).Length));
}

TEST(PointSet, TheClosingPointOfALoadedVector)
{
    struct Case {
        const char* name;
        std::vector<XY> points;
        int rows;
    };
    // An equal last point is dropped only when there are more than three points: five give 4 rows,
    // four give 3, but three stay 3. The comparison is exact, so a difference of 0.001 keeps the
    // point.
    const Case cases[] = {
        {"closed square of 5 points", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 4},
        {"4 points, the last equal to the first", {{0, 0}, {0, 10}, {10, 10}, {0, 0}}, 3},
        {"3 points, the last equal to the first", {{0, 0}, {0, 10}, {0, 0}}, 3},
        {"open ring", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 4},
        {"last differs in one coordinate", {{0, 0}, {0, 10}, {10, 10}, {0, 0.001}}, 4},
    };
    for (const Case& c : cases) {
        gis::Vector v;
        for (const XY& p : c.points)
            v.append(p.y, p.x);
        // The copy shows that the closing point is left out of the table only and not removed from
        // the vector passed in.
        const gis::Vector before = v;
        TKvPointSetController controller;
        controller.LoadFromVector(&v);
        EXPECT_EQ(controller.GetRecordCount(), c.rows) << c.name;
        EXPECT_EQ(v, before) << c.name << ": the caller's vector stays as it was";
    }
    TKvPointSetController controller;
    const gis::Vector v = mapVector({{1, 1}, {2, 2}});
    controller.LoadFromVector(&v);
    // A null vector is a valid argument and clears the points of the previous load.
    controller.LoadFromVector(nullptr);
    EXPECT_EQ(controller.GetRecordCount(), 0);
    EXPECT_EQ(controller.PointList().Count(), 1) << "only the edit row";
}

TEST(PointSet, VectorsSwapTheAxesBothWays)
{
    PointTable table;
    table.load({});
    table.dataSet.append();
    table.field("X").setAsFloat(10);
    table.field("Y").setAsFloat(20);
    table.dataSet.post();
    std::unique_ptr<gis::Vector> v = table.controller.ToVector();
    ASSERT_EQ(v->count(), 1);
    // The table's X is the second coordinate of a map point: X 10 and Y 20 come out as (20, 10).
    EXPECT_EQ(v->at(0), (gis::Point{20, 10}));

    // A map vector (easting, northing) comes in as X = northing, Y = easting and goes back unchanged.
    const gis::Vector square{{100, 200}, {110, 200}, {110, 210}, {100, 210}, {100, 200}};
    table.controller.LoadFromVector(&square);
    EXPECT_DOUBLE_EQ(table.point(2).X, 200);
    EXPECT_DOUBLE_EQ(table.point(2).Y, 110);
    v = table.controller.ToVector();
    // The closing point dropped on loading is not put back: five points went in and four come out,
    // so a caller that needs a closed ring must close it.
    EXPECT_EQ(*v, square.mid(0, 4));

    table.controller.LoadFromVector(nullptr);
    // An empty table gives an empty vector, not a null pointer.
    EXPECT_TRUE(table.controller.ToVector()->isEmpty());
}

TEST(PointSet, RowsAreNumberedByPosition)
{
    PointTable table;
    table.load({{1, 0}, {2, 0}, {3, 0}});
    table.dataSet.setRecNo(2);
    table.dataSet.insert();
    table.field("X").setAsFloat(9);
    table.dataSet.post();
    // The X values now run 1, 9, 2, 3, so row 3 is the former second point. Its number comes from
    // the position and is not stored with it.
    table.dataSet.setRecNo(3);
    EXPECT_EQ(table.field("Number").asInteger(), 3);
    EXPECT_DOUBLE_EQ(table.field("X").asFloat(), 2);
}

TEST(PointSet, BookmarksAndKeys)
{
    PointTable table;
    table.load({{1, 0}, {2, 0}, {3, 0}});
    TKvPointSetController& c = table.controller;
    const QString second = c.GetBookmark(2);
    // A bookmark is a dollar sign and the key as eight upper-case hex digits. The key goes through
    // an unsigned type first, so a negative one also fits in eight digits.
    EXPECT_EQ(second, QStringLiteral("$%1").arg(std::uint32_t(table.point(2).Key), 8, 16, QLatin1Char('0')).toUpper());
    EXPECT_EQ(c.BookmarkToRecNo(second), 2);
    // A well-formed key that no point holds gives -1, while text that is not a number throws.
    EXPECT_EQ(c.BookmarkToRecNo(QStringLiteral("$7FFFFFFF")), -1);
    EXPECT_THROW(c.BookmarkToRecNo(QStringLiteral("point")), forms::ConvertError);

    // A recycled buffer may name another point or none: keys stay unique, nothing fails.
    const std::int32_t firstKey = table.point(1).Key;
    // Point 2 already holds this key, so the call leaves point 1 with its own.
    c.SetBookmark(1, second);
    EXPECT_EQ(table.point(1).Key, firstKey);
    EXPECT_NO_THROW(c.SetBookmark(0, second));
    EXPECT_NO_THROW(c.SetBookmark(99, second));
    // Unlike BookmarkToRecNo, SetBookmark ignores text it cannot convert.
    EXPECT_NO_THROW(c.SetBookmark(2, QStringLiteral("no number")));
    EXPECT_EQ(c.BookmarkToRecNo(second), 2);
    // A key no point holds is taken over.
    c.SetBookmark(3, QStringLiteral("$7FFFFFFF"));
    EXPECT_EQ(c.BookmarkToRecNo(QStringLiteral("$7FFFFFFF")), 3);
}

TEST(PointSet, FieldWritesSwallowFailures)
{
    PointTable table;
    table.load({{1, 2}});
    forms::Field& x = table.field("X");
    // A row that does not exist, text that is not a number and a null are each ignored without an
    // exception, and X keeps its value.
    EXPECT_NO_THROW(table.controller.SetFieldData(99, x, 5.0));
    EXPECT_NO_THROW(table.controller.SetFieldData(1, x, forms::Variant(QStringLiteral("abc"))));
    EXPECT_NO_THROW(table.controller.SetFieldData(1, x, forms::Variant::null()));
    EXPECT_DOUBLE_EQ(table.point(1).X, 1);
    table.controller.SetFieldData(1, table.field("Length"), 5.0);
    EXPECT_EQ(table.point(1).Length, 0) << "only X and Y are written";
}

TEST(PointSet, FieldDefinitions)
{
    PointTable table;
    // The fields are defined even when the table has no points.
    table.load({});
    struct Case {
        const char* name;
        forms::FieldType type;
        int size;
        int precision;
    };
    const Case cases[] = {
        {"Number", forms::FieldType::SmallInt, 0, 0},
        {"X", forms::FieldType::Float, 0, 8},
        {"Y", forms::FieldType::Float, 0, 8},
        {"Length", forms::FieldType::Float, 0, 9},
        {"Azimuth", forms::FieldType::String, 20, 0},
    };
    // Fatal, since the loop reads five fields and five cases by index.
    ASSERT_EQ(table.dataSet.fieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const forms::Field& f = table.dataSet.field(i);
        EXPECT_EQ(f.fieldName(), QString::fromLatin1(cases[i].name));
        EXPECT_EQ(f.dataType(), cases[i].type) << cases[i].name;
        EXPECT_EQ(f.size(), cases[i].size) << cases[i].name;
        EXPECT_EQ(f.precision(), cases[i].precision) << cases[i].name;
        // Field numbers start at 1 while the index starts at 0.
        EXPECT_EQ(f.fieldNo(), i + 1);
    }
}

} // namespace
