// Writing rows through update statements on a real database: posting, deleting, OLD_
// values, generator fields, positions, refreshing a record and failures that keep the state.
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/db/UpdateSql.h"
#include "kit/forms/core/Errors.h"
#include "tests/kit/db/DbTestQueries.h"
#include "tests/support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

using testsupport::TestDatabase;

// Tests editing through a query whose rows are written by the separate insert, modify, delete and
// refresh statements of an update object. SetUp connects to a temporary database and commits two
// lots. The tests then edit in the shared transaction, where each post or remove runs its
// statement at once, but other connections see the result only after a commit. For that reason
// committedOwners reads through a connection of its own. Committing closes the open queries, so a
// test that goes on editing must open them again.
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an invalid file.
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        m_database = m_file.connect();
        m_transaction = std::make_unique<db::Transaction>(m_database.get());
        // With read_committed a later statement sees what other connections have committed
        // meanwhile, which the refresh test depends on. With nowait a lock conflict fails at once
        // instead of hanging the test.
        m_transaction->setParams({"read", "write", "read_committed", "rec_version", "nowait"});
        exec("INSERT INTO LOTS (ID) VALUES (1)");
        exec("INSERT INTO LOTS (ID) VALUES (2)");
        // Once committed, the lots survive a rollback made by a test.
        m_transaction->commit();
    }

    void exec(const QString& sql) { dbtest::exec(*m_transaction, sql); }

    // NAME of the committed owner rows of lot 1 as another connection sees them, by ID.
    QStringList committedOwners()
    {
        auto other = m_file.connect();
        db::Transaction transaction(other.get());
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql("SELECT ID, NAME FROM LOTS_OWNERS WHERE LOT_ID=1 ORDER BY ID");
        query.open();
        QStringList names;
        // Each row becomes "ID:NAME", for example "1:Первый", so one comparison checks both key
        // and text.
        for (; !query.eof(); query.next())
            names << QStringLiteral("%1:%2").arg(query.field(0).asInteger()).arg(query.field(1).asString());
        return names;
    }

    // The owners query and its update statements as the lot card has them.
    void makeOwners()
    {
        // Parameters are matched to the query's fields by name, so each name here must be a column
        // that the SELECT returns.
        m_update.insertSQL = QStringList{"INSERT INTO LOTS_OWNERS (LOT_ID, ID, NAME, DOCUMENT)",
                                         "VALUES (:LOT_ID, :ID, :NAME, :DOCUMENT)"};
        m_update.modifySQL = QStringList{"UPDATE LOTS_OWNERS SET NAME = :NAME, DOCUMENT = :DOCUMENT", "WHERE ID = :ID"};
        m_update.deleteSQL = QStringList{"DELETE FROM LOTS_OWNERS", "WHERE ID=:ID"};
        m_update.refreshSQL = QStringList{"SELECT * FROM LOTS_OWNERS", "WHERE ID=:ID"};
        m_owners.setTransaction(m_transaction.get());
        m_owners.setSql(QStringList{"SELECT * FROM LOTS_OWNERS", "WHERE LOT_ID=:LOT_ID"});
        m_owners.setUpdateObject(&m_update);
        m_owners.setGeneratorField("ID", "LOTS_OWNERS_GEN");
        // The value stays with the query when it is closed, so tests can reopen it after a commit
        // without setting it again.
        m_owners.paramByName("LOT_ID").setInt(1);
    }

    void addOwner(const QString& name)
    {
        m_owners.append();
        // Only the lot and the name are set here. The ID has already been filled from the
        // generator by append.
        m_owners.fieldByName("LOT_ID").setAsInteger(1);
        m_owners.fieldByName("NAME").setAsString(name);
        m_owners.post();
    }

    // Members are destroyed in reverse order, so the query goes before its update object and
    // transaction, those before the connection, and the file last. Changing the order would leave
    // objects that outlive what they point to.
    TestDatabase m_file;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Transaction> m_transaction;
    db::UpdateSql m_update;
    db::Query m_owners;
};

