// The virtual data set over the point table's controller: which row an insert, append, delete,
// edit or cancel leaves where, what reads return while a row is edited, a missing controller,
// bookmarks and the cursor limits.
#include "RecordsTestSupport.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "tests/support/CaseName.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using recordstest::PointTable;

namespace {

// Insert, Append and Edit write X = 99 and post it. The last three also write 99 but drop it, so
// 99 must not show up in their expected rows.
enum class Op { Insert, Append, Delete, Edit, CancelInsert, CancelEdit, CloseDuringInsert };

struct RowCase {
    const char* name;
    int rows;       // points 1 .. rows with X = 1, 2, ...
    int current;    // the current row before the operation
    Op op;
    std::vector<double> expected;
    int expectedRecNo; // 0: the data set is empty afterwards
};

// An inserted row takes the place of the current one: with current row 3, 99 becomes row 3 and the
// old row 3 becomes row 4. A delete steps back one row, from 3 to 2, but not below 1 while rows
// remain. Closing drops the pending row, and the reopened data set starts at row 1 instead of
// returning to row 3.
const RowCase rowCases[] = {
    {"insert before the current row", 5, 3, Op::Insert, {1, 2, 99, 3, 4, 5}, 3},
    {"insert before the first row", 5, 1, Op::Insert, {99, 1, 2, 3, 4, 5}, 1},
    {"insert before the last row", 5, 5, Op::Insert, {1, 2, 3, 4, 99, 5}, 5},
    {"append after the last row", 5, 3, Op::Append, {1, 2, 3, 4, 5, 99}, 6},
    {"insert into an empty table", 0, 0, Op::Insert, {99}, 1},
    {"append to an empty table", 0, 0, Op::Append, {99}, 1},
    {"delete moves to the previous row", 5, 3, Op::Delete, {1, 2, 4, 5}, 2},
    {"delete the first row: the new first row", 5, 1, Op::Delete, {2, 3, 4, 5}, 1},
    {"delete the last row: the new last row", 5, 5, Op::Delete, {1, 2, 3, 4}, 4},
    {"delete the only row: empty", 1, 1, Op::Delete, {}, 0},
    {"edit writes the current row", 5, 2, Op::Edit, {1, 99, 3, 4, 5}, 2},
    {"cancel an insertion", 5, 3, Op::CancelInsert, {1, 2, 3, 4, 5}, 3},
    {"cancel an edit", 5, 4, Op::CancelEdit, {1, 2, 3, 4, 5}, 4},
    {"close cancels a pending row", 5, 3, Op::CloseDuringInsert, {1, 2, 3, 4, 5}, 1},
};

class KvDataSetRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(KvDataSetRows, LeaveTheRowsAndTheCursorAsThePlatformDid)
{
    const RowCase& c = GetParam();
    PointTable table;
    // The points are put straight into the controller's list, past the data set, so it is closed
    // meanwhile and sees them when it opens.
    table.dataSet.close();
    table.controller.LoadFromVector(nullptr);
    for (int i = 1; i <= c.rows; ++i) {
        auto point = std::make_unique<TKvPoint>();
        point->X = i;
        table.controller.PointList().Add(std::move(point));
    }
    table.dataSet.open();
    if (c.current > 0)
        table.dataSet.setRecNo(c.current);
    // Taken after the open because the field belongs to that opening. CloseDuringInsert must not
    // touch x after its close.
    forms::Field& x = table.field("X");

    switch (c.op) {
    case Op::Insert:
        table.dataSet.insert();
        x.setAsFloat(99);
        table.dataSet.post();
        break;
    case Op::Append:
        table.dataSet.append();
        x.setAsFloat(99);
        table.dataSet.post();
        break;
    case Op::Delete:
        table.dataSet.remove();
        break;
    case Op::Edit:
        table.dataSet.edit();
        x.setAsFloat(99);
        table.dataSet.post();
        break;
    case Op::CancelInsert:
        table.dataSet.insert();
        x.setAsFloat(99);
        table.dataSet.cancel();
        break;
    case Op::CancelEdit:
        table.dataSet.edit();
        x.setAsFloat(99);
        table.dataSet.cancel();
        break;
    case Op::CloseDuringInsert:
        table.dataSet.insert();
        x.setAsFloat(99);
        // No post comes first: the close itself has to discard the row being inserted.
        table.dataSet.close();
        table.dataSet.open();
        break;
    }

