// Transactions on a real embedded database: parameter words as the engine applies them,
// ending, destruction and the data sets bound to a transaction.
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/kit/db/DbTestQueries.h"
#include "tests/support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

using dbtest::exec;
using testsupport::TestDatabase;

const QString kTable = QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));");

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so the tests can use
        // m_database without a check of their own.
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        m_database = m_file.connect();
    }

    // Rows of T as another connection sees them now.
    int committedRows() { return dbtest::scalar(*m_file.connect(), "SELECT COUNT(*) FROM T"); }

    // Declared before m_database and so destroyed after it: the connection is gone before its
    // file's owner is.
    TestDatabase m_file{kTable};
    std::unique_ptr<db::Database> m_database;
};

TEST_F(TransactionTest, WordListsWorkAsTheirLastAccessWordSays)
{
    struct Case {
        const char* what;
        QStringList words;
        bool canWrite;
    };
    const Case cases[] = {
        {"pool words", {"read", "write", "read_committed", "rec_version", "nowait"}, true},
        {"reading words", {"read", "read_committed", "rec_version", "nowait"}, false},
        {"isolation 3 after access 1", {"read", "write", "read", "consistency", "wait"}, false},
        {"write and concurrency", {"write", "concurrency"}, true},
        {"engine defaults", {}, true},
    };
    // Counts on across the cases, so a refused insert can never be a duplicate key.
    int id = 0;
    for (const Case& c : cases) {
        db::Transaction transaction(m_database.get());
        transaction.setParams(c.words);
        // Started outside the try block, so a word list that the engine rejects fails the test
        // instead of passing for a refused write.
        transaction.start();
        EXPECT_EQ(transaction.params(), c.words) << c.what; // kept as given
        bool wrote = true;
        try {
            exec(transaction, QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(++id));
        } catch (const db::Error& e) {
            wrote = false;
            // Only a read-only refusal counts; an insert that failed for some other reason would
            // fail here.
            EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << c.what << ": " << e.what();
        }
        EXPECT_EQ(wrote, c.canWrite) << c.what;
        // The refused insert leaves the transaction active, so this works in both outcomes.
        // Without it the destructor would commit the row.
        transaction.rollback();
    }
}

TEST_F(TransactionTest, StartCommitAndRollbackFollowTheState)
{
    db::Transaction transaction(m_database.get());
    EXPECT_FALSE(transaction.inTransaction());
    // Ending a transaction that was not started is an error, not a silent no-op.
    EXPECT_THROW(transaction.commit(), db::Error);
    EXPECT_THROW(transaction.rollback(), db::Error);
    transaction.start();
    EXPECT_TRUE(transaction.inTransaction());
    EXPECT_THROW(transaction.start(), db::Error);
    // The database cannot be changed while the transaction is active, not even to null.
    EXPECT_THROW(transaction.setDatabase(nullptr), db::Error);
    exec(transaction, "INSERT INTO T (ID) VALUES (1)");
    transaction.rollback();
    EXPECT_FALSE(transaction.inTransaction());
    // The count comes from a separate connection, so it shows what was really committed: 0 after
    // the rollback and 1 after the later commit, when only ID 2 is left.
    EXPECT_EQ(committedRows(), 0);
    // The same object can be started again after it has ended.
    transaction.start();
    exec(transaction, "INSERT INTO T (ID) VALUES (2)");
    transaction.commit();
    EXPECT_FALSE(transaction.inTransaction());
    EXPECT_EQ(committedRows(), 1);
}

TEST_F(TransactionTest, StartNeedsAConnectedDatabaseAndKnownWords)
{
    db::Transaction unbound;
    EXPECT_THROW(unbound.start(), db::Error);
    db::Transaction transaction(m_database.get());
    // setParams accepts any words; they are checked when the transaction starts, and a refusal
    // there leaves it inactive.
    transaction.setParams({"read", "snapshot_please"});
    EXPECT_THROW(transaction.start(), db::Error);
    EXPECT_FALSE(transaction.inTransaction());
    m_database->disconnect();
    // The bad word is removed first, so the closed database is the only reason left for the next
    // failure.
    transaction.setParams({});
    EXPECT_THROW(transaction.start(), db::Error);
}

TEST_F(TransactionTest, EndingATransactionClosesItsDataSets)
{
    for (const bool commit : {true, false}) {
        db::Transaction transaction(m_database.get());
        db::Query first;
        db::Query second;
        for (db::Query* query : {&first, &second}) {
            query->setTransaction(&transaction);
            query->setSql("SELECT * FROM T");
            query->open(); // starts the transaction
        }
        // The second open joined the transaction that the first one started; another start() on an
        // active transaction would have thrown.
        EXPECT_TRUE(transaction.inTransaction());
        if (commit)
            transaction.commit();
        else
            transaction.rollback();
        EXPECT_FALSE(first.isActive()) << commit;
        EXPECT_FALSE(second.isActive()) << commit;
        EXPECT_TRUE(first.isPrepared()) << "a prepared statement outlives the transaction";
    }
}

