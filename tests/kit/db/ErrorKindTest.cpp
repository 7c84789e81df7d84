// Failures of the engine sorted by kind from its error codes, on a real database: keys,
// references, lengths, code pages, locks, and rows that were gone when a data set posted.
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/db/UpdateSql.h"
#include "tests/kit/db/DbTestQueries.h"
#include "tests/support/TestDatabase.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

using testsupport::TestDatabase;

const char* const kScript = "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10) UNIQUE);\n"
                            "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, P_ID INTEGER REFERENCES P (ID));\n"
                            "INSERT INTO P (ID, NAME) VALUES (1, 'one');\n"
                            "INSERT INTO P (ID, NAME) VALUES (2, 'two');\n"
                            "INSERT INTO C (ID, P_ID) VALUES (1, 1);\n";

const QStringList kWrite{"read", "write", "read_committed", "rec_version", "nowait"};

class ErrorKindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        m_database = m_file.connect();
    }

    // The failure of sql run in a write transaction of its own (rolled back), or none.
    std::optional<db::Error> failureOf(const QString& sql, db::Database* database = nullptr)
    {
        db::Transaction transaction(database ? database : m_database.get());
        transaction.setParams(kWrite);
        try {
            dbtest::exec(transaction, sql);
        } catch (const db::Error& error) {
            transaction.rollback();
            return error;
        }
        transaction.rollback();
        return std::nullopt;
    }

    TestDatabase m_file{QString::fromUtf8(kScript)};
    std::unique_ptr<db::Database> m_database;
};

struct StatementCase {
    const char* sql;
    db::ErrorKind kind;
};

TEST_F(ErrorKindTest, StatementFailuresHaveTheirKinds)
{
    const StatementCase cases[] = {
        {"INSERT INTO P (ID, NAME) VALUES (1, 'new')", db::ErrorKind::UniqueKey},
        {"INSERT INTO P (ID, NAME) VALUES (3, 'one')", db::ErrorKind::UniqueKey},
        {"INSERT INTO C (ID, P_ID) VALUES (2, 99)", db::ErrorKind::ForeignKey},
        {"DELETE FROM P WHERE ID=1", db::ErrorKind::ForeignKey},
        {"UPDATE P SET NAME='eleven chars' WHERE ID=2", db::ErrorKind::StringTruncation},
        {"UPDATE P SET ID=1/0 WHERE ID=2", db::ErrorKind::Other},
    };
    for (const StatementCase& c : cases) {
        const std::optional<db::Error> error = failureOf(QString::fromUtf8(c.sql));
        ASSERT_TRUE(error) << c.sql;
        EXPECT_EQ(error->kind(), c.kind) << c.sql << ": " << error->message().toStdString();
        EXPECT_FALSE(error->gdsCodes().empty()) << c.sql;
    }
}

TEST_F(ErrorKindTest, ArgumentsNameTheTableAndTheLengths)
{
    const std::optional<db::Error> reference = failureOf(QStringLiteral("DELETE FROM P WHERE ID=1"));
    ASSERT_TRUE(reference);
    EXPECT_TRUE(reference->arguments().contains(QStringLiteral("C"))) << reference->arguments().join('|').toStdString();

    const std::optional<db::Error> length = failureOf(QStringLiteral("UPDATE P SET NAME='eleven chars' WHERE ID=2"));
    ASSERT_TRUE(length);
    ASSERT_GE(length->arguments().size(), 2);
    EXPECT_EQ(length->arguments().mid(length->arguments().size() - 2), (QStringList{"10", "12"}));
}

TEST_F(ErrorKindTest, TextOutsideTheCodePage)
{
    // Refused by the layer before anything is sent ...
    db::Transaction transaction(m_database.get());
    transaction.setParams(kWrite);
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(QStringLiteral("UPDATE P SET NAME=:NAME WHERE ID=2"));
    try {
        query.paramByName(QStringLiteral("NAME")).setString(QStringLiteral("漢"));
        query.execSQL();
        FAIL() << "no failure";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.kind(), db::ErrorKind::Transliteration);
        EXPECT_EQ(error.arguments(), QStringList{QStringLiteral("漢")});
    }
    transaction.rollback();

    // ... and by the engine on a connection in UTF8 writing into a WIN1251 column.
    auto utf8 = m_file.connect(QStringLiteral("UTF8"));
    const std::optional<db::Error> error = failureOf(QStringLiteral("UPDATE P SET NAME='漢' WHERE ID=2"), utf8.get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), db::ErrorKind::Transliteration) << error->message().toStdString();
}

TEST_F(ErrorKindTest, ARowHeldByAnotherTransactionIsAConflict)
{
    // A read-committed writer meeting a row another transaction holds: the engine reports a
    // deadlock and an update conflict (after a lock wait it reports the same, see the
    // workstation tests on the server).
    db::Transaction holder(m_database.get());
    holder.setParams(kWrite);
    dbtest::exec(holder, QStringLiteral("UPDATE P SET NAME='held' WHERE ID=2"));
    auto other = m_file.connect();
    for (const bool select : {false, true}) {
        const char* sql = select ? "SELECT ID FROM P WHERE ID=2 WITH LOCK" : "UPDATE P SET NAME='mine' WHERE ID=2";
        db::Transaction second(other.get());
        second.setParams(kWrite);
        try {
            db::Query query;
            query.setTransaction(&second);
            query.setSql(QString::fromUtf8(sql));
            if (select)
                query.open();
            else
                query.execSQL();
            FAIL() << sql;
        } catch (const db::Error& error) {
            EXPECT_EQ(error.kind(), db::ErrorKind::UpdateConflict) << sql << ": " << error.message().toStdString();
        }
        second.rollback();
    }
    holder.rollback();
}

TEST_F(ErrorKindTest, APostOfARowGoneFailsWhenTheUpdateRequiresARow)
{
    for (const bool require : {false, true}) {
        db::Transaction transaction(m_database.get());
        transaction.setParams(kWrite);
        db::UpdateSql update;
        update.modifySQL = {QStringLiteral("UPDATE P SET NAME=:NAME WHERE ID=:OLD_ID")};
        update.deleteSQL = {QStringLiteral("DELETE FROM P WHERE ID=:OLD_ID")};
        update.requireRow = require;
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(QStringLiteral("SELECT * FROM P WHERE ID=2"));
        query.setUpdateObject(&update);
        query.open();
        // Another workstation deletes the row meanwhile.
        {
            auto other = m_file.connect();
            db::Transaction elsewhere(other.get());
            elsewhere.setParams(kWrite);
            dbtest::exec(elsewhere, QStringLiteral("DELETE FROM P WHERE ID=2"));
            elsewhere.commit();
        }
        query.edit();
        query.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("edited"));
        if (!require) {
            EXPECT_NO_THROW(query.post());
        } else {
            try {
                query.post();
                FAIL() << "the post of a row gone passed";
            } catch (const db::Error& error) {
                EXPECT_EQ(error.kind(), db::ErrorKind::RowMissing);
            }
            query.cancel();
            EXPECT_THROW(query.remove(), db::Error);
        }
        transaction.rollback();
        db::Transaction restore(m_database.get());
        dbtest::exec(restore, QStringLiteral("INSERT INTO P (ID, NAME) VALUES (2, 'two')"));
        restore.commit();
    }
}

} // namespace