TEST_F(EditingTest, OwnersArePostedEditedAndDeletedAtOnce)
{
    makeOwners();
    QList<int> idsSeenAfterInsert;
    // The handler records the ID it sees. A generator that ran later, for instance at post, would
    // leave no 1 and 2 here.
    m_owners.afterInsert = [&](forms::DataSet& ds) {
        idsSeenAfterInsert << ds.fieldByName("ID").asInteger();
        ds.fieldByName("LOT_ID").setAsInteger(1);
    };
    m_owners.open();
    EXPECT_TRUE(m_owners.canModify());
    EXPECT_TRUE(m_owners.isEmpty());

    addOwner(QStringLiteral("Иванов И. И."));
    addOwner(QStringLiteral("Петров П. П."));
    EXPECT_EQ(idsSeenAfterInsert, (QList<int>{1, 2})) << "the generator runs before afterInsert";
    EXPECT_EQ(m_owners.recordCount(), 2);
    EXPECT_EQ(m_owners.recNo(), 2);

    m_owners.first();
    m_owners.edit();
    m_owners.fieldByName("DOCUMENT").setAsString(QStringLiteral("Доверенность №5"));
    m_owners.post();
    EXPECT_EQ(m_owners.fieldByName("DOCUMENT").asString(), QStringLiteral("Доверенность №5"));

    m_owners.last();
    m_owners.remove();
    EXPECT_EQ(m_owners.recordCount(), 1);
    // After the last row is removed, the row before it becomes current.
    EXPECT_EQ(m_owners.fieldByName("NAME").asString(), QStringLiteral("Иванов И. И."));

    m_transaction->commit();
    EXPECT_FALSE(m_owners.isActive());
    EXPECT_EQ(committedOwners(), QStringList{QStringLiteral("1:Иванов И. И.")});
    // The helper does not read DOCUMENT, so the edited value is checked separately, again from
    // another connection.
    auto other = m_file.connect();
    db::Transaction transaction(other.get());
    db::Query document;
    document.setTransaction(&transaction);
    document.setSql("SELECT DOCUMENT FROM LOTS_OWNERS WHERE ID=1");
    document.open();
    EXPECT_EQ(document.field(0).asString(), QStringLiteral("Доверенность №5"));
}

TEST_F(EditingTest, RollbackUndoesEverythingPostedInTheTransaction)
{
    makeOwners();
    m_owners.open();
    addOwner(QStringLiteral("Первый"));
    m_transaction->commit();
    // The commit closed the query, and everything from here on belongs to a second transaction.
    m_owners.open();
    addOwner(QStringLiteral("Второй"));
    addOwner(QStringLiteral("Третий"));
    m_owners.first();
    m_owners.remove();
    // The rollback has to undo both kinds of change: the two added owners disappear and the
    // removed one returns.
    m_transaction->rollback();
    EXPECT_EQ(committedOwners(), QStringList{QStringLiteral("1:Первый")});
}

TEST_F(EditingTest, OldValuesBindTheRowAsFetched)
{
    // These rows are not committed, but the query below reads them because it shares the
    // transaction.
    exec("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (1, 10, 'Y')");
    exec("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (1, 11, 'N')");
    db::UpdateSql update;
    // The statement changes the key it searches by. OLD_ID binds the fetched 10 while ID binds the
    // new 20; searching by :ID would look for 20 and match no row.
    update.modifySQL = QStringList{"update LOTS_CONTOURS", "set", "  ID = :ID,", "  POSITIVE = :POSITIVE", "where",
                                   "  ID = :OLD_ID"};
    db::Query contours;
    contours.setTransaction(m_transaction.get());
    contours.setSql(QStringList{"SELECT * FROM LOTS_CONTOURS", "WHERE LOT_ID=:LOT_ID", "ORDER BY ID"});
    contours.paramByName("LOT_ID").setInt(1);
    contours.setUpdateObject(&update);
    // The fields are declared before opening, with their types and required flags stated here.
    contours.addField("LOT_ID", forms::FieldType::Integer).setRequired(true);
    contours.addField("ID", forms::FieldType::Integer).setRequired(true);
    contours.addField("POSITIVE", forms::FieldType::FixedChar, 1).setRequired(true);
    contours.open();
    ASSERT_EQ(contours.recordCount(), 2);
    contours.edit();
    contours.fieldByName("ID").setAsInteger(20);
    contours.fieldByName("POSITIVE").setAsString(QStringLiteral("N"));
    EXPECT_EQ(contours.fieldByName("ID").oldValue().toInt(), 10);
    contours.post();

    db::Query check;
    check.setTransaction(m_transaction.get());
    check.setSql("SELECT ID, POSITIVE FROM LOTS_CONTOURS ORDER BY ID");
    check.open();
    QStringList rows;
    for (; !check.eof(); check.next())
        rows << check.field(0).asString() + check.field(1).asString();
    // Row 10 is now "20N". Row 11 still has its own values, so the update touched one row only.
    EXPECT_EQ(rows, (QStringList{"11N", "20N"}));
}