    EXPECT_EQ(table.xs(), c.expected);
    EXPECT_EQ(table.dataSet.recordCount(), int(c.expected.size()));
    if (c.expectedRecNo == 0) {
        EXPECT_TRUE(table.dataSet.isEmpty());
    } else {
        EXPECT_EQ(table.dataSet.recNo(), c.expectedRecNo);
        // Numbers follow the position in the table, so they must be right again after rows have
        // moved.
        EXPECT_EQ(table.field("Number").asInteger(), c.expectedRecNo);
        // Reopening made the fields anew: look the field up again.
        EXPECT_DOUBLE_EQ(table.field("X").asFloat(), c.expected[std::size_t(c.expectedRecNo - 1)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KvDataSetRows, ::testing::ValuesIn(rowCases), testsupport::CaseName());

TEST(KvDataSet, ReadsDuringAnEditReturnTheEditRow)
{
    PointTable table;
    table.load({{0, 0}, {3, 4}, {3, 0}});
    table.dataSet.setRecNo(2);

    // Editing: the row shows the values typed so far; the others keep theirs.
    table.dataSet.edit();
    table.field("X").setAsFloat(30);
    EXPECT_DOUBLE_EQ(table.field("X").asFloat(), 30);
    EXPECT_DOUBLE_EQ(table.field("Y").asFloat(), 4);
    // Reading by record number also gives the typed value for the row under edit, not just reading
    // through the current record. Row 3 still comes from the stored points.
    EXPECT_DOUBLE_EQ(table.dataSet.readFieldAt(2, table.field("X")).toDouble(), 30);
    EXPECT_DOUBLE_EQ(table.dataSet.readFieldAt(3, table.field("X")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(table.point(2).X, 3) << "the ring itself is untouched until the post";
    // Afterwards X reads 3 again, the value that the stored point kept all along.
    table.dataSet.cancel();
    EXPECT_DOUBLE_EQ(table.field("X").asFloat(), 3);

    // Inserting: the new row reads the edit row, numbered 0 with no side until it is posted.
    table.dataSet.insert();
    EXPECT_EQ(table.field("Number").asInteger(), 0);
    EXPECT_DOUBLE_EQ(table.field("X").asFloat(), 0);
    table.field("Y").setAsFloat(7);
    EXPECT_DOUBLE_EQ(table.field("Y").asFloat(), 7);
    EXPECT_DOUBLE_EQ(table.field("Length").asFloat(), 0);
    EXPECT_EQ(table.field("Azimuth").asString(), QStringLiteral("0°  0'  0\""));
    // The row that the insertion pushes down still reads its own values.
    EXPECT_DOUBLE_EQ(table.dataSet.readFieldAt(2, table.field("Y")).toDouble(), 4);
    // Until this post, record number 2 still meant the old point (3, 4). Now the new row with Y =
    // 7 holds that place, and its number changes from 0 to 2.
    table.dataSet.post();
    EXPECT_EQ(table.field("Number").asInteger(), 2);
    EXPECT_DOUBLE_EQ(table.field("Y").asFloat(), 7);
}

TEST(KvDataSet, EmptyTable)
{
    PointTable table;
    // An empty table opens normally and reads give no value, even for record 1. Deleting is
    // different: it throws instead of being ignored.
    table.load({});
    EXPECT_TRUE(table.dataSet.isEmpty());
    EXPECT_EQ(table.dataSet.recordCount(), 0);
    EXPECT_TRUE(table.field("X").isNull());
    EXPECT_TRUE(table.dataSet.readFieldAt(1, table.field("X")).isUnassigned());
    EXPECT_THROW(table.dataSet.remove(), forms::DataSetError);
}

TEST(KvDataSet, SetRecNoOutsideTheRowsDoesNothing)
{
    PointTable table;
    table.load({{1, 0}, {2, 0}, {3, 0}});
    table.dataSet.setRecNo(2);
    // 0 and 4 lie just outside the valid range 1 to 3. Such a request is dropped and not clamped:
    // 4 leaves the cursor on row 2 and does not move it to row 3.
    for (int recNo : {0, -1, 4, 100}) {
        table.dataSet.setRecNo(recNo);
        EXPECT_EQ(table.dataSet.recNo(), 2) << recNo;
    }
}

TEST(KvDataSet, WithoutControllerTheDataAccessErrorsNameTheHandler)
{
    TKvDataSet dataSet;
    // The test catches the error itself because EXPECT_THROW checks the type but not the message.
    // The text matters here: opening names OnGetRecordCount, while deleting below names
    // PerformGetRecordCount.
    try {
        dataSet.open();
        FAIL() << "opened without a controller";
    } catch (const forms::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Для работы с TKvDataSet требуется задать обработчик события OnGetRecordCount!"));
    }
    EXPECT_FALSE(dataSet.isActive());

    PointTable table;
    table.load({{1, 0}, {2, 0}});
    // The data set is already open when it loses its controller, so this reaches the error of the
    // delete and not that of the open.
    table.dataSet.SetController(nullptr);
    EXPECT_FALSE(table.dataSet.canModify());
    try {
        table.dataSet.remove();
        FAIL() << "deleted without a controller";
    } catch (const forms::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Для работы с TKvDataSet требуется задать обработчик события PerformGetRecordCount!"));
    }
    EXPECT_EQ(table.controller.GetRecordCount(), 2) << "no row went";
}

TEST(KvDataSet, ADestroyedControllerUnbindsItself)
{
    TKvDataSet dataSet;
    {
        // The controller dies at the end of this block while the data set lives on. Its pointer
        // must be cleared by then, or the open below would call into a destroyed object.
        TKvPointSetController controller;
        dataSet.SetController(&controller);
        EXPECT_EQ(dataSet.Controller(), &controller);
    }
    EXPECT_EQ(dataSet.Controller(), nullptr);
    EXPECT_THROW(dataSet.open(), forms::DataSetError);
}

TEST(KvDataSet, BookmarksFollowTheirPoint)
{
    PointTable table;
    table.load({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    table.dataSet.setRecNo(3);
    const QByteArray third = table.dataSet.bookmark();
    // The bookmark holds 9 bytes, a '$' and eight more, while bookmarkSize reports 10. Code that
    // sizes a buffer must not take the two for equal.
    ASSERT_EQ(third.size(), 9);
    EXPECT_EQ(third.at(0), '$');
    EXPECT_EQ(table.dataSet.bookmarkSize(), 10);
    EXPECT_TRUE(table.dataSet.bookmarkValid(third));

    // Rows before it move it down; the bookmark still finds the same point.
    table.dataSet.setRecNo(1);
    table.dataSet.insert();
    table.field("X").setAsFloat(10);
    table.dataSet.post();
    // The bookmark was taken at row 3 and one row has gone in before it, so the cursor lands on
    // row 4.
    table.dataSet.gotoBookmark(third);
    EXPECT_EQ(table.dataSet.recNo(), 4);
    EXPECT_DOUBLE_EQ(table.field("X").asFloat(), 3);

    // Every point keeps a key of its own through the insertions.
    std::vector<std::int32_t> keys;
    for (int i = 1; i <= table.dataSet.recordCount(); ++i)
        keys.push_back(table.point(i).Key);
    // Sorting puts equal keys side by side, so adjacent_find reaching the end proves that the five
    // keys differ. Their order is not tested.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

    // The cursor still stands on the bookmarked point after gotoBookmark, so this deletes that
    // very point. The bookmark must then be invalid and not pass to a neighbouring row.
    table.dataSet.remove();
    EXPECT_FALSE(table.dataSet.bookmarkValid(third));
}

} // namespace
