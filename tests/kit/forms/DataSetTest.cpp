/*
 * Pins down how a data set moves its cursor, changes state, stores rows and fires events, using a
 * list of named rows as storage. Most tests are tables: a lambda acts on a freshly opened set and
 * the outcome is compared with the expected rows, state, position, events or error. Edits and
 * insertions stay pending until post stores them, and cancel or close drops them. Record numbers
 * count from 1, while the rows vector behind them counts from 0.
 */
#include "kit/forms/core/Errors.h"
#include "tests/kit/forms/ListDataSet.h"
#include "tests/kit/forms/QtPrinters.h"
#include "tests/kit/forms/SeparatorGuard.h"
#include <gtest/gtest.h>
#include <functional>

using namespace forms;
using forms::test::ListDataSet;

namespace {

// The usual starting rows. A letter's place in the alphabet is its record number, so C is record
// 3, which makes shifted rows easy to spot.
const QStringList kFive = {"A", "B", "C", "D", "E"};

QString currentName(const DataSet& ds) { return ds.fieldByName(QStringLiteral("NAME")).asString(); }

// Works only after edit, insert or append; while browsing the write throws, which one of the
// refusal cases relies on.
void setName(DataSet& ds, const char* name) { ds.fieldByName(QStringLiteral("NAME")).setAsString(QString::fromUtf8(name)); }

} // namespace