TEST_F(EditingTest, InsertedRowStaysWhereItWasInserted)
{
    db::UpdateSql update;
    // The query does not select LOT_ID, so the lot is written as a constant; a :LOT_ID parameter
    // would have no field to take its value from.
    update.insertSQL = QStringList{"INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (1, :ID, :POSITIVE)"};
    update.deleteSQL = QStringList{"DELETE FROM LOTS_CONTOURS WHERE ID=:OLD_ID"};
    for (int id : {1, 2, 3})
        exec(QStringLiteral("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (1, %1, 'Y')").arg(id));
    db::Query contours;
    contours.setTransaction(m_transaction.get());
    contours.setSql("SELECT ID, POSITIVE FROM LOTS_CONTOURS ORDER BY ID");
    contours.setUpdateObject(&update);
    contours.open();
    contours.setRecNo(2);
    const QByteArray second = contours.bookmark();
    // The new row goes in front of the current one, so 1, 2, 3 becomes 1, 9, 2, 3. The ORDER BY is
    // not applied again, although 9 would sort last.
    contours.insert();
    contours.fieldByName("ID").setAsInteger(9);
    contours.fieldByName("POSITIVE").setAsString("N");
    contours.post();
    EXPECT_EQ(contours.recNo(), 2);
    QList<int> ids;
    for (int row = 1; row <= contours.recordCount(); ++row)
        ids << contours.readFieldAt(row, contours.fieldByName("ID")).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 9, 2, 3}));
    ASSERT_TRUE(contours.bookmarkValid(second));
    // The bookmark was taken when this row was number 2. It is now number 3, so a bookmark that
    // stored the position would lead to ID 9.
    contours.gotoBookmark(second);
    EXPECT_EQ(contours.fieldByName("ID").asInteger(), 2) << "a bookmark follows its row";

    contours.append();
    contours.fieldByName("ID").setAsInteger(10);
    contours.fieldByName("POSITIVE").setAsString("Y");
    contours.post();
    // Append ignores the current position and adds at the end, giving 1, 9, 2, 3, 10.
    EXPECT_EQ(contours.recNo(), 5);
    contours.first();
    contours.remove();
    EXPECT_EQ(contours.recNo(), 1) << "deleting row 1 makes the new first row current";
    EXPECT_EQ(contours.fieldByName("ID").asInteger(), 9);
}

TEST_F(EditingTest, FailedWritesKeepTheEditAndTheRows)
{
    makeOwners();
    m_owners.open();
    addOwner(QStringLiteral("Первый"));

    // An engine failure: the key is taken.
    m_owners.append();
    m_owners.fieldByName("ID").setAsInteger(m_owners.fieldByName("ID").asInteger()); // generated value
    // The generated key is replaced by that of the first owner, so the engine refuses the insert.
    m_owners.fieldByName("ID").setAsInteger(1);
    m_owners.fieldByName("NAME").setAsString(QStringLiteral("Дубль"));
    EXPECT_THROW(m_owners.post(), db::Error);
    // The failed post leaves the new row in place with its values, so the user can correct it and
    // post again; only cancel drops it.
    EXPECT_EQ(m_owners.state(), forms::DataSetState::Insert);
    EXPECT_EQ(m_owners.fieldByName("NAME").asString(), QStringLiteral("Дубль"));
    m_owners.cancel();
    EXPECT_EQ(m_owners.recordCount(), 1);
    EXPECT_EQ(m_owners.fieldByName("NAME").asString(), QStringLiteral("Первый"));

    // A parameter that names no field.
    m_update.modifySQL = QStringList{"UPDATE LOTS_OWNERS SET NAME = :FULL_NAME WHERE ID = :ID"};
    // The changed statement takes effect at the next post without the update object being set
    // again.
    m_owners.edit();
    m_owners.fieldByName("NAME").setAsString(QStringLiteral("Другой"));
    try {
        m_owners.post();
        FAIL() << "posted with an unknown parameter";
    } catch (const forms::DataSetError& e) {
        // The error is the data set's own type, not db::Error, and its text names the parameter
        // that has no field.
        EXPECT_TRUE(e.message().contains(QStringLiteral("FULL_NAME"))) << e.what();
    }
    EXPECT_EQ(m_owners.state(), forms::DataSetState::Edit);
    m_owners.cancel();
    EXPECT_EQ(m_owners.fieldByName("NAME").asString(), QStringLiteral("Первый"));

    // A statement the update object lacks.
    m_update.deleteSQL.clear();
    EXPECT_THROW(m_owners.remove(), forms::DataSetError);
    EXPECT_EQ(m_owners.recordCount(), 1);
    // The earlier failures did not spoil the transaction: it can still commit, and the first owner
    // is stored unchanged.
    m_transaction->commit();
    EXPECT_EQ(committedOwners(), QStringList{QStringLiteral("1:Первый")});
}

