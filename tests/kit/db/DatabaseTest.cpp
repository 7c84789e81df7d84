// Connections: names, parameter lines, character sets and attach failures on real files.
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/kit/db/DbTestQueries.h"
#include "tests/support/TestDatabase.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

using dbtest::scalar;
using testsupport::TestDatabase;

// Tests opening and closing connections, from the composed database name and parameter lines to
// the attachment itself. The name rules are checked as plain text functions, while the other tests
// work on real temporary files, most of them with the one-table schema below. Errors are told
// apart by their codes: a check made before attaching reports gdsCode 0, and a failure from the
// engine has non-zero codes. The last two tests follow a live connection, first through a
// disconnect with work still open and then through the hook that reports statements.
const QString kTable = QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));");

QStringList loginParams(const QString& charset = QStringLiteral("WIN1251"))
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"), QStringLiteral("lc_ctype=") + charset};
}

TEST(DatabaseNames, LocalhostIsStrippedForTheInProcessEngine)
{
    // The local flag is expected for the name after attachName has changed it, not for the name as
    // typed.
    struct Case {
        QString name;
        bool embeddedLocalhost;
        QString attached;
        bool local;
    };
    const Case cases[] = {
        {"/data/Kv.db", true, "/data/Kv.db", true},
        {"localhost:/data/Kv.db", true, "/data/Kv.db", true},
        {"LocalHost:/data/Kv.db", true, "/data/Kv.db", true},
        {"localhost:/data/Kv.db", false, "localhost:/data/Kv.db", false},
        {"srv:/data/Kv.db", true, "srv:/data/Kv.db", false},
        {"127.0.0.1:/data/Kv.db", true, "127.0.0.1:/data/Kv.db", false},
        {"localhost/3050:/data/Kv.db", true, "localhost/3050:/data/Kv.db", false},
        {"inet://srv//data/Kv.db", true, "inet://srv//data/Kv.db", false},
        {"/data/a:b.db", true, "/data/a:b.db", true},
        {"C:\\Base\\Kv.db", true, "C:\\Base\\Kv.db", true},
    };
    for (const Case& c : cases) {
        const QString attached = db::Database::attachName(c.name, c.embeddedLocalhost);
        EXPECT_EQ(attached, c.attached) << c.name.toStdString();
        EXPECT_EQ(db::Database::isLocalName(attached), c.local) << c.name.toStdString();
    }
}

TEST(Database, LocalhostNameOpensTheFileInProcessAndKeepsTheComposedName)
{
    TestDatabase file(kTable);
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    db::Database database;
    const QString composed = QStringLiteral("localhost:") + file.path();
    database.setDatabaseName(composed);
    database.setParams(loginParams());
    database.connect();
    EXPECT_TRUE(database.isConnected());
    // The prefix is dropped only for the attachment; the database object still returns the name it
    // was given.
    EXPECT_EQ(database.databaseName(), composed);
    EXPECT_EQ(testsupport::attachmentProtocol(database), QString()) << "in-process, not over the network";
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), 0);
    database.disconnect();
    EXPECT_FALSE(database.isConnected());
}

TEST(Database, ParameterLinesAreCheckedBeforeAttaching)
{
    TestDatabase file(kTable);
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    struct Case {
        QStringList params;
        QString message;
    };
    const Case cases[] = {
        {{"user_name=SYSDBA", "role=ADMIN"}, "Неизвестный параметр подключения: role"},
        {{"user_name=SYSDBA", "lc_ctype=KOI8R"}, "Кодировка подключения KOI8R не поддерживается"},
    };
    // Each row uses a new database object, so no state from an earlier failed connect can affect
    // the next.
    for (const Case& c : cases) {
        db::Database database;
        database.setDatabaseName(file.path());
        database.setParams(c.params);
        try {
            database.connect();
            ADD_FAILURE() << c.message.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), c.message);
            // Code 0 shows that the line was refused by the wrapper's own check and that the
            // engine reported nothing.
            EXPECT_EQ(e.gdsCode(), 0);
        }
        EXPECT_FALSE(database.isConnected());
    }
}

TEST(Database, AcceptedParameterKeysConnect)
{
    TestDatabase file(kTable);
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    db::Database database;
    database.setDatabaseName(file.path());
    // The lines cover upper-case keys, the isc_dpb_ prefix, a value that itself contains '=', an
    // empty character set and an empty line. The test asks only that connect accepts them, not
    // what the values become.
    database.setParams({"USER_NAME=SYSDBA", "isc_dpb_password=x=y", "lc_ctype=", "sql_role_name=RDB$ADMIN", ""});
    database.connect();
    EXPECT_TRUE(database.isConnected());
}