TEST(DataSet, RowSemanticsOfInsertAppendDeleteAndCancel)
{
    struct Case {
        const char* name;
        QStringList rows;
        // Record number to start from. Zero means an empty set, where the positioning step is
        // skipped because there is no row to go to.
        int current;
        std::function<void(ListDataSet&)> act;
        QStringList expectedRows;
        int expectedRecNo; // 0: the data set is empty
        const char* expectedCurrent;
    };
    // Insert takes the current row's place: at record 3 of A to E, X becomes record 3 and C moves
    // to 4. Delete steps back, so removing C leaves B current at 2, except on row 1, where the new
    // first row takes over. Cancelling an insertion returns to the row it was started on, but
    // cancelling an append ends on the last row, 5, even when it began on 3.
    const Case cases[] = {
        {"insert before the current row", kFive, 3, [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.post(); },
         {"A", "B", "X", "C", "D", "E"}, 3, "X"},
        {"append after the last row", kFive, 3, [](ListDataSet& ds) { ds.append(); setName(ds, "X"); ds.post(); },
         {"A", "B", "C", "D", "E", "X"}, 6, "X"},
        {"insert on the first row", kFive, 1, [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.post(); },
         {"X", "A", "B", "C", "D", "E"}, 1, "X"},
        {"insert into an empty set", {}, 0, [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.post(); },
         {"X"}, 1, "X"},
        {"append to an empty set", {}, 0, [](ListDataSet& ds) { ds.append(); setName(ds, "X"); ds.post(); },
         {"X"}, 1, "X"},
        {"edit on an empty set inserts", {}, 0, [](ListDataSet& ds) { ds.edit(); setName(ds, "X"); ds.post(); },
         {"X"}, 1, "X"},
        {"edit and post in place", kFive, 2, [](ListDataSet& ds) { ds.edit(); setName(ds, "Z"); ds.post(); },
         {"A", "Z", "C", "D", "E"}, 2, "Z"},
        {"delete moves to the row before", kFive, 3, [](ListDataSet& ds) { ds.remove(); },
         {"A", "B", "D", "E"}, 2, "B"},
        {"delete of row 1 makes the new first row current", kFive, 1, [](ListDataSet& ds) { ds.remove(); },
         {"B", "C", "D", "E"}, 1, "B"},
        {"delete of the last row", kFive, 5, [](ListDataSet& ds) { ds.remove(); }, {"A", "B", "C", "D"}, 4, "D"},
        {"delete of the only row empties the set", {"A"}, 1, [](ListDataSet& ds) { ds.remove(); }, {}, 0, ""},
        {"delete while editing", kFive, 2, [](ListDataSet& ds) { ds.edit(); setName(ds, "Z"); ds.remove(); },
         {"A", "C", "D", "E"}, 1, "A"},
        {"cancel of an insertion", kFive, 3, [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.cancel(); },
         kFive, 3, "C"},
        {"cancel of an append", kFive, 3, [](ListDataSet& ds) { ds.append(); setName(ds, "X"); ds.cancel(); },
         kFive, 5, "E"},
        {"cancel of an edit", kFive, 4, [](ListDataSet& ds) { ds.edit(); setName(ds, "Z"); ds.cancel(); }, kFive, 4,
         "D"},
        {"delete in insert state cancels", kFive, 2, [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.remove(); },
         kFive, 2, "B"},
        {"moving posts a modified edit", kFive, 2, [](ListDataSet& ds) { ds.edit(); setName(ds, "Z"); ds.next(); },
         {"A", "Z", "C", "D", "E"}, 3, "C"},
        {"moving cancels an unmodified insertion", kFive, 2, [](ListDataSet& ds) { ds.insert(); ds.last(); }, kFive, 5,
         "E"},
        {"new-record defaults alone leave the row unmodified", kFive, 2,
         [](ListDataSet& ds) {
             // Values written by this handler do not count as a modification. The move to the
             // first row therefore drops the new row instead of posting Q, and the five original
             // rows remain.
             ds.onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Q")); };
             ds.append();
             ds.first();
         },
         kFive, 1, "A"},
        {"cancel after the new-record defaults", {"A"}, 1,
         [](ListDataSet& ds) {
             // Here a write follows the defaults, so R replaces Q and the row counts as modified.
             // Post stores it behind A as record 2.
             ds.onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Q")); };
             ds.append();
             setName(ds, "R");
             ds.post();
         },
         {"A", "R"}, 2, "R"},
    };
    for (const Case& c : cases) {
        ListDataSet ds(c.rows);
        ds.open();
        if (c.current > 0)
            ds.setRecNo(c.current);
        c.act(ds);
        EXPECT_EQ(ds.names(), c.expectedRows) << c.name;
        // Every case must finish in browse state, including those that leave a pending row by
        // moving or deleting rather than by an explicit post or cancel.
        EXPECT_EQ(ds.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(ds.recordCount(), c.expectedRows.size()) << c.name;
        EXPECT_EQ(ds.isEmpty(), c.expectedRecNo == 0) << c.name;
        if (c.expectedRecNo > 0) {
            EXPECT_EQ(ds.recNo(), c.expectedRecNo) << c.name;
            EXPECT_EQ(currentName(ds), QString::fromUtf8(c.expectedCurrent)) << c.name;
        } else {
            // With no rows the cursor is at both ends at once, and the fields can still be read
            // but give null.
            EXPECT_TRUE(ds.bof() && ds.eof()) << c.name;
            EXPECT_TRUE(ds.fieldByName(QStringLiteral("NAME")).isNull()) << c.name;
        }
    }
}

TEST(DataSet, CloseCancelsPendingWork)
{
    struct Case {
        const char* name;
        std::function<void(ListDataSet&)> start;
    };
    const Case cases[] = {
        {"insertion", [](ListDataSet& ds) { ds.insert(); }},
        {"append", [](ListDataSet& ds) { ds.append(); }},
        {"edit", [](ListDataSet& ds) { ds.edit(); }},
    };
    for (const Case& c : cases) {
        QStringList log; // outlives the data set, which closes again when destroyed
        ListDataSet ds(kFive);
        ds.beforeCancel = [&](DataSet&) { log << "beforeCancel"; };
        ds.beforePost = [&](DataSet&) { log << "beforePost"; };
        ds.afterClose = [&](DataSet&) { log << "afterClose"; };
        ds.open();
        // Starts away from row 1, so the check after reopening shows that the position is not
        // remembered.
        ds.setRecNo(2);
        c.start(ds);
        // Makes the pending row modified. A move such as next() would post it now, whereas close
        // must throw it away.
        setName(ds, "X");
        ds.close();
        EXPECT_EQ(ds.names(), kFive) << c.name;
        // The post handler logs as well, so its absence proves that close never tried to store the
        // row, and the order shows the cancel coming before the close completes.
        EXPECT_EQ(log, QStringList({"beforeCancel", "afterClose"})) << c.name;
        EXPECT_FALSE(ds.isActive());
        ds.open();
        EXPECT_EQ(ds.recordCount(), 5) << c.name;
        EXPECT_EQ(ds.recNo(), 1) << c.name;
    }
}

TEST(DataSet, ReadsDuringEditingReturnTheEditValues)
{
    ListDataSet ds(kFive);
    ds.open();
    ds.setRecNo(2);
    ds.edit();
    setName(ds, "Z");
    // The reference is used across the edit, the post and the insertions below; its values follow
    // the current row and state because the set stays open throughout.
    const Field& name = ds.fieldByName(QStringLiteral("NAME"));
    EXPECT_EQ(name.asString(), QStringLiteral("Z"));
    EXPECT_EQ(name.oldValue(), Variant(QStringLiteral("B")));
    // Record 2 is the one being edited, so a read by position gives the pending Z, while its
    // neighbours come from storage.
    EXPECT_EQ(ds.readFieldAt(2, name), Variant(QStringLiteral("Z")));
    EXPECT_EQ(ds.readFieldAt(1, name), Variant(QStringLiteral("A")));
    EXPECT_EQ(ds.readFieldAt(5, name), Variant(QStringLiteral("E")));
    // Positions just outside 1 to 5 give an unassigned value rather than an exception, so a caller
    // can tell them from a stored value.
    EXPECT_TRUE(ds.readFieldAt(6, name).isUnassigned());
    EXPECT_TRUE(ds.readFieldAt(0, name).isUnassigned());
    EXPECT_EQ(ds.rows[1].name, QStringLiteral("B")); // nothing stored before post
    EXPECT_EQ(name.asString(), QStringLiteral("Z"));  // a probe leaves the edit alone
    ds.post();
    EXPECT_EQ(ds.rows[1].name, QStringLiteral("Z"));

    // An insertion: the stored rows read as they are, the new row through the fields.
    ds.setRecNo(3);
    ds.insert();
    setName(ds, "N");
    // The new row will become record 3, but storage has not shifted yet. Position 3 therefore
    // still reads C, and only the field gives N.
    EXPECT_EQ(ds.pendingInsertPosition(), 3);
    EXPECT_EQ(ds.readFieldAt(3, name), Variant(QStringLiteral("C")));
    EXPECT_EQ(name.asString(), QStringLiteral("N"));
    // An inserted row has no stored version to compare with, so its old value is null.
    EXPECT_TRUE(name.oldValue().isNull());
    ds.cancel();
    EXPECT_EQ(ds.pendingInsertPosition(), -1);
    ds.append();
    // An append lands one behind the last row: five rows give position 6. Without a pending
    // insertion the value is -1.
    EXPECT_EQ(ds.pendingInsertPosition(), 6);
    ds.cancel();
}

TEST(DataSet, AfterScrollRules)
{
    struct Case {
        const char* name;
        QStringList rows;
        std::function<void(ListDataSet&)> act;
        int afterScrollCalls;
    };
    // Counts add up over the calls. In the third case setRecNo(4) and the step onto row 5 give one
    // each, and the two further next() calls add one between them, making 3. When last() has
    // reached row 5, later next() calls add nothing. Going to the current record again still
    // counts, a refused number does not, and insert followed by cancel counts twice: once onto the
    // new row and once back.
    const Case cases[] = {
        {"next", kFive, [](ListDataSet& ds) { ds.next(); }, 1},
        {"next past the last row", kFive, [](ListDataSet& ds) { ds.last(); ds.next(); ds.next(); }, 1},
        {"next onto the last row, then past it", kFive, [](ListDataSet& ds) { ds.setRecNo(4); ds.next(); ds.next(); ds.next(); }, 3},
        {"prior on the first row", kFive, [](ListDataSet& ds) { ds.prior(); }, 0},
        {"setRecNo within the rows", kFive, [](ListDataSet& ds) { ds.setRecNo(3); }, 1},
        {"setRecNo to the current row", kFive, [](ListDataSet& ds) { ds.setRecNo(1); }, 1},
        {"setRecNo refused", kFive, [](ListDataSet& ds) { ds.setRecNo(0); ds.setRecNo(6); ds.setRecNo(-1); }, 0},
        {"delete", kFive, [](ListDataSet& ds) { ds.remove(); }, 1},
        {"delete of the only row", {"A"}, [](ListDataSet& ds) { ds.remove(); }, 1},
        {"insert and post", kFive, [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.post(); }, 1},
        {"insert and cancel", kFive, [](ListDataSet& ds) { ds.insert(); ds.cancel(); }, 2},
        {"edit, post and cancel", kFive, [](ListDataSet& ds) { ds.edit(); setName(ds, "X"); ds.post(); ds.edit(); ds.cancel(); }, 0},
        {"first and last", kFive, [](ListDataSet& ds) { ds.first(); ds.last(); }, 2},
        {"next on an empty set", {}, [](ListDataSet& ds) { ds.next(); }, 0},
    };
    for (const Case& c : cases) {
        int calls = 0;
        ListDataSet ds(c.rows);
        ds.open();
        // Attached after opening, because the scroll onto the first row would otherwise add one to
        // each count.
        ds.afterScroll = [&](DataSet&) { ++calls; };
        c.act(ds);
        EXPECT_EQ(calls, c.afterScrollCalls) << c.name;
    }
    // Opening scrolls onto the first row only when there is one.
    for (const QStringList& rows : {kFive, QStringList()}) {
        int calls = 0;
        ListDataSet ds(rows);
        // Attached before opening this time, since the opening scroll is the thing being counted.
        ds.afterScroll = [&](DataSet&) { ++calls; };
        ds.open();
        EXPECT_EQ(calls, rows.isEmpty() ? 0 : 1);
    }
}

TEST(DataSet, EventOrder)
{
    struct Case {
        const char* name;
        std::function<void(ListDataSet&)> act;
        QStringList events;
    };
    // The scroll pair is interleaved with the insert pair: beforeScroll comes before the
    // new-record defaults and afterScroll follows afterInsert. Posting adds no scroll, as the
    // cursor is already on the new row. Refreshing and editing do not scroll either.
    const Case cases[] = {
        {"insert and post", [](ListDataSet& ds) { ds.insert(); setName(ds, "X"); ds.post(); },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll", "beforePost", "afterPost"}},
        {"edit and cancel", [](ListDataSet& ds) { ds.edit(); ds.cancel(); },
         {"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}},
        {"delete", [](ListDataSet& ds) { ds.remove(); },
         {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"refresh", [](ListDataSet& ds) { ds.refresh(); }, {"beforeRefresh", "afterRefresh"}},
        {"close", [](ListDataSet& ds) { ds.close(); }, {"beforeClose", "afterClose"}},
    };
    for (const Case& c : cases) {
        QStringList log; // outlives the data set, which closes again when destroyed
        ListDataSet ds(kFive);
        ds.open();
        // Builds one handler per event name. The log is captured by reference so that they all
        // append to one list in firing order.
        const auto record = [&log](const char* name) { return [&log, name](DataSet&) { log << name; }; };
        // The handlers are set after opening, so the log starts with the action under test.
        ds.beforeInsert = record("beforeInsert");
        ds.afterInsert = record("afterInsert");
        ds.beforeEdit = record("beforeEdit");
        ds.afterEdit = record("afterEdit");
        ds.beforePost = record("beforePost");
        ds.afterPost = record("afterPost");
        ds.beforeCancel = record("beforeCancel");
        ds.afterCancel = record("afterCancel");
        ds.beforeDelete = record("beforeDelete");
        ds.afterDelete = record("afterDelete");
        ds.beforeScroll = record("beforeScroll");
        ds.afterScroll = record("afterScroll");
        ds.beforeRefresh = record("beforeRefresh");
        ds.afterRefresh = record("afterRefresh");
        ds.beforeClose = record("beforeClose");
        ds.afterClose = record("afterClose");
        ds.onNewRecord = record("onNewRecord");
        c.act(ds);
        // Comparing the whole list also catches an extra or repeated event, not only a missing or
        // misplaced one.
        EXPECT_EQ(log, c.events) << c.name;
    }
}

TEST(DataSet, RefusalsLeaveTheDataSetAsItWas)
{
    struct Case {
        const char* name;
        QStringList rows;
        std::function<void(ListDataSet&)> act;
        const char* message;
        // A refusal does not always mean browse state: a failed post or field write keeps the row
        // pending, so the operator can correct it or cancel.
        DataSetState stateAfter;
    };
    const Case cases[] = {
        {"delete on an empty set", {}, [](ListDataSet& ds) { ds.remove(); }, "Операция невозможна: набор данных пуст",
         DataSetState::Browse},
        {"post while browsing", kFive, [](ListDataSet& ds) { ds.post(); },
         "Набор данных не находится в режиме редактирования или вставки", DataSetState::Browse},
        {"field write while browsing", kFive, [](ListDataSet& ds) { setName(ds, "X"); },
         "Набор данных не находится в режиме редактирования или вставки", DataSetState::Browse},
        {"required field left empty", kFive,
         [](ListDataSet& ds) {
             // The row is appended and posted with NAME still empty. Post must refuse it, stay in
             // insert state and store nothing.
             ds.fieldByName(QStringLiteral("NAME")).setRequired(true);
             ds.append();
             ds.post();
         },
         "Поле 'NAME' должно иметь значение", DataSetState::Insert},
        {"read-only field", kFive,
         [](ListDataSet& ds) {
             // Edit itself is allowed and succeeds; it is the write to the field that throws, so
             // the set remains in edit state.
             ds.fieldByName(QStringLiteral("N")).setReadOnly(true);
             ds.edit();
             ds.fieldByName(QStringLiteral("N")).setAsInteger(3);
         },
         "Поле 'N' доступно только для чтения", DataSetState::Edit},
        {"read-only data set", kFive,
         [](ListDataSet& ds) {
             // Refused on entering the insertion, before any state changes, unlike the field-level
             // refusals above.
             ds.modifiable = false;
             ds.insert();
         },
         "Набор данных доступен только для чтения", DataSetState::Browse},
        {"unknown field", kFive, [](ListDataSet& ds) { ds.fieldByName(QStringLiteral("Площадь")); },
         "Поле 'Площадь' не найдено", DataSetState::Browse},
        {"bookmark on an empty set", {}, [](ListDataSet& ds) { ds.gotoBookmark("999"); }, "Error in GetRecord()!",
         DataSetState::Browse},
    };
    for (const Case& c : cases) {
        ListDataSet ds(c.rows);
        ds.open();
        if (!c.rows.isEmpty())
            ds.setRecNo(2);
        try {
            c.act(ds);
            // Reached only when the action did not throw; a refusal jumps straight to the handler
            // below.
            ADD_FAILURE() << "no exception: " << c.name;
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.name;
        }
        EXPECT_EQ(ds.state(), c.stateAfter) << c.name;
        // Holds for the cases still in edit or insert state too, because names() lists stored rows
        // and not the pending one.
        EXPECT_EQ(ds.names(), c.rows) << c.name;
    }
    // On a set that was never opened, moving and editing throw, but asking for the count gives 0.
    ListDataSet closed(kFive);
    EXPECT_THROW(closed.next(), DataSetError);
    EXPECT_THROW(closed.edit(), DataSetError);
    EXPECT_EQ(closed.recordCount(), 0);
}

TEST(DataSet, BookmarksFollowTheirRow)
{
    ListDataSet ds(kFive);
    ds.open();
    ds.setRecNo(3);
    // Taken on C at record 3. Inserting X before A later pushes C to record 4, so a bookmark that
    // merely kept the number would land on B.
    const QByteArray mark = ds.bookmark();
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_TRUE(ds.bookmarkValid(mark));
    // An unknown bookmark can be tested without an exception; going to one on an empty set throws,
    // as the refusal cases show.
    EXPECT_FALSE(ds.bookmarkValid("nothing"));
    ds.first();
    ds.insert();
    setName(ds, "X");
    EXPECT_TRUE(ds.bookmark().isEmpty()); // an inserted row has none yet
    ds.post();
    int scrolls = 0;
    ds.afterScroll = [&](DataSet&) { ++scrolls; };
    // Jumping to a bookmark counts as a single scroll, however many rows lie between.
    ds.gotoBookmark(mark);
    EXPECT_EQ(currentName(ds), QStringLiteral("C"));
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(scrolls, 1);
    ds.close();
    EXPECT_TRUE(ds.bookmark().isEmpty());
}

TEST(DataSet, CursorFlags)
{
    ListDataSet ds(kFive);
    ds.open();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    // The result is the distance really covered, not the one requested: from record 1 only 4 steps
    // remain to record 5, and running into the end sets eof.
    EXPECT_EQ(ds.moveBy(10), 4);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 5);
    // Moving back from the end clears eof again: 5 minus 2 gives record 3, and the distance is
    // negative.
    EXPECT_EQ(ds.moveBy(-2), -2);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    ds.first();
    // Stepping back from the first row is not an error; the cursor stays on record 1 and bof
    // holds.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    int visited = 0;
    // The usual way to walk a data set. Standing on the last row does not yet set eof; the next()
    // that finds no further row does, so the fifth row is visited and the count is 5.
    for (ds.first(); !ds.eof(); ds.next())
        ++visited;
    EXPECT_EQ(visited, 5);
}

TEST(DataSet, LocateAndAddRecord)
{
    ListDataSet ds({"Ленина", "Мира", "ленинградская", "Лесная"});
    ds.open();
    // The first option ignores letter case and the second accepts a leading part of the value.
    // Field names match in any case regardless of the options.
    EXPECT_TRUE(ds.locate(QStringLiteral("name"), {QStringLiteral("мира")}, {true, false}));
    EXPECT_EQ(ds.recNo(), 2);
    // Without options the case must match, so nothing is found, and a failed search leaves the
    // cursor on record 2.
    EXPECT_FALSE(ds.locate(QStringLiteral("NAME"), {QStringLiteral("мира")}));
    EXPECT_EQ(ds.recNo(), 2);
    // The cursor is on 2 and the match on 1, so locate searches from the beginning and not from
    // the current row.
    EXPECT_TRUE(ds.locate(QStringLiteral("NAME"), {QStringLiteral("ЛЕНИН")}, {true, true}));
    EXPECT_EQ(ds.recNo(), 1);
    // Continues behind the current row: record 3 starts with the same letters in another case.
    // Record 4 does not, so the following call fails and the cursor stays on 3.
    EXPECT_TRUE(ds.locateNext(QStringLiteral("NAME"), {QStringLiteral("ЛЕНИН")}, {true, true}));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.locateNext(QStringLiteral("NAME"), {QStringLiteral("ЛЕНИН")}, {true, true}));
    EXPECT_EQ(ds.recNo(), 3);
    // Two field names need two values; the mismatch is refused instead of matching on the first
    // field alone.
    EXPECT_THROW(ds.locate(QStringLiteral("N;NAME"), {1}), DataSetError);

    // Values are given in field order, N and then NAME. The call posts the row as well, so the set
    // is back in browse state afterwards.
    ds.appendRecord({7, QStringLiteral("Новая")});
    EXPECT_EQ(ds.names().last(), QStringLiteral("Новая"));
    EXPECT_EQ(ds.rows.back().number, 7);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.setRecNo(2);
    // Goes in front of record 2 and becomes current there, which is index 1 in the zero-based list
    // of names.
    ds.insertRecord({1, QStringLiteral("Вставка")});
    EXPECT_EQ(ds.names().at(1), QStringLiteral("Вставка"));
    EXPECT_EQ(currentName(ds), QStringLiteral("Вставка"));
    EXPECT_TRUE(ds.locate(QStringLiteral("N"), {7}));
    EXPECT_EQ(currentName(ds), QStringLiteral("Новая"));
}

TEST(DataSet, FieldsAndConversions)
{
    // Number and text conversions use the application's decimal separator. The guard has to live
    // through the whole test, because the expected text 1,5 depends on the comma.
    const forms::test::SeparatorGuard guard(QLatin1Char(','));
    ListDataSet ds(kFive);
    Field& persistent = ds.addField(QStringLiteral("NAME"), FieldType::String, 40);
    persistent.setDisplayLabel(QStringLiteral("Имя"));
    ds.open();
    ASSERT_EQ(ds.fieldCount(), 1); // persistent fields replace the default ones
    EXPECT_EQ(&ds.fieldByName(QStringLiteral("name")), &persistent);
    // The number is the column's place in the underlying row, not in the field list: NAME is the
    // only field here but still the second column.
    EXPECT_EQ(persistent.fieldNo(), 2);
    EXPECT_EQ(persistent.displayLabel(), QStringLiteral("Имя"));
    // The field list is fixed while the set is open, so a field has to be added before opening.
    EXPECT_THROW(ds.addField(QStringLiteral("X"), FieldType::Integer), DataSetError);
    ds.close();
    ds.clearFields();
    // A persistent field must have a matching column. The mismatch shows only on opening, and the
    // set must then remain closed.
    ds.addField(QStringLiteral("MISSING"), FieldType::Integer);
    EXPECT_THROW(ds.open(), DataSetError);
    EXPECT_FALSE(ds.isActive());
    // Removes the unmatched field; with none left, the next successful open creates the default
    // ones.
    ds.clearFields();

    ds.failOpen = true;
    EXPECT_THROW(ds.open(), DataSetError);
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.fieldCount(), 0); // the default fields of the failed open are gone
    ds.failOpen = false;
    ds.open();
    ASSERT_EQ(ds.fieldCount(), 2);
    Field& number = ds.field(0);
    EXPECT_EQ(number.dataType(), FieldType::Integer);
    EXPECT_EQ(number.alignment(), Qt::AlignRight);
    EXPECT_EQ(ds.field(1).alignment(), Qt::AlignLeft);
    EXPECT_EQ(ds.field(1).displayWidth(), 20);
    // The conversions below write to fields, which is refused outside edit or insert state.
    ds.edit();
    struct Case {
        QString text;
        int stored;
    };
    // Surrounding blanks are ignored and a leading dollar sign means hexadecimal, so $10 is stored
    // as 16. Reading it back as text gives the plain decimal 16, not the text that was entered.
    const Case cases[] = {{QStringLiteral("12"), 12}, {QStringLiteral(" -3"), -3}, {QStringLiteral("$10"), 16}};
    for (const Case& c : cases) {
        number.setAsString(c.text);
        EXPECT_EQ(number.asInteger(), c.stored);
        EXPECT_EQ(number.asString(), QString::number(c.stored));
    }
    EXPECT_THROW(number.setAsString(QStringLiteral("x")), ConvertError);
    // Empty text is accepted where other non-numeric text throws, and it reads as 0.
    number.setAsString(QString());
    EXPECT_EQ(number.asInteger(), 0);
    // The fraction is lost: 2.5 must give 2, where rounding halves up would give 3.
    number.setValue(2.5);
    EXPECT_EQ(number.asInteger(), 2);
    // A text field stores the number as text with the current separator, and reading it as a
    // number has to understand that same separator.
    ds.field(1).setAsFloat(1.5);
    EXPECT_EQ(ds.field(1).asString(), QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(ds.field(1).asFloat(), 1.5);
    // Affects only the display text. The handler reads asString, which stays the raw value, since
    // displayText is what calls the handler.
    ds.field(1).onGetText = [](const Field& f) { return QStringLiteral("[") + f.asString() + QStringLiteral("]"); };
    EXPECT_EQ(ds.field(1).displayText(), QStringLiteral("[1,5]"));
    ds.cancel();
    ds.close();
    EXPECT_EQ(ds.fieldCount(), 0); // default fields go with closing
}