TEST_F(EditingTest, RequiredFieldsAreCheckedBeforeAnyStatement)
{
    QStringList sent;
    // The hook lists everything sent through this connection, so an empty list proves that nothing
    // reached the engine.
    m_database->setOnStatement([&](const QString& sql, const QList<db::StatementParam>&) { sent << sql; });
    db::UpdateSql update;
    update.insertSQL = QStringList{"INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (:LOT_ID, :ID, :POSITIVE)"};
    db::Query contours;
    contours.setTransaction(m_transaction.get());
    contours.setSql("SELECT * FROM LOTS_CONTOURS");
    contours.setUpdateObject(&update);
    contours.open();
    // This field was not declared by hand, so the flag comes from the column itself.
    EXPECT_TRUE(contours.fieldByName("POSITIVE").required()) << "NOT NULL column";
    contours.append();
    contours.fieldByName("LOT_ID").setAsInteger(1);
    contours.fieldByName("ID").setAsInteger(5);
    // Opening the query was reported too, so the list is emptied to leave only what post sends.
    // POSITIVE is still Null at this point.
    sent.clear();
    try {
        contours.post();
        FAIL() << "posted a Null required field";
    } catch (const forms::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Поле 'POSITIVE' должно иметь значение"));
    }
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(EditingTest, ReadOnlyWithoutAnUpdateObject)
{
    exec("INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (1, 1, 'a')");
    db::Query owners;
    owners.setTransaction(m_transaction.get());
    owners.setSql("SELECT * FROM LOTS_OWNERS");
    owners.open();
    // Without an update object there are no statements to write with, so each of the three changes
    // is refused and the row stays.
    EXPECT_FALSE(owners.canModify());
    EXPECT_THROW(owners.edit(), forms::DataSetError);
    EXPECT_THROW(owners.append(), forms::DataSetError);
    EXPECT_THROW(owners.remove(), forms::DataSetError);
    EXPECT_EQ(owners.recordCount(), 1);
}

TEST_F(EditingTest, RefreshRecordReadsTheRowAgain)
{
    exec("INSERT INTO VILLAGES (ID, NAME) VALUES (1, 'Посёлок')");
    exec("INSERT INTO STREETS (ID, VILLAGES_ID, NAME) VALUES (10, 1, 'Садовая')");
    exec("INSERT INTO STREETS (ID, VILLAGES_ID, NAME) VALUES (11, 1, 'Луговая')");
    // The commit makes the rows visible to the second connection and releases them, so that it can
    // update one.
    m_transaction->commit();
    db::UpdateSql update;
    // The column list is the same as in the query, including two columns called NAME. The second
    // of them, the village, appears as NAME1.
    update.refreshSQL = QStringList{"SELECT A.*, B.NAME ", "FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID",
                                    "WHERE A.ID=:ID"};
    db::Query streets;
    streets.setTransaction(m_transaction.get());
    streets.setSql(QStringList{"SELECT A.*, B.NAME ", "FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID",
                               "ORDER BY A.NAME"});
    streets.setUpdateObject(&update);
    streets.open();
    // Sorted by name, street 11 comes first, so the cursor is moved to make sure that the refresh
    // works on the current row and not just the first.
    ASSERT_TRUE(streets.locate("ID", {10}));
    {
        auto other = m_file.connect();
        db::Transaction writer(other.get());
        db::Query change;
        change.setTransaction(&writer);
        change.setSql("UPDATE STREETS SET NAME='Садовая улица' WHERE ID=10");
        change.execSQL();
        writer.commit();
    }
    // The other connection's change is committed, but the query still shows the row it fetched
    // earlier.
    EXPECT_EQ(streets.fieldByName("NAME").asString(), QStringLiteral("Садовая"));
    streets.refreshRecord();
    EXPECT_EQ(streets.fieldByName("NAME").asString(), QStringLiteral("Садовая улица"));
    EXPECT_EQ(streets.fieldByName("NAME1").asString(), QStringLiteral("Посёлок"));
    EXPECT_EQ(streets.fieldByName("ID").asInteger(), 10);
    // Only the current row is read again; the single row from the refresh statement does not
    // replace the whole set.
    EXPECT_EQ(streets.recordCount(), 2);
}

TEST_F(EditingTest, GeneratorNamesAreIdentifiersOnly)
{
    db::Query query;
    // The name is checked as soon as it is set, before the query has a transaction. Commas,
    // brackets and spaces are refused because a plain identifier cannot contain them.
    EXPECT_THROW(query.setGeneratorField("ID", "G, 1) FROM RDB$DATABASE; --"), db::Error);
    EXPECT_NO_THROW(query.setGeneratorField("ID", "LOTS_OWNERS_GEN"));
}

} // namespace