TEST(Database, FailingAttachCarriesTheEngineText)
{
    QTemporaryDir dir;
    db::Database database;
    // The directory is new and empty, so the file cannot exist.
    database.setDatabaseName(dir.filePath(QStringLiteral("missing.db")));
    database.setParams(loginParams());
    try {
        database.connect();
        FAIL() << "attached a missing file";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.db"))) << e.what();
        // Unlike the refused parameter lines, an engine failure carries both the engine's code and
        // an SQL code.
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_NE(e.sqlCode(), 0);
    }
    EXPECT_FALSE(database.isConnected());
}

TEST(Database, FileNamesWithCyrillicLetters)
{
    QTemporaryDir dir;
    // Both the folder and the file name have Cyrillic letters, so each part of the path has to be
    // encoded correctly.
    const QString folder = dir.filePath(QStringLiteral("Данные"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/База.db");
    db::Database::createDatabase(path, QStringLiteral("SYSDBA"));
    // Qt finds the file under the same name, which shows that the engine did not create it under a
    // differently encoded one.
    EXPECT_TRUE(QFileInfo::exists(path));
    db::Database database;
    database.setDatabaseName(path);
    database.setParams(loginParams());
    database.connect();
    database.executeScript(kTable);
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), 0);
}

TEST(Database, DisconnectCommitsActiveTransactionsAndClosesTheirQueries)
{
    TestDatabase file(kTable);
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    auto database = file.connect();
    db::Transaction transaction(database.get());
    db::Query insert;
    insert.setTransaction(&transaction);
    insert.setSql("INSERT INTO T (ID, NAME) VALUES (1, 'a')");
    insert.execSQL();
    db::Query read;
    read.setTransaction(&transaction);
    read.setSql("SELECT * FROM T");
    read.open();
    ASSERT_TRUE(read.isActive());

    // At this point the insert is not committed and the second query is still open on the same
    // transaction.
    database->disconnect();
    EXPECT_FALSE(transaction.inTransaction());
    EXPECT_FALSE(read.isActive());
    EXPECT_FALSE(read.isPrepared());

    database->connect();
    // A count of 1 after reconnecting shows that disconnect committed the insert; a rollback would
    // have given 0.
    EXPECT_EQ(scalar(*database, "SELECT COUNT(*) FROM T"), 1);
    read.open(); // prepared again on the new attachment
    EXPECT_EQ(read.recordCount(), 1);
}

TEST(Database, StatementHookSeesTextAndValuesBeforeRunning)
{
    TestDatabase file(kTable);
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    auto database = file.connect();
    QStringList texts;
    QList<QList<db::StatementParam>> values;
    // Both lists grow together, so texts[i] and values[i] belong to the same statement.
    database->setOnStatement([&](const QString& sql, const QList<db::StatementParam>& params) {
        texts << sql;
        values << params;
    });
    db::Transaction transaction(database.get());
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(QStringList{"INSERT INTO T (ID, NAME)", "VALUES (:ID, :NAME)"});
    query.paramByName("ID").setInt(42);
    query.paramByName("NAME").setNull();
    query.execSQL();
    query.setSql("SELECT NAME FROM T WHERE ID=42");
    query.open();

    // Two entries for two statements show that starting the transaction and preparing are not
    // reported. The assertion also guards the indexing below.
    ASSERT_EQ(texts.size(), 2);
    // The lines are joined with a newline, and the parameters keep their names instead of being
    // replaced by the engine's '?' marks.
    EXPECT_EQ(texts[0], QStringLiteral("INSERT INTO T (ID, NAME)\nVALUES (:ID, :NAME)"));
    ASSERT_EQ(values[0].size(), 2);
    EXPECT_EQ(values[0][0].name, QStringLiteral("ID"));
    EXPECT_EQ(values[0][0].value, QVariant(42));
    EXPECT_EQ(values[0][1].name, QStringLiteral("NAME"));
    // A Null parameter arrives as an invalid QVariant, which keeps it distinct from an empty
    // string.
    EXPECT_FALSE(values[0][1].value.isValid());
    EXPECT_EQ(texts[1], QStringLiteral("SELECT NAME FROM T WHERE ID=42"));
    EXPECT_TRUE(values[1].isEmpty());
}

} // namespace
