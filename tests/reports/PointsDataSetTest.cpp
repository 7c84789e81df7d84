// The report point table: rows built from a lot's contours (texts as the reports print them,
// header rows for several contours), the row semantics of the record protocol, clones, row
// access and bookmarks.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/core/Numbers.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzUtils.h"
#include "reports/uKvPointsDataSet.h"
#include "tests/support/CaseName.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

// Pins the decimal comma for one test.
struct CommaSeparator {
    CommaSeparator() { forms::setDecimalSeparatorOverride(QLatin1Char(',')); }
    // Resetting in the destructor also covers a test that a failing ASSERT leaves early, so the
    // comma cannot leak into later tests.
    ~CommaSeparator() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// A lot of one square contour: map points (east, north).
gis::Polygon oneContour()
{
    // The table swaps the axes: its X column shows the north value and Y the east value, so the
    // first point appears as X 1234,50 and Y 12,30.
    return gis::Polygon(gis::Vector{{12.3, 1234.5}, {22.3, 1234.5}, {22.3, 1244.5}, {12.3, 1244.5}});
}

gis::Polygon twoContours()
{
    gis::Polygon lot;
    // Three points, then four. The unequal sizes make a mistake at the border between the contours
    // show up in the numbering.
    SetEntityParts(lot, {gis::Vector{{0, 0}, {10, 0}, {10, 10}}, gis::Vector{{20, 0}, {30, 0}, {30, 10}, {20, 10}}});
    return lot;
}

QStringList column(const TkvPointsDataSet& table, int field)
{
    QStringList out;
    // Starts at 1 because row 0 is the edit row and not a record. The size is cast to `int` to
    // match the signed row index.
    for (int row = 1; row < int(table.Rows().size()); ++row)
        out.append(table.GetRowField(row, field));
    return out;
}

// A table of rows "1" .. "count" in the number column.
void numberedRows(TkvPointsDataSet& table, int count)
{
    table.close();
    for (int i = 1; i <= count; ++i) {
        // Each record is built in edit row 0 and then stored at position i, one past the records
        // present so far. With a count of 0 the table is merely opened empty.
        table.PrepareEditRow(0);
        table.SetRowField(0, TkvPointsDataSet::fnNumber, QString::number(i));
        table.StoreEditRow(i, false);
    }
    table.open();
}

TEST(TkvPointsDataSet, OneContourGivesItsPointsAsTheReportsPrintThem)
{
    CommaSeparator comma;
    TkvPointsDataSet table;
    const gis::Polygon lot = oneContour();
    table.LoadFromEntity(&lot);
    ASSERT_EQ(table.Rows().size(), 5u) << "the edit row and four points, no header";
    EXPECT_EQ(column(table, TkvPointsDataSet::fnNumber), (QStringList{"1", "2", "3", "4"}));
    // A point's row describes the side that starts there, so the last point leads back to 1 and
    // closes the contour.
    EXPECT_EQ(column(table, TkvPointsDataSet::fnToPoint), (QStringList{"2", "3", "4", "1"}));
    // "%8.2f": two decimals, blanks in front up to 8 characters, stored untrimmed.
    EXPECT_EQ(column(table, TkvPointsDataSet::fnX), (QStringList{" 1234,50", " 1234,50", " 1244,50", " 1244,50"}));
    EXPECT_EQ(column(table, TkvPointsDataSet::fnY), (QStringList{"   12,30", "   22,30", "   22,30", "   12,30"}));
    EXPECT_EQ(column(table, TkvPointsDataSet::fnLength), (QStringList{"   10,00", "   10,00", "   10,00", "   10,00"}));
    // Azimuths run clockwise from north. The sides go east, north, west and south, which gives 90,
    // 0, 270 and 180 degrees. Padding keeps each text at 12 characters.
    EXPECT_EQ(column(table, TkvPointsDataSet::fnAzimuth),
        (QStringList{" 90°  0'  0\"", "  0°  0'  0\"", "270°  0'  0\"", "180°  0'  0\""}));

    // An open table is not refreshed; opening shows the rows, the azimuth text whole.
    table.open();
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Азимут")).asString(), QStringLiteral(" 90°  0'  0\""));
    EXPECT_EQ(table.fieldByName(QStringLiteral("X")).asString(), QStringLiteral(" 1234,50"));
    const gis::Polygon other = twoContours();
    table.LoadFromEntity(&other);
    // Three and four points plus two header rows make 9. The record count follows the new rows at
    // once, without closing and opening the table.
    EXPECT_EQ(table.recordCount(), 9);
    table.LoadFromEntity(nullptr);
    EXPECT_EQ(table.recordCount(), 9) << "no entity changes nothing";
}

TEST(TkvPointsDataSet, SeveralContoursGetHeaderRows)
{
    TkvPointsDataSet table;
    const gis::Polygon lot = twoContours();
    table.LoadFromEntity(&lot);
    // Headers carry Roman numerals and take no point number, so numbering runs on from 3 to 4
    // across the second header. The closing references stay within their contour: 3 leads to 1 and
    // 7 to 4.
    EXPECT_EQ(column(table, TkvPointsDataSet::fnNumber), (QStringList{"I", "1", "2", "3", "II", "4", "5", "6", "7"}));
    EXPECT_EQ(column(table, TkvPointsDataSet::fnToPoint), (QStringList{"", "2", "3", "1", "", "5", "6", "7", "4"}));
    // Rows 1 and 5 are the two headers; apart from the numeral they hold no text.
    for (int field : {TkvPointsDataSet::fnX, TkvPointsDataSet::fnY, TkvPointsDataSet::fnLength, TkvPointsDataSet::fnAzimuth}) {
        EXPECT_TRUE(table.GetRowField(1, field).isEmpty());
        EXPECT_TRUE(table.GetRowField(5, field).isEmpty());
    }

    // A clone copies every record, header rows too, under new keys, and is closed.
    table.open();
    const std::unique_ptr<TkvPointsDataSet> clone = table.Clone();
    EXPECT_FALSE(clone->isActive());
    ASSERT_EQ(clone->Rows().size(), table.Rows().size());
    for (std::size_t i = 1; i < table.Rows().size(); ++i) {
        EXPECT_EQ(clone->Rows()[i]->Number, table.Rows()[i]->Number);
        EXPECT_EQ(clone->Rows()[i]->Azimuth, table.Rows()[i]->Azimuth);
        // Keys identify rows for bookmarks, so a copied record must get a new one instead of
        // sharing it with its source.
        EXPECT_NE(clone->Rows()[i]->Key, table.Rows()[i]->Key);
    }
    clone->open();
    clone->remove();
    EXPECT_EQ(table.recordCount(), 9) << "the clone has rows of its own";
}

TEST(TkvPointsDataSet, FieldsAndTheirEditMask)
{
    struct Case {
        const char* name;
        int size;
    };
    // The azimuth field holds its whole text, closing quote included.
    const Case cases[] = {{"Номер", 20}, {"X", 10}, {"Y", 10}, {"Длина", 10}, {"Азимут", 12}, {"На точку", 20}};
    TkvPointsDataSet table;
    table.open();
    ASSERT_EQ(table.fieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const forms::Field& f = table.field(i);
        EXPECT_EQ(f.fieldName(), QString::fromUtf8(cases[i].name));
        EXPECT_EQ(f.dataType(), forms::FieldType::String);
        EXPECT_EQ(f.size(), cases[i].size) << cases[i].name;
        EXPECT_EQ(f.fieldNo(), i + 1);
    }
    EXPECT_EQ(table.fieldByName(QStringLiteral("Азимут")).editMask(), QStringLiteral("#90°90'90\";1;"));
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Длина")).editMask().isEmpty());
    EXPECT_EQ(table.bookmarkSize(), 10);
    table.close();
    EXPECT_EQ(table.fieldCount(), 0) << "default fields go at close";

    // Fields defined beforehand get no mask.
    TkvPointsDataSet persistent;
    persistent.addField(QStringLiteral("Азимут"), forms::FieldType::String, 12);
    persistent.open();
    EXPECT_TRUE(persistent.fieldByName(QStringLiteral("Азимут")).editMask().isEmpty());
    // It is the only field of this table but still gets number 5: the number comes from the name
    // and not from the position among the fields.
    EXPECT_EQ(persistent.fieldByName(QStringLiteral("Азимут")).fieldNo(), 5);
}

TEST(TkvPointsDataSet, EmptyTable)
{
    TkvPointsDataSet table;
    // The edit row exists from construction on, so the row list is one longer than the record
    // count.
    EXPECT_EQ(table.Rows().size(), 1u);
    table.open();
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Номер")).isNull());
    // Reading a field at a row that does not exist gives an unassigned value, whereas
    // `GetRowField` throws for such a row.
    EXPECT_TRUE(table.readFieldAt(1, table.field(0)).isUnassigned());
    try {
        // The text has the form of a bookmark, but no row holds that key. Going there raises an
        // error, while `FindByBookmark` answers an unknown key with -1.
        table.gotoBookmark(QByteArrayLiteral("$00000001"));
        FAIL() << "went to a bookmark of no row";
    } catch (const forms::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error in GetRecord()"));
    }
}

enum class Op { Insert, Append, Edit, Delete, CancelInsert, CancelEdit, CloseDuringEdit };

struct RowCase {
    const char* name;
    int rows;
    // Counts from 1, like the record numbers; 0 leaves the cursor alone and is used with empty
    // tables.
    int current;
    Op op;
    QStringList expected;
    int expectedRecNo; // 0: empty afterwards
};

// Texts equal the original row numbers, so moves are visible. Inserting at row 2 puts the new row
// there and shifts the old "2" to 3. Deleting row 2 leaves the cursor at 2, now on "3"; deleting
// row 4 of 4 has no successor and steps back to 3. Reopening after a close starts at row 1, not at
// the row being edited.
const RowCase rowCases[] = {
    {"insert before the current row", 4, 2, Op::Insert, {"1", "new", "2", "3", "4"}, 2},
    {"insert into an empty table", 0, 0, Op::Insert, {"new"}, 1},
    {"append", 4, 2, Op::Append, {"1", "2", "3", "4", "new"}, 5},
    {"append to an empty table", 0, 0, Op::Append, {"new"}, 1},
    {"edit", 4, 3, Op::Edit, {"1", "2", "new", "4"}, 3},
    {"delete a middle row: the next row moves up under the cursor", 4, 2, Op::Delete, {"1", "3", "4"}, 2},
    {"delete the last row: the new last row", 4, 4, Op::Delete, {"1", "2", "3"}, 3},
    {"delete the only row", 1, 1, Op::Delete, {}, 0},
    {"cancel an insertion", 4, 2, Op::CancelInsert, {"1", "2", "3", "4"}, 2},
    {"cancel an edit", 4, 2, Op::CancelEdit, {"1", "2", "3", "4"}, 2},
    {"close cancels a pending edit", 4, 2, Op::CloseDuringEdit, {"1", "2", "3", "4"}, 1},
};

class PointsDataSetRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(PointsDataSetRows, LeaveTheRowsAndTheCursorAsThePlatformDid)
{
    const RowCase& c = GetParam();
    TkvPointsDataSet table;
    numberedRows(table, c.rows);
    if (c.current > 0)
        table.setRecNo(c.current);
    forms::Field& number = table.fieldByName(QStringLiteral("Номер"));
    switch (c.op) {
    case Op::Insert: table.insert(); number.setAsString(QStringLiteral("new")); table.post(); break;
    case Op::Append: table.append(); number.setAsString(QStringLiteral("new")); table.post(); break;
    case Op::Edit: table.edit(); number.setAsString(QStringLiteral("new")); table.post(); break;
    case Op::Delete: table.remove(); break;
    case Op::CancelInsert: table.insert(); number.setAsString(QStringLiteral("new")); table.cancel(); break;
    case Op::CancelEdit: table.edit(); number.setAsString(QStringLiteral("new")); table.cancel(); break;
    // Closing drops the default fields, so `number` must not be used after this point; the check
    // below looks the field up again by name.
    case Op::CloseDuringEdit:
        table.edit();
        number.setAsString(QStringLiteral("new"));
        table.close();
        table.open();
        break;
    }
    // Reads the stored records and not the fields, so a value left behind in the edit row could
    // not make the result look right.
    EXPECT_EQ(column(table, TkvPointsDataSet::fnNumber), c.expected);
    if (c.expectedRecNo == 0) {
        EXPECT_TRUE(table.isEmpty());
    } else {
        EXPECT_EQ(table.recNo(), c.expectedRecNo);
        EXPECT_EQ(table.Cursor(), c.expectedRecNo);
        EXPECT_EQ(table.fieldByName(QStringLiteral("Номер")).asString(), c.expected[c.expectedRecNo - 1]);
    }
    // Helpers such as `column` take row 0 for the edit row, so it has to be there after every one
    // of these operations.
    EXPECT_EQ(table.EditRow(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointsDataSetRows, ::testing::ValuesIn(rowCases), testsupport::CaseName());

TEST(TkvPointsDataSet, ReadsDuringAnEditReturnTheEditRow)
{
    TkvPointsDataSet table;
    numberedRows(table, 3);
    table.setRecNo(2);
    table.edit();
    forms::Field& x = table.fieldByName(QStringLiteral("X"));
    EXPECT_TRUE(x.isNull()) << "an empty text reads as no value";
    x.setAsString(QStringLiteral(" 6531,20"));
    EXPECT_EQ(x.asString(), QStringLiteral(" 6531,20"));
    // Editing begins with a copy of the record: fields not yet set show the stored values.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Номер")).asString(), QStringLiteral("2"));
    EXPECT_TRUE(table.GetRowField(2, TkvPointsDataSet::fnX).isEmpty()) << "the record waits for the post";
    table.post();
    EXPECT_EQ(table.GetRowField(2, TkvPointsDataSet::fnX), QStringLiteral(" 6531,20"));

    table.insert();
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Номер")).isNull()) << "a new row starts empty";
    // During the insertion `asString` reads the empty edit row, but a read with an explicit row
    // still gets the stored record, which has not moved yet.
    EXPECT_EQ(table.readFieldAt(2, table.fieldByName(QStringLiteral("Номер"))).toString(), QStringLiteral("2"));
    table.cancel();
}

TEST(TkvPointsDataSet, SetRecNoOutsideTheRecordsLeavesTheCursor)
{
    TkvPointsDataSet table;
    numberedRows(table, 3);
    table.setRecNo(2);
    // With three records, 4 is the first number past the end. Such numbers are ignored without an
    // exception, unlike the row index of `GetRowField`.
    for (int recNo : {0, -1, 4, 1000}) {
        table.setRecNo(recNo);
        EXPECT_EQ(table.Cursor(), 2) << recNo;
        EXPECT_EQ(table.recNo(), 2) << recNo;
    }
}

TEST(TkvPointsDataSet, RowAccess)
{
    TkvPointsDataSet table;
    numberedRows(table, 2);
    // Row 3 is just past the two records. Row 0 is missing from the list because it is valid:
    // `numberedRows` writes to it.
    for (int row : {-1, 3, 100}) {
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { table.GetRowField(row, 1); }, [&] { table.SetRowField(row, 1, QStringLiteral("x")); }}) {
            try {
                call();
                ADD_FAILURE() << row;
            } catch (const forms::DataSetError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Invalid row index value!"));
            }
        }
    }
    // Field numbers run from 1 to 6. One outside that range reads as empty and is ignored on
    // writing, so a wrong field does not throw, but a wrong row does.
    EXPECT_TRUE(table.GetRowField(1, 7).isEmpty());
    EXPECT_TRUE(table.GetRowField(1, 0).isEmpty());
    table.SetRowField(1, 7, QStringLiteral("ignored"));
    table.SetRowField(2, TkvPointsDataSet::fnToPoint, QStringLiteral("1"));
    EXPECT_EQ(table.Rows()[2]->ToPoint, QStringLiteral("1"));