TEST_F(TransactionTest, DestroyingAnActiveTransactionCommitsIt)
{
    // Declared outside the block so that it outlives the transaction it is bound to.
    db::Query query;
    {
        db::Transaction transaction(m_database.get());
        query.setTransaction(&transaction);
        query.setSql("INSERT INTO T (ID, NAME) VALUES (7, 'seven')");
        query.execSQL();
        EXPECT_TRUE(transaction.inTransaction());
    }
    // The dying transaction must unbind the query, or the query would keep a dangling pointer. It
    // loses its prepared statement too, which a plain commit or rollback leaves in place.
    EXPECT_EQ(query.transaction(), nullptr);
    EXPECT_FALSE(query.isPrepared());
    EXPECT_EQ(committedRows(), 1);
}

// A database trigger that refuses a commit while the transaction's context variable FAIL is set.
const QString kRefusingCommit = QStringLiteral(
    "CREATE EXCEPTION COMMIT_REFUSED 'commit refused';\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN\n"
    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'FAIL') = '1') THEN EXCEPTION COMMIT_REFUSED;\n"
    "END^\n"
    "SET TERM ; ^\n");

TEST_F(TransactionTest, FailedCommitLeavesTheTransactionActive)
{
    // The trigger stays idle until a transaction sets FAIL, so other commits on this database
    // pass, those behind committedRows() included.
    m_database->executeScript(kRefusingCommit);
    db::Transaction transaction(m_database.get());
    exec(transaction, "INSERT INTO T (ID) VALUES (1)");
    // A USER_TRANSACTION variable belongs to this transaction alone and disappears with it, so
    // later transactions are not refused.
    exec(transaction, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'FAIL', '1') FROM RDB$DATABASE");
    try {
        transaction.commit();
        FAIL() << "the trigger let the commit pass";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("commit refused"))) << e.what();
    }
    // The caller keeps the choice after a refused commit, and the rollback below works only
    // because the transaction is still active.
    EXPECT_TRUE(transaction.inTransaction());
    transaction.rollback();
    EXPECT_FALSE(transaction.inTransaction());
    EXPECT_EQ(committedRows(), 0);
}

TEST_F(TransactionTest, DestroyingATransactionWhoseCommitFailsRollsBackQuietly)
{
    m_database->executeScript(kRefusingCommit);
    {
        // Leaving the block makes the destructor try a commit, which the trigger refuses. It must
        // then roll back and keep the error to itself, since an exception leaving a destructor
        // would normally end the program.
        db::Transaction transaction(m_database.get());
        exec(transaction, "INSERT INTO T (ID) VALUES (1)");
        exec(transaction, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'FAIL', '1') FROM RDB$DATABASE");
    }
    EXPECT_EQ(committedRows(), 0);
    db::Transaction next(m_database.get());
    exec(next, "INSERT INTO T (ID) VALUES (2)");
    next.commit();
    // Only ID 2 is there: the first row was rolled back, and the new transaction has no FAIL
    // variable to stop it.
    EXPECT_EQ(committedRows(), 1) << "the connection goes on";
}

TEST_F(TransactionTest, NowaitReportsALockConflictAtOnce)
{
    db::Transaction setup(m_database.get());
    exec(setup, "INSERT INTO T (ID, NAME) VALUES (1, 'a')");
    // Committed first, so that both connections can see the row they compete for.
    setup.commit();

    auto other = m_file.connect();
    db::Transaction holder(other.get());
    // The change stays uncommitted, so this transaction holds the row until the rollback at the
    // end.
    exec(holder, "UPDATE T SET NAME='b' WHERE ID=1");

    db::Transaction writer(m_database.get());
    // With wait in place of nowait the update would block for good, as the holder can only end
    // later in this same thread.
    writer.setParams({"read", "write", "read_committed", "rec_version", "nowait"});
    try {
        exec(writer, "UPDATE T SET NAME='c' WHERE ID=1");
        FAIL() << "no conflict";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts with concurrent update"))) << e.what();
    }
    EXPECT_TRUE(writer.inTransaction()) << "a failed statement does not end the transaction";
    writer.rollback();
    // Without this rollback the destructor would commit the holder's change.
    holder.rollback();
}

TEST_F(TransactionTest, ReadCommittedReaderStaysActiveAndSeesLaterCommits)
{
    db::Transaction reader(m_database.get());
    // read_committed lets every new query see what has been committed by then; under a snapshot
    // the count would stay at its first value.
    reader.setParams({"read", "read_committed", "rec_version", "nowait"});
    db::Query count;
    count.setTransaction(&reader);
    count.setSql("SELECT COUNT(*) FROM T");
    for (int i = 1; i <= 3; ++i) {
        // A second transaction on the same connection, open side by side with the reader.
        db::Transaction writer(m_database.get());
        exec(writer, QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(i));
        writer.commit();
        // On the first pass the query is not open yet, so closing it must do no harm. Later it
        // drops the old result without ending the reader's transaction, and the counts run 1, 2,
        // 3.
        count.close();
        count.open();
        EXPECT_EQ(count.field(0).asInteger(), i);
        EXPECT_TRUE(reader.inTransaction());
    }
}

} // namespace