    // Clearing empties the texts under the same key, so bookmarks of the row keep working;
    // resetting gives a new key, which cuts them off.
    const std::int32_t key = table.Rows()[1]->Key;
    table.ClearRow(1);
    EXPECT_TRUE(table.Rows()[1]->Number.isEmpty());
    EXPECT_EQ(table.Rows()[1]->Key, key);
    table.ResetRow(1);
    EXPECT_NE(table.Rows()[1]->Key, key);
}

TEST(TkvPointsDataSet, BookmarksFollowTheirRow)
{
    TkvPointsDataSet table;
    numberedRows(table, 4);
    table.setRecNo(3);
    const QByteArray third = table.bookmark();
    // The bookmark is `$` and the key as eight upper-case hex digits, so a key of 26 would give
    // `$0000001A`. The unsigned cast keeps a negative key to eight digits instead of a minus sign.
    EXPECT_EQ(third, QStringLiteral("$%1").arg(std::uint32_t(table.Rows()[3]->Key), 8, 16, QLatin1Char('0')).toUpper().toLatin1());
    EXPECT_TRUE(table.bookmarkValid(third));
    EXPECT_EQ(table.FindByBookmark(QString::fromLatin1(third)), 3);
    EXPECT_EQ(table.FindByBookmark(QStringLiteral("no bookmark")), -1);
    EXPECT_EQ(table.FindByBookmark(QStringLiteral("$7FFFFFFF")), -1);

    // A row inserted before the first one moves the marked record from 3 to 4. The bookmark must
    // still find it, since it holds the key and not the position.
    table.setRecNo(1);
    table.insert();
    table.fieldByName(QStringLiteral("Номер")).setAsString(QStringLiteral("0"));
    table.post();
    table.gotoBookmark(third);
    EXPECT_EQ(table.recNo(), 4);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Номер")).asString(), QStringLiteral("3"));

    std::vector<std::int32_t> keys;
    // The edit row is included, so its key may not equal that of a record either. Sorting brings
    // equal keys together, where `adjacent_find` would see them.
    for (const auto& row : table.Rows())
        keys.push_back(row->Key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "every row keeps a key of its own";

    // The cursor is still on the row reached by the bookmark, so this deletes the marked record
    // and its bookmark becomes invalid.
    table.remove();
    EXPECT_FALSE(table.bookmarkValid(third));
}

} // namespace
